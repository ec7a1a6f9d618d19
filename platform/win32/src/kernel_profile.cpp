// Private-profile (INI) files. The file is read whole on every call and
// parsed into lines; a write changes only the lines it must and replaces the
// file in one step (a temporary file in the same folder, then rename), so a
// failed write leaves the old file as it was. Bytes are never re-encoded.
#include <windows.h>

#include "tp/paths.h"
#include "tp/tempfiles.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::mutex g_profileMutex;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void TrimSpan(const std::string& s, size_t& b, size_t& e) {
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
}

bool SameName(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    size_t begin = 0, textEnd = 0, end = 0;  // text without and with its line end
    std::string name;                        // section or key name, trimmed
    size_t valueBegin = 0, valueEnd = 0;     // trimmed value of a key
};

struct Profile {
    std::string data;
    std::vector<Line> lines;
    std::string eol = "\r\n";  // line end for new lines: the file's own, CRLF in a new file

    void Parse() {
        lines.clear();
        bool eolSeen = false;
        // A byte order mark (an editor saved the file as UTF-8) belongs to
        // no line: the first section stays the first, and writes keep the
        // mark where it is.
        size_t pos = data.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        while (pos < data.size()) {
            Line l;
            l.begin = pos;
            size_t nl = data.find('\n', pos);
            l.end = nl == std::string::npos ? data.size() : nl + 1;
            l.textEnd = nl == std::string::npos ? data.size() : nl;
            if (l.textEnd > l.begin && data[l.textEnd - 1] == '\r') --l.textEnd;
            if (!eolSeen && nl != std::string::npos) {
                eolSeen = true;
                eol = l.textEnd < nl ? "\r\n" : "\n";
            }
            Classify(l);
            lines.push_back(l);
            pos = l.end;
        }
    }

    void Classify(Line& l) {
        size_t b = l.begin, e = l.textEnd;
        TrimSpan(data, b, e);
        if (b == e || data[b] == ';') return;
        if (data[b] == '[') {
            size_t nb = b + 1, ne = data.find(']', nb);
            if (ne == std::string::npos || ne > e) ne = e;
            TrimSpan(data, nb, ne);
            l.kind = Line::Section;
            l.name = data.substr(nb, ne - nb);
            return;
        }
        const size_t eq = data.find('=', b);
        if (eq == std::string::npos || eq >= e) return;
        size_t kb = b, ke = eq;
        TrimSpan(data, kb, ke);
        if (kb == ke) return;
        l.kind = Line::Key;
        l.name = data.substr(kb, ke - kb);
        l.valueBegin = eq + 1;
        l.valueEnd = e;
        TrimSpan(data, l.valueBegin, l.valueEnd);
    }

    // Index of the first header of the section, or -1.
    int FindSection(const char* name) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Line::Section && SameName(lines[i].name, name)) return (int)i;
        return -1;
    }

    // One past the last line of the section whose header is at index s.
    size_t SectionEnd(int s) const {
        size_t i = s + 1;
        while (i < lines.size() && lines[i].kind != Line::Section) ++i;
        return i;
    }

    int FindKey(int s, const char* key) const {
        if (s < 0) return -1;
        const size_t e = SectionEnd(s);
        for (size_t i = s + 1; i < e; ++i)
            if (lines[i].kind == Line::Key && SameName(lines[i].name, key)) return (int)i;
        return -1;
    }

    std::string Value(int k, bool unquote) const {
        size_t b = lines[k].valueBegin, e = lines[k].valueEnd;
        if (unquote && e - b >= 2 && (data[b] == '"' || data[b] == '\'') && data[e - 1] == data[b]) {
            ++b;
            --e;
        }
        return data.substr(b, e - b);
    }
};

enum class Load { Ok, Missing, Error };

// Resolves a profile file name: a bare name lives in the Windows directory,
// anything with a folder or a drive is mapped as a Windows path.
bool ProfilePath(LPCSTR fileName, std::string* path, bool* inWindowsDir) {
    const char* name = fileName ? fileName : "win.ini";
    *inWindowsDir = false;
    if (!*name) return false;
    if (!strpbrk(name, "\\/:")) {
        *path = tp::WindowsDirectory() + "/" + name;
        *inWindowsDir = true;
        return true;
    }
    return tp::NativePath(name, path);
}

Load ReadProfile(const std::string& path, Profile& p) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return errno == ENOENT || errno == ENOTDIR ? Load::Missing : Load::Error;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) p.data.append(buf, n);
    const bool bad = ferror(f);
    fclose(f);
    if (bad) return Load::Error;
    p.Parse();
    return Load::Ok;
}

// Copies a list of NUL-terminated names ending in an extra NUL. When it
// does not fit, the last name is cut and followed by two NULs, and the
// result is size - 2.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buf, DWORD size) {
    if (!buf || size == 0) return 0;
    if (size == 1) { buf[0] = 0; return 0; }
    std::string all;
    for (const std::string& s : items) { all += s; all += '\0'; }
    if (all.size() + 1 <= size) {
        memcpy(buf, all.data(), all.size());
        buf[all.size()] = 0;
        if (all.empty()) buf[1 < size ? 1 : 0] = 0;
        return (DWORD)all.size();
    }
    memcpy(buf, all.data(), size - 2);
    buf[size - 2] = 0;
    buf[size - 1] = 0;
    return size - 2;
}

DWORD CopyString(const std::string& s, LPSTR buf, DWORD size) {
    if (!buf || size == 0) return 0;
    const size_t n = s.size() < size - 1 ? s.size() : size - 1;
    memcpy(buf, s.data(), n);
    buf[n] = 0;
    return (DWORD)n;
}

bool HasLineBreak(const char* s) { return s && strpbrk(s, "\r\n"); }

// The file is read-only when it has no write bit or the caller may not write it.
bool IsReadOnly(const std::string& path, const struct stat& st) {
    return (st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

bool MakeDirs(const std::string& dir) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
    return mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

// The temporary file of a write: ".tp-profile-PID-XXXXXX" (the writer's
// process id, then mkstemp's six letters and digits). Returns the id for a
// name of exactly that form, else 0.
long ProfileTempPid(const char* name, size_t n) {
    static const char kPrefix[] = ".tp-profile-";
    const size_t prefix = sizeof(kPrefix) - 1;
    if (n < prefix + 1 + 1 + 6 || strncmp(name, kPrefix, prefix) != 0 || name[n - 7] != '-') return 0;
    for (size_t i = n - 6; i < n; ++i)
        if (!isalnum((unsigned char)name[i])) return 0;
    return tp::ParsePid(name + prefix, n - 7 - prefix);
}

// Replaces the file by the new content in one step. The new file takes the
// old one's permission bits (a new file the usual ones under the umask).
// The temporaries that killed writers left in the folder go first.
bool ReplaceFile(const std::string& path, const std::string& content, bool existed, mode_t mode) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    tp::RemoveStaleTempFiles(folder, ProfileTempPid);
    std::string tmpl = folder + ".tp-profile-" + std::to_string(getpid()) + "-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back(0);
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
        return false;
    }
    tp::HoldTempFile(fd);
    if (!existed) {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = fchmod(fd, mode & 07777) == 0;
    size_t off = 0;
    while (ok && off < content.size()) {
        const ssize_t w = write(fd, content.data() + off, content.size() - off);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) ok = false;
        else off += (size_t)w;
    }
    ok = ok && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(name.data(), path.c_str()) == 0;
    if (!ok) {
        unlink(name.data());
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}

// Reads, changes with edit(profile) and writes back a profile file. edit
// returns false when nothing changes (then nothing is written and no file is
// created).
template <class Edit>
BOOL ModifyProfile(LPCSTR fileName, Edit edit) {
    std::string path;
    bool inWindowsDir = false;
    if (!ProfilePath(fileName, &path, &inWindowsDir)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(g_profileMutex);
    struct stat st;
    bool existed = false;
    mode_t mode = 0;
    if (stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) { SetLastError(ERROR_ACCESS_DENIED); return FALSE; }
        if (IsReadOnly(path, st)) { SetLastError(ERROR_ACCESS_DENIED); return FALSE; }
        // Write through a symbolic link to the file it names.
        if (char* real = realpath(path.c_str(), nullptr)) { path = real; free(real); }
        existed = true;
        mode = st.st_mode;
    }
    Profile p;
    if (existed && ReadProfile(path, p) != Load::Ok) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!edit(p)) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    if (inWindowsDir && !existed) MakeDirs(tp::WindowsDirectory());
    if (!ReplaceFile(path, p.data, existed, mode)) return FALSE;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Inserts text (whole lines) before line index at; a last line without a
// line end gets one first when the text goes after it.
void InsertLines(Profile& p, size_t at, const std::string& text) {
    size_t pos = at < p.lines.size() ? p.lines[at].begin : p.data.size();
    if (at > 0 && at <= p.lines.size()) {
        const Line& prev = p.lines[at - 1];
        if (prev.end == prev.textEnd) {  // no line end yet
            p.data.insert(prev.end, p.eol);
            pos += p.eol.size();
        }
    }
    p.data.insert(pos, text);
}

// The line after which a new key of section s goes: after its last
// non-blank line, so blank lines before the next section stay where they are.
size_t KeyInsertPoint(const Profile& p, int s) {
    size_t e = p.SectionEnd(s);
    size_t at = s + 1;
    for (size_t i = s + 1; i < e; ++i)
        if (p.lines[i].textEnd > p.lines[i].begin) {
            size_t b = p.lines[i].begin, te = p.lines[i].textEnd;
            TrimSpan(p.data, b, te);
            if (b < te) at = i + 1;
        }
    return at;
}

}  // namespace

extern "C" {

// Keeps: section and key names without regard to case; the value with its
// surrounding blanks and one pair of enclosing quotes removed, cut to
// nSize - 1 with a NUL, that count returned; the default (trailing blanks
// removed, "" for null) when the file, section or key is missing; a null
// section lists the section names, a null key the keys of the section, each
// with a NUL and a final extra NUL (size - 2 when cut); a name without a
// folder is looked up in the Windows directory.
DWORD WINAPI GetPrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR def, LPSTR buf, DWORD size, LPCSTR fileName) {
    if (!buf || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string path;
    bool inWindowsDir = false;
    Profile p;
    Load load = Load::Missing;
    {
        std::lock_guard<std::mutex> lock(g_profileMutex);
        if (ProfilePath(fileName, &path, &inWindowsDir)) load = ReadProfile(path, p);
    }
    if (!app) {
        std::vector<std::string> names;
        for (const Line& l : p.lines) {
            if (l.kind != Line::Section) continue;
            bool dup = false;
            for (const std::string& n : names) dup = dup || SameName(n, l.name.c_str());
            if (!dup) names.push_back(l.name);
        }
        SetLastError(load == Load::Ok ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
        return CopyList(names, buf, size);
    }
    const int s = p.FindSection(app);
    if (!key) {
        std::vector<std::string> names;
        if (s >= 0)
            for (size_t i = s + 1, e = p.SectionEnd(s); i < e; ++i)
                if (p.lines[i].kind == Line::Key) names.push_back(p.lines[i].name);
        SetLastError(s >= 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
        return CopyList(names, buf, size);
    }
    const int k = p.FindKey(s, key);
    if (k >= 0) {
        SetLastError(ERROR_SUCCESS);
        return CopyString(p.Value(k, true), buf, size);
    }
    std::string d = def ? def : "";
    while (!d.empty() && d.back() == ' ') d.pop_back();
    SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyString(d, buf, size);
}

// Keeps: the leading decimal digits of the value as an unsigned number (0
// when there are none), the default when the key is missing; a negative
// value ("-5") gives 0, as documented.
UINT WINAPI GetPrivateProfileIntA(LPCSTR app, LPCSTR key, INT def, LPCSTR fileName) {
    if (!app || !key) return (UINT)def;
    char marker[2] = {'\x01', 0};  // a default no real value can equal
    std::vector<char> buf(4096);
    const DWORD n = GetPrivateProfileStringA(app, key, marker, buf.data(), (DWORD)buf.size(), fileName);
    if (n == 1 && buf[0] == '\x01') return (UINT)def;
    const char* v = buf.data();
    if (*v == '-') return 0;
    if (*v == '+') ++v;
    UINT r = 0;
    for (; *v >= '0' && *v <= '9'; ++v) r = r * 10u + (UINT)(*v - '0');
    return r;
}

// Keeps: sets key=value in the section, creating the file (CRLF line ends),
// the section (at the end) or the key (after the section's last line) as
// needed; a null value deletes the key, a null key the whole section; every
// other line stays byte for byte, with the file's own line ends; a bare file
// name goes to the Windows directory; a missing folder, a read-only file or
// a failed write returns FALSE and changes nothing. Names or values holding
// a line break, a key holding '=' or a section holding ']' are refused with
// ERROR_INVALID_PARAMETER, as they would split into other entries.
BOOL WINAPI WritePrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!app || HasLineBreak(app) || strchr(app, ']') || HasLineBreak(key) || HasLineBreak(value) ||
        (key && (strchr(key, '=') || !*key))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ModifyProfile(fileName, [&](Profile& p) {
        const int s = p.FindSection(app);
        if (!key) {  // delete the section with all its lines
            if (s < 0) return false;
            const size_t e = p.SectionEnd(s);
            const size_t from = p.lines[s].begin;
            const size_t to = e < p.lines.size() ? p.lines[e].begin : p.data.size();
            p.data.erase(from, to - from);
            return true;
        }
        const int k = p.FindKey(s, key);
        if (!value) {
            if (k < 0) return false;
            p.data.erase(p.lines[k].begin, p.lines[k].end - p.lines[k].begin);
            return true;
        }
        if (k >= 0) {  // rewrite this line only, keeping the key as spelled in the file
            const Line& l = p.lines[k];
            p.data.replace(l.begin, l.textEnd - l.begin, l.name + "=" + value);
            return true;
        }
        const std::string entry = std::string(key) + "=" + value + p.eol;
        if (s >= 0) {
            InsertLines(p, KeyInsertPoint(p, s), entry);
        } else {
            InsertLines(p, p.lines.size(), "[" + std::string(app) + "]" + p.eol + entry);
        }
        return true;
    });
}

// Keeps: every key=value line of the section (names and values trimmed),
// each with a NUL and a final extra NUL, size - 2 when cut.
DWORD WINAPI GetPrivateProfileSectionA(LPCSTR app, LPSTR buf, DWORD size, LPCSTR fileName) {
    if (!buf || size == 0 || !app) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string path;
    bool inWindowsDir = false;
    Profile p;
    {
        std::lock_guard<std::mutex> lock(g_profileMutex);
        if (ProfilePath(fileName, &path, &inWindowsDir)) ReadProfile(path, p);
    }
    std::vector<std::string> items;
    const int s = p.FindSection(app);
    if (s >= 0)
        for (size_t i = s + 1, e = p.SectionEnd(s); i < e; ++i)
            if (p.lines[i].kind == Line::Key) items.push_back(p.lines[i].name + "=" + p.Value((int)i, false));
    return CopyList(items, buf, size);
}

// Keeps: replaces every line of the section by the given key=value strings
// (a list of NUL-terminated strings ending in an extra NUL), creating the
// file or the section as needed; a null list deletes the section.
BOOL WINAPI WritePrivateProfileSectionA(LPCSTR app, LPCSTR list, LPCSTR fileName) {
    if (!app || HasLineBreak(app) || strchr(app, ']')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!list) return WritePrivateProfileStringA(app, nullptr, nullptr, fileName);
    std::vector<std::string> items;
    for (const char* q = list; *q; q += strlen(q) + 1) {
        if (HasLineBreak(q)) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
        items.push_back(q);
    }
    return ModifyProfile(fileName, [&](Profile& p) {
        std::string body;
        for (const std::string& it : items) body += it + p.eol;
        const int s = p.FindSection(app);
        if (s < 0) {
            InsertLines(p, p.lines.size(), "[" + std::string(app) + "]" + p.eol + body);
            return true;
        }
        const size_t e = p.SectionEnd(s);
        const Line& h = p.lines[s];
        if (h.end == h.textEnd) body = p.eol + body;  // header was the last line, without a line end
        const size_t from = h.end;
        const size_t to = e < p.lines.size() ? p.lines[e].begin : p.data.size();
        p.data.replace(from, to - from, body);
        return true;
    });
}

}  // extern "C"
