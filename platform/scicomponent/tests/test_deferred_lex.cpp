// The whole-text lex of lexer 90 asked for before a shown control's first
// paint, done at the paint and in the idle time after it: on a generated
// module of many thousand lines, a control lexing that way must answer
// every question (styles, fold levels, the block check's marks, the block
// words, folding by category) as a control that lexed the text at once,
// whenever the question comes and whatever edits came between.
#include <gtest/gtest.h>

#include "sci_test_util.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace scitest;
using tp::ScintillaControl;

namespace {

const int kIndicator = 11;
const int kMarker = 3;
const int kMask = Q::SC_MOD_INSERTTEXT | Q::SC_MOD_DELETETEXT | Q::SC_PERFORMED_USER;

/* A module of procedures with nested conditions, loops and try blocks,
 * comment blocks, query texts over several lines, custom blocks, and
 * block words without their partner: stray ends, a loop's end over an
 * open condition, a method left open by the next one, a block still open
 * at the end of the text. */
std::string ModuleText(unsigned seed, int methods) {
    std::mt19937 rnd(seed);
    auto r = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
    std::string t;
    auto put = [&](int depth, const char* utf8) { t.append(static_cast<size_t>(2 * depth), ' '); t += Cp(utf8); t += "\r\n"; };
    std::function<void(int, int)> body = [&](int d, int n) {
        for (int s = 0; s < n; ++s) {
            switch (d > 4 ? r(3) : r(12)) {
            case 0: put(d, "а = а + 1; // Если тут не блок"); break;
            case 1: put(d, "Запрос.Текст = \"ВЫБРАТЬ Если"); put(d, "|ИЗ КонецЕсли // не комментарий"); put(d, "|ГДЕ Цикл = 'а'\";"); break;
            case 2: put(d, "// Комментарий"); put(d, "// в две строки"); break;
            case 3: put(d, "Если а Тогда б = 1; КонецЕсли;"); break;
            case 4: case 5:
                put(d, "Если а > 1 Тогда"); body(d + 1, 1 + r(2));
                if (r(2)) { put(d, "ИначеЕсли б Тогда"); body(d + 1, 1); }
                if (r(2)) { put(d, "Иначе"); body(d + 1, 1); }
                put(d, "КонецЕсли;");
                break;
            case 6: case 7:
                put(d, r(2) ? "Для к = 1 По 10 Цикл" : "Пока к < 10 Цикл"); body(d + 1, 1 + r(2)); put(d, "КонецЦикла;");
                break;
            case 8:
                put(d, "Попытка"); body(d + 1, 1); put(d, "Исключение"); body(d + 1, 1); put(d, "КонецПопытки;");
                break;
            case 9: put(d, r(2) ? "КонецЕсли;" : "Иначе"); break;  // no block of its kind open
            case 10: put(d, "Если б Тогда"); body(d + 1, 1); put(d, "КонецЦикла;"); break;  // the loop's end over an open Если
            default: put(d, "Сообщить(\"Цикл \"\"КонецЦикла\"\"\");"); break;
            }
        }
    };
    put(0, "// Модуль");
    for (int m = 0; m < methods; ++m) {
        if (m % 40 == 0) put(0, "//{ Область");
        put(0, r(2) ? "Процедура Метод(А, Б = \"КонецПроцедуры\")" : "Функция Метод(А) Экспорт");
        body(1, 3 + r(4));
        if (r(30)) put(0, "КонецПроцедуры");  // else the next method's header cuts it
        put(0, "");
        if (m % 40 == 39) put(0, "//}");
    }
    put(0, "Пока Истина Цикл");  // open at the end of the text
    put(1, "а = 1;");
    return t;
}

const std::string& Text() {
    static const std::string t = ModuleText(5, 2400);  // more lines than an idle slice lexes
    return t;
}

/* Everything a caller can learn of the lexed text, asked through the
 * control's messages. */
struct Answers {
    std::string styles;
    std::vector<sptr_t> levels, states, markers, visible, expanded;
    std::vector<sptr_t> marks;  // the check indicator's runs, start and end
    sptr_t endStyled = 0;
    bool operator==(const Answers& o) const {
        return styles == o.styles && levels == o.levels && states == o.states && markers == o.markers &&
               visible == o.visible && expanded == o.expanded && marks == o.marks && endStyled == o.endStyled;
    }
};

Answers Ask(ScintillaControl& c) {
    Answers a;
    const sptr_t length = Send(c, Q::SCI_GETLENGTH);
    std::vector<char> cells(static_cast<size_t>(2 * length + 2));
    Sci_TextRange range;
    range.chrg.cpMin = 0;
    range.chrg.cpMax = static_cast<Sci_PositionCR>(length);
    range.lpstrText = cells.data();
    Send(c, Q::SCI_GETSTYLEDTEXT, 0, reinterpret_cast<sptr_t>(&range));
    for (sptr_t i = 0; i < length; ++i) a.styles += cells[static_cast<size_t>(2 * i + 1)];
    const sptr_t lines = Send(c, Q::SCI_GETLINECOUNT);
    for (sptr_t l = 0; l < lines; ++l) {
        a.levels.push_back(Send(c, Q::SCI_GETFOLDLEVEL, static_cast<uptr_t>(l)));
        a.states.push_back(Send(c, Q::SCI_GETLINESTATE, static_cast<uptr_t>(l)));
        a.markers.push_back(Send(c, Q::SCI_MARKERGET, static_cast<uptr_t>(l)));
        a.visible.push_back(Send(c, Q::SCI_GETLINEVISIBLE, static_cast<uptr_t>(l)));
        a.expanded.push_back(Send(c, Q::SCI_GETFOLDEXPANDED, static_cast<uptr_t>(l)));
    }
    for (sptr_t p = 0; p < length;) {
        const sptr_t end = Send(c, Q::SCI_INDICATOREND, kIndicator, p);
        if (Send(c, Q::SCI_INDICATORVALUEAT, kIndicator, p)) { a.marks.push_back(p); a.marks.push_back(end); }
        if (end <= p) break;
        p = end;
    }
    a.endStyled = Send(c, Q::SCI_GETENDSTYLED);
    return a;
}

/* The words of the block at each of some positions (block words and
 * others, all over the text). */
std::vector<sptr_t> BlockWords(ScintillaControl& c) {
    std::vector<sptr_t> out;
    const sptr_t length = Send(c, Q::SCI_GETLENGTH);
    std::vector<Sci_Position> buf(256);
    for (const char* w : {"Если", "КонецЦикла", "Процедура", "Иначе", "//}"}) {
        const std::string word = Cp(w);
        int k = 0;
        for (size_t at = Text().find(word); at != std::string::npos && static_cast<sptr_t>(at) < length;
             at = Text().find(word, at + 1)) {
            if (k++ % 37) continue;
            const sptr_t n = Send(c, tp::SCM_BLOCKWORDS, at + 1, reinterpret_cast<sptr_t>(buf.data()));
            out.push_back(n);
            out.insert(out.end(), buf.begin(), buf.begin() + 2 * n);
        }
    }
    return out;
}

/* A control in a window not on the screen yet, the block check on: as the
 * plug-in's view has one (it shows with its window), or hidden. */
struct InWindow {
    std::unique_ptr<QWidget> window;
    ScintillaControl* c;
    std::vector<int> foldChanges;  // lines of the SC_MOD_CHANGEFOLD notifications heard
    explicit InWindow(bool shown) {
        App();
        window.reset(new QWidget);
        window->resize(648, 489);
        c = new ScintillaControl(window.get());
        c->setGeometry(0, 0, 648, 489);
        if (!shown) c->hide();  // else it shows with its window
        c->onNotify = [this](SCNotification& n) {
            if (n.nmhdr.code == ::SCN_MODIFIED && (n.modificationType & Q::SC_MOD_CHANGEFOLD))
                foldChanges.push_back(static_cast<int>(n.line));
        };
        Send(*c, Q::SCI_SETMODEVENTMASK, kMask);
        Send(*c, Q::SCI_SETAUTOMATICFOLD, Q::SC_AUTOMATICFOLD_CHANGE);
        Send(*c, tp::SCM_SETBLOCKCHECK, kIndicator, kMarker);
        SetUpModuleLexer(*c);
    }
    /* The text set and lexed as the view opens it; from then on the
     * notifications of fold changes are asked for. */
    void Open(const std::string& text) {
        Send(*c, Q::SCI_SETTEXT, 0, text.c_str());
        Send(*c, Q::SCI_COLOURISE, 0, -1);
        Send(*c, Q::SCI_SETMODEVENTMASK, kMask | Q::SC_MOD_CHANGEFOLD);
    }
    void Paint() {
        window->show();
        for (int i = 0; i < 100 && c->Real(Q::SCI_GETENDSTYLED) == 0; ++i) QApplication::processEvents();
    }
    void Idle() {
        for (int i = 0; i < 10000 && c->LexPending(); ++i) QApplication::processEvents();
    }
    sptr_t EndStyled() const { return c->Real(Q::SCI_GETENDSTYLED); }
    sptr_t Length() const { return c->Real(Q::SCI_GETLENGTH); }
};

sptr_t LineStart(ScintillaControl& c, sptr_t line) { return Send(c, Q::SCI_POSITIONFROMLINE, static_cast<uptr_t>(line)); }

void InsertAtLine(ScintillaControl& c, sptr_t line, const char* utf8) {
    const std::string s = Cp(utf8);
    Send(c, Q::SCI_INSERTTEXT, static_cast<uptr_t>(LineStart(c, line)), s.c_str());
}

/* The first line at or after `from` holding the word. */
sptr_t LineWith(ScintillaControl& c, sptr_t from, const char* utf8) {
    const size_t at = Text().find(Cp(utf8), static_cast<size_t>(LineStart(c, from)));
    return Send(c, Q::SCI_LINEFROMPOSITION, at);
}

/* One case: what happens to both controls after the open (the deferred
 * one painted first or not), then compared. */
struct Case {
    const char* name;
    bool paint;  // the deferred control paints (and the idle lex may run) before `then`
    std::function<void(InWindow&)> then;
};

}  // namespace

// The deferral happens, and the answers are those of the lex at once:
// asked right away, after a paint and the idle lex, with block words asked
// while the lex is pending, after edits and a new text while it is.
TEST(DeferredLex, AnswersAsTheLexAtOnce) {
    InWindow eager(false);  // hidden: it lexes at once
    eager.Open(Text());
    ASSERT_EQ(eager.EndStyled(), eager.Length());
    ASSERT_FALSE(eager.c->LexPending());
    const std::vector<sptr_t> words = BlockWords(*eager.c);
    const std::string styles = Ask(*eager.c).styles;
    const sptr_t far = static_cast<sptr_t>(Text().find(Cp("Процедура"), Text().size() / 2));
    const sptr_t farLine = Send(*eager.c, Q::SCI_LINEFROMPOSITION, static_cast<uptr_t>(far));
    auto lexRest = [](InWindow& w) { Send(*w.c, Q::SCI_COLOURISE, Send(*w.c, Q::SCI_GETENDSTYLED), -1); };
    const std::vector<Case> cases = {
        {"asked before any paint", false, [](InWindow&) {}},
        {"after a paint and the idle lex", true, [](InWindow& w) { w.Idle(); }},
        {"block words and no folding while pending", true, [&](InWindow& w) {
             // Answered from as far as the lexer went, without the rest.
             Send(*w.c, tp::SCM_FOLDBYCATEGORY, 0);
             EXPECT_EQ(BlockWords(*w.c), words);
             if (w.c->isVisible()) {
                 EXPECT_TRUE(w.c->LexPending());
             }
         }},
        {"styles asked for while pending", true, [&](InWindow& w) {
             // Known before the first unlexed character; beyond it the
             // lex completes first.
             for (sptr_t p : {sptr_t(0), w.EndStyled() - 1, w.EndStyled(), far}) {
                 SCOPED_TRACE(p);
                 EXPECT_EQ(Send(*w.c, Q::SCI_GETSTYLEAT, static_cast<uptr_t>(p)), styles[static_cast<size_t>(p)]);
             }
         }},
        {"marks asked for while pending", true, [&](InWindow& w) {
             EXPECT_EQ(Send(*w.c, Q::SCI_MARKERNEXT, farLine, 1 << kMarker),
                       Send(*eager.c, Q::SCI_MARKERNEXT, farLine, 1 << kMarker));
         }},
        {"marks of a line asked for while pending", true, [&](InWindow& w) {
             const sptr_t line = Send(*eager.c, Q::SCI_MARKERNEXT, farLine, 1 << kMarker);
             EXPECT_EQ(Send(*w.c, Q::SCI_MARKERGET, line), Send(*eager.c, Q::SCI_MARKERGET, line));
         }},
        {"the check's indicator asked for while pending", true, [&](InWindow& w) {
             EXPECT_EQ(Send(*w.c, Q::SCI_INDICATOREND, kIndicator, far), Send(*eager.c, Q::SCI_INDICATOREND, kIndicator, far));
         }},
        {"fold by category", true, [](InWindow& w) {
             Send(*w.c, tp::SCM_FOLDBYCATEGORY, tp::BC_METHOD | tp::BC_CONDITION);
         }},
        {"completed from inside a paint", true, [](InWindow& w) {
             // SCN_PAINTED comes from inside the paint.
             w.c->onNotify = [&w](SCNotification& n) {
                 if (n.nmhdr.code == ::SCN_PAINTED) Send(*w.c, Q::SCI_GETENDSTYLED);
             };
             w.c->viewport()->repaint();
             w.c->onNotify = nullptr;
             if (w.c->isVisible()) {
                 EXPECT_FALSE(w.c->LexPending());
             }
             QApplication::processEvents();
         }},
        {"insert after the lexed end", true, [lexRest](InWindow& w) {
             InsertAtLine(*w.c, 6000, "Если а Тогда\r\n");
             lexRest(w);
         }},
        {"insert before the lexed end", true, [lexRest](InWindow& w) {
             InsertAtLine(*w.c, 5, "КонецЦикла;\r\nПопытка\r\n");
             lexRest(w);
         }},
        {"delete a line with a block word", true, [lexRest](InWindow& w) {
             const sptr_t line = LineWith(*w.c, 3000, "КонецЕсли;");
             Send(*w.c, Q::SCI_DELETERANGE, static_cast<uptr_t>(LineStart(*w.c, line)),
                  LineStart(*w.c, line + 1) - LineStart(*w.c, line));
             lexRest(w);
         }},
        {"a key typed", true, [lexRest](InWindow& w) {
             Send(*w.c, Q::SCI_GOTOLINE, 10);
             w.c->KeyDown(0x0D, 0);  // Enter
             lexRest(w);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        InWindow ref(false), lazy(true);
        ref.Open(Text());
        lazy.Open(Text());
        ASSERT_TRUE(lazy.c->LexPending());
        ASSERT_EQ(lazy.EndStyled(), 0);
        if (k.paint) {
            lazy.Paint();
            // The paint lexed what it showed, not the whole text.
            EXPECT_GT(lazy.EndStyled(), 0);
            EXPECT_LT(lazy.EndStyled(), lazy.Length());
            ASSERT_TRUE(lazy.c->LexPending());
        }
        k.then(ref);
        k.then(lazy);
        EXPECT_TRUE(Ask(*lazy.c) == Ask(*ref.c));
        EXPECT_EQ(BlockWords(*lazy.c), BlockWords(*ref.c));
        EXPECT_FALSE(lazy.c->LexPending());
        // The first lex tells of no fold change, as the lex at once did
        // before the view asked for such notifications.
        EXPECT_EQ(lazy.foldChanges, ref.foldChanges);
    }
}

// A new text while the lex is pending: the old text is lexed first, as it
// was at once (Scintilla drops the old text's styles, levels and marks with
// it, but not the count of marker handles its marks took); then the new
// text's own lex waits again and ends as it should.
TEST(DeferredLex, NewTextWhilePending) {
    const std::string second = ModuleText(9, 700);
    InWindow ref(false), lazy(true);
    for (InWindow* w : {&ref, &lazy}) {
        w->Open(Text());
        Send(*w->c, Q::SCI_SETTEXT, 0, second.c_str());
    }
    EXPECT_FALSE(lazy.c->LexPending());
    EXPECT_EQ(Send(*lazy.c, Q::SCI_MARKERADD, 5, 1), Send(*ref.c, Q::SCI_MARKERADD, 5, 1));
    for (InWindow* w : {&ref, &lazy}) Send(*w->c, Q::SCI_COLOURISE, 0, -1);
    ASSERT_TRUE(lazy.c->LexPending());
    lazy.Paint();
    lazy.Idle();
    EXPECT_FALSE(lazy.c->LexPending());
    EXPECT_EQ(lazy.EndStyled(), lazy.Length());
    EXPECT_TRUE(Ask(*lazy.c) == Ask(*ref.c));
}

// Where the lex does not wait: a control hidden, one that has painted, a
// small text, another lexer. And a control destroyed while its lex waits
// leaves nothing behind that runs later.
TEST(DeferredLex, WhenItWaitsAndItsEnd) {
    {
        InWindow painted(true);
        painted.Paint();
        painted.Open(Text());
        EXPECT_FALSE(painted.c->LexPending());
        EXPECT_EQ(painted.EndStyled(), painted.Length());
    }
    {
        InWindow small(true);
        small.Open(Text().substr(0, 20000));
        EXPECT_FALSE(small.c->LexPending());
    }
    {
        InWindow other(true);
        Send(*other.c, Q::SCI_SETLEXER, Q::SCLEX_VBSCRIPT);
        other.Open(Text());
        EXPECT_FALSE(other.c->LexPending());
    }
    {
        auto w = std::make_unique<InWindow>(true);
        w->Open(Text());
        w->Paint();
        ASSERT_TRUE(w->c->LexPending());
        w.reset();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
    }
}
