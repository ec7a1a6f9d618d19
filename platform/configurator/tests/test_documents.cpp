// Text documents: edits through Replace and _Replace, whole-text sets,
// undo and redo, bookmarks, the modified flag, load and save; the exported
// names a plug-in finds them by; CDate.
#include "host_fixture.h"

#include <Seven.h>
#include <Type32.h>
#include <tp/cp1251.h>
#include <tp/script.h>

#include <Qsci/qsciscintillabase.h>

#include <cstdlib>
#include <ctime>
#include <new>
#include <sys/stat.h>
#include <functional>

using namespace cfgtest;

// The bytes asked of operator new (in this program and the libraries it
// links) while g_counting is set.
static bool g_counting = false;
// Freed memory is not taken off again, so a temporary copy still shows in the sum even when it is
// released before counting stops.
static size_t g_asked = 0;

void* operator new(size_t n)
{
    if (g_counting) g_asked += n;
    // malloc(0) may return null, which would read here as out of memory, so a request for no bytes
    // asks for one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The array form goes through the counted one, so arrays are added to g_asked too. Memory comes
// from malloc in both, which is why each operator delete below must use free.
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

std::string Text(CTextDocument& d)
{
    CString s;
    d.GetText(s);
    return std::string((LPCSTR)s, s.GetLength());
}

// Goes through a real file, so the line ends reach OnOpenDocument exactly as given. It has to
// return void because the ASSERT macros leave it with a plain return.
void Load(CTextDocument& d, const std::string& text)
{
    std::string dir = TempDir("doc_load");
    std::string file = dir + "/m.txt";
    ASSERT_TRUE(tp::WriteFileBytes(file, text));
    ASSERT_TRUE(d.OnOpenDocument(file.c_str()));
    fs::remove_all(dir);
}

// Counts the calls that reach a host function through its exported address.
struct ReplaceSpy {
    // The state sits in function statics because Handler is installed as a bare address and gets
    // no context of its own. It outlives a test, so a test has to set it before use.
    static int& Calls()
    {
        static int n = 0;
        return n;
    }
    static Detour*& D()
    {
        static Detour* d = nullptr;
        return d;
    }
    // Stands in for a member function: the object arrives as the first plain parameter, followed
    // by the member's own argument.
    static void Handler(CTextDocument* doc, LPCSTR text)
    {
        ++Calls();
        // The patch must be off while the original runs, or the call would land in this handler
        // again. Repatch then arms it for the next edit.
        D()->Unpatch();
        D()->Original<void (*)(CTextDocument*, LPCSTR)>()(doc, text);
        D()->Repatch();
    }
};

}  // namespace

TEST(TextDocument, ReplaceSetTextUndoRedoAndModifiedFlag)
{
    CBodyTextDoc doc;
    Load(doc, "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xC0()\r\n\t\xE0 = 1;\r\n\xCA\xEE\xED\xE5\xF6");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetLineCount(), 3);

    // A CPoint holds the column in x and the line in y, both from 0 and counted in bytes. One byte
    // at column 1 gives way to two, so the caret is expected at column 1 + 2 = 3.
    doc.SetSel(CPoint(1, 1), CPoint(2, 1));  // the letter after the tab
    doc.Replace("\xE1\xE2");
    CPoint a, b;
    doc.GetSel(a, b);
    EXPECT_EQ(a, CPoint(3, 1));  // the selection ends up after the new text
    EXPECT_EQ(b, CPoint(3, 1));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Text(doc), "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xC0()\r\n\t\xE1\xE2 = 1;\r\n\xCA\xEE\xED\xE5\xF6");

    // The whole-text set is one undo step on top of the Replace before it, and it puts the
    // selection back to the start.
    EXPECT_EQ(doc.SetText("x\r\ny"), TRUE);
    EXPECT_EQ(Text(doc), "x\r\ny");
    doc.GetSel(a, b);
    EXPECT_EQ(a, CPoint(0, 0));

    doc.Undo();
    EXPECT_EQ(Text(doc), "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xC0()\r\n\t\xE1\xE2 = 1;\r\n\xCA\xEE\xED\xE5\xF6");
    // The second undo takes back the Replace and so returns to the loaded text. The modified flag
    // must drop with it, although no save took place.
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());
    doc.Undo();  // nothing left: no change
    EXPECT_FALSE(doc.IsModified());
    // Two steps were undone and the extra Undo above must not have counted, so exactly two redos
    // lead back to the last text.
    doc.Redo();
    doc.Redo();
    EXPECT_EQ(Text(doc), "x\r\ny");
    EXPECT_FALSE(doc.CanRedo());
}

// The replacements between BeginUndoGroup and EndUndoGroup (a comment put
// on several lines) are one step of undo and of redo; the typing before
// stays a step of its own, and both functions are exported.
TEST(TextDocument, AnUndoGroupIsOneStep)
{
    EXPECT_TRUE(Export("TxtEdt.dll", "?BeginUndoGroup@CTextDocument@@QAEXXZ"));
    EXPECT_TRUE(Export("TxtEdt.dll", "?EndUndoGroup@CTextDocument@@QAEXXZ"));
    CBodyTextDoc doc;
    Load(doc, "a\r\nb\r\nc");
    doc.SetSel(CPoint(1, 2), CPoint(1, 2));
    doc.Replace("x");
    // Three steps result: "x" typed after "c", the group with its three "//", then "y". Undo peels
    // them off in reverse, from "//c" + "xy" to "//cx" to "cx" to "c".
    doc.BeginUndoGroup();
    for (int line = 0; line < 3; ++line) {
        doc.SetSel(CPoint(0, line), CPoint(0, line));
        doc.Replace("//");
    }
    doc.EndUndoGroup();
    // A character typed after the group does not join it.
    doc.SetSel(CPoint(4, 2), CPoint(4, 2));
    doc.Replace("y");
    EXPECT_EQ(Text(doc), "//a\r\n//b\r\n//cxy");
    doc.Undo();
    EXPECT_EQ(Text(doc), "//a\r\n//b\r\n//cx");
    doc.Undo();
    EXPECT_EQ(Text(doc), "a\r\nb\r\ncx");
    doc.Redo();
    EXPECT_EQ(Text(doc), "//a\r\n//b\r\n//cx");
    // The Redo brought the group back, so two more undos are needed: one for the group, one for
    // the "x". That is the loaded text, hence the cleared flag.
    doc.Undo();
    doc.Undo();
    EXPECT_EQ(Text(doc), "a\r\nb\r\nc");
    EXPECT_FALSE(doc.IsModified());
}

TEST(TextDocument, EveryEditUndoAndRedoGoesThroughTheExportedReplace)
{
    // The member is protected, so the test reaches it as a plug-in would, by its decorated name
    // among the exports.
    void* target = Export("TxtEdt.dll", "?_Replace@CTextDocument@@IAEXPBD@Z");
    ASSERT_TRUE(target);
    Detour detour(target, (void*)&ReplaceSpy::Handler);
    ASSERT_TRUE(detour.ok());
    ReplaceSpy::D() = &detour;
    // Reset before the load, so the count of 3 below stands for Replace, Undo and Redo alone:
    // loading must not pass through _Replace, and each of the three must do so exactly once.
    ReplaceSpy::Calls() = 0;

    CWBModuleDoc doc;
    Load(doc, "abc");
    doc.SetSel(CPoint(3, 0), CPoint(3, 0));
    doc.Replace("d");
    doc.Undo();
    doc.Redo();
    EXPECT_EQ(ReplaceSpy::Calls(), 3);
    EXPECT_EQ(Text(doc), "abcd");
    // The detour is a local of this test, while the pointer to it is static and would outlive it.
    ReplaceSpy::D() = nullptr;
}

namespace {

// A real Scintilla kept in step with a document only by diverting the
// document's exported _Replace, SetText and SetBookMark, as a plug-in's view
// does: a change that takes another path leaves it behind.
struct Mirror {
    typedef QsciScintillaBase Q;
    QsciScintillaBase* sci = nullptr;
    Detour* replace = nullptr;
    Detour* setText = nullptr;
    Detour* setBookMark = nullptr;
    Detour* moveCaret = nullptr;
    CPoint first, second;  /* the editor's selection as the last MoveCaret left it */
    // One shared instance, since the diverted functions are static and are given only the host's
    // object. A test must fill in sci and the Detour pointers before its first edit.
    static Mirror& Get()
    {
        static Mirror m;
        return m;
    }
    // Turns a host point into a Scintilla byte position: the start of the line plus the column. In
    // "ab\r\ncd" the point (1, 1) gives 4 + 1 = 5. This holds only while both sides have the same
    // text and one byte is one character.
    long Pos(CPoint p) { return (long)sci->SendScintilla(Q::SCI_POSITIONFROMLINE, (unsigned long)p.y) + p.x; }
    static void OnReplace(CTextDocument* doc, LPCSTR text)
    {
        // The control is changed before the original runs. The selection still names the range to
        // be replaced at this moment, and the control's line starts still match the old text;
        // afterwards the document's selection has moved behind the new text.
        Mirror& m = Get();
        CPoint a, b;
        doc->GetSel(a, b);
        long pa = m.Pos(a), pb = m.Pos(b);
        // The selection may run backwards, as from (3, 0) to a point with the lower position, and
        // a target range wants its start first.
        m.sci->SendScintilla(Q::SCI_SETTARGETRANGE, std::min(pa, pb), std::max(pa, pb));
        m.sci->SendScintilla(Q::SCI_REPLACETARGET, (unsigned long)strlen(text), text);
        m.replace->Unpatch();
        m.replace->Original<void (*)(CTextDocument*, LPCSTR)>()(doc, text);
        m.replace->Repatch();
    }
    static int OnSetText(CTextDocument* doc, LPCSTR text)
    {
        Mirror& m = Get();
        // Unlike OnReplace, this one can run the original first: the whole text is replaced, so
        // nothing about the old selection is needed. The result is handed back so that the caller
        // sees the host's own answer.
        m.setText->Unpatch();
        int r = m.setText->Original<int (*)(CTextDocument*, LPCSTR)>()(doc, text);
        m.setText->Repatch();
        m.sci->SendScintilla(Q::SCI_SETTEXT, 0UL, text);
        return r;
    }
    static void OnMoveCaret(CTextEditor* ed, CPoint a, CPoint b, int scroll)
    {
        Mirror& m = Get();
        m.moveCaret->Unpatch();
        m.moveCaret->Original<void (*)(CTextEditor*, CPoint, CPoint, int)>()(ed, a, b, scroll);
        m.moveCaret->Repatch();
        // The points are read back from the editor after the original has run, not taken from a
        // and b, so the mirror follows what the editor settled on. A caret moved by another path
        // leaves first and second stale, and the test sees the difference.
        m.first = ed->m_ptFirst;
        m.second = ed->m_ptSecond;
        m.sci->SendScintilla(Q::SCI_SETSEL, (unsigned long)m.Pos(m.first), m.Pos(m.second));
    }
    static void OnSetBookMark(CTextDocument* doc, int line, int on)
    {
        Mirror& m = Get();
        m.setBookMark->Unpatch();
        m.setBookMark->Original<void (*)(CTextDocument*, int, int)>()(doc, line, on);
        m.setBookMark->Repatch();
        // Marker 0 stands for a bookmark, so bit 0 of SCI_MARKERGET tells whether a line has one.
        // Scintilla keeps a separate copy for each add, and joined lines can bring several
        // together; one delete removes one copy, hence the loop until the bit is clear.
        if (on) m.sci->SendScintilla(Q::SCI_MARKERADD, (unsigned long)line, 0L);
        else
            while (m.sci->SendScintilla(Q::SCI_MARKERGET, (unsigned long)line) & 1)
                m.sci->SendScintilla(Q::SCI_MARKERDELETE, (unsigned long)line, 0L);
    }
};

}  // namespace

TEST(TextDocument, EveryChangeOfTextAndBookmarksReachesTheDivertedFunctions)
{
    typedef QsciScintillaBase Q;
    // QsciScintillaBase is a Qt widget, and Qt needs its application object before a widget is
    // made.
    tp::EnsureApplication();
    QsciScintillaBase sci;
    // Code page 0 makes one byte one character, so the document's byte columns fit the control's
    // positions. The control's own undo history is off because undo and redo must reach it as
    // replacements from the document.
    sci.SendScintilla(Q::SCI_SETCODEPAGE, 0L);
    sci.SendScintilla(Q::SCI_SETUNDOCOLLECTION, 0L);
    Mirror& m = Mirror::Get();
    m.sci = &sci;
    Detour replace(Export("TxtEdt.dll", "?_Replace@CTextDocument@@IAEXPBD@Z"), (void*)&Mirror::OnReplace);
    Detour setText(Export("TxtEdt.dll", "?SetText@CTextDocument@@QAEHPBD@Z"), (void*)&Mirror::OnSetText);
    Detour setBookMark(Export("TxtEdt.dll", "?SetBookMark@CTextDocument@@QAEXHH@Z"), (void*)&Mirror::OnSetBookMark);
    ASSERT_TRUE(replace.ok() && setText.ok() && setBookMark.ok());
    m.replace = &replace;
    m.setText = &setText;
    m.setBookMark = &setBookMark;

    CBodyTextDoc doc;
    const std::string start = "first\nsecond\r\nthird\rfourth\r\n\tfifth";
    Load(doc, start);
    // The mirror only follows changes, so it needs the same starting text. The text mixes LF, CR
    // LF and CR on purpose: both sides must split it into the same five lines.
    sci.SendScintilla(Q::SCI_SETTEXT, 0UL, start.c_str());
    struct Op { const char* name; std::function<void()> run; };
    // The steps build on one another and their order matters. The first replacement, for example,
    // runs from inside "first" to inside "third" and leaves "firX" and "Yird", so five lines
    // become four and the mark on the "fourth" line has to move from 3 to 2.
    const Op ops[] = {
        {"mark two lines", [&] { doc.SetBookMark(1, TRUE); doc.SetBookMark(3, TRUE); }},
        {"replace across lines", [&] { doc.SetSel(CPoint(3, 0), CPoint(2, 2)); doc.Replace("X\r\nY"); }},
        {"join the marked lines", [&] { doc.SetSel(CPoint(1, 2), CPoint(0, 3)); doc.Replace(""); }},
        {"enter at a marked line's start", [&] { doc.SetSel(CPoint(0, 2), CPoint(0, 2)); doc.Replace("\r\n"); }},
        {"a CR before a lone LF", [&] { doc.SetSel(CPoint(1, 0), CPoint(1, 0)); doc.Replace("\r"); }},
        {"undo", [&] { doc.Undo(); }},
        {"undo", [&] { doc.Undo(); }},
        {"redo", [&] { doc.Redo(); }},
        {"undo all", [&] { while (doc.CanUndo()) doc.Undo(); }},
        {"redo all", [&] { while (doc.CanRedo()) doc.Redo(); }},
        {"clear a mark", [&] { doc.SetBookMark(2, FALSE); }},
        {"set text", [&] { doc.SetText("a\r\nb\nc"); }},
        {"mark after set text", [&] { doc.SetBookMark(2, TRUE); }},
        {"undo the set text", [&] { doc.Undo(); }},
        {"redo the set text", [&] { doc.Redo(); }},
    };
    for (const Op& op : ops) {
        op.run();
        // The pointer leads into the control's own buffer and is good only until its next change,
        // so the bytes are copied at once. Texts that differ end the test, as every later step
        // would start from unequal copies.
        const char* p = (const char*)sci.SendScintilla(Q::SCI_GETCHARACTERPOINTER);
        ASSERT_EQ(Text(doc), std::string(p, (size_t)sci.SendScintilla(Q::SCI_GETLENGTH))) << op.name;
        ASSERT_EQ(doc.GetLineCount(), (int)sci.SendScintilla(Q::SCI_GETLINECOUNT)) << op.name;
        for (int l = 0; l < doc.GetLineCount(); ++l)
            EXPECT_EQ(doc.IsSetBookMark(l) != 0, (sci.SendScintilla(Q::SCI_MARKERGET, (unsigned long)l) & 1) != 0)
                << op.name << ", line " << l;
    }
    // The Mirror is static and outlives this test's control.
    m.sci = nullptr;
}

// A text written into the document as a view writes what its control
// changed: each insertion at the host point the control gives for its
// position after the change (line, and column as bytes from the line's
// start). The control turning every line end into CR LF is such a change:
// a column may then stand past the end of the host's line, in its line end.
TEST(TextDocument, InsertionsAtAControlsPointsAfterTheChangeKeepTheCopiesEqual)
{
    typedef QsciScintillaBase Q;
    tp::EnsureApplication();
    const char* texts[] = {"a\nb\nc\rd\r\ne\nf", "\r\r\n\n\r", "x\ry\rz\r", "\n\nlast"};
    for (const char* text : texts) {
        CBodyTextDoc doc;
        Load(doc, text);
        QsciScintillaBase sci;
        sci.SendScintilla(Q::SCI_SETCODEPAGE, 0L);
        sci.SendScintilla(Q::SCI_SETTEXT, 0UL, text);
        // Turning the ends into CR LF needs insertions only: a CR before a lone LF, an LF after a
        // lone CR. The other notifications are therefore masked out.
        sci.SendScintilla(Q::SCI_SETMODEVENTMASK, (unsigned long)Q::SC_MOD_INSERTTEXT);
        QObject::connect(&sci, &QsciScintillaBase::SCN_MODIFIED,
                         [&](int pos, int type, const char* bytes, int len, int, int, int, int, int, int) {
                             if (!(type & Q::SC_MOD_INSERTTEXT)) return;
                             int line = (int)sci.SendScintilla(Q::SCI_LINEFROMPOSITION, (unsigned long)pos);
                             int x = pos - (int)sci.SendScintilla(Q::SCI_POSITIONFROMLINE, (unsigned long)line);
                             doc.SetSel(CPoint(x, line), CPoint(x, line));
                             // The bytes come with a separate length, so a terminated copy is made
                             // for Replace.
                             doc.Replace(std::string(bytes, len).c_str());
                         });
        // The handler above runs inside this call, once per insertion, so the document has
        // followed all of them by the time the texts are compared.
        sci.SendScintilla(Q::SCI_CONVERTEOLS, (unsigned long)Q::SC_EOL_CRLF);
        const char* p = (const char*)sci.SendScintilla(Q::SCI_GETCHARACTERPOINTER);
        EXPECT_EQ(Text(doc), std::string(p, (size_t)sci.SendScintilla(Q::SCI_GETLENGTH))) << text;
        EXPECT_EQ(doc.GetLineCount(), (int)sci.SendScintilla(Q::SCI_GETLINECOUNT)) << text;
    }
}

// The same through the host editor, driven through the platform's input
// path and the main frame's commands: every edit, bookmark and caret move of
// the editor reaches the diverted functions (the caret through MoveCaret).
class EditorMirror : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Host::Start("documents_mirror");
        // An empty file matches the empty control the test creates, so no starting text has to be
        // copied into the mirror.
        ASSERT_TRUE(tp::WriteFileBytes(Host::Dir() + "/mirror.txt", ""));
    }
    static void TearDownTestSuite() { Host::Stop(); }
};

TEST_F(EditorMirror, EveryChangeOfTheHostEditorReachesTheDivertedFunctions)
{
    typedef QsciScintillaBase Q;
    CFrameWnd* frame = Host::Open((Host::Dir() + "/mirror.txt").c_str());
    ASSERT_TRUE(frame);
    CTextDocument* doc = Host::App()->GetActiveTextDocument();
    CTextEditor* editor = Host::App()->GetActiveTextEditor();
    ASSERT_TRUE(doc && editor);
    QsciScintillaBase sci;
    sci.SendScintilla(Q::SCI_SETCODEPAGE, 0L);
    sci.SendScintilla(Q::SCI_SETUNDOCOLLECTION, 0L);
    Mirror& m = Mirror::Get();
    m.sci = &sci;
    // Diverted after the file is opened, so the mirror sees only what the steps below do.
    Detour replace(Export("TxtEdt.dll", "?_Replace@CTextDocument@@IAEXPBD@Z"), (void*)&Mirror::OnReplace);
    Detour setText(Export("TxtEdt.dll", "?SetText@CTextDocument@@QAEHPBD@Z"), (void*)&Mirror::OnSetText);
    Detour setBookMark(Export("TxtEdt.dll", "?SetBookMark@CTextDocument@@QAEXHH@Z"), (void*)&Mirror::OnSetBookMark);
    Detour moveCaret(Export("TxtEdt.dll", "?MoveCaret@CTextEditor@@QAEXVCPoint@@0H@Z"), (void*)&Mirror::OnMoveCaret);
    ASSERT_TRUE(replace.ok() && setText.ok() && setBookMark.ok() && moveCaret.ok());
    m.replace = &replace;
    m.setText = &setText;
    m.setBookMark = &setBookMark;
    m.moveCaret = &moveCaret;

    // Plays a key script: runs of text are typed, named keys are pressed with their modifiers. The
    // pending messages are handled before returning, so the edits are done when the step is
    // checked.
    auto keys = [&](const std::string& k) {
        std::vector<tp::ScriptCommand> cmds;
        std::string err;
        ASSERT_TRUE(tp::ParseScript("type " + k, cmds, err)) << err;
        for (const tp::ScriptKey& key : cmds[0].keys) {
            if (key.isText) tp::TypeText(key.text.c_str());
            else tp::KeyPress(key.vk, key.mods, key.ch);
        }
        tp::ProcessPendingMessages();
    };
    auto command = [&](UINT id) {
        // SendMessage returns when the command has been handled; what the command posted is still
        // queued and is run by the next line.
        Host::App()->GetMainFrame()->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        tp::ProcessPendingMessages();
    };
    struct Step { const char* name; std::function<void()> run; };
    // One document and one caret carry through all steps. With the caret at column 3 of "\tx =
    // 1;", typing "ab" gives "\tx ab= 1;", and Enter then splits the line there. A step put in
    // between changes what the later ones act on.
    const Step steps[] = {
        {"a whole text", [&] { doc->SetText("\t\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 A()\r\n\tx = 1;\r\nend\r\n"); }},
        {"caret", [&] { editor->MoveCaret(CPoint(3, 1), CPoint(3, 1), TRUE); }},
        {"typing", [&] { keys("ab"); }},
        {"enter keeps the indentation", [&] { keys("{Enter}y"); }},
        {"bookmark command", [&] { command(ID_TEXT_TOGGLE_BOOKMARK); }},
        {"arrows", [&] { keys("{Up}{End}{Shift+Down}{Shift+Down}"); }},
        {"tab over lines", [&] { keys("{Tab}"); }},
        {"shift tab", [&] { keys("{Shift+Tab}"); }},
        {"home, backspace at a line start joins", [&] { keys("{Down}{Home}{Home}{Back}"); }},
        {"delete at a line end joins", [&] { keys("{End}{Del}"); }},
        {"cut", [&] { keys("{Shift+Left}{Shift+Left}"); command(ID_EDIT_CUT); }},
        {"paste", [&] { keys("{Ctrl+Home}"); command(ID_EDIT_PASTE); }},
        {"select all, typing", [&] { command(ID_EDIT_SELECT_ALL); keys("q{Enter}r{Enter}s"); }},
        {"undo", [&] { keys("{Ctrl+Z}{Ctrl+Z}"); }},
        {"undo to the start", [&] { for (int i = 0; i < 20; ++i) keys("{Ctrl+Z}"); }},
        {"redo", [&] { for (int i = 0; i < 20; ++i) keys("{Ctrl+Y}"); }},
        {"bookmark in the margin", [&] {
             CPoint top = editor->GetPointFromTextPos(CPoint(0, 1));
             editor->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, top.y + 2));
             editor->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, top.y + 2));
             tp::ProcessPendingMessages();
         }},
        {"enter at a marked line's start", [&] { editor->MoveCaret(CPoint(0, 1), CPoint(0, 1), TRUE); keys("{Enter}"); }},
    };
    for (const Step& st : steps) {
        st.run();
        CString text;
        doc->GetText(text);
        const char* p = (const char*)sci.SendScintilla(Q::SCI_GETCHARACTERPOINTER);
        ASSERT_EQ(std::string((LPCSTR)text, text.GetLength()), std::string(p, (size_t)sci.SendScintilla(Q::SCI_GETLENGTH)))
            << st.name;
        for (int l = 0; l < doc->GetLineCount(); ++l)
            EXPECT_EQ(doc->IsSetBookMark(l) != 0, (sci.SendScintilla(Q::SCI_MARKERGET, (unsigned long)l) & 1) != 0)
                << st.name << ", line " << l;
        // Checks the caret path: the mirror's points change only in OnMoveCaret, so an editor that
        // sets its selection directly fails here.
        EXPECT_EQ(editor->m_ptFirst, m.first) << st.name;
        EXPECT_EQ(editor->m_ptSecond, m.second) << st.name;
    }
    m.sci = nullptr;
    Host::CloseAll();
}

TEST(TextDocument, BookmarksWalkWrapsToTheFirstMarkedLine)
{
    CBodyTextDoc doc;
    Load(doc, "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9");
    // With no marks the answer is -1, the same value that starts a walk.
    EXPECT_EQ(doc.GetNextBookMark(-1), -1);
    doc.SetBookMark(5, TRUE);
    doc.SetBookMark(9, 7);   // any non-zero value sets
    doc.SetBookMark(42, TRUE);  // past the text: ignored
    EXPECT_TRUE(doc.IsSetBookMark(5));
    EXPECT_FALSE(doc.IsSetBookMark(6));
    EXPECT_FALSE(doc.IsSetBookMark(42));
    // The walk a plug-in makes: from -1 while the answer grows.
    std::vector<int> walk;
    // From -1 the walk gets 5, then 9; asking after 9 wraps back to 5, which is not larger, and
    // ends it. The guard stops the test from hanging if the answers never settle.
    for (int line = doc.GetNextBookMark(-1), guard = 0; line > -1 && guard < 10; ++guard) {
        walk.push_back(line);
        int next = doc.GetNextBookMark(line);
        if (next <= line) break;
        line = next;
    }
    EXPECT_EQ(walk, (std::vector<int>{5, 9}));
    EXPECT_EQ(doc.GetNextBookMark(9), 5);
    EXPECT_EQ(doc.GetPrevBookMark(5), 9);
    doc.SetBookMark(5, FALSE);
    EXPECT_EQ(doc.GetNextBookMark(-1), 9);
    // A single mark is its own successor, which is why a walk must stop on an equal answer as well
    // as on a smaller one.
    EXPECT_EQ(doc.GetNextBookMark(9), 9);
}

TEST(TextDocument, SaveWritesTheBytesItRead)
{
    std::string dir = TempDir("doc_save");
    std::string original;
    ASSERT_TRUE(tp::ReadFileBytes(std::string(TP_SAMPLES_DIR) + "/Global.txt", original));
    ASSERT_TRUE(tp::WriteFileBytes(dir + "/in.txt", original));
    {
        CBodyTextDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument((dir + "/in.txt").c_str()));
        EXPECT_GT(doc.GetLineCount(), 4000);
        // Saved before the edit below, so out.txt should hold the bytes as read, and the later
        // failed save must not have touched it.
        ASSERT_TRUE(doc.OnSaveDocument((dir + "/out.txt").c_str()));
        EXPECT_FALSE(doc.IsModified());
        doc.SetSel(CPoint(0, 10), CPoint(0, 10));
        doc.Replace("// \xEF\xF0\xE0\xE2\xEA\xE0\r\n");
        EXPECT_TRUE(doc.IsModified());
        EXPECT_FALSE(doc.OnSaveDocument((dir + "/missing/dir/out.txt").c_str()));
        EXPECT_TRUE(doc.IsModified());  // a failed save keeps the flag
    }
    std::string back;
    ASSERT_TRUE(tp::ReadFileBytes(dir + "/out.txt", back));
    EXPECT_EQ(back, original);
    CBodyTextDoc missing;
    EXPECT_FALSE(missing.OnOpenDocument((dir + "/nope.txt").c_str()));
    fs::remove_all(dir);
}

// A module's text is megabytes: opening it puts the bytes read into the
// store as they are (one text's worth of memory and the line index, no
// copy made and freed on the way), and GetText copies it once.
TEST(TextDocument, OpenAndGetTextCopyTheTextOnce)
{
    std::string dir = TempDir("doc_copies");
    std::string text;
    // Just over 1 MiB, with a running number so that the lines differ and vary in length.
    for (int i = 0; text.size() < (1u << 20); ++i)
        text += "\xC5\xF1\xEB\xE8 \xC7\xED\xE0\xF7\xE5\xED\xE8\xE5 = " + std::to_string(i) + " \xD2\xEE\xE3\xE4\xE0\r\n";
    const std::string file = dir + "/m.txt";
    ASSERT_TRUE(tp::WriteFileBytes(file, text));
    CBodyTextDoc doc;
    // Counting covers the one call only. The result is kept and tested afterwards, so that what
    // the test macros allocate is not added.
    g_asked = 0;
    g_counting = true;
    const BOOL opened = doc.OnOpenDocument(file.c_str());
    g_counting = false;
    ASSERT_TRUE(opened);
    // The text and its line starts, each with a tenth more at most for typing.
    const size_t lines = (size_t)doc.GetLineCount();
    // The slack, a tenth plus 16 KiB, is far below the size of the text. A second copy breaks the
    // limit even if freed at once, and so does a buffer grown by doubling.
    EXPECT_LE(g_asked, (text.size() + sizeof(int) * lines) * 11 / 10 + (16u << 10));
    CString got;
    g_asked = 0;
    g_counting = true;
    doc.GetText(got);
    g_counting = false;
    // One copy of the text, with 64 bytes left for the string's own header and terminator.
    EXPECT_LE(g_asked, text.size() + 64);
    EXPECT_EQ(std::string((LPCSTR)got, got.GetLength()), text);
    fs::remove_all(dir);
}

// A folder or a pipe under a document's name is refused at once (a pipe
// is never waited on); a save that fails says why in Russian, with the
// system's own text.
TEST(TextDocument, UnusableFilesAreRefusedAndFailedSavesSayWhy)
{
    std::string dir = TempDir("doc_odd");
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a document that simply opened it would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((dir + "/pipe.txt").c_str(), 0644), 0);
    fs::create_directories(dir + "/folder.txt");
    for (const char* name : {"/pipe.txt", "/folder.txt"}) {
        CBodyTextDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument((dir + name).c_str())) << name;
    }
    std::vector<std::string> boxes;
    // Takes the place of the dialog, which would wait for a user. The host's text is CP1251, the
    // expected strings in this source are UTF-8.
    tp::SetMessageBoxHandler([&](const tp::MessageBoxRecord& box) {
        boxes.push_back(tp::Cp1251ToUtf8(box.text));
        return IDOK;
    });
    // A plain file used as a folder in the second case: creating "sub" below it cannot succeed,
    // even for a module whose missing folders are made.
    ASSERT_TRUE(tp::WriteFileBytes(dir + "/in.txt", "text"));
    struct Case {
        int module;  // a module's folder is made when missing
        std::string path, says;
    };
    const Case cases[] = {
        {0, dir + "/missing/out.txt", "Не удалось сохранить " + dir + "/missing/out.txt: не удалось создать файл: нет такого файла или папки"},
        {1, dir + "/in.txt/sub/out.txt", "Не удалось сохранить " + dir + "/in.txt/sub/out.txt: не удалось создать папку файла: часть пути не папка"},
        {0, dir + "/folder.txt", "Не удалось сохранить " + dir + "/folder.txt: под этим именем не файл."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CBodyTextDoc doc;
        doc.SetModuleInfo(c.module, "a");
        doc.SetText("x");
        // Emptied right before the save, so exactly one box must come from the save itself.
        boxes.clear();
        EXPECT_FALSE(doc.OnSaveDocument(c.path.c_str()));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.says);
    }
    // The handler refers to the local boxes and must be gone before they are.
    tp::SetMessageBoxHandler(nullptr);
    fs::remove_all(dir);
}

TEST(HostExports, DecoratedNamesResolveToTheMembers)
{
    struct Name { const char* module; const char* name; };
    // The module name is spelled in three ways because Windows module names ignore case; the
    // decorated names must match exactly.
    const Name names[] = {
        {"TxtEdt.dll", "?MoveCaret@CTextEditor@@QAEXVCPoint@@0H@Z"},
        {"TXTEDT.DLL", "?_Replace@CTextDocument@@IAEXPBD@Z"},
        {"txtedt.dll", "?SetText@CTextDocument@@QAEHPBD@Z"},
        {"TxtEdt.dll", "?SetBookMark@CTextDocument@@QAEXHH@Z"},
        {"TxtEdt.dll", "?UpdateBars@CTextEditor@@IAEXH@Z"},
        {"Frame.dll", "?OnMDIActivate@CChildFrame7@@IAEXHPAVCWnd@@0@Z"},
    };
    for (const Name& n : names) EXPECT_TRUE(Export(n.module, n.name)) << n.module << " " << n.name;
    // The address is the member function itself.
    int (CTextDocument::*setText)(LPCSTR) = &CTextDocument::SetText;
    // A pointer to member cannot be cast to void*, so its first word is copied. For a non-virtual
    // function that word is the code address; if SetText became virtual, this comparison would no
    // longer mean anything.
    void* direct;
    memcpy(&direct, &setText, sizeof(direct));
    EXPECT_EQ(Export("TxtEdt.dll", "?SetText@CTextDocument@@QAEHPBD@Z"), direct);
    EXPECT_EQ(Export("TxtEdt.dll", "?NoSuch@CTextDocument@@QAEXXZ"), nullptr);
    for (const char* m : {"Seven.dll", "BkEnd.dll", "type32.dll"}) EXPECT_TRUE(GetModuleHandleA(m)) << m;
}

TEST(HostClasses, RunTimeClassNamesAndLayout)
{
    struct Case { CRuntimeClass* cls; const char* name; CRuntimeClass* base; };
    const Case cases[] = {
        {RUNTIME_CLASS(CBodyTextView), "CBodyTextView", RUNTIME_CLASS(CTextEditor)},
        {RUNTIME_CLASS(CTextEditor), "CTextEditor", RUNTIME_CLASS(CView)},
        {RUNTIME_CLASS(CBodyTextDoc), "CBodyTextDoc", RUNTIME_CLASS(CTextDocument)},
        {RUNTIME_CLASS(CMDDescriptionDoc), "CMDDescriptionDoc", RUNTIME_CLASS(CTextDocument)},
        {RUNTIME_CLASS(CWBModuleDoc), "CWBModuleDoc", RUNTIME_CLASS(CTextDocument)},
        {RUNTIME_CLASS(CWorkBookDoc), "CWorkBookDoc", RUNTIME_CLASS(CDocument)},
        {RUNTIME_CLASS(CSheetDoc), "CSheetDoc", RUNTIME_CLASS(CDocument)},
        {RUNTIME_CLASS(CWorkBookView), "CWorkBookView", RUNTIME_CLASS(CView)},
        {RUNTIME_CLASS(CSplittFrame), "CSplittFrame", RUNTIME_CLASS(CChildFrame7)},
        {RUNTIME_CLASS(CWorkBookFrame), "CWorkBookFrame", RUNTIME_CLASS(CChildFrame7)},
        {RUNTIME_CLASS(CChildFrame7), "CChildFrame7", RUNTIME_CLASS(CMDIChildWnd)},
        {RUNTIME_CLASS(SECMDIFrameWnd), "SECMDIFrameWnd", RUNTIME_CLASS(CMDIFrameWnd)},
        {RUNTIME_CLASS(CModule7), "CModule7", RUNTIME_CLASS(CCmdTarget)},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.cls->m_lpszClassName, c.name);
        EXPECT_EQ(c.cls->m_pBaseClass, c.base) << c.name;
        // The lookup by name must give the very same class object, so that pointers to it can be
        // compared.
        EXPECT_EQ(CRuntimeClass::FromName(c.name), c.cls) << c.name;
    }
    CObject* view = RUNTIME_CLASS(CBodyTextView)->CreateObject();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CTextEditor)));
    // The selection points a plug-in reads at fixed offsets.
    CTextEditor* ed = (CTextEditor*)view;
    ed->m_ptFirst = CPoint(11, 22);
    ed->m_ptSecond = CPoint(33, 44);
    // m_ptFirst must start 196 bytes into the object and m_ptSecond 8 bytes later, each as x then
    // y in plain ints. A member added before them in CTextEditor or one of its bases moves them
    // and breaks readers that use the raw offset.
    const int* raw = (const int*)((const char*)ed + 196);
    EXPECT_EQ(raw[0], 11);
    EXPECT_EQ(raw[1], 22);
    EXPECT_EQ(raw[2], 33);
    EXPECT_EQ(raw[3], 44);
    delete view;
}

TEST(Date, CurrentDateAndCalendar)
{
    struct Case { int y, m, d, wd; };
    // Weekdays count from Monday as 1, so Friday, 31 December 1999, gives 5. 29 February 2000 is
    // there because a century year is a leap year only when 400 divides it.
    const Case cases[] = {{2007, 3, 5, 1}, {2000, 2, 29, 2}, {1, 1, 1, 1}, {1999, 12, 31, 5}, {2024, 12, 25, 3}};
    for (const Case& c : cases) {
        CDate date(c.y, c.m, c.d);
        EXPECT_EQ(date.GetYear(), c.y);
        EXPECT_EQ(date.GetMonth(), c.m);
        EXPECT_EQ(date.GetMonthDay(), c.d);
        EXPECT_EQ(date.GetWeekDay(), c.wd) << c.y << "-" << c.m << "-" << c.d;
    }
    EXPECT_FALSE(CDate(2001, 2, 29).IsValid());
    EXPECT_FALSE(CDate(2001, 13, 1).IsValid());
    // A date that does not exist reads as year 0 instead of rolling over to 1 March.
    EXPECT_EQ(CDate(2001, 2, 29).GetYear(), 0);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    CDate today = CDate::GetCurrentDate();
    // tm_year counts from 1900 and tm_mon from 0, so March 2007 is held as 107 and 2.
    EXPECT_EQ(today.GetYear(), local.tm_year + 1900);
    EXPECT_EQ(today.GetMonth(), local.tm_mon + 1);
    EXPECT_EQ(today.GetMonthDay(), local.tm_mday);
}
