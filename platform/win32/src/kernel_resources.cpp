// Resources: compiled resource files (.res) embedded in a module and handed
// over by its static constructor, found by type, name and language.
//
// A .res file is a run of records, each starting on a 4-byte boundary:
//   DWORD DataSize, DWORD HeaderSize,
//   type and name, each either 0xFFFF followed by a 16-bit ordinal or a
//   NUL-terminated UTF-16 string, then padding to 4 bytes,
//   DWORD DataVersion, WORD MemoryFlags, WORD LanguageId, DWORD Version,
//   DWORD Characteristics, then DataSize bytes of data.
// The file starts with an empty record (all zero sizes and ordinals).
#include <windows.h>

#include <tp/debug.h>

#include "tp/cp1251.h"
#include "tp/modules.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// A resource identifier: an ordinal, or a name (CP1251, compared without
// regard to case).
struct Id {
    bool isOrdinal = true;
    WORD ordinal = 0;
    std::string name;

    bool Matches(const Id& o) const {
        if (isOrdinal != o.isOrdinal) return false;
        return isOrdinal ? ordinal == o.ordinal : lstrcmpiA(name.c_str(), o.name.c_str()) == 0;
    }
};

struct Resource {
    Id type, name;
    WORD language = 0;
    const unsigned char* data = nullptr;
    DWORD size = 0;
};

struct Store {
    std::mutex mutex;
    std::map<HMODULE, std::vector<std::unique_ptr<Resource>>> modules;
    std::set<const Resource*> live;  // every HRSRC handed out points to one of these
};

Store& St() {
    static Store* s = new Store;  // never destroyed: modules unload after exit handlers
    return *s;
}

DWORD Dword(const unsigned char* p) {
    DWORD v;
    memcpy(&v, p, 4);
    return v;
}

WORD Word(const unsigned char* p) {
    WORD v;
    memcpy(&v, p, 2);
    return v;
}

// Reads a type or name field at off (within [0, end)); false when malformed.
bool ReadId(const unsigned char* p, size_t end, size_t& off, Id& id) {
    if (off + 2 > end) return false;
    if (Word(p + off) == 0xFFFF) {
        if (off + 4 > end) return false;
        id.isOrdinal = true;
        id.ordinal = Word(p + off + 2);
        off += 4;
        return true;
    }
    std::u16string s;
    for (;;) {
        if (off + 2 > end) return false;
        const char16_t c = Word(p + off);
        off += 2;
        if (!c) break;
        s += c;
    }
    id.isOrdinal = false;
    id.name = tp::Utf16ToCp1251(s.data(), (ptrdiff_t)s.size());
    return true;
}

bool Parse(const unsigned char* p, size_t size, std::vector<std::unique_ptr<Resource>>& out) {
    size_t off = 0;
    while (off + 8 <= size) {
        const DWORD dataSize = Dword(p + off), headerSize = Dword(p + off + 4);
        if (headerSize < 8 + 4 + 4 + 16 || headerSize > size - off || dataSize > size - off - headerSize) return false;
        const size_t hend = off + headerSize;
        size_t q = off + 8;
        auto r = std::make_unique<Resource>();
        if (!ReadId(p, hend, q, r->type) || !ReadId(p, hend, q, r->name)) return false;
        q = (q + 3) & ~size_t(3);
        if (q + 16 > hend) return false;
        r->language = Word(p + q + 6);
        r->data = p + hend;
        r->size = dataSize;
        const bool empty = dataSize == 0 && r->type.isOrdinal && r->type.ordinal == 0;
        if (!empty) out.push_back(std::move(r));
        off = (hend + dataSize + 3) & ~size_t(3);
    }
    return off >= size;
}

// An identifier argument: MAKEINTRESOURCE ordinal, "#123", or a name.
Id ArgId(LPCSTR s) {
    Id id;
    if (IS_INTRESOURCE(s)) {
        id.ordinal = (WORD)(ULONG_PTR)s;
        return id;
    }
    if (s[0] == '#' && s[1]) {
        unsigned long v = 0;
        const char* q = s + 1;
        for (; *q >= '0' && *q <= '9' && v <= 0xFFFF; ++q) v = v * 10 + (unsigned long)(*q - '0');
        if (!*q && v <= 0xFFFF) {
            id.ordinal = (WORD)v;
            return id;
        }
    }
    id.isOrdinal = false;
    id.name = s;
    return id;
}

HMODULE Resolve(HMODULE h) { return h ? h : GetModuleHandleA(nullptr); }

// Finds a resource; lang < 0 means "any, neutral and the user's languages
// first". Sets the documented error when nothing matches.
const Resource* Lookup(HMODULE module, LPCSTR type, LPCSTR name, int lang) {
    if (!type || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const Id t = ArgId(type), n = ArgId(name);
    const HMODULE m = Resolve(module);  // before the store's lock: the registry's lock comes first
    std::lock_guard<std::mutex> lock(St().mutex);
    auto it = St().modules.find(m);
    if (it == St().modules.end()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    std::vector<const Resource*> found;
    bool typeSeen = false;
    for (const auto& r : it->second) {
        if (!r->type.Matches(t)) continue;
        typeSeen = true;
        if (r->name.Matches(n)) found.push_back(r.get());
    }
    if (found.empty()) {
        SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    // Preference: the language asked, its primary language, neutral, the
    // user's (Russian, then English), then the first one present.
    std::vector<int> order;
    if (lang > 0) order = {lang, -PRIMARYLANGID(lang), 0};
    else order = {0, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), -LANG_RUSSIAN, -LANG_ENGLISH, -1000};
    for (int want : order)
        for (const Resource* r : found) {
            if (want == -1000) return r;
            if (want >= 0 ? r->language == want : PRIMARYLANGID(r->language) == -want) return r;
        }
    SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return nullptr;
}

}  // namespace

namespace tp {

namespace detail {
void ForgetModuleResources(HMODULE module) {
    std::lock_guard<std::mutex> lock(St().mutex);
    auto it = St().modules.find(module);
    if (it == St().modules.end()) return;
    for (const auto& r : it->second) St().live.erase(r.get());
    St().modules.erase(it);
}
}  // namespace detail

bool RegisterModuleResources(const void* anyAddressInModule, const void* data, size_t size) {
    HMODULE module = ModuleFromAddress(anyAddressInModule);
    if (!module || !data) return false;
    std::vector<std::unique_ptr<Resource>> parsed;
    if (!Parse((const unsigned char*)data, size, parsed)) return false;
    std::lock_guard<std::mutex> lock(St().mutex);
    auto& list = St().modules[module];
    for (auto& r : parsed) {
        St().live.insert(r.get());
        list.push_back(std::move(r));
    }
    return true;
}

const void* FindResourceData(HMODULE module, const char* type, const char* name, DWORD* size) {
    HRSRC r = FindResourceA(module, name, type);
    if (!r) return nullptr;
    if (size) *size = SizeofResource(module, r);
    return LockResource(LoadResource(module, r));
}

}  // namespace tp

extern "C" {

// Keeps: type and name as ordinals (MAKEINTRESOURCE), "#123" strings or
// names without regard to case; the neutral language first; null with
// ERROR_RESOURCE_TYPE_NOT_FOUND / _NAME_NOT_FOUND / _DATA_NOT_FOUND (no
// resources in the module); null module = the program.
HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    return (HRSRC)Lookup(module, type, name, -1);
}

// Keeps: as FindResourceA with a language: the exact one, then its primary
// language, then neutral; ERROR_RESOURCE_LANG_NOT_FOUND otherwise. Language
// 0 chooses as FindResourceA does.
HRSRC WINAPI FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    return (HRSRC)Lookup(module, type, name, language == 0 ? -1 : language);
}

// Keeps: a handle that LockResource turns into the resource's bytes (they
// stay valid while the module is loaded); null for a handle that is not a
// found resource.
HGLOBAL WINAPI LoadResource(HMODULE, HRSRC info) {
    std::lock_guard<std::mutex> lock(St().mutex);
    if (!info || !St().live.count((const Resource*)info)) {
        TP_WARN("нет ресурса %p", static_cast<const void*>(info));
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return (HGLOBAL)((const Resource*)info)->data;
}

// Keeps: the first byte of the resource (read-only).
LPVOID WINAPI LockResource(HGLOBAL data) { return data; }

// Keeps: the size in bytes; 0 for a handle that is not a found resource.
DWORD WINAPI SizeofResource(HMODULE, HRSRC info) {
    std::lock_guard<std::mutex> lock(St().mutex);
    if (!info || !St().live.count((const Resource*)info)) {
        TP_WARN("нет ресурса %p", static_cast<const void*>(info));
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return ((const Resource*)info)->size;
}

// Keeps: obsolete for 32-bit modules, nothing to free; FALSE.
BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }

// Keeps: string uID from block uID / 16 + 1, entry uID % 16, converted from
// UTF-16 to CP1251, cut to cchBufferMax - 1 with a NUL, the count returned;
// 0 (and an empty buffer) when the string is missing. cchBufferMax 0, which
// the ANSI form does not support (it would write through the buffer as a
// pointer), is refused with ERROR_INVALID_PARAMETER and writes nothing.
int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int max) {
    if (!buffer || max <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    buffer[0] = 0;
    DWORD size = 0;
    const unsigned char* p = (const unsigned char*)tp::FindResourceData(
        instance, RT_STRING, MAKEINTRESOURCEA((id >> 4) + 1), &size);
    if (!p) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    size_t off = 0;
    for (UINT i = 0; i <= (id & 15); ++i) {
        if (off + 2 > size) return 0;
        const WORD len = Word(p + off);
        off += 2;
        if (i == (id & 15)) {
            if (len == 0 || off + 2 * (size_t)len > size) {
                SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
                return 0;
            }
            std::u16string s(len, u'\0');
            memcpy(&s[0], p + off, 2 * (size_t)len);
            std::string a = tp::Utf16ToCp1251(s.data(), (ptrdiff_t)s.size());
            if (a.size() > (size_t)max - 1) a.resize((size_t)max - 1);
            memcpy(buffer, a.data(), a.size());
            buffer[a.size()] = 0;
            return (int)a.size();
        }
        off += 2 * (size_t)len;
    }
    return 0;
}

}  // extern "C"
