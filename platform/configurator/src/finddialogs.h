// The text editor's find commands on the shared search (tp/textfind.h).
#ifndef TP_FINDDIALOGS_H
#define TP_FINDDIALOGS_H

#include "TxtEdt.h"

#include <string>

namespace tp {

// A one-line selection, else the word at the caret (selected when
// selectWord), else empty.
std::string SelectionOrWord(CTextEditor* ed, bool selectWord);

// Selects the next match of the shared search from the selection, forward
// from its end or backward from its start; when there is none, false (and
// a message box when report).
bool EditorFind(CTextEditor* ed, bool down, bool report);

// Replaces the selection when it is a match, then finds the next one.
bool EditorReplace(CTextEditor* ed);

// Replaces every match from the top of the text as one undo step; the
// caret goes after the last replacement. Returns how many were replaced.
int EditorReplaceAll(CTextEditor* ed);

}  // namespace tp

#endif
