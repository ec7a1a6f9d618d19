// What the plug-in uses of its hosts, declared by the plug-in itself: the
// plug-in host's service object and the classes and functions that the
// Configurator's DLLs export (TxtEdt.dll, Seven.dll, frame.dll, BkEnd.dll,
// type32.dll).
//
// These declarations must match the hosts' binary interface: the same base
// classes, the virtual functions in the same order (so that every slot of a
// table of virtual functions is where the host put it), the same data
// members (so that sizes and field offsets agree). Non-virtual members are
// declared only where the plug-in calls them; they do not change the layout.
#ifndef TINTPAD_HOSTINTERFACE_H
#define TINTPAD_HOSTINTERFACE_H

#include <afxwin.h>
#include <afxext.h>

class CAppFrame;
class CMetaDataCont;
class CTextDocument;

// ---- The plug-in host -------------------------------------------------------

// A startup callback; the argument is the main frame.
typedef BOOL (*CONVIGCALLBACK)(CWnd* pMainFrame);

// The callback event of the startup.
#define CONVIG_EVENT_STARTUP 1

// The service object that the plug-in host hands to SetConvigService. Seven
// slots, no virtual destructor; the plug-in calls slots 1, 4 and 6.
class CConvigService
{
public:
    virtual int GetVersion();                                       // 0
    virtual CString GetBaseDirectory();                             // 1: ends with '\'
    virtual CWnd* GetMainFrame();                                   // 2
    virtual CString GetConfigDirectory();                           // 3
    virtual BOOL RegisterCallback(int nEvent, CONVIGCALLBACK pfn);  // 4
    virtual void SetStatusText(LPCSTR lpszText);                    // 5
    virtual BOOL AddToolBar(HINSTANCE hInstance, UINT nID, LPCSTR lpszName, int nButtons);  // 6

protected:
    ~CConvigService() {}
};

// ---- TxtEdt.dll ---------------------------------------------------------------

namespace tp { class TextStore; struct EditorState; }

class CTextDocument : public CDocument
{
    DECLARE_DYNCREATE(CTextDocument)
public:
    CTextDocument();
    virtual ~CTextDocument();

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    virtual void DeleteContents();
    virtual BOOL IsModified();
    virtual BOOL SaveModified();

    void GetText(CString& strText);
    void GetSel(CPoint& ptFirst, CPoint& ptSecond);
    void SetSel(CPoint ptFirst, CPoint ptSecond);
    void Replace(LPCSTR lpszText);
    int SetText(LPCSTR lpszText);
    void SetBookMark(int nLine, int bOn);
    int IsSetBookMark(int nLine);
    int GetNextBookMark(int nLine);
    // The replacements between the two are one undo step.
    void BeginUndoGroup();
    void EndUndoGroup();

protected:
    void _Replace(LPCSTR lpszText);

private:
    struct Impl;
    Impl* m_pStore;
};

class CTextEditor : public CView
{
    DECLARE_DYNCREATE(CTextEditor)
public:
    CTextEditor();
    virtual ~CTextEditor();

    CTextDocument* GetDocument();

    virtual void OnDraw(CDC* pDC);
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    virtual void ScrollToPosition(CPoint pt);
    virtual void SetShowCaret(int bShow);

    void MoveCaret(CPoint ptFirst, CPoint ptSecond, int bScroll);

    afx_msg void OnSize(UINT nType, int cx, int cy);

protected:
    void UpdateBars(int bRedraw);
    DECLARE_MESSAGE_MAP()

private:
    unsigned char m_abBase[196 - sizeof(CView)];
public:
    CPoint m_ptFirst;   // the first selection point (anchor), offset 196
    CPoint m_ptSecond;  // the second selection point (caret), offset 204
private:
    unsigned char m_abGap[4];
    tp::EditorState* m_pState;
    unsigned char m_abReserved[32];
};

class CBodyTextView : public CTextEditor
{
    DECLARE_DYNCREATE(CBodyTextView)
public:
    CBodyTextView();
    virtual ~CBodyTextView();

    CTextDocument* GetDocument();
    virtual void OnInitialUpdate();

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// ---- BkEnd.dll ------------------------------------------------------------------

namespace tp { class Configuration; struct ModuleInfo; }

// The metadata container; the plug-in only passes pointers to it along.
class CMetaDataCont
{
public:
    CMetaDataCont();
    ~CMetaDataCont();

private:
    tp::Configuration* m_pConfig;
};

CMetaDataCont* GetMetaData();

// ---- Seven.dll --------------------------------------------------------------------

class CConfigCont
{
public:
    // A document's module id (1 or more for a module of the configuration).
    static int DocumentToID(CDocument* pDoc, CString& strPath);
    // The module's path into strPath.
    static int DocumentToPath(CDocument* pDoc, CString& strPath);
};

// The full module name from id, path, 0 and the metadata container.
CString GetModuleFullName(int nID, LPCSTR lpszPath, int nFlags, CMetaDataCont* pMetaData);

class CWorkBookDoc : public CDocument
{
    DECLARE_DYNCREATE(CWorkBookDoc)
public:
    CWorkBookDoc();
    virtual ~CWorkBookDoc();

    // The document of the workbook's active page, or null.
    CDocument* GetActiveDocument();

    virtual void OnCloseDocument();
    virtual BOOL IsModified();
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    virtual BOOL SaveModified();

private:
    struct Impl;
    Impl* m_pPages;
};

// ---- frame.dll ----------------------------------------------------------------------

class SECMDIFrameWnd : public CMDIFrameWnd
{
    DECLARE_DYNAMIC(SECMDIFrameWnd)
public:
    SECMDIFrameWnd();
    virtual ~SECMDIFrameWnd();

    virtual CFrameWnd* GetActiveFrame();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
};

class CChildFrame7 : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CChildFrame7)
public:
    CChildFrame7();
    virtual ~CChildFrame7();
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

protected:
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    DECLARE_MESSAGE_MAP()
};

// A command target that joins the Configurator's command routing once
// attached.
class CModule7 : public CCmdTarget
{
    DECLARE_DYNAMIC(CModule7)
public:
    CModule7();
    virtual ~CModule7();

    BOOL Attach(CAppFrame* pApp);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CAppFrame* m_pApp;
};

// The Configurator's application object.
class CAppFrame : public CWinApp
{
    DECLARE_DYNAMIC(CAppFrame)
public:
    CAppFrame();
    virtual ~CAppFrame();

    // Inserts the popup of hMenu into the main menu before the item nPos.
    BOOL AddMenu(HMENU hMenu, int nPos);

    virtual BOOL InitInstance();
    virtual int ExitInstance();

private:
    struct Impl;
    Impl* m_pImpl;
};

// ---- type32.dll -----------------------------------------------------------------------

// A date: one 32-bit day number, returned in a register.
class CDate
{
public:
    CDate();
    CDate(int nYear, int nMonth, int nDay);

    static CDate GetCurrentDate();

    int GetYear();
    int GetMonth();
    int GetMonthDay();

private:
    int m_nDays;
};

#endif
