/* The configuration model: a configuration is a folder of module files
 * (CP1251 texts) described by the file "Config.ini" in that folder:
 *
 *   [Configuration]
 *   Name=<title>
 *   [Module1]            ; the section's number is the module id (1, 2, ...)
 *   Kind=Global | Description | Form
 *   Path=<metadata path>  ; e.g. Справочник.Контрагенты.ФормаЭлемента
 *   File=<file>           ; relative to the folder, '/' or '\' separated
 *
 * Module sections are numbered 1, 2, 3, ... without a gap, each number once,
 * each key the model reads once in its section, and no two of them name the
 * same file; a list that breaks this, or lists no module at all, is refused
 * with the line or section at fault. A module's file is a plain file that
 * can be read, or one not made yet, and really lies inside the folder (a
 * symlink may lead to a file elsewhere in the folder, not outside it);
 * anything else (a folder, a pipe, a link that loops or leads out, a name
 * in quotes or with a drive) is refused with its line. File names are
 * CP1251 as the list is; they are opened under their UTF-8 form, the file
 * system's encoding (or as the bytes stand when only such a file exists).
 *
 * A Global module is a text document of class "CBodyTextDoc" in a split
 * window, its full name is its path ("Глобальный модуль"). A Description is
 * a "CMDDescriptionDoc" in a split window, full name path + ".Описание". A
 * Form is a workbook ("CWorkBookDoc") whose pages are the form ("CSheetDoc")
 * and its module ("CWBModuleDoc"); the module's full name is path +
 * ".Модуль". Files of the folder that the list does not name (scripts, ...)
 * open as plain files: no module id, their file path is their name.
 * Every string here is CP1251. */
#ifndef TP_CONFIGMODEL_H
#define TP_CONFIGMODEL_H

#include <windef.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tp {
TP_BEGIN_EXPORTS

enum class ModuleKind { Global, Description, Form };

struct ModuleInfo {
    int id = 0;
    ModuleKind kind = ModuleKind::Global;
    std::string path;      /* metadata path */
    std::string file;      /* relative file name as written ('/' separated) */
    std::string fullName;  /* full module name */
};

/* The full module name of a module of the given kind and path. */
std::string ModuleFullName(ModuleKind kind, const std::string& path);

/* Strings one after another in one buffer, so that a long list of them is
 * not a heap block each. */
class StringList {
public:
    void Reserve(size_t count, size_t length)
    {
        m_ends.reserve(count);
        m_text.reserve(count * length);
    }
    void Add(std::string_view s)
    {
        m_text.append(s.data(), s.size());
        m_ends.push_back(m_text.size());
    }
    size_t Count() const { return m_ends.size(); }
    std::string_view operator[](size_t i) const
    {
        size_t begin = i ? m_ends[i - 1] : 0;
        return std::string_view(m_text).substr(begin, m_ends[i] - begin);
    }

private:
    std::string m_text;
    std::vector<size_t> m_ends;
};

class Configuration {
public:
    /* Reads dir/Config.ini. On failure returns false with a message (CP1251,
     * the file and line at fault first) and leaves the model empty. Modules
     * whose file is missing are kept (they open as empty texts; saving
     * creates the file and its folder). The temporary files that killed
     * saves left in the folder are removed (see WriteFile). The time it
     * takes grows with the length of the list, not its square. */
    bool Open(const std::string& dir, std::string* error);
    void Close();
    bool IsOpen() const { return !m_dir.empty(); }

    const std::string& Dir() const { return m_dir; }
    const std::string& Name() const { return m_name; }
    const std::vector<ModuleInfo>& Modules() const { return m_modules; }

    const ModuleInfo* FindById(int id) const;
    /* By full module name, case-insensitive. */
    const ModuleInfo* FindByName(const std::string& fullName) const;
    /* The absolute file of a module, in the file system's encoding. */
    std::string FilePath(const ModuleInfo& m) const;
    /* Files under the folder that no module names (relative, in the file
     * system's encoding, sorted). */
    std::vector<std::string> OtherFiles() const;

private:
    std::string m_dir;
    std::string m_name;
    std::vector<ModuleInfo> m_modules;
    StringList m_files;  /* the modules' files, by id - 1 */
    std::vector<std::pair<size_t, int>> m_byName;  /* (hash of the folded full name, id), open addressing */
};

/* Reads a whole file; false when it cannot be opened. */
bool ReadFileBytes(const std::string& path, std::string& out);
/* Reads a whole plain file; a folder, a pipe or a device under the name is
 * refused without waiting on it. False with a reason (CP1251) otherwise. */
bool ReadPlainFile(const std::string& path, std::string& out, std::string* error = nullptr);

/* What a file was when it was read: whether it existed, its size and its
 * modification time (of the file a symlink points to). */
struct FileStamp {
    bool exists = false;
    unsigned long long size = 0;
    long long mtimeNs = 0;
    bool operator==(const FileStamp& o) const { return exists == o.exists && size == o.size && mtimeNs == o.mtimeNs; }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};
FileStamp StampFile(const std::string& path);

enum class WriteError {
    None,
    ReadOnly,   /* the file has no write permission: it is left alone */
    NotAFile,   /* a folder or a device stands under the name */
    Failed,     /* the system refused (message in *error) */
};

/* Writes a whole file and keeps what the file is. A symlink is written
 * through to the file it points to (the link stays a link). A file that
 * exists keeps its mode and owner. A read-only file is refused (also for a
 * user whom the system would let write it). A plain file with one link is
 * replaced atomically: the text goes to a temporary file beside it, reaches
 * the disk, and takes the file's place by rename, so a failed write never
 * leaves half a file. A file with other hard links, or one in a folder
 * where no file may be created, or whose owner the temporary cannot take,
 * is rewritten in place so that every name keeps seeing it; that is not
 * atomic, but its space is reserved first, so a full disk fails before the
 * old text is touched. Returns WriteError::None on success; *error gets
 * a reason otherwise (CP1251, with the system's error text).
 *
 * The temporary is ".NAME.PID.N.tmp~" (the file's name, this process's id,
 * a count), held locked while it is written. Before writing, the
 * temporaries of that form in the file's folder whose process is gone (a
 * save killed before its rename) are removed. */
WriteError WriteFile(const std::string& path, const std::string& data, std::string* error = nullptr);
/* WriteFile, true on success. */
bool WriteFileBytes(const std::string& path, const std::string& data);

/* A module text as it was read from its file. Module texts are CP1251; a
 * file in UTF-8 (a byte order mark, or valid UTF-8 with non-ASCII
 * characters) is converted to CP1251, with '?' for each character the code
 * page lacks. */
struct ModuleText {
    enum Encoding { Cp1251, Utf8 };
    Encoding encoding = Cp1251;
    bool bom = false;
    std::string cp1251;        /* the text to edit */
    size_t unmapped = 0;       /* characters that became '?' */
    int firstUnmappedLine = 0; /* 0-based line of the first of them */
};
/* A CP1251 text (the common case) moves into the result, not copied. */
ModuleText DecodeModuleText(std::string bytes);

TP_END_EXPORTS
}  // namespace tp

#endif
