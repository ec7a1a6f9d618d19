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

class Configuration {
public:
    /* Reads dir/Config.ini. On failure returns false with a message and
     * leaves the model empty. Modules whose file is missing are kept (they
     * open as empty texts; saving creates the file and its folder). */
    bool Open(const std::string& dir, std::string* error);
    void Close();
    bool IsOpen() const { return !m_dir.empty(); }

    const std::string& Dir() const { return m_dir; }
    const std::string& Name() const { return m_name; }
    const std::vector<ModuleInfo>& Modules() const { return m_modules; }

    const ModuleInfo* FindById(int id) const;
    /* By full module name, case-insensitive. */
    const ModuleInfo* FindByName(const std::string& fullName) const;
    /* The absolute file of a module. */
    std::string FilePath(const ModuleInfo& m) const;
    /* Files under the folder that no module names (relative, sorted). */
    std::vector<std::string> OtherFiles() const;

private:
    std::string m_dir;
    std::string m_name;
    std::vector<ModuleInfo> m_modules;
};

/* Reads a whole file; false when it cannot be opened. */
bool ReadFileBytes(const std::string& path, std::string& out);
/* Writes a whole file (through a temporary beside it, then renamed, so a
 * failed write never leaves half a file); false on failure. */
bool WriteFileBytes(const std::string& path, const std::string& data);

TP_END_EXPORTS
}  // namespace tp

#endif
