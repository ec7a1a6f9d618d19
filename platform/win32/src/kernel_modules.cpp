// Modules: shared objects (and the program) under Windows module names, their
// export tables of decorated names, and the loader functions over dlopen.
// A module handle is the load address of its object, as on Windows.
#include <windows.h>

#include "tp/modules.h"
#include "tp/paths.h"

#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tp {
namespace detail {
// Defined with the resource functions: forgets the resources of a module
// that has been unloaded.
void ForgetModuleResources(HMODULE module);
}  // namespace detail
}  // namespace tp

namespace {

struct Module {
    HMODULE handle = nullptr;
    std::string windowsName;           // "TxtEdt.dll"
    std::vector<std::string> aliases;  // further names GetModuleHandleA accepts
    std::string path;                  // native file name of the object
    std::map<std::string, void*> exports;
    void* dl = nullptr;                // dlopen handle while LoadLibraryA references it
    int loadCount = 0;                 // LoadLibraryA references
    bool attached = false;             // DllMain has seen DLL_PROCESS_ATTACH
};

// The registry lock plays the loader lock: it is held across LoadLibraryA
// and FreeLibrary, and is recursive because the static constructors and the
// entry point of a module being loaded register themselves through it.
struct Registry {
    std::recursive_mutex mutex;
    std::map<HMODULE, std::unique_ptr<Module>> modules;
};

Registry& Reg() {
    static Registry* r = new Registry;  // never destroyed: modules unload after exit handlers
    return *r;
}

thread_local std::string t_loaderMessage;

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string BaseName(const std::string& p) {
    const size_t s = p.find_last_of("/\\");
    return s == std::string::npos ? p : p.substr(s + 1);
}

// Lower-case name without a final ".dll", the form names are compared in.
std::string NameKey(const std::string& name) {
    std::string k = Lower(BaseName(name));
    if (k.size() > 4 && k.compare(k.size() - 4, 4, ".dll") == 0) k.resize(k.size() - 4);
    if (!k.empty() && k.back() == '.') k.pop_back();  // "name." means: no extension
    return k;
}

HMODULE MainBase() {
    Dl_info info;
    const void* phdr = (const void*)getauxval(AT_PHDR);
    if (phdr && dladdr(phdr, &info) && info.dli_fbase) return (HMODULE)info.dli_fbase;
    return nullptr;
}

std::string ProgramPath() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

// Base address and file of the object holding the address.
bool ObjectOf(const void* address, HMODULE* base, std::string* path) {
    Dl_info info;
    if (!address || !dladdr(address, &info) || !info.dli_fbase) return false;
    *base = (HMODULE)info.dli_fbase;
    if (*base == MainBase()) *path = ProgramPath();
    else *path = info.dli_fname ? info.dli_fname : "";
    return true;
}

Module* Find(HMODULE h) {
    auto it = Reg().modules.find(h);
    return it == Reg().modules.end() ? nullptr : it->second.get();
}

// The record of the object at base, created under its file name when new.
Module* Ensure(HMODULE base, const std::string& path) {
    Module* m = Find(base);
    if (m) return m;
    auto rec = std::make_unique<Module>();
    rec->handle = base;
    rec->path = path;
    rec->windowsName = BaseName(path);
    m = rec.get();
    Reg().modules[base] = std::move(rec);
    return m;
}

// The platform's own library answers to the names of the system modules it
// stands for.
void RegisterSelf() {
    static bool done = false;
    if (done) return;
    done = true;
    HMODULE base;
    std::string path;
    if (!ObjectOf((const void*)&GetModuleHandleA, &base, &path)) return;
    Module* m = Ensure(base, path);
    m->windowsName = "kernel32.dll";
    m->aliases = {"user32.dll", "gdi32.dll", "comdlg32.dll", "comctl32.dll", "riched32.dll", BaseName(path)};
}

Module* FindByName(const char* name) {
    const std::string key = NameKey(name);
    for (auto& kv : Reg().modules) {
        Module* m = kv.second.get();
        if (NameKey(m->windowsName) == key || NameKey(m->path) == key) return m;
        for (const std::string& a : m->aliases)
            if (NameKey(a) == key) return m;
    }
    return nullptr;
}

// A loaded object that never registered itself, found by its file name.
Module* FindLoadedObject(const char* name) {
    struct Search { std::string key; HMODULE base = nullptr; std::string path; } s;
    s.key = NameKey(name);
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            Search* s = (Search*)data;
            if (!info->dlpi_name || !*info->dlpi_name || NameKey(info->dlpi_name) != s->key) return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD) {
                    const void* a = (const void*)(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                    std::string path;
                    if (ObjectOf(a, &s->base, &path)) { s->path = path; return 1; }
                }
            return 0;
        },
        &s);
    return s.base ? Ensure(s.base, s.path) : nullptr;
}

// The symbol, only when it lies in the module's own object.
void* OwnSymbol(Module* m, void* handle, const char* name) {
    dlerror();
    void* p = dlsym(handle, name);
    if (!p) return nullptr;
    HMODULE base;
    std::string path;
    return ObjectOf(p, &base, &path) && base == m->handle ? p : nullptr;
}

// Entry point: DllMain with C linkage, or as a C++ function.
PDLL_ENTRY EntryOf(Module* m, void* handle) {
    for (const char* n : {"DllMain", "_Z7DllMainP11HINSTANCE__jPv"})
        if (void* p = OwnSymbol(m, handle, n)) return (PDLL_ENTRY)p;
    return nullptr;
}

bool IsEntryName(const char* n) {
    return strcmp(n, "DllMain") == 0 || strcmp(n, "_Z7DllMainP11HINSTANCE__jPv") == 0;
}

bool IsFile(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string DirOf(const std::string& p) {
    const size_t s = p.find_last_of('/');
    return s == std::string::npos ? "." : p.substr(0, s == 0 ? 1 : s);
}

// Where a module name without a folder is looked for: the program's folder,
// the library folder beside it (../lib, where this build puts its shared
// objects), the current directory, then the folders of PATH.
std::string SearchModule(const std::string& file) {
    const std::string exeDir = DirOf(ProgramPath());
    std::vector<std::string> dirs = {exeDir, exeDir + "/../lib", "."};
    if (const char* path = getenv("PATH")) {
        std::string all = path;
        for (size_t b = 0, e; b <= all.size(); b = e + 1) {
            e = all.find(':', b);
            if (e == std::string::npos) e = all.size();
            if (e > b) dirs.push_back(all.substr(b, e - b));
        }
    }
    for (const std::string& dir : dirs) {
        const std::string p = dir + "/" + file;
        if (IsFile(p)) return p;
        // Windows file names do not distinguish case.
        if (DIR* d = opendir(dir.c_str())) {
            std::string found;
            while (dirent* e = readdir(d))
                if (strcasecmp(e->d_name, file.c_str()) == 0 && IsFile(dir + "/" + e->d_name)) {
                    found = dir + "/" + e->d_name;
                    break;
                }
            closedir(d);
            if (!found.empty()) return found;
        }
    }
    return std::string();
}

void Unload(Module* m) {
    void* dl = m->dl;
    const std::string path = m->path;
    const HMODULE h = m->handle;
    m->dl = nullptr;
    if (dl) dlclose(dl);
    // Forget the module once its object is really gone (another dlopen may
    // still hold it).
    void* still = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (still) {
        dlclose(still);
        return;
    }
    tp::detail::ForgetModuleResources(h);
    Reg().modules.erase(h);
}

HMODULE ModuleOrMain(HMODULE h) {
    if (h) return h;
    HMODULE base = MainBase();
    if (base) Ensure(base, ProgramPath());
    return base;
}

}  // namespace

namespace tp {

HMODULE RegisterModule(const char* windowsName, const void* anyAddressInModule) {
    std::lock_guard<std::recursive_mutex> lock(Reg().mutex);
    RegisterSelf();
    HMODULE base;
    std::string path;
    if (!ObjectOf(anyAddressInModule, &base, &path)) return nullptr;
    Module* m = Ensure(base, path);
    if (windowsName && *windowsName) m->windowsName = windowsName;
    return base;
}

void AddExport(HMODULE module, const char* decoratedName, void* address) {
    if (!decoratedName) return;
    std::lock_guard<std::recursive_mutex> lock(Reg().mutex);
    if (Module* m = Find(module)) m->exports[decoratedName] = address;
}

HMODULE ModuleFromAddress(const void* address) {
    std::lock_guard<std::recursive_mutex> lock(Reg().mutex);
    HMODULE base;
    std::string path;
    if (!ObjectOf(address, &base, &path)) return nullptr;
    Ensure(base, path);
    return base;
}

std::string LastLoaderMessage() { return t_loaderMessage; }

}  // namespace tp

extern "C" {

// Keeps: null = the program; a registered module by its name without regard
// to case, with or without ".dll", a folder in front ignored; also any loaded
// shared object by its file name; no reference is added. Leaves out the
// flags of GetModuleHandleExA.
HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    std::lock_guard<std::recursive_mutex> lock(Reg().mutex);
    RegisterSelf();
    if (!name) return ModuleOrMain(nullptr);
    Module* m = FindByName(name);
    if (!m) m = FindLoadedObject(name);
    if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return m->handle;
}

// Keeps: the full path of the module's file in Windows form ("Z:\..."); cut to
// nSize - 1 with a NUL, nSize returned and ERROR_INSUFFICIENT_BUFFER when it
// does not fit; null module = the program.
DWORD WINAPI GetModuleFileNameA(HMODULE h, LPSTR buf, DWORD size) {
    std::string path;
    {
        std::lock_guard<std::recursive_mutex> lock(Reg().mutex);
        Module* m = Find(ModuleOrMain(h));
        if (!m) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = m->path;
    }
    std::string win = path.empty() || path[0] != '/' ? path : "Z:" + path;
    for (char& c : win)
        if (c == '/') c = '\\';
    if (!buf || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (win.size() + 1 > size) {
        memcpy(buf, win.data(), size - 1);
        buf[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    memcpy(buf, win.c_str(), win.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return (DWORD)win.size();
}

// Keeps: a module already loaded under that name is shared (its reference
// count grows); else the file (".dll" added when the name has no extension;
// a name without a folder is looked for in the program's folder, ../lib
// beside it, the current directory and PATH) is loaded with all its symbols resolved, gets a handle,
// and its DllMain receives DLL_PROCESS_ATTACH; FALSE from it sends
// DLL_PROCESS_DETACH, unloads and fails with ERROR_DLL_INIT_FAILED. Errors:
// ERROR_MOD_NOT_FOUND (no file, unmappable drive), ERROR_BAD_EXE_FORMAT (not
// a loadable shared object), ERROR_PROC_NOT_FOUND (an unresolved symbol).
// Leaves out the system folders of the Windows search order.
HMODULE WINAPI LoadLibraryA(LPCSTR name) {
    t_loaderMessage.clear();
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(Reg().mutex);
    RegisterSelf();
    std::string file = BaseName(name);
    const bool bare = file.size() == strlen(name);
    std::string given = name;
    if (file.find('.') == std::string::npos) given += ".dll";
    else if (file.back() == '.') given.pop_back();
    if (bare) {
        if (Module* m = FindByName(given.c_str())) {
            void* dl = m->path.empty() ? nullptr : dlopen(m->path.c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (m->dl && dl) dlclose(dl);  // keep one dlopen reference per module
            else if (dl) m->dl = dl;
            ++m->loadCount;
            return m->handle;
        }
    }
    std::string path;
    if (!tp::NativePath(given.c_str(), &path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (bare) path = SearchModule(path);
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (path.find('/') == std::string::npos) path = "./" + path;  // never the loader's own search
    void* before = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    dlerror();
    void* dl = dlopen(path.c_str(), RTLD_NOW);
    if (!dl) {
        const char* e = dlerror();
        t_loaderMessage = e ? e : "";
        char magic[4] = {0, 0, 0, 0};
        if (FILE* f = fopen(path.c_str(), "rb")) {
            if (fread(magic, 1, 4, f) != 4) magic[0] = 0;
            fclose(f);
        }
        if (memcmp(magic, "\x7f" "ELF", 4) != 0 || t_loaderMessage.find("ELF") != std::string::npos ||
            t_loaderMessage.find("too short") != std::string::npos)
            SetLastError(ERROR_BAD_EXE_FORMAT);
        else if (t_loaderMessage.find("undefined symbol") != std::string::npos)
            SetLastError(ERROR_PROC_NOT_FOUND);
        else if (t_loaderMessage.find("No such file") != std::string::npos)
            SetLastError(ERROR_MOD_NOT_FOUND);
        else
            SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    if (before) dlclose(before);
    link_map* lm = nullptr;
    HMODULE base = nullptr;
    std::string objPath;
    if (dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0 || !lm || !ObjectOf((const void*)lm->l_ld, &base, &objPath)) {
        dlclose(dl);
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    Module* m = Ensure(base, objPath);
    if (m->dl) dlclose(dl);
    else m->dl = dl;
    if (++m->loadCount == 1 && !before && !m->attached) {
        if (PDLL_ENTRY entry = EntryOf(m, m->dl)) {
            m->attached = true;
            if (!entry((HINSTANCE)base, DLL_PROCESS_ATTACH, nullptr)) {
                entry((HINSTANCE)base, DLL_PROCESS_DETACH, nullptr);
                m->attached = false;
                m->loadCount = 0;
                Unload(m);
                SetLastError(ERROR_DLL_INIT_FAILED);
                return nullptr;
            }
        }
    }
    SetLastError(ERROR_SUCCESS);
    return base;
}

// Keeps: drops one reference taken by LoadLibraryA; at the last one the
// module's DllMain receives DLL_PROCESS_DETACH and the object is unloaded.
// A module the process did not load through LoadLibraryA stays loaded (TRUE).
BOOL WINAPI FreeLibrary(HMODULE h) {
    std::lock_guard<std::recursive_mutex> lock(Reg().mutex);
    Module* m = Find(h);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (m->loadCount == 0) return TRUE;
    if (--m->loadCount > 0) return TRUE;
    if (m->attached && m->dl) {
        if (PDLL_ENTRY entry = EntryOf(m, m->dl)) entry((HINSTANCE)h, DLL_PROCESS_DETACH, nullptr);
        m->attached = false;
    }
    Unload(m);
    return TRUE;
}

// Keeps: the module's registered export of that exact (case-sensitive,
// decorated) name first, then a default-visible symbol of the module's own
// object; null with ERROR_PROC_NOT_FOUND otherwise. The entry point is not an
// export. Leaves out ordinals (MAKEINTRESOURCE values): they are never found.
FARPROC WINAPI GetProcAddress(HMODULE h, LPCSTR name) {
    std::lock_guard<std::recursive_mutex> lock(Reg().mutex);
    RegisterSelf();
    Module* m = Find(ModuleOrMain(h));
    if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (!name || IS_INTRESOURCE(name) || IsEntryName(name)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    auto it = m->exports.find(name);
    if (it != m->exports.end()) return (FARPROC)it->second;
    void* handle = m->dl;
    bool own = false;
    if (!handle) {
        handle = m->handle == MainBase() ? dlopen(nullptr, RTLD_LAZY)
                                          : dlopen(m->path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        own = handle != nullptr;
    }
    void* p = handle ? OwnSymbol(m, handle, name) : nullptr;
    if (own) dlclose(handle);
    if (!p) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return (FARPROC)p;
}

// Keeps: TRUE for a known module; thread notifications are never sent here,
// so there is nothing to turn off.
BOOL WINAPI DisableThreadLibraryCalls(HMODULE h) {
    std::lock_guard<std::recursive_mutex> lock(Reg().mutex);
    Module* m = Find(h);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
