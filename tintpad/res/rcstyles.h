/* Window, dialog and control style bits used by the resource script. The
 * script is compiled without the C headers, so it names the documented
 * values here. */
#ifndef TINTPAD_RCSTYLES_H
#define TINTPAD_RCSTYLES_H

#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_TABSTOP 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L

#define DS_MODALFRAME 0x80L
#define DEFAULT_CHARSET 1

#define BS_PUSHBUTTON 0x0000L
#define BS_DEFPUSHBUTTON 0x0001L
#define BS_AUTOCHECKBOX 0x0003L
#define BS_GROUPBOX 0x0007L
#define BS_LEFTTEXT 0x0020L
#define BS_LEFT 0x0100L
#define BS_VCENTER 0x0C00L
#define BS_FLAT 0x8000L

#define ES_LOWERCASE 0x0010L
#define ES_AUTOHSCROLL 0x0080L
#define ES_READONLY 0x0800L
#define ES_NUMBER 0x2000L

#define LBS_NOTIFY 0x0001L
#define LBS_NOINTEGRALHEIGHT 0x0100L

#define SS_LEFT 0x0000L

/* The predefined control classes by their atoms, as the resource compiler
 * stores them. */
#define CLS_BUTTON 0x0080
#define CLS_EDIT 0x0081
#define CLS_STATIC 0x0082
#define CLS_LISTBOX 0x0083

#define LANG_RUSSIAN 0x19
#define SUBLANG_DEFAULT 0x01

#endif
