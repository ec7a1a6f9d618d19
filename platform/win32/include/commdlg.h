/* Common dialogs of comdlg32: the font and the colour chooser. */
#ifndef TP_COMMDLG_H
#define TP_COMMDLG_H
#include "windef.h"
#include "wingdi.h"
#include "winuser.h"

/* Declares the two dialogs as calls on one structure that carries both the request and the answer.
   The caller fills in the size, the owner and a set of flags that say which other fields count,
   and after a nonzero return reads the choice from the same structure. A zero return covers both
   cancelling and failure, which CommDlgExtendedError tells apart by giving zero for a cancel. */
typedef UINT_PTR (CALLBACK* LPCFHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (CALLBACK* LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

/* Single bits to be combined in CHOOSEFONTA::Flags. Some switch fields on: CF_INITTOLOGFONTSTRUCT
   lpLogFont as the initial choice, CF_ENABLEHOOK lpfnHook, CF_LIMITSIZE nSizeMin and nSizeMax. */
#define CF_SCREENFONTS         0x00000001
#define CF_PRINTERFONTS        0x00000002
#define CF_BOTH                (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_SHOWHELP            0x00000004L
#define CF_ENABLEHOOK          0x00000008L
#define CF_ENABLETEMPLATE      0x00000010L
#define CF_ENABLETEMPLATEHANDLE 0x00000020L
#define CF_INITTOLOGFONTSTRUCT 0x00000040L
#define CF_USESTYLE            0x00000080L
#define CF_EFFECTS             0x00000100L
#define CF_APPLY               0x00000200L
#define CF_ANSIONLY            0x00000400L
#define CF_SCRIPTSONLY         CF_ANSIONLY
#define CF_NOVECTORFONTS       0x00000800L
#define CF_NOOEMFONTS          CF_NOVECTORFONTS
#define CF_NOSIMULATIONS       0x00001000L
#define CF_LIMITSIZE           0x00002000L
#define CF_FIXEDPITCHONLY      0x00004000L
#define CF_WYSIWYG             0x00008000L
#define CF_FORCEFONTEXIST      0x00010000L
#define CF_SCALABLEONLY        0x00020000L
#define CF_TTONLY              0x00040000L
#define CF_NOFACESEL           0x00080000L
#define CF_NOSTYLESEL          0x00100000L
#define CF_NOSIZESEL           0x00200000L
#define CF_SELECTSCRIPT        0x00400000L
#define CF_NOSCRIPTSEL         0x00800000L
#define CF_NOVERTFONTS         0x01000000L

/* Bits of nFontType, not of Flags. The highest, 0x8000, just fits its 16-bit WORD. */
#define SIMULATED_FONTTYPE     0x8000
#define PRINTER_FONTTYPE       0x4000
#define SCREEN_FONTTYPE        0x2000
#define BOLD_FONTTYPE          0x0100
#define ITALIC_FONTTYPE        0x0200
#define REGULAR_FONTTYPE       0x0400

typedef struct tagCHOOSEFONTA {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    /* Points to the caller's structure, which receives the chosen font and must outlive the call. */
    LPLOGFONTA lpLogFont;
    /* A 12-point font is 120 here. */
    INT iPointSize;       /* tenths of a point */
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    LPCFHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    WORD nFontType;
    WORD wReserved;
    INT nSizeMin;
    INT nSizeMax;
} CHOOSEFONTA, *LPCHOOSEFONTA;
typedef CHOOSEFONTA CHOOSEFONT;
typedef LPCHOOSEFONTA LPCHOOSEFONT;

#define CC_RGBINIT             0x00000001
#define CC_FULLOPEN            0x00000002
#define CC_PREVENTFULLOPEN     0x00000004
#define CC_SHOWHELP            0x00000008
#define CC_ENABLEHOOK          0x00000010
#define CC_ENABLETEMPLATE      0x00000020
#define CC_ENABLETEMPLATEHANDLE 0x00000040
#define CC_SOLIDCOLOR          0x00000080
#define CC_ANYCOLOR            0x00000100

typedef struct tagCHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    /* The caller owns this array and the dialog may write to it, so it must have room for all 16
       entries. */
    COLORREF* lpCustColors; /* 16 custom colours */
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
} CHOOSECOLORA, *LPCHOOSECOLORA;
typedef CHOOSECOLORA CHOOSECOLOR;
typedef LPCHOOSECOLORA LPCHOOSECOLOR;

#define CDERR_DIALOGFAILURE    0xFFFF
#define CDERR_STRUCTSIZE       0x0001
#define CDERR_INITIALIZATION   0x0002

#ifdef __cplusplus
extern "C" {
#endif
TP_BEGIN_EXPORTS
BOOL WINAPI ChooseFontA(LPCHOOSEFONTA lpcf);
BOOL WINAPI ChooseColorA(LPCHOOSECOLORA lpcc);
DWORD WINAPI CommDlgExtendedError(void);
TP_END_EXPORTS
#ifdef __cplusplus
}
#endif
/* A plain macro replaces the name wherever it appears, including a class member called ChooseFont
   in code that includes this header. */
#define ChooseFont ChooseFontA
#define ChooseColor ChooseColorA

#endif
