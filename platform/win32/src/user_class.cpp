/* Window classes: registration, lookup by name (case-insensitive) or atom,
 * class information and class longs. Classes are process-wide; the
 * instance handle is recorded. */
// FIXME: the instance handle is not part of the lookup (no module-local classes).
#include "qt_internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace tp {
namespace detail {

namespace {

struct ClassTable {
    std::vector<std::unique_ptr<ClassRec>> classes;
};

ClassTable& Table() {
    static ClassTable table;
    return table;
}

std::string Lower(const char* s) {
    std::string out(s ? s : "");
    for (char& c : out) c = char(std::tolower((unsigned char)c));
    return out;
}

bool g_builtinsRegistered = false;

}  // namespace

/* Atoms for classes and registered messages share one range, as on Windows. */
WORD NextAtom() {
    static WORD next = 0xC000;
    return next < 0xFFFF ? next++ : 0;
}

ClassRec* FindClass(LPCSTR nameOrAtom) {
    if (!nameOrAtom) return nullptr;
    if (!g_builtinsRegistered) {
        g_builtinsRegistered = true;
        RegisterMdiClass();
        RegisterScrollBarClass();
    }
    ClassTable& t = Table();
    if (IS_INTRESOURCE(nameOrAtom)) {
        ATOM atom = ATOM(reinterpret_cast<ULONG_PTR>(nameOrAtom));
        for (auto& c : t.classes)
            if (c->atom == atom) return c.get();
        return nullptr;
    }
    std::string key = Lower(nameOrAtom);
    for (auto& c : t.classes)
        if (Lower(c->name.c_str()) == key) return c.get();
    return nullptr;
}

static ATOM Register(const WNDCLASSEXA& wc, WidgetFactory factory) {
    if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !*wc.lpszClassName) return 0;
    if (!wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0) return 0;
    if (FindClass(wc.lpszClassName)) return 0;
    auto rec = std::make_unique<ClassRec>();
    rec->name = wc.lpszClassName;
    rec->atom = NextAtom();
    if (!rec->atom) return 0;
    rec->wc = wc;
    if (wc.lpszMenuName) {
        if (IS_INTRESOURCE(wc.lpszMenuName)) {
            rec->menuIsId = true;
        } else {
            rec->menuName = wc.lpszMenuName;
        }
    }
    rec->factory = std::move(factory);
    rec->clsExtra.assign(size_t(wc.cbClsExtra), 0);
    ClassRec* raw = rec.get();
    raw->wc.lpszClassName = raw->name.c_str();
    if (!raw->menuIsId) raw->wc.lpszMenuName = wc.lpszMenuName ? raw->menuName.c_str() : nullptr;
    Table().classes.push_back(std::move(rec));
    return raw->atom;
}

static WNDCLASSEXA ToEx(const WNDCLASSA& wc) {
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof(ex);
    ex.style = wc.style;
    ex.lpfnWndProc = wc.lpfnWndProc;
    ex.cbClsExtra = wc.cbClsExtra;
    ex.cbWndExtra = wc.cbWndExtra;
    ex.hInstance = wc.hInstance;
    ex.hIcon = wc.hIcon;
    ex.hCursor = wc.hCursor;
    ex.hbrBackground = wc.hbrBackground;
    ex.lpszMenuName = wc.lpszMenuName;
    ex.lpszClassName = wc.lpszClassName;
    return ex;
}

ATOM RegisterInternalClass(const WNDCLASSA& wc, WidgetFactory factory) {
    return Register(ToEx(wc), std::move(factory));
}

}  // namespace detail

ATOM RegisterClassWithWidget(const WNDCLASSA& wc, WidgetFactory factory) {
    if (!factory) return 0;
    return detail::Register(detail::ToEx(wc), std::move(factory));
}

}  // namespace tp

using namespace tp::detail;

extern "C" {

/* Registers a class; fails (0) for a null or atom name, a null procedure,
 * negative extra sizes, or a name already registered in any case. */
ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass) {
    if (!lpWndClass) return 0;
    return Register(ToEx(*lpWndClass), nullptr);
}

/* As RegisterClassA; cbSize must be sizeof(WNDCLASSEXA). The small icon is
 * recorded, never drawn. */
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpWndClass) {
    if (!lpWndClass || lpWndClass->cbSize != sizeof(WNDCLASSEXA)) return 0;
    return Register(*lpWndClass, nullptr);
}

/* Removes a class; fails while windows of the class exist, for an unknown
 * class and for the system's MDICLIENT class. */
BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
    ClassRec* c = FindClass(lpClassName);
    if (!c || c->liveWindows > 0) return FALSE;
    if (tp::detail::Lower(c->name.c_str()) == "mdiclient") return FALSE;
    auto& v = Table().classes;
    v.erase(std::remove_if(v.begin(), v.end(), [c](const std::unique_ptr<ClassRec>& p) { return p.get() == c; }),
            v.end());
    return TRUE;
}

/* Fills the class's registration data (names point at the class's own
 * copies); FALSE for an unknown class. */
BOOL WINAPI GetClassInfoA(HINSTANCE, LPCSTR lpClassName, LPWNDCLASSA lpWndClass) {
    ClassRec* c = FindClass(lpClassName);
    if (!c || !lpWndClass) return FALSE;
    const WNDCLASSEXA& w = c->wc;
    lpWndClass->style = w.style;
    lpWndClass->lpfnWndProc = w.lpfnWndProc;
    lpWndClass->cbClsExtra = w.cbClsExtra;
    lpWndClass->cbWndExtra = w.cbWndExtra;
    lpWndClass->hInstance = w.hInstance;
    lpWndClass->hIcon = w.hIcon;
    lpWndClass->hCursor = w.hCursor;
    lpWndClass->hbrBackground = w.hbrBackground;
    lpWndClass->lpszMenuName = w.lpszMenuName;
    lpWndClass->lpszClassName = w.lpszClassName;
    return TRUE;
}

/* As GetClassInfoA; answers the class atom. */
BOOL WINAPI GetClassInfoExA(HINSTANCE, LPCSTR lpClassName, LPWNDCLASSEXA lpWndClass) {
    ClassRec* c = FindClass(lpClassName);
    if (!c || !lpWndClass) return FALSE;
    *lpWndClass = c->wc;
    return c->atom;
}

/* Copies the class name as registered, cut to nMaxCount - 1 bytes; answers
 * the count copied, 0 for an invalid window or buffer. */
int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
    WindowRec* r = Find(hWnd);
    if (!r || !lpClassName || nMaxCount <= 0) return 0;
    size_t n = std::min(r->cls->name.size(), size_t(nMaxCount - 1));
    std::memcpy(lpClassName, r->cls->name.data(), n);
    lpClassName[n] = 0;
    return int(n);
}

/* Reads a class field (GCLP_ indexes) or the class extra bytes at index >= 0. */
ULONG_PTR WINAPI GetClassLongPtrA(HWND hWnd, int nIndex) {
    WindowRec* r = Find(hWnd);
    if (!r) return 0;
    const WNDCLASSEXA& w = r->cls->wc;
    switch (nIndex) {
    case GCL_STYLE: return w.style;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(w.lpfnWndProc);
    case GCL_CBWNDEXTRA: return ULONG_PTR(w.cbWndExtra);
    case GCL_CBCLSEXTRA: return ULONG_PTR(w.cbClsExtra);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(w.hInstance);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(w.hIcon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(w.hIconSm);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(w.hCursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(w.hbrBackground);
    case GCLP_MENUNAME: return reinterpret_cast<ULONG_PTR>(w.lpszMenuName);
    case GCW_ATOM: return r->cls->atom;
    default: break;
    }
    if (nIndex >= 0 && size_t(nIndex) + sizeof(ULONG_PTR) <= r->cls->clsExtra.size()) {
        ULONG_PTR v;
        std::memcpy(&v, r->cls->clsExtra.data() + nIndex, sizeof(v));
        return v;
    }
    return 0;
}

/* 32-bit form of GetClassLongPtrA. */
DWORD WINAPI GetClassLongA(HWND hWnd, int nIndex) {
    return DWORD(GetClassLongPtrA(hWnd, nIndex));
}

/* Replaces a class field for the class and its future windows; answers the
 * previous value. Existing windows keep their procedure, as documented. */
ULONG_PTR WINAPI SetClassLongPtrA(HWND hWnd, int nIndex, LONG_PTR v) {
    WindowRec* r = Find(hWnd);
    if (!r) return 0;
    ULONG_PTR old = GetClassLongPtrA(hWnd, nIndex);
    WNDCLASSEXA& w = r->cls->wc;
    switch (nIndex) {
    case GCL_STYLE: w.style = UINT(v); break;
    case GCLP_WNDPROC: w.lpfnWndProc = reinterpret_cast<WNDPROC>(v); break;
    case GCLP_HICON: w.hIcon = reinterpret_cast<HICON>(v); break;
    case GCLP_HICONSM: w.hIconSm = reinterpret_cast<HICON>(v); break;
    case GCLP_HCURSOR: w.hCursor = reinterpret_cast<HCURSOR>(v); break;
    case GCLP_HBRBACKGROUND: w.hbrBackground = reinterpret_cast<HBRUSH>(v); break;
    default:
        if (nIndex >= 0 && size_t(nIndex) + sizeof(LONG_PTR) <= r->cls->clsExtra.size()) {
            std::memcpy(r->cls->clsExtra.data() + nIndex, &v, sizeof(v));
            break;
        }
        return 0;
    }
    return old;
}

}  // extern "C"
