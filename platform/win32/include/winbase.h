/* kernel32 part of the Win32 subset: errors, modules and exports, memory
 * protection, resources, private-profile (INI) files, strings and code
 * pages, files, heap handles and a few process services.
 *
 * Every byte string is Windows-1251 (the ANSI code page of this system);
 * WCHAR is char16_t. The functions have C linkage, so GetProcAddress on the
 * platform's own module finds them by their plain names. Resource scripts
 * may include this header: under RC_INVOKED only the constants remain. */
#ifndef TP_WINBASE_H
#define TP_WINBASE_H

#include "windef.h"
#ifndef RC_INVOKED
#include <string.h>
#endif

#ifdef __cplusplus
#ifndef RC_INVOKED
extern "C" {
#endif
#endif
/* The push opened here lasts until TP_END_EXPORTS and must be balanced by it. A function declared
   outside the pair keeps the hidden visibility of the library build, so a lookup by name in the
   module's dynamic symbols would not find it. */
TP_BEGIN_EXPORTS

/* ---- Errors -------------------------------------------------------------- */

#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_BAD_FORMAT 11L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_INVALID_DRIVE 15L
#define ERROR_WRITE_PROTECT 19L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_ENVVAR_NOT_FOUND 203L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_MORE_DATA 234L
#define ERROR_INVALID_ADDRESS 487L
#define ERROR_ARITHMETIC_OVERFLOW 534L
#define ERROR_NOACCESS 998L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_DLL_INIT_FAILED 1114L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L

#ifndef RC_INVOKED
DWORD WINAPI GetLastError(void);
/* The last error belongs to the calling thread. Read it straight after the failing call, since a
   later call may overwrite it, and set ERROR_SUCCESS first where a return of 0 can also be a valid
   result. */
void WINAPI SetLastError(DWORD dwErrCode);
#endif

/* ---- Modules and exports -------------------------------------------------- */

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

/* The entry point a loaded module may define (found by the name DllMain;
 * declared here so that a module's definition is visible to the loader). */
#ifndef RC_INVOKED
typedef BOOL (WINAPI* PDLL_ENTRY)(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);
/* Returning FALSE for DLL_PROCESS_ATTACH makes the load fail, which Win32 reports as
   ERROR_DLL_INIT_FAILED. The definition must keep C linkage, because a mangled name would not
   match the lookup for DllMain. */
BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
/* Under the Win32 contract a successful load adds a reference that one FreeLibrary call gives
   back, while GetModuleHandleA adds none, so its result must not be freed. */
HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);
/* FARPROC declares no parameters in C++, so cast the result to the real signature before calling
   it. A wrong cast compiles and fails at run time. */
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule);
#endif

/* ---- Memory protection ------------------------------------------------------ */

#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_WRITECOPY 0x08
#define PAGE_EXECUTE 0x10
#define PAGE_EXECUTE_READ 0x20
#define PAGE_EXECUTE_READWRITE 0x40
#define PAGE_EXECUTE_WRITECOPY 0x80
/* PAGE_GUARD and PAGE_NOCACHE are modifiers to be combined with one of the access values above, as
   in PAGE_READWRITE | PAGE_GUARD = 0x104. The access values themselves are alternatives and are
   not combined with one another. */
#define PAGE_GUARD 0x100
#define PAGE_NOCACHE 0x200

/* These bits serve both as requests and as answers: VirtualAlloc takes MEM_COMMIT | MEM_RESERVE
   (0x3000) to do both steps at once, VirtualFree takes MEM_DECOMMIT or MEM_RELEASE, and the
   remaining ones describe regions in VirtualQuery results. */
#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_DECOMMIT 0x00004000
#define MEM_RELEASE 0x00008000
#define MEM_FREE 0x00010000
#define MEM_PRIVATE 0x00020000
#define MEM_MAPPED 0x00040000
#define MEM_IMAGE 0x01000000

#ifndef RC_INVOKED
/* State holds MEM_COMMIT, MEM_RESERVE or MEM_FREE, Type holds MEM_PRIVATE, MEM_MAPPED or
   MEM_IMAGE, and Protect holds PAGE_ bits. RegionSize counts from BaseAddress, not from
   AllocationBase, so a walk over memory continues at BaseAddress + RegionSize. */
typedef struct _MEMORY_BASIC_INFORMATION {
    PVOID BaseAddress;
    PVOID AllocationBase;
    DWORD AllocationProtect;
    SIZE_T RegionSize;
    DWORD State;
    DWORD Protect;
    DWORD Type;
} MEMORY_BASIC_INFORMATION, *PMEMORY_BASIC_INFORMATION;

/* Protection applies to whole pages, so a range of two bytes across a page boundary changes two
   pages. To patch code, make the range writable, write, put back the value received in
   lpflOldProtect, then call FlushInstructionCache on the same range. */
BOOL WINAPI VirtualProtect(LPVOID lpAddress, SIZE_T dwSize, DWORD flNewProtect, PDWORD lpflOldProtect);
SIZE_T WINAPI VirtualQuery(LPCVOID lpAddress, PMEMORY_BASIC_INFORMATION lpBuffer, SIZE_T dwLength);
LPVOID WINAPI VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect);
/* With MEM_RELEASE, Win32 requires dwSize 0 and the base address that VirtualAlloc returned,
   because a reservation is released as a whole. MEM_DECOMMIT can take part of it. */
BOOL WINAPI VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType);
HANDLE WINAPI GetCurrentProcess(void);
BOOL WINAPI FlushInstructionCache(HANDLE hProcess, LPCVOID lpBaseAddress, SIZE_T dwSize);
#endif

/* ---- Resources ------------------------------------------------------------- */

#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_FONTDIR MAKEINTRESOURCEA(7)
#define RT_FONT MAKEINTRESOURCEA(8)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEA(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)
#define RT_MANIFEST MAKEINTRESOURCEA(24)
/* Not a system type: the toolbar resource type of the class library. */
#ifndef RT_TOOLBAR
#define RT_TOOLBAR MAKEINTRESOURCEA(241)
#endif

#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_RUSSIAN 0x19
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
/* The primary language fills the low 10 bits and the sublanguage the 6 bits above.
   MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT) is (1 << 10) | 0x19 = 0x419, from which PRIMARYLANGID
   gives back 0x19 and SUBLANGID gives 1. */
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid) & 0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)

#ifndef RC_INVOKED
HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
/* Type comes before name here, the reverse of FindResourceA. Both are LPCSTR, so the compiler
   accepts swapped arguments and the lookup searches for the wrong resource. */
HRSRC WINAPI FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID WINAPI LockResource(HGLOBAL hResData);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
BOOL WINAPI FreeResource(HGLOBAL hResData);
/* user32 on Windows; lives with the other resource functions here. */
int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
#endif

/* ---- Private-profile (INI) files -------------------------------------------- */

#ifndef RC_INVOKED
DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                      LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
/* The default is signed but the result is unsigned: a default of -1 comes back as 4294967295 and
   must be cast to int before it is compared with a negative number. */
UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
/* In Win32 a null lpString deletes the key and a null lpKeyName deletes the whole section, so an
   unset pointer passed by mistake destroys settings instead of writing an empty value. */
BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
DWORD WINAPI GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
BOOL WINAPI WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);
UINT WINAPI GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize);
#endif

/* ---- Strings and code pages ------------------------------------------------- */

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400

#ifndef RC_INVOKED
UINT WINAPI GetACP(void);
int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar);
/* A source length of -1 means a terminated string, and the result then counts the terminator. A
   destination size of 0 asks for the needed size. For CP_UTF8, Win32 requires both
   default-character arguments to be null. */
int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               LPBOOL lpUsedDefaultChar);

int WINAPI lstrlenA(LPCSTR lpString);
LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2);
/* iMaxLength includes the terminator: copying "abcdef" with a limit of 4 stores "abc" and a zero
   byte. */
LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2);
int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);
LPSTR WINAPI CharUpperA(LPSTR lpsz);
LPSTR WINAPI CharLowerA(LPSTR lpsz);
DWORD WINAPI CharUpperBuffA(LPSTR lpsz, DWORD cchLength);
DWORD WINAPI CharLowerBuffA(LPSTR lpsz, DWORD cchLength);
/* CHAR is plain char, so where char is signed a Cyrillic byte such as 0xC0 arrives as -64. Convert
   it to UCHAR before using it as a table index. */
BOOL WINAPI IsCharAlphaA(CHAR ch);
BOOL WINAPI IsCharAlphaNumericA(CHAR ch);
BOOL WINAPI IsCharUpperA(CHAR ch);
BOOL WINAPI IsCharLowerA(CHAR ch);
LPSTR WINAPI CharNextA(LPCSTR lpsz);
LPSTR WINAPI CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent);
int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...);
/* The product is held in 64 bits and the quotient is rounded to nearest: MulDiv(11, 96, 72) is
   1056 / 72 = 14.67, giving 15. A zero divisor or an overflowing result gives -1. */
int MulDiv(int nNumber, int nNumerator, int nDenominator);
#endif

#define lstrlen lstrlenA
#define lstrcpy lstrcpyA
#define lstrcpyn lstrcpynA
#define lstrcat lstrcatA
#define lstrcmp lstrcmpA
#define lstrcmpi lstrcmpiA
#define wsprintf wsprintfA

/* This is memcpy, so the ranges must not overlap; use MoveMemory to shift data within one buffer. */
#define CopyMemory(d, s, n) memcpy((d), (s), (n))
#define MoveMemory(d, s, n) memmove((d), (s), (n))
/* The length comes before the fill byte here, while memset wants them the other way round, so the
   macro swaps them. */
#define FillMemory(d, n, f) memset((d), (f), (n))
#define ZeroMemory(d, n) memset((d), 0, (n))
#define RtlCopyMemory CopyMemory
#define RtlMoveMemory MoveMemory
#define RtlZeroMemory ZeroMemory

/* ---- Process, time, debugging, environment ------------------------------------ */

#ifndef RC_INVOKED
DWORD WINAPI GetTickCount(void);
void WINAPI Sleep(DWORD dwMilliseconds);
DWORD WINAPI GetCurrentProcessId(void);
DWORD WINAPI GetCurrentThreadId(void);
void WINAPI OutputDebugStringA(LPCSTR lpOutputString);
/* On success the result excludes the terminator; if the buffer is too small it is the required
   size including it. An empty value also yields 0, so ERROR_ENVVAR_NOT_FOUND tells a missing
   variable apart. */
DWORD WINAPI GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);
BOOL WINAPI SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue);
#endif

/* ---- Files ---------------------------------------------------------------- */

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
/* All bits are set in this value, so a test such as attributes & FILE_ATTRIBUTE_DIRECTORY succeeds
   for a missing file. Compare with this constant first. */
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#ifndef RC_INVOKED
typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName);
BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName);
BOOL WINAPI DeleteFileA(LPCSTR lpFileName);
DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
#endif

/* ---- Local and global memory handles --------------------------------------- */

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

#ifndef RC_INVOKED
HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes);
HLOCAL WINAPI LocalFree(HLOCAL hMem);
HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
/* A block allocated with GMEM_MOVEABLE is reached through the pointer returned here, not through
   the handle itself. Balance it with GlobalUnlock before GlobalFree. */
LPVOID WINAPI GlobalLock(HGLOBAL hMem);
BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);
SIZE_T WINAPI GlobalSize(HGLOBAL hMem);
#endif

TP_END_EXPORTS
#ifdef __cplusplus
#ifndef RC_INVOKED
}
#endif
#endif

#endif /* TP_WINBASE_H */
