// The plug-in's editor view in the stand-in Configurator (the real
// Tintpad.dll loaded by the plug-in host) against the editor a person would
// pick instead: a plain stock-QScintilla editor (bench/plain_editor.h, the
// program tp_plain_editor). The text is a real-looking module of 100 000
// lines (samples/Global.txt over and over, 3.6 MB).
//  - open to the first full paint of the editor, in this process (the host's
//    open, the plug-in's view shown / the plain editor shown), pair by pair;
//  - the same as whole processes: the app with a script that opens the
//    module and exits (after the paint of the open) against
//    tp_plain_editor --exit-after-paint, both through fork/exec, interleaved;
//    the peak resident size of each from wait4;
//  - Enter, Backspace and a letter at lines 500 and 50 000 of the same text,
//    in blocks that alternate between the two lines, for the plug-in and the
//    plain editor; the paints of the editor and of the MDI child per key;
//  - a letter in one 400 KB line, plug-in / plain editor;
//  - resident size (VmRSS, VmHWM) and heap of a fresh process with the
//    module open: this program re-run with the app started and the module
//    opened, at the first full paint of the plug-in's control, against
//    tp_plain_editor at its first full paint.
// Prints the figures at the end. Under callgrind it counts instead the
// instructions of one open and of the keys of each side (see CountInstructions).
#include <benchmark/benchmark.h>

#include "bench_common.h"
#include "plain_editor.h"

#include <Frame.h>
#include <PluginHost.h>
#include <Scintilla.h>
#include <ScintillaTypes.h>
#include <TxtEdt.h>
#include <tp/qtwin.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace tp_bench;

typedef std::chrono::steady_clock Clock;

std::map<std::string, std::string> g_figures;  // name -> printed value
std::string g_self;                             // this program, for the resident-size runs
std::string g_countParts;                       // under callgrind: the parts to count (all when empty)

void Figure(const std::string& name, const char* fmt, double a, double b = 0, double c = 0)
{
    char buf[200];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    g_figures[name] = buf;
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// One line of at least nBytes of module text (its line ends made blanks),
// then a few lines after it.
std::string LongLineText(size_t nBytes)
{
    std::string line;
    const std::string text = ModuleText(20000);
    for (size_t i = 0; i < text.size() && line.size() < nBytes; ++i)
        if (text[i] != '\r') line += text[i] == '\n' ? ' ' : text[i];
    return line + "\r\n" + ModuleText(10);
}

const fs::path& ConfigDir() { static fs::path p = g_root / "config"; return p; }

const std::string& Module100k()
{
    static std::string path = WriteModule("module100k.txt", ModuleText(100000));
    return path;
}

// ---------------------------------------------------------------- paints

// Every paint event of the process, told apart by where it lands.
class PaintCounter : public QObject {
public:
    QPointer<QWidget> editor;    // the editor control (plug-in's or plain)
    QPointer<QWidget> mdiChild;  // the MDI child holding it, if any
    long viewport = 0, editorOther = 0, mdiFrame = 0, mdiOther = 0, elsewhere = 0;
    double viewportShare = 0;  // of the text area's paints, the parts they painted
    bool fullViewportPaint = false;

    void Reset()
    {
        viewport = editorOther = mdiFrame = mdiOther = elsewhere = 0;
        viewportShare = 0;
        fullViewportPaint = false;
    }
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() != QEvent::Paint || !obj->isWidgetType()) return false;
        QWidget* w = static_cast<QWidget*>(obj);
        QAbstractScrollArea* area = qobject_cast<QAbstractScrollArea*>(editor.data());
        if (area && w == area->viewport()) {
            ++viewport;
            const QRect r = static_cast<QPaintEvent*>(e)->rect();
            viewportShare += double(r.width()) * r.height() / (double(w->width()) * w->height());
            // All of it that shows (the plug-in's control reaches 2 pixels
            // past its view on each side, so its frame and the edge of its
            // text area lie outside).
            if (r.contains(w->visibleRegion().boundingRect())) fullViewportPaint = true;
        } else if (editor && (w == editor || editor->isAncestorOf(w))) ++editorOther;
        else if (mdiChild && w == mdiChild) ++mdiFrame;
        else if (mdiChild && mdiChild->isAncestorOf(w)) ++mdiOther;
        else ++elsewhere;
        return false;
    }
};
PaintCounter* g_paints = nullptr;

// ---------------------------------------------------------------- the plug-in's side

// The module language's folds on, as the plain editor folds; nothing folded
// on open, as the plain editor folds nothing (folding methods on open is
// bench_scicomponent's fold_methods_on_open).
const char kSettings[] = "FoldMethods=1\r\nFoldConditions=1\r\nFoldLoops=1\r\nFoldComments=1\r\n";

QWidget* MdiChildOf(CFrameWnd* f)
{
    for (QWidget* w = tp::WidgetFromHwnd(f->m_hWnd); w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w)) return w;
    return tp::WidgetFromHwnd(f->m_hWnd);
}

// The size of the plug-in's control in the app's MDI child: the plain
// editor gets the same.
QSize g_controlSize;

void WarmUp()
{
    CFrameWnd* f = Open(WriteModule("warm.txt", ModuleText(10)));
    g_controlSize = tp::WidgetFromHwnd(ControlOf(f))->size();
    Close(f);
    QsciScintilla* ed = plain::NewEditor();
    plain::Open(ed, QString::fromStdString(WriteModule("warm_plain.txt", ModuleText(10))));
    ed->resize(g_controlSize);
    ed->show();
    tp::ProcessPendingMessages();
    delete ed;
    tp::ProcessPendingMessages();
}

// ---------------------------------------------------------------- the plain editor's side

// The plain editor opened and shown until its first full paint.
QsciScintilla* OpenPlain(const std::string& path)
{
    QsciScintilla* ed = plain::NewEditor();
    g_paints->editor = ed;
    g_paints->mdiChild = nullptr;
    g_paints->fullViewportPaint = false;
    plain::Open(ed, QString::fromStdString(path));
    ed->resize(g_controlSize);
    ed->show();
    while (!g_paints->fullViewportPaint) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    return ed;
}

void ClosePlain(QsciScintilla* ed)
{
    g_paints->editor = nullptr;
    delete ed;
    tp::ProcessPendingMessages();
}

// ---------------------------------------------------------------- open, in the process

// Whether the plug-in's control has lexed its whole text, asked of the
// real Scintilla behind it (a message to the control would lex the rest).
bool WholeTextLexed(QWidget* control)
{
    QsciScintillaBase* sci = qobject_cast<QsciScintillaBase*>(control);
    return !sci || sci->SendScintilla(SCI_GETENDSTYLED) >= sci->SendScintilla(SCI_GETLENGTH);
}

// The host opens the module, until the first full paint of the plug-in's
// control's text area, as the plain side waits for its own.
CFrameWnd* OpenToFirstPaint(const std::string& path)
{
    g_paints->mdiChild = nullptr;
    g_paints->fullViewportPaint = false;
    CString err;
    CFrameWnd* f = g_app->OpenModule(path.c_str(), err);
    HWND h = f ? ControlOf(f) : NULL;
    if (!h) {
        fprintf(stderr, "no plug-in view for %s: %s\n", path.c_str(), (LPCSTR)err);
        exit(1);
    }
    g_paints->editor = tp::WidgetFromHwnd(h);
    const Clock::time_point t0 = Clock::now();
    // The app's message loop: the platform's posted messages (the frame's
    // activation among them) and Qt's events.
    while (!g_paints->fullViewportPaint) {
        MSG m;
        if (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        } else {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        if (Seconds(t0, Clock::now()) > 20) {
            fprintf(stderr, "the plug-in's control was not painted\n");
            exit(1);
        }
    }
    return f;
}

// Then on until the control has lexed its whole text.
void WaitWholeTextLexed(CFrameWnd* f)
{
    QWidget* control = tp::WidgetFromHwnd(ControlOf(f));
    while (!WholeTextLexed(control)) QApplication::processEvents();
}

void BM_Open100k_InProcess(benchmark::State& state)
{
    const std::string& path = Module100k();
    std::vector<double> tv, tp_, ratios, tl, lexedRatios;
    double firstView = 0, firstPlain = 0;
    bool viewFirst = true;
    for (auto _ : state) {
        double sv = 0, sp = 0, sl = 0;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == viewFirst) {
                g_paints->editor = nullptr;
                g_paints->Reset();
                const Clock::time_point t0 = Clock::now();
                CFrameWnd* f = OpenToFirstPaint(path);
                sv = Seconds(t0, Clock::now());
                WaitWholeTextLexed(f);
                sl = Seconds(t0, Clock::now());
                tp::ProcessPendingMessages();
                Close(f);
            } else {
                const Clock::time_point t0 = Clock::now();
                QsciScintilla* ed = OpenPlain(path);
                sp = Seconds(t0, Clock::now());
                ClosePlain(ed);
            }
        }
        if (tv.empty()) { firstView = sv; firstPlain = sp; }
        viewFirst = !viewFirst;
        state.SetIterationTime(sv + sp);
        tv.push_back(sv);
        tp_.push_back(sp);
        tl.push_back(sl);
        ratios.push_back(sv / sp);
        lexedRatios.push_back(sl / sp);
    }
    state.counters["tintpad_ms"] = 1e3 * Median(tv);
    state.counters["plain_ms"] = 1e3 * Median(tp_);
    state.counters["tintpad_lexed_ms"] = 1e3 * Median(tl);
    Figure("open 100k lines to first paint, in the process: Tintpad / plain editor", "%.2f (%.1f / %.1f ms)",
           Median(ratios), 1e3 * Median(tv), 1e3 * Median(tp_));
    Figure("open 100k lines until the whole text is lexed, in the process: Tintpad / plain editor's first paint",
           "%.2f (%.1f / %.1f ms)", Median(lexedRatios), 1e3 * Median(tl), 1e3 * Median(tp_));
    Figure("open 100k lines, first pair of this process: Tintpad / plain editor", "%.2f (%.1f / %.1f ms)",
           firstView / firstPlain, 1e3 * firstView, 1e3 * firstPlain);
}
BENCHMARK(BM_Open100k_InProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(16);

// ---------------------------------------------------------------- whole processes

bool Offscreen()
{
    const char* qpa = getenv("QT_QPA_PLATFORM");
    return (qpa && std::string(qpa) == "offscreen") || !getenv("DISPLAY");
}

struct Run {
    double seconds = 0;
    long maxRssKb = 0;
    std::string out;
};

// Runs a program to its end through fork/exec; its standard output kept.
Run RunProcess(const std::vector<std::string>& args)
{
    Run r;
    int pipefd[2];
    if (pipe(pipefd) != 0) exit(1);
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 1);
        close(pipefd[0]);
        close(pipefd[1]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    struct rusage ru = {};
    wait4(pid, &status, 0, &ru);
    r.seconds = Seconds(t0, Clock::now());
    r.maxRssKb = ru.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s failed (status %d)\n", args[0].c_str(), status);
        exit(1);
    }
    return r;
}

std::vector<std::string> AppArgs(const std::string& module)
{
    const std::string script = (g_root / (fs::path(module).stem().string() + ".script")).string();
    std::ofstream(script, std::ios::binary) << "open " << module << "\n";
    std::vector<std::string> a = {TP_APP_FILE};
    if (Offscreen()) a.push_back("--offscreen");
    for (const std::string& s : {std::string("--plugins"), (g_root / "plugins").string(), std::string("--base"),
                                 (g_root / "base").string(), std::string("--script"), script, ConfigDir().string()})
        a.push_back(s);
    return a;
}

std::vector<std::string> PlainArgs(const std::string& file)
{
    return {TP_PLAIN_EDITOR_FILE, "--exit-after-paint", "--size",
            std::to_string(g_controlSize.width()) + "x" + std::to_string(g_controlSize.height()), file};
}

// The same pairs with a 10-line module beside them: what the start and exit
// of each program cost with next to nothing to open.
void BM_Open100k_WholeProcess(benchmark::State& state)
{
    const std::string& path = Module100k();
    const std::string small = WriteModule("module10.txt", ModuleText(10));
    const std::vector<std::string> app = AppArgs(path), plainEd = PlainArgs(path);
    const std::vector<std::string> appSmall = AppArgs(small), plainSmall = PlainArgs(small);
    std::vector<double> ta, tp_, ratios, rssA, rssP, ta10, tp10, ratios10;
    bool appFirst = true;
    for (auto _ : state) {
        Run ra, rp, ra10, rp10;
        if (appFirst) {
            ra = RunProcess(app);
            rp = RunProcess(plainEd);
            ra10 = RunProcess(appSmall);
            rp10 = RunProcess(plainSmall);
        } else {
            rp = RunProcess(plainEd);
            ra = RunProcess(app);
            rp10 = RunProcess(plainSmall);
            ra10 = RunProcess(appSmall);
        }
        appFirst = !appFirst;
        state.SetIterationTime(ra.seconds + rp.seconds);
        ta.push_back(ra.seconds);
        tp_.push_back(rp.seconds);
        ratios.push_back(ra.seconds / rp.seconds);
        rssA.push_back(static_cast<double>(ra.maxRssKb));
        rssP.push_back(static_cast<double>(rp.maxRssKb));
        ta10.push_back(ra10.seconds);
        tp10.push_back(rp10.seconds);
        ratios10.push_back(ra10.seconds / rp10.seconds);
    }
    state.counters["app_ms"] = 1e3 * Median(ta);
    state.counters["plain_ms"] = 1e3 * Median(tp_);
    state.counters["app10_ms"] = 1e3 * Median(ta10);
    state.counters["plain10_ms"] = 1e3 * Median(tp10);
    Figure("open 100k lines, whole process (start, open, first paint, exit): app / plain editor",
           "%.2f (%.1f / %.1f ms)", Median(ratios), 1e3 * Median(ta), 1e3 * Median(tp_));
    Figure("open 10 lines, whole process (about the start and exit alone): app / plain editor",
           "%.2f (%.1f / %.1f ms)", Median(ratios10), 1e3 * Median(ta10), 1e3 * Median(tp10));
    Figure("peak resident size of those processes (wait4): app / plain editor", "%.2f (%.0f / %.0f kB)",
           Median(rssA) / Median(rssP), Median(rssA), Median(rssP));
}
BENCHMARK(BM_Open100k_WholeProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// ---------------------------------------------------------------- keys

// One side of the typing comparison: a key reaches the editor as a person's
// key does, then everything it sets off runs (its paints included).
struct Typist {
    virtual ~Typist() = default;
    virtual void Place(int line, int column) = 0;
    virtual void Key(int vk, char ch) = 0;
};

struct ViewTypist : Typist {
    CFrameWnd* f;
    explicit ViewTypist(CFrameWnd* frame) : f(frame)
    {
        g_paints->editor = tp::WidgetFromHwnd(ControlOf(f));
        g_paints->mdiChild = MdiChildOf(f);
    }
    void Place(int line, int column) override
    {
        CDocument* doc = f->GetActiveDocument();
        POSITION pos = doc->GetFirstViewPosition();
        CTextEditor* ed = (CTextEditor*)doc->GetNextView(pos);
        ed->MoveCaret(CPoint(column, line), CPoint(column, line), TRUE);
        ::SetFocus(ControlOf(f));
        tp::ProcessPendingMessages();
    }
    void Key(int vk, char ch) override
    {
        tp::KeyPress(static_cast<UINT>(vk), 0, static_cast<unsigned char>(ch));
        tp::ProcessPendingMessages();
    }
};

struct PlainTypist : Typist {
    QsciScintilla* ed;
    explicit PlainTypist(QsciScintilla* e) : ed(e) {}
    void Place(int line, int column) override
    {
        ed->setCursorPosition(line, column);
        ed->setFocus();
        tp::ProcessPendingMessages();
    }
    void Key(int vk, char ch) override
    {
        const int key = vk == VK_RETURN ? Qt::Key_Return : vk == VK_BACK ? Qt::Key_Backspace : Qt::Key_A;
        const QString text(QChar::fromLatin1(ch));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(ed, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(ed, &release);
        tp::ProcessPendingMessages();
    }
};

// The keys of one round, which leave the text as it was: Enter, Backspace,
// a letter, Backspace.
struct Round {
    double enter = 0, back = 0, letter = 0, back2 = 0;
};

Round TypeRound(Typist& t)
{
    Round r;
    const struct { int vk; char ch; double Round::*into; } keys[] = {
        {VK_RETURN, '\r', &Round::enter}, {VK_BACK, '\b', &Round::back},
        {'A', 'a', &Round::letter}, {VK_BACK, '\b', &Round::back2}};
    for (const auto& k : keys) {
        const Clock::time_point t0 = Clock::now();
        t.Key(k.vk, k.ch);
        r.*k.into = Seconds(t0, Clock::now());
    }
    return r;
}

// A letter, timed, and the Backspace that takes it back.
double LetterAndBack(Typist& t)
{
    const Clock::time_point t0 = Clock::now();
    t.Key('A', 'a');
    const double s = Seconds(t0, Clock::now());
    t.Key(VK_BACK, '\b');
    return s;
}

struct KeyTimes {
    std::vector<double> enter, back, letter, enterBack;
    void Add(const Round& r)
    {
        enter.push_back(r.enter);
        back.push_back(r.back);
        letter.push_back(r.letter);
        enterBack.push_back(r.enter + r.back);
    }
};

// Rounds at two lines in blocks that alternate between them, the caret
// moved (and its paint run) outside the timing.
void TypeAtLines(Typist& t, const int (&lines)[2], int blocks, int perBlock, KeyTimes (&out)[2])
{
    for (int b = 0; b < blocks; ++b) {
        for (int which = 0; which < 2; ++which) {
            const int i = b % 2 ? 1 - which : which;
            t.Place(lines[i], 0);
            TypeRound(t);  // the first round after a move is not counted
            for (int k = 0; k < perBlock; ++k) out[i].Add(TypeRound(t));
        }
    }
}

// Paint events of the keys, summed over rounds.
struct PaintSums {
    double viewport = 0, share = 0, editorOther = 0, mdiFrame = 0, mdiOther = 0, keys = 0;
};

// The paints of ten more rounds at each line, after one that is not counted.
void CountPaints(Typist& t, const int (&lines)[2], PaintSums& sums)
{
    for (int line : lines) {
        t.Place(line, 0);
        TypeRound(t);
        g_paints->Reset();
        for (int k = 0; k < 10; ++k) TypeRound(t);
        sums.viewport += g_paints->viewport;
        sums.share += g_paints->viewportShare;
        sums.editorOther += g_paints->editorOther;
        sums.mdiFrame += g_paints->mdiFrame;
        sums.mdiOther += g_paints->mdiOther;
        sums.keys += 40;
    }
}

void BM_Keys_Lines500_50000(benchmark::State& state)
{
    const int lines[2] = {500, 50000};
    KeyTimes view[2], plainEd[2];
    PaintSums viewPaints, plainPaints;
    for (auto _ : state) {
        CFrameWnd* f = Open(Module100k());
        {
            ViewTypist v(f);
            TypeAtLines(v, lines, 6, 20, view);
            CountPaints(v, lines, viewPaints);
        }
        Close(f);
        g_paints->mdiChild = nullptr;
        QsciScintilla* ed = OpenPlain(Module100k());
        {
            PlainTypist p(ed);
            TypeAtLines(p, lines, 6, 20, plainEd);
            CountPaints(p, lines, plainPaints);
        }
        ClosePlain(ed);
    }
    // The stock editor in a process of its own: there QScintilla's
    // accessibility events count the characters from the start of the text
    // on each key, as QScintilla ships (in this process the component
    // answers that count for every control, the plain editor's too).
    for (int line : lines) {
        std::vector<std::string> args = PlainArgs(Module100k());
        args.erase(args.begin() + 1);  // not --exit-after-paint
        args.insert(args.end() - 1, {"--type", std::to_string(line), "--keys", "20"});
        const Run r = RunProcess(args);
        double enter = 0, back = 0, letter = 0;
        const size_t at = r.out.find("enter-us");
        if (at != std::string::npos)
            sscanf(r.out.c_str() + at, "enter-us %lf backspace-us %lf letter-us %lf", &enter, &back, &letter);
        const int i = line == lines[0] ? 0 : 1;
        Figure("Enter + Backspace at line " + std::to_string(line) +
                   ": Tintpad / stock plain editor in its own process",
               "%.2f (%.0f / %.0f us)", Median(view[i].enterBack) / ((enter + back) * 1e-6),
               1e6 * Median(view[i].enterBack), enter + back);
    }
    auto us = [](const std::vector<double>& v) { return 1e6 * Median(v); };
    Figure("key (Enter + Backspace) at line 50 000 / at line 500: Tintpad", "%.2f (%.0f / %.0f us)",
           Median(view[1].enterBack) / Median(view[0].enterBack), us(view[1].enterBack), us(view[0].enterBack));
    Figure("key (Enter + Backspace) at line 50 000 / at line 500: plain editor", "%.2f (%.0f / %.0f us)",
           Median(plainEd[1].enterBack) / Median(plainEd[0].enterBack), us(plainEd[1].enterBack),
           us(plainEd[0].enterBack));
    Figure("letter at line 50 000 / at line 500: Tintpad", "%.2f (%.0f / %.0f us)",
           Median(view[1].letter) / Median(view[0].letter), us(view[1].letter), us(view[0].letter));
    for (int i = 0; i < 2; ++i) {
        const std::string at = " at line " + std::to_string(lines[i]) + ": Tintpad / plain editor";
        Figure("Enter" + at, "%.2f (%.0f / %.0f us)", Median(view[i].enter) / Median(plainEd[i].enter),
               us(view[i].enter), us(plainEd[i].enter));
        Figure("Backspace" + at, "%.2f (%.0f / %.0f us)", Median(view[i].back) / Median(plainEd[i].back),
               us(view[i].back), us(plainEd[i].back));
        Figure("letter" + at, "%.2f (%.0f / %.0f us)", Median(view[i].letter) / Median(plainEd[i].letter),
               us(view[i].letter), us(plainEd[i].letter));
    }
    const PaintSums& v = viewPaints;
    const PaintSums& p = plainPaints;
    Figure("paint events per key, Tintpad: the control's text area; its frame and scroll bars", "%.2f; %.2f",
           v.viewport / v.keys, v.editorOther / v.keys);
    Figure("paint events per key, Tintpad: the MDI child's frame (its whole repaints); its other widgets",
           "%.2f; %.2f", v.mdiFrame / v.keys, v.mdiOther / v.keys);
    Figure("paint events per key, plain editor: the text area; its frame and scroll bars", "%.2f; %.2f",
           p.viewport / p.keys, p.editorOther / p.keys);
    Figure("share of the text area painted per key (Enter, Backspace, letter, Backspace): Tintpad / plain editor",
           "%.2f / %.2f", v.share / v.keys, p.share / p.keys);
}
BENCHMARK(BM_Keys_Lines500_50000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The median microseconds of a letter typed by the stock editor in a
// process of its own (tp_plain_editor --type --letters) at a column of a
// line, with its Backspace after each; 0 when it printed none.
double PlainOwnProcessLetterUs(const std::string& path, int line, int column, int keys)
{
    std::vector<std::string> args = PlainArgs(path);
    args.erase(args.begin() + 1);  // not --exit-after-paint
    args.insert(args.end() - 1, {"--type", std::to_string(line), "--column", std::to_string(column), "--letters",
                                 "--keys", std::to_string(keys)});
    const Run r = RunProcess(args);
    double enter = 0, back = 0, letter = 0;
    const size_t at = r.out.find("enter-us");
    if (at != std::string::npos)
        sscanf(r.out.c_str() + at, "enter-us %lf backspace-us %lf letter-us %lf", &enter, &back, &letter);
    return letter;
}

void BM_Key_LongLine400K(benchmark::State& state)
{
    const std::string path = WriteModule("longline.txt", LongLineText(400u << 10));
    const int middle = 200 << 10;
    std::vector<double> view, plainEd, ratios;
    for (auto _ : state) {
        CFrameWnd* f = Open(path);
        QsciScintilla* ed = nullptr;
        {
            ViewTypist v(f);
            std::vector<double> tv, tp_;
            // The two sides' keys alternate in blocks; each side's control
            // stays open between them.
            ed = plain::NewEditor();
            plain::Open(ed, QString::fromStdString(path));
            ed->resize(g_controlSize);
            ed->show();
            tp::ProcessPendingMessages();
            PlainTypist p(ed);
            for (int b = 0; b < 4; ++b) {
                for (int side = 0; side < 2; ++side) {
                    Typist& t = (side == 0) == (b % 2 == 0) ? static_cast<Typist&>(v) : p;
                    std::vector<double>& into = &t == &v ? tv : tp_;
                    t.Place(0, middle);
                    LetterAndBack(t);
                    for (int k = 0; k < 4; ++k) into.push_back(LetterAndBack(t));
                }
            }
            view.push_back(Median(tv));
            plainEd.push_back(Median(tp_));
            ratios.push_back(Median(tv) / Median(tp_));
        }
        Close(f);
        g_paints->editor = nullptr;
        delete ed;
        tp::ProcessPendingMessages();
    }
    Figure("letter in one 400 KB line: Tintpad / plain editor", "%.2f (%.0f / %.0f us)", Median(ratios),
           1e6 * Median(view), 1e6 * Median(plainEd));
    // The stock editor in a process of its own counts the characters from
    // the start of the text on each key (see BM_Keys_Lines500_50000).
    const double own = PlainOwnProcessLetterUs(path, 0, middle, 9);
    Figure("letter in one 400 KB line: Tintpad / stock plain editor in its own process", "%.2f (%.0f / %.0f us)",
           own > 0 ? 1e6 * Median(view) / own : 0, 1e6 * Median(view), own);
}
BENCHMARK(BM_Key_LongLine400K)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---------------------------------------------------------------- resident size

size_t HeapInUse()
{
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// The figures at the first full paint of an editor's text area with a text
// in it (all of it that shows: the plug-in's control reaches a pixel beyond
// its view on each side), read right after that paint as tp_plain_editor
// reads its own.
class ResidentAtFirstPaint : public QObject {
public:
    bool seen = false;
    plain::Resident figures;
    size_t heap = 0;
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (seen || e->type() != QEvent::Paint || !obj->isWidgetType()) return false;
        QWidget* w = static_cast<QWidget*>(obj);
        QsciScintillaBase* sci = qobject_cast<QsciScintillaBase*>(w->parentWidget());
        if (!sci || sci->viewport() != w || !sci->SendScintilla(SCI_GETLENGTH) ||
            !static_cast<QPaintEvent*>(e)->rect().contains(w->visibleRegion().boundingRect()))
            return false;
        obj->event(e);  // the paint itself, then the figures
        seen = true;
        figures = plain::ReadResident();
        heap = HeapInUse();
        return true;
    }
};

// In a process of its own (this program with --resident MODULE): the app
// started with the plug-in and the module opened; prints "vmrss-kb R
// vmhwm-kb H heap-kb B" at the first full paint of the plug-in's control, as
// tp_plain_editor does at its editor's.
int ResidentChild(const std::string& module)
{
    StartApp();
    ResidentAtFirstPaint at;
    qApp->installEventFilter(&at);
    CFrameWnd* f = Open(module);
    while (!at.seen) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    printf("vmrss-kb %ld vmhwm-kb %ld heap-kb %zu\n", at.figures.rss, at.figures.hwm, at.heap >> 10);
    // Then once the rest of the text is lexed in idle time: the module open,
    // the app idle.
    WaitWholeTextLexed(f);
    tp::ProcessPendingMessages();
    const plain::Resident idle = plain::ReadResident();
    printf("idle-vmrss-kb %ld idle-vmhwm-kb %ld idle-heap-kb %zu\n", idle.rss, idle.hwm, HeapInUse() >> 10);
    fflush(stdout);
    _exit(0);
}

struct Resident {
    double rss = 0, hwm = 0, heap = 0;
};

Resident ParseResident(const std::string& out, const char* prefix = "")
{
    Resident r;
    long rss = 0, hwm = 0;
    size_t heap = 0;
    const std::string p(prefix), format = p + "vmrss-kb %ld " + p + "vmhwm-kb %ld " + p + "heap-kb %zu";
    const size_t at = out.find(p + "vmrss-kb");  // the plain figures are printed first
    if (at != std::string::npos && sscanf(out.c_str() + at, format.c_str(), &rss, &hwm, &heap) == 3) {
        r.rss = (double)rss;
        r.hwm = (double)hwm;
        r.heap = (double)heap;
    }
    return r;
}

void BM_Resident100k(benchmark::State& state)
{
    const std::string& path = Module100k();
    std::vector<double> rss[2], hwm[2], heap[2], idleRss, idleHwm, idleHeap;
    int n = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int side = (k + n) % 2;
            const Run r = side == 0 ? RunProcess({g_self, "--resident", path}) : RunProcess(PlainArgs(path));
            const Resident v = ParseResident(r.out);
            rss[side].push_back(v.rss);
            hwm[side].push_back(v.hwm);
            heap[side].push_back(v.heap);
            if (side == 0) {
                const Resident idle = ParseResident(r.out, "idle-");
                idleRss.push_back(idle.rss);
                idleHwm.push_back(idle.hwm);
                idleHeap.push_back(idle.heap);
            }
        }
        ++n;
    }
    Figure("resident size with the 100k-line module open (VmRSS): Tintpad / plain editor", "%.2f (%.0f / %.0f kB)",
           Median(rss[0]) / Median(rss[1]), Median(rss[0]), Median(rss[1]));
    Figure("peak resident size of the same (VmHWM): Tintpad / plain editor", "%.2f (%.0f / %.0f kB)",
           Median(hwm[0]) / Median(hwm[1]), Median(hwm[0]), Median(hwm[1]));
    Figure("heap in use in the same: Tintpad / plain editor", "%.2f (%.0f / %.0f kB)",
           Median(heap[0]) / Median(heap[1]), Median(heap[0]), Median(heap[1]));
    // The plain editor styles only what it shows: its figures at the first
    // paint are those of its idle state.
    Figure("resident size once the whole text is lexed (VmRSS): Tintpad / plain editor", "%.2f (%.0f / %.0f kB)",
           Median(idleRss) / Median(rss[1]), Median(idleRss), Median(rss[1]));
    Figure("peak resident size then (VmHWM): Tintpad / plain editor", "%.2f (%.0f / %.0f kB)",
           Median(idleHwm) / Median(hwm[1]), Median(idleHwm), Median(hwm[1]));
    Figure("heap in use then: Tintpad / plain editor", "%.2f (%.0f / %.0f kB)",
           Median(idleHeap) / Median(heap[1]), Median(idleHeap), Median(heap[1]));
}
BENCHMARK(BM_Resident100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- instruction counts

// Under callgrind (valgrind --tool=callgrind --instr-atstart=no
// --smc-check=all build/bin/bench_view [--count=open,keys,longline]; the
// plug-in patches the host's code at run time): one open of the 100k-line
// module on each side, after the warm-up ("open"), 20 times Enter and
// Backspace and 20 times a letter and Backspace at lines 500 and 50 000 on
// each side ("keys"), 3 letters and
// their Backspaces in the 400 KB line on each side ("longline"); each a
// part of its own whose "totals:" line gives its count
// (bench/callgrind_counts.sh reads them).
void Counted(const std::string& name, const std::function<void()>& work)
{
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    work();
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(name.c_str());
}

void CountInstructions(const std::string& parts)
{
    auto wanted = [&](const char* part) { return parts.empty() || parts.find(part) != std::string::npos; };
    const std::string& path = Module100k();
    if (wanted("open") || wanted("keys")) {
        CFrameWnd* f = nullptr;
        QsciScintilla* ed = nullptr;
        if (wanted("open")) {
            Counted("open/tintpad", [&] { f = OpenToFirstPaint(path); });
            Counted("open_lexed/tintpad", [&] { WaitWholeTextLexed(f); });
            tp::ProcessPendingMessages();
            Counted("open/plain", [&] { ed = OpenPlain(path); });
        } else {
            f = Open(path);
            ed = OpenPlain(path);
        }
        if (wanted("keys")) {
            ViewTypist v(f);
            PlainTypist p(ed);
            for (int line : {500, 50000}) {
                for (Typist* t : {static_cast<Typist*>(&v), static_cast<Typist*>(&p)}) {
                    t->Place(line, 0);
                    TypeRound(*t);
                    Counted("enter+back at " + std::to_string(line) + (t == &v ? "/tintpad" : "/plain"), [&] {
                        for (int k = 0; k < 20; ++k) {
                            t->Key(VK_RETURN, '\r');
                            t->Key(VK_BACK, '\b');
                        }
                    });
                    Counted("letter+back at " + std::to_string(line) + (t == &v ? "/tintpad" : "/plain"), [&] {
                        for (int k = 0; k < 20; ++k) {
                            t->Key('A', 'a');
                            t->Key(VK_BACK, '\b');
                        }
                    });
                }
            }
        }
        Close(f);
        ClosePlain(ed);
    }
    if (wanted("longline")) {
        const std::string longPath = WriteModule("longline.txt", LongLineText(400u << 10));
        CFrameWnd* f = Open(longPath);
        QsciScintilla* ed = OpenPlain(longPath);
        ViewTypist v(f);
        PlainTypist p(ed);
        for (Typist* t : {static_cast<Typist*>(&v), static_cast<Typist*>(&p)}) {
            t->Place(0, 200 << 10);
            LetterAndBack(*t);
            Counted(std::string("long-line letter") + (t == &v ? "/tintpad" : "/plain"), [&] {
                for (int k = 0; k < 3; ++k) {
                    t->Key('A', 'a');
                    t->Key(VK_BACK, '\b');
                }
            });
        }
        Close(f);
        ClosePlain(ed);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    g_self = fs::canonical("/proc/self/exe").string();
    if (argc == 3 && std::string(argv[1]) == "--resident") {
        g_root = fs::path(argv[2]).parent_path().parent_path();
        return ResidentChild(argv[2]);
    }
    for (int i = 1; i < argc; ++i)
        if (!strncmp(argv[i], "--count=", 8)) g_countParts = argv[i] + 8;
    benchmark::Initialize(&argc, argv);
    MakeRoot(kSettings);
    StartApp();
    plain::RegisterFonts(TP_PLAIN_FONT_DIR);
    g_paints = new PaintCounter;
    qApp->installEventFilter(g_paints);
    WarmUp();
    printf("control size %dx%d; module %zu bytes\n", g_controlSize.width(), g_controlSize.height(),
           (size_t)fs::file_size(Module100k()));
    if (RUNNING_ON_VALGRIND) {
        CountInstructions(g_countParts);
        fflush(stdout);
        fs::remove_all(g_root);
        _exit(0);
    }
    benchmark::RunSpecifiedBenchmarks();
    printf("\nfigures of this run:\n");
    for (const auto& f : g_figures) printf("  %-100s %s\n", f.first.c_str(), f.second.c_str());
    fflush(stdout);
    g_app->ExitInstance();
    delete g_app;
    fs::remove_all(g_root);
    return 0;
}
