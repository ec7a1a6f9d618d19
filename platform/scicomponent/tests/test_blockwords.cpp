// The block words of lexer 90 on real controls: the words of the block at
// a position (message 4020) and the block check's marks (message 4021), on
// small texts, after edits (against a fresh control) and on a generated
// module of several thousand lines.
#include <gtest/gtest.h>

#include "sci_test_util.h"

#include <cstdio>
#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace scitest;
using tp::ScintillaControl;

namespace {

typedef std::pair<Sci_Position, Sci_Position> Span;
typedef std::vector<Span> Spans;

const int kIndicator = 11;
const int kMarker = 3;

/* A text written in UTF-8 with «words» bracketed and the places ¤ marked:
 * the CP1251 text without the signs, the brackets' ranges and the places. */
struct Marked {
    std::string text;
    Spans spans;
    std::vector<Sci_Position> places;
    explicit Marked(const std::string& utf8) {
        const std::string open = "«", close = "»", place = "¤";
        std::string piece;
        Sci_Position start = -1;
        auto flush = [&] { text += Cp(piece); piece.clear(); };
        for (size_t i = 0; i < utf8.size();) {
            if (utf8.compare(i, open.size(), open) == 0) {
                flush();
                start = static_cast<Sci_Position>(text.size());
                i += open.size();
            } else if (utf8.compare(i, close.size(), close) == 0) {
                flush();
                spans.push_back(Span(start, static_cast<Sci_Position>(text.size())));
                i += close.size();
            } else if (utf8.compare(i, place.size(), place) == 0) {
                flush();
                places.push_back(static_cast<Sci_Position>(text.size()));
                i += place.size();
            } else {
                piece += utf8[i++];
            }
        }
        flush();
    }
};

struct AppFirst {
    AppFirst() { App(); }
};

struct Control : AppFirst {
    ScintillaControl c;
    Control() { SetUpModuleLexer(c); }
    void SetText(const std::string& t) { Send(c, Q::SCI_SETTEXT, 0, t.c_str()); }
    void Check(bool on) { Send(c, 4021, on ? static_cast<uptr_t>(kIndicator) : static_cast<uptr_t>(-1), static_cast<sptr_t>(on ? kMarker : -1)); }
    void LexAll() { Send(c, Q::SCI_COLOURISE, 0, -1); }
    /* The block check on, the text set and lexed whole. */
    void Open(const std::string& text) {
        Check(true);
        SetText(text);
        LexAll();
    }
    /* What is not lexed yet, as the control's paints would have it lexed. */
    void LexRest() { Send(c, Q::SCI_COLOURISE, Send(c, Q::SCI_GETENDSTYLED), -1); }
    Spans WordsAt(Sci_Position pos) {
        const sptr_t n = Send(c, 4020, static_cast<uptr_t>(pos), sptr_t(0));
        std::vector<Sci_Position> buf(static_cast<size_t>(2 * n));
        EXPECT_EQ(Send(c, 4020, static_cast<uptr_t>(pos), reinterpret_cast<sptr_t>(buf.data())), n);
        Spans s;
        for (sptr_t i = 0; i < n; ++i) s.push_back(Span(buf[2 * i], buf[2 * i + 1]));
        return s;
    }
    Spans Marks() {
        Spans s;
        const Sci_Position len = Send(c, Q::SCI_GETLENGTH);
        for (Sci_Position p = 0; p < len;) {
            const Sci_Position e = Send(c, Q::SCI_INDICATOREND, kIndicator, p);
            if (Send(c, Q::SCI_INDICATORVALUEAT, kIndicator, p)) s.push_back(Span(p, e));
            if (e <= p) break;
            p = e;
        }
        return s;
    }
    std::set<int> MarkerLines() {
        std::set<int> s;
        for (sptr_t l = Send(c, Q::SCI_MARKERNEXT, 0, 1 << kMarker); l >= 0; l = Send(c, Q::SCI_MARKERNEXT, l + 1, 1 << kMarker))
            s.insert(static_cast<int>(l));
        return s;
    }
    std::set<int> LinesOf(const Spans& spans) {
        std::set<int> s;
        for (const Span& x : spans) s.insert(static_cast<int>(Send(c, Q::SCI_LINEFROMPOSITION, x.first)));
        return s;
    }
};

std::string Show(const std::string& text, const Spans& s) {
    std::string r;
    for (const Span& x : s) r += "[" + text.substr(static_cast<size_t>(x.first), static_cast<size_t>(x.second - x.first)) + "@" + std::to_string(x.first) + "]";
    return r;
}

}  // namespace

// With the caret on any word of a block, or just after it, the message
// answers every word of that block; elsewhere nothing. ¤ marks the places
// asked, «» the words expected (none: no block word there).
TEST(BlockWords, WordsOfTheBlockAtThePosition) {
    const char* const cases[] = {
        // condition with its branches; the inner block is not taken along
        "«¤Если» а Тогда\n  Если б Тогда КонецЕсли;\n«ИначеЕсли¤» в Тогда\n«Иначе»\n  х = 1;\n«Конец¤Если»;",
        // loops with their Цикл, nested
        "«Для» к = 1 По 10 «Цикл»\n  Пока а Цикл\n  КонецЦикла;\n«КонецЦикла¤»;",
        "Для к = 1 По 10 Цикл\n  «¤Пока» а «Цикл»\n  «КонецЦикла»;\nКонецЦикла;",
        // try block; methods; their words in strings, comments and query text are none
        "«Попытка»\n  а();\n«¤Исключение»\n  б();\n«КонецПопытки»;",
        "«Процедура¤» А()\n  Т = \"КонецПроцедуры\"; // КонецПроцедуры\n  З = \"ВЫБРАТЬ\n  |КонецПроцедуры Если\n  |\";\n«КонецПроцедуры»",
        "«Функция» Б() Экспорт\n  Возврат 1;\n«¤КонецФункции»",
        // English forms and any case
        "«¤If» x Тогда\n«ELSE»\n«endif»;",
        "«While» x «Do»\n«¤EndDo»;",
        "«Procedure» P()\n«EndProcedure¤»",
        // a block on one line
        "Если а Тогда\n  «¤Если» б Тогда в = 1; «КонецЕсли»;\nКонецЕсли;",
        // custom blocks, by their marks
        "«¤//{» Область\nПроцедура А()\nКонецПроцедуры\n«//}»",
        // a closing word without its block is a block of its own
        "«КонецЕсли¤»;",
        // no block words: a forward declaration, identifiers, members,
        // strings, comments, preprocessor lines
        "Процедура¤ А() Далее;",
        "¤ИмяПроцедуры = 1; ¤КонЦикл = 2; ¤ЦиклЗагрузки = 3;",
        "а.¤Если = 1;",
        "Т = \"Если¤\"; // КонецЕсли¤",
        "#Если¤ Сервер Тогда\n#КонецЕсли¤",
    };
    for (const char* src : cases) {
        Marked m(src);
        Control k;
        k.SetText(m.text);
        ASSERT_FALSE(m.places.empty()) << src;
        for (Sci_Position p : m.places)
            EXPECT_EQ(Show(m.text, k.WordsAt(p)), Show(m.text, m.spans)) << src << " at " << p;
        // Every expected word answers the same from its start and its end.
        for (const Span& w : m.spans) {
            EXPECT_EQ(Show(m.text, k.WordsAt(w.first)), Show(m.text, m.spans)) << src;
            EXPECT_EQ(Show(m.text, k.WordsAt(w.second)), Show(m.text, m.spans)) << src;
        }
    }
}

// The block check marks each word without its partner (indicator and a
// margin marker on its line), and nothing in a text that is right.
TEST(BlockWords, CheckMarksWordsWithoutPartner) {
    const char* const cases[] = {
        // right texts
        "Процедура А()\n  Если а Тогда б = 1; КонецЕсли;\n  Пока а Цикл\n  КонецЦикла;\nКонецПроцедуры\n"
        "Процедура Б() Далее\nФункция В() Экспорт Далее;\n//{\n//}\n#Если Сервер Тогда\n#КонецЕсли\n"
        "~Метка: Если а Тогда Перейти ~Метка; КонецЕсли;\nТ = \"ВЫБРАТЬ\n  |КонецЕсли\n  |\";",
        // an end with no block
        "Процедура А()\n  «КонецЕсли»;\nКонецПроцедуры",
        // a method whose end never comes before the next method, or the text's end
        "«Процедура» А()\n  а = 1;\nПроцедура Б()\nКонецПроцедуры\n«Функция» В()\n  Возврат 1;",
        // an end of the wrong kind: the loop's end closes the condition inside it
        "Пока а Цикл\n  «Если» б Тогда\nКонецЦикла;",
        // no loop is open: the loop's end is the stray word, the condition ends
        "Если а Тогда\n  «КонецЦикла»;\nКонецЕсли;",
        // middle words outside their block
        "«Иначе»\nПопытка\n  «Иначе»\nИсключение\nКонецПопытки;\n«Исключение»",
        // custom marks, and a block inside one that closes before its end
        "«//}»\n//{\n  «Если» а Тогда\n//}\n«//{»",
    };
    for (const char* src : cases) {
        Marked m(src);
        Control k;
        k.Open(m.text);
        EXPECT_EQ(Show(m.text, k.Marks()), Show(m.text, m.spans)) << src;
        EXPECT_EQ(k.MarkerLines(), k.LinesOf(m.spans)) << src;
        // The bookmark's marker (0) is not used.
        EXPECT_EQ(Send(k.c, Q::SCI_MARKERNEXT, 0, 1), -1) << src;
        // Switched off, the marks go.
        k.Check(false);
        EXPECT_TRUE(k.Marks().empty()) << src;
        EXPECT_TRUE(k.MarkerLines().empty()) << src;
    }
}

namespace {

/* A module of procedures and functions holding nested conditions, loops
 * and try blocks, query texts, comments and strings with block words,
 * forward declarations, one-line blocks, labels, preprocessor lines,
 * custom blocks and English words, with the words of each block it wrote. */
struct Generated {
    std::string text;
    std::vector<Spans> blocks;
    std::mt19937 rnd;
    explicit Generated(unsigned seed, int methods) : rnd(seed) {
        Put("// Модуль: Если, Цикл и КонецЕсли в комментарии не блок\n");
        for (int m = 0; m < methods; ++m) {
            if (m % 25 == 0) {
                custom_ = Spans{Word("//{")};
                Put(" Область\n");
            }
            Body(m);
        }
    }
    Spans custom_;
    void Put(const char* utf8) { text += Cp(utf8); }
    Span Word(const char* utf8) {
        const Sci_Position b = static_cast<Sci_Position>(text.size());
        Put(utf8);
        return Span(b, static_cast<Sci_Position>(text.size()));
    }
    int R(int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); }
    void Indent(int d) { text.append(static_cast<size_t>(2 * d), ' '); }
    void Body(int m) {
        if (R(6) == 0) {
            Put(R(2) ? "Процедура Объявленная" : "Function Declared");
            Put(std::to_string(m).c_str());
            Put("(Знач П) Экспорт Далее;\n");
        }
        const bool fn = R(2);
        const bool en = R(4) == 0;
        Spans method{Word(fn ? (en ? "Function" : "Функция") : (en ? "Procedure" : "Процедура"))};
        Put(" Метод");
        Put(std::to_string(m).c_str());
        Put("(А, Б = \"КонецПроцедуры\")\n");
        Statements(1, 2 + R(3));
        method.push_back(Word(fn ? (en ? "EndFunction" : "КонецФункции") : (en ? "EndProcedure" : "конецпроцедуры")));
        Put("\n\n");
        blocks.push_back(method);
        if (!custom_.empty() && (m % 25 == 24)) {
            custom_.push_back(Word("//}"));
            Put("\n");
            blocks.push_back(custom_);
            custom_.clear();
        }
    }
    void Statements(int d, int n) {
        for (int s = 0; s < n; ++s) {
            Indent(d);
            switch (d > 6 ? R(4) : R(10)) {
            case 0: Put("а = а + 1; // Если тут не блок\n"); break;
            case 1: Put("Запрос.Текст = \"ВЫБРАТЬ Если\n"); Indent(d); Put("|ИЗ КонецЕсли // не комментарий\n");
                    Indent(d); Put("|ГДЕ Цикл = 'а'\";\n"); break;
            case 2: Put("#Если Сервер Тогда\n"); Indent(d); Put("б = Т.Если;\n"); Indent(d); Put("#КонецЕсли\n"); break;
            case 3: {
                Spans one{Word("Если")};
                Put(" а Тогда б = 1; ");
                one.push_back(Word("КонецЕсли"));
                Put(";\n");
                blocks.push_back(one);
                break;
            }
            case 4: case 5: {
                const bool en = R(5) == 0;
                Spans b{Word(en ? "If" : "Если")};
                Put(" а > 1 Тогда\n");
                Statements(d + 1, 1 + R(2));
                if (R(2)) { Indent(d); b.push_back(Word(en ? "ElsIf" : "ИначеЕсли")); Put(" б Тогда\n"); Statements(d + 1, 1); }
                if (R(2)) { Indent(d); b.push_back(Word(en ? "Else" : "Иначе")); Put("\n"); Statements(d + 1, 1); }
                Indent(d);
                b.push_back(Word(en ? "EndIf" : "КонецЕсли"));
                Put(";\n");
                blocks.push_back(b);
                break;
            }
            case 6: case 7: {
                Spans b;
                if (R(2)) { b.push_back(Word("Для")); Put(" к = 1 По 10 "); }
                else { b.push_back(Word("Пока")); Put(" к < 10 "); }
                b.push_back(Word("Цикл"));
                Put("\n");
                Statements(d + 1, 1 + R(2));
                Indent(d);
                b.push_back(Word("КонецЦикла"));
                Put(";\n");
                blocks.push_back(b);
                break;
            }
            case 8: {
                Spans b{Word("Попытка")};
                Put("\n");
                Statements(d + 1, 1);
                Indent(d);
                b.push_back(Word("Исключение"));
                Put("\n");
                Statements(d + 1, 1);
                Indent(d);
                b.push_back(Word("КонецПопытки"));
                Put(";\n");
                blocks.push_back(b);
                break;
            }
            default: Put("~Метка: Сообщить(\"Цикл \"\"КонецЦикла\"\"\"); Перейти ~Метка;\n"); break;
            }
        }
    }
};

}  // namespace

// A module of several thousand lines: no mark, and every block's words are
// the words the generator wrote for it, asked from each of them.
TEST(BlockWords, LargeModuleIsRightAndPairs) {
    Generated g(7, 600);
    Control k;
    k.Open(g.text);
    ASSERT_GT(Send(k.c, Q::SCI_GETLINECOUNT), 5000);
    EXPECT_EQ(Show(g.text, k.Marks()), "");
    EXPECT_TRUE(k.MarkerLines().empty());
    for (const Spans& b : g.blocks)
        for (const Span& w : b) ASSERT_EQ(Show(g.text, k.WordsAt(w.first)), Show(g.text, b));
}

// After edits (typing a word, deleting lines, undo) and a relex of what
// changed, the marks and the words are those of a fresh control that lexes
// the same text whole.
TEST(BlockWords, EditsMatchAFreshLex) {
    Generated g(11, 60);
    Control k;
    k.Open(g.text);
    std::mt19937 rnd(5);
    const char* const inserts[] = {"КонецЕсли;\n", "Если а Тогда\n", "КонецПроцедуры\n", "Процедура Новая()\n",
                                   "Иначе\n", "Пока а Цикл\n", "//}\n", "\"\n", "//",
                                   "КонецЕсли; Если в Тогда\n", "КонецЦикла; Для к = 1 По 2 Цикл\n",
                                   "Процедура П() Далее;\n", "Цикл\n"};
    for (int step = 0; step < 120; ++step) {
        const sptr_t lines = Send(k.c, Q::SCI_GETLINECOUNT);
        const sptr_t line = static_cast<sptr_t>(rnd() % static_cast<unsigned>(lines));
        const sptr_t pos = Send(k.c, Q::SCI_POSITIONFROMLINE, line);
        switch (step % 3) {
        case 0: {
            const std::string w = Cp(inserts[rnd() % (sizeof inserts / sizeof *inserts)]);
            Send(k.c, Q::SCI_INSERTTEXT, pos, w.c_str());
            break;
        }
        case 1: {
            const sptr_t end = Send(k.c, Q::SCI_POSITIONFROMLINE, std::min<sptr_t>(lines, line + 1 + rnd() % 3));
            Send(k.c, Q::SCI_DELETERANGE, pos, (end > pos ? end : Send(k.c, Q::SCI_GETLENGTH)) - pos);
            break;
        }
        default:
            if (rnd() % 2) Send(k.c, Q::SCI_UNDO);
            break;
        }
        // Lex as a view does: the changed part; the words of a block are
        // asked before the rest is lexed (they lex what they need), the
        // marks once it is.
        Send(k.c, Q::SCI_COLOURISE, Send(k.c, Q::SCI_GETENDSTYLED), Send(k.c, Q::SCI_POSITIONFROMLINE, line + 40));
        const sptr_t len = Send(k.c, Q::SCI_GETLENGTH);
        std::string text(static_cast<size_t>(len), '\0');
        Send(k.c, Q::SCI_GETTEXT, static_cast<uptr_t>(len + 1), &text[0]);
        Control fresh;
        fresh.Open(text);
        // Random places, and the starts of words that look like block words.
        std::vector<Sci_Position> places;
        for (int probe = 0; probe < 10; ++probe) places.push_back(static_cast<Sci_Position>(rnd() % static_cast<unsigned>(len + 1)));
        for (const char* w : {"Если", "Конец", "Цикл", "Процедура", "Иначе", "Исключение", "//{", "//}"}) {
            const std::string cw = Cp(w);
            const size_t at = text.find(cw, static_cast<size_t>(rnd() % static_cast<unsigned>(len + 1)));
            if (at != std::string::npos) places.push_back(static_cast<Sci_Position>(at));
        }
        for (const Sci_Position p : places) {
            ASSERT_EQ(Show(text, k.WordsAt(p)), Show(text, fresh.WordsAt(p))) << "step " << step << " at " << p;
        }
        k.LexRest();
        ASSERT_EQ(Show(text, k.Marks()), Show(text, fresh.Marks())) << "step " << step;
        ASSERT_EQ(k.MarkerLines(), fresh.MarkerLines()) << "step " << step;
    }
}

// Blocks pair and are checked whatever folds: with every fold switch off
// (or only some on) the words and marks are those of a control that folds
// everything, and the levels count only the kinds that fold.
TEST(BlockWords, FoldSwitchesDoNotChangeTheBlocks) {
    Generated g(3, 50);
    // A loop's end closing a condition, a method without its end.
    const std::string text = g.text + Cp("Процедура Х()\n  Пока а Цикл\n    Если б Тогда\n  КонецЦикла;\n");
    Control all;
    all.Open(text);
    const Spans marks = all.Marks();
    ASSERT_EQ(marks.size(), 2u);
    struct Switches { const char* on[3]; };
    const Switches cases[] = {{{nullptr}}, {{"fold.loops", nullptr}}, {{"fold.conditions", "fold.methods", nullptr}}};
    for (const Switches& sw : cases) {
        Control k;
        for (const char* p : {"fold.comments", "fold.loops", "fold.conditions", "fold.methods"}) SetProp(k.c, p, "0");
        for (const char* const* p = sw.on; *p; ++p) SetProp(k.c, *p, "1");
        k.Open(text);
        const std::string name = sw.on[0] ? sw.on[0] : "none";
        EXPECT_EQ(Show(text, k.Marks()), Show(text, marks)) << name;
        for (const Spans& b : g.blocks)
            for (const Span& w : b) ASSERT_EQ(Show(text, k.WordsAt(w.first)), Show(text, b)) << name;
        // The line of the condition inside the loop inside the method: its
        // level counts the folding kind around it (the loop or the method).
        EXPECT_EQ(Depth(k.c, Send(k.c, Q::SCI_GETLINECOUNT) - 3), name == "none" ? 0 : 1) << name;
    }
}

// The sample configuration's modules: only the two words of the global
// module that stand between "/*" and "*/" (no comment in the module
// language) are marked. Custom blocks are off: with them on, the query
// text's "//}}" comment after its closing quote is a custom block's end
// that closes the region around the function early, as in its folds.
TEST(BlockWords, SampleModules) {
    const char* const files[] = {"Global.txt", "Forms/Contractors.txt", "Forms/Invoice.txt"};
    for (const char* f : files) {
        FILE* in = std::fopen((std::string(TP_SAMPLES_DIR) + "/" + f).c_str(), "rb");
        ASSERT_NE(in, nullptr) << f;
        std::string text;
        char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) text.append(buf, n);
        std::fclose(in);
        Control k;
        SetProp(k.c, "fold.customblocks", "0");
        k.Open(text);
        std::string expected;
        if (std::string(f) == "Global.txt") {
            const size_t c = text.find("\n/*");
            expected = Show(text, {Span(text.find(Cp("для"), c), text.find(Cp("для"), c) + 3),
                                   Span(text.find(Cp("Если"), c), text.find(Cp("Если"), c) + 4)});
        }
        EXPECT_EQ(Show(text, k.Marks()), expected) << f;
    }
}
