#include "tp/configmodel.h"

#include <tp/cp1251.h>
#include <tp/syserror.h>
#include <tp/tempfiles.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>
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
    // Reached only by a kind outside the three above, which then gets its bare path.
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
std::string SystemText(int err) { return tp::SystemErrorText(err); }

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
    // An empty file sets the fail state of ss, not of in, so it reads as an empty text and counts
    // as success.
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

// UseInPlace means that no temporary file could be made to match the old one. The target is
// untouched, and the caller may rewrite it instead.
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

ModuleText DecodeModuleText(std::string bytes)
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
        t.cp1251 = std::move(bytes);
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
std::string U(std::string_view cp1251) { return Cp1251ToUtf8(std::string(cp1251)); }

std::string Lower(std::string s)
{
    for (char& c : s) c = (char)Cp1251Lower((unsigned char)c);
    return s;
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

// Texts of a section are views into the text of Config.ini, which outlives
// the list made of it.
struct Value {
    std::string_view text;
    int line = 0;  // 0: the key is not there
};

// The keys the model reads (matched without regard to case); the others
// are passed over.
enum Key { kKind, kPath, kFile, kName, kKeyCount };

int KeyOf(const char* b, const char* e)
{
    static const char* const names[kKeyCount] = {"kind", "path", "file", "name"};
    if (e - b != 4) return -1;
    for (int k = 0; k < kKeyCount; ++k)
        if (Cp1251EqualNoCase(std::string(b, e), names[k])) return k;
    return -1;
}

struct Section {
    int line = 0;
    std::string_view name;  // as written
    Value keys[kKeyCount];
    const Value* Find(Key key) const { return keys[key].line ? &keys[key] : nullptr; }
    Value* Find(Key key) { return keys[key].line ? &keys[key] : nullptr; }
    std::string Get(Key key) const { return std::string(keys[key].text); }
};

// Config.ini as its sections in order, found by lower-case name; the
// module sections by number.
const size_t kNone = (size_t)-1;

struct List {
    std::vector<Section> sections;
    std::unordered_map<std::string, size_t> byName;  // the sections but modules'
    std::vector<size_t> byNumber;                     // the module sections (kNone: none)
    std::vector<std::pair<int, size_t>> modules;     // number, section; sorted
    const Section* Find(const char* name) const
    {
        auto it = byName.find(name);
        return it == byName.end() || it->second == kNone ? nullptr : &sections[it->second];
    }
};

// The keys a section's values are read from: one that stands twice in its
// section would leave one of its two values unused.
bool IsReadKey(bool moduleSection, int key)
{
    return moduleSection ? key == kKind || key == kPath || key == kFile : key == kName;
}

std::string_view TrimView(const char* b, const char* e)
{
    while (b < e && (*b == ' ' || *b == '\t')) ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t')) --e;
    return std::string_view(b, (size_t)(e - b));
}

// Reads the sections and keys of the list (CP1251). Lines end at CR, LF or
// CR LF; keys are matched without regard to case.
bool ParseList(const std::string& ini, List& list, Failure& f)
{
    Section* section = nullptr;
    bool moduleSection = false;
    int lineNo = 0;
    list.sections.reserve((size_t)std::count(ini.begin(), ini.end(), '[') + 1);
    const char* p = ini.data();
    const char* const end = p + ini.size();
    while (p < end) {
        const char* eol = p;
        while (eol < end && *eol != '\r' && *eol != '\n') ++eol;
        const char* b = p;
        const char* e = eol;
        p = eol + (eol + 1 < end && eol[0] == '\r' && eol[1] == '\n' ? 2 : 1);
        ++lineNo;
        while (b < e && (*b == ' ' || *b == '\t')) ++b;
        if (b == e || *b == ';') continue;
        if (*b == '[') {
            const char* close = (const char*)memchr(b, ']', (size_t)(e - b));
            if (!close) return Fail(f, lineNo, "в имени секции нет закрывающей скобки «]»");
            const std::string_view name = TrimView(b + 1, close);
            const std::string key = Lower(std::string(name));
            int number = ModuleSectionNumber(key);
            if (number < 0)
                return Fail(f, lineNo, "[" + U(name) + "]: секция модуля называется Module с номером (Module1, Module2, ...)");
            // Module sections by number, the others by name.
            size_t* first = nullptr;
            if (number > 0) {
                if ((size_t)number >= list.byNumber.size()) list.byNumber.resize((size_t)number + 1, kNone);
                first = &list.byNumber[(size_t)number];
            } else {
                first = &list.byName.emplace(key, kNone).first->second;
            }
            if (*first != kNone)
                return Fail(f, lineNo, "секция [" + U(name) + "] встречается второй раз (впервые в строке " +
                                           std::to_string(list.sections[*first].line) +
                                           "); у каждого номера модуля один модуль");
            *first = list.sections.size();
            moduleSection = number > 0;
            if (moduleSection) list.modules.emplace_back(number, list.sections.size());
            list.sections.emplace_back();
            section = &list.sections.back();
            section->line = lineNo;
            section->name = name;
            continue;
        }
        const char* eq = (const char*)memchr(b, '=', (size_t)(e - b));
        if (!eq) return Fail(f, lineNo, "ожидается строка вида ключ=значение");
        if (!section) return Fail(f, lineNo, "ключ=значение стоит до первой [секции]");
        const char* keyEnd = eq;
        while (keyEnd > b && (keyEnd[-1] == ' ' || keyEnd[-1] == '\t')) --keyEnd;
        const int key = KeyOf(b, keyEnd);
        if (key < 0 || !IsReadKey(moduleSection, key)) continue;
        Value& value = section->keys[key];
        if (value.line)
            return Fail(f, lineNo, "[" + U(section->name) + "]: ключ " + U(std::string(b, keyEnd)) +
                                       " задан второй раз (впервые в строке " + std::to_string(value.line) + ")");
        value = Value{TrimView(eq + 1, e), lineNo};
    }
    if (list.modules.empty())
        return Fail(f, 0, lineNo == 0 ? "файл пуст: в нём нет ни одного модуля ([Module1], [Module2], ...)"
                                      : "в нём нет ни одного модуля ([Module1], [Module2], ...)");
    std::sort(list.modules.begin(), list.modules.end());
    return true;
}

// Module numbers run 1, 2, 3, ...: the first number missing is the gap.
bool CheckModuleNumbers(const List& list, Failure& f)
{
    int expected = 1;
    for (const auto& m : list.modules) {
        const Section& sec = list.sections[m.second];
        if (m.first != expected)
            return Fail(f, sec.line, "[" + U(sec.name) + "] идёт после пропуска: нет [Module" +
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
    bool Start(const std::string& dir, const struct stat& ini, size_t files, Failure& f)
    {
        m_ini = {ini.st_dev, ini.st_ino};
        m_files.Reserve(files);
        char* real = realpath(dir.c_str(), nullptr);
        if (!real) return Fail(f, 0, "не удалось найти папку конфигурации: " + SystemText(errno));
        m_root = real;
        free(real);
        return true;
    }

    // Checks the file of module `id` (`native`, under the folder): it must
    // be a readable plain file, or missing, really inside the folder, and no
    // other module's.
    bool Check(int id, const std::string& native, std::string& why)
    {
        struct stat st;
        bool exists = Lstat(native, st);
        if (!exists && errno != ENOENT) {
            why = "не удалось открыть файл: " + SystemText(errno);
            return false;
        }
        std::string real;  // where a link leads, or where a missing file would be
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
            const size_t slash = native.rfind('/');
            const std::pair<std::string, int>& parent = FolderOf(native, slash);
            if (parent.second) {
                why = "не удалось открыть папку файла: " + SystemText(parent.second);
                return false;
            }
            if (!exists || !Inside(parent.first)) real = Join(parent.first, native.substr(slash + 1));
            if (!Inside(parent.first)) {
                why = "путь ведёт вне папки конфигурации, в " + PathText(real);
                return false;
            }
        }
        if (exists) {
            if (S_ISDIR(st.st_mode)) why = "это папка, а не файл";
            else if (!S_ISREG(st.st_mode)) why = "это не обычный файл (канал, устройство или сокет)";
            else if (!Readable(st, native)) why = "не удалось прочитать файл: " + SystemText(errno);
            if (!why.empty()) return false;
            std::pair<dev_t, ino_t> key{st.st_dev, st.st_ino};
            if (key == m_ini) {
                why = "это сам Config.ini";
                return false;
            }
            if (int other = m_files.Insert(st.st_dev, st.st_ino, id)) return SameFile(other, why);
        } else {
            auto ins = m_missing.emplace(std::move(real), id);
            if (!ins.second) return SameFile(ins.first->second, why);
        }
        return true;
    }

    ~FileResolver()
    {
        if (m_folderFd >= 0) close(m_folderFd);
    }

private:
    // lstat() by way of the file's folder, kept open while the files of a
    // list go through one folder after another.
    bool Lstat(const std::string& path, struct stat& st)
    {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash == 0) return lstat(path.c_str(), &st) == 0;
        if (path.compare(0, slash, m_folder) != 0 || m_folder.size() != slash) {
            if (m_folderFd >= 0) close(m_folderFd);
            m_folder = path.substr(0, slash);
            m_folderFd = open(m_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        if (m_folderFd < 0) return lstat(path.c_str(), &st) == 0;
        return fstatat(m_folderFd, path.c_str() + slash + 1, &st, AT_SYMLINK_NOFOLLOW) == 0;
    }

    // The owner's read bit answers for the owner; anyone else asks the
    // system.
    bool Readable(const struct stat& st, const std::string& path) const
    {
        if (st.st_uid == m_user && (st.st_mode & S_IRUSR)) return true;
        return access(path.c_str(), R_OK) == 0;
    }

    // The files met so far by device and inode: open addressing in a
    // table kept at most half full, so that a long list is one pass over
    // flat memory.
    class InodeTable {
    public:
        void Reserve(size_t n)
        {
            size_t size = 16;
            while (size < 2 * n) size *= 2;
            m_slots.assign(size, Slot());
        }
        // The id already there for the file, or 0 after adding it.
        int Insert(dev_t dev, ino_t ino, int id)
        {
            if (2 * (m_used + 1) > m_slots.size()) Grow();
            const size_t mask = m_slots.size() - 1;
            for (size_t i = Hash(dev, ino) & mask;; i = (i + 1) & mask) {
                Slot& s = m_slots[i];
                if (s.id == 0) {
                    s = Slot{dev, ino, id};
                    ++m_used;
                    return 0;
                }
                if (s.dev == dev && s.ino == ino) return s.id;
            }
        }

    private:
        struct Slot {
            dev_t dev = 0;
            ino_t ino = 0;
            int id = 0;
        };
        static size_t Hash(dev_t dev, ino_t ino)
        {
            unsigned long long h = ((unsigned long long)ino ^ ((unsigned long long)dev << 32)) * 0x9E3779B97F4A7C15ULL;
            return (size_t)(h ^ (h >> 29));
        }
        void Grow()
        {
            std::vector<Slot> old;
            old.swap(m_slots);
            m_slots.assign(old.empty() ? 16 : old.size() * 2, Slot());
            m_used = 0;
            for (const Slot& s : old)
                if (s.id) Insert(s.dev, s.ino, s.id);
        }
        std::vector<Slot> m_slots;
        size_t m_used = 0;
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

    // The real path of the folder of `path` (up to `slash`), and the error
    // number finding it; the last folder asked for is at hand.
    const std::pair<std::string, int>& FolderOf(const std::string& path, size_t slash)
    {
        if (m_last && m_lastFolder.size() == slash && path.compare(0, slash, m_lastFolder) == 0) return *m_last;
        m_lastFolder = path.substr(0, slash);
        std::string real;
        RealFolder(m_lastFolder, real);
        m_last = &m_folders.find(m_lastFolder)->second;
        return *m_last;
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
    InodeTable m_files;
    std::unordered_map<std::string, int> m_missing;
    std::unordered_map<std::string, std::pair<std::string, int>> m_folders;
    std::string m_lastFolder;                      // the folder FolderOf found last
    const std::pair<std::string, int>* m_last = nullptr;
    std::string m_folder;  // the folder open as m_folderFd
    int m_folderFd = -1;
    uid_t m_user = geteuid();
};

// Calls visit(folderFd, rel, name, type) for each entry of root and of
// the folders under it (rel: the folder relative to root, "" for root;
// type: DT_DIR, DT_REG, DT_LNK or another, of the entry itself). Goes down
// into folders whose name does not start with '.', never through links; a
// folder that cannot be read is skipped.
void WalkFolder(const std::string& root,
                const std::function<void(int, const std::string&, const char*, unsigned char)>& visit)
{
    std::vector<std::string> pending{std::string()};
    while (!pending.empty()) {
        const std::string rel = std::move(pending.back());
        pending.pop_back();
        DIR* d = opendir(rel.empty() ? root.c_str() : (root + "/" + rel).c_str());
        if (!d) continue;
        const int dfd = dirfd(d);
        while (struct dirent* e = readdir(d)) {
            const char* name = e->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            unsigned char type = e->d_type;
            struct stat st;
            if (type == DT_UNKNOWN && fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            visit(dfd, rel, name, type);
            if (type == DT_DIR && name[0] != '.') pending.push_back(rel.empty() ? std::string(name) : rel + "/" + name);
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
    const int err = stat(dir.c_str(), &st) != 0 ? errno : 0;
    if (err || !S_ISDIR(st.st_mode)) {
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

// The modules by name, without regard to case: open addressing over
// (hash, id) slots, at most half full; id 0 marks a free slot.
size_t FoldedHash(const std::string& s)
{
    unsigned long long h = 1469598103934665603ULL;
    for (char c : s) h = (h ^ Cp1251Lower((unsigned char)c)) * 1099511628211ULL;
    return (size_t)(h ^ (h >> 32));
}

void SizeNameTable(std::vector<std::pair<size_t, int>>& slots, size_t n)
{
    size_t size = 16;
    while (size < 2 * n) size *= 2;
    slots.assign(size, std::pair<size_t, int>(0, 0));
}

// The slot of the module of that name, or the free slot where it would go.
size_t NameSlot(const std::vector<std::pair<size_t, int>>& slots, const std::vector<ModuleInfo>& modules,
                const std::string& name, size_t hash)
{
    const size_t mask = slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const auto& slot = slots[i];
        if (slot.second == 0) return i;
        if (slot.first == hash && Cp1251EqualNoCase(modules[(size_t)slot.second - 1].fullName, name)) return i;
    }
}

// The id of the module of that name, 0 for none.
int FindName(const std::vector<std::pair<size_t, int>>& slots, const std::vector<ModuleInfo>& modules, const std::string& name)
{
    return slots.empty() ? 0 : slots[NameSlot(slots, modules, name, FoldedHash(name))].second;
}

// Adds the name for module `id`, unless a module has it: then its id.
int AddName(std::vector<std::pair<size_t, int>>& slots, const std::vector<ModuleInfo>& modules, const std::string& name, int id)
{
    const size_t hash = FoldedHash(name);
    auto& slot = slots[NameSlot(slots, modules, name, hash)];
    if (slot.second) return slot.second;
    slot = {hash, id};
    return 0;
}

// Each module's kind, path and file: the file must be one the module can
// be read from and saved to, inside the folder, and no other module's.
bool ResolveModules(const std::string& dir, const std::string& iniPath, List& list, std::vector<ModuleInfo>& modules,
                    StringList& files, std::vector<std::pair<size_t, int>>& names, Failure& f)
{
    struct stat ini;
    if (stat(iniPath.c_str(), &ini) != 0) return Fail(f, 0, "не удалось прочитать файл: " + SystemText(errno));
    FileResolver resolver;
    if (!resolver.Start(dir, ini, list.modules.size(), f)) return false;
    const std::string abs = AbsoluteFolder(dir);
    SizeNameTable(names, list.modules.size());
    modules.reserve(list.modules.size());
    files.Reserve(list.modules.size(), abs.size() + 24);
    for (const auto& entry : list.modules) {
        Section& sec = list.sections[entry.second];
        // The texts of a refusal, made only for one.
        auto where = [&] { return "[" + U(sec.name) + "]"; };
        const Value* file = sec.Find(kFile);
        auto value = [&] { return "File=" + U(file->text); };
        ModuleInfo m;
        m.id = entry.first;
        const std::string kind = sec.Get(kKind);
        if (Cp1251EqualNoCase(kind, "Global")) m.kind = ModuleKind::Global;
        else if (Cp1251EqualNoCase(kind, "Description")) m.kind = ModuleKind::Description;
        else if (Cp1251EqualNoCase(kind, "Form")) m.kind = ModuleKind::Form;
        else return Fail(f, sec.line, where() + ": неизвестный вид модуля Kind=" + U(kind) + " (бывает Global, Description, Form)");
        m.path = sec.Get(kPath);
        if (m.path.empty()) return Fail(f, sec.line, where() + ": нет ключа Path (путь модуля в метаданных)");
        if (!file || file->text.empty()) return Fail(f, sec.line, where() + ": нет ключа File (файл модуля в папке конфигурации)");
        std::string rel, why;
        m.file = std::string(file->text);
        if (!NormalFileName(m.file, rel, why)) return Fail(f, file->line, where() + ": " + value() + ": " + why);
        std::replace(m.file.begin(), m.file.end(), '\\', '/');
        m.fullName = ModuleFullName(m.kind, m.path);
        if (int other = AddName(names, modules, m.fullName, m.id))
            return Fail(f, sec.line, where() + ": имя модуля " + U(m.fullName) + " уже есть у [Module" +
                                         std::to_string(other) + "]");
        std::string native = NativeFileName(abs, rel);
        if (!resolver.Check(m.id, native, why)) return Fail(f, file->line, where() + ": " + value() + ": " + why);
        modules.push_back(std::move(m));
        files.Add(native);
    }
    return true;
}

// Removes the temporary files that saves killed before they finished left
// in the folders of the configuration.
void RemoveStaleTemporaries(const std::string& root, const StringList& files)
{
    WalkFolder(root, [](int dfd, const std::string&, const char* name, unsigned char type) {
        if (name[0] == '.' && type == DT_REG) RemoveStaleTempFile(dfd, name, ModuleTempPid(name, strlen(name)));
    });
    // A module's file may lie in a folder the walk passes over (one whose
    // name starts with '.').
    std::unordered_set<std::string> folders;
    for (size_t i = 0; i < files.Count(); ++i) {
        const std::string_view file = files[i];
        if (file.find("/.", root.size()) != std::string::npos) folders.insert(ParentOf(std::string(file)));
    }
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
    StringList files;
    std::vector<std::pair<size_t, int>> names;
    if (!ParseList(ini, list, f) || !CheckModuleNumbers(list, f) ||
        !ResolveModules(dir, iniPath, list, modules, files, names, f)) {
        SetMessage(error, PathText(iniPath) + (f.line > 0 ? ":" + std::to_string(f.line) : std::string()) + ": " + f.why);
        return false;
    }
    m_dir = AbsoluteFolder(dir);
    if (const Section* cfg = list.Find("configuration")) m_name = cfg->Get(kName);
    m_modules = std::move(modules);
    m_files = std::move(files);
    m_byName = std::move(names);
    RemoveStaleTemporaries(m_dir, m_files);
    return true;
}

void Configuration::Close()
{
    m_dir.clear();
    m_name.clear();
    m_modules.clear();
    m_files = StringList();
    m_byName.clear();
}

const ModuleInfo* Configuration::FindById(int id) const
{
    // Ids run from 1, so id 3 is element 2; 0 or a number past the last gives null.
    if (id < 1 || id > (int)m_modules.size()) return nullptr;
    return &m_modules[id - 1];
}

const ModuleInfo* Configuration::FindByName(const std::string& fullName) const
{
    int id = FindName(m_byName, m_modules, fullName);
    return id ? &m_modules[(size_t)id - 1] : nullptr;
}

std::string Configuration::FilePath(const ModuleInfo& m) const
{
    if (m.id >= 1 && m.id <= (int)m_modules.size() && m_modules[m.id - 1].file == m.file)
        return std::string(m_files[(size_t)m.id - 1]);
    std::string rel, why;
    return NativeFileName(m_dir, NormalFileName(m.file, rel, why) ? rel : m.file);
}

std::vector<std::string> Configuration::OtherFiles() const
{
    std::vector<std::string> out;
    if (m_dir.empty()) return out;
    // The modules' files as the walk spells them (relative to the folder),
    // by folder: the walk reads one folder at a time, and compares its
    // entries with that folder's files alone, sorted, a short list however
    // long the whole one is.
    const std::string prefix = m_dir + "/";
    std::unordered_map<std::string_view, std::vector<std::string_view>> byFolder;  // folder -> file names
    for (size_t i = 0; i < m_files.Count(); ++i) {
        std::string_view file = m_files[i];
        if (file.compare(0, prefix.size(), prefix) != 0) continue;
        file.remove_prefix(prefix.size());
        const size_t slash = file.rfind('/');
        byFolder[slash == std::string_view::npos ? std::string_view() : file.substr(0, slash)].push_back(
            slash == std::string_view::npos ? file : file.substr(slash + 1));
    }
    for (auto& folder : byFolder) std::sort(folder.second.begin(), folder.second.end());
    static const std::vector<std::string_view> none;
    const std::vector<std::string_view>* named = &none;
    std::string current = "\n";  // no folder's name
    WalkFolder(m_dir, [&](int dfd, const std::string& folder, const char* name, unsigned char type) {
        // Names that start with '.' are hidden, "*.tmp~" are temporaries.
        const size_t n = strlen(name);
        if (name[0] == '.' || (n > 5 && memcmp(name + n - 5, ".tmp~", 5) == 0)) return;
        struct stat st;
        // A link counts for the file it leads to; one that loops or leads
        // nowhere, for nothing.
        if (type == DT_LNK) type = fstatat(dfd, name, &st, 0) == 0 && S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        if (type != DT_REG) return;
        if (folder != current) {
            current = folder;
            auto it = byFolder.find(current);
            named = it == byFolder.end() ? &none : &it->second;
        }
        if ((folder.empty() && strcmp(name, "Config.ini") == 0) ||
            std::binary_search(named->begin(), named->end(), std::string_view(name, n)))
            return;
        out.push_back(folder.empty() ? std::string(name, n) : folder + "/" + name);
    });
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace tp
