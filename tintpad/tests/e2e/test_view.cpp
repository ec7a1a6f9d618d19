// The plug-in's editor inside the stand-in Configurator: modules opened in
// their windows are shown in Scintilla, and every edit, selection, bookmark
// and fold travels both ways. Keys go through the platform's input path.
#include "ViewHost.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <string>

namespace {

using tp::KM_CONTROL;
using tp::KM_SHIFT;

const char kGlobal[] = "\xC3\xEB\xEE\xE1\xE0\xEB\xFC\xED\xFB\xE9 \xEC\xEE\xE4\xF3\xEB\xFC";  // Глобальный модуль
const char kDescription[] = "\xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF6\xE8\xFF.\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5";  // Конфигурация.Описание
// Справочник.Контрагенты.Форма, Документ.РасходнаяНакладная.Форма
const char kContractors[] =
    "\xD1\xEF\xF0\xE0\xE2\xEE\xF7\xED\xE8\xEA.\xCA\xEE\xED\xF2\xF0\xE0\xE3\xE5\xED\xF2\xFB.\xD4\xEE\xF0\xEC\xE0.\xCC\xEE\xE4\xF3\xEB\xFC";  // ....Модуль
const char kInvoice[] =
    "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2.\xD0\xE0\xF1\xF5\xEE\xE4\xED\xE0\xFF\xCD\xE0\xEA\xEB\xE0\xE4\xED\xE0\xFF."
    "\xD4\xEE\xF0\xEC\xE0.\xCC\xEE\xE4\xF3\xEB\xFC";

// A module text with tabs, Cyrillic, nested blocks and a long line.
// Процедура А() / Если Б Тогда / Для ... Цикл / КонецЦикла / КонецЕсли / КонецПроцедуры
const char kModuleText[] =
    "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xC0()\r\n"                                   // 0 Процедура А()
    "\t\xC5\xF1\xEB\xE8 \xC1 \xD2\xEE\xE3\xE4\xE0\r\n"                                   // 1 	Если Б Тогда
    "\t\t\xC4\xEB\xFF \xC8 = 1 \xCF\xEE 10 \xD6\xE8\xEA\xEB\r\n"                         // 2 		Для И = 1 По 10 Цикл
    "\t\t\tx = x + 1;\r\n"                                                               // 3
    "\t\t\xCA\xEE\xED\xE5\xF6\xD6\xE8\xEA\xEB\xE0;\r\n"                                  // 4 		КонецЦикла;
    "\t\xCA\xEE\xED\xE5\xF6\xC5\xF1\xEB\xE8;\r\n"                                        // 5 	КонецЕсли;
    "\xCA\xEE\xED\xE5\xF6\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB\r\n"                       // 6 КонецПроцедуры
    "\r\n"                                                                               // 7
    "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xC2()\r\n"                                   // 8 Процедура В()
    "\ty = \"\xF1\xF2\xF0\xEE\xEA\xE0\";\r\n"                                            // 9
    "\xCA\xEE\xED\xE5\xF6\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB\r\n";                      // 10 КонецПроцедуры

// Two procedures, the first with a condition: every line of it a fold
// header, a body line or an end.
const char kTwoProcedures[] =
    "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xC0()\r\n"              // 0 Процедура А()
    "\t\xC5\xF1\xEB\xE8 \xC1 \xD2\xEE\xE3\xE4\xE0\r\n"              // 1 	Если Б Тогда
    "\t\t\xC2 = 1;\r\n"                                          // 2 		В = 1;
    "\t\t\xC3 = 2;\r\n"                                          // 3 		Г = 2;
    "\t\t\xC4 = 3;\r\n"                                          // 4 		Д = 3;
    "\t\xCA\xEE\xED\xE5\xF6\xC5\xF1\xEB\xE8;\r\n"                   // 5 	КонецЕсли;
    "\xCA\xEE\xED\xE5\xF6\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB\r\n"  // 6 КонецПроцедуры
    "\r\n"                                                          // 7
    "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xC5()\r\n"              // 8 Процедура Е()
    "\t\xC6 = 1;\r\n"                                             // 9 	Ж = 1;
    "\xCA\xEE\xED\xE5\xF6\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB\r\n"; // 10 КонецПроцедуры

class HostEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The commands go into the text menu, so that it can be checked
        // that every window adds them once.
        ViewHost::Start("EmbedMenu=1\r\nFoldLoops=1\r\nFoldConditions=1\r\nFoldMethods=1\r\nFoldComments=1\r\n");
        std::string text = kModuleText;
        for (int i = 0; i < 200; ++i)
            text += "z = " + std::to_string(i) + ";\r\n";
        WriteConfigFile("Forms/Contractors.txt", text);
    }
    void TearDown() override { ViewHost::Stop(); }
};

const ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

// Each test works on its own file, opened in a split window as a text.
class ViewTest : public ::testing::Test {
protected:
    TextWindow OpenFile(const std::string& text)
    {
        static int n = 0;
        std::string rel = "text" + std::to_string(++n) + ".txt";
        WriteConfigFile(rel, text);
        TextWindow w = OpenText(ViewHost::ConfigDir() + "/" + rel);
        if (w.hSci)
            Paint(w);
        return w;
    }
    void TearDown() override
    {
        for (CFrameWnd* f : m_open)
            CloseFrame(f);
        ViewHost::TakeBoxes();
    }
    TextWindow Open(const std::string& text)
    {
        TextWindow w = OpenFile(text);
        m_open.push_back(w.frame);
        return w;
    }
    void Caret(const TextWindow& w, CPoint pt)
    {
        w.editor->MoveCaret(pt, pt, TRUE);
        Paint(w);
    }
    std::vector<CFrameWnd*> m_open;
};

TEST_F(ViewTest, ModuleWindowShowsTheTextInScintillaColouredByTheModuleLexer)
{
    TextWindow w = OpenText(kGlobal);
    m_open.push_back(w.frame);
    ASSERT_TRUE(w.IsPluginView());
    EXPECT_EQ(Sci(w.hSci, SCI_GETLEXER), 90);
    EXPECT_TRUE(InSync(w));
    // The first keyword of the text carries the keyword style.
    std::string text = ControlText(w.hSci);
    size_t at = text.find("\xCF\xE5\xF0\xE5\xEC");  // Перем
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(Sci(w.hSci, SCI_GETSTYLEAT, at), 3);
    // The control covers the view, 2 pixels beyond each edge.
    RECT rcView, rcSci;
    ::GetClientRect(w.editor->m_hWnd, &rcView);
    ::GetWindowRect(w.hSci, &rcSci);
    POINT origin = {0, 0};
    ::ClientToScreen(w.editor->m_hWnd, &origin);
    EXPECT_EQ(rcSci.left - origin.x, -2);
    EXPECT_EQ(rcSci.top - origin.y, -2);
    EXPECT_EQ(rcSci.right - rcSci.left, rcView.right + 4);
    EXPECT_EQ(rcSci.bottom - rcSci.top, rcView.bottom + 4);
    // The host editor beneath never shows scroll bars; the host's own view
    // that it replaced (hidden, still the document's) keeps them.
    EXPECT_EQ(::GetWindowLongA(w.editor->m_hWnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
    // (The first text window of the run: its view was replaced on its first
    // activation.)
    int nHostViews = 0;
    POSITION pos = w.doc->GetFirstViewPosition();
    while (pos) {
        CView* v = w.doc->GetNextView(pos);
        if (v->GetRuntimeClass() == RUNTIME_CLASS(CBodyTextView)) {
            ++nHostViews;
            ((CTextEditor*)v)->MoveCaret(CPoint(0, 100), CPoint(0, 100), TRUE);
            EXPECT_EQ(::GetWindowLongA(v->m_hWnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), WS_VSCROLL | WS_HSCROLL);
        }
    }
    EXPECT_EQ(nHostViews, 1);
    EXPECT_TRUE(ViewHost::TakeBoxes().empty());
}

TEST_F(ViewTest, EveryTextWindowGetsThePluginView)
{
    // A second split window, and the module pages of two workbooks.
    for (const char* name : {kDescription, kContractors, kInvoice}) {
        TextWindow w = OpenText(name);
        m_open.push_back(w.frame);
        EXPECT_TRUE(w.IsPluginView()) << name;
        EXPECT_TRUE(InSync(w)) << name;
    }
    // The host's text menu holds the plug-in's commands once, however many
    // windows added them.
    HMENU hText = ::GetSubMenu(ViewHost::App()->GetTextMenu(), 1);
    for (UINT nID : {20066u, 20090u, 20091u}) {
        int nCount = 0;
        for (int i = 0; i < ::GetMenuItemCount(hText); ++i)
            nCount += ::GetMenuItemID(hText, i) == nID;
        EXPECT_EQ(nCount, 1) << nID;
    }
}

// Letters, space and some punctuation are typed by the host editor, digits
// and the rest by the control; both reach both copies.
TEST_F(ViewTest, TypedKeysChangeBothCopies)
{
    struct Case { const char* typed; CPoint at; const char* lineAfter; };
    const Case cases[] = {
        {"ab", CPoint(6, 3), "\t\t\tx =ab x + 1;"},                     // host, after tabs
        {"12", CPoint(3, 3), "\t\t\t12x = x + 1;"},                     // control, after tabs
        {"a1b2;", CPoint(3, 3), "\t\t\ta1b2;x = x + 1;"},               // mixed
        {"\xFF\xB8.", CPoint(0, 3), "\xFF\xB8.\t\t\tx = x + 1;"},       // я (host), ё (control), full stop
    };
    for (const Case& c : cases) {
        TextWindow w = Open(kModuleText);
        Caret(w, c.at);
        Type(c.typed);
        Pump();
        Paint(w);
        CString line;
        w.doc->GetLine(3, line);
        EXPECT_EQ(std::string((LPCSTR)line), c.lineAfter) << c.typed;
        EXPECT_TRUE(InSync(w)) << c.typed;
    }
}

// Enter and Tab are typed by the host editor (Enter keeps the line's
// indentation), once per keystroke, with and without a selection.
TEST_F(ViewTest, EnterAndTabTypeOnce)
{
    struct Case { UINT vk; UINT mods; bool select; int line; const char* expect; };
    const Case cases[] = {
        {VK_RETURN, 0, false, 3, "\t\t\tx = \r\n\t\t\tx + 1;\r\n"},
        {VK_RETURN, 0, true, 3, "\t\t\tx\r\n\t\t\tx + 1;\r\n"},
        {VK_TAB, 0, false, 3, "\t\t\tx = \tx + 1;\r\n"},
        {VK_TAB, 0, true, 3, "\t\t\tx\tx + 1;\r\n"},
        {VK_TAB, KM_SHIFT, false, 3, "\t\tx = x + 1;\r\n"},  // takes a level off the line
    };
    for (const Case& c : cases) {
        TextWindow w = Open(kModuleText);
        // Caret after "x = " (bytes 3..6), or "x = " selected from after x.
        CPoint from(c.select ? 4 : 7, 3), to(7, 3);
        w.editor->MoveCaret(from, to, TRUE);
        Paint(w);
        Key(c.vk, c.mods);
        Pump();
        Paint(w);
        std::string text = HostText(w.doc);
        size_t start = 0;
        for (int i = 0; i < c.line; ++i)
            start = text.find("\r\n", start) + 2;
        EXPECT_EQ(text.substr(start, strlen(c.expect)), c.expect) << c.vk << " select " << c.select;
        EXPECT_TRUE(InSync(w)) << c.vk << " select " << c.select;
    }
    // Tab over several lines indents them and leaves them selected in both.
    TextWindow w = Open(kModuleText);
    w.editor->MoveCaret(CPoint(0, 8), CPoint(0, 10), TRUE);
    Paint(w);
    Key(VK_TAB);
    Pump();
    Paint(w);
    CString line;
    w.doc->GetLine(9, line);
    EXPECT_EQ(std::string((LPCSTR)line).substr(0, 2), "\t\t");
    EXPECT_TRUE(InSync(w));
}

// Shift+Tab on a line (no selection over lines) takes one level of
// indentation off it in both copies, the caret staying at its text, and
// Ctrl+Z brings the level back in one step.
TEST_F(ViewTest, ShiftTabTakesALevelOffTheLine)
{
    struct Case { const char* name; const char* line; int at; const char* after; int caret; };
    const Case cases[] = {
        {"leading tabs", "\t\tx = 1;", 4, "\tx = 1;", 3},
        {"a tab's width of spaces", "      x = 1;", 7, "  x = 1;", 3},
        {"no indentation", "x = 1;", 2, "x = 1;", 2},
        {"caret inside the indentation", "\t\tx = 1;", 1, "\tx = 1;", 0},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("a\r\n") + c.line + "\r\nb\r\n";
        TextWindow w = Open(text);
        Caret(w, CPoint(c.at, 1));
        Key(VK_TAB, KM_SHIFT);
        Pump();
        Paint(w);
        CString line;
        w.doc->GetLine(1, line);
        EXPECT_EQ(std::string((LPCSTR)line), c.after) << c.name;
        CPoint ptStart, ptEnd;
        ControlSel(w.hSci, ptStart, ptEnd);
        EXPECT_EQ(ptStart, CPoint(c.caret, 1)) << c.name;
        EXPECT_EQ(ptEnd, CPoint(c.caret, 1)) << c.name;
        EXPECT_TRUE(InSync(w)) << c.name;
        Key('Z', KM_CONTROL);
        Pump();
        Paint(w);
        EXPECT_EQ(HostText(w.doc), text) << c.name;
        EXPECT_TRUE(InSync(w)) << c.name;
    }
}

// A run of keys typed before a paint into one line leaves the caret on
// the screen once the control has painted: the view scrolled sideways to
// it. A caret moved off the screen vertically scrolls the control at once.
TEST_F(ViewTest, CaretStaysOnTheScreenAfterARunOfKeys)
{
    TextWindow w = Open(kModuleText);
    Caret(w, CPoint(0, 3));
    const std::string run(400, 'a');
    Type(run.c_str());
    Pump();
    Paint(w);
    const int nCaret = (int)::SendMessageA(w.hSci, SCI_GETCURRENTPOS, 0, 0);
    EXPECT_EQ(nCaret, PositionOf(w.hSci, CPoint(400, 3)));
    EXPECT_GT(::SendMessageA(w.hSci, SCI_GETXOFFSET, 0, 0), 0);
    RECT rc;
    ::GetClientRect(w.hSci, &rc);
    const int x = (int)::SendMessageA(w.hSci, SCI_POINTXFROMPOSITION, 0, nCaret);
    EXPECT_GT(x, 0);
    EXPECT_LT(x, rc.right);
    EXPECT_TRUE(InSync(w));

    std::string tall;
    for (int i = 0; i < 300; ++i)
        tall += "x = 1;\r\n";
    TextWindow t = Open(tall);
    t.editor->MoveCaret(CPoint(0, 250), CPoint(0, 250), TRUE);
    const int nTop = (int)::SendMessageA(t.hSci, SCI_GETFIRSTVISIBLELINE, 0, 0);
    const int nRows = (int)::SendMessageA(t.hSci, SCI_LINESONSCREEN, 0, 0);
    EXPECT_LE(nTop, 250);
    EXPECT_GT(nTop + nRows, 250);
}

// Keys typed faster than the control repaints act where the user sees the
// caret, as the same keys paced.
TEST_F(ViewTest, KeysFasterThanRepaintLandInOrder)
{
    const char* keys = "1a2b;c.3 d(";
    std::string results[2];
    for (int paced = 0; paced < 2; ++paced) {
        TextWindow w = Open(kModuleText);
        Caret(w, CPoint(3, 3));
        for (const char* p = keys; *p; ++p) {
            char one[2] = {*p, 0};
            Type(one);
            if (paced) {
                Pump();
                Paint(w);
            }
        }
        Pump();
        Paint(w);
        results[paced] = HostText(w.doc);
        EXPECT_TRUE(InSync(w)) << "paced " << paced;
        CString line;
        w.doc->GetLine(3, line);
        EXPECT_EQ(std::string((LPCSTR)line), std::string("\t\t\t") + keys + "x = x + 1;") << "paced " << paced;
    }
    EXPECT_EQ(results[0], results[1]);
}

// Backspace and Delete are typed by the host editor, Ctrl+Backspace by the
// control, after tabs and over selections.
TEST_F(ViewTest, DeletionKeysAfterTabs)
{
    struct Case { UINT vk; UINT mods; CPoint from, to; const char* line3; };
    const Case cases[] = {
        {VK_BACK, 0, CPoint(3, 3), CPoint(3, 3), "\t\tx = x + 1;"},
        {VK_DELETE, 0, CPoint(3, 3), CPoint(3, 3), "\t\t\t = x + 1;"},
        {VK_DELETE, KM_CONTROL, CPoint(3, 3), CPoint(3, 3), "\t\t\t = x + 1;"},
        {VK_BACK, 0, CPoint(1, 3), CPoint(5, 3), "\t= x + 1;"},
        {VK_DELETE, KM_SHIFT, CPoint(5, 3), CPoint(1, 3), "\t= x + 1;"},
        {VK_BACK, KM_CONTROL, CPoint(8, 3), CPoint(8, 3), "\t\t\tx =  + 1;"},
    };
    for (const Case& c : cases) {
        TextWindow w = Open(kModuleText);
        w.editor->MoveCaret(c.from, c.to, TRUE);
        Paint(w);
        Key(c.vk, c.mods);
        Pump();
        Paint(w);
        CString line;
        w.doc->GetLine(3, line);
        EXPECT_EQ(std::string((LPCSTR)line), c.line3) << c.vk << "/" << c.mods;
        EXPECT_TRUE(InSync(w)) << c.vk << "/" << c.mods;
    }
}

// Selections made in the control reach the host editor, and the host's
// reach the control; positions after tabs count bytes on both sides.
TEST_F(ViewTest, SelectionFollowsBothWays)
{
    TextWindow w = Open(kModuleText);
    Caret(w, CPoint(2, 3));
    Key(VK_RIGHT, KM_SHIFT);
    Key(VK_RIGHT, KM_SHIFT);
    Key(VK_DOWN, KM_SHIFT);
    Pump();
    Paint(w);
    EXPECT_TRUE(InSync(w));
    EXPECT_EQ(w.editor->m_ptFirst, CPoint(2, 3));
    // Select All of the host: the control selects everything too.
    Key('A', KM_CONTROL);
    Pump();
    Paint(w);
    EXPECT_EQ(Sci(w.hSci, SCI_GETSELECTIONSTART), 0);
    EXPECT_EQ(Sci(w.hSci, SCI_GETSELECTIONEND), Sci(w.hSci, SCI_GETLENGTH));
    EXPECT_TRUE(InSync(w));
    // A host caret move into a collapsed block opens it.
    Sci(w.hSci, SCI_TOGGLEFOLD, 8);
    ASSERT_EQ(CollapsedLines(w.hSci), std::vector<int>{8});
    w.editor->MoveCaret(CPoint(1, 9), CPoint(1, 9), TRUE);
    Paint(w);
    EXPECT_TRUE(CollapsedLines(w.hSci).empty());
    EXPECT_TRUE(InSync(w));
}

// Changes the host makes to its document reach the control.
TEST_F(ViewTest, HostChangesReachTheControl)
{
    TextWindow w = Open(kModuleText);
    // A replacement, also of a selection made backwards.
    w.doc->SetSel(CPoint(3, 3), CPoint(4, 3));
    w.doc->Replace("yy");
    EXPECT_EQ(ControlText(w.hSci), HostText(w.doc));
    w.doc->SetSel(CPoint(2, 9), CPoint(1, 9));
    w.doc->Replace("\xC6");
    EXPECT_EQ(ControlText(w.hSci), HostText(w.doc));
    // A whole-text set.
    w.doc->SetText("\xC0\r\n\tb\r\nc");
    EXPECT_EQ(ControlText(w.hSci), "\xC0\r\n\tb\r\nc");
    // Bookmarks and the caret.
    w.doc->SetBookMark(0, TRUE);
    w.doc->SetBookMark(2, TRUE);
    EXPECT_EQ(ControlMarkers(w.hSci), (std::vector<int>{0, 2}));
    w.doc->SetBookMark(0, FALSE);
    EXPECT_EQ(ControlMarkers(w.hSci), (std::vector<int>{2}));
    w.editor->MoveCaret(CPoint(2, 1), CPoint(1, 1), TRUE);
    Paint(w);
    EXPECT_EQ(Sci(w.hSci, SCI_GETSELECTIONSTART), PositionOf(w.hSci, CPoint(1, 1)));
    EXPECT_EQ(Sci(w.hSci, SCI_GETSELECTIONEND), PositionOf(w.hSci, CPoint(2, 1)));
    EXPECT_TRUE(InSync(w));
}

// An edit of the host within one line (a key the host types is one) leaves
// the line styled to its end before the control paints: the control lays
// the line out for its caret before the paint, and a paint that had to
// restyle it would lay it out again and, its styles changed outside the
// painted line, repaint the whole view.
TEST_F(ViewTest, HostEditWithinALineIsStyledBeforeThePaint)
{
    const char text[] = "x = 1; // note\r\ny = \"abc\";\r\nz = 2;\r\n";
    const int kComment = 1, kString = 4;  // lexer 90's styles
    struct Case { CPoint from, to; const char* with; int line, at, style; };
    const Case cases[] = {
        {CPoint(10, 0), CPoint(10, 0), "a", 0, 10, kComment},     // a letter into a comment
        {CPoint(8, 1), CPoint(9, 1), "", 1, 8, kString},          // the closing quote deleted
        {CPoint(4, 2), CPoint(5, 2), "\"q", 2, 6, kString},       // a string opened
    };
    for (const Case& c : cases) {
        TextWindow w = Open(text);
        ASSERT_GE(Sci(w.hSci, SCI_GETENDSTYLED), (sptr_t)strlen(text)) << c.with;
        w.doc->SetSel(c.from, c.to);
        w.doc->Replace(c.with);
        const int nLineEnd = (int)Sci(w.hSci, SCI_GETLINEENDPOSITION, (uptr_t)c.line);
        EXPECT_GE(Sci(w.hSci, SCI_GETENDSTYLED), nLineEnd) << c.with;
        EXPECT_EQ(Sci(w.hSci, SCI_GETSTYLEAT, (uptr_t)PositionOf(w.hSci, CPoint(c.at, c.line))), c.style) << c.with;
        EXPECT_TRUE(InSync(w)) << c.with;
    }
}

// Undo and redo are the host's; the control follows them.
TEST_F(ViewTest, UndoAndRedoRunTheHostsHistory)
{
    TextWindow w = Open(kModuleText);
    const std::string before = HostText(w.doc);
    Caret(w, CPoint(3, 3));
    Type("ab12");
    Key(VK_RETURN);
    Pump();
    Paint(w);
    const std::string edited = HostText(w.doc);
    ASSERT_NE(edited, before);
    for (int i = 0; i < 10 && w.doc->CanUndo(); ++i) {
        Key('Z', KM_CONTROL);
        Pump();
        Paint(w);
        EXPECT_TRUE(InSync(w)) << "undo " << i;
    }
    EXPECT_EQ(HostText(w.doc), before);
    while (w.doc->CanRedo()) {
        Key('Y', KM_CONTROL);
        Pump();
        Paint(w);
        EXPECT_TRUE(InSync(w));
    }
    EXPECT_EQ(HostText(w.doc), edited);
}

TEST_F(ViewTest, MarginClicksToggleBookmarksAndFolds)
{
    TextWindow w = Open(kModuleText);
    ClickMargin(w, 1, 5);
    EXPECT_EQ(HostBookmarks(w.doc), std::vector<int>{5});
    EXPECT_EQ(ControlMarkers(w.hSci), std::vector<int>{5});
    ClickMargin(w, 1, 5);
    EXPECT_TRUE(HostBookmarks(w.doc).empty());
    EXPECT_TRUE(ControlMarkers(w.hSci).empty());

    // A plain click folds the block only; Ctrl+Click folds the nested ones.
    ClickMargin(w, 2, 0);
    EXPECT_EQ(CollapsedLines(w.hSci), std::vector<int>{0});
    ClickMargin(w, 2, 0);
    EXPECT_TRUE(CollapsedLines(w.hSci).empty());
    ClickMargin(w, 2, 0, true);
    EXPECT_EQ(CollapsedLines(w.hSci), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(InSync(w));
}

TEST_F(ViewTest, FoldCommands)
{
    TextWindow w = Open(kModuleText);
    Command(20066);  // collapse all
    EXPECT_EQ(CollapsedLines(w.hSci), (std::vector<int>{0, 1, 2, 8}));
    Command(20065);  // expand all
    EXPECT_TRUE(CollapsedLines(w.hSci).empty());
    Caret(w, CPoint(0, 1));
    Command(20067);  // the current block
    EXPECT_EQ(CollapsedLines(w.hSci), std::vector<int>{1});
    Command(20067);
    Command(20068);  // with its nested blocks
    EXPECT_EQ(CollapsedLines(w.hSci), (std::vector<int>{1, 2}));
}

TEST_F(ViewTest, SplitCommandIsBlocked)
{
    TextWindow w = Open(kModuleText);
    ViewHost::TakeBoxes();
    Command(57653);  // ID_WINDOW_SPLIT
    std::vector<tp::MessageBoxRecord> boxes = ViewHost::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Команда временно заблокирована.
    EXPECT_EQ(boxes[0].text, "\xCA\xEE\xEC\xE0\xED\xE4\xE0 \xE2\xF0\xE5\xEC\xE5\xED\xED\xEE "
                             "\xE7\xE0\xE1\xEB\xEE\xEA\xE8\xF0\xEE\xE2\xE0\xED\xE0.");
    EXPECT_TRUE(InSync(w));
}

// The host's find and bookmark commands move its selection; the control
// takes it.
TEST_F(ViewTest, FindAndBookmarkCommandsReachTheControl)
{
    TextWindow w = Open(kModuleText);
    Caret(w, CPoint(2, 0));
    Key(VK_F3, KM_CONTROL);  // find the word at the caret: Процедура
    Pump();
    Paint(w);
    EXPECT_EQ(w.editor->m_ptSecond.y, 8);
    EXPECT_TRUE(InSync(w));
    w.doc->SetBookMark(3, TRUE);
    Caret(w, CPoint(0, 0));
    Key(VK_F2);  // next bookmark
    Pump();
    Paint(w);
    EXPECT_EQ(Sci(w.hSci, SCI_LINEFROMPOSITION, Sci(w.hSci, SCI_GETCURRENTPOS)), 3);
    EXPECT_TRUE(InSync(w));
}

TEST_F(ViewTest, SavingWritesTheControlsText)
{
    TextWindow w = Open("\xC0\xE1\r\n\t1\r\n");
    Caret(w, CPoint(1, 1));
    Type("\xC6\xE7 9;\r");
    Pump();
    Paint(w);
    Key('S', KM_CONTROL);
    Pump();
    CString path = w.doc->GetPathName();
    FILE* f = fopen((LPCSTR)path, "rb");
    ASSERT_TRUE(f != nullptr);
    std::string bytes;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
        bytes.append(buf, n);
    fclose(f);
    EXPECT_EQ(bytes, ControlText(w.hSci));
    EXPECT_EQ(bytes, "\xC0\xE1\r\n\t\xC6\xE7 9;\r\n\t1\r\n");
}

// A deletion that the control reports without its before-delete step (the
// event mask changed by someone else) still leaves both copies equal.
TEST_F(ViewTest, DeletionWithoutItsAnnouncementKeepsTheCopiesEqual)
{
    TextWindow w = Open(kModuleText);
    Caret(w, CPoint(3, 9));
    Key(VK_BACK, KM_CONTROL);  // a deletion the view announces to itself
    Pump();
    Paint(w);
    ASSERT_TRUE(InSync(w));
    Sci(w.hSci, SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT);
    Caret(w, CPoint(8, 3));
    Key(VK_BACK, KM_CONTROL);
    Pump();
    Paint(w);
    EXPECT_TRUE(InSync(w));
    w.editor->MoveCaret(CPoint(0, 1), CPoint(0, 3), TRUE);
    Paint(w);
    Sci(w.hSci, SCI_CLEAR);
    Pump();
    Paint(w);
    EXPECT_TRUE(InSync(w));
    Sci(w.hSci, SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT | SC_PERFORMED_USER);
}

// A module page shown again while its document stays open comes back as it
// was left; once the document closes, its state is forgotten.
TEST_F(ViewTest, ModuleStateSurvivesItsWindowUntilTheDocumentCloses)
{
    TextWindow w = OpenText(kContractors);
    ASSERT_TRUE(w.IsPluginView());
    ASSERT_TRUE(w.doc->IsKindOf(RUNTIME_CLASS(CWBModuleDoc)));
    w.doc->SetBookMark(5, TRUE);
    w.editor->MoveCaret(CPoint(4, 5), CPoint(1, 5), TRUE);
    Paint(w);
    Sci(w.hSci, SCI_TOGGLEFOLD, 8);
    Sci(w.hSci, SCI_TOGGLEFOLD, 2);
    Sci(w.hSci, SCI_SETFIRSTVISIBLELINE, 40);
    Paint(w);
    const int nFirst = (int)Sci(w.hSci, SCI_GETFIRSTVISIBLELINE);
    ASSERT_GT(nFirst, 0);
    const std::vector<int> folds = CollapsedLines(w.hSci);
    ASSERT_EQ(folds, (std::vector<int>{2, 8}));

    // The sheet page, then the module page again: a new view.
    CWnd* client = CWnd::FromHandlePermanent(::GetDlgItem(w.frame->m_hWnd, AFX_IDW_PANE_FIRST));
    ASSERT_TRUE(client && client->IsKindOf(RUNTIME_CLASS(CWorkBookView)));
    CWorkBookView* book = (CWorkBookView*)client;
    book->ShowPage(0);
    Pump();
    book->ShowPage(1);
    Pump();
    TextWindow again = LookAt(w.frame);
    ASSERT_TRUE(again.IsPluginView());
    Paint(again);
    EXPECT_EQ(CollapsedLines(again.hSci), folds);
    EXPECT_EQ(ControlMarkers(again.hSci), std::vector<int>{5});
    EXPECT_EQ(Sci(again.hSci, SCI_GETFIRSTVISIBLELINE), nFirst);
    CPoint s, e;
    ControlSel(again.hSci, s, e);
    EXPECT_EQ(s, CPoint(1, 5));
    EXPECT_EQ(e, CPoint(4, 5));
    EXPECT_TRUE(InSync(again));

    // Lines added above the blocks while the page is away: the blocks
    // close again where they now stand.
    book->ShowPage(0);
    Pump();
    w.doc->SetSel(CPoint(0, 0), CPoint(0, 0));
    w.doc->Replace("a\r\nb\r\nc\r\n");
    book->ShowPage(1);
    Pump();
    TextWindow moved = LookAt(w.frame);
    ASSERT_TRUE(moved.IsPluginView());
    Paint(moved);
    EXPECT_EQ(CollapsedLines(moved.hSci), (std::vector<int>{5, 11}));
    EXPECT_TRUE(InSync(moved));
    // A much shorter text set while the page is away: nothing to restore.
    book->ShowPage(0);
    Pump();
    w.doc->SetText("x\r\n");
    book->ShowPage(1);
    Pump();
    TextWindow shorter = LookAt(w.frame);
    ASSERT_TRUE(shorter.IsPluginView());
    Paint(shorter);
    EXPECT_TRUE(CollapsedLines(shorter.hSci).empty());
    EXPECT_TRUE(InSync(shorter));

    // Closed and opened again: folded as a first opening folds (nothing,
    // with the default settings), not as the window was left.
    shorter.doc->SetText(kModuleText);
    Paint(shorter);
    Sci(shorter.hSci, SCI_TOGGLEFOLD, 8);
    book->ShowPage(0);
    Pump();
    book->ShowPage(1);
    Pump();
    ASSERT_EQ(CollapsedLines(LookAt(w.frame).hSci), std::vector<int>{8});
    CloseFrame(w.frame);
    TextWindow reopened = OpenText(kContractors);
    ASSERT_TRUE(reopened.IsPluginView());
    EXPECT_TRUE(CollapsedLines(reopened.hSci).empty());
    CloseFrame(reopened.frame);
}

// Replacements the host makes out of the editor's sight and fold commands
// given with the caret on a hidden line leave no line visible inside a
// collapsed block and none hidden outside one; the copies stay equal.
TEST_F(ViewTest, HostEditsAndFoldCommandsKeepFoldsWhole)
{
    struct Act {
        enum Kind { Click, Replace, Select, Cmd, Keys } kind;
        CPoint a, b;
        const char* text;
        UINT nID;
    };
    struct Case {
        const char* what;
        std::vector<Act> acts;
    };
    const Act collapseCondition = {Act::Click, CPoint(0, 1), CPoint(), "", 0};
    const Case cases[] = {
        {"line break into a collapsed block",
         {collapseCondition, {Act::Replace, CPoint(0, 3), CPoint(0, 3), "x\r\n", 0}}},
        {"collapsed header split at its end",
         {collapseCondition, {Act::Replace, CPoint(13, 1), CPoint(13, 1), "\r\n", 0}}},
        {"collapsed header split inside",
         {collapseCondition, {Act::Replace, CPoint(3, 1), CPoint(3, 1), "\r\n", 0}}},
        {"lines of a collapsed block replaced by two",
         {collapseCondition, {Act::Replace, CPoint(0, 2), CPoint(2, 4), "a\r\nb", 0}}},
        {"block end joined to the line after it",
         {collapseCondition, {Act::Replace, CPoint(0, 3), CPoint(0, 7), "", 0}}},
        {"control's digit over a selection from a hidden line",
         {collapseCondition, {Act::Select, CPoint(0, 3), CPoint(3, 6), "", 0}, {Act::Keys, CPoint(), CPoint(), "1", 0}}},
        {"nested toggle with the caret on a hidden line",
         {{Act::Select, CPoint(0, 11), CPoint(0, 11), "", 0},
          {Act::Cmd, CPoint(), CPoint(), "", 20066},
          {Act::Replace, CPoint(0, 3), CPoint(0, 3), "", 0},
          {Act::Cmd, CPoint(), CPoint(), "", 20068}}},
        {"toggle with the caret on a hidden line",
         {{Act::Select, CPoint(0, 11), CPoint(0, 11), "", 0},
          {Act::Cmd, CPoint(), CPoint(), "", 20066},
          {Act::Replace, CPoint(0, 3), CPoint(0, 3), "", 0},
          {Act::Cmd, CPoint(), CPoint(), "", 20067}}},
        {"nested toggle twice on a hidden line",
         {{Act::Select, CPoint(0, 11), CPoint(0, 11), "", 0},
          {Act::Cmd, CPoint(), CPoint(), "", 20066},
          {Act::Replace, CPoint(0, 4), CPoint(0, 4), "", 0},
          {Act::Cmd, CPoint(), CPoint(), "", 20068},
          {Act::Cmd, CPoint(), CPoint(), "", 20068}}},
    };
    for (const Case& c : cases) {
        TextWindow w = Open(std::string(kTwoProcedures) + "\r\n");
        for (const Act& act : c.acts) {
            switch (act.kind) {
            case Act::Click: ClickMargin(w, 2, act.a.y); break;
            case Act::Replace: w.doc->SetSel(act.a, act.b); w.doc->Replace(act.text); break;
            case Act::Select: w.editor->MoveCaret(act.a, act.b, TRUE); break;
            case Act::Cmd: Command(act.nID); break;
            case Act::Keys: Type(act.text); break;
            }
            Pump();
            Paint(w);
        }
        EXPECT_TRUE(FoldsConsistent(w.hSci)) << c.what;
        EXPECT_TRUE(InSync(w)) << c.what;
    }
}

// A replacement the host makes far from where the view is scrolled moves
// the host editor's selection with the control's, although nothing of it
// is painted (so no SCN_UPDATEUI comes to hand the selection over).
TEST_F(ViewTest, ReplacementOutOfSightMovesTheHostEditorSelection)
{
    std::string text = kModuleText;
    for (int i = 0; i < 300; ++i)
        text += "z = " + std::to_string(i) + ";\r\n";
    TextWindow w = Open(text);
    ClickMargin(w, 2, 280);
    ASSERT_GT(Sci(w.hSci, SCI_GETFIRSTVISIBLELINE), 200);
    for (CPoint at : {CPoint(5, 0), CPoint(0, 250)}) {
        w.doc->SetSel(at, at);
        w.doc->Replace("q");
        Pump();
        EXPECT_EQ(w.editor->m_ptSecond, CPoint(at.x + 1, at.y));
        EXPECT_TRUE(InSync(w)) << at.y;
    }
}

// NUL bytes are text like any other: the control shows the whole module,
// and every way text passes between the two copies keeps them equal. An
// insertion into the control that holds one cannot reach the host (its
// replace takes a C string) and is refused with a message.
TEST_F(ViewTest, NulBytesKeepBothCopiesWhole)
{
    const std::string module("a = 1;\r\nb\0c = 2;\r\nd = 3;\r\n", 24);
    TextWindow w = Open(module);
    ASSERT_TRUE(w.IsPluginView());
    EXPECT_EQ(ControlText(w.hSci), module);
    EXPECT_EQ(HostText(w.doc), module);
    EXPECT_FALSE(w.doc->IsModified());
    EXPECT_TRUE(InSync(w));

    // Select all and delete, then the host's undo and redo.
    Key('A', KM_CONTROL);
    Key(VK_DELETE);
    Pump();
    Paint(w);
    EXPECT_TRUE(InSync(w));
    Key('Z', KM_CONTROL);
    Pump();
    Paint(w);
    EXPECT_EQ(ControlText(w.hSci), module);
    EXPECT_TRUE(InSync(w));
    Key('Y', KM_CONTROL);
    Key('Z', KM_CONTROL);
    Pump();
    Paint(w);
    EXPECT_EQ(ControlText(w.hSci), module);
    EXPECT_TRUE(InSync(w));

    // The host's paste of a text holding a NUL byte.
    Caret(w, CPoint(2, 2));
    QGuiApplication::clipboard()->setText(QString::fromLatin1("x\0y", 3));
    Key('V', KM_CONTROL);
    Pump();
    Paint(w);
    EXPECT_NE(HostText(w.doc).find(std::string("d x\0y= 3;", 9)), std::string::npos);
    EXPECT_TRUE(InSync(w));
    ViewHost::TakeBoxes();

    // An insertion into the control itself (as a drop would make it).
    const std::string before = HostText(w.doc);
    Sci(w.hSci, SCI_ADDTEXT, 3, (sptr_t) "p\0q");
    Pump();
    Paint(w);
    EXPECT_EQ(HostText(w.doc), before);
    EXPECT_TRUE(InSync(w));
    std::vector<tp::MessageBoxRecord> boxes = ViewHost::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Символ с кодом 0 не может быть передан в текст модуля: вставка отменена.
    EXPECT_EQ(boxes[0].text.substr(0, 6), "\xD1\xE8\xEC\xE2\xEE\xEB");
    // Without a NUL byte the same insertion goes through.
    Sci(w.hSci, SCI_ADDTEXT, 3, (sptr_t) "pzq");
    Pump();
    Paint(w);
    EXPECT_NE(HostText(w.doc).find("pzq"), std::string::npos);
    EXPECT_TRUE(InSync(w));
    // A refused insertion with more edits of the control after it, before
    // the control may change its text again: none of them reaches the
    // host, and the control takes the host's text back.
    const std::string kept = HostText(w.doc);
    Sci(w.hSci, SCI_ADDTEXT, 2, (sptr_t) "\0r");
    Sci(w.hSci, SCI_ADDTEXT, 2, (sptr_t) "st");
    Pump();
    Paint(w);
    EXPECT_EQ(HostText(w.doc), kept);
    EXPECT_TRUE(InSync(w));
    EXPECT_EQ(ViewHost::TakeBoxes().size(), 1u);
    // A word deleted by the control across the NUL byte.
    Caret(w, CPoint(3, 1));
    Key(VK_BACK, KM_CONTROL);
    Pump();
    Paint(w);
    EXPECT_TRUE(InSync(w));
}

// A module whose lines end otherwise than CR LF gets CR LF in both copies
// when it opens, as one change of the host's: the module shows modified,
// and one undo brings back the file's own bytes, unmodified, with the
// caret, the scroll position and the folds where they were.
TEST_F(ViewTest, LineEndsConvertedOnOpenAreOneUndoStep)
{
    auto Body = [](const char* eol) {
        std::string text;
        for (int i = 0; i < 60; ++i)
            text += std::string(kModuleText).substr(0, 0) + "z = " + std::to_string(i) + ";" + eol;
        return text;
    };
    auto ToCrLf = [](const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
                out += "\r\n";
                ++i;
            } else if (s[i] == '\r' || s[i] == '\n') {
                out += "\r\n";
            } else {
                out += s[i];
            }
        }
        return out;
    };
    std::string procedures = kTwoProcedures;
    std::string lfProcedures;
    for (char ch : procedures)
        if (ch != '\r')
            lfProcedures += ch;
    struct Case { const char* what; std::string bytes; int nUndos; };
    const Case cases[] = {
        {"LF only", lfProcedures + Body("\n"), 1},
        {"lone CR", Body("\r") + "end", 1},
        {"mixed", procedures + Body("\n") + "a\r\nb\rc\n\rd\n\r\ne" + Body("\r"), 1},
        {"LF with a NUL byte between", lfProcedures + std::string("x\0y\n", 4) + Body("\n"), 2},
    };
    for (const Case& c : cases) {
        TextWindow w = Open(c.bytes);
        ASSERT_TRUE(w.IsPluginView()) << c.what;
        EXPECT_EQ(ControlText(w.hSci), ToCrLf(c.bytes)) << c.what;
        EXPECT_TRUE(InSync(w)) << c.what;
        EXPECT_TRUE(w.doc->IsModified()) << c.what;
        CString title;
        w.frame->GetWindowText(title);
        EXPECT_EQ(std::string((LPCSTR)title).substr(title.GetLength() - 2), " *") << c.what;

        // The caret well down, the view scrolled, a block collapsed, a
        // bookmark in the converted lines.
        Sci(w.hSci, SCI_TOGGLEFOLD, 8);
        w.doc->SetBookMark(45, TRUE);
        Caret(w, CPoint(2, 40));
        Sci(w.hSci, SCI_SETFIRSTVISIBLELINE, 30);
        Paint(w);
        const int nFirst = (int)Sci(w.hSci, SCI_GETFIRSTVISIBLELINE);
        const std::vector<int> folds = CollapsedLines(w.hSci);
        for (int i = 0; i < c.nUndos; ++i)
            Key('Z', KM_CONTROL);
        Pump();
        Paint(w);
        EXPECT_EQ(HostText(w.doc), c.bytes) << c.what;
        EXPECT_FALSE(w.doc->IsModified()) << c.what;
        EXPECT_TRUE(InSync(w)) << c.what;
        CPoint s, e;
        ControlSel(w.hSci, s, e);
        EXPECT_EQ(s, CPoint(2, 40)) << c.what;
        EXPECT_EQ(e, CPoint(2, 40)) << c.what;
        EXPECT_EQ(Sci(w.hSci, SCI_GETFIRSTVISIBLELINE), nFirst) << c.what;
        EXPECT_EQ(CollapsedLines(w.hSci), folds) << c.what;
        EXPECT_TRUE(FoldsConsistent(w.hSci)) << c.what;
        // Redo converts again, as quietly.
        Key('Y', KM_CONTROL);
        Pump();
        Paint(w);
        EXPECT_EQ(ControlText(w.hSci).size() >= c.bytes.size(), true) << c.what;
        EXPECT_TRUE(InSync(w)) << c.what;
    }
    // A module with CR LF throughout is not changed by opening it.
    TextWindow plain = Open(procedures);
    EXPECT_FALSE(plain.doc->IsModified());
    EXPECT_FALSE(plain.doc->CanUndo());
}

}  // namespace
