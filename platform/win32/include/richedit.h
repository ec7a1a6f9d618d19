/* The Rich Edit 1.0 control: window class "RICHEDIT", its messages and
 * character formats. The class is registered by loading "RICHED32.DLL"
 * (LoadLibraryA), as on Windows. */
#ifndef TP_RICHEDIT_H
#define TP_RICHEDIT_H
#include "windef.h"
#include "winuser.h"
#include "wingdi.h"
#include "winuser_controls.h"

/* Supplies the numbers and structures a caller needs to drive the control with SendMessage.
   Formatting works in pairs: a CFM_ bit in dwMask says that an attribute is meant, and the
   matching CFE_ bit or value field says what it should be. An attribute whose mask bit is clear is
   left alone, whatever its field holds. */
#define RICHEDIT_CLASSA   "RICHEDIT"
#define RICHEDIT_CLASS10A "RICHEDIT"
#define RICHEDIT_CLASS    RICHEDIT_CLASSA

#ifndef WM_USER
#define WM_USER 0x0400
#endif
/* The messages run without a gap from WM_USER + 50 (0x0432) to WM_USER + 75 (0x044B). The numbers
   are the interface to the control, so they must not be shifted. */
#define EM_CANPASTE          (WM_USER + 50)
#define EM_DISPLAYBAND       (WM_USER + 51)
#define EM_EXGETSEL          (WM_USER + 52)
#define EM_EXLIMITTEXT       (WM_USER + 53)
#define EM_EXLINEFROMCHAR    (WM_USER + 54)
#define EM_EXSETSEL          (WM_USER + 55)
#define EM_FINDTEXT          (WM_USER + 56)
#define EM_FORMATRANGE       (WM_USER + 57)
#define EM_GETCHARFORMAT     (WM_USER + 58)
#define EM_GETEVENTMASK      (WM_USER + 59)
#define EM_GETOLEINTERFACE   (WM_USER + 60)
#define EM_GETPARAFORMAT     (WM_USER + 61)
#define EM_GETSELTEXT        (WM_USER + 62)
#define EM_HIDESELECTION     (WM_USER + 63)
#define EM_PASTESPECIAL      (WM_USER + 64)
#define EM_REQUESTRESIZE     (WM_USER + 65)
#define EM_SELECTIONTYPE     (WM_USER + 66)
#define EM_SETBKGNDCOLOR     (WM_USER + 67)
#define EM_SETCHARFORMAT     (WM_USER + 68)
#define EM_SETEVENTMASK      (WM_USER + 69)
#define EM_SETOLECALLBACK    (WM_USER + 70)
#define EM_SETPARAFORMAT     (WM_USER + 71)
#define EM_SETTARGETDEVICE   (WM_USER + 72)
#define EM_STREAMIN          (WM_USER + 73)
#define EM_STREAMOUT         (WM_USER + 74)
#define EM_GETTEXTRANGE      (WM_USER + 75)

/* EM_SETCHARFORMAT targets. */
#define SCF_DEFAULT    0x0000
#define SCF_SELECTION  0x0001
/* Used together with SCF_SELECTION, giving 3. */
#define SCF_WORD       0x0002
#define SCF_ALL        0x0004

#define CFM_BOLD       0x00000001
#define CFM_ITALIC     0x00000002
#define CFM_UNDERLINE  0x00000004
#define CFM_STRIKEOUT  0x00000008
#define CFM_PROTECTED  0x00000010
#define CFM_LINK       0x00000020
/* The high bits stand for value fields such as yHeight and szFaceName, while the low ones have a
   CFE_ twin of equal value. */
#define CFM_SIZE       0x80000000
#define CFM_COLOR      0x40000000
#define CFM_FACE       0x20000000
#define CFM_OFFSET     0x10000000
#define CFM_CHARSET    0x08000000

#define CFE_BOLD       0x0001
#define CFE_ITALIC     0x0002
#define CFE_UNDERLINE  0x0004
#define CFE_STRIKEOUT  0x0008
#define CFE_PROTECTED  0x0010
#define CFE_LINK       0x0020
/* Shares its value with CFM_COLOR but belongs in dwEffects, where it makes the control ignore
   crTextColor. */
#define CFE_AUTOCOLOR  0x40000000

#define ENM_NONE       0x00000000
#define ENM_CHANGE     0x00000001
#define ENM_UPDATE     0x00000002
#define ENM_SCROLL     0x00000004
#define ENM_KEYEVENTS  0x00010000
#define ENM_MOUSEEVENTS 0x00020000
#define ENM_SELCHANGE  0x00080000

#define SEL_EMPTY      0x0000
#define SEL_TEXT       0x0001

#ifndef LF_FACESIZE
#define LF_FACESIZE 32
#endif

/* 60 bytes, as the 32-bit control expects in cbSize. */
typedef struct _charformat {
    /* The fields add up to 58 bytes: six of 4, two of 1 and the 32-byte name. Alignment to 4
       rounds this up to 60. */
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    /* A twip is a twentieth of a point, so 10 points are 200. */
    LONG yHeight;      /* twips */
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[LF_FACESIZE];
} CHARFORMATA;
typedef CHARFORMATA CHARFORMAT;

typedef struct _charrange {
    /* The range stops before cpMax: 2 and 5 cover three characters, and equal values mean an empty
       range. */
    LONG cpMin;
    LONG cpMax;
} CHARRANGE;

#endif
