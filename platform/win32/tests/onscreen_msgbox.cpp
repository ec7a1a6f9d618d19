// MessageBoxA on a real display (run under a virtual X server): the Qt box
// a person sees, its buttons as on a Russian system, and the answer of the
// button pressed.
#include <gtest/gtest.h>

#include <windows.h>
#include <tp/qtwin.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(MessageBoxOnScreen, ButtonsReadAsOnARussianSystemAndAnswerWithTheOnePressed) {
    tp::EnsureApplication();
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    // The polling below waits for a real QMessageBox, so no handler may be left in place to answer
    // the call instead.
    tp::SetMessageBoxHandler(nullptr);
    struct Case { UINT type; std::vector<std::string> buttons; const char* press; int answer; };
    const Case cases[] = {
        {MB_OK, {"ОК"}, "ОК", IDOK},
        {MB_OKCANCEL, {"ОК", "Отмена"}, "Отмена", IDCANCEL},
        {MB_YESNO, {"Да", "Нет"}, "Нет", IDNO},
        {MB_YESNOCANCEL, {"Да", "Нет", "Отмена"}, "Да", IDYES},
        {MB_RETRYCANCEL, {"Повторить", "Отмена"}, "Повторить", IDRETRY},
        {MB_ABORTRETRYIGNORE, {"Прервать", "Повторить", "Пропустить"}, "Пропустить", IDIGNORE},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        bool pressed = false;
        // Once the box is up: read its buttons, press one.
        QTimer timer;
        // MessageBoxA blocks until the box is answered, so the reading and the click have to run
        // from a timer inside its modal loop. The captures by reference hold because timer and
        // locals live for the same iteration.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A tick before the box is up does nothing, and once labels are stored a later tick
            // neither reads nor presses again.
            if (!box || !seen.empty() || box->buttons().isEmpty()) return;
            // If the wanted label is missing, the first button still closes the box, and the test
            // fails on pressed instead of hanging.
            QAbstractButton* target = box->buttons().first();  // never left waiting
            for (QAbstractButton* b : box->buttons()) {
                seen.push_back(b->text().toStdString());
                if (b->text() == QString::fromUtf8(c.press)) {
                    pressed = true;
                    target = b;
                }
            }
            target->click();
        });
        timer.start(20);
        int answer = MessageBoxA(nullptr, "text", "caption", c.type);
        timer.stop();
        std::vector<std::string> expected = c.buttons;
        // Qt orders the buttons by the platform's layout, so both lists are sorted and only the
        // set of labels is compared, not the order on screen.
        std::sort(seen.begin(), seen.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected) << c.type;
        EXPECT_TRUE(pressed) << c.type;
        EXPECT_EQ(answer, c.answer) << c.type;
    }
}

/* The box shows its text as it stands: markup is text, blanks are kept. */
TEST(MessageBoxOnScreen, TextIsPlainText) {
    tp::EnsureApplication();
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    tp::SetMessageBoxHandler(nullptr);
    const char* texts[] = {"<b>x</b>  y", "a  &amp;  b"};
    for (const char* text : texts) {
        QString shown;
        // Starts as a value the final check refuses: if no label carries the exact text, both
        // expectations fail.
        Qt::TextFormat format = Qt::AutoText;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->buttons().isEmpty()) return;
            // The match is on the exact string, so a label whose text had its blanks collapsed or
            // "&amp;" turned into "&" would leave shown empty.
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->text() == QString::fromLatin1(text)) {
                    shown = label->text();
                    format = label->textFormat();
                }
            box->buttons().first()->click();
        });
        timer.start(20);
        MessageBoxA(nullptr, text, "caption", MB_OK);
        timer.stop();
        EXPECT_EQ(shown.toStdString(), text);
        EXPECT_EQ(format, Qt::PlainText) << text;
    }
}

}  // namespace
