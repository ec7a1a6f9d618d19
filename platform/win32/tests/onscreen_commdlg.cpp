// The font dialog on a real display (run under a virtual X server): the
// sample a person sees in it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <tp/qtwin.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>

#include <cstring>

namespace {

/* The sample line: the text box of the group without check boxes. */
QLineEdit* SampleOf(QFontDialog* dialog) {
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>())
        if (group->findChildren<QCheckBox*>().isEmpty())
            for (QLineEdit* edit : group->findChildren<QLineEdit*>()) return edit;
    return nullptr;
}

TEST(FontDialogOnScreen, SampleShowsLettersInTheChosenFont) {
    tp::EnsureApplication();
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    for (DWORD effects : {DWORD(0), DWORD(CF_EFFECTS)}) {
        SCOPED_TRACE(effects ? "with effects" : "without effects");
        LOGFONTA lf = {};
        strcpy(lf.lfFaceName, "Courier");
        lf.lfHeight = -13;
        CHOOSEFONTA cf = {};
        cf.lStructSize = sizeof cf;
        cf.lpLogFont = &lf;
        cf.Flags = CF_SCREENFONTS | CF_NOSCRIPTSEL | CF_INITTOLOGFONTSTRUCT | effects;
        bool seen = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!dialog || seen) return;
            seen = true;
            QLineEdit* sample = SampleOf(dialog);
            ASSERT_NE(sample, nullptr);
            EXPECT_TRUE(sample->isVisible());
            EXPECT_FALSE(sample->text().trimmed().isEmpty());
            EXPECT_TRUE(sample->text().contains(QChar(0x0411)));  // a Cyrillic letter, Б
            // room for a line of the sample's font inside its frame
            EXPECT_GE(sample->height(), sample->fontMetrics().height() + 4);
            EXPECT_EQ(sample->font().family(), dialog->currentFont().family());
            dialog->reject();
        });
        timer.start(50);
        EXPECT_FALSE(ChooseFontA(&cf));
        timer.stop();
        EXPECT_TRUE(seen);
    }
}

}  // namespace
