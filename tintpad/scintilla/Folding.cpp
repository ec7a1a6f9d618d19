// Fold operations of CScintillaWnd over the folds that the control's lexer
// computes.
#include "ScintillaWnd.h"

#include "SettingsRecord.h"

int CScintillaWnd::FoldOnOpenMask(const SettingsRecord& settings)
{
    int nMask = 0;
    if (settings.FoldMethodsOnOpen)
        nMask |= FOLD_CATEGORY_METHOD;
    if (settings.FoldLoopsOnOpen)
        nMask |= FOLD_CATEGORY_LOOP;
    if (settings.FoldConditionsOnOpen)
        nMask |= FOLD_CATEGORY_CONDITION;
    if (settings.FoldCustomBlocksOnOpen)
        nMask |= FOLD_CATEGORY_CUSTOM;
    if (settings.FoldCommentsOnOpen)
        nMask |= FOLD_CATEGORY_COMMENT;
    return nMask;
}

int CScintillaWnd::CollapseAll()
{
    SendSciMessage(SCI_FOLDBYCATEGORY, (WPARAM)-1, 0);
    // Collapsing changes which lines are on display, so the caret is scrolled back into view.
    return SendSciMessage(SCI_SCROLLCARET);
}

int CScintillaWnd::ExpandAll()
{
    SendSciMessage(SCI_EXPANDALLFOLDS, 0, 0);
    return SendSciMessage(SCI_SCROLLCARET);
}

int CScintillaWnd::FoldOnOpen(const SettingsRecord& settings)
{
    return SendSciMessage(SCI_FOLDBYCATEGORY, (WPARAM)FoldOnOpenMask(settings), 0);
}

void CScintillaWnd::ExpandFoldAt(int nPos, bool bEnclosing)
{
    int nLine = SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nPos);
    // Only a header line can be toggled. From a line inside a block the search goes up to the
    // parent header, or stops when the caller did not ask for the enclosing block.
    if ((SendSciMessage(SCI_GETFOLDLEVEL, (WPARAM)nLine) & SC_FOLDLEVELHEADERFLAG) == 0) {
        if (!bEnclosing)
            return;
        nLine = SendSciMessage(SCI_GETFOLDPARENT, (WPARAM)nLine);
    }
    // The parent is -1 outside any block. Testing for a collapsed state first keeps the toggle
    // from closing an open block.
    if (nLine != -1 && SendSciMessage(SCI_GETFOLDEXPANDED, (WPARAM)nLine) == 0)
        SendSciMessage(SCI_TOGGLEFOLD, (WPARAM)nLine);
    // Outer blocks may still hide the line; SCI_ENSUREVISIBLE opens those as well.
    if (bEnclosing)
        SendSciMessage(SCI_ENSUREVISIBLE, (WPARAM)SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nPos));
}

int CScintillaWnd::ToggleFoldAt(int nPos, bool bWithNested)
{
    int nLine = SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nPos);
    if (bWithNested)
        return SendSciMessage(SCI_TOGGLEFOLDTREE, (WPARAM)nLine, 0);
    return SendSciMessage(SCI_TOGGLEFOLD, (WPARAM)nLine, 0);
}
