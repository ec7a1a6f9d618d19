// A run of keys typed into the control before a paint (TypeText: every key
// through the input path, then the paint) against the same keys typed one by
// one with a paint after each: the same text, caret, undo and notifications'
// net effect; one insertion for a run of plain characters, Scintilla's own
// typing wherever a run could come out otherwise.
#include <gtest/gtest.h>

#include <windows.h>
#include <tp/qtwin.h>

#include "ScintillaControl.h"

#include <functional>
#include <string>
#include <vector>

namespace {

typedef QsciScintillaBase Q;

const unsigned kModified = 2008;  // SCN_MODIFIED
const unsigned kCharAdded = 2001;  // SCN_CHARADDED
const int kInsert = Q::SC_MOD_INSERTTEXT;
const int kDelete = Q::SC_MOD_DELETETEXT;

/* What the parent heard of. */
struct Heard {
    std::string inserted;  // the inserted texts, one after another
    std::string deleted;
    int insertions = 0;
    int firstInsertFlags = -1;  // the first insertion's flags (SC_STARTACTION among them)
    std::string charsAdded;
};
Heard g_heard;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
        const SCNotification* n = reinterpret_cast<const SCNotification*>(lParam);
        if (n->nmhdr.code == kModified && (n->modificationType & kInsert)) {
            g_heard.inserted.append(n->text, static_cast<size_t>(n->length));
            if (g_heard.insertions++ == 0) g_heard.firstInsertFlags = n->modificationType;
        }
        if (n->nmhdr.code == kModified && (n->modificationType & kDelete))
            g_heard.deleted.append(n->text, static_cast<size_t>(n->length));
        if (n->nmhdr.code == kCharAdded) g_heard.charsAdded += static_cast<char>(n->ch);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

/* A control in a parent, focused, with the text and state a case gives. */
struct Control {
    HWND parent = nullptr;
    HWND sci = nullptr;
    SciFnDirect fn = nullptr;
    sptr_t ptr = 0;

    Control() {
        tp::EnsureApplication();
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = ParentProc;
            wc.lpszClassName = "TypingRunParent";
            RegisterClassA(&wc);
            registered = true;
        }
        parent = CreateWindowExA(0, "TypingRunParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                 nullptr, nullptr, nullptr, nullptr);
        sci = CreateWindowExA(0, "Scintilla", "", WS_CHILD | WS_VISIBLE, 0, 0, 380, 280, parent,
                              reinterpret_cast<HMENU>(7), nullptr, nullptr);
        fn = reinterpret_cast<SciFnDirect>(SendMessageA(sci, Q::SCI_GETDIRECTFUNCTION, 0, 0));
        ptr = SendMessageA(sci, Q::SCI_GETDIRECTPOINTER, 0, 0);
        SetFocus(sci);
    }
    ~Control() {
        DestroyWindow(parent);
        tp::ProcessPendingMessages();
    }
    sptr_t S(unsigned msg, uptr_t wp = 0, sptr_t lp = 0) const { return fn(ptr, msg, wp, lp); }
    sptr_t S(unsigned msg, uptr_t wp, const char* lp) const { return fn(ptr, msg, wp, reinterpret_cast<sptr_t>(lp)); }
    std::string Text() const {
        const sptr_t n = S(Q::SCI_GETLENGTH);
        std::string t(static_cast<size_t>(n) + 1, '\0');
        S(Q::SCI_GETTEXT, static_cast<uptr_t>(n + 1), &t[0]);
        t.resize(static_cast<size_t>(n));
        return t;
    }
};

typedef std::function<void(const Control&)> Setup;

struct Outcome {
    std::string text;
    sptr_t caret = 0, anchor = 0;
    Heard heard;
    std::string afterUndo;
    bool canUndoAfterUndo = false;
    bool autocActive = false;
};

/* Types `keys` into a control prepared by `setup`: as one run (TypeText,
 * then the paint) or (byOne) a key at a time, each with its paint. The text
 * is looked at only after the paint. */
Outcome Type(const Setup& setup, const std::string& keys, bool byOne) {
    Control c;
    c.S(Q::SCI_SETTEXT, 0, "first line\r\nsecond line\r\n");
    c.S(Q::SCI_EMPTYUNDOBUFFER);
    c.S(Q::SCI_GOTOPOS, 12);
    if (setup) setup(c);
    tp::ProcessPendingMessages();
    g_heard = Heard();
    if (byOne) {
        for (char k : keys) {
            const char one[2] = {k, 0};
            tp::TypeText(one);
            tp::ProcessPendingMessages();
        }
    } else {
        tp::TypeText(keys.c_str());
        tp::ProcessPendingMessages();
    }
    Outcome o;
    o.heard = g_heard;
    o.text = c.Text();
    o.caret = c.S(Q::SCI_GETCURRENTPOS);
    o.anchor = c.S(Q::SCI_GETANCHOR);
    o.autocActive = c.S(Q::SCI_AUTOCACTIVE) != 0;
    c.S(Q::SCI_AUTOCCANCEL);
    c.S(Q::SCI_UNDO);
    o.afterUndo = c.Text();
    o.canUndoAfterUndo = c.S(Q::SCI_CANUNDO) != 0;
    return o;
}

void ExpectSame(const Outcome& run, const Outcome& byOne, const std::string& what) {
    EXPECT_EQ(run.text, byOne.text) << what;
    EXPECT_EQ(run.caret, byOne.caret) << what;
    EXPECT_EQ(run.anchor, byOne.anchor) << what;
    EXPECT_EQ(run.heard.inserted, byOne.heard.inserted) << what;
    EXPECT_EQ(run.heard.deleted, byOne.heard.deleted) << what;
    EXPECT_EQ(run.heard.charsAdded, byOne.heard.charsAdded) << what;
    EXPECT_EQ(run.heard.firstInsertFlags, byOne.heard.firstInsertFlags) << what;
    EXPECT_EQ(run.autocActive, byOne.autocActive) << what;
    // Scintilla joins typed characters into one undo action.
    EXPECT_EQ(run.afterUndo, byOne.afterUndo) << what;
    EXPECT_EQ(run.canUndoAfterUndo, byOne.canUndoAfterUndo) << what;
}

struct Case {
    const char* what;
    Setup setup;
    std::string keys;
    int insertions;  // in the run
};

}  // namespace

TEST(TypingRun, APlainRunGoesInAsOneInsertionLikeKeysTypedOneByOne) {
    const std::string digits(300, '7');
    const Case cases[] = {
        {"digits at a line start", nullptr, "0123456789", 1},
        {"a long run", nullptr, digits, 1},
        {"letters, capitals, punctuation, CP1251", nullptr, "ab,C;[x]'/" + std::string("\xE0\xC1\xFF\xB8"), 1},
        {"in the middle of a line", [](const Control& c) { c.S(Q::SCI_GOTOPOS, 3); }, "42", 1},
        {"after typing with undo before it",
         [](const Control&) {
             tp::TypeText("x");
             tp::ProcessPendingMessages();
         },
         "1234", 1},
        // Scintilla types the first character over the selection; the rest is one run.
        {"over a selection", [](const Control& c) { c.S(Q::SCI_SETSEL, 12, 18); }, "9876", 2},
        {"over a selection made backwards", [](const Control& c) { c.S(Q::SCI_SETSEL, 18, 12); }, "9876", 2},
        // Scintilla fills the virtual space with the first character (two insertions).
        {"caret in virtual space",
         [](const Control& c) {
             c.S(Q::SCI_SETVIRTUALSPACEOPTIONS, Q::SCVS_USERACCESSIBLE);
             c.S(Q::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0, 3);
             c.S(Q::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0, 3);
         },
         "123", 3},
        {"caret sticky to whitespace: blanks one by one",
         [](const Control& c) { c.S(Q::SCI_SETCARETSTICKY, Q::SC_CARETSTICKY_WHITESPACE); }, "12 34", 3},
        {"caret sticky", [](const Control& c) { c.S(Q::SCI_SETCARETSTICKY, Q::SC_CARETSTICKY_ON); }, "12 34", 1},
        // Enter, Tab, Backspace and Escape are Scintilla's own; the runs around them go in as one each.
        {"Enter, Tab, Backspace, Esc in a run", nullptr, "12\r34\t56\b78\x1B" "90", 7},
        // Ctrl+A selects everything; the next character replaces it.
        {"a Ctrl key in a run", nullptr, "12\x01" "345", 3},
    };
    for (const Case& k : cases) {
        const Outcome run = Type(k.setup, k.keys, false);
        const Outcome byOne = Type(k.setup, k.keys, true);
        ExpectSame(run, byOne, k.what);
        EXPECT_EQ(run.heard.insertions, k.insertions) << k.what;
    }
}

TEST(TypingRun, WhereARunCouldDifferScintillaTypesEachCharacter) {
    const Case cases[] = {
        {"overtype", [](const Control& c) { c.S(Q::SCI_SETOVERTYPE, 1); }, "123456", 6},
        {"read-only", [](const Control& c) { c.S(Q::SCI_SETREADONLY, 1); }, "123456", 0},
        {"an autocompletion list",
         [](const Control& c) {
             c.S(Q::SCI_AUTOCSETAUTOHIDE, 0);
             c.S(Q::SCI_AUTOCSHOW, 0, "second seconds secret");
         },
         "sec", 3},
        {"a call tip", [](const Control& c) { c.S(Q::SCI_CALLTIPSHOW, 12, "tip"); }, "1234", 4},
        {"a rectangular selection",
         [](const Control& c) {
             // A thin one, column 1 of both lines: typing goes into each.
             c.S(Q::SCI_SETADDITIONALSELECTIONTYPING, 1);
             c.S(Q::SCI_SETRECTANGULARSELECTIONANCHOR, 1);
             c.S(Q::SCI_SETRECTANGULARSELECTIONCARET, 13);
         },
         "123", 6},
        {"several selections",
         [](const Control& c) {
             c.S(Q::SCI_SETMULTIPLESELECTION, 1);
             c.S(Q::SCI_SETADDITIONALSELECTIONTYPING, 1);
             c.S(Q::SCI_SETSELECTION, 12, 12);
             c.S(Q::SCI_ADDSELECTION, 2, 2);
         },
         "123", 6},
        {"a macro being recorded", [](const Control& c) { c.S(Q::SCI_STARTRECORD); }, "1234", 4},
        {"wrapping", [](const Control& c) { c.S(Q::SCI_SETWRAPMODE, Q::SC_WRAP_WORD); }, "1234", 4},
        // A character key bound to a command runs it on every key-down.
        {"a character key bound to a command",
         [](const Control& c) { c.S(Q::SCI_ASSIGNCMDKEY, '5', Q::SCI_CHARLEFT); }, "15253", 5},
    };
    for (const Case& k : cases) {
        const Outcome run = Type(k.setup, k.keys, false);
        const Outcome byOne = Type(k.setup, k.keys, true);
        ExpectSame(run, byOne, k.what);
        EXPECT_EQ(run.heard.insertions, k.insertions) << k.what;
        EXPECT_EQ(byOne.heard.insertions, k.insertions) << k.what;
    }
}

// Keys a pre-translate hook or a subclass takes elsewhere, and keys between
// runs: nothing held back is left behind or typed out of turn, and the text
// is there as soon as TypeText returns, before any paint.
TEST(TypingRun, KeysTakenElsewhereLeaveNothingBehind) {
    Control c;
    static WNDPROC s_inner = nullptr;
    static std::string s_seen;  // the control's text when the subclass took an 'x'
    static HWND s_sci = nullptr;
    s_sci = c.sci;
    s_seen.clear();
    // A subclass that takes 'x' for itself and one that also looks at the text.
    s_inner = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        c.sci, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_CHAR && w == 'x') return 0;
            if (m == WM_CHAR && w == 'y') {
                char buf[64] = {};
                GetWindowTextA(s_sci, buf, sizeof buf);
                s_seen = buf;
                return 0;
            }
            return CallWindowProcA(s_inner, h, m, w, l);
        })));
    // A hook that takes the key-down of 'Q' (and so its character).
    tp::SetPreTranslateHook([](MSG& m) { return m.message == WM_KEYDOWN && m.wParam == 'Q'; });
    struct Step {
        const char* keys;
        std::string text;
        std::string seen;
    };
    const Step steps[] = {
        {"12x", "12", ""},         // the run's last key went elsewhere
        {"34x56", "123456", ""},   // one in the middle
        {"78Q", "12345678", ""},   // the hook's
        {"90y", "1234567890", "1234567890"},  // the subclass finds the characters before it
    };
    for (const Step& s : steps) {
        tp::TypeText(s.keys);
        EXPECT_EQ(c.Text(), s.text) << s.keys;
        EXPECT_EQ(s_seen, s.seen) << s.keys;
    }
    tp::SetPreTranslateHook(nullptr);
    SetWindowLongPtrA(c.sci, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_inner));
    // An arrow key between two runs, no paint anywhere.
    c.S(Q::SCI_SETTEXT, 0, "");
    tp::TypeText("12");
    tp::KeyPress(VK_LEFT);
    tp::TypeText("34");
    EXPECT_EQ(c.Text(), "1342");
    EXPECT_EQ(c.S(Q::SCI_GETCURRENTPOS), 3);
}
