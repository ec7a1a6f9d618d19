// frame.dll: the main frame, the MDI child frames, modules and the
// application object.
#include "pmf.h"
#include "Frame.h"

#include "opaque.h"
#include "tp/configmodel.h"

#include <afxpriv.h>
#include <afxres.h>
#include <tp/cp1251.h>
#include <tp/modules.h>
#include <tp/qtgdi.h>
#include <tp/qtwin.h>

#include <QAction>
#include <QBitmap>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const UINT kModuleListId = 0xE800;
const int kListWidth = 230;
const int kToolBarHeight = 28;
const int kStatusHeight = 20;
const UINT kStatusLineId = 0xE801;

// Deriving from the frame class gives access to OnMDIActivate even where it is protected, so that
// its address can be taken.
struct ChildFrameAccess : CChildFrame7 {
    static void* MDIActivateAddress() { return PmfAddress(&ChildFrameAccess::OnMDIActivate); }
};

struct FrameModule {
    FrameModule()
    {
        // Runs during static initialisation. The export goes under the decorated C++ name, so a
        // lookup by that name finds the function itself.
        HMODULE h = tp::RegisterModule("frame.dll", this);
        tp::AddExport(h, "?OnMDIActivate@CChildFrame7@@IAEXHPAVCWnd@@0@Z", ChildFrameAccess::MDIActivateAddress());
    }
} g_frameModule;

// The splitter of text windows: a class of its own (its own table of
// virtual functions).
class CTextSplitter : public CSplitterWnd {
    DECLARE_DYNAMIC(CTextSplitter)
public:
    CTextSplitter() {}
};

const char* const kToolBarClass = "TpToolBar";

void RegisterToolBarClass()
{
    // A window class is registered once, however many main frames are created.
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kToolBarClass;
    // Runs for each window of the class and makes a QToolBar its widget, which AddToolBarWindow
    // then casts to and fills.
    tp::RegisterClassWithWidget(wc, [](HWND, QWidget* parent, const CREATESTRUCTA&) -> QWidget* {
        QToolBar* bar = new QToolBar(parent);
        bar->setIconSize(QSize(16, 16));
        bar->setMovable(false);
        return bar;
    });
}

}  // namespace

IMPLEMENT_DYNAMIC(CTextSplitter, CSplitterWnd)

// ---- SECMDIFrameWnd ---------------------------------------------------------

IMPLEMENT_DYNAMIC(SECMDIFrameWnd, CMDIFrameWnd)

SECMDIFrameWnd::SECMDIFrameWnd() {}
SECMDIFrameWnd::~SECMDIFrameWnd() {}

CFrameWnd* SECMDIFrameWnd::GetActiveFrame()
{
    // Before the MDI client exists there is no child to ask for, so the answer is null.
    return m_hWndMDIClient ? MDIGetActive() : NULL;
}

BOOL SECMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

// ---- CMainFrame ---------------------------------------------------------------

struct CMainFrame::Impl {
    HWND moduleList = NULL;
    HWND statusLine = NULL;
    std::vector<HWND> toolBars;
    CString status;
    // Runs parallel to the list box, so the selected index is also the index here. An entry is a
    // module's full name or the path of another file.
    std::vector<std::string> listNames;  // what each list entry opens
};

IMPLEMENT_DYNAMIC(CMainFrame, SECMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, SECMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_LBN_DBLCLK(kModuleListId, OnModuleListOpen)
    ON_WM_CLOSE()
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
    ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTile)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : m_pImpl(new Impl) {}

CMainFrame::~CMainFrame()
{
    // The application is told before m_pImpl is deleted, so the frame's accessors still work
    // during the call.
    CWinApp* app = AfxGetApp();
    if (app && app->IsKindOf(RUNTIME_CLASS(CAppFrame))) ((CAppFrame*)app)->OnMainFrameDestroyed(this);
    delete m_pImpl;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (SECMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // LBS_NOTIFY is needed for the double click to reach OnModuleListOpen. Without LBS_SORT the
    // entries keep the order in which they are added, which listNames depends on. The size is
    // provisional until RecalcLayout runs.
    m_pImpl->moduleList = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                          0, 0, kListWidth, 100, m_hWnd, (HMENU)(UINT_PTR)kModuleListId,
                                          AfxGetInstanceHandle(), NULL);
    m_pImpl->statusLine = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 100, kStatusHeight,
                                          m_hWnd, (HMENU)(UINT_PTR)kStatusLineId, AfxGetInstanceHandle(), NULL);
    // Must precede the first AddToolBarWindow, which creates windows of this class.
    RegisterToolBarClass();
    return 0;
}

void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    SECMDIFrameWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CMainFrame::RecalcLayout(BOOL bNotify)
{
    (void)bNotify;
    // Layout may be asked for before the window exists or after it is gone.
    if (!m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    // Tool bars go on top, the status line at the bottom, and the list and MDI area share the
    // rest. With a client area of 800 x 600 and one bar, top is 28 and bottom 580. The list is
    // then 230 x 552, and the MDI area starts at 230, 28 and measures 570 x 552.
    int x = 0, top = 0;
    for (HWND bar : m_pImpl->toolBars) {
        QWidget* w = tp::WidgetFromHwnd(bar);
        // A bar is as wide as its widget asks, but at least 40; without a widget it gets 80.
        int width = w ? std::max(w->sizeHint().width(), 40) : 80;
        ::MoveWindow(bar, x, 0, width, kToolBarHeight, TRUE);
        x += width + 4;
        // Set only inside the loop, so without tool bars no strip is left empty.
        top = kToolBarHeight;
    }
    int bottom = rc.Height();
    if (m_pImpl->statusLine) {
        // In a very low window bottom stops at top, so the heights computed below never turn
        // negative.
        bottom = std::max(top, bottom - kStatusHeight);
        ::MoveWindow(m_pImpl->statusLine, 4, bottom, std::max<int>(0, rc.Width() - 8), kStatusHeight, TRUE);
    }
    int list = m_pImpl->moduleList ? kListWidth : 0;
    if (m_pImpl->moduleList) ::MoveWindow(m_pImpl->moduleList, 0, top, list, std::max(0, bottom - top), TRUE);
    if (m_hWndMDIClient)
        ::MoveWindow(m_hWndMDIClient, list, top, std::max<int>(0, rc.Width() - list), std::max(0, bottom - top), TRUE);
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The usual routing goes first, so the attached modules see only the commands that nothing
    // there has handled.
    if (SECMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    if (app && app->IsKindOf(RUNTIME_CLASS(CAppFrame)))
        return ((CAppFrame*)app)->RouteToModules(nID, nCode, pExtra, pHandlerInfo);
    return FALSE;
}

void CMainFrame::AddToolBarWindow(const CConvigHost::ToolBar& bar)
{
    HWND hwnd = CreateWindowExA(0, kToolBarClass, bar.strName, WS_CHILD | WS_VISIBLE, 0, 0, 100, kToolBarHeight,
                                m_hWnd, (HMENU)(UINT_PTR)bar.nID, AfxGetInstanceHandle(), NULL);
    QToolBar* tb = qobject_cast<QToolBar*>(tp::WidgetFromHwnd(hwnd));
    // A bar without a window or toolbar widget is not recorded, so the count and the layout leave
    // it out.
    if (!hwnd || !tb) return;
    tb->setWindowTitle(tp::FromCp1251((LPCSTR)bar.strName));
    QImage strip = tp::BitmapToImage(bar.hBitmap);
    HWND frame = m_hWnd;
    // Counts buttons, not entries, because separators have no picture in the strip. With commands
    // 10, 0, 11 the last one uses the second picture.
    int image = 0;
    for (size_t i = 0; i < bar.commands.size(); ++i) {
        UINT id = bar.commands[i];
        if (id == 0) {
            tb->addSeparator();
            continue;
        }
        QIcon icon;
        // A strip with too few pictures leaves the remaining buttons without an icon: at cx 16 and
        // width 32 the third would need 48.
        if (!strip.isNull() && (image + 1) * bar.cx <= strip.width()) {
            QPixmap pm = QPixmap::fromImage(strip.copy(image * bar.cx, 0, bar.cx, std::min(bar.cy, strip.height())));
            // The classic button face grey is the transparent colour.
            pm.setMask(pm.createMaskFromColor(QColor(192, 192, 192)));
            icon = QIcon(pm);
        }
        ++image;
        // tips is indexed like commands, so it needs an entry for a separator as well.
        QAction* action = tb->addAction(icon, tp::FromCp1251((LPCSTR)bar.tips[i]));
        action->setData(id);
        // The values are captured by copy because the lambda outlives this call. The click arrives
        // as WM_COMMAND and so takes the same route as a menu command, through OnCmdMsg to the
        // modules.
        QObject::connect(action, &QAction::triggered, [frame, id, hwnd]() {
            ::SendMessageA(frame, WM_COMMAND, MAKEWPARAM(id, 0), (LPARAM)hwnd);
        });
    }
    m_pImpl->toolBars.push_back(hwnd);
    RecalcLayout();
}

int CMainFrame::GetToolBarCount() { return (int)m_pImpl->toolBars.size(); }

HWND CMainFrame::GetToolBarWindow(int nIndex)
{
    return nIndex >= 0 && nIndex < (int)m_pImpl->toolBars.size() ? m_pImpl->toolBars[nIndex] : NULL;
}

HWND CMainFrame::GetModuleList() { return m_pImpl->moduleList; }

void CMainFrame::FillModuleList()
{
    HWND list = m_pImpl->moduleList;
    if (!list) return;
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Cleared together with the list box, or the old names would no longer match the entries
    // shown.
    m_pImpl->listNames.clear();
    CMetaDataCont* md = GetMetaData();
    if (!md->IsOpen()) return;
    for (const tp::ModuleInfo& m : md->Config().Modules()) {
        ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)m.fullName.c_str());
        m_pImpl->listNames.push_back(m.fullName);
    }
    for (const std::string& rel : md->Config().OtherFiles()) {
        std::string shown;  // the list shows CP1251; the file system spells names in UTF-8
        ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)(tp::Utf8ToCp1251(rel, shown) ? shown : rel).c_str());
        // Other files are opened by their path and not by the text shown, which may have been
        // converted.
        m_pImpl->listNames.push_back((fs::path(md->Config().Dir()) / rel).string());
    }
}

void CMainFrame::OnModuleListOpen()
{
    int sel = (int)::SendMessageA(m_pImpl->moduleList, LB_GETCURSEL, 0, 0);
    // With nothing selected LB_GETCURSEL gives LB_ERR, which is -1, and the double click does
    // nothing.
    if (sel < 0 || sel >= (int)m_pImpl->listNames.size()) return;
    CAppFrame* app = (CAppFrame*)AfxGetApp();
    CString err;
    if (!app->OpenModule(m_pImpl->listNames[sel].c_str(), err)) AfxMessageBox(err, MB_ICONEXCLAMATION);
}

CString CMainFrame::GetStatusText() { return m_pImpl->status; }

void CMainFrame::SetStatusText(LPCSTR lpszText)
{
    // The text is kept here as well, so GetStatusText does not depend on the control. Null clears
    // the line.
    m_pImpl->status = lpszText ? lpszText : "";
    if (m_pImpl->statusLine) ::SetWindowTextA(m_pImpl->statusLine, m_pImpl->status);
}

void CMainFrame::OnFileSave()
{
    CAppFrame* app = (CAppFrame*)AfxGetApp();
    CFrameWnd* frame = GetActiveFrame();
    // Without an active child window, or with one that has no document, the command does nothing.
    CDocument* doc = frame ? frame->GetActiveDocument() : NULL;
    if (doc) app->SaveDocument(doc);
}

// Closing the Configurator asks about every modified module first; Cancel
// keeps it running. Then each document closes through its own class.
void CMainFrame::OnClose()
{
    std::vector<CDocument*> docs;
    for (HWND h = m_hWndMDIClient ? ::GetWindow(m_hWndMDIClient, GW_CHILD) : NULL; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // Only windows that already have a permanent object count; other children of the MDI
        // client give no document.
        CWnd* w = CWnd::FromHandlePermanent(h);
        CDocument* doc = w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? ((CFrameWnd*)w)->GetActiveDocument() : NULL;
        // Two windows may show the same document, which must be asked about and closed only once.
        if (doc && std::find(docs.begin(), docs.end(), doc) == docs.end()) docs.push_back(doc);
    }
    // SaveModified returns false on Cancel. No document has been closed at this point, so
    // returning leaves every window open, though documents saved by earlier answers stay saved.
    for (CDocument* doc : docs)
        if (!doc->SaveModified()) return;
    // Works from the collected list, since closing a document destroys its windows and would break
    // a walk along the window chain.
    for (CDocument* doc : docs) Opaque(doc)->OnCloseDocument();
    SECMDIFrameWnd::OnClose();
}

// Goes through WM_CLOSE so that leaving by the menu asks the same questions as closing the window.
void CMainFrame::OnAppExit() { SendMessage(WM_CLOSE); }

void CMainFrame::OnAppAbout()
{
    // "Конфигуратор: модули конфигурации и подключаемые модули"
    AfxMessageBox("\xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF2\xEE\xF0: \xEC\xEE\xE4\xF3\xEB\xE8 "
                  "\xEA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF6\xE8\xE8 \xE8 \xEF\xEE\xE4\xEA\xEB\xFE\xF7\xE0\xE5\xEC\xFB\xE5 "
                  "\xEC\xEE\xE4\xF3\xEB\xE8",
                  MB_ICONINFORMATION);
}

void CMainFrame::OnWindowCascade() { MDICascade(); }

void CMainFrame::OnWindowTile() { MDITile(); }

void CMainFrame::OnFileClose()
{
    CFrameWnd* frame = GetActiveFrame();
    // The child closes itself through its own WM_CLOSE handling, as if its close button had been
    // used.
    if (frame) frame->SendMessage(WM_CLOSE);
}

// ---- CChildFrame7 -----------------------------------------------------------------

IMPLEMENT_DYNCREATE(CChildFrame7, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame7, CMDIChildWnd)
    ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

CChildFrame7::CChildFrame7() {}
CChildFrame7::~CChildFrame7() {}

// The window shows its document's title, with " *" while the document (for
// a workbook: any of its pages) has changes not yet saved.
void CChildFrame7::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    // Without a document, or when its title is not wanted, the base class decides the caption.
    if (!bAddToTitle || !doc) {
        CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
        return;
    }
    CString title = doc->GetTitle();
    if (doc->IsModified()) title += " *";
    CString old;
    GetWindowText(old);
    // The caption is set only when it differs, which avoids needless redrawing if the title is
    // updated often.
    if (old != title) SetWindowText(title);
}

// A patch target: plug-ins write a 6-byte jump over its first bytes. The
// empty barrier after the call keeps the call a call, so the body does not
// shrink to a 5-byte tail jump into the base class.
TP_PATCHABLE void CChildFrame7::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    __asm__ __volatile__("" ::: "memory");
}

// ---- CSplittFrame -----------------------------------------------------------------

struct CSplittFrame::Impl {
    // The object exists from the frame's construction, but its window only after OnCreateClient.
    // The frame owns it and deletes it with Impl.
    CSplitterWnd* splitter = new CTextSplitter;
    ~Impl() { delete splitter; }
};

IMPLEMENT_DYNCREATE(CSplittFrame, CChildFrame7)

BEGIN_MESSAGE_MAP(CSplittFrame, CChildFrame7)
    ON_COMMAND(ID_WINDOW_SPLIT, OnWindowSplit)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_SPLIT, OnUpdateWindowSplit)
END_MESSAGE_MAP()

CSplittFrame::CSplittFrame() : m_pImpl(new Impl) {}
CSplittFrame::~CSplittFrame() { delete m_pImpl; }

CSplitterWnd* CSplittFrame::GetSplitter() { return m_pImpl->splitter; }

// A dynamic splitter of up to two rows; its first pane comes from the
// splitter's CreateView for the context's view class ("CBodyTextView").
BOOL CSplittFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    (void)lpcs;
    // Without a view class there is nothing to put in the first pane, and FALSE makes the creation
    // of the frame fail.
    if (!pContext || !pContext->m_pNewViewClass) return FALSE;
    CSplitterWnd* splitter = Opaque(m_pImpl->splitter);
    // At most two rows and one column, with 16 x 16 as the smallest pane.
    if (!splitter->Create(this, 2, 1, CSize(16, 16), pContext)) return FALSE;
    CWnd* pane = splitter->GetPane(0, 0);
    // The first view becomes the active one without being notified. From then on GetActiveView is
    // not null, which is what enables the split command.
    if (pane && pane->IsKindOf(RUNTIME_CLASS(CView))) SetActiveView((CView*)pane, FALSE);
    return TRUE;
}

// Splits the window into two rows over the same document, or joins them.
void CSplittFrame::OnWindowSplit()
{
    CSplitterWnd* splitter = Opaque(m_pImpl->splitter);
    // The splitter object can exist without a window, and then there are no rows to change.
    if (!splitter->m_hWnd) return;
    if (splitter->GetRowCount() > 1) {
        // Row 1 is the lower one, so joining keeps the upper pane.
        splitter->DeleteRow(1);
    } else {
        CRect rc;
        splitter->GetClientRect(&rc);
        // The upper row gets half the height but at least 20: 300 gives 150, while 30 gives 20
        // instead of 15.
        splitter->SplitRow(std::max<int>(rc.Height() / 2, 20));
    }
    splitter->RecalcLayout();
}

void CSplittFrame::OnUpdateWindowSplit(CCmdUI* pCmdUI) { pCmdUI->Enable(GetActiveView() != NULL); }

// ---- CWorkBookFrame -------------------------------------------------------------

IMPLEMENT_DYNCREATE(CWorkBookFrame, CChildFrame7)

CWorkBookFrame::CWorkBookFrame() {}
CWorkBookFrame::~CWorkBookFrame() {}

CDocument* CWorkBookFrame::GetActiveDocument()
{
    // A workbook's client window is not necessarily a view the base class knows of, so its
    // document is taken from the client itself. The title, the save command and OnClose all ask
    // through this method. Another kind of client falls back to the base class.
    CWnd* client = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
    if (client && client->IsKindOf(RUNTIME_CLASS(CWorkBookView))) return ((CWorkBookView*)client)->GetDocument();
    return CChildFrame7::GetActiveDocument();
}

// ---- CModule7 ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CModule7, CCmdTarget)

BEGIN_MESSAGE_MAP(CModule7, CCmdTarget)
END_MESSAGE_MAP()

CModule7::CModule7() : m_pApp(NULL) {}

// Detaching here keeps the application from holding a pointer to a destroyed module.
CModule7::~CModule7() { Detach(); }

BOOL CModule7::Attach(CAppFrame* pApp)
{
    // Null is refused before anything changes, so an existing attachment stays.
    if (!pApp) return FALSE;
    // Attaching again to the same application succeeds without adding the module a second time.
    if (m_pApp == pApp) return TRUE;
    // A module belongs to one application at a time, so it leaves the old one first.
    Detach();
    // Set before AddModule, so GetApp already answers while the application adds the module.
    m_pApp = pApp;
    pApp->AddModule(this);
    return TRUE;
}

void CModule7::Detach()
{
    // The pointer is cleared only after the removal, so GetApp still works during it. A second
    // Detach finds null and does nothing.
    if (m_pApp) m_pApp->RemoveModule(this);
    m_pApp = NULL;
}

// Null while the module is not attached.
CAppFrame* CModule7::GetApp() { return m_pApp; }
