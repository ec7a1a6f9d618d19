// The host's text store and editor: the cost of a key typed at the top of a
// long module against a short one, of a key typed into a 1 MB line, and the
// heap the store holds per byte of text. Prints the ratios at the end.
//
// Each figure that is a ratio is measured with both sides interleaved in one
// benchmark (one key on the short module, one on the long, per iteration),
// so one run gives it. The heap figures count the bytes that operator new
// hands out and takes back while a text is loaded and edited.
#include <benchmark/benchmark.h>

#include <Frame.h>
#include <TxtEdt.h>
#include <tp/configmodel.h>
#include <tp/qtwin.h>
#include <tp/textstore.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <map>
#include <string>
#include <unistd.h>
#include <valgrind/callgrind.h>
#include <vector>

// ---- heap accounting -------------------------------------------------------

namespace {
size_t g_liveBytes = 0;
}

void* operator new(size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    g_liveBytes += malloc_usable_size(p);
    return p;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept
{
    if (!p) return;
    g_liveBytes -= malloc_usable_size(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {

namespace fs = std::filesystem;

// A module text of the given number of lines, made of the sample module's
// lines over and over.
std::string ModuleText(int lines)
{
    static std::string sample;
    if (sample.empty()) tp::ReadFileBytes(std::string(TP_SAMPLES_DIR) + "/Global.txt", sample);
    std::string out;
    int n = 0;
    size_t at = 0;
    while (n < lines) {
        size_t end = sample.find("\r\n", at);
        if (end == std::string::npos) {
            at = 0;
            continue;
        }
        if (n) out += "\r\n";
        out.append(sample, at, end - at);
        at = end + 2;
        ++n;
    }
    return out;
}

// The running Configurator with the modules the benchmarks type into.
struct App {
    CAppFrame* app = nullptr;
    std::string dir;
    CTextEditor* Open(const std::string& name, const std::string& text)
    {
        std::string path = dir + "/" + name;
        tp::WriteFileBytes(path, text);
        CString err;
        CFrameWnd* f = app->OpenModule(path.c_str(), err);
        tp::ProcessPendingMessages();
        if (!f) {
            std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), (LPCSTR)err);
            std::exit(1);
        }
        return app->GetActiveTextEditor();
    }
    static App& Instance()
    {
        static App a;
        return a;
    }
    static App& Get()
    {
        App& a = Instance();
        if (!a.app) {
            tp::EnsureApplication();
            a.dir = (fs::temp_directory_path() / ("tp_bench_host_" + std::to_string(getpid()))).string();
            fs::remove_all(a.dir);
            fs::copy(TP_SAMPLES_DIR, a.dir, fs::copy_options::recursive);
            a.app = new CAppFrame;
            a.app->SetStartupOptions(a.dir.c_str(), nullptr, (a.dir + "/base").c_str());
            if (!a.app->InitInstance()) std::exit(1);
            tp::ProcessPendingMessages();
        }
        return a;
    }
};

// One host key: the character through the editor's window, then (when
// painted) one paint of the editor, drawn directly so that a window another
// one covers paints as much as the one on top.
void Key(CTextEditor* ed, char c, bool paint)
{
    ::SendMessageA(ed->m_hWnd, WM_CHAR, (WPARAM)(unsigned char)c, 0);
    if (!paint) return;
    CClientDC dc(ed);
    ed->OnDraw(&dc);
}

// Enter then Backspace at the top of the module: one line break typed and
// taken back, so the module keeps its size.
double EnterAtTop(CTextEditor* ed, bool paint)
{
    auto t0 = std::chrono::steady_clock::now();
    ed->MoveCaret(CPoint(0, 0), CPoint(0, 0), TRUE);
    Key(ed, '\r', paint);
    Key(ed, '\b', paint);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A document of the module text, loaded from a file as the host opens one.
CTextDocument* OpenDocument(const std::string& name, const std::string& text)
{
    std::string path = App::Get().dir + "/" + name;
    tp::WriteFileBytes(path, text);
    CTextDocument* doc = new CBodyTextDoc;
    if (!doc->OnOpenDocument(path.c_str())) std::exit(1);
    return doc;
}

// The document's side of the same pair: what the host editor asks of its
// document for Enter and Backspace at the top (select, replace).
double DocEnterAtTop(CTextDocument* doc)
{
    auto t0 = std::chrono::steady_clock::now();
    doc->SetSel(CPoint(0, 0), CPoint(0, 0));
    doc->Replace("\r\n");
    doc->SetSel(CPoint(0, 1), CPoint(0, 0));
    doc->Replace("");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_HostDocEnterAtTop(benchmark::State& state)
{
    static CTextDocument* shortDoc = OpenDocument("short_doc.txt", ModuleText(1000));
    static CTextDocument* longDoc = OpenDocument("long_doc.txt", ModuleText(100000));
    double tShort = 0, tLong = 0;
    for (auto _ : state) {
        tShort += DocEnterAtTop(shortDoc);
        tLong += DocEnterAtTop(longDoc);
    }
    state.counters["us_1k"] = tShort / state.iterations() * 1e6;
    state.counters["us_100k"] = tLong / state.iterations() * 1e6;
    state.counters["ratio"] = tLong / tShort;
}
BENCHMARK(BM_HostDocEnterAtTop)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The pair typed into the host editor. What an edit costs the window system
// (Qt's update of the widget) depends on the window's place among the MDI
// windows, so each side has two windows, opened short, long, long, short:
// both sides sum to the same places.
struct EditorPairs {
    CTextEditor* shortEd[2];
    CTextEditor* longEd[2];
    static EditorPairs& Get()
    {
        static EditorPairs p;
        static bool opened = false;
        if (!opened) {
            App& a = App::Get();
            p.shortEd[0] = a.Open("short1.txt", ModuleText(1000));
            p.longEd[0] = a.Open("long1.txt", ModuleText(100000));
            p.longEd[1] = a.Open("long2.txt", ModuleText(100000));
            p.shortEd[1] = a.Open("short2.txt", ModuleText(1000));
            opened = true;
        }
        return p;
    }
};

// state.range(0): 1 with a paint after each key, 0 the edit alone.
void BM_HostEditorEnterAtTop(benchmark::State& state)
{
    EditorPairs& p = EditorPairs::Get();
    bool paint = state.range(0) != 0;
    double tShort = 0, tLong = 0;
    for (auto _ : state) {
        for (int w = 0; w < 2; ++w) {
            tShort += EnterAtTop(p.shortEd[w], paint);
            tLong += EnterAtTop(p.longEd[w], paint);
        }
    }
    state.counters["us_1k"] = tShort / state.iterations() / 2 * 1e6;
    state.counters["us_100k"] = tLong / state.iterations() / 2 * 1e6;
    state.counters["ratio"] = tLong / tShort;
}
BENCHMARK(BM_HostEditorEnterAtTop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A letter typed in the middle of a 1 MB line, then taken back, against the
// same on a 100-byte line.
void BM_HostTypeInto1MBLine(benchmark::State& state)
{
    App& a = App::Get();
    static CTextEditor* bigEd = a.Open("bigline.txt", std::string(1 << 20, 'x') + "\r\nnext");
    static CTextEditor* smallEd = a.Open("smallline.txt", std::string(100, 'x') + "\r\nnext");
    auto type = [](CTextEditor* ed, int col) {
        auto t0 = std::chrono::steady_clock::now();
        ed->MoveCaret(CPoint(col, 0), CPoint(col, 0), TRUE);
        Key(ed, 'a', true);
        Key(ed, '\b', true);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    double tBig = 0, tSmall = 0;
    for (auto _ : state) {
        tBig += type(bigEd, 1 << 19);
        tSmall += type(smallEd, 50);
    }
    state.counters["us_1MB"] = tBig / state.iterations() * 1e6;
    state.counters["us_100B"] = tSmall / state.iterations() * 1e6;
    state.counters["ratio"] = tBig / tSmall;
}
BENCHMARK(BM_HostTypeInto1MBLine)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Heap held by the store per byte of text: after loading a 100 000-line
// module, and after one Enter typed into it.
void BM_HostStoreHeap(benchmark::State& state)
{
    const std::string text = ModuleText(100000);
    double afterLoad = 0, afterEnter = 0;
    for (auto _ : state) {
        size_t before = g_liveBytes;
        tp::TextStore* store = new tp::TextStore;
        store->Load(text.data(), text.size());
        afterLoad = double(g_liveBytes - before) / text.size();
        store->Replace(tp::TextPos(50000, 0), tp::TextPos(50000, 0), "\r\n", 2);
        afterEnter = double(g_liveBytes - before) / text.size();
        delete store;
    }
    state.counters["per_byte_load"] = afterLoad;
    state.counters["per_byte_enter"] = afterEnter;
    state.counters["bytes"] = (double)text.size();
}
BENCHMARK(BM_HostStoreHeap)->Unit(benchmark::kMillisecond)->Iterations(3);

// Under callgrind (valgrind --tool=callgrind --instr-atstart=no): the
// instructions of 1000 Enter pairs at the top of each module, through the
// document and through the editor (no paint), each side dumped as a part of
// its own.
void CountInstructions()
{
    CTextDocument* shortDoc = OpenDocument("short_doc.txt", ModuleText(1000));
    CTextDocument* longDoc = OpenDocument("long_doc.txt", ModuleText(100000));
    EditorPairs& p = EditorPairs::Get();
    for (int warm = 0; warm < 10; ++warm) {
        DocEnterAtTop(shortDoc);
        DocEnterAtTop(longDoc);
        for (int w = 0; w < 2; ++w) {
            EnterAtTop(p.shortEd[w], false);
            EnterAtTop(p.longEd[w], false);
        }
    }
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < 1000; ++i) DocEnterAtTop(shortDoc);
    CALLGRIND_DUMP_STATS_AT("document 1k");
    for (int i = 0; i < 1000; ++i) DocEnterAtTop(longDoc);
    CALLGRIND_DUMP_STATS_AT("document 100k");
    for (int i = 0; i < 500; ++i)
        for (int w = 0; w < 2; ++w) EnterAtTop(p.shortEd[w], false);
    CALLGRIND_DUMP_STATS_AT("editor 1k");
    for (int i = 0; i < 500; ++i)
        for (int w = 0; w < 2; ++w) EnterAtTop(p.longEd[w], false);
    CALLGRIND_DUMP_STATS_AT("editor 100k");
    CALLGRIND_STOP_INSTRUMENTATION;
}

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            for (const auto& c : r.counters) figures[r.benchmark_name() + "." + c.first] = c.second.value;
        }
    }
    std::map<std::string, double> figures;
};

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (RUNNING_ON_VALGRIND) {
        CountInstructions();
        fs::remove_all(App::Instance().dir);
        std::fflush(stdout);
        std::_Exit(0);
    }
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto f = [&](const char* name) { return reporter.figures.count(name) ? reporter.figures[name] : 0.0; };
    std::printf("\nhost Enter at the top, 100k lines / 1k lines, document: %.2f (goal <= 1.2)\n",
                f("BM_HostDocEnterAtTop/min_time:2.000.ratio"));
    std::printf("the same through the editor, no paint:                %.2f\n",
                f("BM_HostEditorEnterAtTop/0/min_time:2.000.ratio"));
    std::printf("the same through the editor, a paint after each key:  %.2f\n",
                f("BM_HostEditorEnterAtTop/1/min_time:2.000.ratio"));
    std::printf("host key in a 1 MB line / in a 100-byte line:     %.2f (%.0f us a pair of keys)\n",
                f("BM_HostTypeInto1MBLine/min_time:2.000.ratio"), f("BM_HostTypeInto1MBLine/min_time:2.000.us_1MB"));
    std::printf("store heap per byte of text, after load:          %.2f (goal <= 1.3)\n",
                f("BM_HostStoreHeap/iterations:3.per_byte_load"));
    std::printf("store heap per byte of text, after one Enter:     %.2f (goal <= 1.3)\n",
                f("BM_HostStoreHeap/iterations:3.per_byte_enter"));
    // The modules stay unsaved; the temporary folder goes.
    if (App::Instance().app) fs::remove_all(App::Instance().dir);
    std::fflush(stdout);
    std::_Exit(0);
}
