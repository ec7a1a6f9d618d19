#include "tp/configmodel.h"

#include <tp/cp1251.h>
#include <tp/tempfiles.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace tp {

std::string ModuleFullName(ModuleKind kind, const std::string& path)
{
    switch (kind) {
    case ModuleKind::Global: return path;
    case ModuleKind::Description: return path + ".\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5";  // .Описание
    case ModuleKind::Form: return path + ".\xCC\xEE\xE4\xF3\xEB\xFC";                 // .Модуль
    }
    return path;
}

namespace {

// Messages are composed in UTF-8 (their fixed texts, the file system's
// paths, the system's error texts) and handed out in CP1251, the code page
// of every text the interface shows.

// A native path (UTF-8, or the bytes of a name written in CP1251) as UTF-8.
std::string PathText(const std::string& native)
{
    std::u16string u;
    if (Utf8ToUtf16((const unsigned char*)native.data(), native.size(), true, u)) return native;
    return Cp1251ToUtf8(native);
}

// The system's text for an error number.
std::string SystemText(int err) { return PathText(strerror(err)); }

void SetMessage(std::string* error, const std::string& utf8)
{
    if (!error) return;
    std::u16string u;
    Utf8ToUtf16((const unsigned char*)utf8.data(), utf8.size(), false, u);
    *error = Utf16ToCp1251(u.data(), (ptrdiff_t)u.size());
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

bool ReadPlainFile(const std::string& path, std::string& out, std::string* error)
{
    // Non-blocking, so that a pipe under the name is seen, not waited on.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetMessage(error, "не удалось открыть файл: " + SystemText(errno));
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        SetMessage(error, "не удалось прочитать файл: " + SystemText(errno));
        close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        SetMessage(error, S_ISDIR(st.st_mode) ? "это папка, а не файл" : "это не обычный файл (канал, устройство или сокет)");
        close(fd);
        return false;
    }
    out.clear();
    out.reserve((size_t)st.st_size);
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetMessage(error, "не удалось прочитать файл: " + SystemText(errno));
            close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, (size_t)n);
    }
    close(fd);
    return true;
}

FileStamp StampFile(const std::string& path)
{
    FileStamp s;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.size = (unsigned long long)st.st_size;
    s.mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

namespace {

std::string SystemError(const std::string& what) { return what + ": " + SystemText(errno); }

// The temporary file of a save: ".NAME.PID.N.tmp~", the name of the file
// it replaces, the writer's process id and its count of temporaries.
// Returns the id for a name of exactly that form, else 0.
long ModuleTempPid(const char* name, size_t n)
{
    static const char kEnd[] = ".tmp~";
    if (n < 1 + 1 + 2 + 2 + sizeof(kEnd) - 1 || name[0] != '.') return 0;
    const size_t end = n - (sizeof(kEnd) - 1);
    if (memcmp(name + end, kEnd, sizeof(kEnd) - 1) != 0) return 0;
    const char* counter = (const char*)memrchr(name, '.', end);
    if (!counter || counter <= name + 1 || ParsePid(counter + 1, (size_t)(name + end - counter - 1)) == 0) return 0;
    const char* pid = (const char*)memrchr(name, '.', (size_t)(counter - name));
    if (!pid || pid <= name + 1) return 0;  // the file's name is not empty
    return ParsePid(pid + 1, (size_t)(counter - pid - 1));
}

// The file a chain of symlinks ends at (the path itself when it is none);
// the last one need not exist yet. False for a chain that loops.
bool ResolveLinks(const std::string& path, std::string& target)
{
    fs::path p(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = p.string();
            return true;
        }
        std::error_code ec;
        fs::path next = fs::read_symlink(p, ec);
        if (ec) break;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    errno = ELOOP;
    return false;
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = pwrite(fd, data.data() + done, data.size() - done, (off_t)done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

// Rewrites the file itself: same inode, so its hard links, mode, owner and
// attributes stay. Space for the new text is reserved before the old text
// is overwritten.
WriteError WriteInPlace(const std::string& target, const std::string& data, std::string* error)
{
    int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        SetMessage(error, SystemError("не удалось открыть файл"));
        return WriteError::Failed;
    }
    int r = data.empty() ? 0 : posix_fallocate(fd, 0, (off_t)data.size());
    if (r != 0 && r != EOPNOTSUPP && r != EINVAL) {
        errno = r;
        SetMessage(error, SystemError("нет места для текста"));
        close(fd);
        return WriteError::Failed;
    }
    bool ok = WriteAll(fd, data) && ftruncate(fd, (off_t)data.size()) == 0 && fsync(fd) == 0;
    if (!ok) SetMessage(error, SystemError("не удалось записать файл"));
    if (close(fd) != 0 && ok) {
        ok = false;
        SetMessage(error, SystemError("не удалось записать файл"));
    }
    return ok ? WriteError::None : WriteError::Failed;
}

enum class Replaced { Done, Failed, UseInPlace };

// Writes a temporary file beside the target with the target's mode and
// owner, flushes it to the disk and renames it over the target.
Replaced WriteAndRename(const std::string& target, const struct stat* old, const std::string& data, std::string* error)
{
    static std::atomic<unsigned> counter{0};
    fs::path t(target);
    fs::path dir = t.parent_path().empty() ? fs::path(".") : t.parent_path();
    std::string tmp = (dir / ("." + t.filename().string() + "." + std::to_string(getpid()) + "." +
                              std::to_string(++counter) + ".tmp~")).string();
    mode_t mode = old ? (old->st_mode & 07777) : 0666;
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        if (old) return Replaced::UseInPlace;
        SetMessage(error, SystemError("не удалось создать файл"));
        return Replaced::Failed;
    }
    HoldTempFile(fd);
    if (old) {
        // The umask may have dropped bits of the mode; the owner must be the
        // old file's, or the rename would give the file away.
        struct stat now;
        bool same = fchmod(fd, mode) == 0 && fstat(fd, &now) == 0;
        if (same && (now.st_uid != old->st_uid || now.st_gid != old->st_gid))
            same = fchown(fd, old->st_uid, old->st_gid) == 0;
        if (!same) {
            close(fd);
            unlink(tmp.c_str());
            return Replaced::UseInPlace;
        }
    }
    bool ok = WriteAll(fd, data) && fsync(fd) == 0;
    if (!ok) SetMessage(error, SystemError("не удалось записать файл"));
    if (close(fd) != 0 && ok) {
        ok = false;
        SetMessage(error, SystemError("не удалось записать файл"));
    }
    if (ok && rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        SetMessage(error, SystemError("не удалось заменить файл"));
    }
    if (!ok) {
        unlink(tmp.c_str());
        return Replaced::Failed;
    }
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);  // the rename itself reaches the disk
        close(dfd);
    }
    return Replaced::Done;
}

}  // namespace

WriteError WriteFile(const std::string& path, const std::string& data, std::string* error)
{
    std::string target;
    if (!ResolveLinks(path, target)) {
        SetMessage(error, SystemError("не удалось пройти по ссылкам к файлу"));
        return WriteError::Failed;
    }
    const std::string dir = fs::path(target).parent_path().string();
    RemoveStaleTempFiles(dir, ModuleTempPid);
    struct stat st;
    if (stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            SetMessage(error, SystemError("нет доступа к файлу"));
            return WriteError::Failed;
        }
        return WriteAndRename(target, nullptr, data, error) == Replaced::Done ? WriteError::None : WriteError::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        SetMessage(error, "под этим именем не файл");
        return WriteError::NotAFile;
    }
    // No write bit at all is the read-only mark, which even a user whom the
    // system would let write the file keeps to.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        SetMessage(error, "файл только для чтения");
        return WriteError::ReadOnly;
    }
    if (access(target.c_str(), W_OK) != 0) {
        SetMessage(error, errno == EROFS ? "файловая система только для чтения" : "нет права на запись файла");
        return WriteError::ReadOnly;
    }
    if (st.st_nlink == 1 && access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0) {
        Replaced r = WriteAndRename(target, &st, data, error);
        if (r != Replaced::UseInPlace) return r == Replaced::Done ? WriteError::None : WriteError::Failed;
    }
    return WriteInPlace(target, data, error);
}

bool WriteFileBytes(const std::string& path, const std::string& data)
{
    return WriteFile(path, data, nullptr) == WriteError::None;
}

// ---- module texts --------------------------------------------------------------

ModuleText DecodeModuleText(const std::string& bytes)
{
    ModuleText t;
    const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    t.bom = start == 3;
    const unsigned char* p = (const unsigned char*)bytes.data() + start;
    const size_t n = bytes.size() - start;
    bool nonAscii = std::any_of(p, p + n, [](unsigned char c) { return c >= 0x80; });
    std::u16string u;
    // Without a mark only text that is UTF-8 throughout counts as UTF-8;
    // with one, a malformed sequence is a lost character.
    if (!t.bom && !(nonAscii && Utf8ToUtf16(p, n, true, u))) {
        t.cp1251 = bytes;
        return t;
    }
    if (t.bom) Utf8ToUtf16(p, n, false, u);
    t.encoding = ModuleText::Utf8;
    t.cp1251.reserve(u.size());
    int line = 0;
    for (size_t i = 0; i < u.size(); ++i) {
        char16_t c = u[i];
        int b = UnicodeToCp1251(c);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size()) ++i;  // one character, one '?'
        if (b < 0) {
            if (t.unmapped++ == 0) t.firstUnmappedLine = line;
            b = '?';
        }
        t.cp1251 += (char)b;
        // Lines end at CR, LF and CR LF.
        if (b == '\n' || (b == '\r' && (i + 1 >= u.size() || u[i + 1] != '\n'))) ++line;
    }
    return t;
}

// ---- the configuration ---------------------------------------------------------

namespace {

// A reason a list is refused: the line of Config.ini it is about (0: the
// file as a whole) and why, in UTF-8.
struct Failure {
    int line = 0;
    std::string why;
};

bool Fail(Failure& f, int line, const std::string& why)
{
    f.line = line;
    f.why = why;
    return false;
}

// A CP1251 text of Config.ini in a UTF-8 message.
std::string U(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

std::string Lower(std::string s)
{
    for (char& c : s) c = (char)Cp1251Lower((unsigned char)c);
    return s;
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A section name "moduleN" (lower case): N, or 0 when it is no module
// section, or -1 when its number is malformed ("module01", "module1a").
int ModuleSectionNumber(const std::string& section)
{
    if (section.compare(0, 6, "module") != 0) return 0;
    std::string n = section.substr(6);
    if (n.empty() || n.size() > 6 || n[0] == '0' || n.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(n);
}

struct Value {
    std::string text;
    int line = 0;
};

struct Section {
    int line = 0;
    std::string name;  // as written
    std::map<std::string, Value> keys;  // by lower-case key
    std::string Get(const char* key) const
    {
        auto it = keys.find(key);
        return it == keys.end() ? std::string() : it->second.text;
    }
};

// Config.ini as sections by lower-case name; the module sections by number.
struct List {
    std::unordered_map<std::string, Section> sections;
    std::map<int, const Section*> modules;
};

// The keys the model reads: one that stands twice in its section would
// leave one of its two values unused.
bool IsReadKey(bool moduleSection, const std::string& key)
{
    return moduleSection ? key == "kind" || key == "path" || key == "file" : key == "name";
}

// Reads the sections and keys of the list (CP1251). Lines end at CR, LF or
// CR LF; keys are matched without regard to case.
bool ParseList(const std::string& ini, List& list, Failure& f)
{
    Section* section = nullptr;
    bool moduleSection = false;
    int lineNo = 0;
    for (size_t pos = 0; pos < ini.size();) {
        size_t end = ini.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = ini.size();
        std::string line = Trim(ini.substr(pos, end - pos));
        pos = end + (end + 1 < ini.size() && ini[end] == '\r' && ini[end + 1] == '\n' ? 2 : 1);
        ++lineNo;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            if (close == std::string::npos) return Fail(f, lineNo, "в имени секции нет закрывающей скобки «]»");
            std::string name = Trim(line.substr(1, close - 1));
            std::string key = Lower(name);
            auto it = list.sections.find(key);
            if (it != list.sections.end())
                return Fail(f, lineNo, "секция [" + U(name) + "] встречается второй раз (впервые в строке " +
                                           std::to_string(it->second.line) + "); у каждого номера модуля один модуль");
            int number = ModuleSectionNumber(key);
            if (number < 0)
                return Fail(f, lineNo, "[" + U(name) + "]: секция модуля называется Module с номером (Module1, Module2, ...)");
            section = &list.sections[key];
            section->line = lineNo;
            section->name = name;
            moduleSection = number > 0;
            if (moduleSection) list.modules[number] = section;
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) return Fail(f, lineNo, "ожидается строка вида ключ=значение");
        if (!section) return Fail(f, lineNo, "ключ=значение стоит до первой [секции]");
        std::string key = Lower(Trim(line.substr(0, eq)));
        auto it = section->keys.find(key);
        if (it != section->keys.end() && IsReadKey(moduleSection, key))
            return Fail(f, lineNo, "[" + U(section->name) + "]: ключ " + U(Trim(line.substr(0, eq))) +
                                       " задан второй раз (впервые в строке " + std::to_string(it->second.line) + ")");
        section->keys[key] = Value{Trim(line.substr(eq + 1)), lineNo};
    }
    if (list.modules.empty())
        return Fail(f, 0, lineNo == 0 ? "файл пуст: в нём нет ни одного модуля ([Module1], [Module2], ...)"
                                      : "в нём нет ни одного модуля ([Module1], [Module2], ...)");
    return true;
}

// Module numbers run 1, 2, 3, ...: the first number missing is the gap.
bool CheckModuleNumbers(const List& list, Failure& f)
{
    int expected = 1;
    for (const auto& m : list.modules) {
        if (m.first != expected)
            return Fail(f, m.second->line, "[" + U(m.second->name) + "] идёт после пропуска: нет [Module" +
                                               std::to_string(expected) +
                                               "] (номера модулей идут 1, 2, 3, ... без пропусков)");
        ++expected;
    }
    return true;
}

// A File value: relative to the folder, '/' or '\' separated. Gives its
// normal form (no empty, "." or ".." parts), or false with the reason.
bool NormalFileName(const std::string& value, std::string& rel, std::string& why)
{
    if (value.front() == '"' || value.back() == '"') {
        why = "имя файла в кавычках; в Config.ini оно пишется без кавычек";
        return false;
    }
    std::string s = value;
    std::replace(s.begin(), s.end(), '\\', '/');
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) {
        why = "путь с именем диска; файл задаётся относительно папки конфигурации";
        return false;
    }
    if (s[0] == '/') {
        why = "полный путь; файл задаётся относительно папки конфигурации";
        return false;
    }
    if (s.back() == '/') {
        why = "путь кончается косой чертой: это имя папки, а не файла";
        return false;
    }
    std::vector<std::string> parts;
    std::string last;
    for (size_t b = 0; b <= s.size();) {
        size_t e = s.find('/', b);
        if (e == std::string::npos) e = s.size();
        last = s.substr(b, e - b);
        if (last == "..") {
            if (parts.empty()) {
                why = "файл вне папки конфигурации";
                return false;
            }
            parts.pop_back();
        } else if (!last.empty() && last != ".") {
            parts.push_back(last);
        }
        b = e + 1;
    }
    if (parts.empty() || last == "." || last == "..") {
        why = "это не имя файла";
        return false;
    }
    rel.clear();
    for (const std::string& p : parts) rel += (rel.empty() ? "" : "/") + p;
    return true;
}

// The file name (CP1251, normal, relative) as the file system spells it
// under the folder: its UTF-8 form, unless only a file under the bytes as
// written exists.
std::string NativeFileName(const std::string& dir, const std::string& cp1251)
{
    std::string converted = dir + "/" + Cp1251ToUtf8(cp1251);
    if (converted.size() != dir.size() + 1 + cp1251.size() || converted.compare(dir.size() + 1, std::string::npos, cp1251) != 0) {
        struct stat st;
        std::string raw = dir + "/" + cp1251;
        if (lstat(converted.c_str(), &st) != 0 && errno == ENOENT && lstat(raw.c_str(), &st) == 0) return raw;
    }
    return converted;
}

std::string ParentOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Join(const std::string& dir, const std::string& leaf) { return dir == "/" ? "/" + leaf : dir + "/" + leaf; }

// Where the modules' files really are: each file is checked once, each
// folder's real path is found once, and the files met so far are kept by
// device and inode (missing ones by their real path), so that the check of
// a list is linear in its length.
class FileResolver {
public:
    bool Start(const std::string& dir, const struct stat& ini, Failure& f)
    {
        m_ini = {ini.st_dev, ini.st_ino};
        char* real = realpath(dir.c_str(), nullptr);
        if (!real) return Fail(f, 0, "не удалось найти папку конфигурации: " + SystemText(errno));
        m_root = real;
        free(real);
        return true;
    }

    // Checks the file of module `id` (`native`, under the folder): it must
    // be a readable plain file, or missing, really inside the folder, and no
    // other module's. `real` gets where it really is.
    bool Check(int id, const std::string& native, std::string& real, std::string& why)
    {
        struct stat st;
        bool exists = lstat(native.c_str(), &st) == 0;
        if (!exists && errno != ENOENT) {
            why = "не удалось открыть файл: " + SystemText(errno);
            return false;
        }
        if (exists && S_ISLNK(st.st_mode)) {
            if (!ResolveLink(native, real, exists, why)) return false;
            if (!Inside(real)) {
                why = "это ссылка на " + PathText(real) + ", вне папки конфигурации";
                return false;
            }
            if (exists && stat(real.c_str(), &st) != 0) {
                why = "не удалось открыть файл: " + SystemText(errno);
                return false;
            }
        } else {
            // Saving creates a missing file and its folders: where they would
            // go must be inside too.
            std::string parent;
            int err = RealFolder(ParentOf(native), parent);
            if (err) {
                why = "не удалось открыть папку файла: " + SystemText(err);
                return false;
            }
            real = Join(parent, native.substr(native.rfind('/') + 1));
            if (!Inside(real)) {
                why = "путь ведёт вне папки конфигурации, в " + PathText(real);
                return false;
            }
        }
        if (exists) {
            if (S_ISDIR(st.st_mode)) why = "это папка, а не файл";
            else if (!S_ISREG(st.st_mode)) why = "это не обычный файл (канал, устройство или сокет)";
            else if (access(real.c_str(), R_OK) != 0) why = "не удалось прочитать файл: " + SystemText(errno);
            if (!why.empty()) return false;
            std::pair<dev_t, ino_t> key{st.st_dev, st.st_ino};
            if (key == m_ini) {
                why = "это сам Config.ini";
                return false;
            }
            auto ins = m_files.emplace(key, id);
            if (!ins.second) return SameFile(ins.first->second, why);
        } else {
            auto ins = m_missing.emplace(real, id);
            if (!ins.second) return SameFile(ins.first->second, why);
        }
        return true;
    }

private:
    struct InodeHash {
        size_t operator()(const std::pair<dev_t, ino_t>& k) const
        {
            return std::hash<unsigned long long>()((unsigned long long)k.second * 1000003ULL ^ (unsigned long long)k.first);
        }
    };

    static bool SameFile(int other, std::string& why)
    {
        why = "тот же файл, что у [Module" + std::to_string(other) +
              "]; два модуля в одном файле затирали бы друг друга";
        return false;
    }

    bool Inside(const std::string& real) const
    {
        if (m_root == "/") return true;
        return real.compare(0, m_root.size(), m_root) == 0 && (real.size() == m_root.size() || real[m_root.size()] == '/');
    }

    // The real path of a folder that need not exist yet (its missing part
    // appended to the real path of what exists); 0 or the error number.
    int RealFolder(const std::string& dir, std::string& real)
    {
        auto it = m_folders.find(dir);
        if (it == m_folders.end()) {
            std::pair<std::string, int> r;
            if (char* p = realpath(dir.c_str(), nullptr)) {
                r.first = p;
                free(p);
            } else {
                r.second = errno;
                struct stat st;
                // Only a folder that is not there at all; a link to nowhere
                // under its name stays an error.
                if (r.second == ENOENT && dir != "/" && dir != "." && lstat(dir.c_str(), &st) != 0 && errno == ENOENT) {
                    std::string parent;
                    r.second = RealFolder(ParentOf(dir), parent);
                    if (!r.second) r.first = Join(parent, dir.substr(dir.rfind('/') + 1));
                }
            }
            it = m_folders.emplace(dir, r).first;
        }
        real = it->second.first;
        return it->second.second;
    }

    // Where a link leads: the real path of the file, or of the missing file
    // the last link of its chain names.
    bool ResolveLink(const std::string& link, std::string& real, bool& exists, std::string& why)
    {
        if (char* p = realpath(link.c_str(), nullptr)) {
            real = p;
            free(p);
            exists = true;
            return true;
        }
        std::string target;
        if (errno != ENOENT || !ResolveLinks(link, target)) {
            why = "ссылка не ведёт к файлу: " + SystemText(errno);
            return false;
        }
        std::string parent;
        if (int err = RealFolder(ParentOf(target), parent)) {
            why = "ссылка не ведёт к файлу: " + SystemText(err);
            return false;
        }
        real = Join(parent, target.substr(target.rfind('/') + 1));
        exists = false;
        return true;
    }

    std::string m_root;  // the folder's real path
    std::pair<dev_t, ino_t> m_ini;
    std::unordered_map<std::pair<dev_t, ino_t>, int, InodeHash> m_files;
    std::unordered_map<std::string, int> m_missing;
    std::unordered_map<std::string, std::pair<std::string, int>> m_folders;
};

// Calls onFile with the path (relative to root, '/' separated) of each
// plain file under root, or link to one, and onFolder with each folder
// (root first). Names that start with '.' are passed over, and so are
// links to folders; an entry that cannot be read (a link that loops or
// leads nowhere, a folder without permission) is skipped.
void WalkFolder(const std::string& root, const std::function<void(const std::string&)>& onFile,
                const std::function<void(const std::string&)>& onFolder)
{
    std::vector<std::string> pending{std::string()};
    while (!pending.empty()) {
        const std::string rel = pending.back();
        pending.pop_back();
        const std::string dir = rel.empty() ? root : root + "/" + rel;
        DIR* d = opendir(dir.c_str());
        if (!d) continue;
        onFolder(dir);
        const int dfd = dirfd(d);
        while (struct dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            const std::string path = rel.empty() ? std::string(e->d_name) : rel + "/" + e->d_name;
            unsigned char type = e->d_type;
            struct stat st;
            if (type == DT_UNKNOWN) {
                if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_LNK) type = fstatat(dfd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            if (type == DT_DIR) pending.push_back(path);
            else if (type == DT_REG && onFile) onFile(path);
        }
        closedir(d);
    }
}

std::string AbsoluteFolder(const std::string& dir)
{
    std::error_code ec;
    std::string abs = fs::absolute(fs::path(dir), ec).lexically_normal().string();
    if (ec) abs = fs::path(dir).lexically_normal().string();
    while (abs.size() > 1 && abs.back() == '/') abs.pop_back();
    return abs;
}

// Reads dir/Config.ini as the CP1251 list it is. A folder, a pipe or a
// device under the name is refused without waiting on it.
bool ReadList(const std::string& dir, const std::string& iniPath, std::string& ini, std::string* error)
{
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? 0 : errno;
        SetMessage(error, "не папка конфигурации: " + PathText(dir) + (err ? " (" + SystemText(err) + ")" : std::string()));
        return false;
    }
    if (lstat(iniPath.c_str(), &st) != 0 && errno == ENOENT) {
        SetMessage(error, "нет файла Config.ini в папке " + PathText(dir));
        return false;
    }
    std::string why;
    if (!ReadPlainFile(iniPath, ini, &why)) {
        SetMessage(error, PathText(iniPath) + ": ");
        if (error) *error += why;
        return false;
    }
    // The list is CP1251; one saved by an editor in UTF-8 is read in its
    // CP1251 form, so its names and files mean what they say.
    ModuleText text = DecodeModuleText(ini);
    if (text.unmapped) {
        SetMessage(error, PathText(iniPath) + ":" + std::to_string(text.firstUnmappedLine + 1) +
                              ": файл в кодировке UTF-8, и в нём есть символы, которых нет в Windows-1251");
        return false;
    }
    ini = std::move(text.cp1251);
    return true;
}

// Each module's kind, path and file: the file must be one the module can
// be read from and saved to, inside the folder, and no other module's.
bool ResolveModules(const std::string& dir, const std::string& iniPath, const List& list,
                                   std::vector<ModuleInfo>& modules, std::vector<std::string>& files, Failure& f)
{
    struct stat ini;
    if (stat(iniPath.c_str(), &ini) != 0) return Fail(f, 0, "не удалось прочитать файл: " + SystemText(errno));
    FileResolver resolver;
    if (!resolver.Start(dir, ini, f)) return false;
    const std::string abs = AbsoluteFolder(dir);
    std::unordered_map<std::string, int> names;  // lower-case full name -> id
    modules.reserve(list.modules.size());
    files.reserve(list.modules.size());
    for (const auto& entry : list.modules) {
        const Section& sec = *entry.second;
        const std::string where = "[" + U(sec.name) + "]";
        ModuleInfo m;
        m.id = entry.first;
        const std::string kind = sec.Get("kind");
        if (Cp1251EqualNoCase(kind, "Global")) m.kind = ModuleKind::Global;
        else if (Cp1251EqualNoCase(kind, "Description")) m.kind = ModuleKind::Description;
        else if (Cp1251EqualNoCase(kind, "Form")) m.kind = ModuleKind::Form;
        else return Fail(f, sec.line, where + ": неизвестный вид модуля Kind=" + U(kind) + " (бывает Global, Description, Form)");
        m.path = sec.Get("path");
        m.file = sec.Get("file");
        if (m.path.empty()) return Fail(f, sec.line, where + ": нет ключа Path (путь модуля в метаданных)");
        if (m.file.empty()) return Fail(f, sec.line, where + ": нет ключа File (файл модуля в папке конфигурации)");
        const auto fileKey = sec.keys.find("file");
        const int fileLine = fileKey->second.line;
        const std::string value = "File=" + U(m.file);
        std::string rel, why;
        if (!NormalFileName(m.file, rel, why)) return Fail(f, fileLine, where + ": " + value + ": " + why);
        std::replace(m.file.begin(), m.file.end(), '\\', '/');
        m.fullName = ModuleFullName(m.kind, m.path);
        auto named = names.emplace(Lower(m.fullName), m.id);
        if (!named.second)
            return Fail(f, sec.line, where + ": имя модуля " + U(m.fullName) + " уже есть у [Module" +
                                         std::to_string(named.first->second) + "]");
        std::string native = NativeFileName(abs, rel), real;
        if (!resolver.Check(m.id, native, real, why)) return Fail(f, fileLine, where + ": " + value + ": " + why);
        modules.push_back(std::move(m));
        files.push_back(std::move(native));
    }
    return true;
}

// Removes the temporary files that saves killed before they finished left
// in the folders of the configuration.
void RemoveStaleTemporaries(const std::string& root, const std::vector<std::string>& files)
{
    std::unordered_set<std::string> folders;
    WalkFolder(root, nullptr, [&](const std::string& folder) { folders.insert(folder); });
    // A module's file may lie in a folder the walk passes over (one whose
    // name starts with '.').
    for (const std::string& file : files) folders.insert(ParentOf(file));
    for (const std::string& folder : folders) RemoveStaleTempFiles(folder, ModuleTempPid);
}

}  // namespace

bool Configuration::Open(const std::string& dir, std::string* error)
{
    Close();
    const std::string iniPath = (fs::path(dir) / "Config.ini").string();
    std::string ini;
    if (!ReadList(dir, iniPath, ini, error)) return false;
    Failure f;
    List list;
    std::vector<ModuleInfo> modules;
    std::vector<std::string> files;
    if (!ParseList(ini, list, f) || !CheckModuleNumbers(list, f) || !ResolveModules(dir, iniPath, list, modules, files, f)) {
        SetMessage(error, PathText(iniPath) + (f.line > 0 ? ":" + std::to_string(f.line) : std::string()) + ": " + f.why);
        return false;
    }
    m_dir = AbsoluteFolder(dir);
    auto name = list.sections.find("configuration");
    if (name != list.sections.end()) m_name = name->second.Get("name");
    m_modules = std::move(modules);
    m_files = std::move(files);
    for (const ModuleInfo& m : m_modules) m_byName.emplace(Lower(m.fullName), m.id);
    RemoveStaleTemporaries(m_dir, m_files);
    return true;
}

void Configuration::Close()
{
    m_dir.clear();
    m_name.clear();
    m_modules.clear();
    m_files.clear();
    m_byName.clear();
}

const ModuleInfo* Configuration::FindById(int id) const
{
    if (id < 1 || id > (int)m_modules.size()) return nullptr;
    return &m_modules[id - 1];
}

const ModuleInfo* Configuration::FindByName(const std::string& fullName) const
{
    auto it = m_byName.find(Lower(fullName));
    return it == m_byName.end() ? nullptr : &m_modules[it->second - 1];
}

std::string Configuration::FilePath(const ModuleInfo& m) const
{
    if (m.id >= 1 && m.id <= (int)m_modules.size() && m_modules[m.id - 1].file == m.file) return m_files[m.id - 1];
    std::string rel, why;
    return NativeFileName(m_dir, NormalFileName(m.file, rel, why) ? rel : m.file);
}

std::vector<std::string> Configuration::OtherFiles() const
{
    std::vector<std::string> out;
    if (m_dir.empty()) return out;
    std::unordered_set<std::string> named;
    for (const std::string& file : m_files)
        if (file.compare(0, m_dir.size() + 1, m_dir + "/") == 0) named.insert(file.substr(m_dir.size() + 1));
    WalkFolder(
        m_dir,
        [&](const std::string& rel) {
            if (rel.size() > 5 && rel.compare(rel.size() - 5, 5, ".tmp~") == 0) return;
            if (rel == "Config.ini" || named.count(rel)) return;
            out.push_back(rel);
        },
        [](const std::string&) {});
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace tp
