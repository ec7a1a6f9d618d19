/* User-interface half of user32: menus, accelerator tables, dialog boxes and
 * dialog templates, the built-in control classes (BUTTON, EDIT, LISTBOX,
 * STATIC) and message boxes. Windows, messages, focus and input are in
 * winuser.h. */
#ifndef TP_WINUSER_CONTROLS_H
#define TP_WINUSER_CONTROLS_H
#include "windef.h"
#include "winuser.h"

/* ---------------------------------------------------------------- menus */
#define MF_INSERT         0x00000000L
/* Several bits in this list have two or three meanings, and the call or template they are used in
   decides which one applies. 0x80 is MF_CHANGE, MF_HILITE and MF_END, 0x100 is MF_APPEND and
   MF_OWNERDRAW, and 0x1000 is MF_REMOVE and MF_DEFAULT. */
#define MF_CHANGE         0x00000080L
#define MF_APPEND         0x00000100L
#define MF_DELETE         0x00000200L
#define MF_REMOVE         0x00001000L
#define MF_BYCOMMAND      0x00000000L
/* MF_BYCOMMAND is zero, so it cannot be tested with a bitwise and. An item is meant by command id
   whenever this bit is absent. */
#define MF_BYPOSITION     0x00000400L
#define MF_SEPARATOR      0x00000800L
#define MF_ENABLED        0x00000000L
#define MF_GRAYED         0x00000001L
#define MF_DISABLED       0x00000002L
#define MF_UNCHECKED      0x00000000L
#define MF_CHECKED        0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING         0x00000000L
#define MF_BITMAP         0x00000004L
#define MF_OWNERDRAW      0x00000100L
#define MF_POPUP          0x00000010L
#define MF_MENUBARBREAK   0x00000020L
#define MF_MENUBREAK      0x00000040L
#define MF_UNHILITE       0x00000000L
#define MF_HILITE         0x00000080L
#define MF_DEFAULT        0x00001000L
#define MF_SYSMENU        0x00002000L
#define MF_HELP           0x00004000L
#define MF_RIGHTJUSTIFY   0x00004000L
#define MF_MOUSESELECT    0x00008000L
/* In a standard menu template this marks the last item of a menu level, which is how a reader
   knows where a submenu ends. */
#define MF_END            0x00000080L

#define MFT_STRING        MF_STRING
#define MFT_BITMAP        MF_BITMAP
#define MFT_MENUBARBREAK  MF_MENUBARBREAK
#define MFT_MENUBREAK     MF_MENUBREAK
#define MFT_OWNERDRAW     MF_OWNERDRAW
/* Same bit as MF_USECHECKBITMAPS, so a radio mark is meant only where the value is read as an item
   type. */
#define MFT_RADIOCHECK    0x00000200L
#define MFT_SEPARATOR     MF_SEPARATOR
#define MFT_RIGHTORDER    0x00002000L
#define MFT_RIGHTJUSTIFY  MF_RIGHTJUSTIFY
/* Both MF_GRAYED and MF_DISABLED (1 | 2 = 3). A plain and with this value is also nonzero when
   just one of the two bits is set. */
#define MFS_GRAYED        0x00000003L
#define MFS_DISABLED      MFS_GRAYED
#define MFS_CHECKED       MF_CHECKED
#define MFS_HILITE        MF_HILITE
#define MFS_ENABLED       MF_ENABLED
#define MFS_UNCHECKED     MF_UNCHECKED
#define MFS_UNHILITE      MF_UNHILITE
#define MFS_DEFAULT       MF_DEFAULT

/* Each bit of fMask names the fields of MENUITEMINFOA that a call reads or fills. MIIM_TYPE is the
   older, combined form of MIIM_FTYPE, MIIM_STRING and MIIM_BITMAP and is not mixed with them. */
#define MIIM_STATE        0x00000001
#define MIIM_ID           0x00000002
#define MIIM_SUBMENU      0x00000004
#define MIIM_CHECKMARKS   0x00000008
#define MIIM_TYPE         0x00000010
#define MIIM_DATA         0x00000020
#define MIIM_STRING       0x00000040
#define MIIM_BITMAP       0x00000080
#define MIIM_FTYPE        0x00000100

/* The left button, left alignment and top alignment are all zero, so they hold whenever the
   competing bits are absent. */
#define TPM_LEFTBUTTON    0x0000L
#define TPM_RIGHTBUTTON   0x0002L
#define TPM_LEFTALIGN     0x0000L
#define TPM_CENTERALIGN   0x0004L
#define TPM_RIGHTALIGN    0x0008L
#define TPM_TOPALIGN      0x0000L
#define TPM_VCENTERALIGN  0x0010L
#define TPM_BOTTOMALIGN   0x0020L
#define TPM_NONOTIFY      0x0080L
/* Makes TrackPopupMenu return the chosen command id instead of a success flag. Zero then means
   that nothing was chosen, so an item with id 0 cannot be told from a cancelled menu. */
#define TPM_RETURNCMD     0x0100L

#ifndef WM_INITMENU
/* The guards here let a definition from winuser.h, included above, stand without a macro
   redefinition. */
#define WM_INITMENU       0x0116
#endif
#ifndef WM_INITMENUPOPUP
#define WM_INITMENUPOPUP  0x0117
#endif
#ifndef WM_MENUSELECT
#define WM_MENUSELECT     0x011F
#endif
#ifndef WM_ENTERMENULOOP
#define WM_ENTERMENULOOP  0x0211
#endif
#ifndef WM_EXITMENULOOP
#define WM_EXITMENULOOP   0x0212
#endif

/* The caller sets cbSize to the size of the structure and fMask to the wanted MIIM_ bits before
   either item info call. Fields outside the mask carry no meaning. */
typedef struct tagMENUITEMINFOA {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    /* When text is fetched, this goes in as the size of the dwTypeData buffer in characters and
       comes back as the text length. A null dwTypeData asks for the length alone, and the buffer
       then needs one more character for the terminator. */
    UINT cch;
    HBITMAP hbmpItem;
} MENUITEMINFOA, *LPMENUITEMINFOA;
typedef const MENUITEMINFOA* LPCMENUITEMINFOA;
typedef MENUITEMINFOA MENUITEMINFO;
typedef LPMENUITEMINFOA LPMENUITEMINFO;

/* Headers of the two binary menu template formats. */
typedef struct {
    WORD versionNumber; /* 0: standard template, 1: extended */
    WORD offset;        /* bytes from the end of this header to the first item */
} MENUITEMTEMPLATEHEADER, *PMENUITEMTEMPLATEHEADER;
/* A template is a run of variable-length records with no fixed C layout, so the type is void and
   can be used only through pointers. */
typedef void MENUTEMPLATEA;
typedef void MENUTEMPLATE;
typedef void* LPMENUTEMPLATEA;
typedef void* LPMENUTEMPLATE;

/* ---------------------------------------------------------- accelerators */
#define FVIRTKEY  TRUE
/* These bits join FVIRTKEY (1) in ACCEL.fVirt. Ctrl+Shift+S as a virtual key is 0x01 | 0x04 | 0x08
   = 0x0D, with 0x53 in key. */
#define FNOINVERT 0x02
#define FSHIFT    0x04
#define FCONTROL  0x08
#define FALT      0x10

typedef struct tagACCEL {
    BYTE fVirt;
    /* A virtual key code if fVirt has FVIRTKEY, otherwise a character code. */
    WORD key;
    WORD cmd;
} ACCEL, *LPACCEL;

/* --------------------------------------------------------- message boxes */
#define MB_OK                0x00000000L
/* The button sets are numbers in the low four bits, not flags. MB_YESNOCANCEL is 3, which is also
   MB_OKCANCEL | MB_ABORTRETRYIGNORE, so mask with MB_TYPEMASK and compare for equality. */
#define MB_OKCANCEL          0x00000001L
#define MB_ABORTRETRYIGNORE  0x00000002L
#define MB_YESNOCANCEL       0x00000003L
#define MB_YESNO             0x00000004L
#define MB_RETRYCANCEL       0x00000005L
#define MB_ICONHAND          0x00000010L
#define MB_ICONQUESTION      0x00000020L
/* Has the bits of both MB_ICONHAND and MB_ICONQUESTION, so the icon must be compared as a whole
   under MB_ICONMASK. */
#define MB_ICONEXCLAMATION   0x00000030L
#define MB_ICONASTERISK      0x00000040L
#define MB_ICONWARNING       MB_ICONEXCLAMATION
#define MB_ICONERROR         MB_ICONHAND
#define MB_ICONSTOP          MB_ICONHAND
#define MB_ICONINFORMATION   MB_ICONASTERISK
#define MB_DEFBUTTON1        0x00000000L
#define MB_DEFBUTTON2        0x00000100L
#define MB_DEFBUTTON3        0x00000200L
#define MB_DEFBUTTON4        0x00000300L
#define MB_APPLMODAL         0x00000000L
#define MB_SYSTEMMODAL       0x00001000L
#define MB_TASKMODAL         0x00002000L
#define MB_SETFOREGROUND     0x00010000L
#define MB_TOPMOST           0x00040000L
/* The masks split uType into its fields. MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 is 0x134, which
   gives 4, 0x30 and 0x100; the last shifted right by 8 is 1, the zero-based index of the default
   button. */
#define MB_TYPEMASK          0x0000000FL
#define MB_ICONMASK          0x000000F0L
#define MB_DEFMASK           0x00000F00L

/* Results of MessageBoxA, and the usual ids of dialog buttons. They start at 1 because MessageBoxA
   returns 0 on failure. IsDialogMessageA turns Enter into the default button's id, or IDOK if
   there is none, and Esc into IDCANCEL. */
#define IDOK      1
#define IDCANCEL  2
#define IDABORT   3
#define IDRETRY   4
#define IDIGNORE  5
#define IDYES     6
#define IDNO      7
#define IDCLOSE   8
#define IDHELP    9

/* --------------------------------------------------------------- dialogs */
#define DS_ABSALIGN      0x01L
#define DS_SYSMODAL      0x02L
#define DS_3DLOOK        0x04L
#define DS_FIXEDSYS      0x08L
#define DS_NOFAILCREATE  0x10L
#define DS_LOCALEDIT     0x20L
/* Says that the template carries font data after its title. A parser that misses this bit would
   read the font data as the first control. */
#define DS_SETFONT       0x40L
#define DS_MODALFRAME    0x80L
#define DS_NOIDLEMSG     0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL       0x400L
#define DS_CENTER        0x800L
#define DS_CENTERMOUSE   0x1000L
#define DS_CONTEXTHELP   0x2000L
/* Two bits, 0x40 | 0x08 = 0x48. Test for it with (style & DS_SHELLFONT) == DS_SHELLFONT, since
   DS_SETFONT alone also gives a nonzero result. */
#define DS_SHELLFONT     (DS_SETFONT | DS_FIXEDSYS)

#ifndef WM_INITDIALOG
#define WM_INITDIALOG    0x0110
#endif
#ifndef WM_NEXTDLGCTL
#define WM_NEXTDLGCTL    0x0028
#endif
#ifndef WM_GETDLGCODE
#define WM_GETDLGCODE    0x0087
#endif
#ifndef WM_CTLCOLORMSGBOX
/* One guard covers all seven messages. A header that defines WM_CTLCOLORMSGBOX earlier must
   therefore define the other six too. */
#define WM_CTLCOLORMSGBOX    0x0132
#define WM_CTLCOLOREDIT      0x0133
#define WM_CTLCOLORLISTBOX   0x0134
#define WM_CTLCOLORBTN       0x0135
#define WM_CTLCOLORDLG       0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC    0x0138
#endif

/* Numbers from WM_USER on belong to the window class, so these two mean this only when sent to a
   dialog window. */
#define DM_GETDEFID      (WM_USER + 0)
#define DM_SETDEFID      (WM_USER + 1)
/* Found in the high word of the DM_GETDEFID result when there is a default button, whose id is
   then in the low word. It tells a real id from an empty answer. */
#define DC_HASDEFID      0x534B

#define DLGC_WANTARROWS      0x0001
#define DLGC_WANTTAB         0x0002
#define DLGC_WANTALLKEYS     0x0004
/* The same bit as DLGC_WANTALLKEYS. A control can answer WM_GETDLGCODE with it for one particular
   message, which is passed in lParam. */
#define DLGC_WANTMESSAGE     0x0004
#define DLGC_HASSETSEL       0x0008
#define DLGC_DEFPUSHBUTTON   0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON     0x0040
#define DLGC_WANTCHARS       0x0080
#define DLGC_STATIC          0x0100
#define DLGC_BUTTON          0x2000

/* Window extra bytes of a dialog: the message result, the dialog procedure
 * and one value for the application. */
#define DWLP_MSGRESULT   0
/* The offsets follow the type sizes. With 8-byte results and pointers the slots are at 0, 8 and 16
   and DLGWINDOWEXTRA is 24; with 4-byte ones they are at 0, 4 and 8 and the total is 12. Use the
   names, never the numbers. */
#define DWLP_DLGPROC     (DWLP_MSGRESULT + sizeof(LRESULT))
#define DWLP_USER        (DWLP_DLGPROC + sizeof(DLGPROC))
#define DLGWINDOWEXTRA   (DWLP_USER + sizeof(LONG_PTR))

/* The dialog window class, as an atom-style name. */
#define WC_DIALOG        (MAKEINTRESOURCEA(0x8002))

#pragma pack(push, 2)
/* Packing to 2 keeps the size at 4 + 4 + 5 * 2 = 18 bytes, where natural alignment would round it
   to 20. The menu, class and title follow directly at byte 18, so a padded structure would make a
   reader miss them. */
typedef struct {
    DWORD style;
    DWORD dwExtendedStyle;
    /* Number of DLGITEMTEMPLATE records that follow the header and its variable part. */
    WORD cdit;
    /* Position and size are in dialog units, which depend on the dialog font; MapDialogRect turns
       them into pixels. */
    short x;
    short y;
    short cx;
    short cy;
} DLGTEMPLATE;
/* Also 18 bytes, followed by the class, the title and the creation data. Each item starts on a
   4-byte boundary of the template, so round the position up before reading the next one. */
typedef struct {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
} DLGITEMTEMPLATE;
#pragma pack(pop)
typedef DLGTEMPLATE* LPDLGTEMPLATEA;
typedef DLGTEMPLATE* LPDLGTEMPLATE;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;
typedef const DLGTEMPLATE* LPCDLGTEMPLATE;
typedef DLGITEMTEMPLATE* PDLGITEMTEMPLATEA;
typedef DLGITEMTEMPLATE* LPDLGITEMTEMPLATE;

/* --------------------------------------------------------------- buttons */
#define BS_PUSHBUTTON      0x00000000L
#define BS_DEFPUSHBUTTON   0x00000001L
#define BS_CHECKBOX        0x00000002L
#define BS_AUTOCHECKBOX    0x00000003L
#define BS_RADIOBUTTON     0x00000004L
#define BS_3STATE          0x00000005L
#define BS_AUTO3STATE      0x00000006L
#define BS_GROUPBOX        0x00000007L
#define BS_USERBUTTON      0x00000008L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_PUSHBOX         0x0000000AL
#define BS_OWNERDRAW       0x0000000BL
/* The button kinds are numbers in the low four bits. BS_AUTOCHECKBOX is 3, which is also
   BS_DEFPUSHBUTTON | BS_CHECKBOX, so mask first and then compare. */
#define BS_TYPEMASK        0x0000000FL
#define BS_LEFTTEXT        0x00000020L
#define BS_RIGHTBUTTON     BS_LEFTTEXT
#define BS_TEXT            0x00000000L
#define BS_ICON            0x00000040L
#define BS_BITMAP          0x00000080L
#define BS_LEFT            0x00000100L
#define BS_RIGHT           0x00000200L
/* Both bits of the horizontal field, BS_LEFT | BS_RIGHT. BS_VCENTER is likewise BS_TOP |
   BS_BOTTOM, and a field of zero leaves the alignment to the button kind. */
#define BS_CENTER          0x00000300L
#define BS_TOP             0x00000400L
#define BS_BOTTOM          0x00000800L
#define BS_VCENTER         0x00000C00L
#define BS_PUSHLIKE        0x00001000L
#define BS_MULTILINE       0x00002000L
#define BS_NOTIFY          0x00004000L
#define BS_FLAT            0x00008000L

#define BM_GETCHECK        0x00F0
#define BM_SETCHECK        0x00F1
#define BM_GETSTATE        0x00F2
#define BM_SETSTATE        0x00F3
#define BM_SETSTYLE        0x00F4
#define BM_CLICK           0x00F5
#define BM_GETIMAGE        0x00F6
#define BM_SETIMAGE        0x00F7

/* The check state is a number in the low two bits, while BST_PUSHED and BST_FOCUS are flags that
   BM_GETSTATE adds to it. A result of 0x0009 is a checked button with the focus. */
#define BST_UNCHECKED      0x0000
#define BST_CHECKED        0x0001
#define BST_INDETERMINATE  0x0002
#define BST_PUSHED         0x0004
#define BST_FOCUS          0x0008

/* Notification codes arrive in the high word of wParam of WM_COMMAND, with the control id in the
   low word. A menu command also has 0 there, so lParam, the control's window or null, tells the
   two apart. */
#define BN_CLICKED         0
#define BN_PAINT           1
#define BN_HILITE          2
#define BN_UNHILITE        3
#define BN_DISABLE         4
#define BN_DOUBLECLICKED   5
#define BN_SETFOCUS        6
#define BN_KILLFOCUS       7

/* ----------------------------------------------------------------- edits */
#define ES_LEFT            0x0000L
#define ES_CENTER          0x0001L
#define ES_RIGHT           0x0002L
#define ES_MULTILINE       0x0004L
#define ES_UPPERCASE       0x0008L
#define ES_LOWERCASE       0x0010L
#define ES_PASSWORD        0x0020L
#define ES_AUTOVSCROLL     0x0040L
#define ES_AUTOHSCROLL     0x0080L
#define ES_NOHIDESEL       0x0100L
#define ES_OEMCONVERT      0x0400L
#define ES_READONLY        0x0800L
/* Without it, Enter in a multiline edit of a dialog goes to the default button instead of starting
   a new line. */
#define ES_WANTRETURN      0x1000L
#define ES_NUMBER          0x2000L

#define EM_GETSEL          0x00B0
/* A start of 0 with an end of -1 selects the whole text; a start of -1 removes the selection. */
#define EM_SETSEL          0x00B1
#define EM_GETRECT         0x00B2
#define EM_SCROLL          0x00B5
#define EM_LINESCROLL      0x00B6
#define EM_SCROLLCARET     0x00B7
#define EM_GETMODIFY       0x00B8
#define EM_SETMODIFY       0x00B9
#define EM_GETLINECOUNT    0x00BA
#define EM_LINEINDEX       0x00BB
/* Takes a character index, not a line number. Get the index from EM_LINEINDEX first. */
#define EM_LINELENGTH      0x00C1
#define EM_REPLACESEL      0x00C2
/* The first WORD of the buffer must hold its size in characters before the message is sent. The
   copied line has no terminator, so end it by the returned length. */
#define EM_GETLINE         0x00C4
#define EM_LIMITTEXT       0x00C5
#define EM_SETLIMITTEXT    EM_LIMITTEXT
#define EM_CANUNDO         0x00C6
#define EM_UNDO            0x00C7
#define EM_LINEFROMCHAR    0x00C9
#define EM_SETREADONLY     0x00CF
#define EM_GETLIMITTEXT    0x00D5

#define EN_SETFOCUS        0x0100
#define EN_KILLFOCUS       0x0200
/* Sent after the changed text is drawn, while EN_UPDATE comes before the drawing. */
#define EN_CHANGE          0x0300
#define EN_UPDATE          0x0400
#define EN_ERRSPACE        0x0500
#define EN_MAXTEXT         0x0501
#define EN_HSCROLL         0x0601
#define EN_VSCROLL         0x0602

/* ------------------------------------------------------------- list boxes */
#define LBS_NOTIFY            0x0001L
#define LBS_SORT              0x0002L
#define LBS_NOREDRAW          0x0004L
#define LBS_MULTIPLESEL       0x0008L
#define LBS_OWNERDRAWFIXED    0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
/* Matters for owner-drawn lists. Without it such a list keeps just the value passed for each item,
   and LB_GETTEXT yields that value instead of a string. */
#define LBS_HASSTRINGS        0x0040L
#define LBS_USETABSTOPS       0x0080L
#define LBS_NOINTEGRALHEIGHT  0x0100L
#define LBS_MULTICOLUMN       0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL       0x0800L
#define LBS_DISABLENOSCROLL   0x1000L
#define LBS_NODATA            0x2000L
#define LBS_NOSEL             0x4000L
/* Mixes list box styles with the window styles WS_VSCROLL and WS_BORDER, which share the same
   style word. */
#define LBS_STANDARD          (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

/* Returns the index of the new item. With LBS_SORT this need not be the last one, so use the
   result for a following LB_SETITEMDATA. LB_INSERTSTRING does not sort. */
#define LB_ADDSTRING          0x0180
#define LB_INSERTSTRING       0x0181
#define LB_DELETESTRING       0x0182
#define LB_RESETCONTENT       0x0184
#define LB_SETSEL             0x0185
/* For single-selection lists. An index of -1 clears the selection and returns LB_ERR although
   nothing failed. */
#define LB_SETCURSEL          0x0186
#define LB_GETSEL             0x0187
#define LB_GETCURSEL          0x0188
#define LB_GETTEXT            0x0189
#define LB_GETTEXTLEN         0x018A
#define LB_GETCOUNT           0x018B
#define LB_SELECTSTRING       0x018C
#define LB_GETTOPINDEX        0x018E
#define LB_FINDSTRING         0x018F
#define LB_GETSELCOUNT        0x0190
#define LB_SETTOPINDEX        0x0197
#define LB_GETITEMDATA        0x0199
#define LB_SETITEMDATA        0x019A
#define LB_GETITEMHEIGHT      0x01A1
#define LB_FINDSTRINGEXACT    0x01A2
#define LB_SETHORIZONTALEXTENT 0x0194
#define LB_GETHORIZONTALEXTENT 0x0193

#define LB_OKAY               0
#define LB_ERR                (-1)
#define LB_ERRSPACE           (-2)

/* Negative, but delivered in a 16-bit high word, where it reads as 0xFFFE. Cast that word to short
   before comparing. */
#define LBN_ERRSPACE          (-2)
#define LBN_SELCHANGE         1
#define LBN_DBLCLK            2
#define LBN_SELCANCEL         3
#define LBN_SETFOCUS          4
#define LBN_KILLFOCUS         5

/* ---------------------------------------------------------- static texts */
#define SS_LEFT            0x00000000L
#define SS_CENTER          0x00000001L
#define SS_RIGHT           0x00000002L
#define SS_ICON            0x00000003L
#define SS_BLACKRECT       0x00000004L
#define SS_GRAYRECT        0x00000005L
#define SS_WHITERECT       0x00000006L
#define SS_BLACKFRAME      0x00000007L
#define SS_GRAYFRAME       0x00000008L
#define SS_WHITEFRAME      0x00000009L
#define SS_SIMPLE          0x0000000BL
#define SS_LEFTNOWORDWRAP  0x0000000CL
#define SS_ETCHEDHORZ      0x00000010L
#define SS_ETCHEDVERT      0x00000011L
#define SS_ETCHEDFRAME     0x00000012L
/* Five bits, one more than for buttons, because the etched kinds start at 0x10. They are numbers
   too: compare after masking. */
#define SS_TYPEMASK        0x0000001FL
#define SS_NOPREFIX        0x00000080L
#define SS_NOTIFY          0x00000100L
#define SS_CENTERIMAGE     0x00000200L
#define SS_SUNKEN          0x00001000L

#ifdef __cplusplus
extern "C" {
#endif
TP_BEGIN_EXPORTS

/* Menus. Item texts are CP1251 and keep their "&" mnemonics. */
HMENU WINAPI CreateMenu(void);
HMENU WINAPI CreatePopupMenu(void);
BOOL WINAPI DestroyMenu(HMENU hMenu);
BOOL WINAPI IsMenu(HMENU hMenu);
/* With MF_POPUP, uIDNewItem carries the handle of the submenu instead of a command id, hence the
   pointer-sized type. */
BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL WINAPI ModifyMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
/* Detaches a submenu and leaves it alive for the caller to reuse or destroy, whereas DeleteMenu
   destroys it along with the item. */
BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos);
int WINAPI GetMenuItemCount(HMENU hMenu);
/* An item that opens a submenu has no command id and gives (UINT)-1. */
UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos);
int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
/* For an item with a submenu the low byte holds the flags and the next byte the number of items in
   it. A missing item gives (UINT)-1. */
UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
BOOL WINAPI GetMenuItemInfoA(HMENU hMenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii);
BOOL WINAPI SetMenuItemInfoA(HMENU hMenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA lpmii);
BOOL WINAPI SetMenu(HWND hWnd, HMENU hMenu);
HMENU WINAPI GetMenu(HWND hWnd);
BOOL WINAPI DrawMenuBar(HWND hWnd);
HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert);
BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);
HMENU WINAPI LoadMenuIndirectA(const void* lpMenuTemplate);
HMENU WINAPI LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);
/* The plain names are macros, so they also rename any method or variable called the same in code
   that includes this header. */
#define AppendMenu AppendMenuA
#define InsertMenu InsertMenuA
#define ModifyMenu ModifyMenuA
#define GetMenuString GetMenuStringA
#define GetMenuItemInfo GetMenuItemInfoA
#define SetMenuItemInfo SetMenuItemInfoA
#define LoadMenu LoadMenuA
#define LoadMenuIndirect LoadMenuIndirectA

/* Accelerator tables. */
HACCEL WINAPI CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel);
/* With a null lpAccelDst it returns the number of entries, so a caller can size the array and call
   again. */
int WINAPI CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
HACCEL WINAPI LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName);
/* Call it before TranslateMessage and DispatchMessage. A nonzero result means the message is used
   up and must not be dispatched as well. */
int WINAPI TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
#define CreateAcceleratorTable CreateAcceleratorTableA
#define CopyAcceleratorTable CopyAcceleratorTableA
#define LoadAccelerators LoadAcceleratorsA
#define TranslateAccelerator TranslateAcceleratorA

/* Message boxes. */
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
#define MessageBox MessageBoxA

/* Dialog boxes. */
HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
/* Runs its own message loop and returns the nResult given to EndDialog, or -1 if the dialog could
   not be created. */
INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate, HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
/* For modal dialogs only. A dialog from the CreateDialog family is closed with DestroyWindow. */
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);
LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg);
UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
/* Returns 0 both for the number 0 and for text that is no number; lpTranslated tells them apart. */
UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton);
BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
/* Scales x by a quarter of the average character width and y by an eighth of the character height.
   With an 8 by 16 font, 50 by 20 units become 100 by 40 pixels. */
BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect);
LONG WINAPI GetDialogBaseUnits(void);
#define CreateDialogIndirectParam CreateDialogIndirectParamA
#define CreateDialogParam CreateDialogParamA
#define DialogBoxIndirectParam DialogBoxIndirectParamA
#define DialogBoxParam DialogBoxParamA
#define DefDlgProc DefDlgProcA
#define IsDialogMessage IsDialogMessageA
#define GetDlgItemText GetDlgItemTextA
#define SetDlgItemText SetDlgItemTextA
#define SendDlgItemMessage SendDlgItemMessageA
/* These forms pass 0 as dwInitParam, so WM_INITDIALOG gets an lParam of 0. They are function-like
   macros, so no address can be taken. */
#define CreateDialogIndirectA(h, t, p, f) CreateDialogIndirectParamA(h, t, p, f, 0)
#define CreateDialogA(h, n, p, f) CreateDialogParamA(h, n, p, f, 0)
#define DialogBoxIndirectA(h, t, p, f) DialogBoxIndirectParamA(h, t, p, f, 0)
#define DialogBoxA(h, n, p, f) DialogBoxParamA(h, n, p, f, 0)
#define CreateDialogIndirect CreateDialogIndirectA
#define CreateDialog CreateDialogA
#define DialogBoxIndirect DialogBoxIndirectA
#define DialogBox DialogBoxA

TP_END_EXPORTS
#ifdef __cplusplus
}
#endif

#endif
