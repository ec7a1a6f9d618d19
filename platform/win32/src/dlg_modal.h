/* Shared pieces of the modal windows (dialog boxes, message boxes, common
 * dialogs). */
#ifndef TP_DLG_MODAL_H
#define TP_DLG_MODAL_H

#include <windows.h>

namespace tp {

/* Whether real windows can be shown and waited on: false on the offscreen
 * and minimal platforms, where modal windows answer without blocking. */
bool HaveDisplay();

/* Disables the owner window for the lifetime of the object and enables it
 * again afterwards, when it had been enabled. */
class ModalOwnerDisabler {
public:
    explicit ModalOwnerDisabler(HWND owner);
    ~ModalOwnerDisabler();
    ModalOwnerDisabler(const ModalOwnerDisabler&) = delete;
    ModalOwnerDisabler& operator=(const ModalOwnerDisabler&) = delete;

private:
    HWND owner_;
    bool reenable_;
};

}  // namespace tp

#endif
