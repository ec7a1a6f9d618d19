// The component's own messages on real controls: lexer selection, the
// direct function, SCI_FOLDBYCATEGORY, SCI_EXPANDALLFOLDS,
// SCI_TOGGLEFOLDTREE and the fold-state blocks.
#include <gtest/gtest.h>

#include "FoldState.h"
#include "sci_test_util.h"

#include <dlfcn.h>

#include <QPaintEvent>

#include <cstring>
#include <functional>
#include <set>
#include <sstream>

using namespace scitest;
using tp::ScintillaControl;

namespace {

// Line numbers of the sample, by what they hold.
const char* const kSample[] = {
    "//{ Область",            // 0  custom
    "// описание",            // 1  comment block
    "// процедуры",           // 2
    "Процедура А() Экспорт",  // 3  method
    "  Если а Тогда",         // 4  condition
    "    Пока б Цикл",        // 5  loop
    "      в = 1;",           // 6
    "    КонецЦикла;",        // 7
    "  Иначе",                // 8  condition branch
    "    г = 2;",             // 9
    "  КонецЕсли;",           // 10
    "КонецПроцедуры",         // 11
    "//}",                    // 12
    "Функция Б()",            // 13 method
    "  Возврат 1;",           // 14
    "КонецФункции",           // 15
};
const int kLines = 16;

std::string SampleText() {
    std::string t;
    for (int i = 0; i < kLines; ++i) t += Cp(kSample[i]) + (i + 1 < kLines ? "\r\n" : "");
    return t;
}

std::string Text(ScintillaControl& c) {
    std::string t(static_cast<size_t>(Send(c, Q::SCI_GETLENGTH)) + 1, '\0');
    Send(c, Q::SCI_GETTEXT, t.size(), &t[0]);
    t.pop_back();
    return t;
}

std::set<int> Collapsed(ScintillaControl& c) {
    std::set<int> s;
    for (int l = 0; l < Send(c, Q::SCI_GETLINECOUNT); ++l)
        if (IsHeader(c, l) && !Send(c, Q::SCI_GETFOLDEXPANDED, l)) s.insert(l);
    return s;
}

std::set<int> Hidden(ScintillaControl& c) {
    std::set<int> s;
    for (int l = 0; l < Send(c, Q::SCI_GETLINECOUNT); ++l)
        if (!Send(c, Q::SCI_GETLINEVISIBLE, l)) s.insert(l);
    return s;
}

std::set<int> operator+(std::set<int> a, const std::set<int>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

std::set<int> Range(int from, int to) {
    std::set<int> s;
    for (int i = from; i <= to; ++i) s.insert(i);
    return s;
}

void Load(ScintillaControl& c, const std::string& text) {
    SetUpModuleLexer(c);
    Send(c, Q::SCI_SETTEXT, 0, text.c_str());
}

}  // namespace

TEST(ComponentMessages, LexerNinetyAndCodePageZero) {
    App();
    ScintillaControl c;
    EXPECT_EQ(Send(c, Q::SCI_GETCODEPAGE), 0);
    EXPECT_EQ(Send(c, Q::SCI_GETLEXER), Q::SCLEX_CONTAINER);
    Send(c, Q::SCI_SETLEXER, 90);
    EXPECT_EQ(Send(c, Q::SCI_GETLEXER), 90);
    Send(c, Q::SCI_SETLEXER, Q::SCLEX_VBSCRIPT);
    EXPECT_EQ(Send(c, Q::SCI_GETLEXER), Q::SCLEX_VBSCRIPT);
    // Keywords and properties sent before SCI_SETLEXER 90 still count.
    ScintillaControl m;
    Send(m, Q::SCI_SETKEYWORDS, 0, Cp("если").c_str());
    SetProp(m, "fold", "1");
    SetProp(m, "fold.conditions", "1");
    Send(m, Q::SCI_SETLEXER, 90);
    Send(m, Q::SCI_SETTEXT, 0, Cp("Если а\r\nКонецЕсли").c_str());
    Send(m, Q::SCI_COLOURISE, 0, -1);
    EXPECT_EQ(Send(m, Q::SCI_GETSTYLEAT, 0), tp::MS_KEYWORD);
    EXPECT_TRUE(IsHeader(m, 0));
    // Turning a fold switch off restyles: the block is gone.
    SetProp(m, "fold.conditions", "0");
    Send(m, Q::SCI_COLOURISE, Send(m, Q::SCI_GETENDSTYLED), -1);
    EXPECT_FALSE(IsHeader(m, 0));
}

TEST(ComponentMessages, DirectFunctionServesEveryMessage) {
    App();
    ScintillaControl c;
    const SciFnDirect fn = reinterpret_cast<SciFnDirect>(Send(c, Q::SCI_GETDIRECTFUNCTION));
    const sptr_t ptr = Send(c, Q::SCI_GETDIRECTPOINTER);
    ASSERT_NE(fn, nullptr);
    ASSERT_NE(ptr, 0);
    EXPECT_EQ(fn(ptr, Q::SCI_GETDIRECTFUNCTION, 0, 0), reinterpret_cast<sptr_t>(fn));
    fn(ptr, Q::SCI_SETTEXT, 0, reinterpret_cast<sptr_t>("abc"));
    EXPECT_EQ(Send(c, Q::SCI_GETLENGTH), 3);
    EXPECT_EQ(fn(ptr, Q::SCI_GETLEXER, 0, 0), 0);
    fn(ptr, Q::SCI_SETLEXER, 90, 0);
    EXPECT_EQ(Send(c, Q::SCI_GETLEXER), 90);
    EXPECT_EQ(fn(ptr, Q::SCI_GETCODEPAGE, 0, 0), 0);
}

// SCI_COUNTCHARACTERS as QScintilla sends it (its accessibility events ask
// for one on every insertion, deletion and update) answers what Scintilla's
// own count answers, in code page 0 and in a multi-byte one, and QScintilla's
// calls of SendScintilla reach the component's definition.
TEST(ComponentMessages, CharacterCountAgreesWithScintilla) {
    App();
    ScintillaControl c;
    const QsciScintillaBase& base = c;
    const std::string cp1251 = Cp("Если а\r\nКонецЕсли;\r\n") + "abc";
    const std::string utf8 = "\xD0\x95\xD1\x81\xD0\xBB\xD0\xB8 a\r\nb\xE2\x82\xAC";
    for (int codePage : {0, 65001}) {
        Send(c, Q::SCI_SETCODEPAGE, codePage);
        Send(c, Q::SCI_SETTEXT, 0, (codePage ? utf8 : cp1251).c_str());
        const long length = static_cast<long>(Send(c, Q::SCI_GETLENGTH));
        for (long from : {-5L, 0L, 1L, 3L, length - 1, length, length + 7}) {
            for (long to : {-1L, 0L, 2L, 5L, length - 2, length, length + 3}) {
                SCOPED_TRACE(testing::Message() << "code page " << codePage << ", " << from << " to " << to);
                EXPECT_EQ(base.SendScintilla(Q::SCI_COUNTCHARACTERS, static_cast<unsigned long>(from), to),
                          c.Real(Q::SCI_COUNTCHARACTERS, static_cast<uptr_t>(from), to));
            }
        }
    }
    EXPECT_EQ(base.SendScintilla(Q::SCI_GETLENGTH), static_cast<long>(utf8.size()));
    void* sym = dlsym(RTLD_DEFAULT, "_ZNK17QsciScintillaBase13SendScintillaEjml");
    Dl_info ours = {}, found = {};
    ASSERT_NE(sym, nullptr);
    ASSERT_TRUE(dladdr(sym, &found));
    ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&tp::ScintillaControl::DirectFunction), &ours));
    EXPECT_STREQ(found.dli_fname, ours.dli_fname);
}

// SCI_CONVERTEOLS leaves the text, the modified flag and the undo history as
// Scintilla's own conversion does, whether every line end has the asked form
// already (the component then answers without converting) or not.
TEST(ComponentMessages, ConvertLineEndsAgreesWithScintilla) {
    App();
    const char* const texts[] = {
        "",          "a",           "a\r\nb\r\n",  "\r\n\r\n",  "a\nb\n",   "a\rb\r",     "a\r\nb\nc",
        "a\r\nb\rc",  "a\n\rb",      "\n\r",      "a\r\r\nb",   "a\r\n\nb", "a\r",        "\n",
        "\r",         "a\r\n\r\nb\r"};
    for (const char* text : texts) {
        for (int mode : {Q::SC_EOL_CRLF, Q::SC_EOL_CR, Q::SC_EOL_LF}) {
            for (bool undo : {false, true}) {
                SCOPED_TRACE(testing::Message() << "text \"" << text << "\", mode " << mode << ", undo " << undo);
                ScintillaControl ours, real;
                for (ScintillaControl* c : {&ours, &real}) {
                    c->Real(Q::SCI_SETUNDOCOLLECTION, undo);
                    c->Real(Q::SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(text));
                    c->Real(Q::SCI_EMPTYUNDOBUFFER);
                    c->Real(Q::SCI_SETSAVEPOINT);
                }
                Send(ours, Q::SCI_CONVERTEOLS, static_cast<uptr_t>(mode));
                real.Real(Q::SCI_CONVERTEOLS, static_cast<uptr_t>(mode));
                EXPECT_EQ(Text(ours), Text(real));
                EXPECT_EQ(Send(ours, Q::SCI_GETLINECOUNT), Send(real, Q::SCI_GETLINECOUNT));
                EXPECT_EQ(Send(ours, Q::SCI_GETMODIFY), Send(real, Q::SCI_GETMODIFY));
                EXPECT_EQ(Send(ours, Q::SCI_CANUNDO), Send(real, Q::SCI_CANUNDO));
            }
        }
    }
}

// What SCI_CLEARDOCUMENTSTYLE clears: styles, fold levels, hidden lines and
// lexer indicators, and how far Scintilla takes the text as styled.
std::string StyleState(ScintillaControl& c) {
    std::ostringstream out;
    const sptr_t length = Send(c, Q::SCI_GETLENGTH);
    out << "end styled " << Send(c, Q::SCI_GETENDSTYLED) << "; styles";
    for (sptr_t i = 0; i < length; ++i) out << ' ' << Send(c, Q::SCI_GETSTYLEAT, i);
    out << "; levels, visible";
    for (sptr_t l = 0; l < Send(c, Q::SCI_GETLINECOUNT); ++l)
        out << ' ' << Send(c, Q::SCI_GETFOLDLEVEL, l) << ',' << Send(c, Q::SCI_GETLINEVISIBLE, l);
    out << "; indicator 0";
    for (sptr_t i = 0; i < length; ++i) out << ' ' << Send(c, Q::SCI_INDICATORVALUEAT, 0, i);
    return out.str();
}

// SCI_CLEARDOCUMENTSTYLE leaves the control as Scintilla's own does, after
// whatever was done to the text: nothing (a text just set into a new
// control: the component then skips the work), a lexer run, styles, levels
// and hidden lines set by hand, a lexer indicator, a paint that styled; and
// the same before the text was set anew.
TEST(ComponentMessages, ClearDocumentStyleAgreesWithScintilla) {
    App();
    const std::string first = SampleText(), second = SampleText() + "\r\n" + Cp("Перем а;");
    const struct {
        const char* name;
        std::function<void(ScintillaControl&)> work;
    } cases[] = {
        {"nothing", [](ScintillaControl&) {}},
        {"selection and caret moved",
         [](ScintillaControl& c) {
             Send(c, Q::SCI_SETSELECTIONSTART, Send(c, Q::SCI_POSITIONFROMLINE, 3));
             Send(c, Q::SCI_SETSELECTIONEND, Send(c, Q::SCI_GETLINEENDPOSITION, 4));
             Send(c, Q::SCI_SCROLLCARET);
         }},
        {"where lines stand on the screen asked",
         [](ScintillaControl& c) {
             Send(c, Q::SCI_VISIBLEFROMDOCLINE, 3);
             Send(c, Q::SCI_DOCLINEFROMVISIBLE, 3);
             Send(c, Q::SCI_GETLINEVISIBLE, 3);
             Send(c, Q::SCI_GETENDATLASTLINE);
         }},
        {"lexer 90 ran",
         [](ScintillaControl& c) {
             SetUpModuleLexer(c);
             Send(c, Q::SCI_COLOURISE, 0, -1);
         }},
        {"styles set",
         [](ScintillaControl& c) {
             Send(c, Q::SCI_STARTSTYLING, 0);
             Send(c, Q::SCI_SETSTYLING, 5, 3);
         }},
        {"levels set, lines hidden",
         [](ScintillaControl& c) {
             Send(c, Q::SCI_SETFOLDLEVEL, 0, Q::SC_FOLDLEVELBASE | Q::SC_FOLDLEVELHEADERFLAG);
             Send(c, Q::SCI_SETFOLDLEVEL, 1, Q::SC_FOLDLEVELBASE + 1);
             Send(c, Q::SCI_HIDELINES, 1, 2);
         }},
        {"lexer indicator",
         [](ScintillaControl& c) {
             Send(c, Q::SCI_SETINDICATORCURRENT, 0);
             Send(c, Q::SCI_INDICATORFILLRANGE, 2, 6);
         }},
        {"painted with lexer 90",
         [](ScintillaControl& c) {
             SetUpModuleLexer(c);
             c.resize(300, 200);
             c.show();
             QApplication::processEvents();
             c.hide();
         }},
        {"painted with the VBScript lexer",
         [](ScintillaControl& c) {
             // Set past the component, as another caller of Scintilla would.
             c.Real(Q::SCI_SETLEXER, Q::SCLEX_VBSCRIPT);
             c.resize(300, 200);
             c.show();
             QApplication::processEvents();
             c.hide();
         }},
    };
    // The text set anew: not, by SCI_SETTEXT, or cleared and appended by
    // length (as a text that may hold NULs is loaded).
    const char* const anew[] = {"", ", then the text set anew", ", then the text cleared and appended"};
    for (int setAnew = 0; setAnew < 3; ++setAnew) {
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << k.name << anew[setAnew]);
            ScintillaControl ours, real;
            for (ScintillaControl* c : {&ours, &real}) {
                Send(*c, Q::SCI_SETTEXT, 0, first.c_str());
                k.work(*c);
                if (setAnew == 1) Send(*c, Q::SCI_SETTEXT, 0, second.c_str());
                if (setAnew == 2) {
                    Send(*c, Q::SCI_CLEARALL);
                    Send(*c, Q::SCI_APPENDTEXT, second.size(), second.c_str());
                }
            }
            Send(ours, Q::SCI_CLEARDOCUMENTSTYLE);
            real.Real(Q::SCI_CLEARDOCUMENTSTYLE);
            EXPECT_EQ(StyleState(ours), StyleState(real));
        }
    }
}

// Paints of a widget, and whether one covered all of it.
struct PaintWatch : QObject {
    int paints = 0;
    bool whole = false;
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
            whole = whole || static_cast<QPaintEvent*>(e)->rect().contains(static_cast<QWidget*>(obj)->rect());
        }
        return false;
    }
};

// A whole text lexed in a shown control (a text just opened) is painted
// afterwards across the view, with the styles and folds of the lexer, and
// the view takes updates again: typing after it repaints.
TEST(ComponentMessages, WholeTextLexedInAShownControlIsPaintedOnce) {
    App();
    ScintillaControl c;
    SetUpModuleLexer(c);
    Send(c, Q::SCI_SETMARGINTYPEN, 2, Q::SC_MARGIN_SYMBOL);
    Send(c, Q::SCI_SETMARGINMASKN, 2, static_cast<sptr_t>(Q::SC_MASK_FOLDERS));
    Send(c, Q::SCI_SETMARGINWIDTHN, 2, 16);
    c.resize(400, 300);
    c.show();
    QApplication::processEvents();
    std::string text;
    for (int i = 0; i < 200; ++i) text += SampleText() + "\r\n";
    Send(c, Q::SCI_SETTEXT, 0, text.c_str());
    PaintWatch watch;
    c.viewport()->installEventFilter(&watch);
    Send(c, Q::SCI_COLOURISE, 0, -1);
    EXPECT_TRUE(c.viewport()->updatesEnabled());
    EXPECT_EQ(Send(c, Q::SCI_GETENDSTYLED), Send(c, Q::SCI_GETLENGTH));
    EXPECT_TRUE(IsHeader(c, 3));
    QApplication::processEvents();
    EXPECT_GE(watch.paints, 1);
    EXPECT_TRUE(watch.whole);
    watch.paints = 0;
    Send(c, Q::SCI_GOTOPOS, 0);
    c.Char('x');
    QApplication::processEvents();
    EXPECT_GE(watch.paints, 1);
    c.viewport()->removeEventFilter(&watch);
}

TEST(ComponentMessages, FoldByCategoryCollapsesTheChosenKinds) {
    App();
    struct Case { int mask; std::set<int> collapsed; std::set<int> hidden; };
    const Case cases[] = {
        {0, {}, {}},
        {tp::BC_METHOD, {3, 13}, Range(4, 11) + std::set<int>{14, 15}},
        {tp::BC_CONDITION, {4, 8}, Range(5, 7) + Range(9, 10)},
        {tp::BC_LOOP, {5}, {6, 7}},
        {tp::BC_COMMENT, {1}, {2}},
        {tp::BC_CUSTOM, {0}, Range(1, 12)},
        {tp::BC_LOOP | tp::BC_METHOD, {3, 5, 13}, Range(4, 11) + std::set<int>{14, 15}},
        {-1, {0, 1, 3, 4, 5, 8, 13}, Range(1, 12) + std::set<int>{14, 15}},
    };
    for (const Case& k : cases) {
        ScintillaControl c;
        Load(c, SampleText());
        // Nothing lexed yet: the message lexes what it needs.
        ASSERT_EQ(Send(c, Q::SCI_GETENDSTYLED), 0);
        Send(c, tp::SCM_FOLDBYCATEGORY, static_cast<uptr_t>(k.mask));
        EXPECT_EQ(Collapsed(c), k.collapsed) << "mask " << k.mask;
        EXPECT_EQ(Hidden(c), k.hidden) << "mask " << k.mask;
        Send(c, tp::SCM_EXPANDALLFOLDS);
        EXPECT_TRUE(Collapsed(c).empty()) << "mask " << k.mask;
        EXPECT_TRUE(Hidden(c).empty()) << "mask " << k.mask;
    }
}

TEST(ComponentMessages, OtherLexersFoldOnlyWithEveryCategory) {
    App();
    ScintillaControl c;
    Send(c, Q::SCI_SETLEXER, Q::SCLEX_VBSCRIPT);
    SetProp(c, "fold", "1");
    Send(c, Q::SCI_SETTEXT, 0, "Sub A\r\n  x = 1\r\nEnd Sub\r\n");
    Send(c, tp::SCM_FOLDBYCATEGORY, tp::BC_METHOD);
    EXPECT_TRUE(Collapsed(c).empty());
    Send(c, tp::SCM_FOLDBYCATEGORY, static_cast<uptr_t>(-1));
    EXPECT_EQ(Collapsed(c), std::set<int>{0});
}

TEST(ComponentMessages, ToggleFoldTreeTakesNestedBlocksAlong) {
    App();
    ScintillaControl c;
    Load(c, SampleText());
    // On a header: the block and every block in it.
    EXPECT_EQ(Send(c, tp::SCM_TOGGLEFOLDTREE, 3), 3);
    EXPECT_EQ(Collapsed(c), (std::set<int>{3, 4, 5, 8}));
    EXPECT_EQ(Hidden(c), Range(4, 11));
    EXPECT_EQ(Send(c, tp::SCM_TOGGLEFOLDTREE, 3), 3);
    EXPECT_TRUE(Collapsed(c).empty());
    EXPECT_TRUE(Hidden(c).empty());
    // On a line that heads nothing: the block around it.
    EXPECT_EQ(Send(c, tp::SCM_TOGGLEFOLDTREE, 9), 8);
    EXPECT_EQ(Collapsed(c), std::set<int>{8});
    EXPECT_EQ(Hidden(c), Range(9, 10));
    EXPECT_EQ(Send(c, tp::SCM_TOGGLEFOLDTREE, 10), 8);
    EXPECT_TRUE(Hidden(c).empty());
    // A nested header collapsed inside an expanded block expands with it.
    Send(c, Q::SCI_TOGGLEFOLD, 5);
    EXPECT_EQ(Send(c, tp::SCM_TOGGLEFOLDTREE, 4), 4);  // expanded: collapses
    EXPECT_EQ(Collapsed(c), (std::set<int>{4, 5, 8}));  // the Иначе branch too
    EXPECT_EQ(Hidden(c), Range(5, 7) + Range(9, 10));
    EXPECT_EQ(Send(c, tp::SCM_TOGGLEFOLDTREE, 4), 4);
    EXPECT_TRUE(Collapsed(c).empty());
    EXPECT_TRUE(Hidden(c).empty());
    // Nothing to toggle: a top-level line outside every block, out of range.
    Send(c, Q::SCI_APPENDTEXT, 9, "\r\nx = 1;\r");
    for (sptr_t line : {sptr_t(17), sptr_t(-1), sptr_t(1000)}) {
        EXPECT_EQ(Send(c, tp::SCM_TOGGLEFOLDTREE, static_cast<uptr_t>(line)), -1) << line;
        EXPECT_TRUE(Collapsed(c).empty()) << line;
    }
}

TEST(ComponentMessages, FoldStateRoundTripsThroughTheCallersBlocks) {
    App();
    const size_t blocksBefore = tp::FoldStateBlockCount();
    unsigned char zero[32] = {};
    ScintillaControl a;
    Load(a, SampleText());
    Send(a, tp::SCM_FOLDBYCATEGORY, tp::BC_LOOP | tp::BC_COMMENT);
    Send(a, Q::SCI_TOGGLEFOLD, 13);
    const std::set<int> saved = Collapsed(a);
    ASSERT_EQ(saved, (std::set<int>{1, 5, 13}));

    // The caller's first block is "nothing saved": restoring it does nothing,
    // saving returns a block of the component's own and leaves it untouched.
    EXPECT_EQ(Send(a, tp::SCM_RESTOREFOLDSTATE, reinterpret_cast<uptr_t>(zero)), 0);
    EXPECT_EQ(Collapsed(a), saved);
    const sptr_t block = Send(a, tp::SCM_SAVEFOLDSTATE, reinterpret_cast<uptr_t>(zero));
    ASSERT_NE(block, 0);
    ASSERT_NE(block, reinterpret_cast<sptr_t>(zero));
    for (unsigned char b : zero) ASSERT_EQ(b, 0);

    // A new view of the same text gets the same folds back.
    ScintillaControl b;
    Load(b, SampleText());
    Send(b, Q::SCI_COLOURISE, 0, -1);
    EXPECT_EQ(Send(b, tp::SCM_RESTOREFOLDSTATE, static_cast<uptr_t>(block)), 3);
    EXPECT_EQ(Collapsed(b), saved);
    EXPECT_EQ(Hidden(b), (std::set<int>{2, 6, 7, 14, 15}));
    // Restoring over other folds opens them and shows their lines again.
    Send(b, Q::SCI_TOGGLEFOLD, 5);
    Send(b, Q::SCI_TOGGLEFOLD, 0);
    Send(b, Q::SCI_TOGGLEFOLD, 8);
    ASSERT_EQ(Collapsed(b), (std::set<int>{0, 1, 8, 13}));
    EXPECT_EQ(Send(b, tp::SCM_RESTOREFOLDSTATE, static_cast<uptr_t>(block)), 3);
    EXPECT_EQ(Collapsed(b), saved);
    EXPECT_EQ(Hidden(b), (std::set<int>{2, 6, 7, 14, 15}));

    // Saving again into our block keeps using blocks, never piling them up.
    sptr_t kept = block;
    for (int i = 0; i < 5; ++i) {
        Send(b, Q::SCI_TOGGLEFOLD, 3);
        kept = Send(b, tp::SCM_SAVEFOLDSTATE, static_cast<uptr_t>(kept));
        ASSERT_NE(kept, 0);
    }
    EXPECT_EQ(tp::FoldStateBlockCount(), blocksBefore + 1);

    // Foreign or damaged blocks restore nothing and are not touched.
    std::vector<unsigned char> copy(64);
    std::memcpy(copy.data(), reinterpret_cast<void*>(kept), 28);
    ScintillaControl d;
    Load(d, SampleText());
    EXPECT_EQ(Send(d, tp::SCM_RESTOREFOLDSTATE, reinterpret_cast<uptr_t>(copy.data())), 0);
    EXPECT_EQ(Send(d, tp::SCM_RESTOREFOLDSTATE, 0), 0);
    unsigned char* own = reinterpret_cast<unsigned char*>(kept);
    own[20] ^= 1;  // the entry count no longer matches the check
    EXPECT_EQ(Send(d, tp::SCM_RESTOREFOLDSTATE, static_cast<uptr_t>(kept)), 0);
    EXPECT_TRUE(Collapsed(d).empty());
    own[20] ^= 1;
    EXPECT_GT(Send(d, tp::SCM_RESTOREFOLDSTATE, static_cast<uptr_t>(kept)), 0);
}

TEST(ComponentMessages, FoldStateOfAChangedTextRestoresWhatStillFits) {
    App();
    unsigned char zero[32] = {};
    ScintillaControl a;
    Load(a, SampleText());
    Send(a, tp::SCM_FOLDBYCATEGORY, static_cast<uptr_t>(-1));
    const sptr_t block = Send(a, tp::SCM_SAVEFOLDSTATE, reinterpret_cast<uptr_t>(zero));
    ASSERT_NE(block, 0);

    struct Case { const char* what; std::string text; std::set<int> collapsed; std::set<int> hidden; };
    std::string edited = SampleText();
    edited.replace(edited.find(Cp("Пока")), 4, Cp("Для "));  // line 5 changes
    std::string shorter = SampleText().substr(0, SampleText().find(Cp("  Иначе")));
    std::string moreTop = SampleText() + Cp("\r\nПроцедура В()\r\nКонецПроцедуры");  // a top-level fold not saved
    const Case cases[] = {
        {"the same text", SampleText(), {0, 1, 3, 4, 5, 8, 13}, Range(1, 12) + Range(14, 15)},
        {"one header changed", edited, {0, 1, 3, 4, 8, 13}, Range(1, 12) + Range(14, 15)},
        {"a fold added", moreTop, {0, 1, 3, 4, 5, 8, 13}, Range(1, 12) + Range(14, 15)},
        {"cut after line 7", shorter, {0, 1, 3, 4, 5}, Range(1, 8)},
        {"empty", "", {}, {}},
        {"other text", Cp("а = 1;\r\nб = 2;\r\n"), {}, {}},
    };
    for (const Case& k : cases) {
        ScintillaControl b;
        Load(b, k.text);
        Send(b, tp::SCM_RESTOREFOLDSTATE, static_cast<uptr_t>(block));
        EXPECT_EQ(Collapsed(b), k.collapsed) << k.what;
        EXPECT_EQ(Hidden(b), k.hidden) << k.what;
    }
}
