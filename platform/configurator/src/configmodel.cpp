/*
 * Turns a folder with a Config.ini into a checked list of modules, and does the reading, decoding
 * and saving of files beneath it. Configuration::Open decodes the list to CP1251, parses it into
 * sections and validates them, and only then fills the members that the lookups and OtherFiles
 * work from until Close. Saving runs through WriteFile, which follows symlinks, refuses read-only
 * targets and chooses between renaming a new file over the old one and rewriting it in place.
 * Module names stay in CP1251, and file names are converted when a path is built.
 */
#include "tp/configmodel.h"

#include <tp/cp1251.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tp {

std::string ModuleFullName(ModuleKind kind, const std::string& path)
{
    switch (kind) {
    case ModuleKind::Global: return path;
    case ModuleKind::Description: return path + ".\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5";  // .Описание
    case ModuleKind::Form: return path + ".\xCC\xEE\xE4\xF3\xEB\xFC";                 // .Модуль
    }
    // Reached only by a kind outside the three above, which then gets its bare path.
    return path;
}

bool ReadFileBytes(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    // An empty file sets the fail state of ss, not of in, so it reads as an empty text and counts
    // as success.
    return !in.bad();
}

FileStamp StampFile(const std::string& path)
{
    FileStamp s;
    struct stat st;
    // stat follows symlinks, so the stamp describes the file a link leads to. Any failure leaves
    // the default stamp.
    if (stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.size = (unsigned long long)st.st_size;
    // Seconds and nanoseconds go into one number, so two writes within one second can still
    // differ: 2 s and 5 ns give 2000000005.
    s.mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

namespace {

// Reads errno, so it has to run before another system call can change it.
std::string SystemError(const std::string& what) { return what + ": " + strerror(errno); }

// The file a chain of symlinks ends at (the path itself when it is none);
// the last one need not exist yet.
bool ResolveLinks(const std::string& path, std::string& target, std::string* error)
{
    fs::path p(path);
    // The limit ends a loop such as a -> b -> a, which would otherwise never stop.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A path that cannot be examined also ends the walk with success. That is how a link to a
        // missing file gives WriteFile a name to create.
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = p.string();
            return true;
        }
        std::error_code ec;
        fs::path next = fs::read_symlink(p, ec);
        if (ec) break;
        // A relative link counts from the folder the link is in: /a/b pointing to c gives /a/c.
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    if (error) *error = "too many levels of symbolic links";
    return false;
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        // The explicit offset lets a short write go on where it stopped: after 3 of 10 bytes the
        // next call writes 7 at offset 3. A result of 0 is a failure, or the loop could spin
        // forever.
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
    // Opened without O_TRUNC, since truncating here would lose the old text before the space is
    // reserved.
    int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = SystemError("cannot open the file");
        return WriteError::Failed;
    }
    // posix_fallocate refuses a length of 0, so an empty text skips it. It returns its error
    // instead of setting errno, hence the assignment below. EOPNOTSUPP and EINVAL are taken as
    // "cannot reserve here", and writing goes ahead without a reservation.
    int r = data.empty() ? 0 : posix_fallocate(fd, 0, (off_t)data.size());
    if (r != 0 && r != EOPNOTSUPP && r != EINVAL) {
        errno = r;
        if (error) *error = SystemError("no room for the text");
        close(fd);
        return WriteError::Failed;
    }
    // The cut comes after the write: when 4 bytes replace 10, the last 6 old ones would otherwise
    // remain. The flush comes last so that it covers the new length too.
    bool ok = WriteAll(fd, data) && ftruncate(fd, (off_t)data.size()) == 0 && fsync(fd) == 0;
    if (!ok && error) *error = SystemError("cannot write the file");
    // close can still report a write error. It is looked at only when the earlier steps succeeded,
    // so the first message is kept.
    if (close(fd) != 0 && ok) {
        ok = false;
        if (error) *error = SystemError("cannot write the file");
    }
    return ok ? WriteError::None : WriteError::Failed;
}

// UseInPlace means that no temporary file could be made to match the old one. The target is
// untouched, and the caller may rewrite it instead.
enum class Replaced { Done, Failed, UseInPlace };

// Writes a temporary file beside the target with the target's mode and
// owner, flushes it to the disk and renames it over the target.
Replaced WriteAndRename(const std::string& target, const struct stat* old, const std::string& data, std::string* error)
{
    // Process id and counter together keep the temporary names of parallel saves apart. The
    // leading dot keeps such a file out of OtherFiles.
    static std::atomic<unsigned> counter{0};
    fs::path t(target);
    // A bare file name has no parent path, and its folder is then the current one.
    fs::path dir = t.parent_path().empty() ? fs::path(".") : t.parent_path();
    std::string tmp = (dir / ("." + t.filename().string() + "." + std::to_string(getpid()) + "." +
                              std::to_string(++counter) + ".tmp~")).string();
    // An existing file passes on its permission bits with setuid, setgid and sticky. A new one
    // asks for 0666, which the umask then reduces.
    mode_t mode = old ? (old->st_mode & 07777) : 0666;
    // O_EXCL makes the open fail when the name is taken, so a file already there is never
    // overwritten.
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        // No message here, because the rewrite in place may still succeed. A new file has no such
        // second way.
        if (old) return Replaced::UseInPlace;
        if (error) *error = SystemError("cannot create the file");
        return Replaced::Failed;
    }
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
    // The text must be on the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    bool ok = WriteAll(fd, data) && fsync(fd) == 0;
    if (!ok && error) *error = SystemError("cannot write the file");
    if (close(fd) != 0 && ok) {
        ok = false;
        if (error) *error = SystemError("cannot write the file");
    }
    // The rename swaps the files in one step, so a reader finds either the whole old text or the
    // whole new one. It works because both names are in one folder.
    if (ok && rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        if (error) *error = SystemError("cannot replace the file");
    }
    if (!ok) {
        // The target still holds its old text here; only the temporary file has to go.
        unlink(tmp.c_str());
        return Replaced::Failed;
    }
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is no error, since the target has already been replaced.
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
    // Links are resolved first because a rename over the link itself would replace the link and
    // leave the file behind it unchanged.
    if (!ResolveLinks(path, target, error)) return WriteError::Failed;
    struct stat st;
    if (stat(target.c_str(), &st) != 0) {
        // Only a missing file may be created. Other errors, such as a folder that may not be
        // searched, say nothing about whether the file exists.
        if (errno != ENOENT) {
            if (error) *error = SystemError("cannot reach the file");
            return WriteError::Failed;
        }
        return WriteAndRename(target, nullptr, data, error) == Replaced::Done ? WriteError::None : WriteError::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        if (error) *error = "not a plain file";
        return WriteError::NotAFile;
    }
    // No write bit at all is the read-only mark, which even a user whom the
    // system would let write the file keeps to.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        if (error) *error = "the file is read-only";
        return WriteError::ReadOnly;
    }
    // Catches what the mode bits alone do not show, such as a 0644 file of another owner or a
    // read-only mount.
    if (access(target.c_str(), W_OK) != 0) {
        if (error) *error = errno == EROFS ? "the file system is read-only" : "no permission to write the file";
        return WriteError::ReadOnly;
    }
    std::string dir = fs::path(target).parent_path().string();
    // A rename gives the name a new inode, so with a link count of 2 the other name would keep the
    // old text. The folder must also allow new entries, or no temporary file can be made.
    if (st.st_nlink == 1 && access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0) {
        Replaced r = WriteAndRename(target, &st, data, error);
        // A real failure returns at once; only UseInPlace goes on to the rewrite below.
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
    // compare clips to the length of the input, so a text shorter than three bytes simply has no
    // mark.
    const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    t.bom = start == 3;
    const unsigned char* p = (const unsigned char*)bytes.data() + start;
    const size_t n = bytes.size() - start;
    // Pure ASCII reads the same in both encodings, so without a mark it is returned as it stands.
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
    // Counted from 0, so Open adds 1 for its message. A CR LF pair counts once, at its LF.
    int line = 0;
    for (size_t i = 0; i < u.size(); ++i) {
        char16_t c = u[i];
        int b = UnicodeToCp1251(c);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size()) ++i;  // one character, one '?'
        if (b < 0) {
            // Only the first lost character records its line; the later ones just add to the
            // count.
            if (t.unmapped++ == 0) t.firstUnmappedLine = line;
            b = '?';
        }
        t.cp1251 += (char)b;
        // Lines end at CR, LF and CR LF.
        if (b == '\n' || (b == '\r' && (i + 1 >= u.size() || u[i + 1] != '\n'))) ++line;
    }
    return t;
}

static std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    // A blank string has no first character to cut from, so it becomes empty here.
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A section name "moduleN" (lower case): N, or 0 when it is no module
// section, or -1 when its number is malformed ("module01", "module1a").
static int ModuleSectionNumber(const std::string& section)
{
    if (section.compare(0, 6, "module") != 0) return 0;
    std::string n = section.substr(6);
    // At most six digits keep stoi within int. Refusing a leading 0 rejects "module0" too, so a
    // number returned here is at least 1 and cannot be confused with the 0 above. A bare "module"
    // is malformed as well.
    if (n.empty() || n.size() > 6 || n[0] == '0' || n.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(n);
}

// The file name of Config.ini (CP1251) as the file system spells it: its
// UTF-8 form, unless only a file under the bytes as written exists.
static std::string NativeFileName(const std::string& dir, const std::string& cp1251)
{
    std::string utf8 = Cp1251ToUtf8(cp1251);
    fs::path converted = fs::path(dir) / utf8;
    // An ASCII name is the same in both forms and needs no look at the disk. When both files
    // exist, or neither, the UTF-8 form wins.
    if (utf8 != cp1251) {
        std::error_code ec;
        fs::path raw = fs::path(dir) / cp1251;
        if (!fs::exists(converted, ec) && fs::exists(raw, ec)) return raw.string();
    }
    return converted.string();
}

bool Configuration::Open(const std::string& dir, std::string* error)
{
    // Closing first means that a failed Open leaves no folder, name or modules of the previous
    // configuration behind.
    Close();
    std::string ini;
    std::string iniPath = (fs::path(dir) / "Config.ini").string();
    if (!fs::is_directory(dir)) {
        if (error) *error = "not a configuration folder: " + dir;
        return false;
    }
    if (!ReadFileBytes(iniPath, ini)) {
        if (error) *error = "no Config.ini in " + dir;
        return false;
    }
    auto fail = [&](int lineNo, const std::string& why) {
        if (error) *error = iniPath + (lineNo > 0 ? ":" + std::to_string(lineNo) : std::string()) + ": " + why;
        return false;
    };
    // The list is CP1251; one saved by an editor in UTF-8 is read in its
    // CP1251 form, so its names and files mean what they say.
    ModuleText text = DecodeModuleText(ini);
    // A '?' put in for a lost character would change a module name or a path, so the list is
    // refused with the first such line.
    if (text.unmapped)
        return fail(text.firstUnmappedLine + 1, "the file is UTF-8 and has characters outside Windows-1251");
    ini = text.cp1251;
    // Sections by lower-case name with the line each starts on; keys
    // case-insensitive.
    struct Section { int line = 0; std::string name; std::map<std::string, std::string> keys; };
    std::map<std::string, Section> sections;
    std::map<int, std::string> moduleSections;  // number -> section key
    // Points into the map, whose elements stay in place as more sections are added.
    Section* section = nullptr;
    std::istringstream in(ini);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline leaves the CR of a CR LF line in place, and Trim removes it.
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            if (close == std::string::npos) return fail(lineNo, "unclosed section name");
            std::string name = Trim(line.substr(1, close - 1));
            std::string key = name;
            std::transform(key.begin(), key.end(), key.begin(), Cp1251Lower);
            auto it = sections.find(key);
            if (it != sections.end())
                return fail(lineNo, "section [" + name + "] appears again (first on line " + std::to_string(it->second.line) +
                                        "); each module number stands for one module");
            int number = ModuleSectionNumber(key);
            if (number < 0) return fail(lineNo, "[" + name + "]: a module section is Module and its number (Module1, Module2, ...)");
            if (number > 0) moduleSections[number] = key;
            section = &sections[key];
            section->line = lineNo;
            section->name = name;
            continue;
        }
        // Only the first '=' separates, so "Path=a=b" gives the value "a=b".
        size_t eq = line.find('=');
        if (eq == std::string::npos) return fail(lineNo, "expected key=value");
        if (!section) return fail(lineNo, "key=value before the first [section]");
        std::string key = Trim(line.substr(0, eq));
        std::transform(key.begin(), key.end(), key.begin(), Cp1251Lower);
        // A key repeated within a section keeps its last value.
        section->keys[key] = Trim(line.substr(eq + 1));
    }
    if (moduleSections.empty())
        return fail(0, lineNo == 0 ? "the file is empty: it lists no modules ([Module1], [Module2], ...)"
                                   : "it lists no modules ([Module1], [Module2], ...)");
    // Numbers run 1, 2, 3, ...: the first number missing is the gap.
    int expected = 1;
    // The map runs in ascending order, so with 1, 2 and 4 the loop stops at 4 while expecting 3.
    // FindById depends on this check, because it makes each id its position plus one.
    for (const auto& m : moduleSections) {
        if (m.first != expected) {
            const Section& after = sections[m.second];
            return fail(after.line, "[" + after.name + "] follows a gap: there is no [Module" + std::to_string(expected) +
                                        "] (module numbers run 1, 2, 3, ... without a gap)");
        }
        ++expected;
    }

    std::vector<ModuleInfo> modules;
    // Runs parallel to modules: files[i] is the file of modules[i].
    std::vector<std::string> files;  // native, normalised
    for (const auto& entry : moduleSections) {
        const int id = entry.first;
        Section& sec = sections[entry.second];
        auto& keys = sec.keys;
        const std::string where = "[" + sec.name + "]";
        ModuleInfo m;
        m.id = id;
        // A missing key reads as an empty string, so a section without Kind is reported as having
        // an unknown one.
        std::string kind = keys["kind"];
        if (Cp1251EqualNoCase(kind, "Global")) m.kind = ModuleKind::Global;
        else if (Cp1251EqualNoCase(kind, "Description")) m.kind = ModuleKind::Description;
        else if (Cp1251EqualNoCase(kind, "Form")) m.kind = ModuleKind::Form;
        else return fail(sec.line, where + ": unknown kind '" + kind + "'");
        m.path = keys["path"];
        m.file = keys["file"];
        // Done before the checks below, which look for '/' only.
        std::replace(m.file.begin(), m.file.end(), '\\', '/');
        // The emptiness test comes before file[0] is read. Two dots in a row are refused anywhere,
        // so "a..b" is rejected as well as "../a".
        if (m.path.empty() || m.file.empty() || m.file.find("..") != std::string::npos || m.file[0] == '/')
            return fail(sec.line, where + ": needs Path and a File inside the folder");
        m.fullName = ModuleFullName(m.kind, m.path);
        // Normalising makes different spellings of one path, such as "a//b" and "a/b", compare
        // equal even when the file does not exist yet.
        std::string file = fs::path(NativeFileName(dir, m.file)).lexically_normal().string();
        std::error_code same;
        // equivalent also recognises another link to the same file. With the error code it returns
        // false for a missing file instead of throwing.
        if (file == fs::path(iniPath).lexically_normal().string() || fs::equivalent(file, iniPath, same))
            return fail(sec.line, where + ": names Config.ini itself");
        // Each module is compared with all earlier ones, so every pair is checked once, by name
        // without regard to case and by file.
        for (size_t i = 0; i < modules.size(); ++i) {
            const ModuleInfo& other = modules[i];
            if (Cp1251EqualNoCase(other.fullName, m.fullName))
                return fail(sec.line, where + ": duplicate module name (Module" + std::to_string(other.id) + " has it)");
            std::error_code ec;
            if (files[i] == file || fs::equivalent(files[i], file, ec))
                return fail(sec.line, where + ": names the same file as [Module" + std::to_string(other.id) + "] (" +
                                          m.file + "); two modules in one file would overwrite each other");
        }
        modules.push_back(m);
        files.push_back(file);
    }
    // The members are filled only now, after the last check that can refuse the list. The absolute
    // path stays right if the working directory changes later.
    m_dir = fs::absolute(dir).lexically_normal().string();
    while (m_dir.size() > 1 && m_dir.back() == '/') m_dir.pop_back();
    // Section and name are optional; without them the name is empty.
    m_name = sections["configuration"].keys["name"];
    m_modules = std::move(modules);
    return true;
}

void Configuration::Close()
{
    // Pointers handed out by FindById and FindByName are invalid after this.
    m_dir.clear();
    m_name.clear();
    m_modules.clear();
}

const ModuleInfo* Configuration::FindById(int id) const
{
    // Ids run from 1, so id 3 is element 2; 0 or a number past the last gives null.
    if (id < 1 || id > (int)m_modules.size()) return nullptr;
    return &m_modules[id - 1];
}

const ModuleInfo* Configuration::FindByName(const std::string& fullName) const
{
    // Open refuses names that differ only in case, so at most one module can match.
    for (const ModuleInfo& m : m_modules)
        if (Cp1251EqualNoCase(m.fullName, fullName)) return &m;
    return nullptr;
}

std::string Configuration::FilePath(const ModuleInfo& m) const
{
    // Looks at the disk on each call, so the result can change when a file appears or is renamed.
    return NativeFileName(m_dir, m.file);
}

std::vector<std::string> Configuration::OtherFiles() const
{
    std::vector<std::string> out;
    if (m_dir.empty()) return out;
    std::set<std::string> named;
    // Module files are held relative to the folder with forward slashes, the form in which the
    // files found below are compared.
    for (const ModuleInfo& m : m_modules) named.insert(fs::path(FilePath(m)).lexically_relative(m_dir).generic_string());
    std::error_code ec;
    // A folder that cannot be read ends the walk without an exception, and the files found so far
    // are returned.
    for (auto it = fs::recursive_directory_iterator(m_dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::string leaf = it->path().filename().string();
        if (!leaf.empty() && leaf[0] == '.') {
            // A hidden folder is not entered, so nothing beneath it is listed either.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || (leaf.size() > 5 && leaf.compare(leaf.size() - 5, 5, ".tmp~") == 0)) continue;
        std::string rel = fs::relative(it->path(), m_dir).generic_string();
        if (rel == "Config.ini" || named.count(rel)) continue;
        out.push_back(rel);
    }
    // The walk gives no fixed order; sorting keeps the list the same from call to call.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace tp
