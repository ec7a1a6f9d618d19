// Searching the host's texts: the matching rules, and the Find, Replace and
// Go to line dialogs driven as a person drives them (keys through the
// accelerators, then the dialog's own controls) on a real document in a
// real split window.
#include "host_fixture.h"

#include <tp/cp1251.h>
#include <tp/textfind.h>
#include <tp/textstore.h>

#include <functional>
#include <string>

using namespace cfgtest;

namespace {

// The tables are written in UTF-8; the host's texts are CP1251.
std::string C(const char* utf8)
{
    // A conversion that fails is reported with its text but doesn't stop the test: ASSERT_TRUE
    // can't be used in a function that returns a value, so the caller goes on with whatever `out`
    // holds.
    std::string out;
    EXPECT_TRUE(tp::Utf8ToCp1251(utf8, out)) << utf8;
    return out;
}

// Lines and columns (bytes) of the text the find cases search:
//   0 "Стр = 1; // стр"               стр at 0 and 12
//   1 "Если СТР > 0 Тогда"            СТР at 5
//   2 "\tСтрока = Стр + подстрока;"   Стр at 1 (in a word), 10; стр at 19 (in a word)
//   3 "КонецЕсли; // Ёлка ёлка стр_1" Ёлка 14, ёлка 19, стр 24 (in a word)
const char kSearched[] = "Стр = 1; // стр\r\nЕсли СТР > 0 Тогда\r\n\tСтрока = Стр + подстрока;\r\n"
                         "КонецЕсли; // Ёлка ёлка стр_1";

// One search of kSearched. Positions are {line, column}, both counted from 0, with columns in
// CP1251 bytes. `at` counts only when `found` is true, so the cases that find nothing leave it
// empty.
struct FindCase {
    const char* name;
    const char* what;
    bool matchCase, wholeWord, down, wrap;
    tp::TextPos from;
    bool found;
    tp::TextPos at;
};

// Going down, a match may begin at the start point; going up, it must end at or before it. From
// {0, 14} upwards the "стр" in columns 12 to 14 reaches past the start, so the answer is {0, 0}.
// From {0, 13} downwards with match case and whole word, no later line holds a lower-case "стр"
// standing alone ("подстрока" and "стр_1" are longer words), so the search wraps and comes back to
// {0, 12}.
const FindCase kFindCases[] = {
    {"a match at the start point", "стр", false, false, true, true, {0, 0}, true, {0, 0}},
    {"case-insensitive in Cyrillic", "стр", false, false, true, true, {0, 1}, true, {0, 12}},
    {"match case skips capitals", "стр", true, false, true, true, {0, 13}, true, {2, 19}},
    {"whole word skips words that hold it", "стр", false, true, true, true, {0, 13}, true, {1, 5}},
    {"a digit or underscore is part of the word", "стр", false, true, true, false, {3, 0}, false, {}},
    {"without whole word the part of a word is found", "стр", false, false, true, false, {3, 0}, true, {3, 24}},
    {"wraps to the top", "стр", true, true, true, true, {0, 13}, true, {0, 12}},
    {"no wrap: not found below", "стр", true, true, true, false, {0, 13}, false, {}},
    {"up: the match before the start", "стр", false, false, false, true, {2, 10}, true, {2, 1}},
    {"up with whole word", "стр", false, true, false, true, {2, 10}, true, {1, 5}},
    {"up: a match over the start point is not taken", "стр", false, false, false, true, {0, 14}, true, {0, 0}},
    {"up wraps to the end", "стр", false, false, false, true, {0, 0}, true, {3, 24}},
    {"up without wrap stops at the top", "стр", false, false, false, false, {0, 0}, false, {}},
    {"capital Ё matches ё", "ёлка", false, false, true, true, {3, 0}, true, {3, 14}},
    {"match case tells Ё from ё", "ёлка", true, false, true, true, {3, 0}, true, {3, 19}},
    {"a text that is nowhere", "строчка", false, false, true, true, {1, 3}, false, {}},
    {"an empty text is never found", "", false, false, true, true, {0, 0}, false, {}},
    {"the start point past the text is clamped", "ёлка", true, false, false, false, {9, 99}, true, {3, 19}},
};

TEST(FindInStore, Cases)
{
    tp::TextStore store;
    std::string text = C(kSearched);
    store.Load(text.data(), text.size());
    for (const FindCase& c : kFindCases) {
        tp::FindOptions o;
        o.matchCase = c.matchCase;
        o.wholeWord = c.wholeWord;
        o.down = c.down;
        o.wrap = c.wrap;
        // A fresh impossible position for each case, so a search that returns true without setting
        // it shows up as -1,-1 and not as the previous case's answer.
        tp::TextPos at(-1, -1);
        bool found = tp::FindInStore(store, C(c.what), o, c.from, &at);
        EXPECT_EQ(found, c.found) << c.name;
        // When the two disagree the check above has already failed, and a position would add
        // nothing.
        if (found && c.found) {
            EXPECT_TRUE(at == c.at) << c.name << ": at " << at.line << "," << at.col;
        }
    }
}

// ---- the dialogs -------------------------------------------------------------

class FindDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One host serves all the tests of the suite; SetUp brings the document and the find
        // options back to a known state before each.
        Host::Start("find");
        ASSERT_TRUE(tp::WriteFileBytes(Host::Dir() + "/scratch.txt", ""));
    }
    static void TearDownTestSuite() { Host::Stop(); }

    void SetUp() override
    {
        // The find text and options are shared by the whole process. Without the reset, match case
        // or a switched-off wrap from one test would change what the next one finds.
        tp::SharedFindState() = tp::FindState();
        frame = Host::Open((Host::Dir() + "/scratch.txt").c_str());
        ASSERT_TRUE(frame);
        doc = Host::App()->GetActiveTextDocument();
        editor = Host::App()->GetActiveTextEditor();
        ASSERT_TRUE(doc && editor);
        doc->SetText(C(kSearched).c_str());
        // Cleared last, so that Boxes() tells only of messages the test itself caused.
        tp::MessageBoxLog().clear();
    }
    // The hook refers to local variables of Dialog and must not outlive that call. Dialog removes
    // it itself; this covers a call left early by an exception.
    void TearDown() override { tp::SetModalHook(nullptr); }

    // Presses the keys; `inDialog` acts in the dialog they open (which an
    // offscreen modal loop closes with IDCANCEL when it is still open).
    // False when no dialog opened.
    bool Dialog(UINT vk, UINT mods, const std::function<void(HWND)>& inDialog)
    {
        bool opened = false;
        // The hook has to be in place before the key is pressed, because the dialog's modal loop
        // runs while the key is being handled. Only the first call acts, so `inDialog` runs once
        // even if the hook is called again.
        tp::SetModalHook([&](HWND dlg) {
            if (opened) return;
            opened = true;
            inDialog(dlg);
        });
        tp::KeyPress(vk, mods);
        tp::ProcessPendingMessages();
        tp::SetModalHook(nullptr);
        return opened;
    }
    static void Click(HWND dlg, int id)
    {
        HWND b = GetDlgItem(dlg, id);
        // A failed ASSERT leaves only Click, not the test: the calling lambda goes on with its
        // next step.
        ASSERT_TRUE(b) << "no control " << id;
        SendMessageA(b, BM_CLICK, 0, 0);
        // Lets whatever the click posted take effect, so callers can check the result at once.
        tp::ProcessPendingMessages();
    }
    static void Check(HWND dlg, int id, bool on)
    {
        // A click toggles the box, so it is clicked only when its state differs. That makes the
        // call right whatever options the dialog opened with.
        if ((IsDlgButtonChecked(dlg, id) == BST_CHECKED) != on) Click(dlg, id);
    }
    static std::string Item(HWND dlg, int id)
    {
        char buf[256] = "";
        GetDlgItemTextA(dlg, id, buf, sizeof buf);
        return buf;
    }
    std::string Text()
    {
        CString s;
        doc->GetText(s);
        // The length is passed along so that a zero byte in the text would not cut it short.
        return std::string((LPCSTR)s, s.GetLength());
    }
    void Select(CPoint a, CPoint b) { editor->MoveCaret(a, b, TRUE); }
    std::vector<std::string> Boxes()
    {
        // Reading empties the log, so each call returns just the messages since the last one, and
        // a second call in a row returns nothing.
        std::vector<std::string> out;
        for (const tp::MessageBoxRecord& r : tp::MessageBoxLog()) out.push_back(r.text);
        tp::MessageBoxLog().clear();
        return out;
    }

    // Borrowed from the host and fetched again by SetUp for each test.
    CFrameWnd* frame = nullptr;
    CTextDocument* doc = nullptr;
    CTextEditor* editor = nullptr;
};

TEST_F(FindDialogs, FindOpensWithTheWordAtTheCaretOrTheSelection)
{
    std::string shown;
    Select(CPoint(6, 1), CPoint(6, 1));  // in "СТР"
    ASSERT_TRUE(Dialog('F', tp::KM_CONTROL, [&](HWND dlg) {
        // Nothing is clicked here, so the dialog ends through IDCANCEL, which is what the checks
        // after it rely on.
        shown = Item(dlg, IDC_FIND_WHAT);
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_FIND_DOWN), (UINT)BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_FIND_WRAP), (UINT)BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_FIND_MATCH_CASE), (UINT)BST_UNCHECKED);
    }));
    EXPECT_EQ(shown, C("СТР"));
    // Cancel keeps the selection and takes nothing over.
    EXPECT_EQ(editor->m_ptSecond, CPoint(6, 1));
    EXPECT_TRUE(tp::SharedFindState().text.empty());

    // Only part of "подстрока" is selected: the dialog must offer these four letters and not the
    // whole word around them.
    Select(CPoint(16, 2), CPoint(20, 2));  // "подс"
    ASSERT_TRUE(Dialog('F', tp::KM_CONTROL, [&](HWND dlg) { shown = Item(dlg, IDC_FIND_WHAT); }));
    EXPECT_EQ(shown, C("подс"));
}

TEST_F(FindDialogs, FindNextSelectsTheMatchAndF3GoesOnWithTheOptions)
{
    Select(CPoint(0, 0), CPoint(0, 0));
    bool closed = false;
    ASSERT_TRUE(Dialog('F', tp::KM_CONTROL, [&](HWND dlg) {
        SetDlgItemTextA(dlg, IDC_FIND_WHAT, C("стр").c_str());
        Check(dlg, IDC_FIND_MATCH_CASE, true);
        Click(dlg, IDOK);
        // Taken inside the hook, right after the click, because the modal loop would close a
        // dialog left open and hide the difference. Hidden and destroyed both count as closed.
        closed = !IsWindow(dlg) || !IsWindowVisible(dlg);
    }));
    EXPECT_TRUE(closed) << "the dialog closes on the match";
    EXPECT_EQ(editor->m_ptFirst, CPoint(12, 0));
    EXPECT_EQ(editor->m_ptSecond, CPoint(15, 0));
    tp::KeyPress(VK_F3);  // match case holds: "подстрока"
    tp::ProcessPendingMessages();
    EXPECT_EQ(editor->m_ptFirst, CPoint(19, 2));
    tp::KeyPress(VK_F3, tp::KM_SHIFT);
    tp::ProcessPendingMessages();
    EXPECT_EQ(editor->m_ptFirst, CPoint(12, 0));
    EXPECT_TRUE(Boxes().empty());

    // Up: F3 goes up, Shift+F3 down.
    ASSERT_TRUE(Dialog('F', tp::KM_CONTROL, [&](HWND dlg) {
        // The text isn't typed again: the last match, "стр", is still selected and the dialog
        // opens with the selection.
        Check(dlg, IDC_FIND_MATCH_CASE, false);
        Click(dlg, IDC_FIND_UP);
        Click(dlg, IDOK);
    }));
    // The search up has to begin at the start of the selection, column 12. Begun at its end,
    // column 15, it would find the selected match again and never reach column 0.
    EXPECT_EQ(editor->m_ptFirst, CPoint(0, 0));
    tp::KeyPress(VK_F3, tp::KM_SHIFT);
    tp::ProcessPendingMessages();
    EXPECT_EQ(editor->m_ptFirst, CPoint(12, 0));
    tp::KeyPress(VK_F3);
    tp::ProcessPendingMessages();
    EXPECT_EQ(editor->m_ptFirst, CPoint(0, 0));
    tp::KeyPress(VK_F3);  // wraps to the end
    tp::ProcessPendingMessages();
    EXPECT_EQ(editor->m_ptFirst, CPoint(24, 3));
}

TEST_F(FindDialogs, NotFoundTellsInRussianAndKeepsTheDialogOpen)
{
    Select(CPoint(2, 1), CPoint(2, 1));
    bool open = false;
    ASSERT_TRUE(Dialog('F', tp::KM_CONTROL, [&](HWND dlg) {
        SetDlgItemTextA(dlg, IDC_FIND_WHAT, C("строчка").c_str());
        Click(dlg, IDOK);
        // Must be read before the hook returns, since the modal loop then cancels the dialog.
        open = IsWindow(dlg) && IsWindowVisible(dlg);
    }));
    EXPECT_TRUE(open);
    EXPECT_EQ(Boxes(), std::vector<std::string>{C("Не найдено: \"строчка\"")});
    EXPECT_EQ(editor->m_ptFirst, CPoint(2, 1));
    EXPECT_EQ(editor->m_ptSecond, CPoint(2, 1));
    // Without wrap the end of the text is the end of the search.
    ASSERT_TRUE(Dialog('F', tp::KM_CONTROL, [&](HWND dlg) {
        SetDlgItemTextA(dlg, IDC_FIND_WHAT, C("Стр").c_str());
        Check(dlg, IDC_FIND_WHOLE_WORD, true);
        Check(dlg, IDC_FIND_MATCH_CASE, true);
        Check(dlg, IDC_FIND_WRAP, false);
        Click(dlg, IDOK);
    }));
    // "Строка" at column 1 of the line is skipped as a longer word, so the match is the one at
    // column 10.
    EXPECT_EQ(editor->m_ptFirst, CPoint(10, 2));
    tp::KeyPress(VK_F3);
    tp::ProcessPendingMessages();
    EXPECT_EQ(Boxes(), std::vector<std::string>{C("Не найдено: \"Стр\"")});
    EXPECT_EQ(editor->m_ptFirst, CPoint(10, 2));
}

TEST_F(FindDialogs, ReplaceAndReplaceAllAsOneUndoStep)
{
    doc->SetText(C("а = Стр;\r\nб = стр + Стр1;\r\nв = стр;").c_str());
    // Bookmarks on two lines that the replacing changes, to see that they survive it, and later
    // the undo and redo.
    doc->SetBookMark(1, TRUE);
    doc->SetBookMark(2, TRUE);
    Select(CPoint(8, 2), CPoint(8, 2));
    tp::TypeText("!");  // an edit of its own before the replacing
    tp::ProcessPendingMessages();
    const std::string typed = Text();

    Select(CPoint(0, 0), CPoint(0, 0));
    std::string count;
    ASSERT_TRUE(Dialog('H', tp::KM_CONTROL, [&](HWND dlg) {
        SetDlgItemTextA(dlg, IDC_FIND_WHAT, C("стр").c_str());
        SetDlgItemTextA(dlg, IDC_REPLACE_WITH, C("Строка").c_str());
        Check(dlg, IDC_FIND_WHOLE_WORD, true);
        Click(dlg, IDC_REPLACE_ONE);  // the selection is no match: finds the first
        EXPECT_EQ(editor->m_ptFirst, CPoint(4, 0));
        EXPECT_EQ(Text(), typed);
        Click(dlg, IDC_REPLACE_ONE);  // replaces it, selects the next
        EXPECT_EQ(editor->m_ptFirst, CPoint(4, 1));
        EXPECT_EQ(editor->m_ptSecond, CPoint(7, 1));
        Click(dlg, IDC_REPLACE_ALL);
        count = Item(dlg, IDC_REPLACE_COUNT);
    }));
    EXPECT_EQ(count, C("Заменено: 2"));
    const std::string replaced = C("а = Строка;\r\nб = Строка + Стр1;\r\nв = Строка;!");
    EXPECT_EQ(Text(), replaced);
    // The last match began at column 4 and "Строка" has 6 letters, hence column 10.
    EXPECT_EQ(editor->m_ptSecond, CPoint(10, 2));  // after the last replacement
    EXPECT_TRUE(doc->IsSetBookMark(1) && doc->IsSetBookMark(2));

    // One Ctrl+Z takes back the whole replace-all, the next the single
    // replacement, the next the typing; Ctrl+Y brings the replace-all back whole.
    tp::KeyPress('Z', tp::KM_CONTROL);
    tp::ProcessPendingMessages();
    EXPECT_EQ(Text(), C("а = Строка;\r\nб = стр + Стр1;\r\nв = стр;!"));
    tp::KeyPress('Z', tp::KM_CONTROL);
    tp::ProcessPendingMessages();
    EXPECT_EQ(Text(), typed);
    tp::KeyPress('Z', tp::KM_CONTROL);
    tp::ProcessPendingMessages();
    EXPECT_EQ(Text(), C("а = Стр;\r\nб = стр + Стр1;\r\nв = стр;"));
    // Two steps forward: the typed "!" and the single replacement. The replace-all is the third.
    tp::KeyPress('Y', tp::KM_CONTROL);
    tp::KeyPress('Y', tp::KM_CONTROL);
    tp::ProcessPendingMessages();
    EXPECT_EQ(Text(), C("а = Строка;\r\nб = стр + Стр1;\r\nв = стр;!"));
    tp::KeyPress('Y', tp::KM_CONTROL);
    tp::ProcessPendingMessages();
    EXPECT_EQ(Text(), replaced);
    EXPECT_TRUE(doc->IsSetBookMark(1) && doc->IsSetBookMark(2));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FindDialogs, ReplaceAllWithTheTextInsideItsReplacementEnds)
{
    // The replacement "xaby" contains "ab", so the search must go on behind the inserted text;
    // otherwise it would find its own result again and never finish.
    doc->SetText(C("ab ab\r\nab").c_str());
    std::string count;
    ASSERT_TRUE(Dialog('H', tp::KM_CONTROL, [&](HWND dlg) {
        SetDlgItemTextA(dlg, IDC_FIND_WHAT, "ab");
        SetDlgItemTextA(dlg, IDC_REPLACE_WITH, "xaby");
        Click(dlg, IDC_REPLACE_ALL);
        // Read before the second run, which could change the count.
        count = Item(dlg, IDC_REPLACE_COUNT);
        SetDlgItemTextA(dlg, IDC_FIND_WHAT, "zz");
        Click(dlg, IDC_REPLACE_ALL);
    }));
    EXPECT_EQ(Text(), "xaby xaby\r\nxaby");
    EXPECT_EQ(count, C("Заменено: 3"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{C("Не найдено: \"zz\"")});
    // One undo restores all three matches, which also shows that the run for "zz" left no undo
    // step of its own.
    tp::KeyPress('Z', tp::KM_CONTROL);
    tp::ProcessPendingMessages();
    EXPECT_EQ(Text(), "ab ab\r\nab");
}

TEST_F(FindDialogs, GoToLine)
{
    Select(CPoint(3, 2), CPoint(3, 2));
    std::string shown, range;
    struct Try { const char* typed; bool goes; };
    // The text has 4 lines, so 0 and 5 lie just outside the range. The good number comes last
    // because it closes the dialog.
    const Try tries[] = {{"0", false}, {"5", false}, {"abc", false}, {"", false}, {"2", true}};
    ASSERT_TRUE(Dialog('L', tp::KM_CONTROL, [&](HWND dlg) {
        shown = Item(dlg, IDC_GOTO_LINE);
        for (const Try& t : tries) {
            SetDlgItemTextA(dlg, IDC_GOTO_LINE, t.typed);
            Click(dlg, IDOK);
            // A destroyed window also counts as not visible, so this holds whether the dialog is
            // hidden or gone.
            EXPECT_EQ(IsWindowVisible(dlg) == FALSE, t.goes) << t.typed;
            if (!t.goes) {
                EXPECT_EQ(Boxes(), std::vector<std::string>{C("Номер строки должен быть от 1 до 4.")}) << t.typed;
                EXPECT_EQ(editor->m_ptSecond, CPoint(3, 2)) << t.typed;
            }
        }
    }));
    EXPECT_EQ(shown, "3");  // the caret's line, counted from 1
    EXPECT_EQ(editor->m_ptFirst, CPoint(0, 1));
    EXPECT_EQ(editor->m_ptSecond, CPoint(0, 1));
    // Ctrl+G is still the procedure's header.
    EXPECT_FALSE(Dialog('G', tp::KM_CONTROL, [](HWND) {}));
}

}  // namespace
