// The Scintilla component: lexer 90 against Scintilla's VBScript lexer on
// the same module text of about 100 000 lines, both styling and folding,
// the fold messages against Scintilla's own SCI_FOLDALL, and lexer 90 with
// its block check on against off (first lex, a key's relex) and the words
// of the block at the caret against a key's relex.
//
// Each comparison runs its two sides in one benchmark, interleaved pair by
// pair (A then B, then B then A, ...), on controls prepared the same way
// outside the timed part; its ratio is the median of the pairs' ratios, so
// one run gives a stable figure. Under valgrind's callgrind the program
// instead runs each side once between zeroed and dumped statistics
// (bench/callgrind_counts.sh prints the instruction counts).
#include <benchmark/benchmark.h>

#include "ScintillaControl.h"

#include <QApplication>
#include <QTextCodec>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TP_HAVE_CALLGRIND 1
#endif

namespace {

typedef QsciScintillaBase Q;
using tp::ScintillaControl;
typedef std::unique_ptr<ScintillaControl> Control;

std::string Cp(const char* utf8) {
    const QByteArray b = QTextCodec::codecForName("windows-1251")->fromUnicode(QString::fromUtf8(utf8));
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

const char kMethod[] =
    "// Пересчитывает остатки по складу\r\n"
    "// Параметры: Склад, ДатаНач\r\n"
    "Процедура ПересчитатьОстатки(Склад, ДатаНач = '01.01.2000') Экспорт\r\n"
    "    Перем Сумма, Кол;\r\n"
    "    Сумма = 0; Кол = 12.5;\r\n"
    "    //{ Запрос\r\n"
    "    ТекстЗапроса = \"\r\n"
    "    |Период с ДатаНач по ДатаКон;\r\n"
    "    |Товар = Регистр.Остатки.Товар; // не комментарий\r\n"
    "    |Группировка Товар;\";\r\n"
    "    //}\r\n"
    "    Если Склад.Выбран() = 1 Тогда\r\n"
    "        Для Инд = 1 По Кол Цикл\r\n"
    "            Сумма = Сумма + Инд * 2;\r\n"
    "            Если Сумма > 100 Тогда\r\n"
    "                Прервать;\r\n"
    "            ИначеЕсли Сумма < 0 Тогда\r\n"
    "                Сообщить(\"Отрицательная сумма \"\"\" + Сумма + \"\"\"\");\r\n"
    "            КонецЕсли;\r\n"
    "        КонецЦикла;\r\n"
    "    Иначе\r\n"
    "        Попытка\r\n"
    "            Пока Кол > 0 Цикл Кол = Кол - 1; КонецЦикла;\r\n"
    "        Исключение\r\n"
    "            Сообщить(ОписаниеОшибки());\r\n"
    "        КонецПопытки;\r\n"
    "    КонецЕсли;\r\n"
    "    ~Выход: Возврат;\r\n"
    "КонецПроцедуры\r\n"
    "\r\n";

const char kKeywords[] =
    "процедура procedure функция function и and цикл do иначе else иначеесли elsif конеццикла enddo "
    "конецфункции endfunction конецесли endif конецпроцедуры endprocedure конецпопытки endtry "
    "исключение except экспорт export для for далее forward если if не not или or возврат return "
    "тогда then по to попытка try знач val перем var пока while прервать break продолжить continue "
    "перейти goto сообщить message строка string число number дата date окр round цел int";

const std::string& ModuleText() {
    static std::string text;
    if (text.empty()) {
        const std::string method = Cp(kMethod);
        const long perMethod = std::count(method.begin(), method.end(), '\n');
        for (long lines = 0; lines < 100000; lines += perMethod) text += method;
    }
    return text;
}

sptr_t Send(ScintillaControl& c, unsigned msg, uptr_t wp = 0, sptr_t lp = 0) { return c.Message(msg, wp, lp); }

/* An empty control set up as the plug-in sets one up: no undo history,
 * the plug-in's modification mask, the lexer first and then its
 * properties and keywords (Scintilla's own lexers keep only properties
 * sent after SCI_SETLEXER). */
Control NewControl(int lexer) {
    auto c = std::make_unique<ScintillaControl>();
    Send(*c, Q::SCI_SETUNDOCOLLECTION, 0);
    Send(*c, Q::SCI_SETMODEVENTMASK, Q::SC_MOD_INSERTTEXT | Q::SC_MOD_DELETETEXT | Q::SC_PERFORMED_USER);
    Send(*c, Q::SCI_SETLEXER, static_cast<uptr_t>(lexer));
    for (const char* p : {"fold", "fold.comments", "fold.loops", "fold.conditions", "fold.methods", "fold.customblocks"})
        Send(*c, Q::SCI_SETPROPERTY, reinterpret_cast<uptr_t>(p), reinterpret_cast<sptr_t>("1"));
    const std::string kw = Cp(kKeywords);
    Send(*c, Q::SCI_SETKEYWORDS, 0, reinterpret_cast<sptr_t>(kw.c_str()));
    return c;
}

/* A control that has just opened the module text: set, not yet lexed. */
Control Opened(int lexer) {
    Control c = NewControl(lexer);
    Send(*c, Q::SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(ModuleText().c_str()));
    return c;
}

void LexAll(ScintillaControl& c) { Send(c, Q::SCI_COLOURISE, 0, -1); }

Control Lexed(int lexer) {
    Control c = Opened(lexer);
    LexAll(*c);
    return c;
}

/* A control shown in a window of the size the plug-in's control has in the
 * app, painted while empty; then the text is set, as a view opens one. */
Control ShownOpened(int lexer) {
    Control c = NewControl(lexer);
    c->resize(648, 489);
    c->show();
    QApplication::processEvents();
    Send(*c, Q::SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(ModuleText().c_str()));
    return c;
}

/* What lexer 90 leaves for the module text: a style byte per character and
 * a fold level per line, with the lines' starts. */
struct LexedResult {
    std::vector<char> styles;
    std::vector<int> levels;
    std::vector<sptr_t> lineStarts;  // one more than the lines: the end
};

const LexedResult& Lexer90Result() {
    static LexedResult r;
    if (r.levels.empty()) {
        Control c = Lexed(tp::kModuleLexer);
        const sptr_t length = Send(*c, Q::SCI_GETLENGTH);
        std::vector<char> cells(static_cast<size_t>(2 * length + 2));
        Sci_TextRange range;
        range.chrg.cpMin = 0;
        range.chrg.cpMax = static_cast<Sci_PositionCR>(length);
        range.lpstrText = cells.data();
        Send(*c, Q::SCI_GETSTYLEDTEXT, 0, reinterpret_cast<sptr_t>(&range));
        r.styles.resize(static_cast<size_t>(length));
        for (sptr_t i = 0; i < length; ++i) r.styles[static_cast<size_t>(i)] = cells[static_cast<size_t>(2 * i + 1)];
        const sptr_t lines = Send(*c, Q::SCI_GETLINECOUNT);
        for (sptr_t l = 0; l < lines; ++l) {
            r.levels.push_back(static_cast<int>(Send(*c, Q::SCI_GETFOLDLEVEL, static_cast<uptr_t>(l))));
            r.lineStarts.push_back(Send(*c, Q::SCI_POSITIONFROMLINE, static_cast<uptr_t>(l)));
        }
        r.lineStarts.push_back(length);
    }
    return r;
}

/* The floor under any lexer: lexer 90's styles and fold levels handed to
 * Scintilla the cheapest way, one SCI_SETSTYLINGEX and one SCI_SETFOLDLEVEL
 * a line, with the fold-block highlight on meanwhile as the component has
 * it while lexer 90 runs (Scintilla then invalidates the whole fold margin
 * for a level, not the part below the line). */
void HandOverStyles(ScintillaControl& c) {
    const LexedResult& r = Lexer90Result();
    c.Real(Q::SCI_MARKERENABLEHIGHLIGHT, 1);
    c.Real(Q::SCI_STARTSTYLING, 0);
    const size_t lines = r.levels.size();
    for (size_t l = 0; l < lines; ++l) {
        const sptr_t from = r.lineStarts[l], to = r.lineStarts[l + 1];
        c.Real(Q::SCI_SETSTYLINGEX, static_cast<uptr_t>(to - from),
               reinterpret_cast<sptr_t>(r.styles.data() + from));
        c.Real(Q::SCI_SETFOLDLEVEL, l, r.levels[l]);
    }
    c.Real(Q::SCI_MARKERENABLEHIGHLIGHT, 0);
}

/* The same with every style in one SCI_SETSTYLINGEX: each style message
 * makes Scintilla invalidate what it styled, so fewer and longer ones cost
 * less (lexer 90 sends chunks of whole lines of up to 16 KiB). */
void HandOverStylesAtOnce(ScintillaControl& c) {
    const LexedResult& r = Lexer90Result();
    c.Real(Q::SCI_MARKERENABLEHIGHLIGHT, 1);
    c.Real(Q::SCI_STARTSTYLING, 0);
    c.Real(Q::SCI_SETSTYLINGEX, r.styles.size(), reinterpret_cast<sptr_t>(r.styles.data()));
    for (size_t l = 0; l < r.levels.size(); ++l) c.Real(Q::SCI_SETFOLDLEVEL, l, r.levels[l]);
    c.Real(Q::SCI_MARKERENABLEHIGHLIGHT, 0);
}

long FoldHeaders(ScintillaControl& c) {
    long n = 0;
    const sptr_t lines = Send(c, Q::SCI_GETLINECOUNT);
    for (sptr_t l = 0; l < lines; ++l)
        if (Send(c, Q::SCI_GETFOLDLEVEL, static_cast<uptr_t>(l)) & Q::SC_FOLDLEVELHEADERFLAG) ++n;
    return n;
}

/* A control with the block check on (indicator 11, marker 3), as the
 * plug-in's view sets one up. */
Control Checked(Control c) {
    Send(*c, tp::SCM_SETBLOCKCHECK, 11, 3);
    return c;
}

/* A key in the middle of the text and the relex of the lines a view shows
 * after it, then the key taken back and the same relex. */
void KeyAndRelex(ScintillaControl& c) {
    const sptr_t line = Send(c, Q::SCI_GETLINECOUNT) / 2;
    const sptr_t pos = Send(c, Q::SCI_GETLINEENDPOSITION, static_cast<uptr_t>(line));
    const sptr_t shown = Send(c, Q::SCI_POSITIONFROMLINE, static_cast<uptr_t>(line + 60));
    Send(c, Q::SCI_INSERTTEXT, static_cast<uptr_t>(pos), reinterpret_cast<sptr_t>("1"));
    Send(c, Q::SCI_COLOURISE, static_cast<uptr_t>(Send(c, Q::SCI_GETENDSTYLED)), shown);
    Send(c, Q::SCI_DELETERANGE, static_cast<uptr_t>(pos), 1);
    Send(c, Q::SCI_COLOURISE, static_cast<uptr_t>(Send(c, Q::SCI_GETENDSTYLED)), shown);
}

/* The words of the block of a method's header in the middle of the text. */
void WordsOfMethod(ScintillaControl& c) {
    static const size_t header = ModuleText().find(Cp("Процедура"), ModuleText().size() / 2);
    std::vector<Sci_Position> words(64);
    const sptr_t n = Send(c, tp::SCM_BLOCKWORDS, static_cast<uptr_t>(header), reinterpret_cast<sptr_t>(words.data()));
    if (n != 2) std::abort();  // the header and its КонецПроцедуры
}

/* The fold state of the module text with every block collapsed, as a view
 * saves it when it closes. */
sptr_t AllCollapsedState() {
    static sptr_t block = 0;
    if (!block) {
        Control c = Lexed(tp::kModuleLexer);
        Send(*c, tp::SCM_FOLDBYCATEGORY, static_cast<uptr_t>(-1));
        static unsigned char zero[32] = {};
        block = Send(*c, tp::SCM_SAVEFOLDSTATE, reinterpret_cast<uptr_t>(zero));
    }
    return block;
}

/* One comparison: how each side's controls are prepared (not measured)
 * and the operation that is measured. */
struct Side {
    const char* name;
    std::function<Control()> prepare;
    std::function<void(ScintillaControl&)> op;
    bool fresh;  // a new control for every run of op; otherwise one kept
};

struct Case {
    const char* name;
    const char* figure;  // what the ratio means
    Side a, b;           // the ratio is time(a) / time(b)
};

const int kVB = Q::SCLEX_VBSCRIPT;
const int k90 = tp::kModuleLexer;

std::vector<Case> Cases() {
    auto lex = [](ScintillaControl& c) { LexAll(c); };
    // In a shown control the repaint that follows is part of the work.
    auto lexShown = [](ScintillaControl& c) { LexAll(c); QApplication::processEvents(); };
    auto floorShown = [](ScintillaControl& c) { HandOverStyles(c); QApplication::processEvents(); };
    auto floorAtOnceShown = [](ScintillaControl& c) { HandOverStylesAtOnce(c); QApplication::processEvents(); };
    const int container = Q::SCLEX_CONTAINER;
    auto foldAll = [](ScintillaControl& c) { Send(c, Q::SCI_FOLDALL, Q::SC_FOLDACTION_CONTRACT); };
    return {
        {"first_lex", "VBScript / lexer 90 time, first lex of the opened text (goal >= 2.0)",
         {"vbscript", [] { return Opened(kVB); }, lex, true},
         {"lexer90", [] { return Opened(k90); }, lex, true}},
        {"first_lex_floor", "lexer 90 / the floor (its styles and levels handed over a line at a time), first lex",
         {"lexer90", [] { return Opened(k90); }, lex, true},
         {"floor", [container] { Lexer90Result(); return Opened(container); }, HandOverStyles, true}},
        {"first_lex_shown", "VBScript / lexer 90 time, first lex and its repaint in a shown control (goal >= 2.5)",
         {"vbscript", [] { return ShownOpened(kVB); }, lexShown, true},
         {"lexer90", [] { return ShownOpened(k90); }, lexShown, true}},
        {"first_lex_floor_shown", "lexer 90 / the floor, first lex and its repaint in a shown control (goal <= 1.3)",
         {"lexer90", [] { return ShownOpened(k90); }, lexShown, true},
         {"floor", [container] { Lexer90Result(); return ShownOpened(container); }, floorShown, true}},
        {"first_lex_floor1_shown", "lexer 90 / the floor with all styles in one message, shown control",
         {"lexer90", [] { return ShownOpened(k90); }, lexShown, true},
         {"floor_at_once", [container] { Lexer90Result(); return ShownOpened(container); }, floorAtOnceShown, true}},
        {"warm_relex", "VBScript / lexer 90 time, relex of the lexed, unchanged text (goal >= 3.0)",
         {"vbscript", [] { return Lexed(kVB); }, lex, false},
         {"lexer90", [] { return Lexed(k90); }, lex, false}},
        {"fold_on_open", "SCI_FOLDBYCATEGORY(-1) / SCI_FOLDALL, freshly lexed text (goal <= 1.3)",
         {"foldbycategory_all", [] { return Lexed(k90); },
          [](ScintillaControl& c) { Send(c, tp::SCM_FOLDBYCATEGORY, static_cast<uptr_t>(-1)); }, true},
         {"foldall", [] { return Lexed(k90); }, foldAll, true}},
        {"fold_methods_on_open", "SCI_FOLDBYCATEGORY(methods) / SCI_FOLDALL, freshly lexed text",
         {"foldbycategory_methods", [] { return Lexed(k90); },
          [](ScintillaControl& c) { Send(c, tp::SCM_FOLDBYCATEGORY, tp::BC_METHOD); }, true},
         {"foldall", [] { return Lexed(k90); }, foldAll, true}},
        {"reopen", "restore of an all-collapsed state / SCI_FOLDALL, freshly lexed text (goal <= 1.5)",
         {"restorefoldstate", [] { AllCollapsedState(); return Lexed(k90); },
          [](ScintillaControl& c) { Send(c, tp::SCM_RESTOREFOLDSTATE, static_cast<uptr_t>(AllCollapsedState())); }, true},
         {"foldall", [] { return Lexed(k90); }, foldAll, true}},
        {"check_first_lex", "lexer 90 with / without the block check, first lex of the opened text",
         {"check", [] { return Checked(Opened(k90)); }, lex, true},
         {"nocheck", [] { return Opened(k90); }, lex, true}},
        {"check_key", "with / without the block check, a key and its relex of 60 lines, twice (goal <= 1.2)",
         {"check", [] { Control c = Checked(Opened(k90)); LexAll(*c); return c; }, KeyAndRelex, false},
         {"nocheck", [] { return Lexed(k90); }, KeyAndRelex, false}},
        {"block_words", "words of a method's block at its header / a key and its relex without the check",
         {"blockwords", [] { return Lexed(k90); }, WordsOfMethod, false},
         {"key", [] { return Lexed(k90); }, KeyAndRelex, false}},
    };
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double Seconds(const std::function<void(ScintillaControl&)>& op, ScintillaControl& c) {
    const auto t0 = std::chrono::steady_clock::now();
    op(c);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

std::map<std::string, double> g_ratio;     // case -> median ratio of the pairs
std::map<std::string, std::string> g_info;  // case -> a line of detail

void RunPairs(benchmark::State& state, const Case& k) {
    Control keptA = k.a.fresh ? nullptr : k.a.prepare();
    Control keptB = k.b.fresh ? nullptr : k.b.prepare();
    std::vector<double> ta, tb, ratios;
    bool aFirst = true;
    for (auto _ : state) {
        Control ca = k.a.fresh ? k.a.prepare() : nullptr;
        Control cb = k.b.fresh ? k.b.prepare() : nullptr;
        ScintillaControl& a = k.a.fresh ? *ca : *keptA;
        ScintillaControl& b = k.b.fresh ? *cb : *keptB;
        double sa, sb;
        if (aFirst) { sa = Seconds(k.a.op, a); sb = Seconds(k.b.op, b); }
        else { sb = Seconds(k.b.op, b); sa = Seconds(k.a.op, a); }
        aFirst = !aFirst;
        state.SetIterationTime(sa + sb);
        ta.push_back(sa);
        tb.push_back(sb);
        ratios.push_back(sa / sb);
    }
    const double r = Median(ratios);
    state.counters[std::string(k.a.name) + "_ms"] = Median(ta) * 1e3;
    state.counters[std::string(k.b.name) + "_ms"] = Median(tb) * 1e3;
    state.counters["ratio"] = r;
    g_ratio[k.name] = r;
}

/* Both lexers style and fold: the headers each one leaves, and the lines. */
void BM_FoldHeaders(benchmark::State& state) {
    long h90 = 0, hvb = 0, lines = 0;
    for (auto _ : state) {
        Control a = Lexed(k90), b = Lexed(kVB);
        h90 = FoldHeaders(*a);
        hvb = FoldHeaders(*b);
        lines = static_cast<long>(Send(*a, Q::SCI_GETLINECOUNT));
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["headers_lexer90"] = static_cast<double>(h90);
    state.counters["headers_vbscript"] = static_cast<double>(hvb);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%ld lines, %zu bytes; fold headers: lexer 90 %ld, VBScript %ld", lines,
                  ModuleText().size(), h90, hvb);
    g_info["headers"] = buf;
}

size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

/* Heap that a control holds for the module text, per byte of text: after
 * SCI_SETTEXT and after the first lex (the empty control not counted). */
void BM_ControlHeap(benchmark::State& state) {
    double afterSet = 0, afterLex = 0;
    ModuleText();
    for (auto _ : state) {
        malloc_trim(0);
        Control c = NewControl(k90);
        const double bytes = static_cast<double>(ModuleText().size());
        const size_t h0 = HeapInUse();
        Send(*c, Q::SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(ModuleText().c_str()));
        const size_t h1 = HeapInUse();
        LexAll(*c);
        const size_t h2 = HeapInUse();
        afterSet = static_cast<double>(h1 - h0) / bytes;
        afterLex = static_cast<double>(h2 - h0) / bytes;
    }
    state.counters["after_settext_per_byte"] = afterSet;
    state.counters["after_lex_per_byte"] = afterLex;
    char buf[160];
    std::snprintf(buf, sizeof buf, "heap per byte of text: %.2f after SCI_SETTEXT, %.2f after lexing (goal <= 2.6)",
                  afterSet, afterLex);
    g_info["heap"] = buf;
}

#ifdef TP_HAVE_CALLGRIND
/* Under callgrind: each side of each case once, its statistics zeroed
 * before and dumped after, named "<case>/<side>". `--count=A,B` counts
 * only the cases named. */
void CountInstructions(const std::string& only) {
    for (const Case& k : Cases()) {
        if (!only.empty() && ("," + only + ",").find("," + std::string(k.name) + ",") == std::string::npos) continue;
        for (const Side* s : {&k.a, &k.b}) {
            Control c = s->prepare();
            if (!s->fresh) s->op(*c);  // a kept control has run once before
            CALLGRIND_ZERO_STATS;
            s->op(*c);
            const std::string name = std::string(k.name) + "/" + s->name;
            CALLGRIND_DUMP_STATS_AT(name.c_str());
        }
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
#ifdef TP_HAVE_CALLGRIND
    if (RUNNING_ON_VALGRIND) {
        std::string only;
        for (int i = 1; i < argc; ++i)
            if (!std::strncmp(argv[i], "--count=", 8)) only = argv[i] + 8;
        CountInstructions(only);
        return 0;
    }
#endif
    const std::vector<Case> cases = Cases();
    for (const Case& k : cases) {
        benchmark::RegisterBenchmark(k.name, [&k](benchmark::State& s) { RunPairs(s, k); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(k.a.fresh ? 12 : 40);
    }
    benchmark::RegisterBenchmark("fold_headers", BM_FoldHeaders)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("control_heap", BM_ControlHeap)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    for (const auto& i : g_info) std::printf("%s\n", i.second.c_str());
    for (const Case& k : cases)
        if (g_ratio.count(k.name)) std::printf("%-22s %6.2f  %s\n", k.name, g_ratio[k.name], k.figure);
    benchmark::Shutdown();
    return 0;
}
