/* Basic Win32 types, handles and helper macros of the platform layer.
 * Sizes follow the 64-bit Windows data model where it matters to callers:
 * LONG/DWORD/UINT are 32 bits, pointer-sized integers are INT_PTR/UINT_PTR,
 * WPARAM/LPARAM/LRESULT are pointer-sized. */
#ifndef TP_WINDEF_H
#define TP_WINDEF_H

#ifndef RC_INVOKED
#include <stddef.h>
#include <stdint.h>
#endif

/* Calling conventions have no meaning on this target. Of the declaration
 * specifiers, __declspec(dllexport) gives the symbol default visibility so
 * the module loader finds it, noinline and noreturn keep their meaning, and
 * everything else is dropped. */
#define WINAPI
#define APIENTRY
#define CALLBACK
#define PASCAL
#define __stdcall
#define __cdecl
#define __thiscall
#define _TP_DECLSPEC_dllexport __attribute__((visibility("default")))
#define _TP_DECLSPEC_dllimport
#define _TP_DECLSPEC_noinline __attribute__((noinline))
#define _TP_DECLSPEC_noreturn __attribute__((noreturn))
#define _TP_DECLSPEC_novtable
/* The ## operator pastes the specifier onto the prefix, so __declspec(noinline) becomes
   _TP_DECLSPEC_noinline. A specifier without a macro of that form leaves an unknown identifier in
   the declaration, so add a definition, empty if it is to be dropped. */
#define __declspec(x) _TP_DECLSPEC_##x

/* The libraries build with hidden visibility: what they export is declared
 * between these two, in their public headers. */
#ifndef RC_INVOKED
#define TP_BEGIN_EXPORTS _Pragma("GCC visibility push(default)")
#define TP_END_EXPORTS _Pragma("GCC visibility pop")
#else
#define TP_BEGIN_EXPORTS
#define TP_END_EXPORTS
#endif

#ifndef NULL
#  ifdef __cplusplus
/* nullptr does not convert to an integer, so NULL cannot stand for 0 in a DWORD or WPARAM
   argument. */
#    define NULL nullptr
#  else
#    define NULL ((void*)0)
#  endif
#endif

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
/* A BOOL is an int and success may be another nonzero value, so test against FALSE rather than for
   equality with TRUE. */
#define TRUE 1
#endif

#ifndef RC_INVOKED
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
/* The fixed-width type matters because unsigned long is 64 bits on LP64 systems, which would
   change the layout of the structures and file headers built from DWORD. */
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef char16_t WCHAR;
typedef char TCHAR;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef DWORD COLORREF;
typedef WORD ATOM;
typedef float FLOAT;

typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef WORD* LPWORD;
typedef BOOL* LPBOOL;
typedef LONG* LPLONG;
typedef INT* LPINT;
typedef UINT* LPUINT;
typedef COLORREF* LPCOLORREF;

/* Each use makes a pointer to its own incomplete struct, so passing an HDC where an HWND is
   expected fails to compile. Converting to HANDLE is implicit, but C++ needs a cast to get back. */
#define DECLARE_HANDLE(name) struct name##__; typedef struct name##__* name
typedef void* HANDLE;
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HRSRC);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HGDIOBJ_);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HACCEL);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HGLOBAL_);
DECLARE_HANDLE(HKEY);
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
/* As a void pointer this accepts HFONT, HPEN, HBRUSH and HBITMAP without casts, at the price of no
   type check in SelectObject and DeleteObject. */
typedef HANDLE HGDIOBJ;
typedef int HFILE;

#endif /* RC_INVOKED */

/* This is not null, so a null check does not detect it. */
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

#ifndef RC_INVOKED
/* By Win32 convention right and bottom lie just outside the area: {10, 20, 110, 70} is 100 wide
   and 50 high. */
typedef struct tagRECT { LONG left; LONG top; LONG right; LONG bottom; } RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;
typedef struct tagPOINT { LONG x; LONG y; } POINT, *PPOINT, *LPPOINT;
typedef struct tagSIZE { LONG cx; LONG cy; } SIZE, *PSIZE, *LPSIZE;
typedef struct tagPOINTS { SHORT x; SHORT y; } POINTS;

typedef LRESULT (CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR (CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR (WINAPI* FARPROC)();
typedef INT_PTR (WINAPI* PROC)();

#endif /* RC_INVOKED */

#define MAKEWORD(a, b) ((WORD)(((BYTE)((DWORD_PTR)(a) & 0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b) & 0xff))) << 8))
/* Both halves are cut to 16 bits first, so a negative low part cannot spill into the high one:
   MAKELONG(-1, 2) is 0x0002FFFF. */
#define MAKELONG(a, b) ((LONG)(((DWORD)(WORD)(DWORD_PTR)(a)) | ((DWORD)(WORD)(DWORD_PTR)(b) << 16)))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l) & 0xffff))
#define HIWORD(l) ((WORD)(((DWORD_PTR)(l) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w) & 0xff))
#define HIBYTE(w) ((BYTE)(((DWORD_PTR)(w) >> 8) & 0xff))
/* The DWORD step stops sign extension to 64 bits: MAKELONG(0, 0x8000) is a negative LONG, yet the
   WPARAM becomes 0x80000000 with its upper half zero. */
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
/* The cast to short restores the sign that LOWORD drops: 0xFFF6 becomes -10 instead of 65526, as
   happens with points left of the origin. */
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

/* Red is the lowest byte: RGB(0x11, 0x22, 0x33) is 0x00332211. */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
/* An identifier fits in 16 bits, so its pointer has no higher bits set. Test this before reading
   the name as a string; a null pointer passes the test too. */
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

#define MAX_PATH 260

#ifndef RC_INVOKED
/* Notification structures begin with this header, so a handler can read code through LPNMHDR and
   then cast the same LPARAM to the larger type. */
typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR, *LPNMHDR;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

#endif /* RC_INVOKED */

#endif /* TP_WINDEF_H */
