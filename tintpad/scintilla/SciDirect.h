// The two things every user of a Scintilla control's direct access needs:
// sending one message through a direct function and pointer, and turning
// the host's points into control positions and back. The wrapper
// (CScintillaWnd) and the editor view each keep their own copies of the
// function and the pointer and both send through these.
#ifndef TINTPAD_SCIDIRECT_H
#define TINTPAD_SCIDIRECT_H

#include <afxwin.h>

#include <Scintilla.h>

// Calls pfn with ptr and the message. When either is null it shows
// "SendSciMessage: pDirectFunction or pDirectPointer is NULL while sending
// msg N" in a plain message box and yields 0.
inline LRESULT SendSciDirect(SciFnDirect pfn, sptr_t ptr, UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    if (pfn != NULL && ptr != 0)
        return (LRESULT)pfn(ptr, nMsg, wParam, lParam);
    CString strText;
    strText.Format("SendSciMessage: pDirectFunction or pDirectPointer is NULL while sending msg %u", nMsg);
    AfxMessageBox(strText, MB_OK);
    return 0;
}

// Host points: y = line (from 0), x = byte offset within the line. A point
// converts to the control position by line start plus x, and back by the
// position's line and its distance from that line's start; tabs count one
// byte on both sides.
inline int PositionFromHostPoint(SciFnDirect pfn, sptr_t ptr, CPoint pt)
{
    return (int)SendSciDirect(pfn, ptr, SCI_POSITIONFROMLINE, (WPARAM)pt.y) + pt.x;
}

inline CPoint HostPointFromPosition(SciFnDirect pfn, sptr_t ptr, int nPos)
{
    int nLine = (int)SendSciDirect(pfn, ptr, SCI_LINEFROMPOSITION, (WPARAM)nPos);
    int nLineStart = (int)SendSciDirect(pfn, ptr, SCI_POSITIONFROMLINE, (WPARAM)nLine);
    return CPoint(nPos - nLineStart, nLine);
}

// Puts two host points in text order: by line, then by column.
inline void OrderHostPoints(CPoint& ptFirst, CPoint& ptSecond)
{
    if (ptFirst.y > ptSecond.y || (ptFirst.y == ptSecond.y && ptFirst.x > ptSecond.x)) {
        CPoint pt = ptFirst;
        ptFirst = ptSecond;
        ptSecond = pt;
    }
}

#endif
