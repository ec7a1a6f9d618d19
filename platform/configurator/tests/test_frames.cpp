// Frames, splitters and command routing of the Configurator: views created
// by run-time class name through the splitters' CreateView, every MDI
// activation and deactivation through CChildFrame7::OnMDIActivate, main
// frame commands through its OnCommand slot, modules joining the routing.
#include "host_fixture.h"

#include <afxres.h>

using namespace cfgtest;

namespace {

// The names are written as CP1251 bytes in hex escapes, so what the tests hand to the host does
// not depend on the encoding of this source file.
const char* kGlobal = "\xC3\xEB\xEE\xE1\xE0\xEB\xFC\xED\xFB\xE9 \xEC\xEE\xE4\xF3\xEB\xFC";  // Глобальный модуль
const char* kForm = "\xD1\xEF\xF0\xE0\xE2\xEE\xF7\xED\xE8\xEA.\xCA\xEE\xED\xF2\xF0\xE0\xE3\xE5\xED\xF2\xFB.\xD4\xEE\xF0\xEC\xE0.\xCC\xEE\xE4\xF3\xEB\xFC";
const char* kDescription = "\xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF6\xE8\xFF.\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5";

// The host is started once for the whole suite, so all the tests here share one running
// application and one folder of files. TearDown closes the windows after each test, even one that
// an ASSERT ended early. Files on disk are not restored by it: a test that saves a module has to
// write the old bytes back itself.
class Frames : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Host::Start("frames"); }
    static void TearDownTestSuite() { Host::Stop(); }
    void TearDown() override { Host::CloseAll(); }
};

// The slot of a virtual member function in its class's table (Itanium: the
// pointer to member holds 1 + the byte offset of the entry).
template <class PMF>
size_t Slot(PMF pmf)
{
    // A pointer to member cannot be cast to an integer, so its first word is copied out bytewise.
    // For a virtual function that word is odd: with 8-byte pointers, entry 3 lies at byte offset
    // 24 and is held as 25, and (25 - 1) / 8 gives 3 again. An even word would be the address of a
    // non-virtual function, which has no slot, and the check on the low bit reports that.
    uintptr_t raw;
    memcpy(&raw, &pmf, sizeof(raw));
    EXPECT_EQ(raw & 1, 1u);
    return (raw - 1) / sizeof(void*);
}

// Replaces one entry of an object's table of virtual functions.
class SlotPatch {
public:
    // The first word of the object points to its table, and that table belongs to the class, not
    // to the object. Patching through one object therefore redirects the call for every object of
    // the same class, including those created later. The tests depend on this: they patch through
    // a window already open and then watch a new one being made.
    SlotPatch(void* object, size_t slot, void* handler)
    {
        void** table = *(void***)object;
        m_cell = table + slot;
        DWORD old;
        // Tables of virtual functions normally lie in read-only memory, so the page must be made
        // writable before the entry is stored. The old protection is not put back, which is why
        // the destructor can write to the cell without another call.
        EXPECT_TRUE(VirtualProtect(m_cell, sizeof(void*), PAGE_EXECUTE_READWRITE, &old));
        m_orig = *m_cell;
        *m_cell = handler;
    }
    // The entry is restored when the patch leaves its scope, so a failed ASSERT that returns from
    // the test cannot leave the class redirected for the tests after it.
    ~SlotPatch() { *m_cell = m_orig; }
    void* Original() const { return m_orig; }

private:
    void** m_cell;
    void* m_orig;
};

// The handler goes into the table as a plain function address and can capture nothing, so what it
// needs is kept in function-local statics. Patch() must point to a live SlotPatch before the first
// call arrives, because the handler reads the original entry from it. The names outlast a test, so
// each user clears them first.
struct CreateViewSpy {
    static std::vector<std::string>& Names()
    {
        static std::vector<std::string> v;
        return v;
    }
    static SlotPatch*& Patch()
    {
        static SlotPatch* p = nullptr;
        return p;
    }
    // The object comes in as an ordinary first parameter, in the place where a member function
    // receives its this pointer. The parameters after it must match those of
    // CSplitterWnd::CreateView, since nothing checks the signature once the address has been cast
    // to void*.
    static BOOL Handler(CSplitterWnd* self, int row, int col, CRuntimeClass* cls, SIZE size, CCreateContext* ctx)
    {
        Names().push_back(cls ? cls->m_lpszClassName : "");
        typedef BOOL (*Fn)(CSplitterWnd*, int, int, CRuntimeClass*, SIZE, CCreateContext*);
        // The call goes to the saved address. Calling self->CreateView here would look up the
        // patched entry and recurse without end.
        return ((Fn)Patch()->Original())(self, row, col, cls, size, ctx);
    }
};

}  // namespace

TEST_F(Frames, SplitWindowsAskTheirSplitterForACBodyTextView)
{
    CFrameWnd* first = Host::Open(kGlobal);
    ASSERT_TRUE(first);
    ASSERT_STREQ(first->GetRuntimeClass()->m_lpszClassName, "CSplittFrame");
    CSplitterWnd* splitter = ((CSplittFrame*)first)->GetSplitter();
    // Looking the splitter up by window class among the frame's direct children shows that code
    // with nothing but a window handle finds the same window that GetSplitter returns.
    HWND found = FindWindowExA(first->m_hWnd, NULL, "AfxMDIFrame42", NULL);
    ASSERT_EQ(found, splitter->m_hWnd);
    CWnd* pane = splitter->GetPane(0, 0);
    ASSERT_TRUE(pane);
    EXPECT_STREQ(pane->GetRuntimeClass()->m_lpszClassName, "CBodyTextView");
    CDocument* doc = first->GetActiveDocument();
    ASSERT_TRUE(doc);
    EXPECT_STREQ(doc->GetRuntimeClass()->m_lpszClassName, "CBodyTextDoc");
    POSITION pos = doc->GetFirstViewPosition();
    EXPECT_EQ(doc->GetNextView(pos), pane);

    // Every later text window goes through the splitter class's CreateView.
    SlotPatch patch(splitter, Slot(&CSplitterWnd::CreateView), (void*)&CreateViewSpy::Handler);
    // Set before the next window is opened, since that already calls the handler.
    CreateViewSpy::Patch() = &patch;
    CreateViewSpy::Names().clear();
    CFrameWnd* second = Host::Open(kDescription);
    ASSERT_TRUE(second);
    EXPECT_EQ(CreateViewSpy::Names(), (std::vector<std::string>{"CBodyTextView"}));
    EXPECT_STREQ(second->GetActiveDocument()->GetRuntimeClass()->m_lpszClassName, "CMDDescriptionDoc");

    // ID_WINDOW_SPLIT: a second row over the same document, made the same
    // way, starting at the document's selection.
    CTextEditor* upper = (CTextEditor*)((CSplittFrame*)second)->GetSplitter()->GetPane(0, 0);
    upper->MoveCaret(CPoint(1, 2), CPoint(3, 2), TRUE);
    Host::App()->GetMainFrame()->SendMessage(WM_COMMAND, ID_WINDOW_SPLIT);
    tp::ProcessPendingMessages();
    CSplitterWnd* s2 = ((CSplittFrame*)second)->GetSplitter();
    EXPECT_EQ(s2->GetRowCount(), 2);
    EXPECT_EQ(CreateViewSpy::Names().size(), 2u);
    ASSERT_TRUE(s2->GetPane(1, 0));
    EXPECT_EQ(((CView*)s2->GetPane(1, 0))->GetDocument(), second->GetActiveDocument());
    EXPECT_EQ(((CTextEditor*)s2->GetPane(1, 0))->m_ptFirst, CPoint(1, 2));
    EXPECT_EQ(((CTextEditor*)s2->GetPane(1, 0))->m_ptSecond, CPoint(3, 2));
    // The same command works as a toggle: with two rows present it takes the second one away.
    Host::App()->GetMainFrame()->SendMessage(WM_COMMAND, ID_WINDOW_SPLIT);
    tp::ProcessPendingMessages();
    EXPECT_EQ(s2->GetRowCount(), 1);
    CreateViewSpy::Patch() = nullptr;
}

TEST_F(Frames, WorkbooksShowTheirPagesThroughTheirOwnSplitter)
{
    CFrameWnd* frame = Host::Open(kForm);
    ASSERT_TRUE(frame);
    EXPECT_STREQ(frame->GetRuntimeClass()->m_lpszClassName, "CWorkBookFrame");
    CDocument* wbDoc = frame->GetActiveDocument();
    ASSERT_TRUE(wbDoc);
    ASSERT_STREQ(wbDoc->GetRuntimeClass()->m_lpszClassName, "CWorkBookDoc");
    POSITION pos = wbDoc->GetFirstViewPosition();
    CView* wbView = wbDoc->GetNextView(pos);
    ASSERT_TRUE(wbView);
    ASSERT_STREQ(wbView->GetRuntimeClass()->m_lpszClassName, "CWorkBookView");
    HWND splitterWnd = FindWindowExA(wbView->m_hWnd, NULL, "AfxMDIFrame42", NULL);
    ASSERT_TRUE(splitterWnd);
    CSplitterWnd* splitter = (CSplitterWnd*)CWnd::FromHandlePermanent(splitterWnd);
    ASSERT_TRUE(splitter && splitter->IsKindOf(RUNTIME_CLASS(CSplitterWnd)));

    // Opened by its module's name, the workbook shows the module page.
    CDocument* page = ((CWorkBookDoc*)wbDoc)->GetActiveDocument();
    ASSERT_TRUE(page);
    EXPECT_STREQ(page->GetRuntimeClass()->m_lpszClassName, "CWBModuleDoc");
    pos = page->GetFirstViewPosition();
    CView* pageView = page->GetNextView(pos);
    EXPECT_EQ(pageView, splitter->GetPane(0, 0));
    EXPECT_STREQ(pageView->GetRuntimeClass()->m_lpszClassName, "CBodyTextView");
    CString path;
    // A round trip: the document yields an id and fills in path, and from these two
    // GetModuleFullName must rebuild the very name the window was opened by.
    EXPECT_GE(CConfigCont::DocumentToID(page, path), 1);
    EXPECT_STREQ(GetModuleFullName(CConfigCont::DocumentToID(page, path), path, 0, GetMetaData()), kForm);

    SlotPatch patch(splitter, Slot(&CSplitterWnd::CreateView), (void*)&CreateViewSpy::Handler);
    CreateViewSpy::Patch() = &patch;
    CreateViewSpy::Names().clear();
    CWorkBookView* view = (CWorkBookView*)wbView;
    // Page 0 needs a sheet view, and going back to page 1 needs a new text view, so two names are
    // recorded in that order. The refused page 5 must not create anything, which the exact
    // comparison of the list also checks.
    EXPECT_TRUE(view->ShowPage(0));
    EXPECT_TRUE(view->ShowPage(1));
    EXPECT_FALSE(view->ShowPage(5));
    EXPECT_EQ(CreateViewSpy::Names(), (std::vector<std::string>{"CSheetView", "CBodyTextView"}));
    // The module page's document stays open while its view comes and goes.
    EXPECT_EQ(((CWorkBookDoc*)wbDoc)->GetActiveDocument(), page);
    CreateViewSpy::Patch() = nullptr;
}

namespace {
struct Activation {
    CWnd* self;
    BOOL active;
    CWnd* activated;
    CWnd* deactivated;
};
struct ActivateSpy {
    static std::vector<Activation>& Log()
    {
        static std::vector<Activation> v;
        return v;
    }
    static Detour*& D()
    {
        static Detour* d = nullptr;
        return d;
    }
    // Unlike a SlotPatch, a detour changes the function itself, so calling the original while it
    // is in place would land here again. It is lifted for the duration of the real call and put
    // back afterwards. The arguments are logged first, so the log keeps the order in which the
    // activations began.
    static void Handler(CChildFrame7* self, BOOL b, CWnd* a, CWnd* d)
    {
        Log().push_back(Activation{self, b, a, d});
        D()->Unpatch();
        D()->Original<void (*)(CChildFrame7*, BOOL, CWnd*, CWnd*)>()(self, b, a, d);
        D()->Repatch();
    }
};
}  // namespace

TEST_F(Frames, EveryActivationAndDeactivationRunsOnMDIActivate)
{
    // The function is found by its decorated export name. Both window kinds opened below, the
    // split frame and the workbook frame, reach this one function of their common base, so a
    // single detour sees them both.
    void* target = Export("Frame.dll", "?OnMDIActivate@CChildFrame7@@IAEXHPAVCWnd@@0@Z");
    ASSERT_TRUE(target);
    Detour detour(target, (void*)&ActivateSpy::Handler);
    ASSERT_TRUE(detour.ok());
    ActivateSpy::D() = &detour;
    ActivateSpy::Log().clear();

    CFrameWnd* a = Host::Open(kGlobal);
    CFrameWnd* b = Host::Open(kForm);
    ASSERT_TRUE(a && b);
    Host::App()->GetMainFrame()->MDIActivate(a);
    tp::ProcessPendingMessages();

    // Looks for one record that matches in all four values, without regard to its place in the log
    // or to repeats. The double negation makes any nonzero BOOL equal to TRUE. Opening a gives (a,
    // TRUE, a, null); opening b then gives (a, FALSE, b, a) and (b, TRUE, b, a).
    auto has = [](CWnd* self, BOOL active, CWnd* act, CWnd* deact) {
        for (const Activation& x : ActivateSpy::Log())
            if (x.self == self && !!x.active == !!active && x.activated == act && x.deactivated == deact) return true;
        return false;
    };
    EXPECT_TRUE(has(a, TRUE, a, nullptr));  // the first window
    EXPECT_TRUE(has(a, FALSE, b, a));       // b comes: a goes
    EXPECT_TRUE(has(b, TRUE, b, a));
    EXPECT_TRUE(has(b, FALSE, a, b));       // back to a
    EXPECT_TRUE(has(a, TRUE, a, b));
    // The splitter's active view follows the activation.
    EXPECT_EQ(Host::App()->GetMainFrame()->GetActiveFrame(), a);
    ActivateSpy::D() = nullptr;
}

namespace {
// Both handlers raise the same counter, so a count that stays at 1 after an undo command proves
// that the command never got as far as the module.
class CTestModule : public CModule7 {
public:
    int calls = 0;
    void OnTestCommand() { ++calls; }
    void OnUndoCommand() { ++calls; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestModule, CModule7)
    ON_COMMAND(40001, OnTestCommand)
    ON_COMMAND(ID_EDIT_UNDO, OnUndoCommand)
END_MESSAGE_MAP()

struct OnCommandSpy {
    static std::vector<UINT>& Ids()
    {
        static std::vector<UINT> v;
        return v;
    }
    // The low word of w is the command id; the high word, which tells menu from accelerator, is
    // dropped. The qualified call is not virtual, so it goes straight to the base class and does
    // not come back through the patched slot.
    static BOOL Handler(SECMDIFrameWnd* self, WPARAM w, LPARAM l)
    {
        Ids().push_back(LOWORD(w));
        return self->SECMDIFrameWnd::OnCommand(w, l);
    }
};
}  // namespace

TEST_F(Frames, CommandsReachAnAttachedModuleAfterTheWindows)
{
    CMainFrame* main = Host::App()->GetMainFrame();
    CTestModule module;
    main->SendMessage(WM_COMMAND, 40001);
    EXPECT_EQ(module.calls, 0);
    EXPECT_TRUE(module.Attach(Host::App()));
    // A refused Attach must leave the existing attachment alone: the next command still reaches
    // the module, once, and GetApp still returns the application.
    EXPECT_FALSE(module.Attach(nullptr));
    main->SendMessage(WM_COMMAND, 40001);
    EXPECT_EQ(module.calls, 1);
    EXPECT_EQ(module.GetApp(), Host::App());

    // A command the text view handles stays with the view.
    CFrameWnd* f = Host::Open(kGlobal);
    ASSERT_TRUE(f);
    main->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(module.calls, 1);

    // Every command to the main frame goes through its OnCommand slot.
    SlotPatch patch(main, Slot(&CWnd::OnCommand), (void*)&OnCommandSpy::Handler);
    OnCommandSpy::Ids().clear();
    main->SendMessage(WM_COMMAND, 40001);
    tp::KeyPress(VK_F2);  // an accelerator
    tp::ProcessPendingMessages();
    // F2 arrives as a key and is turned into a command by the accelerator table, yet it passes
    // through the same slot as the command sent directly. The module has no entry for the bookmark
    // command, so its counter goes up by one, not two.
    EXPECT_EQ(OnCommandSpy::Ids(), (std::vector<UINT>{40001, ID_TEXT_NEXT_BOOKMARK}));
    EXPECT_EQ(module.calls, 2);

    // The module lives on the stack, so it has to leave the routing before the test returns. The
    // command sent afterwards shows that it is no longer called.
    module.Detach();
    main->SendMessage(WM_COMMAND, 40001);
    EXPECT_EQ(module.calls, 2);
}

TEST_F(Frames, AddMenuPutsThePopupIntoEveryMenu)
{
    CFrameWnd* f = Host::Open(kGlobal);
    ASSERT_TRUE(f);
    HMENU text = ((CMDIChildWnd*)f)->m_hMenuShared;
    ASSERT_EQ(text, Host::App()->GetTextMenu());
    char title[64] = "";
    GetMenuStringA(text, 1, title, sizeof(title), MF_BYPOSITION);
    EXPECT_STREQ(title, "&\xD2\xE5\xEA\xF1\xF2");  // Текст

    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 40010, "One");
    AppendMenuA(popup, MF_SEPARATOR, 0, NULL);
    AppendMenuA(popup, MF_STRING, 40011, "Two");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)popup, "Tinter");
    int before = GetMenuItemCount(text);
    // The popup lands at the requested zero-based position, 3, and pushes later items along. Its
    // own count of 3 includes the separator, so the item "Two" is found at index 2.
    EXPECT_TRUE(Host::App()->AddMenu(bar, 3));
    EXPECT_EQ(GetMenuItemCount(text), before + 1);
    GetMenuStringA(text, 3, title, sizeof(title), MF_BYPOSITION);
    EXPECT_STREQ(title, "Tinter");
    HMENU added = GetSubMenu(text, 3);
    ASSERT_TRUE(added);
    EXPECT_EQ(GetMenuItemCount(added), 3);
    EXPECT_EQ(GetMenuItemID(added, 2), 40011u);
    HMENU main = GetMenu(Host::App()->GetMainFrame()->m_hWnd);
    (void)main;
    EXPECT_FALSE(Host::App()->AddMenu(CreateMenu(), 0));  // no popup in it
    DestroyMenu(bar);
}

TEST_F(Frames, ClosingAModifiedModuleAsksWhetherToSaveIt)
{
    struct Case { int answer; bool closed; bool saved; };
    // Cancel keeps the window and the file, No closes without writing, Yes closes and writes.
    // Closing and saving are checked separately, because No differs from the other two answers in
    // having only one of them.
    const Case cases[] = {{IDCANCEL, false, false}, {IDNO, true, false}, {IDYES, true, true}};
    for (const Case& c : cases) {
        std::string file = Host::Dir() + "/Forms/Invoice.txt";
        std::string before;
        ASSERT_TRUE(tp::ReadFileBytes(file, before));
        CFrameWnd* f = Host::Open("\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2.\xD0\xE0\xF1\xF5\xEE\xE4\xED\xE0\xFF\xCD\xE0\xEA\xEB\xE0\xE4\xED\xE0\xFF.\xD4\xEE\xF0\xEC\xE0.\xCC\xEE\xE4\xF3\xEB\xFC");
        ASSERT_TRUE(f);
        CTextDocument* doc = Host::App()->GetActiveTextDocument();
        ASSERT_TRUE(doc);
        doc->SetSel(CPoint(0, 0), CPoint(0, 0));
        doc->Replace("x");
        int asked = 0;
        tp::SetMessageBoxHandler([&](const tp::MessageBoxRecord& box) {
            ++asked;
            // The low four bits of a message box's flags hold its button set; icon and default
            // button lie above them and are left out of the comparison.
            EXPECT_EQ(box.flags & 0x0F, (UINT)MB_YESNOCANCEL);
            return c.answer;
        });
        f->SendMessage(WM_CLOSE);
        tp::ProcessPendingMessages();
        tp::SetMessageBoxHandler(nullptr);
        EXPECT_EQ(asked, 1);
        // This works as a test for "closed" because no other window is open: each round ends with
        // CloseAll, which also removes the window that Cancel left behind.
        EXPECT_EQ(Host::App()->GetMainFrame()->GetActiveFrame() == nullptr, c.closed) << c.answer;
        std::string after;
        ASSERT_TRUE(tp::ReadFileBytes(file, after));
        EXPECT_EQ(after == "x" + before, c.saved) << c.answer;
        Host::CloseAll();
        // The next test reads the same folder, so the inserted "x" is taken out of the file again.
        if (c.saved) {
            ASSERT_TRUE(tp::WriteFileBytes(file, before));
        }
    }
}

TEST_F(Frames, TheModuleListOpensWhatADoubleClickPicks)
{
    CMainFrame* main = Host::App()->GetMainFrame();
    HWND list = main->GetModuleList();
    ASSERT_TRUE(list);
    int count = (int)::SendMessageA(list, LB_GETCOUNT, 0, 0);
    EXPECT_EQ(count, 6);  // four modules, two scripts
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        ::SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
        ::SendMessageA(list, LB_SETCURSEL, i, 0);
        // LB_SETCURSEL moves the selection without notifying the parent, so the double click is
        // sent the way a list box reports it: the control id in the low word, the notification
        // code in the high word, and the list's handle as the last parameter.
        main->SendMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), LBN_DBLCLK), (LPARAM)list);
        tp::ProcessPendingMessages();
        CFrameWnd* f = main->GetActiveFrame();
        ASSERT_TRUE(f) << text;
        EXPECT_EQ(Host::App()->FindModuleFrame(text), f) << text;  // a name or a path of the folder
    }
    // Six windows: one per entry.
    int frames = 0;
    // The windows stay open through the loop, so the MDI client's children can be counted at the
    // end. Fewer than six would mean that two entries shared a window.
    for (HWND h = GetWindow(main->m_hWndMDIClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) ++frames;
    EXPECT_EQ(frames, 6);
}

namespace {
// A view derived from the Configurator's text view with data of its own,
// put in place of a split window's pane the way a plug-in does it.
class CReplacementView : public CBodyTextView {
    DECLARE_DYNCREATE(CReplacementView)
public:
    // Counted in the override before the base class runs, so a second initial update shows up as 2
    // whoever causes it.
    int m_nInitialUpdates = 0;
    char m_tail[40] = {};
    virtual void OnInitialUpdate()
    {
        ++m_nInitialUpdates;
        CBodyTextView::OnInitialUpdate();
    }
};
IMPLEMENT_DYNCREATE(CReplacementView, CBodyTextView)
}  // namespace

TEST_F(Frames, APaneReplacedTheWayAPlugInDoesItKeepsWorking)
{
    CFrameWnd* frame = Host::Open(kGlobal);
    ASSERT_TRUE(frame);
    CSplitterWnd* splitter = (CSplitterWnd*)CWnd::FromHandle(FindWindowExA(frame->m_hWnd, NULL, "AfxMDIFrame42", NULL));
    CView* old = (CView*)splitter->GetPane(0, 0);
    CDocument* doc = frame->GetActiveDocument();
    ASSERT_TRUE(old && doc);

    // CSplitterWnd finds a pane by looking for a child window with that cell's id, and its
    // CreateView fails when one exists. Moving the old view under the frame empties the cell
    // without destroying the view, which remains attached to the document.
    old->SetParent(frame);
    old->ShowWindow(SW_HIDE);
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CReplacementView);
    ctx.m_pCurrentDoc = doc;
    ASSERT_TRUE(splitter->CreateView(0, 0, RUNTIME_CLASS(CReplacementView), CSize(0, 0), &ctx));
    CReplacementView* view = (CReplacementView*)splitter->GetPane(0, 0);
    ASSERT_TRUE(view && view != old);
    // Creating the view with the document in its context appends it to the document's list, giving
    // old, new. Swapping the two entries gives new, old, so code that asks for the document's
    // first view gets the replacement, while the old view stays listed and is closed together with
    // the document.
    POSITION pOld = doc->m_viewList.Find(old), pNew = doc->m_viewList.Find(view);
    ASSERT_TRUE(pOld && pNew);
    doc->m_viewList.SetAt(pOld, view);
    doc->m_viewList.SetAt(pNew, old);
    // CreateView does not send the initial update when it is given a context, so the code that
    // replaces the pane has to do it. The count of 1 checked below would show a missing or a
    // doubled call.
    view->OnInitialUpdate();
    splitter->RecalcLayout();
    splitter->SetActivePane(0, 0, NULL);
    tp::ProcessPendingMessages();
    POSITION pos = doc->GetFirstViewPosition();
    EXPECT_EQ(doc->GetNextView(pos), view);
    EXPECT_EQ(view->m_nInitialUpdates, 1);
    EXPECT_EQ(frame->GetActiveView(), view);

    // The frame keeps the splitter as its client; the new view edits.
    frame->MoveWindow(0, 0, 600, 400);
    tp::ProcessPendingMessages();
    CRect client, pane;
    frame->GetClientRect(&client);
    splitter->GetClientRect(&pane);
    EXPECT_EQ(pane.Width(), client.Width());
    view->SetFocus();
    tp::TypeText("ab");
    tp::ProcessPendingMessages();
    CString text;
    ((CTextDocument*)doc)->GetText(text);
    EXPECT_EQ(std::string((LPCSTR)text).compare(0, 4, "ab//"), 0);
    EXPECT_EQ(view->m_ptSecond, CPoint(2, 0));
    EXPECT_EQ(old->m_hWnd != NULL, true);

    // Closing asks once, then takes both views and the document.
    int asked = 0;
    tp::SetMessageBoxHandler([&](const tp::MessageBoxRecord&) {
        ++asked;
        return IDNO;
    });
    frame->SendMessage(WM_CLOSE);
    tp::ProcessPendingMessages();
    tp::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Host::App()->GetMainFrame()->GetActiveFrame(), nullptr);
}

namespace {
// Puts a CReplacementView in place of a split window's pane during the
// window's first activation, as a plug-in's activation hook does, then lets
// the frame's own OnMDIActivate run.
struct ReplaceOnFirstActivation {
    static Detour*& D()
    {
        static Detour* d = nullptr;
        return d;
    }
    // Also serves as the flag that the replacement has been done: while it is null, the next
    // activation of a split window tries again. A test must reset it before opening its window, as
    // it keeps its value between tests.
    static CReplacementView*& View()
    {
        static CReplacementView* v = nullptr;
        return v;
    }
    static void Handler(CChildFrame7* self, BOOL b, CWnd* a, CWnd* d)
    {
        // Deactivations pass through the same function with b false and must not trigger the
        // replacement. The class check comes before the cast, since other kinds of child frame
        // arrive here too and have no such splitter.
        if (b && !View() && self->IsKindOf(RUNTIME_CLASS(CSplittFrame))) {
            CSplitterWnd* splitter = ((CSplittFrame*)self)->GetSplitter();
            CView* old = (CView*)splitter->GetPane(0, 0);
            CDocument* doc = old ? old->GetDocument() : nullptr;
            if (old && doc) {
                old->SetParent(self);
                old->ShowWindow(SW_HIDE);
                CCreateContext ctx;
                ctx.m_pNewViewClass = RUNTIME_CLASS(CReplacementView);
                ctx.m_pCurrentDoc = doc;
                splitter->CreateView(0, 0, RUNTIME_CLASS(CReplacementView), CSize(0, 0), &ctx);
                View() = (CReplacementView*)splitter->GetPane(0, 0);
                POSITION pOld = doc->m_viewList.Find(old), pNew = doc->m_viewList.Find(View());
                doc->m_viewList.SetAt(pOld, View());
                doc->m_viewList.SetAt(pNew, old);
                View()->OnInitialUpdate();
                splitter->RecalcLayout();
                splitter->SetActivePane(0, 0, NULL);
            }
        }
        // The frame's own code runs after the swap, so it finds the new view already in the pane
        // and made active.
        D()->Unpatch();
        D()->Original<void (*)(CChildFrame7*, BOOL, CWnd*, CWnd*)>()(self, b, a, d);
        D()->Repatch();
    }
};
}  // namespace

// A new module window is activated once its views had their initial update,
// so a view put in place during the first activation gets exactly one.
TEST_F(Frames, AViewReplacedInTheFirstActivationHasOneInitialUpdate)
{
    void* target = Export("Frame.dll", "?OnMDIActivate@CChildFrame7@@IAEXHPAVCWnd@@0@Z");
    ASSERT_TRUE(target);
    Detour detour(target, (void*)&ReplaceOnFirstActivation::Handler);
    ASSERT_TRUE(detour.ok());
    ReplaceOnFirstActivation::D() = &detour;
    ReplaceOnFirstActivation::View() = nullptr;
    CFrameWnd* frame = Host::Open(kGlobal);
    ReplaceOnFirstActivation::D() = nullptr;
    ASSERT_TRUE(frame);
    CReplacementView* view = ReplaceOnFirstActivation::View();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->m_nInitialUpdates, 1);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(Host::App()->GetMainFrame()->GetActiveFrame(), frame);
    EXPECT_EQ(frame->GetActiveView(), view);
}

// A window shows "*" after its title while its module has unsaved changes:
// typing adds it, saving takes it away, and so does undoing back to the
// saved text; a form's window shows its module page's changes.
TEST_F(Frames, AModifiedModuleShowsAStarInItsTitle)
{
    auto title = [](CWnd* w) {
        CString s;
        w->GetWindowText(s);
        return std::string((LPCSTR)s);
    };
    for (const char* name : {kGlobal, kForm}) {
        SCOPED_TRACE(name);
        CFrameWnd* f = Host::Open(name);
        ASSERT_TRUE(f);
        const std::string clean = title(f);
        EXPECT_EQ(clean.find('*'), std::string::npos);
        // The path is taken from the active document, because for the form the file belongs to the
        // module page inside the workbook and not to the window that was opened.
        const std::string file = (LPCSTR)Host::App()->GetActiveTextDocument()->GetPathName();
        std::string saved;
        ASSERT_TRUE(tp::ReadFileBytes(file, saved));
        CTextEditor* editor = Host::App()->GetActiveTextEditor();
        ASSERT_TRUE(editor);
        editor->SetFocus();
        tp::TypeText("q");
        tp::ProcessPendingMessages();
        EXPECT_EQ(title(f), clean + " *");
        // SendMessage returns when the command has been handled, and the title is compared without
        // pumping messages, so the star must disappear within the command itself.
        Host::App()->GetMainFrame()->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
        EXPECT_EQ(title(f), clean) << "back to the saved text";
        tp::TypeText("z");
        tp::ProcessPendingMessages();
        EXPECT_EQ(title(f), clean + " *");
        Host::App()->GetMainFrame()->SendMessage(WM_COMMAND, ID_FILE_SAVE);
        tp::ProcessPendingMessages();
        EXPECT_EQ(title(f), clean);
        // Replacing the whole text from code, with no key pressed, has to mark the window as well.
        Host::App()->GetActiveTextDocument()->SetText(kGlobal);
        EXPECT_EQ(title(f), clean + " *");
        Host::CloseAll();
        // The save above put the "z" on disk. The old bytes go back after the window is closed, so
        // no open document sees its file change.
        ASSERT_TRUE(tp::WriteFileBytes(file, saved));
    }
}
