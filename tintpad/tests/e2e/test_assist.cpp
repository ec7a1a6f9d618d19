// The editing help in the stand-in Configurator in this process, with the
// real Tintpad.dll: its commands in the embedded text menu, and Ctrl+click
// on a procedure's name through the control's own mouse handling.
#include "ViewHost.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstring>

namespace {

const char kGlobal[] = "\xC3\xEB\xEE\xE1\xE0\xEB\xFC\xED\xFB\xE9 \xEC\xEE\xE4\xF3\xEB\xFC";  // Глобальный модуль

class HostEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ViewHost::Start("EmbedMenu=1\r\nFoldMethods=1\r\n"); }
    void TearDown() override { ViewHost::Stop(); }
};

const ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

// A left click at a text position, with Ctrl held as a person holds it.
void ClickAt(const TextWindow& w, int nPos, bool bCtrl)
{
    auto* sci = qobject_cast<QAbstractScrollArea*>(tp::WidgetFromHwnd(w.hSci));
    ASSERT_TRUE(sci != nullptr);
    const int nLine = (int)Sci(w.hSci, SCI_LINEFROMPOSITION, (uptr_t)nPos);
    Sci(w.hSci, SCI_ENSUREVISIBLE, (uptr_t)nLine);
    Sci(w.hSci, SCI_SETFIRSTVISIBLELINE, (uptr_t)Sci(w.hSci, SCI_VISIBLEFROMDOCLINE, (uptr_t)nLine));
    QPointF at((double)Sci(w.hSci, SCI_POINTXFROMPOSITION, 0, nPos) + 2,
               (double)Sci(w.hSci, SCI_POINTYFROMPOSITION, 0, nPos) + 3);
    Qt::KeyboardModifiers mods = bCtrl ? Qt::ControlModifier : Qt::NoModifier;
    if (bCtrl) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        QApplication::sendEvent(sci, &down);
    }
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(sci->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(sci->viewport(), &release);
    if (bCtrl) {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(sci, &up);
    }
    Pump();
}

CPoint HostCaret(const TextWindow& w)
{
    return w.editor->m_ptSecond;
}

TEST(Assist, TheEmbeddedTextMenuHoldsTheCommandsOnce)
{
    TextWindow w = OpenText(kGlobal);
    ASSERT_TRUE(w.IsPluginView());
    TextWindow w2 = OpenText("\xD1\xEF\xF0\xE0\xE2\xEE\xF7\xED\xE8\xEA.\xCA\xEE\xED\xF2\xF0\xE0\xE3\xE5\xED\xF2\xFB."
                             "\xD4\xEE\xF0\xEC\xE0.\xCC\xEE\xE4\xF3\xEB\xFC");  // Справочник.Контрагенты.Форма.Модуль
    HMENU hText = ::GetSubMenu(ViewHost::App()->GetTextMenu(), 1);
    for (UINT nID : {20080u, 20081u, 20082u, 20083u}) {
        int nCount = 0;
        for (int i = 0; i < ::GetMenuItemCount(hText); ++i)
            nCount += ::GetMenuItemID(hText, i) == nID;
        EXPECT_EQ(nCount, 1) << nID;
    }
    CloseFrame(w2.frame);
    CloseFrame(w.frame);
}

TEST(Assist, CtrlClickOnAProcedureNameGoesToItsHeaderAndAPlainClickDoesNot)
{
    TextWindow w = OpenText(kGlobal);
    ASSERT_TRUE(w.IsPluginView());
    // Line 72: "\t\tЗаписатьВЖурнал(...)"; the header with the body is line 24.
    const int nCall = PositionOf(w.hSci, CPoint(2, 72)) + 3;
    ClickAt(w, nCall, false);
    EXPECT_EQ(HostCaret(w), CPoint(5, 72));
    EXPECT_TRUE(InSync(w));
    ClickAt(w, nCall, true);
    EXPECT_EQ(HostCaret(w), CPoint(0, 24));
    Paint(w);
    EXPECT_TRUE(InSync(w));
    // Shift+F12 comes back to the name clicked.
    Key(VK_F12, tp::KM_SHIFT);
    Pump();
    EXPECT_EQ(HostCaret(w), CPoint(5, 72));
    EXPECT_TRUE(InSync(w));
    // Ctrl+click on a name that is no procedure of the module moves the
    // caret there and nowhere else.
    const int nOther = PositionOf(w.hSci, CPoint(1, 25)) + 2;  // "Префикс"
    ClickAt(w, nOther, true);
    EXPECT_EQ(HostCaret(w), CPoint(3, 25));
    EXPECT_TRUE(InSync(w));
    EXPECT_TRUE(ViewHost::TakeBoxes().empty());
    CloseFrame(w.frame);
}

}  // namespace
