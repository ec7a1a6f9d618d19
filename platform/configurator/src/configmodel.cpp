#include "tp/configmodel.h"

#include <tp/cp1251.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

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

bool ReadFileBytes(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

bool WriteFileBytes(const std::string& path, const std::string& data)
{
    std::string tmp = path + ".tmp~";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(data.data(), (std::streamsize)data.size());
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

static std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool Configuration::Open(const std::string& dir, std::string* error)
{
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
    // Sections in order; keys case-insensitive.
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::string section;
    std::istringstream in(ini);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            if (close == std::string::npos) {
                if (error) *error = iniPath + ":" + std::to_string(lineNo) + ": unclosed section name";
                return false;
            }
            section = Trim(line.substr(1, close - 1));
            std::transform(section.begin(), section.end(), section.begin(), Cp1251Lower);
            sections[section];
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || section.empty()) {
            if (error) *error = iniPath + ":" + std::to_string(lineNo) + ": expected key=value";
            return false;
        }
        std::string key = Trim(line.substr(0, eq));
        std::transform(key.begin(), key.end(), key.begin(), Cp1251Lower);
        sections[section][key] = Trim(line.substr(eq + 1));
    }

    std::vector<ModuleInfo> modules;
    for (int id = 1;; ++id) {
        auto it = sections.find("module" + std::to_string(id));
        if (it == sections.end()) break;
        auto& keys = it->second;
        ModuleInfo m;
        m.id = id;
        std::string kind = keys["kind"];
        if (Cp1251EqualNoCase(kind, "Global")) m.kind = ModuleKind::Global;
        else if (Cp1251EqualNoCase(kind, "Description")) m.kind = ModuleKind::Description;
        else if (Cp1251EqualNoCase(kind, "Form")) m.kind = ModuleKind::Form;
        else {
            if (error) *error = "Module" + std::to_string(id) + ": unknown kind '" + kind + "'";
            return false;
        }
        m.path = keys["path"];
        m.file = keys["file"];
        std::replace(m.file.begin(), m.file.end(), '\\', '/');
        if (m.path.empty() || m.file.empty() || m.file.find("..") != std::string::npos || m.file[0] == '/') {
            if (error) *error = "Module" + std::to_string(id) + ": needs Path and a File inside the folder";
            return false;
        }
        m.fullName = ModuleFullName(m.kind, m.path);
        for (const ModuleInfo& other : modules) {
            if (Cp1251EqualNoCase(other.fullName, m.fullName)) {
                if (error) *error = "Module" + std::to_string(id) + ": duplicate module name";
                return false;
            }
        }
        modules.push_back(m);
    }
    m_dir = fs::absolute(dir).lexically_normal().string();
    while (m_dir.size() > 1 && m_dir.back() == '/') m_dir.pop_back();
    m_name = sections["configuration"]["name"];
    m_modules = std::move(modules);
    return true;
}

void Configuration::Close()
{
    m_dir.clear();
    m_name.clear();
    m_modules.clear();
}

const ModuleInfo* Configuration::FindById(int id) const
{
    if (id < 1 || id > (int)m_modules.size()) return nullptr;
    return &m_modules[id - 1];
}

const ModuleInfo* Configuration::FindByName(const std::string& fullName) const
{
    for (const ModuleInfo& m : m_modules)
        if (Cp1251EqualNoCase(m.fullName, fullName)) return &m;
    return nullptr;
}

std::string Configuration::FilePath(const ModuleInfo& m) const
{
    return (fs::path(m_dir) / m.file).string();
}

std::vector<std::string> Configuration::OtherFiles() const
{
    std::vector<std::string> out;
    if (m_dir.empty()) return out;
    std::set<std::string> named;
    for (const ModuleInfo& m : m_modules) named.insert(m.file);
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(m_dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::string leaf = it->path().filename().string();
        if (!leaf.empty() && leaf[0] == '.') {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || (leaf.size() > 5 && leaf.compare(leaf.size() - 5, 5, ".tmp~") == 0)) continue;
        std::string rel = fs::relative(it->path(), m_dir).generic_string();
        if (rel == "Config.ini" || named.count(rel)) continue;
        out.push_back(rel);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace tp
