// tp_plain_editor: a plain stock-QScintilla editor (bench/plain_editor.h)
// as a program of its own, the side that the benchmarks measure the plug-in
// against.
//
//   tp_plain_editor [--size WxH] [--exit-after-paint] [--type LINE] [--column COL]
//                   [--letters] [--keys N] [--screenshot PNG] FILE
//
// Opens FILE in an editor window of the given size (the plug-in's control
// in the app by default) and shows it. On its first full paint it prints
//   first-paint-ms T   (milliseconds from main's start)
//   vmrss-kb R vmhwm-kb H heap-kb B   (resident size, its peak, heap in use)
// --screenshot writes a picture of the window then. With --exit-after-paint
// it exits there. With --type LINE it then types
// N times (50 by default) Enter, Backspace, a letter and Backspace at
// column COL (0 by default) of LINE (both from 0), or with --letters only
// the letter and its Backspace, each key followed by its paint, prints the
// median microseconds of each key and exits. Otherwise it stays open.
#include "plain_editor.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

struct Options {
    QString file;
    int width = plain::kDefaultWidth, height = plain::kDefaultHeight;
    bool exitAfterPaint = false;
    int typeLine = -1;
    int column = 0;
    bool lettersOnly = false;
    int keys = 50;
    QString screenshot;
};

bool Parse(const QStringList& args, Options& o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--exit-after-paint") o.exitAfterPaint = true;
        else if (a == "--size" && i + 1 < args.size()) {
            const QStringList wh = args[++i].split('x');
            if (wh.size() != 2) return false;
            o.width = wh[0].toInt();
            o.height = wh[1].toInt();
        } else if (a == "--type" && i + 1 < args.size()) o.typeLine = args[++i].toInt();
        else if (a == "--column" && i + 1 < args.size()) o.column = args[++i].toInt();
        else if (a == "--letters") o.lettersOnly = true;
        else if (a == "--keys" && i + 1 < args.size()) o.keys = args[++i].toInt();
        else if (a == "--screenshot" && i + 1 < args.size()) o.screenshot = args[++i];
        else if (a.startsWith("--") || !o.file.isEmpty()) return false;
        else o.file = a;
    }
    return !o.file.isEmpty() && o.width > 0 && o.height > 0 && o.keys > 0 && o.column >= 0;
}

// Notices the first paint of the whole viewport.
class FirstPaint : public QObject {
public:
    bool seen = false;
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !seen) {
            QWidget* w = static_cast<QWidget*>(obj);
            if (static_cast<QPaintEvent*>(e)->rect().contains(w->rect())) {
                w->removeEventFilter(this);
                obj->event(e);  // the paint itself, then the mark
                seen = true;
                return true;
            }
        }
        return false;
    }
};

// A key as Qt delivers it to the editor, then everything it sets off.
void Key(QWidget* ed, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(ed, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(ed, &release);
    QApplication::processEvents();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const Clock::time_point start = Clock::now();
    QApplication app(argc, argv);
    Options o;
    if (!Parse(app.arguments(), o)) {
        std::fprintf(stderr, "usage: tp_plain_editor [--size WxH] [--exit-after-paint] [--type LINE] [--column COL] "
                             "[--letters] [--keys N] [--screenshot PNG] FILE\n");
        return 2;
    }
    if (!plain::RegisterFonts(TP_PLAIN_FONT_DIR))
        std::fprintf(stderr, "tp_plain_editor: no %s in %s\n", plain::kFamily, TP_PLAIN_FONT_DIR);
    QsciScintilla* ed = plain::NewEditor();
    if (!plain::Open(ed, o.file)) {
        std::fprintf(stderr, "tp_plain_editor: cannot read %s\n", qPrintable(o.file));
        return 1;
    }
    ed->resize(o.width, o.height);
    FirstPaint first;
    ed->viewport()->installEventFilter(&first);
    ed->show();
    while (!first.seen) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const plain::Resident r = plain::ReadResident();
    const struct mallinfo2 mi = mallinfo2();
    std::printf("first-paint-ms %.1f\nvmrss-kb %ld vmhwm-kb %ld heap-kb %zu\n", ms, r.rss, r.hwm,
                (mi.uordblks + mi.hblkhd) >> 10);
    std::fflush(stdout);
    if (!o.screenshot.isEmpty() && !ed->grab().save(o.screenshot)) {
        std::fprintf(stderr, "tp_plain_editor: cannot write %s\n", qPrintable(o.screenshot));
        return 1;
    }
    if (o.exitAfterPaint) return 0;
    if (o.typeLine >= 0) {
        QApplication::processEvents();
        ed->setCursorPosition(o.typeLine, o.column);
        ed->setFocus();
        QApplication::processEvents();
        std::vector<double> enter, back, letter;
        for (int i = 0; i < o.keys; ++i) {
            const struct { int key; const char* text; std::vector<double>* into; } seq[] = {
                {Qt::Key_Return, "\r", &enter}, {Qt::Key_Backspace, "\b", &back},
                {Qt::Key_A, "a", &letter}, {Qt::Key_Backspace, "\b", &back}};
            // --letters: the letter and its Backspace, the last two keys.
            for (size_t j = o.lettersOnly ? 2 : 0; j < sizeof seq / sizeof seq[0]; ++j) {
                const auto& k = seq[j];
                const Clock::time_point t0 = Clock::now();
                Key(ed, k.key, QLatin1String(k.text));
                k.into->push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            }
        }
        std::printf("enter-us %.1f backspace-us %.1f letter-us %.1f\n", Median(enter), Median(back), Median(letter));
        return 0;
    }
    return app.exec();
}
