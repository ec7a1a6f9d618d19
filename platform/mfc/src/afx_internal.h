/* State shared by the sources of the MFC subset (not a public header). */
#ifndef TP_AFX_INTERNAL_H
#define TP_AFX_INTERNAL_H

#include "afxwin.h"
#include <tp/debug.h>

/* The per-thread state of the window machinery (one UI thread). */
struct _AFX_THREAD_STATE {
    CWnd* m_pWndInit;          /* object of the window being created */
    HHOOK m_hHookOldCbtFilter; /* the creation hook */
    MSG m_lastSentMsg;         /* the message being processed (Default) */
    int m_nModalDialogs;       /* modal dialogs running */
    HWND m_hWndModal;          /* the innermost modal dialog */
};

_AFX_THREAD_STATE* AfxGetThreadState();

const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry,
                                                   UINT nMsg, UINT nCode, UINT nID);

/* After WM_NCDESTROY: the window procedure restored, the object detached. */
void _AfxDetachAfterNcDestroy(CWnd* pWnd);

/* Handles of objects that may be NULL pointers. */
inline HWND _AfxHwnd(const CWnd* p) { return p != NULL ? p->m_hWnd : NULL; }
inline HMENU _AfxHmenu(const CMenu* p) { return p != NULL ? p->m_hMenu : NULL; }
inline HGDIOBJ _AfxHgdi(const CGdiObject* p) { return p != NULL ? p->m_hObject : NULL; }
inline HDC _AfxHdc(const CDC* p) { return p != NULL ? p->m_hDC : NULL; }

/* Whether the application's message loop is running (Run). */
extern BOOL g_afxRunning;

/* Built-in texts of the framework's prompts (AFX_IDP_...), NULL if unknown. */
LPCTSTR _AfxBuiltinString(UINT nID);

/* Temporary objects of foreign handles, deleted by AfxDeleteTempMaps. */
CGdiObject* _AfxTempGdiObject(HGDIOBJ h);
CDC* _AfxTempDC(HDC h);
CMenu* _AfxTempMenu(HMENU h);

#endif
