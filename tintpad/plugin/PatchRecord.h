// Code patches and table-entry replacement on the Configurator's code.
//
// A code patch diverts an exported function of a Configurator DLL into a
// handler of the plug-in: the function's first six bytes become an indirect
// jump, FF 25 disp32, whose destination is read from the record's pHandler
// cell. The jump leaves the stack alone, so the handler runs exactly as if
// the Configurator had called it instead of its own function. A handler
// therefore has the shape of the function it replaces: a non-virtual member
// function of a class derived singly from the host's class (so that it
// receives the same object), with the same arguments and result. Its address
// is MemberAddress(&CMyHooks::OnHostSomething). Hook classes must have
// external linkage: no object of a hook class is ever constructed, and for a
// class in an unnamed namespace the compiler can see that and drop the
// handler's calls of virtual functions on this as unreachable.
//
// The handler reaches the host's function through its record (call-through):
// the six saved bytes are put back for the length of the call and the patch
// is written again afterwards. A nested call of the same function during the
// call-through runs the host's code undiverted.
//
// Reach of the jump. On i386 the four bytes after FF 25 are the absolute
// address of the cell. On x86-64 the same encoding is RIP-relative: the cell
// lies at (end of the jump + disp32), so the record must be within +-2 GiB
// of the target. That is guaranteed by where the records live: they are
// static objects in the plug-in's shared object, and the dynamic loader maps
// the plug-in and the host's shared objects next to one another in one
// region of the address space, tens of megabytes apart. (A program's own
// image, mapped far from the shared objects, must not hold records.)
// InstallPatch measures the distance anyway and refuses a target out of
// reach.
//
// A record that cannot be installed (the export is not found, the memory
// cannot be made writable, the target is out of reach, or the record is
// already installed) writes nothing and stays inert: pTarget stays null,
// Unpatch and Repatch do nothing, and since the function is untouched its
// handler is never entered. Every other record works on regardless.
#ifndef TINTPAD_PATCHRECORD_H
#define TINTPAD_PATCHRECORD_H

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

// The length of the jump written at a patched function.
#define PATCH_SIZE 6

// One diverted function. A static record, never moved: the patch holds the
// address of its pHandler field. Zero-initialised it is inert.
struct PatchRecord
{
    BYTE* pTarget;               // the host function's first byte; null while inert
    void* pHandler;              // the handler; the jump takes its destination from here
    BYTE abSaved[PATCH_SIZE];    // the function's first bytes before the patch
    BYTE abPatch[PATCH_SIZE];    // the patch as written

    // Diverts the export lpszName of hModule into pfnHandler. Writes nothing
    // and leaves the record inert when the export is not found, cannot be
    // made writable or is out of reach, or when the record is installed.
    void InstallPatch(HMODULE hModule, LPCSTR lpszName, void* pfnHandler);
    // Puts the saved bytes back (the host's function runs undiverted).
    void Unpatch();
    // Writes the patch again.
    void Repatch();
    BOOL IsInstalled() const { return pTarget != NULL; }

    // The host's function as a pointer to a member function of type PMF.
    template <class PMF>
    PMF Target() const;

    // Calls the host's function on pObj with the arguments, unpatched for
    // the length of the call, and returns its result. Only for an installed
    // record (its handler is the only caller).
    template <class PMF, class T, class... Args>
    auto CallThrough(T* pObj, Args... args)
        -> decltype((pObj->*std::declval<PMF>())(args...));
};

// ---- Member functions as code addresses ---------------------------------------

#if defined(_MSC_VER)
// A pointer to a member function of a singly derived class is one code
// address.
template <class PMF>
void* MemberAddress(PMF pmf)
{
    static_assert(sizeof(pmf) == sizeof(void*), "single inheritance");
    void* p;
    std::memcpy(&p, &pmf, sizeof(p));
    return p;
}

template <class PMF>
PMF MemberFromAddress(void* p)
{
    static_assert(sizeof(PMF) == sizeof(void*), "single inheritance");
    PMF pmf;
    std::memcpy(&pmf, &p, sizeof(p));
    return pmf;
}
#else
// Itanium C++ ABI: a pointer to a member function is {ptr, adj}. For a
// non-virtual function ptr is its code address; for a virtual one it is 1
// plus the byte offset of its entry in the table of virtual functions.
template <class PMF>
void* MemberAddress(PMF pmf)
{
    static_assert(sizeof(pmf) == 2 * sizeof(void*), "Itanium pointer to member function");
    void* p;
    std::memcpy(&p, &pmf, sizeof(p));
    return ((uintptr_t)p & 1) ? NULL : p;
}

template <class PMF>
PMF MemberFromAddress(void* p)
{
    static_assert(sizeof(PMF) == 2 * sizeof(void*), "Itanium pointer to member function");
    struct { void* ptr; ptrdiff_t adj; } raw = {p, 0};
    PMF pmf;
    std::memcpy(&pmf, &raw, sizeof(pmf));
    return pmf;
}
#endif

// ---- Table-entry replacement ----------------------------------------------------

// The index of a virtual function's entry in the table of virtual functions
// of its class (and of every class derived singly from it); -1 when the
// pointer does not name a virtual function.
int VirtualSlotOf(const void* pmfBytes, size_t nSize);

template <class PMF>
int VirtualSlot(PMF pmfVirtual)
{
    return VirtualSlotOf(&pmfVirtual, sizeof(pmfVirtual));
}

// The cell of entry nSlot in the table of virtual functions of pObject's
// class (the table is shared by every object of that class).
inline void** TableEntry(void* pObject, int nSlot)
{
    return *(void***)pObject + nSlot;
}

// Makes the cell writable (the protection is not set back) and writes
// pNew into it; *ppOld (when given) receives the entry it held. FALSE, with
// nothing written, when the cell cannot be made writable.
BOOL ReplaceTableEntry(void** ppEntry, void* pNew, void** ppOld);

// ---- The six patches of the startup ---------------------------------------------

extern PatchRecord g_patchMoveCaret;      // CTextEditor::MoveCaret
extern PatchRecord g_patchReplace;        // CTextDocument::_Replace
extern PatchRecord g_patchMDIActivate;    // CChildFrame7::OnMDIActivate
extern PatchRecord g_patchSetText;        // CTextDocument::SetText
extern PatchRecord g_patchSetBookMark;    // CTextDocument::SetBookMark
extern PatchRecord g_patchUpdateBars;     // CTextEditor::UpdateBars

// ---- Templates --------------------------------------------------------------------

template <class PMF>
PMF PatchRecord::Target() const
{
    return MemberFromAddress<PMF>(pTarget);
}

template <class PMF, class T, class... Args>
auto PatchRecord::CallThrough(T* pObj, Args... args)
    -> decltype((pObj->*std::declval<PMF>())(args...))
{
    PMF pfn = Target<PMF>();
    Unpatch();
    if constexpr (std::is_void<decltype((pObj->*pfn)(args...))>::value) {
        (pObj->*pfn)(args...);
        Repatch();
    } else {
        auto result = (pObj->*pfn)(args...);
        Repatch();
        return result;
    }
}

#endif
