// Documents, views and frames in an MDI frame: command routing, activation,
// accelerators through the input path, closing a document, and the
// splitter window with its panes, a subclass and a replaced CreateView.
#include <afxwin.h>
#include <afxext.h>

#include <tp/qtwin.h>

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs document, view and frame classes against a live MDI main window and checks what they
// record. The fixture builds a fresh main frame for each test, and tests open child frames through
// one helper that passes the view class and document in a create context. Probe handlers, counters
// and strings in the test classes note which object was called and in what order, and the tests
// compare those notes with expected sequences. The notes kept in globals outlive a test, so they
// have to be cleared before use. Frames and auto-delete documents free themselves, so pointers to
// them go stale once their window or document is closed. The last part covers splitter panes,
// including a call redirected by rewriting a virtual table slot.
std::vector<std::string> g_route;
std::string g_handler;   // the level that takes command 500

// Each level logs its own name before it answers. ON_COMMAND_EX treats FALSE as not handled and
// lets routing go on, so g_route lists the levels asked, up to and including the one named in
// g_handler.
#define ROUTE_PROBE(level)                    \
    afx_msg BOOL OnProbe(UINT)                \
    {                                         \
        g_route.push_back(level);             \
        return g_handler == level;            \
    }

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("MfcFrameTest") {}
    ROUTE_PROBE("app")
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND_EX(500, OnProbe)
END_MESSAGE_MAP()
CTestApp theApp;

// Created with new and never deleted by the tests: the document deletes itself when it is closed
// or when its last view goes.
class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    // Live object count. The tests take a baseline or expect zero, so a document that is leaked or
    // deleted twice shows up as a wrong number.
    static int s_nAlive;
    CTestDoc() { s_nAlive++; }
    ~CTestDoc() override { s_nAlive--; }
    ROUTE_PROBE("doc")
    DECLARE_MESSAGE_MAP()
};
int CTestDoc::s_nAlive = 0;
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND_EX(500, OnProbe)
END_MESSAGE_MAP()

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    // Derived views are counted here as well, since their construction runs this base constructor.
    static int s_nAlive;
    int m_nInitialUpdates = 0;
    // Key messages in arrival order, each entry ending in a space; pressing J with the character j
    // gives "down:74 char:106 ".
    std::string m_keys;
    CTestView() { s_nAlive++; }
    ~CTestView() override { s_nAlive--; }
    int m_nDraws = 0;
    // Fills a 4 by 4 square at the top left corner, so pixel (1, 1) is inside it and can be
    // sampled by the painting test.
    void OnDraw(CDC* pDC) override
    {
        m_nDraws++;
        if (pDC != NULL && pDC->m_hDC != NULL)
            pDC->FillSolidRect(0, 0, 4, 4, RGB(10, 200, 30));
    }
    // Does not call the base class, so CView's first OnUpdate call does not happen for this view.
    // CHintView needs that call and goes round this override.
    void OnInitialUpdate() override { m_nInitialUpdates++; }
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { m_keys += "down:" + std::to_string(nChar) + " "; }
    afx_msg void OnChar(UINT nChar, UINT, UINT) { m_keys += "char:" + std::to_string(nChar) + " "; }
    ROUTE_PROBE("view")
    DECLARE_MESSAGE_MAP()
};
int CTestView::s_nAlive = 0;
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_COMMAND_EX(500, OnProbe)
END_MESSAGE_MAP()

class COtherView : public CTestView {
    // Adds no behaviour. Its separate runtime class is what lets the splitter tests tell a
    // redirected pane from an ordinary CTestView.
    DECLARE_DYNCREATE(COtherView)
};
IMPLEMENT_DYNCREATE(COtherView, CTestView)

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    // One entry for each WM_MDIACTIVATE: "on" or "off", then whether the window being activated is
    // this frame. A frame losing activation to a sibling records "off:other", and the one gaining
    // it records "on:me".
    std::vector<std::string> m_activations;
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
    {
        m_activations.push_back(std::string(bActivate ? "on" : "off") +
                                (pActivateWnd == this ? ":me" : pActivateWnd ? ":other" : ":none"));
        // The base handler still has to run, because it does the framework's own part of
        // activation, such as activating the frame's view.
        CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    }
    ROUTE_PROBE("child")
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
    ON_WM_MDIACTIVATE()
    ON_COMMAND_EX(500, OnProbe)
END_MESSAGE_MAP()

// A command target that is not a window joins the routing through the
// frame's OnCmdMsg.
class CModuleTarget : public CCmdTarget {
public:
    int m_nSettings = 0;
    afx_msg void OnSettings() { m_nSettings++; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CModuleTarget, CCmdTarget)
    ON_COMMAND(600, OnSettings)
END_MESSAGE_MAP()

class CMainFrame : public CMDIFrameWnd {
public:
    CModuleTarget m_module;
    int m_nAccelCommands = 0;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // The normal route goes first, so the module sees only commands that the view, document,
        // frames and application all declined. If it has no entry either, FALSE goes back and the
        // command counts as unhandled.
        if (CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        return m_module.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    // A plain ON_COMMAND handler returns nothing and counts as having handled the command, so
    // routing ends here.
    afx_msg void OnAccel() { m_nAccelCommands++; }
    ROUTE_PROBE("main")
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_COMMAND_EX(500, OnProbe)
    ON_COMMAND(700, OnAccel)
END_MESSAGE_MAP()

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tp::EnsureApplication();
        g_route.clear();
        g_handler.clear();
        // Must be on the heap: a frame window deletes its own object after its window is
        // destroyed.
        m_pMain = new CMainFrame;
        ASSERT_TRUE(m_pMain->Create(NULL, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
        // Makes the frame the application's main window. TearDown relies on this pointer to tell
        // whether the frame still exists.
        theApp.m_pMainWnd = m_pMain;
        ::SetActiveWindow(m_pMain->m_hWnd);
    }
    void TearDown() override
    {
        // The pointer is already null when a test closed the main window itself, as the Run test
        // does. m_pMain would then be dangling, so the check goes through theApp.
        if (theApp.m_pMainWnd != NULL)
            theApp.m_pMainWnd->DestroyWindow();   // the frame deletes itself
        tp::ProcessPendingMessages();
        AfxDeleteTempMaps();
        EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    }

    // Opens a child frame the way a document template would: create it with a context, then run
    // the initial update and activate it. A caller may pass its own frame, for example one that
    // builds a splitter; it must derive from CChildFrame because the result is cast to that type.
    // Returns NULL if creation fails.
    CChildFrame* OpenChild(CDocument* pDoc, CRuntimeClass* pViewClass = RUNTIME_CLASS(CTestView),
                           CMDIChildWnd* pFrame = NULL)
    {
        // Needed only while Create runs: the frame's OnCreateClient reads it to make the view and
        // attach it to the document.
        CCreateContext context;
        context.m_pNewViewClass = pViewClass;
        context.m_pCurrentDoc = pDoc;
        CMDIChildWnd* pChild = pFrame ? pFrame : new CChildFrame;
        if (!pChild->Create(NULL, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                            CRect(0, 0, 300, 200), m_pMain, &context))
            return NULL;
        // Must follow Create, since it sends the initial update to views that exist by then, and
        // makes the first pane view active.
        pChild->InitialUpdateFrame(pDoc, TRUE);
        return (CChildFrame*)pChild;
    }

    CMainFrame* m_pMain = nullptr;
};

TEST_F(FrameTest, ChildFrameHoldsItsViewAndDocument)
{
    CTestDoc* pDoc = new CTestDoc;
    CChildFrame* pChild = OpenChild(pDoc);
    ASSERT_NE(pChild, nullptr);

    EXPECT_EQ(m_pMain->MDIGetActive(), pChild);
    EXPECT_EQ(m_pMain->GetActiveFrame(), pChild);
    EXPECT_EQ(pChild->GetMDIFrame(), m_pMain);
    CView* pView = pChild->GetActiveView();
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CTestView)));
    EXPECT_EQ(pView->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(pView->GetParentFrame(), pChild);
    EXPECT_EQ(pView->GetDocument(), pDoc);
    EXPECT_EQ(pChild->GetActiveDocument(), pDoc);
    EXPECT_EQ(((CTestView*)pView)->m_nInitialUpdates, 1);

    POSITION pos = pDoc->GetFirstViewPosition();
    EXPECT_EQ(pDoc->GetNextView(pos), pView);
    // GetNextView sets the position to null after the last entry, so this shows that the document
    // has exactly one view.
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(pDoc->GetDefaultMenu(), nullptr);

    // Painting reaches OnDraw with a device context of the view.
    CTestView* pTestView = (CTestView*)pView;
    // The view may have been painted already while opening, so the test looks for an increase and
    // not for a fixed count.
    int nDraws = pTestView->m_nDraws;
    pView->Invalidate();
    QImage image = tp::GrabWindow(pView->m_hWnd);   // renders the window: WM_PAINT
    EXPECT_GT(pTestView->m_nDraws, nDraws);
    ASSERT_FALSE(image.isNull());
    // QImage pixels hold red in the high byte, unlike COLORREF, so RGB(10, 200, 30) reads as 0A C8
    // 1E. The mask drops the alpha byte.
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0x0AC81Eu);   // what OnDraw filled

    // The view fills the frame's client area.
    CRect rcClient, rcView;
    pChild->GetClientRect(&rcClient);
    pView->GetWindowRect(&rcView);
    EXPECT_EQ(rcView.Width(), rcClient.Width());
    EXPECT_EQ(rcView.Height(), rcClient.Height());
}

TEST_F(FrameTest, CommandsRouteViewDocumentFrameApplicationThenMainFrame)
{
    OpenChild(new CTestDoc);
    struct Case { const char* handler; std::vector<std::string> route; };
    // The MDI frame first sends the command to its active child, which asks view, document, child
    // frame and application. If all decline, the main frame routes it itself, and its own OnCmdMsg
    // asks the active child again before trying "main" and then the application. That is why the
    // child levels appear twice in the last two routes and the application three times in the
    // final one.
    const Case cases[] = {
        {"view", {"view"}},
        {"doc", {"view", "doc"}},
        {"child", {"view", "doc", "child"}},
        {"app", {"view", "doc", "child", "app"}},
        {"main", {"view", "doc", "child", "app", "view", "doc", "child", "app", "main"}},
        {"", {"view", "doc", "child", "app", "view", "doc", "child", "app", "main", "app"}},
    };
    for (const Case& c : cases) {
        g_route.clear();
        g_handler = c.handler;
        LRESULT lResult = m_pMain->SendMessage(WM_COMMAND, 500, 0);
        EXPECT_EQ(g_route, c.route) << "handled by " << c.handler;
        // The WM_COMMAND result is nonzero only if some level took the command.
        EXPECT_EQ(lResult != 0, *c.handler != '\0') << c.handler;
    }

    // A host object asked from the frame's OnCmdMsg.
    m_pMain->SendMessage(WM_COMMAND, 600, 0);
    // Exactly one, although the command passed the child's levels twice: the module is reached
    // only from the main frame's OnCmdMsg.
    EXPECT_EQ(m_pMain->m_module.m_nSettings, 1);
}

TEST_F(FrameTest, ActivationFollowsTheMDIClient)
{
    CTestDoc* pDoc1 = new CTestDoc;
    CTestDoc* pDoc2 = new CTestDoc;
    CChildFrame* pChild1 = OpenChild(pDoc1);
    CChildFrame* pChild2 = OpenChild(pDoc2);
    ASSERT_NE(pChild1, nullptr);
    ASSERT_NE(pChild2, nullptr);
    EXPECT_EQ(m_pMain->MDIGetActive(), pChild2);
    ASSERT_FALSE(pChild1->m_activations.empty());
    // Opening the second child took activation from the first. Only the last entry is checked
    // here, since opening also produced earlier ones.
    EXPECT_EQ(pChild1->m_activations.back(), "off:other");

    // Drops the entries made while opening, so that the comparisons below prove one message per
    // frame for a single switch.
    pChild1->m_activations.clear();
    pChild2->m_activations.clear();
    m_pMain->MDIActivate(pChild1);
    EXPECT_EQ(m_pMain->MDIGetActive(), pChild1);
    EXPECT_EQ(pChild2->m_activations, std::vector<std::string>{"off:other"});
    EXPECT_EQ(pChild1->m_activations, std::vector<std::string>{"on:me"});
    EXPECT_EQ(m_pMain->GetActiveFrame()->GetActiveDocument(), pDoc1);

    // With two children open, the next one after pChild1 can only be pChild2.
    m_pMain->MDINext();
    EXPECT_EQ(m_pMain->MDIGetActive(), pChild2);
}

TEST_F(FrameTest, ActiveChildShowsItsSharedMenuAndTheDefaultReturnsAfterTheLast)
{
    HMENU hDefault = ::CreateMenu();
    ::AppendMenuA(hDefault, MF_STRING, 1, "&File");
    ::SetMenu(m_pMain->m_hWnd, hDefault);
    m_pMain->m_hMenuDefault = hDefault;
    HMENU hShared = ::CreateMenu();
    HMENU hText = ::CreatePopupMenu();
    ::AppendMenuA(hShared, MF_STRING, 1, "&File");
    ::AppendMenuA(hShared, MF_POPUP, (UINT_PTR)hText, "&Text");

    CChildFrame* pChild = new CChildFrame;
    // Set before the frame is created, because its first activation during OpenChild is what puts
    // this menu on the main window.
    pChild->m_hMenuShared = hShared;
    ASSERT_NE(OpenChild(new CTestDoc, RUNTIME_CLASS(CTestView), pChild), nullptr);
    EXPECT_EQ(::GetMenu(m_pMain->m_hWnd), hShared);
    EXPECT_EQ(((CMDIChildWnd*)m_pMain->GetActiveFrame())->m_hMenuShared, hShared);

    // Destroys the window and with it the frame object, so pChild must not be used below. With no
    // child left the main window goes back to m_hMenuDefault, which leaves hShared attached to no
    // window and for the test to destroy, its popup included.
    pChild->MDIDestroy();
    EXPECT_EQ(m_pMain->MDIGetActive(), nullptr);
    EXPECT_EQ(::GetMenu(m_pMain->m_hWnd), hDefault);
    ::DestroyMenu(hShared);
}

TEST_F(FrameTest, AcceleratorsOfTheMainFrameComeBeforeTheFocusWindow)
{
    CChildFrame* pChild = OpenChild(new CTestDoc);
    ASSERT_NE(pChild, nullptr);
    CTestView* pView = (CTestView*)pChild->GetActiveView();
    ACCEL accel = { FCONTROL | FVIRTKEY, 'K', 700 };
    m_pMain->m_hAccelTable = ::CreateAcceleratorTableA(&accel, 1);
    pView->SetFocus();

    tp::KeyPress('K', tp::KM_CONTROL);
    EXPECT_EQ(m_pMain->m_nAccelCommands, 1);
    EXPECT_EQ(pView->m_keys.find("down:75"), std::string::npos);

    tp::KeyPress('J', 0, 'j');   // no accelerator: the view types it
    EXPECT_EQ(m_pMain->m_nAccelCommands, 1);
    EXPECT_EQ(pView->m_keys, "down:74 char:106 ");
    ::DestroyAcceleratorTable(m_pMain->m_hAccelTable);

    // The keys of the children's system menu come after the tables:
    // Ctrl+F10 maximizes the active child and Ctrl+F5 restores it, unless
    // a table takes the key.
    m_pMain->m_hAccelTable = NULL;
    tp::KeyPress(VK_F10, tp::KM_CONTROL);
    tp::ProcessPendingMessages();
    EXPECT_TRUE(pChild->IsZoomed());
    tp::KeyPress(VK_F5, tp::KM_CONTROL);
    tp::ProcessPendingMessages();
    EXPECT_FALSE(pChild->IsZoomed());
    ACCEL taken = { FCONTROL | FVIRTKEY, VK_F10, 700 };
    m_pMain->m_hAccelTable = ::CreateAcceleratorTableA(&taken, 1);
    tp::KeyPress(VK_F10, tp::KM_CONTROL);
    tp::ProcessPendingMessages();
    EXPECT_EQ(m_pMain->m_nAccelCommands, 2);
    EXPECT_FALSE(pChild->IsZoomed());
    ::DestroyAcceleratorTable(m_pMain->m_hAccelTable);
    m_pMain->m_hAccelTable = NULL;
}

TEST_F(FrameTest, ClosingADocumentDestroysItsFramesAndDeletesIt)
{
    // Compared as differences, because the counters are shared by the whole program.
    int nDocs = CTestDoc::s_nAlive, nViews = CTestView::s_nAlive;
    CTestDoc* pDoc = new CTestDoc;
    CTestDoc* pOther = new CTestDoc;
    CChildFrame* pChild1 = OpenChild(pDoc);
    OpenChild(pDoc);
    CChildFrame* pOtherChild = OpenChild(pOther);
    ASSERT_NE(pChild1, nullptr);
    EXPECT_EQ(CTestView::s_nAlive, nViews + 3);

    // Two frames show pDoc. Closing it takes both frames, their two views and the document itself,
    // leaving one document and one view above the baseline. pDoc and pChild1 are dangling from
    // here on.
    pDoc->OnCloseDocument();
    EXPECT_EQ(CTestDoc::s_nAlive, nDocs + 1);
    EXPECT_EQ(CTestView::s_nAlive, nViews + 1);
    EXPECT_EQ(m_pMain->MDIGetActive(), pOtherChild);

    // The last view leaving an auto-delete document closes it.
    pOtherChild->DestroyWindow();
    EXPECT_EQ(CTestDoc::s_nAlive, nDocs);
    EXPECT_EQ(CTestView::s_nAlive, nViews);
    EXPECT_EQ(m_pMain->MDIGetActive(), nullptr);
    EXPECT_EQ(m_pMain->GetActiveFrame(), m_pMain);
}

// The order of a template's new frame: its views' initial update, then its
// first activation (the frame is created hidden; InitialUpdateFrame shows
// and activates it).
std::vector<std::string> g_order;
// Logs the initial update only; the shared g_order lets it be compared with the activation logged
// by COrderFrame.
class COrderView : public CTestView {
    DECLARE_DYNCREATE(COrderView)
public:
    void OnInitialUpdate() override { g_order.push_back("initial update"); }
};
IMPLEMENT_DYNCREATE(COrderView, CTestView)
class COrderFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(COrderFrame)
public:
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
    {
        // Visibility is read at the moment of activation, so a frame activated before it is shown
        // leaves a different text and fails the comparison.
        if (bActivate) g_order.push_back(IsWindowVisible() ? "activate" : "activate while hidden");
        CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(COrderFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(COrderFrame, CMDIChildWnd)
    ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

TEST_F(FrameTest, ATemplatesNewFrameIsActivatedAfterItsInitialUpdate)
{
    CMultiDocTemplate* pTemplate =
        new CMultiDocTemplate(0, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(COrderFrame), RUNTIME_CLASS(COrderView));
    g_order.clear();
    CDocument* pDoc = pTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(g_order, (std::vector<std::string>{"initial update", "activate"}));
    EXPECT_TRUE(m_pMain->MDIGetActive() && m_pMain->MDIGetActive()->IsWindowVisible());
    // The document is closed before its template is deleted, since it refers to the template while
    // it goes away.
    pDoc->OnCloseDocument();
    delete pTemplate;
}

class CHintView : public CTestView {
    DECLARE_DYNCREATE(CHintView)
public:
    // Starts at -1, a value no update here sends, so a 0 proves that OnUpdate ran with the default
    // hint.
    LPARAM m_lLastHint = -1;
    // Names CView directly to skip CTestView's override, which would only count; CView's version
    // calls OnUpdate with hint 0.
    void OnInitialUpdate() override { CView::OnInitialUpdate(); }
    void OnUpdate(CView*, LPARAM lHint, CObject*) override { m_lLastHint = lHint; }
};
IMPLEMENT_DYNCREATE(CHintView, CTestView)

TEST_F(FrameTest, DocumentPathTitleAndUpdates)
{
    CTestDoc* pDoc = new CTestDoc;
    CChildFrame* pChild1 = OpenChild(pDoc, RUNTIME_CLASS(CHintView));
    CChildFrame* pChild2 = OpenChild(pDoc, RUNTIME_CLASS(CHintView));
    ASSERT_NE(pChild2, nullptr);
    CHintView* pView1 = (CHintView*)pChild1->GetActiveView();
    CHintView* pView2 = (CHintView*)pChild2->GetActiveView();
    EXPECT_EQ(pView1->m_lLastHint, 0);   // OnInitialUpdate ran OnUpdate

    pDoc->UpdateAllViews(pView1, 7);
    EXPECT_EQ(pView1->m_lLastHint, 0);   // the sender is left out
    EXPECT_EQ(pView2->m_lLastHint, 7);

    pDoc->SetPathName("C:\\Config\\Modules\\Main.txt");
    EXPECT_STREQ(pDoc->GetPathName(), "C:\\Config\\Modules\\Main.txt");
    EXPECT_STREQ(pDoc->GetTitle(), "Main.txt");
    // Bytes above 0x7F must come back unchanged from the title and, further down, from the window
    // caption.
    pDoc->SetTitle("\xCC\xEE\xE4\xF3\xEB\xFC");
    EXPECT_STREQ(pDoc->m_strTitle, "\xCC\xEE\xE4\xF3\xEB\xFC");
    CString strCaption;
    pChild1->GetWindowText(strCaption);
    EXPECT_STREQ(strCaption, "Child");   // created without FWS_ADDTOTITLE
    pChild1->ModifyStyle(0, FWS_ADDTOTITLE);
    // The style change alone does not rewrite the caption; this call makes the document's frames
    // refresh their titles.
    pDoc->UpdateFrameCounts();
    pChild1->GetWindowText(strCaption);
    EXPECT_STREQ(strCaption, "\xCC\xEE\xE4\xF3\xEB\xFC");
    EXPECT_FALSE(pDoc->IsModified());
    pDoc->SetModifiedFlag();
    EXPECT_TRUE(pDoc->IsModified());
    pDoc->OnCloseDocument();
}

TEST_F(FrameTest, RunDispatchesPostedMessagesAndEndsWhenTheMainWindowCloses)
{
    CChildFrame* pChild = OpenChild(new CTestDoc);
    ASSERT_NE(pChild, nullptr);
    // The MDI client has no permanent CWnd object, so FromHandle makes a temporary one, which must
    // not be kept for later use. It is there while Run works.
    CWnd* pTemp = CWnd::FromHandle(m_pMain->m_hWndMDIClient);   // a temporary object
    ASSERT_NE(pTemp, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(m_pMain->m_hWndMDIClient), nullptr);

    // Stops the route at the child frame, so a single pass of three levels is expected. The
    // command is posted before WM_CLOSE and therefore handled while the windows still exist.
    g_handler = "child";
    ::PostMessageA(m_pMain->m_hWnd, WM_COMMAND, 500, 0);
    ::PostMessageA(m_pMain->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(theApp.Run(), 0);
    EXPECT_EQ(g_route, (std::vector<std::string>{"view", "doc", "child"}));
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);   // closed, destroyed and deleted
    // Zero and not a baseline: closing the main window must take every view and document with it.
    EXPECT_EQ(CTestView::s_nAlive, 0);
    EXPECT_EQ(CTestDoc::s_nAlive, 0);
}

// ---- Splitter windows -----------------------------------------------------

class CSplitChild : public CChildFrame {
public:
    CSplitterWnd m_wndSplitter;
    // Called while the frame is being created, in place of the default that makes a single view.
    // Both panes get the same context and so the same document. Returning FALSE makes the frame's
    // creation fail.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        if (!m_wndSplitter.CreateStatic(this, 1, 2))
            return FALSE;
        return m_wndSplitter.CreateView(0, 0, pContext->m_pNewViewClass, CSize(100, 100), pContext) &&
               m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(COtherView), CSize(100, 100), pContext);
    }
};

TEST_F(FrameTest, StaticSplitterCreatesPanesByRunTimeClass)
{
    CTestDoc* pDoc = new CTestDoc;
    CSplitChild* pChild = new CSplitChild;
    ASSERT_NE(OpenChild(pDoc, RUNTIME_CLASS(CTestView), pChild), nullptr);
    CSplitterWnd& split = pChild->m_wndSplitter;

    char szClass[64] = "";
    ::GetClassNameA(split.m_hWnd, szClass, sizeof(szClass));
    EXPECT_STREQ(szClass, "AfxMDIFrame42");
    EXPECT_EQ(::FindWindowExA(pChild->m_hWnd, NULL, "AfxMDIFrame42", NULL), split.m_hWnd);
    // The handle maps back to the embedded member object and not to a temporary one.
    EXPECT_EQ(CWnd::FromHandle(split.m_hWnd), &split);
    EXPECT_EQ(split.GetRowCount(), 1);
    EXPECT_EQ(split.GetColumnCount(), 2);

    CWnd* pPane0 = split.GetPane(0, 0);
    CWnd* pPane1 = split.GetPane(0, 1);
    ASSERT_NE(pPane0, nullptr);
    ASSERT_NE(pPane1, nullptr);
    EXPECT_EQ(pPane0->GetRuntimeClass(), RUNTIME_CLASS(CTestView));
    EXPECT_EQ(pPane1->GetRuntimeClass(), RUNTIME_CLASS(COtherView));
    EXPECT_EQ(pPane0->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(pPane1->GetDlgCtrlID(), split.IdFromRowCol(0, 1));
    // Sixteen ids are reserved per row, so row 2, column 3 is 35 above the first pane id. The id
    // is computed even for cells this 1 by 2 splitter does not have.
    EXPECT_EQ(split.IdFromRowCol(2, 3), AFX_IDW_PANE_FIRST + 2 * 16 + 3);
    EXPECT_EQ(split.GetPane(1, 0), nullptr);
    EXPECT_EQ(((CView*)pPane1)->GetDocument(), pDoc);
    EXPECT_EQ(pChild->GetActiveView(), pPane0);   // the first pane found becomes active

    // A pane that exists, or one out of range, is not created again.
    EXPECT_FALSE(split.CreateView(0, 0, RUNTIME_CLASS(CTestView), CSize(10, 10), NULL));
    EXPECT_FALSE(split.CreateView(0, 2, RUNTIME_CLASS(CTestView), CSize(10, 10), NULL));

    // Layout: the first column keeps its ideal width, a bar, then the rest.
    split.MoveWindow(0, 0, 400, 200);
    split.RecalcLayout();
    CRect rc0, rc1;
    pPane0->GetWindowRect(&rc0);
    pPane1->GetWindowRect(&rc1);
    // GetWindowRect gives screen coordinates; both rectangles are converted so they can be
    // compared with positions inside the splitter.
    split.ScreenToClient(&rc0);
    split.ScreenToClient(&rc1);
    EXPECT_EQ(rc0, CRect(0, 0, 100, 200));
    EXPECT_EQ(rc1.left, 100 + split.m_cxSplitterGap);
    EXPECT_EQ(rc1.right, 400);

    // Dragging the bar changes the first column's width.
    int xBar = 100 + split.m_cxSplitterGap / 2;
    // Press in the middle of the bar, move 40 to the right and release: the first column goes from
    // 100 to 140.
    split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(xBar, 50));
    split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(xBar + 40, 50));
    split.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(xBar + 40, 50));
    pPane0->GetWindowRect(&rc0);
    EXPECT_EQ(rc0.Width(), 140);

    int row = -1, col = -1;
    split.SetActivePane(0, 1);
    EXPECT_EQ(pChild->GetActiveView(), pPane1);
    EXPECT_EQ(split.GetActivePane(&row, &col), pPane1);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 1);
}

// A splitter class that decides itself which class a pane gets.
class CSwapSplitter : public CSplitterWnd {
    DECLARE_DYNAMIC(CSwapSplitter)
public:
    // Only an exact CTestView is swapped; any other class passes through unchanged. The base class
    // then creates the pane as usual.
    BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) override
    {
        if (pViewClass == RUNTIME_CLASS(CTestView))
            pViewClass = RUNTIME_CLASS(COtherView);
        return CSplitterWnd::CreateView(row, col, pViewClass, sizeInit, pContext);
    }
};
IMPLEMENT_DYNAMIC(CSwapSplitter, CSplitterWnd)

class CDynamicChild : public CChildFrame {
public:
    CSwapSplitter m_wndSplitter;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        // Up to two rows and two columns, each at least 10 by 10. The splitter starts with one
        // pane and makes further ones as it is split.
        return m_wndSplitter.Create(this, 2, 2, CSize(10, 10), pContext);
    }
};

TEST_F(FrameTest, DynamicSplitterCreatesItsFirstPaneThroughTheVirtualCreateView)
{
    CTestDoc* pDoc = new CTestDoc;
    CDynamicChild* pChild = new CDynamicChild;
    ASSERT_NE(OpenChild(pDoc, RUNTIME_CLASS(CTestView), pChild), nullptr);
    CSplitterWnd& split = pChild->m_wndSplitter;
    CWnd* pPane = split.GetPane(0, 0);
    ASSERT_NE(pPane, nullptr);
    EXPECT_EQ(pPane->GetRuntimeClass(), RUNTIME_CLASS(COtherView));

    // Splitting adds a pane of the dynamic class for the same document.
    split.MoveWindow(0, 0, 300, 200);
    EXPECT_TRUE(split.SplitRow(80));
    EXPECT_EQ(split.GetRowCount(), 2);
    CWnd* pLower = split.GetPane(1, 0);
    ASSERT_NE(pLower, nullptr);
    EXPECT_EQ(((CView*)pLower)->GetDocument(), pDoc);
    EXPECT_FALSE(split.SplitRow(40));   // at most two rows
    split.DeleteRow(1);
    EXPECT_EQ(split.GetRowCount(), 1);
    EXPECT_EQ(split.GetPane(1, 0), nullptr);
}

// Replacing the CreateView entry of a splitter class's table, the way a
// plug-in redirects the panes of a host's splitters. The handler's class has
// external linkage: no object of it is ever constructed, and a class of an
// anonymous namespace would let the compiler drop its members as unreachable.
CRuntimeClass* const g_pOtherViewClass = RUNTIME_CLASS(COtherView);

}  // namespace

// Original CreateView functions, keyed by the splitter's runtime class name, because each class
// has its own virtual table and may have its own entry.
CMapStringToPtr g_origCreateView;
// The member function seen as a plain one: the object is passed as an explicit first argument,
// where the calling convention puts the hidden this pointer.
typedef BOOL (*PFN_CREATEVIEW)(CSplitterWnd*, int, int, CRuntimeClass*, SIZE, CCreateContext*);

// Its handler runs with this pointing at some other splitter object, so the class must not gain
// data members and may use only what CSplitterWnd provides.
class CCreateViewHook : public CSplitterWnd {
public:
    BOOL OnCreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
    {
        if (strcmp(pViewClass->m_lpszClassName, "CTestView") == 0)
            pViewClass = g_pOtherViewClass;
        void* pOrig = NULL;
        // GetRuntimeClass is virtual and reports the real splitter's class, not the hook's. The
        // original must be stored under that name before the table slot is changed.
        g_origCreateView.Lookup(GetRuntimeClass()->m_lpszClassName, pOrig);
        return ((PFN_CREATEVIEW)pOrig)(this, row, col, pViewClass, sizeInit, pContext);
    }
};

namespace {

TEST_F(FrameTest, ReplacedCreateViewEntryRedirectsExistingSplitters)
{
    CTestDoc* pDoc = new CTestDoc;
    CSplitChild* pChild = new CSplitChild;
    ASSERT_NE(OpenChild(pDoc, RUNTIME_CLASS(CTestView), pChild), nullptr);
    CSplitterWnd& split = pChild->m_wndSplitter;
    CWnd* pOld = split.GetPane(0, 0);
    ASSERT_NE(pOld, nullptr);

    // The entry of CSplitterWnd::CreateView in the object's table.
    BOOL (CSplitterWnd::*pmf)(int, int, CRuntimeClass*, SIZE, CCreateContext*) = &CSplitterWnd::CreateView;
    // Layout of a member function pointer in the Itanium C++ ABI. For a virtual function ptr is 1
    // plus the byte offset in the virtual table; for a non-virtual one it is the code address.
    struct { uintptr_t ptr; ptrdiff_t adj; } rep;
    memcpy(&rep, &pmf, sizeof(rep));
    ASSERT_EQ(rep.ptr & 1, 1u);
    void** vtbl = *(void***)&split;
    // Removes the 1 and turns bytes into an index: with 8-byte pointers, a ptr of 81 would mean
    // offset 80 and slot 10.
    size_t slot = (rep.ptr - 1) / sizeof(void*);
    DWORD dwOld;
    // Virtual tables normally sit in read-only memory, so writing the slot would fault without
    // this.
    ASSERT_TRUE(::VirtualProtect(&vtbl[slot], sizeof(void*), PAGE_EXECUTE_READWRITE, &dwOld));
    void* pSaved = vtbl[slot];
    g_origCreateView.SetAt(split.GetRuntimeClass()->m_lpszClassName, pSaved);
    // OnCreateView must stay non-virtual: its ptr is then the address to store, and not another
    // table offset.
    BOOL (CCreateViewHook::*pHook)(int, int, CRuntimeClass*, SIZE, CCreateContext*) = &CCreateViewHook::OnCreateView;
    memcpy(&rep, &pHook, sizeof(rep));
    vtbl[slot] = (void*)rep.ptr;

    // The old pane leaves the splitter (hidden, still in the document's
    // list); the new one is created through the replaced entry.
    pOld->SetParent(pChild);
    pOld->ShowWindow(SW_HIDE);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CTestView);
    context.m_pCurrentDoc = pDoc;
    CSplitterWnd* pSplit = &split;
    EXPECT_TRUE(pSplit->CreateView(0, 0, RUNTIME_CLASS(CTestView), CSize(0, 0), &context));
    // The table is shared by all plain CSplitterWnd objects, so the original entry goes back
    // before any other splitter creates panes.
    vtbl[slot] = pSaved;

    CWnd* pNew = split.GetPane(0, 0);
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->GetRuntimeClass(), RUNTIME_CLASS(COtherView));
    EXPECT_NE(pNew, pOld);

    // The new view takes the old one's place in the view list.
    POSITION posOld = pDoc->m_viewList.Find(pOld);
    POSITION posNew = pDoc->m_viewList.Find(pNew);
    ASSERT_NE(posOld, nullptr);
    ASSERT_NE(posNew, nullptr);
    // New views are added at the end, so the list runs old, second pane, new. Swapping the two
    // entries gives new, second pane, old, with no view lost or listed twice.
    pDoc->m_viewList.SetAt(posOld, pNew);
    pDoc->m_viewList.SetAt(posNew, pOld);
    POSITION pos = pDoc->GetFirstViewPosition();
    EXPECT_EQ(pDoc->GetNextView(pos), pNew);

    // The frame lays out the splitter, not the hidden view beside it.
    pChild->MoveWindow(0, 0, 320, 240);
    CRect rcClient, rcSplit, rcOld;
    pChild->GetClientRect(&rcClient);
    split.GetWindowRect(&rcSplit);
    pOld->GetWindowRect(&rcOld);
    EXPECT_EQ(rcSplit.Width(), rcClient.Width());
    EXPECT_FALSE(pOld->IsWindowVisible());
    split.SetActivePane(0, 0);
    EXPECT_EQ(pChild->GetActiveView(), pNew);
}

}  // namespace
