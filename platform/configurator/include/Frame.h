/* frame.dll: the Configurator's frames, application object and modules.
 *
 * Exported: SECMDIFrameWnd (base of the main frame), CMainFrame, CChildFrame7
 * (base of every MDI child frame), CSplittFrame, CWorkBookFrame, CAppFrame
 * (the application object, a CWinApp), CModule7 (a command target that
 * joins the application's command routing once attached).
 * Every class derives singly from its MFC base.
 *
 * Decorated export name in the module's export table (GetProcAddress of
 * GetModuleHandleA("Frame.dll"), module names match without regard to case):
 *   ?OnMDIActivate@CChildFrame7@@IAEXHPAVCWnd@@0@Z  CChildFrame7::OnMDIActivate */
#ifndef TP_CONFIGURATOR_FRAME_H
#define TP_CONFIGURATOR_FRAME_H

#include <afxwin.h>
#include <afxext.h>

#include "Seven.h"
#include "PluginHost.h"

TP_BEGIN_EXPORTS

class CAppFrame;

class SECMDIFrameWnd : public CMDIFrameWnd
{
    DECLARE_DYNAMIC(SECMDIFrameWnd)
public:
    SECMDIFrameWnd();
    virtual ~SECMDIFrameWnd();

    /* The active MDI child frame, or null. */
    virtual CFrameWnd* GetActiveFrame();
    /* The frame's command handling: routes the command to the active
     * child frame, its view and document, then to the attached modules and
     * the application. */
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
};

class CMainFrame : public SECMDIFrameWnd
{
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    virtual ~CMainFrame();
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    /* Toolbars along the top, the module list on the left, the MDI area. */
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    /* Adds a toolbar window built from a plug-in's toolbar. */
    void AddToolBarWindow(const CConvigHost::ToolBar& bar);
    int GetToolBarCount();
    HWND GetToolBarWindow(int nIndex);
    /* Fills the module list from the configuration. */
    void FillModuleList();
    HWND GetModuleList();
    CString GetStatusText();
    void SetStatusText(LPCSTR lpszText);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnFileSave();
    afx_msg void OnFileClose();
    afx_msg void OnModuleListOpen();
    afx_msg void OnClose();
    afx_msg void OnAppExit();
    afx_msg void OnAppAbout();
    afx_msg void OnWindowCascade();
    afx_msg void OnWindowTile();
    DECLARE_MESSAGE_MAP()

private:
    struct Impl;
    Impl* m_pImpl;
    friend class CAppFrame;
};

class CChildFrame7 : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CChildFrame7)
public:
    CChildFrame7();
    virtual ~CChildFrame7();
    /* The document's title, with " *" while it has unsaved changes. */
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

protected:
    /* Runs at every activation and deactivation of the frame. */
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    DECLARE_MESSAGE_MAP()
};

/* A text module's window: a splitter (window class "AfxMDIFrame42") whose
 * pane 0, 0 is created by the splitter's CreateView for the run-time class
 * "CBodyTextView". ID_WINDOW_SPLIT adds or removes a second row. */
class CSplittFrame : public CChildFrame7
{
    DECLARE_DYNCREATE(CSplittFrame)
public:
    CSplittFrame();
    virtual ~CSplittFrame();
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CSplitterWnd* GetSplitter();

protected:
    afx_msg void OnWindowSplit();
    afx_msg void OnUpdateWindowSplit(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    struct Impl;
    Impl* m_pImpl;
};

/* A workbook's window: one CWorkBookView over the CWorkBookDoc. */
class CWorkBookFrame : public CChildFrame7
{
    DECLARE_DYNCREATE(CWorkBookFrame)
public:
    CWorkBookFrame();
    virtual ~CWorkBookFrame();
    /* The workbook's document, not the active page's. */
    virtual CDocument* GetActiveDocument();
};

/* A command target that joins the application's command routing: once
 * attached, commands that neither the active frame, view nor document
 * handled reach the module's message map. */
class CModule7 : public CCmdTarget
{
    DECLARE_DYNAMIC(CModule7)
public:
    CModule7();
    virtual ~CModule7();

    BOOL Attach(CAppFrame* pApp);
    void Detach();
    CAppFrame* GetApp();

protected:
    DECLARE_MESSAGE_MAP()

private:
    CAppFrame* m_pApp;
    friend class CAppFrame;
};

/* The Configurator's application object. */
class CAppFrame : public CWinApp
{
    DECLARE_DYNAMIC(CAppFrame)
public:
    CAppFrame();
    virtual ~CAppFrame();

    /* Inserts the popup of hMenu (its submenu 0) into the main menu, and
     * into the menu of every document type, before the item at nPos
     * (appended when nPos is past the end). Returns FALSE for a menu
     * without a popup. The popup stays owned by hMenu's owner. */
    BOOL AddMenu(HMENU hMenu, int nPos);

    /* Modules attached with CModule7::Attach, in attach order. */
    void AddModule(CModule7* pModule);
    void RemoveModule(CModule7* pModule);
    /* Routes a command to the attached modules; TRUE when one handled it. */
    BOOL RouteToModules(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    /* Before InitInstance: the configuration folder, the plug-ins folder
     * (null: none) and the base directory the service object reports
     * (created with its Config folder when missing). */
    void SetStartupOptions(LPCSTR lpszConfigDir, LPCSTR lpszPluginsDir, LPCSTR lpszBaseDir);
    /* Builds the main frame, opens the configuration, loads the plug-ins and
     * runs their startup callbacks. FALSE (GetStartupError says why) when
     * the base directory or the configuration cannot be used. */
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    CString GetStartupError();

    /* The host's own operations (used by the app and its tests). */
    BOOL OpenConfiguration(LPCSTR lpszDir, CString& strError);
    /* Opens (or activates) a module by full name, or a file by path; the
     * frame of its window, or null with a reason. */
    CFrameWnd* OpenModule(LPCSTR lpszNameOrPath, CString& strError);
    CFrameWnd* FindModuleFrame(LPCSTR lpszNameOrPath);
    /* The text document and the text editor of the active window (for a
     * workbook: of its active page), or null. */
    CTextDocument* GetActiveTextDocument();
    CTextEditor* GetActiveTextEditor();
    CMainFrame* GetMainFrame();
    CConvigHost* GetPluginHost();
    HMENU GetTextMenu();
    HACCEL GetAccelerators();
    /* Saves a document under its file (a workbook: its module page). */
    BOOL SaveDocument(CDocument* pDoc);
    /* Called by the main frame as it goes. */
    void OnMainFrameDestroyed(CMainFrame* pFrame);

private:
    struct Impl;
    Impl* m_pImpl;
};

TP_END_EXPORTS

#endif
