/* Scripting the common dialogs in tests. A handler set here answers
 * ChooseFontA / ChooseColorA in place of the real Qt dialog: it may change
 * the structure (the chosen font or colour) and returns TRUE for OK or FALSE
 * for Cancel. Without a handler the real dialog is shown when there is a
 * display; on the offscreen platform the call returns FALSE at once. */
#ifndef TP_QTDIALOGS_H
#define TP_QTDIALOGS_H

#include <windows.h>
#include <commdlg.h>
#include <functional>

namespace tp {
TP_BEGIN_EXPORTS

typedef std::function<BOOL(CHOOSEFONTA& cf)> ChooseFontHandler;
typedef std::function<BOOL(CHOOSECOLORA& cc)> ChooseColorHandler;
/* One handler each per process; an empty function removes it. */
void SetChooseFontHandler(ChooseFontHandler handler);
void SetChooseColorHandler(ChooseColorHandler handler);

TP_END_EXPORTS
}  // namespace tp

#endif
