/* Framework-private messages. */
#ifndef TP_AFXPRIV_H
#define TP_AFXPRIV_H

#include "afxwin.h"

/* Numbers the framework's private window messages in one unbroken run, 0x0362 to 0x036E, which
   stays below WM_USER (0x0400), where an application's own messages start. */
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI  0x0363
#define WM_INITIALUPDATE    0x0364
#define WM_COMMANDHELP      0x0365
#define WM_HELPHITTEST      0x0366
#define WM_EXITHELPMODE     0x0367
#define WM_RECALCPARENT     0x0368
#define WM_SIZECHILD        0x0369
#define WM_KICKIDLE         0x036A
#define WM_QUERYCENTERWND   0x036B
#define WM_DISABLEMODAL     0x036C
#define WM_FLOATSTATUS      0x036D
#define WM_ACTIVATETOPLEVEL 0x036E

#endif /* TP_AFXPRIV_H */
