/* MessageBoxA: a real QMessageBox with a display; answered by the test's
 * handler or by the default button when there is none, never blocking. */
#include <windows.h>
#include <tp/cp1251.h>
#include <tp/qtwin.h>

#include "dlg_modal.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>

#include <algorithm>
#include <vector>

namespace tp {

static MessageBoxHandler& BoxHandler() {
    static MessageBoxHandler handler;
    return handler;
}

void SetMessageBoxHandler(MessageBoxHandler handler) { BoxHandler() = std::move(handler); }

std::vector<MessageBoxRecord>& MessageBoxLog() {
    static std::vector<MessageBoxRecord> log;
    return log;
}

/* The buttons of a box type, left to right. */
static std::vector<int> BoxButtons(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

/* MB_DEFBUTTONn names the n-th button; one past the last falls back to the first. */
static int DefaultButton(UINT type) {
    std::vector<int> buttons = BoxButtons(type);
    size_t n = (type & MB_DEFMASK) >> 8;
    return n < buttons.size() ? buttons[n] : buttons[0];
}

static int ShowQtBox(const MessageBoxRecord& box) {
    /* no Qt parent: the owner is disabled while the box is up, and a child
     * of a disabled widget would take no clicks; it is centred instead */
    QMessageBox mb;
    mb.setTextFormat(Qt::PlainText);  // the text as it stands, never read as markup
    mb.setText(FromCp1251(box.text.c_str()));
    mb.setWindowTitle(FromCp1251(box.caption.c_str()));
    switch (box.flags & MB_ICONMASK) {
    case MB_ICONHAND: mb.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: mb.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: mb.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: mb.setIcon(QMessageBox::Information); break;
    default: break;
    }
    /* the buttons read as on a Russian system */
    struct Pair { int id; QMessageBox::StandardButton qt; const char* text; };
    static const Pair pairs[] = {
        {IDOK, QMessageBox::Ok, "ОК"},               {IDCANCEL, QMessageBox::Cancel, "Отмена"},
        {IDABORT, QMessageBox::Abort, "Прервать"},   {IDRETRY, QMessageBox::Retry, "Повторить"},
        {IDIGNORE, QMessageBox::Ignore, "Пропустить"}, {IDYES, QMessageBox::Yes, "Да"},
        {IDNO, QMessageBox::No, "Нет"}};
    int def = DefaultButton(box.flags);
    std::vector<int> ids = BoxButtons(box.flags);
    for (int id : ids)
        for (const Pair& p : pairs)
            if (p.id == id) {
                QPushButton* b = mb.addButton(p.qt);
                b->setText(QString::fromUtf8(p.text));
                if (id == def) mb.setDefaultButton(b);
            }
    bool hasCancel = std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end();
    if (ids.size() == 1) mb.setEscapeButton(mb.buttons().first());
    /* closed without a button: Cancel when there is one, else the only button */
    int answer = hasCancel ? IDCANCEL : ids[0];
    if (box.owner && IsWindow(box.owner))
        if (QWidget* owner = OuterWidget(box.owner)) {
            mb.adjustSize();
            QRect area = owner->frameGeometry();
            mb.move(area.center() - QPoint(mb.width() / 2, mb.height() / 2));
        }
    ModalOwnerDisabler disable(box.owner);
    mb.exec();
    for (const Pair& p : pairs)
        if (mb.clickedButton() && mb.standardButton(mb.clickedButton()) == p.qt) answer = p.id;
    return answer;
}

}  // namespace tp

/* Keeps: the button sets, icons and MB_DEFBUTTONn of the documented flags;
 * the answer is the id of the button chosen; a null caption reads "Ошибка".
 * Every box is recorded. */
// FIXME: no MB_HELP button and no system-modal behaviour.
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    tp::MessageBoxRecord box;
    box.owner = hWnd;
    box.text = lpText ? lpText : "";
    box.caption = lpCaption ? lpCaption : "\xCE\xF8\xE8\xE1\xEA\xE0";  // Ошибка
    box.flags = uType;
    box.answer = tp::DefaultButton(uType);
    if (tp::BoxHandler()) {
        tp::MessageBoxHandler handler = tp::BoxHandler();
        box.answer = handler(box);
    } else if (tp::HaveDisplay()) {
        tp::EnsureApplication();
        box.answer = tp::ShowQtBox(box);
    }
    tp::MessageBoxLog().push_back(box);
    return box.answer;
}
