// The comment toggle: a line comment mark put at the start of the selected
// lines, or taken away when all of them have it. The change is made in the host document,
// as every host-side edit is, and reaches the control through the
// mirrored replacements; the host undoes it in one step.
#include "TintpadView.h"

#include "EditingHelp.h"

#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first column after the line's blanks and tabs.
int IndentEnd(const std::string& strLine)
{
    int n = 0;
    while (n < (int)strLine.size() && IsBlank(strLine[(size_t)n]))
        ++n;
    return n;
}

}  // namespace

bool IsCommentToggleKey(UINT nChar, bool bCtrlDown, bool bShiftDown)
{
    return nChar == 'K' && bCtrlDown && !bShiftDown;
}

void PlanCommentToggle(const std::string* pLines, int nLines, const std::string& strMark, CommentEdit* pEdits)
{
    bool bAllBlank = true, bAllCommented = true;
    for (int i = 0; i < nLines; ++i) {
        const std::string& s = pLines[i];
        int nIndent = IndentEnd(s);
        if (nIndent == (int)s.size())
            continue;
        bAllBlank = false;
        if (s.compare((size_t)nIndent, strMark.size(), strMark) != 0)
            bAllCommented = false;
    }
    for (int i = 0; i < nLines; ++i) {
        const std::string& s = pLines[i];
        int nIndent = IndentEnd(s);
        bool bBlank = nIndent == (int)s.size();
        if (bAllBlank) {
            pEdits[i] = CommentEdit{0, false};
        } else if (bBlank) {
            pEdits[i] = CommentEdit{-1, false};
        } else if (bAllCommented) {
            pEdits[i] = CommentEdit{nIndent, true};
        } else {
            pEdits[i] = CommentEdit{0, false};
        }
    }
}

int ColumnAfterCommentEdit(int nColumn, const CommentEdit& edit, int nMarkLength)
{
    if (edit.nColumn < 0)
        return nColumn;
    if (!edit.bRemove)
        return nColumn > edit.nColumn ? nColumn + nMarkLength : nColumn;
    if (nColumn >= edit.nColumn + nMarkLength)
        return nColumn - nMarkLength;
    return nColumn > edit.nColumn ? edit.nColumn : nColumn;
}

void CTintpadView::OnToggleComment()
{
    CTextDocument* pDoc = GetDocument();
    if (GetScintillaWnd() == NULL || pDoc == NULL || !m_bTextLoaded)
        return;
    // The selection the user sees, also before the control painted.
    const int nAnchor = (int)SendSciMessage(SCI_GETANCHOR);
    const int nCaret = (int)SendSciMessage(SCI_GETCURRENTPOS);
    const int nStart = nAnchor < nCaret ? nAnchor : nCaret;
    const int nEnd = nAnchor < nCaret ? nCaret : nAnchor;
    const int nFirst = (int)SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nStart);
    int nLast = (int)SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nEnd);
    // A selection that ends at the start of a line does not take that line.
    if (nLast > nFirst && nEnd == (int)SendSciMessage(SCI_POSITIONFROMLINE, (WPARAM)nLast))
        --nLast;

    const int nCount = nLast - nFirst + 1;
    std::vector<std::string> lines((size_t)nCount);
    for (int i = 0; i < nCount; ++i) {
        CPoint ptBegin(0, nFirst + i);
        int nLineEnd = (int)SendSciMessage(SCI_GETLINEENDPOSITION, (WPARAM)(nFirst + i));
        int nLineStart = PositionFromHostPoint(ptBegin);
        if (nLineEnd > nLineStart) {
            const char* p = (const char*)SendSciMessage(SCI_GETRANGEPOINTER, (WPARAM)nLineStart,
                                                        (LPARAM)(nLineEnd - nLineStart));
            if (p != NULL)
                lines[(size_t)i].assign(p, (size_t)(nLineEnd - nLineStart));
        }
    }
    // VBScript's line comment is the apostrophe.
    const std::string strMark = ProfileFromModuleName(m_strModuleName) == PROFILE_VBSCRIPT ? "'" : "//";
    const int nMark = (int)strMark.size();
    std::vector<CommentEdit> edits((size_t)nCount);
    PlanCommentToggle(lines.data(), nCount, strMark, edits.data());

    CPoint ptAnchor = HostPointFromPosition(nAnchor);
    CPoint ptCaret = HostPointFromPosition(nCaret);

    // Each line changes within itself, so the other lines' host points
    // stay where they are.
    pDoc->BeginUndoGroup();
    for (int i = 0; i < nCount; ++i) {
        const CommentEdit& edit = edits[(size_t)i];
        if (edit.nColumn < 0)
            continue;
        CPoint pt(edit.nColumn, nFirst + i);
        pDoc->SetSel(pt, edit.bRemove ? CPoint(edit.nColumn + nMark, nFirst + i) : pt);
        pDoc->Replace(edit.bRemove ? "" : strMark.c_str());
    }
    pDoc->EndUndoGroup();

    // The selection stays over the same lines.
    if (ptAnchor.y >= nFirst && ptAnchor.y <= nLast)
        ptAnchor.x = ColumnAfterCommentEdit(ptAnchor.x, edits[(size_t)(ptAnchor.y - nFirst)], nMark);
    if (ptCaret.y >= nFirst && ptCaret.y <= nLast)
        ptCaret.x = ColumnAfterCommentEdit(ptCaret.x, edits[(size_t)(ptCaret.y - nFirst)], nMark);
    MoveCaret(ptAnchor, ptCaret, TRUE);
}
