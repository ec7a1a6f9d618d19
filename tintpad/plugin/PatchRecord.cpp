// Code patches and table-entry replacement (see PatchRecord.h for the form
// of the jump and why the records are within its reach).
#include "PatchRecord.h"

#include <cstdint>

namespace {

// The four bytes after FF 25 that make the jump read its destination from
// pCell, for a jump written at pAt; false when pCell is out of reach.
bool JumpOperand(const BYTE* pAt, void* const* pCell, BYTE abOperand[4])
{
#if defined(__x86_64__) || defined(_M_X64)
    // RIP-relative: the displacement counts from the end of the jump.
    const intptr_t nDisp = (intptr_t)pCell - (intptr_t)(pAt + PATCH_SIZE);
    if (nDisp < INT32_MIN || nDisp > INT32_MAX)
        return false;
    const int32_t nOperand = (int32_t)nDisp;
#elif defined(__i386__) || defined(_M_IX86)
    // Absolute: the address of the cell itself, wherever the jump is.
    (void)pAt;
    const uint32_t nOperand = (uint32_t)(uintptr_t)pCell;
#else
#error "code patches are written for x86 and x86-64"
#endif
    std::memcpy(abOperand, &nOperand, 4);
    return true;
}

BOOL MakeWritable(void* pAddress, SIZE_T nSize)
{
    DWORD dwOld = 0;
    return VirtualProtect(pAddress, nSize, PAGE_EXECUTE_READWRITE, &dwOld);
}

}  // namespace

void PatchRecord::InstallPatch(HMODULE hModule, LPCSTR lpszName, void* pfnHandler)
{
    // A record installed already would save its own patch as the
    // function's bytes.
    if (pTarget != NULL || hModule == NULL || lpszName == NULL || pfnHandler == NULL)
        return;
    BYTE* pFunction = (BYTE*)GetProcAddress(hModule, lpszName);
    if (pFunction == NULL)
        return;
    BYTE abPatchBytes[PATCH_SIZE] = {0xFF, 0x25};
    if (!JumpOperand(pFunction, &pHandler, abPatchBytes + 2))
        return;
    if (!MakeWritable(pFunction, PATCH_SIZE))
        return;

    pHandler = pfnHandler;
    std::memcpy(abSaved, pFunction, PATCH_SIZE);
    std::memcpy(pFunction, abPatchBytes, PATCH_SIZE);
    std::memcpy(abPatch, pFunction, PATCH_SIZE);
    FlushInstructionCache(GetCurrentProcess(), pFunction, PATCH_SIZE);
    pTarget = pFunction;
}

void PatchRecord::Unpatch()
{
    if (pTarget == NULL)
        return;
    std::memcpy(pTarget, abSaved, PATCH_SIZE);
    FlushInstructionCache(GetCurrentProcess(), pTarget, PATCH_SIZE);
}

void PatchRecord::Repatch()
{
    if (pTarget == NULL)
        return;
    std::memcpy(pTarget, abPatch, PATCH_SIZE);
    FlushInstructionCache(GetCurrentProcess(), pTarget, PATCH_SIZE);
}

int VirtualSlotOf(const void* pmfBytes, size_t nSize)
{
#if defined(_MSC_VER)
    // A pointer to a virtual function is the address of a thunk that jumps
    // through the object's table: mov eax, [ecx] (8B 01), then jmp [eax]
    // (FF 20), jmp [eax + disp8] (FF 60 d8) or jmp [eax + disp32] (FF A0 d32).
    // Incremental linking puts a jmp rel32 (E9) in front of it.
    if (nSize != sizeof(void*))
        return -1;
    const BYTE* p;
    std::memcpy(&p, pmfBytes, sizeof(p));
    for (int nHops = 0; p != NULL && p[0] == 0xE9 && nHops < 4; ++nHops) {
        int32_t nRel;
        std::memcpy(&nRel, p + 1, 4);
        p += 5 + nRel;
    }
    if (p == NULL || p[0] != 0x8B || p[1] != 0x01 || p[2] != 0xFF)
        return -1;
    int32_t nOffset;
    if (p[3] == 0x20)
        nOffset = 0;
    else if (p[3] == 0x60)
        nOffset = (int8_t)p[4];
    else if (p[3] == 0xA0)
        std::memcpy(&nOffset, p + 4, 4);
    else
        return -1;
    return nOffset >= 0 && nOffset % (int)sizeof(void*) == 0 ? nOffset / (int)sizeof(void*) : -1;
#else
    // Itanium C++ ABI: {ptr, adj}, ptr = 1 + byte offset of the entry for a
    // virtual function, the (even) code address otherwise.
    if (nSize != 2 * sizeof(void*))
        return -1;
    uintptr_t nPtr;
    std::memcpy(&nPtr, pmfBytes, sizeof(nPtr));
    if ((nPtr & 1) == 0 || (nPtr - 1) % sizeof(void*) != 0)
        return -1;
    return (int)((nPtr - 1) / sizeof(void*));
#endif
}

BOOL ReplaceTableEntry(void** ppEntry, void* pNew, void** ppOld)
{
    if (ppEntry == NULL || !MakeWritable(ppEntry, sizeof(void*)))
        return FALSE;
    if (ppOld != NULL)
        *ppOld = *ppEntry;
    *ppEntry = pNew;
    return TRUE;
}
