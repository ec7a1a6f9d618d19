// The plug-in's editor view in the stand-in Configurator, with the real
// Tintpad.dll loaded by the plug-in host, against the component's own plain
// control (bench_view compares with a stock QScintilla editor instead):
//  - opening a 100k-line module in the view (host load, control, settings,
//    lexing and fold on open) against a plain Scintilla control given the
//    same text with SCI_SETTEXT and coloured by SCLEX_VBSCRIPT;
//  - a letter typed through the host editor and a digit typed through the
//    control, at 1k and at 100k lines (keys through the input path);
//  - the caret moved with the word under it marked and without;
//  - the heap held by the host's store and the control per byte of a 3 MB
//    module;
//  - long lines: a burst of 10 000 characters typed into one line (as the
//    script command `type` types a run: every key, then one paint), through
//    the view; a key typed in the middle of a
//    400 KB line, through the host and through the control, each with its
//    paint.
// Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include "bench_common.h"

#include <Frame.h>
#include <PluginHost.h>
#include <Scintilla.h>
#include <ScintillaTypes.h>
#include <TxtEdt.h>
#include <tp/qtwin.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <valgrind/callgrind.h>

namespace fs = std::filesystem;

namespace {

using namespace tp_bench;

std::map<std::string, double> g_figures;

void Start()
{
    tp::EnsureApplication();
    Scintilla_RegisterClasses(GetModuleHandleA(NULL));
    // The module language's folds on, methods folded on open.
    MakeRoot("FoldMethods=1\r\nFoldConditions=1\r\nFoldLoops=1\r\nFoldComments=1\r\nFoldMethodsOnOpen=1\r\n");
    StartApp();
    // The first text window takes the activation's one-time job.
    CString err;
    CFrameWnd* f = g_app->OpenModule(WriteModule("warm.txt", ModuleText(10)).c_str(), err);
    tp::ProcessPendingMessages();
    ::SendMessageA(f->m_hWnd, WM_CLOSE, 0, 0);
    tp::ProcessPendingMessages();
}

// Opening: both sides in each iteration, so that one run gives the ratio.
void BM_OpenView_vs_PlainControl(benchmark::State& state)
{
    const std::string text = ModuleText(100000);
    const std::string path = WriteModule("open100k.txt", text);
    HWND hParent = g_app->GetMainFrame()->m_hWnd;
    double tView = 0, tPlain = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        CFrameWnd* f = Open(path);
        auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        Close(f);
        state.ResumeTiming();

        auto t2 = std::chrono::steady_clock::now();
        HWND h = CreateWindowExA(0, "Scintilla", "", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, hParent, NULL, NULL, NULL);
        SendMessageA(h, SCI_SETTEXT, 0, (LPARAM)text.c_str());
        SendMessageA(h, SCI_SETLEXER, SCLEX_VBSCRIPT, 0);
        SendMessageA(h, SCI_SETPROPERTY, (WPARAM) "fold", (LPARAM) "1");
        SendMessageA(h, SCI_COLOURISE, 0, -1);
        tp::ProcessPendingMessages();
        auto t3 = std::chrono::steady_clock::now();
        state.PauseTiming();
        DestroyWindow(h);
        tp::ProcessPendingMessages();
        state.ResumeTiming();
        tView += Seconds(t0, t1);
        tPlain += Seconds(t2, t3);
    }
    state.counters["view_ms"] = 1000 * tView / state.iterations();
    state.counters["plain_ms"] = 1000 * tPlain / state.iterations();
    g_figures["open 100k lines: view / plain control"] = tView / tPlain;
}
BENCHMARK(BM_OpenView_vs_PlainControl)->Unit(benchmark::kMillisecond)->Iterations(3);

// Typing in the middle of a module of state.range(0) lines; the ratio of
// 100k to 1k lines is taken from the two runs of one program run. Each key
// is timed with everything it sets off, its paint included. As a person
// types, no line grows without end: after kKeysPerLine keys the caret goes
// to the start of the next line, outside the timed part.
const int kKeysPerLine = 40;
std::map<std::string, double> g_keyTime;

// The caret at the start of the given line, the focus in the control.
void PlaceCaret(CFrameWnd* f, int line)
{
    CDocument* doc = f->GetActiveDocument();
    POSITION pos = doc->GetFirstViewPosition();
    CTextEditor* ed = (CTextEditor*)doc->GetNextView(pos);
    ed->MoveCaret(CPoint(0, line), CPoint(0, line), TRUE);
    ::SetFocus(ControlOf(f));
    tp::ProcessPendingMessages();
}

// Seconds a key (vk, ch) takes on average over the state's keys, each timed
// with everything it sets off; after every kKeysPerLine keys `move` puts the
// caret somewhere fresh, outside the timed part.
template <class Move>
double SecondsPerKey(benchmark::State& state, UINT vk, int ch, Move move)
{
    double t = 0;
    int n = 0;
    for (auto _ : state) {
        if (++n % kKeysPerLine == 0) {
            state.PauseTiming();
            move();
            state.ResumeTiming();
        }
        auto t0 = std::chrono::steady_clock::now();
        tp::KeyPress(vk, 0, ch);
        tp::ProcessPendingMessages();
        t += Seconds(t0, std::chrono::steady_clock::now());
    }
    return t / state.iterations();
}

void Typing(benchmark::State& state, UINT vk, int ch, const char* what)
{
    const int nLines = (int)state.range(0);
    CFrameWnd* f = Open(WriteModule(std::string("type_") + what + std::to_string(nLines) + ".txt", ModuleText(nLines)));
    int line = nLines / 2;
    PlaceCaret(f, line);
    g_keyTime[std::string(what) + std::to_string(nLines)] = SecondsPerKey(state, vk, ch, [&] { PlaceCaret(f, ++line); });
    if (nLines == 100000 && g_keyTime.count(std::string(what) + "1000"))
        g_figures[std::string(what) + ": 100k / 1k lines"] =
            g_keyTime[std::string(what) + "100000"] / g_keyTime[std::string(what) + "1000"];
    Close(f);
}

void BM_TypeLetterThroughHost(benchmark::State& state) { Typing(state, 'A', 'a', "letter (host)"); }
void BM_TypeDigitThroughControl(benchmark::State& state) { Typing(state, '7', '7', "digit (control)"); }
BENCHMARK(BM_TypeLetterThroughHost)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Arg(1000)->Arg(100000);
BENCHMARK(BM_TypeDigitThroughControl)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Arg(1000)->Arg(100000);

// The completion list at Ctrl+Space in the middle of a module of
// state.range(0) lines, just after a letter was typed on a line of its own
// (the module's procedures and variables read for the first list are kept
// and follow the edits that leave the declarations alone). The letter and
// Esc are outside the timing.
void BM_CompletionAtCtrlSpace(benchmark::State& state)
{
    const int nLines = (int)state.range(0);
    CFrameWnd* f = Open(WriteModule("complete" + std::to_string(nLines) + ".txt", ModuleText(nLines)));
    int line = nLines / 2;
    PlaceCaret(f, line);
    double t = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PlaceCaret(f, ++line);
        tp::KeyPress('A', 0, 'a');
        tp::ProcessPendingMessages();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        tp::KeyPress(VK_SPACE, tp::KM_CONTROL, -1);
        tp::ProcessPendingMessages();
        t += Seconds(t0, std::chrono::steady_clock::now());
        state.PauseTiming();
        tp::KeyPress(VK_ESCAPE, 0, 0x1B);
        tp::ProcessPendingMessages();
        state.ResumeTiming();
    }
    g_keyTime["completion" + std::to_string(nLines)] = t / state.iterations();
    state.counters["ms"] = 1000 * t / state.iterations();
    if (nLines == 100000 && g_keyTime.count("completion1000"))
        g_figures["completion at Ctrl+Space: 100k / 1k lines"] = g_keyTime["completion100000"] / g_keyTime["completion1000"];
    Close(f);
}
BENCHMARK(BM_CompletionAtCtrlSpace)->Unit(benchmark::kMillisecond)->Iterations(30)->Arg(1000)->Arg(100000);

// The same digit typed into a plain control of the component (lexer 90,
// folding on, no plug-in), for telling the view's share from the control's.
HWND PlainControl(int nLines)
{
    const std::string text = ModuleText(nLines);
    HWND h = CreateWindowExA(0, "Scintilla", "", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400,
                             g_app->GetMainFrame()->m_hWnd, NULL, NULL, NULL);
    SendMessageA(h, SCI_SETTEXT, 0, (LPARAM)text.c_str());
    SendMessageA(h, SCI_SETLEXER, 90, 0);
    SendMessageA(h, SCI_SETPROPERTY, (WPARAM) "fold", (LPARAM) "1");
    SendMessageA(h, SCI_SETPROPERTY, (WPARAM) "fold.methods", (LPARAM) "1");
    SendMessageA(h, SCI_COLOURISE, 0, -1);
    SendMessageA(h, SCI_GOTOLINE, nLines / 2, 0);
    ::SetFocus(h);
    tp::ProcessPendingMessages();
    return h;
}

void BM_TypeDigitPlainControl(benchmark::State& state)
{
    const int nLines = (int)state.range(0);
    HWND h = PlainControl(nLines);
    int line = nLines / 2;
    g_keyTime["plain" + std::to_string(nLines)] = SecondsPerKey(state, '7', '7', [&] {
        SendMessageA(h, SCI_GOTOLINE, ++line, 0);
        tp::ProcessPendingMessages();
    });
    if (nLines == 100000 && g_keyTime.count("plain1000"))
        g_figures["digit (plain control, no plug-in): 100k / 1k lines"] = g_keyTime["plain100000"] / g_keyTime["plain1000"];
    DestroyWindow(h);
    tp::ProcessPendingMessages();
}
BENCHMARK(BM_TypeDigitPlainControl)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Arg(1000)->Arg(100000);

// ---- Long lines -------------------------------------------------------------

const int kBurstChars = 10000;

// Letters and spaces, the keys the host editor types, or (bDigits) digits,
// which the control types itself; a run of them is one line however long.
std::string BurstText(bool bDigits)
{
    std::string s;
    unsigned x = 12345;
    for (int i = 0; i < kBurstChars; ++i) {
        x = x * 1103515245u + 12345u;
        s += bDigits ? "0123456789"[(x >> 16) % 10] : "abcdefgh "[(x >> 16) % 9];
    }
    return s;
}

CTextEditor* EditorOf(CFrameWnd* f)
{
    CDocument* doc = f->GetActiveDocument();
    POSITION pos = doc->GetFirstViewPosition();
    return (CTextEditor*)doc->GetNextView(pos);
}

// Seconds to type the burst as one run and paint.
double TypeBurst(const std::string& burst)
{
    auto t0 = std::chrono::steady_clock::now();
    tp::TypeText(burst.c_str());
    tp::ProcessPendingMessages();
    return Seconds(t0, std::chrono::steady_clock::now());
}

// The burst typed at the start of an empty line in the middle of a 1k-line
// module, then one paint: the whole burst is timed. Arg 0: letters (typed
// by the host), 1: digits (typed by the control).
void BM_Burst10kCharsOneLine(benchmark::State& state)
{
    const bool bDigits = state.range(0) != 0;
    const std::string burst = BurstText(bDigits);
    const std::string path = WriteModule("burst.txt", ModuleText(500) + "\r\n" + ModuleText(500));
    double t = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CFrameWnd* f = Open(path);
        PlaceCaret(f, 500);
        state.ResumeTiming();
        t += TypeBurst(burst);
        state.PauseTiming();
        CTextDocument* doc = (CTextDocument*)f->GetActiveDocument();
        if (doc->GetLineLength(500) != kBurstChars) {
            fprintf(stderr, "burst: line 500 holds %d characters\n", doc->GetLineLength(500));
            exit(1);
        }
        Close(f);
        state.ResumeTiming();
    }
    state.counters["burst_s"] = t / state.iterations();
    g_figures[bDigits ? "burst of 10 000 digits (control) into one line (s)"
                      : "burst of 10 000 letters (host) into one line (s)"] = t / state.iterations();
}
BENCHMARK(BM_Burst10kCharsOneLine)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(1);

// The digit burst into a plain control of the component (no plug-in): what
// Scintilla's own typing costs, which lays the line out for every key.
void BM_Burst10kDigitsPlainControl(benchmark::State& state)
{
    const std::string burst = BurstText(true);
    double t = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HWND h = PlainControl(1000);
        SendMessageA(h, SCI_NEWLINE, 0, 0);
        tp::ProcessPendingMessages();
        state.ResumeTiming();
        t += TypeBurst(burst);
        state.PauseTiming();
        DestroyWindow(h);
        tp::ProcessPendingMessages();
        state.ResumeTiming();
    }
    state.counters["burst_s"] = t / state.iterations();
    g_figures["burst of 10 000 digits, plain control, no plug-in (s)"] = t / state.iterations();
}
BENCHMARK(BM_Burst10kDigitsPlainControl)->Unit(benchmark::kMillisecond)->Iterations(1);

// A key typed in the middle of a 400 KB line (line 10 of a short module),
// its paint included; after 40 keys the caret goes back 40 characters
// outside the timed part, so the line stays near its size.
const int kLongLine = 400000;

// A module with a line of kLongLine bytes (line 10), the caret in its middle.
CFrameWnd* OpenLongLine(const char* name)
{
    std::string line;
    while (line.size() < (size_t)kLongLine) line += "Sum = Sum + Price(i) * Count; ";
    CFrameWnd* f = Open(WriteModule(name, ModuleText(10) + line + "\r\n" + ModuleText(10)));
    EditorOf(f)->MoveCaret(CPoint(kLongLine / 2, 10), CPoint(kLongLine / 2, 10), TRUE);
    ::SetFocus(ControlOf(f));
    tp::ProcessPendingMessages();
    return f;
}

void LongLineKey(benchmark::State& state, UINT vk, int ch, const char* what)
{
    const int nMid = kLongLine / 2;
    CFrameWnd* f = OpenLongLine(ch == 'a' ? "longline_host.txt" : "longline_control.txt");
    CTextEditor* ed = EditorOf(f);
    const double t = SecondsPerKey(state, vk, ch, [&] {
        ed->MoveCaret(CPoint(nMid, 10), CPoint(nMid, 10), TRUE);
        tp::ProcessPendingMessages();
    });
    state.counters["key_ms"] = 1000 * t;
    g_figures[std::string("key in a 400 KB line, ") + what + " (ms)"] = 1000 * t;
    Close(f);
}

void BM_KeyIn400KBLineThroughHost(benchmark::State& state) { LongLineKey(state, 'A', 'a', "letter (host)"); }
void BM_KeyIn400KBLineThroughControl(benchmark::State& state) { LongLineKey(state, '7', '7', "digit (control)"); }
BENCHMARK(BM_KeyIn400KBLineThroughHost)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_KeyIn400KBLineThroughControl)->Unit(benchmark::kMillisecond)->Iterations(60);

// The caret moved by Right through the words of the middle of a 100k-line
// module, with the word under the caret marked (Arg 1) and without (Arg 0,
// turned off in the editor options dialog): each key timed with its paint
// and the marking that follows it.
void SetHighlightWord(bool bOn)
{
    tp::SetModalHook([bOn](HWND dlg) {
        HWND check = ::GetDlgItem(dlg, 1042);
        if ((::SendMessageA(check, BM_GETCHECK, 0, 0) == BST_CHECKED) != bOn)
            ::SendMessageA(check, BM_CLICK, 0, 0);
        ::SendMessageA(::GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
    });
    ::SendMessageA(g_app->GetMainFrame()->m_hWnd, WM_COMMAND, 20091, 0);
    tp::ProcessPendingMessages();
    tp::SetModalHook(nullptr);
}

void BM_CaretMoveWordHighlight(benchmark::State& state)
{
    const bool bOn = state.range(0) != 0;
    const int nLines = 100000;
    CFrameWnd* f = Open(WriteModule(std::string("move") + (bOn ? "1" : "0") + ".txt", ModuleText(nLines)));
    SetHighlightWord(bOn);
    int line = nLines / 2;
    PlaceCaret(f, line);
    g_keyTime[bOn ? "move on" : "move off"] = SecondsPerKey(state, VK_RIGHT, -1, [&] { PlaceCaret(f, ++line); });
    if (g_keyTime.count("move on") && g_keyTime.count("move off"))
        g_figures["caret move, word marked / not marked (100k lines)"] = g_keyTime["move on"] / g_keyTime["move off"];
    SetHighlightWord(true);
    Close(f);
}
BENCHMARK(BM_CaretMoveWordHighlight)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Arg(0)->Arg(1);

size_t HeapInUse()
{
    malloc_trim(0);
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// Heap held while a 3 MB module is open in the view: the host's store, the
// control's text, styles, lines and folds, per byte of text.
void BM_HeapPerByte3MB(benchmark::State& state)
{
    const std::string text = ModuleText(0, 3u << 20);
    const std::string path = WriteModule("heap3mb.txt", text);
    double perByte = 0;
    for (auto _ : state) {
        size_t before = HeapInUse();
        CFrameWnd* f = Open(path);
        size_t after = HeapInUse();
        perByte = (double)(after - before) / (double)text.size();
        state.PauseTiming();
        Close(f);
        state.ResumeTiming();
    }
    state.counters["bytes"] = (double)text.size();
    state.counters["heap_per_byte"] = perByte;
    g_figures["heap per byte of a 3 MB module (host store + control)"] = perByte;
}
BENCHMARK(BM_HeapPerByte3MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// Under callgrind: the instructions of 50 keys of each typing case at 1k and
// at 100k lines, each dumped as a part of its own ("<case> <lines>"), after
// 10 keys of warm-up, of a burst of 2 000 digits into one line (view and
// plain control), and of 10 keys in a 400 KB line. The plug-in writes code patches into the host's
// functions, which valgrind sees only when told to look for code written
// at run time:
//   valgrind --tool=callgrind --instr-atstart=no --smc-check=all build/bin/bench_view
// and each part's "totals:" line gives its count.
struct CountCase {
    const char* name;
    UINT vk;
    int ch;
    bool plain;
};

// nWarm keys, then nCounted keys counted and dumped as the part `part`.
void CountKeys(const CountCase& c, int nWarm, int nCounted, const std::string& part)
{
    for (int i = 0; i < nWarm; ++i) {
        tp::KeyPress(c.vk, 0, c.ch);
        tp::ProcessPendingMessages();
    }
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < nCounted; ++i) {
        tp::KeyPress(c.vk, 0, c.ch);
        tp::ProcessPendingMessages();
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(part.c_str());
}

void CountInstructions()
{
    const CountCase cases[] = {
        {"letter-host", 'A', 'a', false}, {"digit-control", '7', '7', false}, {"digit-plain", '7', '7', true}};
    for (const CountCase& c : cases) {
        for (int nLines : {1000, 100000}) {
            CFrameWnd* f = nullptr;
            HWND plain = NULL;
            if (c.plain) {
                plain = PlainControl(nLines);
            } else {
                f = Open(WriteModule(std::string("cg_") + c.name + std::to_string(nLines) + ".txt", ModuleText(nLines)));
                PlaceCaret(f, nLines / 2);
            }
            CountKeys(c, 10, 50, std::string(c.name) + " " + std::to_string(nLines));
            if (f) Close(f);
            if (plain) {
                DestroyWindow(plain);
                tp::ProcessPendingMessages();
            }
        }
    }
    // A burst of 2 000 digits typed as one run into an empty line (in the
    // middle of a 1k-line module) and painted: through the view and into a
    // plain control ("digit-burst view 2000", "digit-burst plain 2000").
    const std::string burst = BurstText(true).substr(0, 2000);
    for (bool plainControl : {false, true}) {
        CFrameWnd* f = nullptr;
        HWND plain = NULL;
        if (plainControl) {
            plain = PlainControl(1000);
            SendMessageA(plain, SCI_NEWLINE, 0, 0);
            tp::ProcessPendingMessages();
        } else {
            f = Open(WriteModule("cg_burst.txt", ModuleText(500) + "\r\n" + ModuleText(500)));
            PlaceCaret(f, 500);
        }
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        TypeBurst(burst);
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(plainControl ? "digit-burst plain 2000" : "digit-burst view 2000");
        if (f) Close(f);
        if (plain) {
            DestroyWindow(plain);
            tp::ProcessPendingMessages();
        }
    }
    // A key in the middle of a 400 KB line, its paint included: 10 keys of
    // each case after 2 of warm-up ("<case> 400KB").
    for (const CountCase& c : cases) {
        if (c.plain) continue;
        CFrameWnd* f = OpenLongLine("cg_longline.txt");
        CountKeys(c, 2, 10, std::string(c.name) + " 400KB");
        Close(f);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Start();
    if (RUNNING_ON_VALGRIND) {
        CountInstructions();
        fflush(stdout);
        fs::remove_all(g_root);
        _exit(0);
    }
    benchmark::RunSpecifiedBenchmarks();
    printf("\nfigures of this run:\n");
    for (const auto& f : g_figures)
        printf("  %-58s %.2f\n", f.first.c_str(), f.second);
    fflush(stdout);
    g_app->ExitInstance();
    delete g_app;
    fs::remove_all(g_root);
    return 0;
}
