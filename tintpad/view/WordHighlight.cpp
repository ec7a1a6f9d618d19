// The word under the caret marked wherever it stands in the visible lines:
// the same identifier, whole word, letters compared without regard to case
// (Windows-1251), in code only (not in comments, strings or dates). The
// marking runs once the caret rests: the view posts itself a message at
// the paint that follows a move, an edit or a scroll, so a key never waits
// for it.
#include "TintpadView.h"

#include "EditingHelp.h"
#include "EditorOptions.h"

#include <tp/cp1251.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Styles that mark identifiers, by lexer.
bool IsIdentifierStyle(int nLexer, int nStyle)
{
    switch (nLexer) {
    case SCLEX_MODULE: return nStyle == SCE_MODULE_IDENTIFIER || nStyle == SCE_MODULE_USERKEYWORD;
    case SCLEX_VBSCRIPT: return nStyle == 7;  // SCE_B_IDENTIFIER
    case SCLEX_CPP: return nStyle == 11;      // SCE_C_IDENTIFIER
    default: return false;
    }
}

// A light amber box under the text, its outline a little stronger.
const COLORREF kHighlightColour = RGB(0xFF, 0xB0, 0x30);

}  // namespace

// The indicator's look, once per control: each of these messages redraws
// the whole control.
void CTintpadView::SetUpWordIndicator()
{
    SendSciMessage(SCI_INDICSETSTYLE, INDICATOR_WORD_HIGHLIGHT, INDIC_STRAIGHTBOX);
    SendSciMessage(SCI_INDICSETFORE, INDICATOR_WORD_HIGHLIGHT, (LPARAM)kHighlightColour);
    SendSciMessage(SCI_INDICSETALPHA, INDICATOR_WORD_HIGHLIGHT, 90);
    SendSciMessage(SCI_INDICSETOUTLINEALPHA, INDICATOR_WORD_HIGHLIGHT, 200);
    SendSciMessage(SCI_INDICSETUNDER, INDICATOR_WORD_HIGHLIGHT, 1);
}

// A paint that changed none of what the marking depends on (a repaint, or
// one after text below the screen was lexed) posts nothing.
void CTintpadView::ScheduleWordHighlight()
{
    if (m_bWordHighlightPending || m_hWnd == NULL)
        return;
    if (GetScintillaWnd() != NULL && m_bTextLoaded && CurrentWordHighlightKey() == m_lastHighlight)
        return;
    m_bWordHighlightPending = true;
    PostMessage(WM_TP_WORD_HIGHLIGHT);
}

CTintpadView::WordHighlightKey CTintpadView::CurrentWordHighlightKey()
{
    // The last document line on the screen changes with the screen's size
    // and with folds opened or closed above it.
    const int nTop = (int)SendSciMessage(SCI_GETFIRSTVISIBLELINE);
    const WordHighlightKey key = {
        (int)SendSciMessage(SCI_GETCURRENTPOS), (int)SendSciMessage(SCI_GETANCHOR), nTop,
        (int)SendSciMessage(SCI_DOCLINEFROMVISIBLE, (WPARAM)(nTop + SendSciMessage(SCI_LINESONSCREEN))),
        m_nTextChanges};
    return key;
}

LRESULT CTintpadView::OnWordHighlightMessage(WPARAM, LPARAM)
{
    m_bWordHighlightPending = false;
    UpdateWordHighlight();
    return 0;
}

void CTintpadView::UpdateWordHighlight(bool bForce)
{
    if (GetScintillaWnd() == NULL || !m_bTextLoaded)
        return;
    const WordHighlightKey key = CurrentWordHighlightKey();
    if (!bForce && key == m_lastHighlight)
        return;
    const bool bTextChanged = key.nTextChanges != m_lastHighlight.nTextChanges;
    m_lastHighlight = key;

    std::vector<std::pair<int, int>> ranges;
    if (GetEditorOptions().bHighlightWord)
        FindWordRanges(ranges);
    if (!bForce && !bTextChanged && ranges == m_wordRanges)
        return;
    // The indicator changes only where the marks do: a change repaints the
    // lines it touches (one above the screen repaints all of it). The marks
    // it holds are read from the control itself, as an edit may have moved
    // them with the text.
    SendSciMessage(SCI_SETINDICATORCURRENT, INDICATOR_WORD_HIGHLIGHT);
    const int nLength = (int)SendSciMessage(SCI_GETLENGTH);
    for (int nPos = 0; nPos < nLength;) {
        int nEnd = (int)SendSciMessage(SCI_INDICATOREND, INDICATOR_WORD_HIGHLIGHT, nPos);
        if (nEnd <= nPos)
            nEnd = nLength;
        if (SendSciMessage(SCI_INDICATORVALUEAT, INDICATOR_WORD_HIGHLIGHT, nPos) &&
            !std::binary_search(ranges.begin(), ranges.end(), std::make_pair(nPos, nEnd)))
            SendSciMessage(SCI_INDICATORCLEARRANGE, (WPARAM)nPos, nEnd - nPos);
        nPos = nEnd;
    }
    // Filling a range already marked changes nothing and repaints nothing.
    for (const auto& r : ranges)
        SendSciMessage(SCI_INDICATORFILLRANGE, (WPARAM)r.first, r.second - r.first);
    m_wordRanges.swap(ranges);
}

void CTintpadView::FindWordRanges(std::vector<std::pair<int, int>>& ranges)
{
    const int nCaret = (int)SendSciMessage(SCI_GETCURRENTPOS);
    if (nCaret != (int)SendSciMessage(SCI_GETANCHOR))
        return;  // a selection shows itself

    // The word the caret is in or touches.
    const int nLine = (int)SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nCaret);
    const int nLineStart = (int)SendSciMessage(SCI_POSITIONFROMLINE, (WPARAM)nLine);
    const int nLineEnd = (int)SendSciMessage(SCI_GETLINEENDPOSITION, (WPARAM)nLine);
    if (nLineEnd <= nLineStart)
        return;
    const unsigned char* pLine = (const unsigned char*)SendSciMessage(
        SCI_GETRANGEPOINTER, (WPARAM)nLineStart, (LPARAM)(nLineEnd - nLineStart));
    if (pLine == NULL)
        return;
    int nWordStart = nCaret - nLineStart, nWordEnd = nWordStart;
    while (nWordStart > 0 && IsWordByte(pLine[nWordStart - 1]))
        --nWordStart;
    while (nWordEnd < nLineEnd - nLineStart && IsWordByte(pLine[nWordEnd]))
        ++nWordEnd;
    if (nWordEnd == nWordStart || (pLine[nWordStart] >= '0' && pLine[nWordStart] <= '9'))
        return;
    const int nLexer = (int)SendSciMessage(SCI_GETLEXER);
    if (!IsIdentifierStyle(nLexer, (int)SendSciMessage(SCI_GETSTYLEAT, (WPARAM)(nLineStart + nWordStart))))
        return;
    std::string strWord((const char*)pLine + nWordStart, (size_t)(nWordEnd - nWordStart));
    for (char& c : strWord)
        c = (char)tp::Cp1251Lower((unsigned char)c);

    // The lines on the screen, one row more for a line cut at the bottom;
    // lines hidden in folds take no rows and are not looked at.
    const int nTopRow = (int)SendSciMessage(SCI_GETFIRSTVISIBLELINE);
    const int nRows = (int)SendSciMessage(SCI_LINESONSCREEN) + 1;
    const int nLines = (int)SendSciMessage(SCI_GETLINECOUNT);
    int nPrevLine = -1;
    for (int nRow = nTopRow; nRow <= nTopRow + nRows; ++nRow) {
        int nDocLine = (int)SendSciMessage(SCI_DOCLINEFROMVISIBLE, (WPARAM)nRow);
        if (nDocLine <= nPrevLine || nDocLine >= nLines)
            break;
        nPrevLine = nDocLine;
        FindWordInLine(nDocLine, strWord, nLexer, ranges);
    }
}

void CTintpadView::FindWordInLine(int nLine, const std::string& strLowerWord, int nLexer,
                                  std::vector<std::pair<int, int>>& ranges)
{
    const int nFrom = (int)SendSciMessage(SCI_POSITIONFROMLINE, (WPARAM)nLine);
    const int nTo = (int)SendSciMessage(SCI_GETLINEENDPOSITION, (WPARAM)nLine);
    const int n = nTo - nFrom, nWord = (int)strLowerWord.size();
    if (n < nWord)
        return;
    const unsigned char* p =
        (const unsigned char*)SendSciMessage(SCI_GETRANGEPOINTER, (WPARAM)nFrom, (LPARAM)n);
    if (p == NULL)
        return;
    for (int i = 0; i + nWord <= n; ++i) {
        if (!IsWordByte(p[i]))
            continue;
        // i starts a word; its end:
        int nEnd = i;
        while (nEnd < n && IsWordByte(p[nEnd]))
            ++nEnd;
        if (nEnd - i == nWord) {
            int j = 0;
            while (j < nWord && (char)tp::Cp1251Lower(p[i + j]) == strLowerWord[(size_t)j])
                ++j;
            if (j == nWord && IsIdentifierStyle(nLexer, (int)SendSciMessage(SCI_GETSTYLEAT, (WPARAM)(nFrom + i))))
                ranges.push_back({nFrom + i, nFrom + nEnd});
        }
        i = nEnd;
    }
}
