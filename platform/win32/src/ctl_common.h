/* Helpers shared by the built-in control classes. */
#ifndef TP_CTL_COMMON_H
#define TP_CTL_COMMON_H

#include <windows.h>
#include <QString>
#include <string>

class QWidget;

namespace tp {

/* WM_COMMAND(MAKEWPARAM(id, code), hwnd) to the control's parent. */
void NotifyParent(HWND control, UINT code);

/* WM_GETTEXT's copy: at most cch - 1 bytes and a terminator; returns the
 * count copied (0 for a null buffer or cch 0). */
LRESULT CopyTextOut(const std::string& text, WPARAM cch, LPARAM buffer);

/* Text of a control label for Qt: CP1251 to Unicode; "&" mnemonics kept
 * (Qt reads them the same way). */
QString LabelText(const char* cp1251);

/* The control's style bits. */
DWORD ControlStyle(HWND hwnd);

/* Registers the built-in classes once (BUTTON, EDIT, LISTBOX, STATIC,
 * RICHEDIT, the dialog class). */
void RegisterBuiltinClasses();
void RegisterButtonClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterStaticClass();
void RegisterRichEditClass();
void RegisterDialogClass();

/* The dialog a control belongs to (its nearest ancestor of the dialog
 * class), or null. */
HWND DialogOfControl(HWND control);
/* The dialog manager's step of the input path, as a dialog's message loop
 * runs it: a key message for a dialog or one of its controls goes to
 * IsDialogMessageA of that dialog. True when the dialog took it (it is then
 * not dispatched). */
bool DialogKeyFromInput(MSG& msg);

}  // namespace tp

#endif
