// The real Tintpad.dll's hooks on the stand-in Configurator: the startup's
// command filter and code patches, the activation that replaces the first
// text window's view and diverts the splitters (so every later text view,
// workbook pages included, is the plug-in's), windows it leaves alone, the
// blocked split command, and the host commands after which the plug-in's
// editor follows the host's selection.
//
// The tests run in order in one Configurator: the activation's one-time
// jobs happen once per process. Compiled twice: TP_HOOKS_VARIANT 0 opens a
// text window first; 1 opens a workbook first and starts the plug-in in a
// Configurator whose TxtEdt.dll does not export SetBookMark (that patch
// stays inert, everything else works).
#include <gtest/gtest.h>

#include "StartupFixture.h"

#include <Frame.h>
#include <Seven.h>
#include <ScintillaTypes.h>
#include <Scintilla.h>
#include <afxres.h>
#include <tp/modules.h>
#include <tp/qtwin.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const int kVariant = TP_HOOKS_VARIANT;
const char kSetBookMark[] = "?SetBookMark@CTextDocument@@QAEXHH@Z";

class HooksEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        Scintilla_RegisterClasses(GetModuleHandleA(NULL));
        s_pSetBookMark = (const BYTE*)GetProcAddress(GetModuleHandleA("TxtEdt.dll"), kSetBookMark);
        if (kVariant == 1)
            tp::AddExport(GetModuleHandleA("TxtEdt.dll"), kSetBookMark, nullptr);
        StartupHost::Start(false);
    }
    static const BYTE* s_pSetBookMark;
    void TearDown() override { StartupHost::Stop(); }
};
const BYTE* HooksEnvironment::s_pSetBookMark = nullptr;
::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new HooksEnvironment);

const char kGlobal[] = "\xC3\xEB\xEE\xE1\xE0\xEB\xFC\xED\xFB\xE9 \xEC\xEE\xE4\xF3\xEB\xFC";  // Глобальный модуль
const char kDescription[] = "\xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF6\xE8\xFF.\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5";
// Справочник.Контрагенты.Форма.Модуль
const char kForm[] = "\xD1\xEF\xF0\xE0\xE2\xEE\xF7\xED\xE8\xEA.\xCA\xEE\xED\xF2\xF0\xE0\xE3\xE5\xED\xF2\xFB."
                     "\xD4\xEE\xF0\xEC\xE0.\xCC\xEE\xE4\xF3\xEB\xFC";
const char kBlocked[] = "\xCA\xEE\xEC\xE0\xED\xE4\xE0 \xE2\xF0\xE5\xEC\xE5\xED\xED\xEE "
                        "\xE7\xE0\xE1\xEB\xEE\xEA\xE8\xF0\xEE\xE2\xE0\xED\xE0.";  // Команда временно заблокирована.

const char kMDIActivate[] = "?OnMDIActivate@CChildFrame7@@IAEXHPAVCWnd@@0@Z";

CMainFrame* Main() { return StartupHost::App()->GetMainFrame(); }

bool InPlugin(const void* p) { return p && tp::ModuleFromAddress(p) == StartupHost::Plugin(); }

// The plug-in's view: named like the host's view, its record the plug-in's.
bool IsPluginView(CWnd* pWnd)
{
    return pWnd && std::strcmp(pWnd->GetRuntimeClass()->m_lpszClassName, "CBodyTextView") == 0 &&
           pWnd->GetRuntimeClass() != RUNTIME_CLASS(CBodyTextView) && InPlugin(pWnd->GetRuntimeClass());
}

std::vector<CView*> Views(CDocument* pDoc)
{
    std::vector<CView*> views;
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos;)
        views.push_back(pDoc->GetNextView(pos));
    return views;
}

// Where a patched function's jump leads: the handler held in its cell, or
// null when the function does not start with the jump.
void* JumpDestination(const char* pszModule, const char* pszName)
{
    const BYTE* p = (const BYTE*)GetProcAddress(GetModuleHandleA(pszModule), pszName);
    if (!p || p[0] != 0xFF || p[1] != 0x25)
        return nullptr;
    int32_t nDisp;
    memcpy(&nDisp, p + 2, 4);
    return *(void* const*)(p + 6 + nDisp);
}

CFrameWnd* Open(const char* pszName)
{
    CString err;
    CFrameWnd* pFrame = StartupHost::App()->OpenModule(pszName, err);
    EXPECT_TRUE(pFrame) << (LPCSTR)err;
    tp::ProcessPendingMessages();
    return pFrame;
}

CSplitterWnd* SplitterOf(CWnd* pParent)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(::FindWindowExA(pParent->m_hWnd, NULL, "AfxMDIFrame42", NULL));
    return pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CSplitterWnd)) ? (CSplitterWnd*)pWnd : nullptr;
}

HWND ControlOf(CWnd* pView) { return ::FindWindowExA(pView->m_hWnd, NULL, "Scintilla", NULL); }

LRESULT Sci(HWND hControl, UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return ::SendMessageA(hControl, nMsg, wParam, lParam);
}

int CaretLine(HWND hControl) { return (int)Sci(hControl, SCI_LINEFROMPOSITION, Sci(hControl, SCI_GETCURRENTPOS)); }

void Command(UINT nID)
{
    Main()->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
    tp::ProcessPendingMessages();
}

}  // namespace

TEST(HostHooks, StartupPutsTheFilterAndTheSixPatchesInPlace)
{
    ASSERT_NE(StartupHost::Plugin(), nullptr);
    // OnCommand in the main frame's table leads into the plug-in.
    uintptr_t nRaw;
    auto pmf = &CWnd::OnCommand;
    memcpy(&nRaw, &pmf, sizeof nRaw);
    void* pEntry = (*(void***)Main())[(nRaw - 1) / sizeof(void*)];
    EXPECT_TRUE(InPlugin(pEntry));

    struct Target { const char* module; const char* name; };
    const Target targets[] = {
        {"TxtEdt.dll", "?MoveCaret@CTextEditor@@QAEXVCPoint@@0H@Z"},
        {"TxtEdt.dll", "?_Replace@CTextDocument@@IAEXPBD@Z"},
        {"Frame.dll", kMDIActivate},
        {"TxtEdt.dll", "?SetText@CTextDocument@@QAEHPBD@Z"},
        {"TxtEdt.dll", kSetBookMark},
        {"TxtEdt.dll", "?UpdateBars@CTextEditor@@IAEXH@Z"},
    };
    std::vector<void*> handlers;
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        if (kVariant == 1 && t.name == kSetBookMark) {
            const BYTE* p = HooksEnvironment::s_pSetBookMark;
            EXPECT_FALSE(p[0] == 0xFF && p[1] == 0x25);
            continue;
        }
        void* pHandler = JumpDestination(t.module, t.name);
        EXPECT_TRUE(InPlugin(pHandler));
        for (void* pOther : handlers)
            EXPECT_NE(pHandler, pOther);
        handlers.push_back(pHandler);
    }
}

#if TP_HOOKS_VARIANT == 1
// A workbook opened before any text window: its first activation diverts
// its splitter (no view replaced); the text windows' job is still to do.
TEST(HostHooks, WorkbookFirstGetsThePluginsViewOnItsModulePage)
{
    CFrameWnd* pFrame = Open(kForm);
    ASSERT_NE(pFrame, nullptr);
    CWorkBookView* pBookView = (CWorkBookView*)Views(pFrame->GetActiveDocument()).at(0);
    ASSERT_TRUE(pBookView->IsKindOf(RUNTIME_CLASS(CWorkBookView)));
    EXPECT_TRUE(IsPluginView(pBookView->GetPageView()));
    EXPECT_TRUE(InPlugin(JumpDestination("Frame.dll", kMDIActivate)));
}
#endif

// A split window over a form's sheet is not a text window: its view stays,
// and the activation's job for split windows is still to be done.
TEST(HostHooks, SplitWindowOverASheetIsLeftAlone)
{
    CSheetDoc* pSheet = new CSheetDoc;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CSheetView);
    context.m_pCurrentDoc = pSheet;
    CSplittFrame* pFrame = new CSplittFrame;
    ASSERT_TRUE(pFrame->Create(NULL, "Sheet", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                               Main(), &context));
    pFrame->InitialUpdateFrame(pSheet, TRUE);
    Main()->MDIActivate(pFrame);
    tp::ProcessPendingMessages();
    ASSERT_EQ(Main()->GetActiveFrame(), pFrame);

    std::vector<CView*> views = Views(pSheet);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_TRUE(views[0]->IsKindOf(RUNTIME_CLASS(CSheetView)));
    EXPECT_EQ(pFrame->GetSplitter()->GetPane(0, 0), views[0]);
    EXPECT_TRUE(InPlugin(JumpDestination("Frame.dll", kMDIActivate)));
    pSheet->OnCloseDocument();
    tp::ProcessPendingMessages();
}

// The first text window activated: its view is replaced by the plug-in's,
// which becomes the document's first view and the splitter's pane; the
// host's view stays in the document's list, hidden, out of the splitter.
TEST(HostHooks, FirstTextWindowGetsThePluginsView)
{
    CFrameWnd* pFrame = Open(kGlobal);
    ASSERT_NE(pFrame, nullptr);
    CDocument* pDoc = pFrame->GetActiveDocument();
    ASSERT_NE(pDoc, nullptr);
    std::vector<CView*> views = Views(pDoc);
    ASSERT_EQ(views.size(), 2u);
    CView* pNew = views[0];
    CView* pOld = views[1];
    EXPECT_TRUE(IsPluginView(pNew));
    EXPECT_EQ(pOld->GetRuntimeClass(), RUNTIME_CLASS(CBodyTextView));

    CSplitterWnd* pSplitter = SplitterOf(pFrame);
    ASSERT_NE(pSplitter, nullptr);
    EXPECT_EQ(pSplitter->GetPane(0, 0), pNew);
    EXPECT_EQ(::GetParent(pOld->m_hWnd), pFrame->m_hWnd);
    EXPECT_FALSE(pOld->IsWindowVisible());
    EXPECT_TRUE(pNew->IsWindowVisible());
    EXPECT_EQ(pFrame->GetActiveView(), pNew);

    // Initialised once, with the document's text in its control.
    HWND hControl = ControlOf(pNew);
    ASSERT_NE(hControl, nullptr);
    CString strText;
    ((CTextDocument*)pDoc)->GetText(strText);
    EXPECT_EQ(Sci(hControl, SCI_GETLENGTH), strText.GetLength());
    EXPECT_EQ(::FindWindowExA(pNew->m_hWnd, hControl, "Scintilla", NULL), nullptr);

    // The splitter still fills the frame when the frame is resized.
    pFrame->GetParent()->SendMessage(WM_SIZE);
    ::MoveWindow(pFrame->m_hWnd, 0, 0, 500, 400, TRUE);
    tp::ProcessPendingMessages();
    CRect rcClient, rcSplitter;
    pFrame->GetClientRect(&rcClient);
    pSplitter->GetClientRect(&rcSplitter);
    EXPECT_EQ(rcSplitter.Width(), rcClient.Width());
    EXPECT_EQ(rcSplitter.Height(), rcClient.Height());
}

// Every later text window's splitter creates the plug-in's view itself; a
// second row of the same splitter class too.
TEST(HostHooks, LaterTextWindowsGetThePluginsViewFromTheirSplitter)
{
    for (const char* pszName : {kDescription}) {
        CFrameWnd* pFrame = Open(pszName);
        ASSERT_NE(pFrame, nullptr);
        std::vector<CView*> views = Views(pFrame->GetActiveDocument());
        ASSERT_EQ(views.size(), 1u);
        EXPECT_TRUE(IsPluginView(views[0]));
        EXPECT_NE(ControlOf(views[0]), nullptr);
        // The activation patch stays while the workbook's job is left.
        EXPECT_EQ(InPlugin(JumpDestination("Frame.dll", kMDIActivate)), kVariant == 0);

        CSplitterWnd* pSplitter = SplitterOf(pFrame);
        ASSERT_NE(pSplitter, nullptr);
        ASSERT_TRUE(pSplitter->SplitRow(60));
        CWnd* pSecond = pSplitter->GetPane(1, 0);
        EXPECT_TRUE(IsPluginView(pSecond));
        pSplitter->DeleteRow(1);
    }
}

// A workbook's first activation diverts its splitter: its text page is
// shown in the plug-in's view, its sheet in the host's own sheet view. With
// both jobs done the activation patch is lifted for good.
TEST(HostHooks, WorkbookPagesGetThePluginsViewAndTheActivationPatchLifts)
{
    CFrameWnd* pFrame = Open(kForm);
    ASSERT_NE(pFrame, nullptr);
    CWorkBookDoc* pBook = (CWorkBookDoc*)pFrame->GetActiveDocument();
    ASSERT_TRUE(pBook && pBook->IsKindOf(RUNTIME_CLASS(CWorkBookDoc)));
    CWorkBookView* pBookView = (CWorkBookView*)Views(pBook).at(0);
    ASSERT_TRUE(pBookView->IsKindOf(RUNTIME_CLASS(CWorkBookView)));

    ASSERT_TRUE(pBookView->ShowPage(1));
    CView* pPage = pBookView->GetPageView();
    EXPECT_TRUE(IsPluginView(pPage));
    EXPECT_NE(ControlOf(pPage), nullptr);
    EXPECT_EQ(Views(pBook->GetPage(1)), std::vector<CView*>{pPage});

    ASSERT_TRUE(pBookView->ShowPage(0));
    EXPECT_TRUE(pBookView->GetPageView()->IsKindOf(RUNTIME_CLASS(CSheetView)));
    ASSERT_TRUE(pBookView->ShowPage(1));
    EXPECT_TRUE(IsPluginView(pBookView->GetPageView()));

    const BYTE* p = (const BYTE*)GetProcAddress(GetModuleHandleA("Frame.dll"), kMDIActivate);
    EXPECT_FALSE(p[0] == 0xFF && p[1] == 0x25);
    // Activations go on working without the handler.
    Open(kGlobal);
    EXPECT_EQ(Main()->GetActiveFrame(), StartupHost::App()->FindModuleFrame(kGlobal));
    Open(kForm);
    EXPECT_EQ(Main()->GetActiveFrame(), pFrame);
}

// The split command never reaches the Configurator: a message box each
// time, and the window keeps one row.
TEST(HostHooks, SplitCommandIsBlockedWithAMessage)
{
    CFrameWnd* pFrame = Open(kGlobal);
    ASSERT_NE(pFrame, nullptr);
    CSplitterWnd* pSplitter = SplitterOf(pFrame);
    ASSERT_NE(pSplitter, nullptr);
    tp::MessageBoxLog().clear();
    for (int i = 0; i < 2; ++i) {
        Command(ID_WINDOW_SPLIT);
        EXPECT_EQ(pSplitter->GetRowCount(), 1);
    }
    ASSERT_EQ(tp::MessageBoxLog().size(), 2u);
    for (const tp::MessageBoxRecord& box : tp::MessageBoxLog()) {
        EXPECT_EQ(box.text, kBlocked);
        EXPECT_EQ(box.flags & 0xF, (UINT)MB_OK);
    }
    tp::MessageBoxLog().clear();

    // The frame's OnCommand (now the filter): FALSE for the blocked command,
    // the Configurator's own result for every other.
    CWnd* pMain = Main();
    EXPECT_FALSE(pMain->OnCommand(MAKEWPARAM(ID_WINDOW_SPLIT, 0), 0));
    EXPECT_EQ(tp::MessageBoxLog().size(), 1u);
    for (UINT nID : {(UINT)ID_WINDOW_CASCADE, 12345u, (UINT)ID_TEXT_TOGGLE_BOOKMARK}) {
        SCOPED_TRACE(nID);
        BOOL bExpected = Main()->SECMDIFrameWnd::OnCommand(MAKEWPARAM(nID, 0), 0);
        EXPECT_EQ(pMain->OnCommand(MAKEWPARAM(nID, 0), 0), bExpected);
    }
    EXPECT_EQ(tp::MessageBoxLog().size(), 1u);
    tp::MessageBoxLog().clear();
}

// After the host's find and bookmark commands, the plug-in's editor shows
// the selection the host has just set, and before "find the selected word"
// the host editor is scrolled to its selection (in a text window and on a
// workbook's text page); commands the filter does not know reach the
// Configurator unchanged.
TEST(HostHooks, FindAndBookmarkCommandsBringTheHostSelectionIntoTheEditor)
{
    // 20 comment lines, then lines 20 to 26:
    // Процедура А()\r\n\tж = 1;\r\nКонецПроцедуры\r\n\r\nПроцедура Б()\r\n\tж = 2;\r\nКонецПроцедуры
    // then 40 comment lines.
    std::string strText;
    for (int i = 0; i < 20; ++i)
        strText += "//\r\n";
    strText +=
        "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xC0()\r\n\t\xE6 = 1;\r\n"
        "\xCA\xEE\xED\xE5\xF6\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB\r\n\r\n"
        "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xC1()\r\n\t\xE6 = 2;\r\n"
        "\xCA\xEE\xED\xE5\xF6\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB";
    for (int i = 0; i < 40; ++i)
        strText += "\r\n//";
    for (const char* pszModule : {kGlobal, kForm}) {
        SCOPED_TRACE(pszModule);
        Open(pszModule);
        CTextEditor* pEditor = StartupHost::App()->GetActiveTextEditor();
        ASSERT_TRUE(IsPluginView(pEditor));
        CTextDocument* pDoc = pEditor->GetDocument();
        HWND hControl = ControlOf(pEditor);
        ASSERT_NE(hControl, nullptr);
        pDoc->SetText(strText.c_str());
        ASSERT_EQ(Sci(hControl, SCI_GETLENGTH), (LRESULT)strText.size());

        pEditor->MoveCaret(CPoint(0, 0), CPoint(0, 0), TRUE);
        Command(ID_TEXT_TOGGLE_BOOKMARK);  // passes the filter to the host
        EXPECT_TRUE(pDoc->IsSetBookMark(0));
        pDoc->SetBookMark(4, TRUE);
        // Without the SetBookMark patch the host's bookmarks stay the host's.
        EXPECT_EQ(Sci(hControl, SCI_MARKERGET, 4) & 1, kVariant == 0 ? 1 : 0);
        Command(ID_TEXT_NEXT_BOOKMARK);
        EXPECT_EQ(pEditor->m_ptSecond.y, 4);
        EXPECT_EQ(CaretLine(hControl), 4);
        Command(ID_TEXT_PREV_BOOKMARK);
        EXPECT_EQ(CaretLine(hControl), 0);

        // The word at the caret, found on line 25, then again on line 21.
        pEditor->MoveCaret(CPoint(1, 21), CPoint(1, 21), TRUE);
        EXPECT_EQ(pEditor->GetScrollPosition().y, 0);
        const LRESULT nLine25 = Sci(hControl, SCI_POSITIONFROMLINE, 25);
        const LRESULT nLine21 = Sci(hControl, SCI_POSITIONFROMLINE, 21);
        Command(ID_TEXT_FIND_SELECTION);
        EXPECT_EQ(pEditor->GetScrollPosition().y, 21 - 10);
        EXPECT_EQ(Sci(hControl, SCI_GETSELECTIONSTART), nLine25 + 1);
        EXPECT_EQ(Sci(hControl, SCI_GETSELECTIONEND), nLine25 + 2);
        Command(ID_TEXT_FIND_NEXT);
        EXPECT_EQ(Sci(hControl, SCI_GETSELECTIONSTART), nLine21 + 1);
        Command(ID_TEXT_FIND_PREV);
        EXPECT_EQ(Sci(hControl, SCI_GETSELECTIONSTART), nLine25 + 1);
        Command(ID_TEXT_GOTO_PROCEDURE);
        EXPECT_EQ(CaretLine(hControl), 24);
        EXPECT_EQ(Sci(hControl, SCI_GETCURRENTPOS), Sci(hControl, SCI_POSITIONFROMLINE, 24));
        EXPECT_EQ(pEditor->GetScrollPosition().y, 21 - 10);  // only the filter scrolls the host editor
    }
}
