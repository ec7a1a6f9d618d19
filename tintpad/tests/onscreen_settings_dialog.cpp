// The settings dialog on a real display (a virtual X server): the modal
// loop waits for the person, who picks a font in the real font dialog and
// presses OK with the mouse.
#include <gtest/gtest.h>

#include "../settings/SettingsDlg.h"

#include <tp/qtwin.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

CWinApp theApp("SettingsOnScreenTest");

TEST(SettingsDialogOnScreen, FontDialogAndOkTakenFromAPerson)
{
    tp::EnsureApplication();
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    char tmpl[] = "/tmp/tintpad_onscreen_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    g_strIniPath = ("Z:" + (dir / "Tintpad.ini").string()).c_str();
    g_strIniPath.Replace('/', '\\');

    CSettingsDlg dlg;
    QString initialFamily;
    int initialSize = 0;
    bool scriptListEnabled = true, effectsShown = true, fontClicked = false, okPressed = false;
    // What the person does, step by step, while the modal windows wait.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* fonts = qobject_cast<QFontDialog*>(modal)) {
            initialFamily = fonts->currentFont().family();
            initialSize = fonts->currentFont().pointSize();
            for (QComboBox* combo : fonts->findChildren<QComboBox*>())
                scriptListEnabled = scriptListEnabled && combo->isEnabled();
            effectsShown = false;
            for (QGroupBox* group : fonts->findChildren<QGroupBox*>())
                if (!group->findChildren<QCheckBox*>().isEmpty())
                    effectsShown = effectsShown || group->isVisible();
            QFont bold(QStringLiteral("DejaVu Sans"));
            bold.setPointSize(12);
            bold.setBold(true);
            bold.setStyleName(QStringLiteral("Bold"));   // the entry a person picks
            fonts->setCurrentFont(bold);
            fonts->accept();
            return;
        }
        if (!dlg.m_hWnd || modal != nullptr || okPressed)
            return;
        // A click runs the nested modal loop of what it opens: from its own
        // event, so that this timer goes on ticking in that loop.
        auto click = [&](int nID) {
            QWidget* button = tp::WidgetFromHwnd(dlg.GetDlgItem(nID)->m_hWnd);
            QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        };
        if (!fontClicked) {
            // "Ключевое слово" is selected: its "Шрифт ..." first
            fontClicked = true;
            click(IDC_STYLE_FONT);
        } else if (dlg.KeyWord.FontName != "Courier") {
            okPressed = true;
            click(IDOK);
        }
    });
    timer.start(50);
    int nResult = dlg.DoModal();
    timer.stop();

    EXPECT_EQ(nResult, IDOK);
    EXPECT_TRUE(okPressed);
    // The font dialog started at the face that stands for Courier, 10 points.
    EXPECT_TRUE(initialFamily.startsWith(QStringLiteral("Nimbus Mono"))) << initialFamily.toStdString();
    EXPECT_EQ(initialSize, 10);
    EXPECT_FALSE(scriptListEnabled);   // CF_NOSCRIPTSEL
    EXPECT_FALSE(effectsShown);        // no CF_EFFECTS
    EXPECT_STREQ(dlg.KeyWord.FontName, "DejaVu Sans");
    EXPECT_EQ(dlg.KeyWord.Size, 12);
    EXPECT_EQ(dlg.KeyWord.Bold, 1);
    EXPECT_TRUE(fs::exists(dir / "Tintpad.ini"));
    g_strIniPath.Empty();
    fs::remove_all(dir);
}

}  // namespace
