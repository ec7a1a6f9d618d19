// The host editor's editing rules, driven through the platform's one input
// path (key down, character, key up to the focus window, after the main
// frame's accelerators), on a real document in a real split window.
#include "host_fixture.h"

#include <tp/script.h>

#include <map>

using namespace cfgtest;

namespace {

class Editor : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Host::Start("editor");
        ASSERT_TRUE(tp::WriteFileBytes(Host::Dir() + "/scratch.txt", ""));
    }
    static void TearDownTestSuite() { Host::Stop(); }

    void SetUp() override
    {
        frame = Host::Open((Host::Dir() + "/scratch.txt").c_str());
        ASSERT_TRUE(frame);
        doc = Host::App()->GetActiveTextDocument();
        editor = Host::App()->GetActiveTextEditor();
        ASSERT_TRUE(doc && editor);
        ASSERT_EQ(CWnd::GetFocus(), editor);
    }

    // Puts text and selection in place, then types keys in the script's
    // notation ("abc{Enter}{Shift+Left}").
    void Run(const std::string& text, CPoint first, CPoint second, const std::string& keys)
    {
        doc->SetText(text.c_str());
        editor->MoveCaret(first, second, TRUE);
        Type(keys);
    }
    void Type(const std::string& keys)
    {
        std::vector<tp::ScriptCommand> cmds;
        std::string err;
        ASSERT_TRUE(tp::ParseScript("type " + keys, cmds, err)) << err;
        for (const tp::ScriptKey& k : cmds[0].keys) {
            if (k.isText) tp::TypeText(k.text.c_str());
            else tp::KeyPress(k.vk, k.mods, k.ch);
        }
        tp::ProcessPendingMessages();
    }
    std::string Text()
    {
        CString s;
        doc->GetText(s);
        return std::string((LPCSTR)s, s.GetLength());
    }

    CFrameWnd* frame = nullptr;
    CTextDocument* doc = nullptr;
    CTextEditor* editor = nullptr;
};

struct Case {
    const char* name;
    const char* text;
    CPoint first, second;
    const char* keys;
    const char* expect;
    CPoint expFirst, expSecond;
};

// Points are (column, line).
const Case kCases[] = {
    {"typing replaces the selection", "\xC5\xF1\xEB\xE8 \xE0", {0, 0}, {4, 0}, "Пока", "\xCF\xEE\xEA\xE0 \xE0", {4, 0}, {4, 0}},
    {"typing into an empty text", "", {0, 0}, {0, 0}, "a;b", "a;b", {3, 0}, {3, 0}},
    {"enter keeps the indentation", "\t\tx = 1;", {8, 0}, {8, 0}, "{Enter}y", "\t\tx = 1;\r\n\t\ty", {3, 1}, {3, 1}},
    {"enter replaces the selection", "  ab cd", {4, 0}, {5, 0}, "{Enter}", "  ab\r\n  cd", {2, 1}, {2, 1}},
    {"tab over lines indents and keeps them selected", "a\r\nb\r\nc", {0, 0}, {1, 1}, "{Tab}",
     "\ta\r\n\tb\r\nc", {0, 0}, {2, 1}},
    {"tab over lines ending at a line start", "a\r\nb\r\nc", {0, 2}, {0, 0}, "{Tab}", "\ta\r\n\tb\r\nc", {0, 0}, {0, 2}},
    {"shift tab takes a level away", "\ta\r\n    b\r\nc", {0, 0}, {1, 1}, "{Shift+Tab}", "a\r\nb\r\nc", {0, 0}, {1, 1}},
    {"tab in a line replaces the selection", "a b", {1, 0}, {2, 0}, "{Tab}", "a\tb", {2, 0}, {2, 0}},
    // Shift+Tab within a line takes a level off it; the caret stays at its text.
    {"shift tab: a leading tab", "\t\tab", {3, 0}, {3, 0}, "{Shift+Tab}", "\tab", {2, 0}, {2, 0}},
    {"shift tab: a tab's width of spaces", "      ab", {7, 0}, {7, 0}, "{Shift+Tab}", "  ab", {3, 0}, {3, 0}},
    {"shift tab: fewer spaces", "  ab", {3, 0}, {3, 0}, "{Shift+Tab}", "ab", {1, 0}, {1, 0}},
    {"shift tab: no indentation", "ab\tc", {1, 0}, {1, 0}, "{Shift+Tab}", "ab\tc", {1, 0}, {1, 0}},
    {"shift tab: caret inside the indentation", "     ab", {2, 0}, {2, 0}, "{Shift+Tab}", " ab", {0, 0}, {0, 0}},
    {"shift tab: a selection in the line", "x\r\n\tabc", {4, 1}, {2, 1}, "{Shift+Tab}", "x\r\nabc", {3, 1}, {1, 1}},
    // (undo puts the caret after the text it brings back)
    {"shift tab is one undo step", "\ta", {2, 0}, {2, 0}, "b{Shift+Tab}{Shift+Tab}{Ctrl+Z}", "\tab", {1, 0}, {1, 0}},
    {"backspace deletes one byte", "abc", {3, 0}, {3, 0}, "{Back}", "ab", {2, 0}, {2, 0}},
    {"backspace at a line start joins the lines", "ab\r\ncd", {0, 1}, {0, 1}, "{Back}", "abcd", {2, 0}, {2, 0}},
    {"backspace deletes the selection", "abcd", {1, 0}, {3, 0}, "{Back}", "ad", {1, 0}, {1, 0}},
    {"backspace at the start does nothing", "ab", {0, 0}, {0, 0}, "{Back}", "ab", {0, 0}, {0, 0}},
    {"delete removes one byte", "abc", {0, 0}, {0, 0}, "{Del}", "bc", {0, 0}, {0, 0}},
    {"delete at a line end joins the next line", "ab\r\ncd", {2, 0}, {2, 0}, "{Del}", "abcd", {2, 0}, {2, 0}},
    {"delete removes the selection", "abcd", {3, 0}, {1, 0}, "{Del}", "ad", {1, 0}, {1, 0}},
    {"arrows move and wrap between lines", "ab\r\ncd", {2, 0}, {2, 0}, "{Right}{Right}{Left}{Up}", "ab\r\ncd", {0, 0}, {0, 0}},
    {"up and down keep the column", "abcdef\r\nx\r\nabcdef", {4, 0}, {4, 0}, "{Down}{Down}", "abcdef\r\nx\r\nabcdef", {4, 2}, {4, 2}},
    {"home goes to the first non-blank, then column 0", "\t\tabc", {5, 0}, {5, 0}, "{Home}", "\t\tabc", {2, 0}, {2, 0}},
    {"home twice", "\t\tabc", {5, 0}, {5, 0}, "{Home}{Home}", "\t\tabc", {0, 0}, {0, 0}},
    {"shift end selects to the line end", "abc\r\nd", {1, 0}, {1, 0}, "{Shift+End}", "abc\r\nd", {1, 0}, {3, 0}},
    {"shift down extends", "abc\r\ndef", {1, 0}, {1, 0}, "{Shift+Down}X", "aXef", {2, 0}, {2, 0}},
    {"ctrl home and ctrl end", "ab\r\ncd\r\nef", {1, 1}, {1, 1}, "{Ctrl+End}", "ab\r\ncd\r\nef", {2, 2}, {2, 2}},
    {"ctrl z undoes the typing, ctrl y redoes it", "x", {1, 0}, {1, 0}, "abc{Ctrl+Z}", "x", {1, 0}, {1, 0}},
    {"redo", "x", {1, 0}, {1, 0}, "ab{Enter}c{Ctrl+Z}{Ctrl+Z}{Ctrl+Y}", "xab\r\n", {0, 1}, {0, 1}},
};

}  // namespace

TEST_F(Editor, EditingRules)
{
    for (const Case& c : kCases) {
        Run(c.text, c.first, c.second, c.keys);
        EXPECT_EQ(Text(), c.expect) << c.name;
        EXPECT_EQ(editor->m_ptFirst, c.expFirst) << c.name << ": first " << editor->m_ptFirst.x << "," << editor->m_ptFirst.y;
        EXPECT_EQ(editor->m_ptSecond, c.expSecond) << c.name << ": second " << editor->m_ptSecond.x << "," << editor->m_ptSecond.y;
        // The document's selection follows the editor's.
        CPoint a, b;
        doc->GetSel(a, b);
        EXPECT_EQ(b, editor->m_ptSecond) << c.name;
    }
}

TEST_F(Editor, CommandsActOnTheSelection)
{
    // Find the selected word, next, previous, the procedure header, bookmarks.
    const char* text =
        "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xC0()\r\n"  // Процедура А()
        "\tx = 1;\r\n"
        "\ty = x;\r\n"
        "\xCA\xEE\xED\xE5\xF6\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB\r\n"  // КонецПроцедуры
        "z = X;";
    Run(text, CPoint(1, 1), CPoint(1, 1), "");
    CMainFrame* main = Host::App()->GetMainFrame();
    auto command = [&](UINT id) {
        main->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        tp::ProcessPendingMessages();
    };
    command(ID_TEXT_FIND_SELECTION);  // the word at the caret: "x", next one on line 2
    EXPECT_EQ(editor->m_ptFirst, CPoint(5, 2));
    EXPECT_EQ(editor->m_ptSecond, CPoint(6, 2));
    command(ID_TEXT_FIND_NEXT);  // case-insensitive: "X" on line 4
    EXPECT_EQ(editor->m_ptFirst, CPoint(4, 4));
    command(ID_TEXT_FIND_NEXT);  // wraps to the top
    EXPECT_EQ(editor->m_ptFirst, CPoint(1, 1));
    command(ID_TEXT_FIND_PREV);
    EXPECT_EQ(editor->m_ptFirst, CPoint(4, 4));
    editor->MoveCaret(CPoint(3, 2), CPoint(3, 2), TRUE);
    command(ID_TEXT_GOTO_PROCEDURE);
    EXPECT_EQ(editor->m_ptSecond, CPoint(0, 0));

    command(ID_TEXT_TOGGLE_BOOKMARK);  // line 0
    editor->MoveCaret(CPoint(0, 3), CPoint(0, 3), TRUE);
    command(ID_TEXT_TOGGLE_BOOKMARK);  // line 3
    EXPECT_TRUE(doc->IsSetBookMark(0));
    EXPECT_TRUE(doc->IsSetBookMark(3));
    command(ID_TEXT_NEXT_BOOKMARK);  // wraps to line 0
    EXPECT_EQ(editor->m_ptSecond, CPoint(0, 0));
    command(ID_TEXT_NEXT_BOOKMARK);
    EXPECT_EQ(editor->m_ptSecond, CPoint(0, 3));
    command(ID_TEXT_PREV_BOOKMARK);
    EXPECT_EQ(editor->m_ptSecond, CPoint(0, 0));
    // F2 reaches the same command through the accelerators.
    tp::KeyPress(VK_F2);
    tp::ProcessPendingMessages();
    EXPECT_EQ(editor->m_ptSecond, CPoint(0, 3));
}

TEST_F(Editor, CutCopyPasteThroughTheClipboard)
{
    Run("\xE0\xE1\xE2\r\nxyz", CPoint(1, 0), CPoint(1, 1), "{Ctrl+X}");
    EXPECT_EQ(Text(), "\xE0yz");
    Run("", CPoint(0, 0), CPoint(0, 0), "{Ctrl+V}{Ctrl+V}");
    EXPECT_EQ(Text(), "\xE1\xE2\r\nx\xE1\xE2\r\nx");
    EXPECT_EQ(editor->m_ptSecond, CPoint(1, 2));

    // A NUL byte travels with the rest of the text.
    const std::string withNul("ab\0cd\r\nef", 9);
    const std::string path = Host::Dir() + "/nul.txt";
    ASSERT_TRUE(tp::WriteFileBytes(path, withNul));
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    ASSERT_EQ(Text(), withNul);
    editor->MoveCaret(CPoint(1, 0), CPoint(4, 0), TRUE);
    Type("{Ctrl+X}");
    EXPECT_EQ(Text(), "ad\r\nef");
    editor->MoveCaret(CPoint(2, 1), CPoint(2, 1), TRUE);
    Type("{Ctrl+V}");
    EXPECT_EQ(Text(), std::string("ad\r\nefb\0c", 9));
    EXPECT_EQ(editor->m_ptSecond, CPoint(5, 1));
}

namespace {
// Counts the calls that reach the exported host functions a plug-in diverts.
struct Counts {
    int moveCaret = 0, updateBars = 0, setText = 0, setBookMark = 0;
};
Counts g_counts;
Detour* g_moveCaret;
Detour* g_updateBars;
Detour* g_setText;
Detour* g_setBookMark;

void OnMoveCaret(CTextEditor* ed, CPoint a, CPoint b, int scroll)
{
    ++g_counts.moveCaret;
    g_moveCaret->Unpatch();
    g_moveCaret->Original<void (*)(CTextEditor*, CPoint, CPoint, int)>()(ed, a, b, scroll);
    g_moveCaret->Repatch();
}
void OnUpdateBars(CTextEditor* ed, int redraw)
{
    ++g_counts.updateBars;
    g_updateBars->Unpatch();
    g_updateBars->Original<void (*)(CTextEditor*, int)>()(ed, redraw);
    g_updateBars->Repatch();
}
int OnSetText(CTextDocument* doc, LPCSTR text)
{
    ++g_counts.setText;
    g_setText->Unpatch();
    int r = g_setText->Original<int (*)(CTextDocument*, LPCSTR)>()(doc, text);
    g_setText->Repatch();
    return r;
}
void OnSetBookMark(CTextDocument* doc, int line, int on)
{
    ++g_counts.setBookMark;
    g_setBookMark->Unpatch();
    g_setBookMark->Original<void (*)(CTextDocument*, int, int)>()(doc, line, on);
    g_setBookMark->Repatch();
}
}  // namespace

TEST_F(Editor, CaretMovesScrollBarsWholeTextsAndBookmarksGoThroughTheExports)
{
    Detour moveCaret(Export("TxtEdt.dll", "?MoveCaret@CTextEditor@@QAEXVCPoint@@0H@Z"), (void*)&OnMoveCaret);
    Detour updateBars(Export("TxtEdt.dll", "?UpdateBars@CTextEditor@@IAEXH@Z"), (void*)&OnUpdateBars);
    Detour setText(Export("TxtEdt.dll", "?SetText@CTextDocument@@QAEHPBD@Z"), (void*)&OnSetText);
    Detour setBookMark(Export("TxtEdt.dll", "?SetBookMark@CTextDocument@@QAEXHH@Z"), (void*)&OnSetBookMark);
    ASSERT_TRUE(moveCaret.ok() && updateBars.ok() && setText.ok() && setBookMark.ok());
    g_moveCaret = &moveCaret;
    g_updateBars = &updateBars;
    g_setText = &setText;
    g_setBookMark = &setBookMark;
    g_counts = Counts();

    doc->SetText("one\r\ntwo\r\nthree");
    EXPECT_EQ(g_counts.setText, 1);
    EXPECT_GE(g_counts.updateBars, 1);  // the text's length changed the bars
    int moves = g_counts.moveCaret;
    tp::KeyPress(VK_DOWN);
    tp::KeyPress(VK_END);
    tp::TypeText("!");  // typing moves the caret after the new text
    tp::ProcessPendingMessages();
    EXPECT_EQ(g_counts.moveCaret - moves, 3);
    EXPECT_EQ(Text(), "one\r\ntwo!\r\nthree");
    int bars = g_counts.updateBars;
    frame->MoveWindow(0, 0, 500, 300);
    tp::ProcessPendingMessages();
    EXPECT_GT(g_counts.updateBars, bars);
    Host::App()->GetMainFrame()->SendMessage(WM_COMMAND, ID_TEXT_TOGGLE_BOOKMARK);
    EXPECT_EQ(g_counts.setBookMark, 1);
    EXPECT_TRUE(doc->IsSetBookMark(1));
    // A text longer than the view shows the vertical bar (a style a plug-in
    // may take away).
    std::string lines;
    for (int i = 0; i < 300; ++i) lines += "line\r\n";
    doc->SetText(lines.c_str());
    tp::ProcessPendingMessages();
    EXPECT_TRUE(editor->GetStyle() & WS_VSCROLL);
}

TEST_F(Editor, MouseClicksDragsAndTheBookmarkMargin)
{
    Run("first line\r\n\tsecond\r\nthird", CPoint(0, 0), CPoint(0, 0), "");
    auto at = [&](CPoint textPos) {
        CPoint p = editor->GetPointFromTextPos(textPos);
        return MAKELPARAM(p.x + 1, p.y + editor->GetLineHeight() / 2);
    };
    editor->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(CPoint(6, 0)));
    editor->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(CPoint(3, 1)));  // after the tab and "se"
    editor->SendMessage(WM_LBUTTONUP, 0, at(CPoint(3, 1)));
    tp::ProcessPendingMessages();
    EXPECT_EQ(editor->m_ptFirst, CPoint(6, 0));
    EXPECT_EQ(editor->m_ptSecond, CPoint(3, 1));
    editor->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(CPoint(1, 2)));  // no button held by the editor: nothing
    EXPECT_EQ(editor->m_ptSecond, CPoint(3, 1));
    // The margin on the left sets and clears a line's bookmark.
    LPARAM margin = MAKELPARAM(2, editor->GetPointFromTextPos(CPoint(0, 2)).y + 2);
    editor->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, margin);
    editor->SendMessage(WM_LBUTTONUP, 0, margin);
    EXPECT_TRUE(doc->IsSetBookMark(2));
    editor->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, margin);
    editor->SendMessage(WM_LBUTTONUP, 0, margin);
    EXPECT_FALSE(doc->IsSetBookMark(2));
    EXPECT_EQ(editor->m_ptSecond, CPoint(3, 1));  // the margin does not move the caret
}

namespace {
// The selection each editor had right after its last MoveCaret, as a
// plug-in's hook on MoveCaret reads it.
std::map<CTextEditor*, std::pair<CPoint, CPoint>> g_seen;
Detour* g_seenDetour;
void OnMoveCaretSeen(CTextEditor* ed, CPoint a, CPoint b, int scroll)
{
    g_seenDetour->Unpatch();
    g_seenDetour->Original<void (*)(CTextEditor*, CPoint, CPoint, int)>()(ed, a, b, scroll);
    g_seenDetour->Repatch();
    g_seen[ed] = {ed->m_ptFirst, ed->m_ptSecond};
}
}  // namespace

// Every change of a host editor's selection goes through MoveCaret: a new
// view's first selection, a view whose text another view changed, a whole
// new text.
TEST_F(Editor, EverySelectionChangeGoesThroughMoveCaret)
{
    Detour detour(Export("TxtEdt.dll", "?MoveCaret@CTextEditor@@QAEXVCPoint@@0H@Z"), (void*)&OnMoveCaretSeen);
    ASSERT_TRUE(detour.ok());
    g_seenDetour = &detour;
    g_seen.clear();
    auto checkAll = [&](const char* step) {
        POSITION pos = doc->GetFirstViewPosition();
        while (pos) {
            CTextEditor* ed = (CTextEditor*)doc->GetNextView(pos);
            ASSERT_TRUE(g_seen.count(ed)) << step << ": a view's selection was set without MoveCaret";
            EXPECT_EQ(g_seen[ed].first, ed->m_ptFirst) << step;
            EXPECT_EQ(g_seen[ed].second, ed->m_ptSecond) << step;
        }
    };

    doc->SetText("alpha beta\r\ngamma");
    editor->MoveCaret(CPoint(6, 0), CPoint(10, 0), TRUE);
    Host::App()->GetMainFrame()->SendMessage(WM_COMMAND, ID_WINDOW_SPLIT);  // a second view opens at the selection
    tp::ProcessPendingMessages();
    CSplitterWnd* splitter = ((CSplittFrame*)frame)->GetSplitter();
    ASSERT_EQ(splitter->GetRowCount(), 2);
    CTextEditor* second = (CTextEditor*)splitter->GetPane(1, 0);
    EXPECT_EQ(second->m_ptSecond, CPoint(10, 0));
    checkAll("split");

    editor->MoveCaret(CPoint(0, 0), CPoint(0, 0), TRUE);
    editor->SetFocus();
    tp::TypeText("XY");  // the other view's selection moves with its text
    tp::ProcessPendingMessages();
    EXPECT_EQ(Text(), "XYalpha beta\r\ngamma");
    EXPECT_EQ(second->m_ptFirst, CPoint(8, 0));
    EXPECT_EQ(second->m_ptSecond, CPoint(12, 0));
    EXPECT_EQ(editor->m_ptSecond, CPoint(2, 0)) << "the typing view stays after its text";
    checkAll("typing");

    doc->SetText("new");
    checkAll("whole text");
    EXPECT_EQ(second->m_ptSecond, CPoint(0, 0));
    Host::App()->GetMainFrame()->SendMessage(WM_COMMAND, ID_WINDOW_SPLIT);
    tp::ProcessPendingMessages();
    g_seenDetour = nullptr;
}

// Columns stand where the font draws them: a click lands on the column
// under the pointer and the caret is drawn at its glyph, also far right on
// a long line (the font's advance is not a whole number of pixels).
TEST_F(Editor, ClicksAndTheCaretFollowTheFontsRealAdvance)
{
    std::string line;
    for (int i = 0; i < 12; ++i) line += "0123456789";
    Run(line, CPoint(0, 0), CPoint(0, 0), "");
    frame->MoveWindow(0, 0, 1100, 300);
    tp::ProcessPendingMessages();
    CClientDC dc(editor);
    HGDIOBJ old = dc.SelectObject((HGDIOBJ)GetStockObject(ANSI_FIXED_FONT));
    const int left = editor->GetPointFromTextPos(CPoint(0, 0)).x;
    const int y = editor->GetLineHeight() / 2;
    for (int col : {1, 35, 60, 70, 110}) {
        SCOPED_TRACE(col);
        const int x = left + dc.GetTextExtent(line.c_str(), col).cx;  // where the glyph of col starts
        editor->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x + 2, y));
        editor->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x + 2, y));
        tp::ProcessPendingMessages();
        EXPECT_EQ(editor->m_ptSecond, CPoint(col, 0));
        EXPECT_NEAR(CWnd::GetCaretPos().x, x, 1);
        EXPECT_NEAR(editor->GetPointFromTextPos(CPoint(col, 0)).x, x, 1);
    }
    dc.SelectObject(old);
}
