// CP1251 text on screen: a control of the component showing CP1251 bytes
// must look like a Unicode control showing the same Russian text, and not
// like the Latin-1 reading of the bytes.
#include <gtest/gtest.h>

#include "sci_test_util.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <cstdlib>

using namespace scitest;
using tp::ScintillaControl;

namespace {

const char kRussian[] = "Привет, мир! Ёлка ёж ЭЮЯ эюя";

/* Everything but the font, which the caller sets first. */
void Prepare(QsciScintillaBase& w, const char* text) {
    w.SendScintilla(Q::SCI_STYLESETSIZE, Q::STYLE_DEFAULT, 14);
    w.SendScintilla(Q::SCI_STYLECLEARALL);
    w.SendScintilla(Q::SCI_SETMARGINWIDTHN, 1, 0L);
    w.SendScintilla(Q::SCI_SETCARETSTYLE, Q::CARETSTYLE_INVISIBLE);
    w.SendScintilla(Q::SCI_SETTEXT, text);
    w.setFixedSize(520, 60);
    w.show();
}

QImage Shot(QsciScintillaBase& w) {
    QApplication::processEvents();
    return w.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

/* Share of pixels that differ. */
double Difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 1.0;
    long diff = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) diff += a.pixel(x, y) != b.pixel(x, y);
    return static_cast<double>(diff) / (a.width() * a.height());
}

long InkPixels(const QImage& a) {
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += qGray(a.pixel(x, y)) < 128;
    return n;
}

}  // namespace

TEST(Cp1251Display, RussianBytesShowAsRussian) {
    App();
    const std::string bytes = Cp(kRussian);
    for (const char* face : {"Courier New", "MS Sans Serif"}) {
        const bool mono = std::string(face) == "Courier New";
        ScintillaControl ours;
        Send(ours, Q::SCI_STYLESETFONT, Q::STYLE_DEFAULT, face);  // mapped onto the CP1251 fonts
        Prepare(ours, bytes.c_str());
        ASSERT_EQ(Send(ours, Q::SCI_GETCODEPAGE), 0);

        // The same text in Unicode, drawn with the font ours derives from.
        const char* dejavu = mono ? "DejaVu Sans Mono" : "DejaVu Sans";
        QsciScintillaBase unicode;
        unicode.SendScintilla(Q::SCI_STYLESETFONT, Q::STYLE_DEFAULT, dejavu);
        Prepare(unicode, kRussian);
        ASSERT_EQ(unicode.SendScintilla(Q::SCI_GETCODEPAGE), Q::SC_CP_UTF8);

        // The bytes read as Latin-1, as a bare control shows them.
        QsciScintillaBase latin1;
        latin1.SendScintilla(Q::SCI_SETCODEPAGE, 0L);
        latin1.SendScintilla(Q::SCI_STYLESETFONT, Q::STYLE_DEFAULT, dejavu);
        Prepare(latin1, bytes.c_str());

        const QImage a = Shot(ours), u = Shot(unicode), l = Shot(latin1);
        if (const char* dir = std::getenv("TP_SCI_SHOT_DIR")) {  // for a person to look at
            const QString base = QString::fromUtf8(dir) + "/" + (mono ? "mono" : "sans");
            a.save(base + "-cp1251.png");
            u.save(base + "-unicode.png");
            l.save(base + "-latin1.png");
        }
        ASSERT_GT(InkPixels(u), 500) << face << ": the reference shows text";
        EXPECT_LT(Difference(a, u), 0.001) << face;
        EXPECT_GT(Difference(a, l), 0.01) << face;
    }
}

namespace {

/* A list or call tip at a caret outside every screen is not shown (QScintilla
 * would read the geometry of a screen that is not there and crash); on a
 * screen, or once the caret is scrolled into view, it is. */
TEST(PopupPlacement, ListsAndTipsOutsideEveryScreenAreNotShown) {
    App();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct { const char* what; QPoint at; bool caretAtLongLineEnd; bool shown; } cases[] = {
        {"on the screen", screen.topLeft() + QPoint(10, 10), false, true},
        {"caret scrolled off to the right", screen.topLeft() + QPoint(10, 10), true, true},
        {"window beyond the screen", screen.bottomRight() + QPoint(500, 500), false, false},
    };
    for (const auto& c : cases) {
        ScintillaControl w;
        w.setGeometry(QRect(c.at, QSize(300, 200)));
        w.show();
        Send(w, Q::SCI_SETTEXT, 0, (std::string(c.caretAtLongLineEnd ? 3000 : 3, 'x') + "\r\nend").c_str());
        const sptr_t caret = c.caretAtLongLineEnd ? 3000 : 1;
        Send(w, Q::SCI_GOTOPOS, static_cast<uptr_t>(caret));
        Send(w, Q::SCI_SETXOFFSET, 0);
        Send(w, Q::SCI_AUTOCSHOW, 0, "alpha beta");
        EXPECT_EQ(Send(w, Q::SCI_AUTOCACTIVE) != 0, c.shown) << c.what;
        Send(w, Q::SCI_AUTOCCANCEL);
        Send(w, Q::SCI_USERLISTSHOW, 1, "alpha beta");
        EXPECT_EQ(Send(w, Q::SCI_AUTOCACTIVE) != 0, c.shown) << c.what;
        Send(w, Q::SCI_AUTOCCANCEL);
        if (!c.caretAtLongLineEnd) {
            Send(w, Q::SCI_CALLTIPSHOW, 0, "tip");
            EXPECT_EQ(Send(w, Q::SCI_CALLTIPACTIVE) != 0, c.shown) << c.what;
        }
    }
}

}  // namespace
