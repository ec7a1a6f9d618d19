// The editing help of the plug-in's editor in the stand-in Configurator:
// the comment toggle (an edit of the host document that both copies share
// and one Ctrl+Z takes back), the word under the caret marked in the
// visible lines, and settings changed in a dialog taking effect at OK in
// every open window.
#include "ViewHost.h"

#include <tp/cp1251.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using tp::KM_CONTROL;
using tp::KM_SHIFT;

const ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new ViewHostEnvironment("FoldMethods=1\r\nFoldConditions=1\r\nFoldLoops=1\r\n"));

typedef std::vector<std::pair<int, int>> Ranges;

class EditingHelpTest : public ::testing::Test {
protected:
    TextWindow Open(const std::string& cp1251, const char* pszExtension = ".txt")
    {
        static int n = 0;
        std::string rel = "help" + std::to_string(++n) + pszExtension;
        WriteConfigFile(rel, cp1251);
        TextWindow w = OpenText(ViewHost::ConfigDir() + "/" + rel);
        EXPECT_TRUE(w.hSci);
        if (w.hSci)
            Paint(w);
        m_open.push_back(w.frame);
        return w;
    }
    void TearDown() override
    {
        tp::SetModalHook(nullptr);
        for (CFrameWnd* f : m_open)
            CloseFrame(f);
        ViewHost::TakeBoxes();
    }
    void Select(const TextWindow& w, CPoint ptAnchor, CPoint ptCaret)
    {
        w.editor->MoveCaret(ptAnchor, ptCaret, TRUE);
        Paint(w);
    }
    // A command that opens a modal dialog; inDialog acts in it.
    bool Dialog(UINT nCommand, const std::function<void(HWND)>& inDialog)
    {
        return InDialog([&] { Command(nCommand); }, inDialog);
    }
    static void Click(HWND dlg, int id) { ClickDialogItem(dlg, id); }
    static void SetCheck(HWND dlg, int id, bool on)
    {
        if ((::SendDlgItemMessageA(dlg, id, BM_GETCHECK, 0, 0) == BST_CHECKED) != on)
            Click(dlg, id);
    }
    static void SetText(HWND dlg, int id, const char* text) { ::SetDlgItemTextA(dlg, id, text); }
    std::vector<CFrameWnd*> m_open;
};

// ---- Comment toggle ---------------------------------------------------------------

TEST_F(EditingHelpTest, CommentToggleAddsOrTakesAwayTheMarksOfTheSelectedLines)
{
    const struct {
        const char* name;
        const char* text;
        CPoint anchor, caret;
        const char* expected;
        CPoint expAnchor, expCaret;
    } cases[] = {
        {"the caret's line, indented", "a;\r\n\tb = 1;\r\nc;", {3, 1}, {3, 1}, "a;\r\n//\tb = 1;\r\nc;", {5, 1}, {5, 1}},
        {"a selection ending at column 0 leaves that line", "a;\r\nb;\r\nc;", {0, 0}, {0, 2},
         "//a;\r\n//b;\r\nc;", {0, 0}, {0, 2}},
        {"a backward selection, ending inside the last line", "a;\r\nb;\r\nc;", {1, 2}, {1, 1},
         "a;\r\n//b;\r\n//c;", {3, 1}, {3, 2}},
        {"every line commented, at column 0 or after the indentation", "//a;\r\n\t\t// b;\r\nc;", {0, 0}, {4, 1},
         "a;\r\n\t\t b;\r\nc;", {0, 0}, {2, 1}},
        {"one line without the mark: all get one more", "//a;\r\nb;", {0, 0}, {2, 1}, "////a;\r\n//b;", {0, 0},
         {4, 1}},
        {"blank lines in between stay as they are", "a;\r\n\t\r\n\r\nb;", {0, 0}, {2, 3},
         "//a;\r\n\t\r\n\r\n//b;", {0, 0}, {4, 3}},
        {"blank lines alone are commented", "x;\r\n\r\n\t\r\n", {0, 1}, {1, 2}, "x;\r\n//\r\n//\t\r\n", {0, 1},
         {3, 2}},
        {"Cyrillic text, the caret before the mark", "\t// Сумма = 1;", {0, 0}, {0, 0}, "\t Сумма = 1;", {0, 0},
         {0, 0}},
    };
    for (const auto& c : cases) {
        TextWindow w = Open(C(c.text));
        Select(w, c.anchor, c.caret);
        Key('K', KM_CONTROL);
        Pump();
        Paint(w);
        EXPECT_EQ(HostText(w.doc), C(c.expected)) << c.name;
        EXPECT_TRUE(InSync(w)) << c.name;
        CPoint a, b;
        ControlSel(w.hSci, a, b);
        CPoint lo = c.expAnchor, hi = c.expCaret;
        if (lo.y > hi.y || (lo.y == hi.y && lo.x > hi.x))
            std::swap(lo, hi);
        EXPECT_EQ(a, lo) << c.name;
        EXPECT_EQ(b, hi) << c.name;
        // One Ctrl+Z takes the whole toggle back, Ctrl+Y brings it again.
        Key('Z', KM_CONTROL);
        Paint(w);
        EXPECT_EQ(HostText(w.doc), C(c.text)) << c.name << " (undone)";
        EXPECT_TRUE(InSync(w)) << c.name << " (undone)";
        Key('Y', KM_CONTROL);
        Paint(w);
        EXPECT_EQ(HostText(w.doc), C(c.expected)) << c.name << " (redone)";
        EXPECT_TRUE(InSync(w)) << c.name << " (redone)";
        // The typed Ctrl+K leaves no character of its own.
        EXPECT_EQ(ControlText(w.hSci).find('\x0B'), std::string::npos) << c.name;
    }
}

TEST_F(EditingHelpTest, CommentToggleByTheMenuCommandKeepsBookmarksAndAGoodFoldState)
{
    // Процедура А() / Если Б Тогда / x = 1; / КонецЕсли; / КонецПроцедуры
    TextWindow w = Open(C("Процедура А()\r\n\tЕсли Б Тогда\r\n\t\tx = 1;\r\n\tКонецЕсли;\r\nКонецПроцедуры\r\n"
                          "Процедура В()\r\nКонецПроцедуры\r\n"));
    w.doc->SetBookMark(2, TRUE);
    ClickMargin(w, 2, 5);  // collapses Процедура В
    ASSERT_EQ(CollapsedLines(w.hSci), std::vector<int>{5});
    Select(w, CPoint(0, 1), CPoint(3, 3));
    Command(20090);
    Paint(w);
    EXPECT_TRUE(InSync(w));
    EXPECT_EQ(HostText(w.doc), C("Процедура А()\r\n//\tЕсли Б Тогда\r\n//\t\tx = 1;\r\n//\tКонецЕсли;\r\n"
                                 "КонецПроцедуры\r\nПроцедура В()\r\nКонецПроцедуры\r\n"));
    EXPECT_EQ(HostBookmarks(w.doc), std::vector<int>{2});
    EXPECT_EQ(ControlMarkers(w.hSci), std::vector<int>{2});
    // The commented condition no longer heads a block; the procedure below
    // stays collapsed, and nothing is hidden outside it.
    EXPECT_FALSE(Sci(w.hSci, SCI_GETFOLDLEVEL, 1) & SC_FOLDLEVELHEADERFLAG);
    EXPECT_EQ(CollapsedLines(w.hSci), std::vector<int>{5});
    for (int l = 0; l < 6; ++l)
        EXPECT_TRUE(Sci(w.hSci, SCI_GETLINEVISIBLE, l)) << l;
    EXPECT_FALSE(Sci(w.hSci, SCI_GETLINEVISIBLE, 6));
    Command(20090);
    Paint(w);
    EXPECT_TRUE(InSync(w));
    EXPECT_EQ(HostBookmarks(w.doc), std::vector<int>{2});
    EXPECT_TRUE(Sci(w.hSci, SCI_GETFOLDLEVEL, 1) & SC_FOLDLEVELHEADERFLAG);
}

// Scripts take their own language's line comment: the apostrophe in
// VBScript, "//" in JScript.
TEST_F(EditingHelpTest, CommentToggleInScriptsUsesTheirLineComment)
{
    const struct { const char* ext; const char* text; const char* expected; } cases[] = {
        {".vbs", "a = 1\r\n\tb = 2\r\n", "'a = 1\r\n'\tb = 2\r\n"},
        {".vbs", "' a\r\n\t'b\r\n", " a\r\n\tb\r\n"},
        {".js", "a = 1;\r\n\tb = 2;\r\n", "//a = 1;\r\n//\tb = 2;\r\n"},
    };
    for (const auto& c : cases) {
        TextWindow w = Open(c.text, c.ext);
        Select(w, CPoint(0, 0), CPoint(0, 2));
        Key('K', KM_CONTROL);
        Paint(w);
        EXPECT_EQ(HostText(w.doc), c.expected) << c.ext << " " << c.text;
        EXPECT_TRUE(InSync(w)) << c.ext;
    }
}

// ---- The word under the caret -------------------------------------------------------

TEST_F(EditingHelpTest, TheWordUnderTheCaretIsMarkedInCodeInAnyCase)
{
    const std::string text = C("Сумма = 0;\r\n"                   // 0
                               "сумма = СУММА + СуммаИтог;\r\n"    // 1
                               "// Сумма в комментарии\r\n"        // 2
                               "x = \"Сумма\" + Сумма_1 + сумма;\r\n"  // 3
                               "Если сумма Тогда\r\n");                  // 4
    TextWindow w = Open(text);
    Select(w, CPoint(2, 0), CPoint(2, 0));
    Pump();
    auto at = [&](int line, int col) {
        int p = (int)Sci(w.hSci, SCI_POSITIONFROMLINE, line) + col;
        return std::make_pair(p, p + 5);
    };
    const Ranges expected = {at(0, 0), at(1, 0), at(1, 8), at(3, 24), at(4, 5)};
    EXPECT_EQ(IndicatorRanges(w.hSci, 9), expected);
    // Once marked, the mark's own redraw asks for no new marking: an idle
    // editor stays idle.
    Paint(w);
    MSG msg;
    EXPECT_FALSE(::PeekMessageA(&msg, w.editor->m_hWnd, WM_APP + 0x190, WM_APP + 0x190, PM_NOREMOVE));

    // A line put in above by the host: the marks stand where the words now
    // are, none left behind.
    w.doc->SetSel(CPoint(0, 0), CPoint(0, 0));
    w.doc->Replace(C("итог = 1;\r\n").c_str());
    Select(w, CPoint(2, 1), CPoint(2, 1));
    Pump();
    Ranges moved;
    for (auto r : expected)
        moved.push_back({r.first + 11, r.second + 11});
    EXPECT_EQ(IndicatorRanges(w.hSci, 9), moved);
    Key('Z', KM_CONTROL);
    Select(w, CPoint(2, 0), CPoint(2, 0));
    Pump();
    EXPECT_EQ(IndicatorRanges(w.hSci, 9), expected);

    // A keyword, a comment, a string or a number under the caret marks nothing.
    for (CPoint pt : {CPoint(2, 4), CPoint(8, 0), CPoint(5, 2), CPoint(6, 3)}) {
        Select(w, pt, pt);
        Pump();
        EXPECT_TRUE(IndicatorRanges(w.hSci, 9).empty()) << pt.y << ":" << pt.x;
    }
    // The caret right after a word marks it too; a selection marks nothing.
    Select(w, CPoint(5, 1), CPoint(5, 1));
    Pump();
    EXPECT_EQ(IndicatorRanges(w.hSci, 9), expected);
    Select(w, CPoint(0, 1), CPoint(5, 1));
    Pump();
    EXPECT_TRUE(IndicatorRanges(w.hSci, 9).empty());
}

TEST_F(EditingHelpTest, LinesScrolledIntoViewGetTheMarkAndTheOptionTurnsItOff)
{
    std::string text = C("Итог = 1;\r\n");
    for (int i = 0; i < 400; ++i)
        text += "x" + std::to_string(i) + " = " + (i % 50 == 0 ? C("итог") : std::string("y")) + ";\r\n";
    TextWindow w = Open(text);
    Select(w, CPoint(1, 0), CPoint(1, 0));
    Pump();
    Ranges first = IndicatorRanges(w.hSci, 9);
    ASSERT_FALSE(first.empty());
    const int nRows = (int)Sci(w.hSci, SCI_LINESONSCREEN);
    // Only the visible lines are marked.
    for (const auto& r : first)
        EXPECT_LE((int)Sci(w.hSci, SCI_LINEFROMPOSITION, r.first), nRows + 1);

    Sci(w.hSci, SCI_LINESCROLL, 0, 300);
    Paint(w);
    Pump();
    const int nLine301 = (int)Sci(w.hSci, SCI_POSITIONFROMLINE, 301);  // x300 = итог;
    bool bMarked = false;
    for (const auto& r : IndicatorRanges(w.hSci, 9))
        bMarked = bMarked || (r.first == nLine301 + 7 && r.second == nLine301 + 11);
    EXPECT_TRUE(bMarked);

    // Off in the editor options: the mark goes at OK in the open window.
    ASSERT_TRUE(Dialog(20091, [&](HWND dlg) {
        SetCheck(dlg, 1042, false);
        Click(dlg, IDOK);
    }));
    Paint(w);
    Pump();
    EXPECT_TRUE(IndicatorRanges(w.hSci, 9).empty());
    Select(w, CPoint(1, 0), CPoint(1, 0));
    Pump();
    EXPECT_TRUE(IndicatorRanges(w.hSci, 9).empty());
    ASSERT_TRUE(Dialog(20091, [&](HWND dlg) {
        SetCheck(dlg, 1042, true);
        Click(dlg, IDOK);
    }));
    Select(w, CPoint(2, 0), CPoint(2, 0));
    Pump();
    EXPECT_FALSE(IndicatorRanges(w.hSci, 9).empty());
}

// The view's window procedure, counting the marking requests it is posted.
WNDPROC g_viewProc = nullptr;
int g_markRequests = 0;
LRESULT CALLBACK CountMarkRequests(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_APP + 0x190)
        ++g_markRequests;
    return ::CallWindowProcA(g_viewProc, hWnd, nMsg, wParam, lParam);
}

// A module large enough to be lexed after its first paint: each part lexed
// in idle time repaints the view, and those repaints, with the caret and
// the screen unchanged, ask for no new marking (an editor left alone lets
// the message loop go idle).
TEST_F(EditingHelpTest, TextLexedAfterTheFirstPaintAsksForNoNewMarking)
{
    std::string text;
    for (int i = 0; i < 60000; ++i)
        text += "x" + std::to_string(i) + " = x" + std::to_string(i % 7) + ";\r\n";
    WriteConfigFile("help_idle.txt", text);
    CString err;
    CFrameWnd* frame = ViewHost::App()->OpenModule((ViewHost::ConfigDir() + "/help_idle.txt").c_str(), err);
    ASSERT_TRUE(frame != nullptr) << (LPCSTR)err;
    m_open.push_back(frame);
    TextWindow w = LookAt(frame);
    ASSERT_TRUE(w.hSci);
    g_markRequests = 0;
    g_viewProc = (WNDPROC)::SetWindowLongPtrA(w.editor->m_hWnd, GWLP_WNDPROC, (LONG_PTR)CountMarkRequests);
    for (int i = 0; i < 20; ++i)
        Pump();
    ::SetWindowLongPtrA(w.editor->m_hWnd, GWLP_WNDPROC, (LONG_PTR)g_viewProc);
    EXPECT_LE(g_markRequests, 1);  // the one after the first paint
}

// ---- The editor options dialog ----------------------------------------------------

std::string ReadSettingsFile()
{
    std::ifstream in(ViewHost::ConfigDir() + "/../base/Config/Tintpad.ini", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(EditingHelpTest, TheOptionsDialogRefusesALetterCountOutOfRangeAndWritesAtOk)
{
    TextWindow w = Open(C("a = 1;\r\n"));
    ViewHost::TakeBoxes();
    const std::string before = ReadSettingsFile();
    bool bStayedOpen = true;
    ASSERT_TRUE(Dialog(20091, [&](HWND dlg) {
        EXPECT_EQ(::SendDlgItemMessageA(dlg, 1040, BM_GETCHECK, 0, 0), BST_CHECKED);
        char sz[16] = "";
        ::GetDlgItemTextA(dlg, 1041, sz, sizeof sz);
        EXPECT_STREQ(sz, "3");
        for (const char* count : {"0", "21"}) {
            SetText(dlg, 1041, count);
            SetCheck(dlg, 1043, false);
            Click(dlg, IDOK);
            bStayedOpen = bStayedOpen && ::IsWindow(dlg) && ::IsWindowVisible(dlg);
        }
        Click(dlg, IDCANCEL);
    }));
    EXPECT_TRUE(bStayedOpen);
    // Each refusal says the range.
    const std::vector<tp::MessageBoxRecord> boxes = ViewHost::TakeBoxes();
    EXPECT_EQ(boxes.size(), 2u);
    for (const tp::MessageBoxRecord& box : boxes)
        EXPECT_NE(box.text.find("20"), std::string::npos) << box.text;
    EXPECT_EQ(ReadSettingsFile(), before);

    ASSERT_TRUE(Dialog(20091, [&](HWND dlg) {
        SetText(dlg, 1041, "5");
        SetCheck(dlg, 1040, false);
        SetCheck(dlg, 1043, false);
        Click(dlg, IDOK);
    }));
    const std::string after = ReadSettingsFile();
    for (const char* line : {"AutoComplete=0", "AutoCompleteChars=5", "HighlightWord=1", "CheckBlocks=0"})
        EXPECT_NE(after.find(line), std::string::npos) << line << "\n" << after;
    // The next opening shows what OK kept.
    ASSERT_TRUE(Dialog(20091, [&](HWND dlg) {
        char sz[16] = "";
        ::GetDlgItemTextA(dlg, 1041, sz, sizeof sz);
        EXPECT_STREQ(sz, "5");
        EXPECT_EQ(::SendDlgItemMessageA(dlg, 1043, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        SetCheck(dlg, 1040, true);
        SetText(dlg, 1041, "3");
        SetCheck(dlg, 1043, true);
        Click(dlg, IDOK);
    }));
    EXPECT_TRUE(InSync(w));
}

// ---- Settings at OK ------------------------------------------------------------------

TEST_F(EditingHelpTest, SettingsTakeEffectAtOkInEveryOpenWindow)
{
    // Процедура А() / Для и = 1 По 2 Цикл / КонецЦикла; / КонецПроцедуры, then 300 lines
    std::string text = C("Процедура А()\r\n\tДля и = 1 По 2 Цикл\r\n\t\tx = 1;\r\n\tКонецЦикла;\r\nКонецПроцедуры\r\n");
    for (int i = 0; i < 300; ++i)
        text += "z = " + std::to_string(i) + ";\t// " + std::to_string(i) + "\r\n";
    text += C("Процедура Б()\r\n\tу = 2;\r\nКонецПроцедуры\r\n");
    TextWindow w1 = Open(text);
    TextWindow w2 = Open(C("a = 1;\r\n"));
    // The first window: a collapsed procedure at the end, scrolled, a selection.
    ClickMargin(w1, 2, 305);
    Sci(w1.hSci, SCI_LINESCROLL, 0, 120);
    Select(w1, CPoint(2, 130), CPoint(5, 130));
    Sci(w1.hSci, SCI_SETFIRSTVISIBLELINE, 120);
    Paint(w1);
    ASSERT_EQ(CollapsedLines(w1.hSci), std::vector<int>{305});
    ASSERT_TRUE(Sci(w1.hSci, SCI_GETFOLDLEVEL, 1) & SC_FOLDLEVELHEADERFLAG);
    ASSERT_GT(Sci(w1.hSci, SCI_GETMARGINWIDTHN, 0), 0);
    const std::string before = ControlText(w1.hSci);

    ASSERT_TRUE(Dialog(20060, [&](HWND dlg) {
        SetText(dlg, 1020, "8");   // tab width
        SetText(dlg, 1025, "72");  // limit line
        SetCheck(dlg, 1001, false);  // fold loops
        SetCheck(dlg, 1010, false);  // line numbers
        SetCheck(dlg, 1009, false);  // indentation guides
        Click(dlg, IDOK);
    }));
    Paint(w1);
    Paint(w2);
    for (const TextWindow* w : {&w1, &w2}) {
        EXPECT_EQ(Sci(w->hSci, SCI_GETTABWIDTH), 8);
        EXPECT_EQ(Sci(w->hSci, SCI_GETEDGECOLUMN), 72);
        EXPECT_EQ(Sci(w->hSci, SCI_GETINDENTATIONGUIDES), SC_IV_NONE);
        EXPECT_TRUE(InSync(*w));
    }
    // The loop heads no block now; the text, the collapsed procedure, the
    // selection and the first visible line stay.
    EXPECT_FALSE(Sci(w1.hSci, SCI_GETFOLDLEVEL, 1) & SC_FOLDLEVELHEADERFLAG);
    EXPECT_TRUE(Sci(w1.hSci, SCI_GETFOLDLEVEL, 0) & SC_FOLDLEVELHEADERFLAG);
    EXPECT_EQ(ControlText(w1.hSci), before);
    EXPECT_EQ(CollapsedLines(w1.hSci), std::vector<int>{305});
    CPoint a, b;
    ControlSel(w1.hSci, a, b);
    EXPECT_EQ(a, CPoint(2, 130));
    EXPECT_EQ(b, CPoint(5, 130));
    EXPECT_EQ(Sci(w1.hSci, SCI_DOCLINEFROMVISIBLE, Sci(w1.hSci, SCI_GETFIRSTVISIBLELINE)), 120);
    // The line numbers are drawn in the background colour when off.
    EXPECT_EQ(Sci(w1.hSci, SCI_STYLEGETFORE, STYLE_LINENUMBER), Sci(w1.hSci, SCI_STYLEGETBACK, STYLE_LINENUMBER));

    // Back on: the loop is a block again.
    ASSERT_TRUE(Dialog(20060, [&](HWND dlg) {
        SetText(dlg, 1020, "4");
        SetCheck(dlg, 1001, true);
        SetCheck(dlg, 1010, true);
        SetCheck(dlg, 1009, true);
        Click(dlg, IDOK);
    }));
    Paint(w1);
    EXPECT_EQ(Sci(w1.hSci, SCI_GETTABWIDTH), 4);
    EXPECT_TRUE(Sci(w1.hSci, SCI_GETFOLDLEVEL, 1) & SC_FOLDLEVELHEADERFLAG);
    EXPECT_NE(Sci(w1.hSci, SCI_GETINDENTATIONGUIDES), SC_IV_NONE);
    EXPECT_EQ(CollapsedLines(w1.hSci), std::vector<int>{305});
    EXPECT_TRUE(InSync(w1));

    // Cancel changes nothing in the open windows.
    ASSERT_TRUE(Dialog(20060, [&](HWND dlg) {
        SetText(dlg, 1020, "2");
        Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(Sci(w1.hSci, SCI_GETTABWIDTH), 4);
}

}  // namespace
