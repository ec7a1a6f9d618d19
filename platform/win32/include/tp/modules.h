/* Platform-internal module registry: how host "DLLs" (shared objects) get a
 * Windows module name, an export table of decorated names and their
 * resources. The plug-in itself never includes this; it uses the Win32
 * functions of winbase.h. */
#ifndef TP_MODULES_H
#define TP_MODULES_H

#include <windef.h>
#include <stddef.h>
#include <string>

namespace tp {
TP_BEGIN_EXPORTS

/* Registers the shared object (or the program) that holds anyAddressInModule
 * under a Windows file name such as "TxtEdt.dll" and returns its handle.
 * Meant for a static constructor of the module. Calling it again for the
 * same module renames it and returns the same handle. The handle is the
 * module's load address. */
HMODULE RegisterModule(const char* windowsName, const void* anyAddressInModule);

/* Adds one export under its decorated name (exact, case-sensitive), e.g.
 * "?MoveCaret@CTextEditor@@QAEXVCPoint@@0H@Z". A later entry of the same name
 * replaces the earlier one. */
void AddExport(HMODULE module, const char* decoratedName, void* address);

/* The module whose mapped image contains the address (registering it under
 * its file name when it was not yet known), or null when the address lies in
 * no loaded object. */
HMODULE ModuleFromAddress(const void* address);

/* The dynamic loader's message for the last LoadLibraryA of this thread that
 * failed in the loader ("" when none): GetLastError gives only the code. */
std::string LastLoaderMessage();

/* Hands a compiled resource file (.res) embedded in a module to the platform;
 * called by the static constructor that win32_add_resources generates. The
 * data must stay mapped while the module is loaded (it is not copied).
 * Returns false when the data is not a well-formed .res (nothing is
 * registered then). */
bool RegisterModuleResources(const void* anyAddressInModule, const void* data, size_t size);


/* A resource's bytes in one step (FindResourceA + LoadResource +
 * LockResource + SizeofResource); null when missing. module null = the
 * program. */
const void* FindResourceData(HMODULE module, const char* type, const char* name, DWORD* size);

TP_END_EXPORTS
}  // namespace tp

#endif
