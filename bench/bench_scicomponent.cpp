// The Scintilla component: lexer 90 against Scintilla's VBScript lexer on
// the same module text of about 100 000 lines, and the fold messages
// against Scintilla's own SCI_FOLDALL. Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include "ScintillaControl.h"

#include <QApplication>
#include <QTextCodec>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

typedef QsciScintillaBase Q;
using tp::ScintillaControl;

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

/* A control holding the module text, lexed by `lexer`, folds on. */
std::unique_ptr<ScintillaControl> MakeControl(int lexer) {
    auto c = std::make_unique<ScintillaControl>();
    c->Message(Q::SCI_SETMODEVENTMASK, Q::SC_MOD_INSERTTEXT | Q::SC_MOD_DELETETEXT | Q::SC_PERFORMED_USER, 0);
    for (const char* p : {"fold", "fold.comments", "fold.loops", "fold.conditions", "fold.methods", "fold.customblocks"})
        c->Message(Q::SCI_SETPROPERTY, reinterpret_cast<uptr_t>(p), reinterpret_cast<sptr_t>("1"));
    c->Message(Q::SCI_SETLEXER, static_cast<uptr_t>(lexer), 0);
    const std::string kw = Cp(kKeywords);
    c->Message(Q::SCI_SETKEYWORDS, 0, reinterpret_cast<sptr_t>(kw.c_str()));
    c->Message(Q::SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(ModuleText().c_str()));
    c->Message(Q::SCI_COLOURISE, 0, -1);
    return c;
}

void LexWhole(benchmark::State& state, int lexer) {
    auto c = MakeControl(lexer);
    for (auto _ : state) c->Message(Q::SCI_COLOURISE, 0, -1);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(ModuleText().size()));
    state.counters["lines"] = static_cast<double>(c->Message(Q::SCI_GETLINECOUNT, 0, 0));
}

void BM_Lexer90(benchmark::State& state) { LexWhole(state, tp::kModuleLexer); }
void BM_LexerVBScript(benchmark::State& state) { LexWhole(state, Q::SCLEX_VBSCRIPT); }

void BM_FoldAll(benchmark::State& state) {
    auto c = MakeControl(tp::kModuleLexer);
    for (auto _ : state) {
        state.PauseTiming();
        c->Message(Q::SCI_FOLDALL, Q::SC_FOLDACTION_EXPAND, 0);
        state.ResumeTiming();
        c->Message(Q::SCI_FOLDALL, Q::SC_FOLDACTION_CONTRACT, 0);
    }
}

void BM_FoldByCategoryAll(benchmark::State& state) {
    auto c = MakeControl(tp::kModuleLexer);
    for (auto _ : state) {
        state.PauseTiming();
        c->Message(tp::SCM_EXPANDALLFOLDS, 0, 0);
        state.ResumeTiming();
        c->Message(tp::SCM_FOLDBYCATEGORY, static_cast<uptr_t>(-1), 0);
    }
}

void BM_FoldByCategoryMethods(benchmark::State& state) {
    auto c = MakeControl(tp::kModuleLexer);
    for (auto _ : state) {
        state.PauseTiming();
        c->Message(tp::SCM_EXPANDALLFOLDS, 0, 0);
        state.ResumeTiming();
        c->Message(tp::SCM_FOLDBYCATEGORY, tp::BC_METHOD, 0);
    }
}

void BM_SaveRestoreFoldState(benchmark::State& state) {
    auto c = MakeControl(tp::kModuleLexer);
    c->Message(tp::SCM_FOLDBYCATEGORY, tp::BC_METHOD | tp::BC_LOOP, 0);
    unsigned char zero[32] = {};
    sptr_t block = reinterpret_cast<sptr_t>(zero);
    for (auto _ : state) {
        block = c->Message(tp::SCM_SAVEFOLDSTATE, static_cast<uptr_t>(block), 0);
        c->Message(tp::SCM_RESTOREFOLDSTATE, static_cast<uptr_t>(block), 0);
    }
}

void BM_RestoreFoldStateIntoExpanded(benchmark::State& state) {
    auto c = MakeControl(tp::kModuleLexer);
    c->Message(tp::SCM_FOLDBYCATEGORY, tp::BC_METHOD | tp::BC_LOOP, 0);
    unsigned char zero[32] = {};
    const sptr_t block = c->Message(tp::SCM_SAVEFOLDSTATE, reinterpret_cast<uptr_t>(zero), 0);
    for (auto _ : state) {
        state.PauseTiming();
        c->Message(tp::SCM_EXPANDALLFOLDS, 0, 0);
        state.ResumeTiming();
        c->Message(tp::SCM_RESTOREFOLDSTATE, static_cast<uptr_t>(block), 0);
    }
}

/* Five repetitions each; the ratios use the fastest one, which is the
 * least disturbed by other work on the machine. */
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
#define TP_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest)

TP_BENCH(BM_Lexer90);
TP_BENCH(BM_LexerVBScript);
TP_BENCH(BM_FoldAll);
TP_BENCH(BM_FoldByCategoryAll);
TP_BENCH(BM_FoldByCategoryMethods);
TP_BENCH(BM_SaveRestoreFoldState);
TP_BENCH(BM_RestoreFoldStateIntoExpanded);

/* Keeps the time per iteration of every benchmark (the fastest repetition
 * when the runs are repeated) to print the ratios. */
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perIteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "min") perIteration[name] = r.GetAdjustedRealTime();
            } else if (r.iterations > 0 && !r.repetitions) {
                perIteration[name] = r.GetAdjustedRealTime();
            } else if (r.iterations > 0 && !perIteration.count(name)) {
                perIteration[name] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.perIteration;
    auto ratio = [&](const char* a, const char* b) {
        return (t.count(a) && t.count(b) && t[b] > 0) ? t[a] / t[b] : 0.0;
    };
    std::printf("\nlexer 90 speed / VBScript lexer speed (bytes per second): %.2f (goal >= 2)\n",
                ratio("BM_LexerVBScript", "BM_Lexer90"));
    std::printf("SCI_FOLDBYCATEGORY(-1) time / SCI_FOLDALL time:            %.2f (goal <= 1.5)\n",
                ratio("BM_FoldByCategoryAll", "BM_FoldAll"));
    std::printf("SCI_FOLDBYCATEGORY(methods) time / SCI_FOLDALL time:       %.2f\n",
                ratio("BM_FoldByCategoryMethods", "BM_FoldAll"));
    std::printf("SAVE+RESTOREFOLDSTATE time / SCI_FOLDALL time:             %.2f (goal <= 1.5)\n",
                ratio("BM_SaveRestoreFoldState", "BM_FoldAll"));
    std::printf("RESTOREFOLDSTATE into expanded folds / SCI_FOLDALL time:   %.2f (goal <= 1.5)\n",
                ratio("BM_RestoreFoldStateIntoExpanded", "BM_FoldAll"));
    benchmark::Shutdown();
    return 0;
}
