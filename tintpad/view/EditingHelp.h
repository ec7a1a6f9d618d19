// The view's editing help and the open views: the comment toggle's rule,
// the word-highlight indicator, the key of the comment toggle, and the list
// of open editor views that settings changed at OK are applied to.
#ifndef TINTPAD_EDITINGHELP_H
#define TINTPAD_EDITINGHELP_H

#include "ModuleOutline.h"  // IsWordByte

#include <afxwin.h>

#include <string>

class CTintpadView;

// The indicator that marks the word under the caret.
enum { INDICATOR_WORD_HIGHLIGHT = 9 };

// The message the view posts to itself to mark the word once the caret
// rests (after the paint that followed the keys).
#define WM_TP_WORD_HIGHLIGHT (WM_APP + 0x190)

// Ctrl+K toggles the comment of the selected lines.
bool IsCommentToggleKey(UINT nChar, bool bCtrlDown, bool bShiftDown);

// The comment toggle's rule, for a line comment mark ("//" in the module
// language and JScript, "'" in VBScript). A line counts as commented when
// its first characters after the indentation (blanks and tabs) are the
// mark. Commenting puts the mark at column 0, before the indentation;
// uncommenting takes away the first mark after the indentation. Lines of
// blanks only are left alone unless every line is.
struct CommentEdit
{
    int nColumn;   // where the mark goes or goes away; -1: the line stays
    bool bRemove;  // the mark at nColumn goes
};
// The edits of lines (each line's text without its line end) toggled
// together.
void PlanCommentToggle(const std::string* pLines, int nLines, const std::string& strMark, CommentEdit* pEdits);
// A column of a line after its edit.
int ColumnAfterCommentEdit(int nColumn, const CommentEdit& edit, int nMarkLength);

// The open editor views: each registers when its text is loaded and leaves
// when its window goes.
void RegisterOpenView(CTintpadView* pView);
void UnregisterOpenView(CTintpadView* pView);
// Applies the settings object to every open view (after a dialog's OK).
void ApplySettingsToOpenViews();

#endif
