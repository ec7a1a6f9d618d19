/* The plug-in host's service object (frame.dll) and the plug-in entry.
 *
 * A plug-in is a shared library in the plug-ins folder that exports the C
 * function   void SetConvigService(CConvigService* pService);
 * The host loads every "*.dll" of the folder (LoadLibraryA), calls
 * SetConvigService once, and later calls each startup callback (event 1)
 * with the main frame, once the frame exists. A library that does not load
 * or lacks the export is reported and skipped.
 *
 * Table of virtual functions (Itanium C++ ABI). The class has no virtual
 * destructor (a virtual destructor would take two slots), so the slots are
 * exactly the declaration order below:
 *   0 GetVersion   1 GetBaseDirectory   2 GetMainFrame   3 GetConfigDirectory
 *   4 RegisterCallback   5 SetStatusText   6 AddToolBar
 * A client may declare its own class with seven virtual functions in this
 * order (the ones it does not call under any name) and call through it.
 * GetBaseDirectory and GetConfigDirectory return CString by value, as MFC
 * does: CString has a non-trivial copy constructor and destructor, so the
 * caller passes the address of the result's storage as a hidden first
 * argument (before this); a client declaring `virtual CString
 * GetBaseDirectory()` with MFC's CString gets exactly that. */
#ifndef TP_CONFIGURATOR_CONVIGSERVICE_H
#define TP_CONFIGURATOR_CONVIGSERVICE_H

#include <afxwin.h>

TP_BEGIN_EXPORTS

/* A plug-in callback; for event 1 (startup) the argument is the main frame. */
typedef BOOL (*CONVIGCALLBACK)(CWnd* pMainFrame);

#define CONVIG_EVENT_STARTUP 1

class CConvigService
{
public:
    /* 0: the host's interface version (1). */
    virtual int GetVersion() = 0;
    /* 1: the base directory, ending with a path separator ('\'); the
     * plug-in's settings live under its "Config" folder. */
    virtual CString GetBaseDirectory() = 0;
    /* 2: the main frame, or null before it exists. */
    virtual CWnd* GetMainFrame() = 0;
    /* 3: the open configuration's folder, ending with '\' (empty when none). */
    virtual CString GetConfigDirectory() = 0;
    /* 4: registers a callback for an event; FALSE for an unknown event or a
     * null callback. */
    virtual BOOL RegisterCallback(int nEvent, CONVIGCALLBACK pfnCallback) = 0;
    /* 5: shows a text in the main frame's status line. */
    virtual void SetStatusText(LPCSTR lpszText) = 0;
    /* 6: registers a toolbar built from the toolbar resource nID (type 241)
     * and bitmap nID of hInstance, nButtons buttons, titled lpszName; its
     * buttons send their command ids to the main frame. FALSE when the
     * resources are missing or do not match. */
    virtual BOOL AddToolBar(HINSTANCE hInstance, UINT nID, LPCSTR lpszName, int nButtons) = 0;

protected:
    ~CConvigService() {}
};

typedef void (*PFN_SETCONVIGSERVICE)(CConvigService* pService);

TP_END_EXPORTS

#endif
