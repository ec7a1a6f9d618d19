// CTintpadView: the words of the block at the caret and the block check.
#include "BlockMatch.h"
#include "EditorOptions.h"

#include <vector>

#include "TintpadView.h"
#include "../res/resource.h"

namespace {

const int kModuleLexer = 90;

// The colours (COLORREF) of the marks.
const COLORREF kBlockWordsColour = RGB(0x30, 0x90, 0xE0);
const COLORREF kBlockCheckColour = RGB(0xE0, 0x00, 0x00);

bool NoModifiers()
{
    return ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_MENU) >= 0;
}

}  // namespace

bool BlockChecksOn()
{
    return GetEditorOptions().bCheckBlocks;
}

void CTintpadView::SetUpBlockMarks()
{
    if (GetScintillaWnd() == NULL)
        return;
    SendSciMessage(SCI_INDICSETSTYLE, kBlockWordsIndicator, INDIC_ROUNDBOX);
    SendSciMessage(SCI_INDICSETFORE, kBlockWordsIndicator, kBlockWordsColour);
    SendSciMessage(SCI_INDICSETALPHA, kBlockWordsIndicator, 70);
    SendSciMessage(SCI_INDICSETUNDER, kBlockWordsIndicator, 1);
    SendSciMessage(SCI_INDICSETSTYLE, kBlockCheckIndicator, INDIC_SQUIGGLE);
    SendSciMessage(SCI_INDICSETFORE, kBlockCheckIndicator, kBlockCheckColour);
    // A thin bar at the left of the bookmark margin: a bookmark's circle
    // on the same line stays visible beside it.
    SendSciMessage(SCI_MARKERDEFINE, kBlockCheckMarker, SC_MARK_LEFTRECT);
    SendSciMessage(SCI_MARKERSETBACK, kBlockCheckMarker, kBlockCheckColour);
    if (BlockChecksOn())
        SendSciMessage(SCM_SETBLOCKCHECK, kBlockCheckIndicator, kBlockCheckMarker);
    else
        SendSciMessage(SCM_SETBLOCKCHECK, (WPARAM)-1, -1);
}

// The words of the block at pos, as start/end pairs.
static std::vector<Sci_Position> BlockWordsAt(CTintpadView* pView, int nPos)
{
    std::vector<Sci_Position> words;
    if (pView->SendSciMessage(SCI_GETLEXER) != kModuleLexer)
        return words;
    const int n = (int)pView->SendSciMessage(SCM_BLOCKWORDS, (WPARAM)nPos, 0);
    if (n <= 0)
        return words;
    words.resize(2 * (size_t)n);
    pView->SendSciMessage(SCM_BLOCKWORDS, (WPARAM)nPos, (LPARAM)words.data());
    return words;
}

void CTintpadView::UpdateBlockHighlight(const SCNotification* pNotify)
{
    if (GetScintillaWnd() == NULL)
        return;
    // Scrolling alone moves no caret and changes no word.
    if (!(pNotify->updated & (SC_UPDATE_CONTENT | SC_UPDATE_SELECTION)))
        return;
    const int nCaret = (int)SendSciMessage(SCI_GETCURRENTPOS);
    std::vector<Sci_Position> words = BlockWordsAt(this, nCaret);
    // The caret moving within the same block changes nothing on the screen
    // (after an edit the marks are set anew: the text under them changed).
    if (!(pNotify->updated & SC_UPDATE_CONTENT) && words == m_aBlockWordsShown)
        return;
    const int nCurrent = (int)SendSciMessage(SCI_GETINDICATORCURRENT);
    SendSciMessage(SCI_SETINDICATORCURRENT, kBlockWordsIndicator);
    if (!m_aBlockWordsShown.empty())
        SendSciMessage(SCI_INDICATORCLEARRANGE, 0, SendSciMessage(SCI_GETLENGTH));
    for (size_t i = 0; i + 1 < words.size(); i += 2)
        SendSciMessage(SCI_INDICATORFILLRANGE, (WPARAM)words[i], (LPARAM)(words[i + 1] - words[i]));
    m_aBlockWordsShown.swap(words);
    SendSciMessage(SCI_SETINDICATORCURRENT, nCurrent);
}

bool CTintpadView::OnBlockKey(UINT nChar)
{
    if (!NoModifiers())
        return false;
    if (nChar == VK_F11)
        OnBlockCommand(ID_TINTER_NEXT_BLOCK_WORD);
    else if (nChar == VK_F8)
        OnBlockCommand(ID_TINTER_NEXT_BLOCK_MARK);
    else
        return false;
    return true;
}

void CTintpadView::OnBlockCommand(UINT nID)
{
    if (GetScintillaWnd() == NULL)
        return;
    const int nCaret = (int)SendSciMessage(SCI_GETCURRENTPOS);
    int nTarget = -1;
    if (nID == ID_TINTER_NEXT_BLOCK_WORD) {
        // The word after the one at the caret, the first after the last.
        const std::vector<Sci_Position> words = BlockWordsAt(this, nCaret);
        const size_t n = words.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            if (words[2 * i] <= nCaret && nCaret <= words[2 * i + 1]) {
                nTarget = (int)words[2 * ((i + 1) % n)];
                break;
            }
        }
    } else if (nID == ID_TINTER_NEXT_BLOCK_MARK) {
        // The marks of the whole text: what is not lexed yet is lexed.
        SendSciMessage(SCI_COLOURISE, SendSciMessage(SCI_GETENDSTYLED), -1);
        const int nLength = (int)SendSciMessage(SCI_GETLENGTH);
        const int ind = kBlockCheckIndicator;
        // The start of the first mark after the one at the caret, from the
        // top again when there is none.
        int p = nCaret;
        if (p < nLength && SendSciMessage(SCI_INDICATORVALUEAT, ind, p))
            p = (int)SendSciMessage(SCI_INDICATOREND, ind, p);
        for (int nPass = 0; nPass < 2 && nTarget < 0; ++nPass) {
            if (p < nLength && !SendSciMessage(SCI_INDICATORVALUEAT, ind, p))
                p = (int)SendSciMessage(SCI_INDICATOREND, ind, p);
            if (p < nLength && SendSciMessage(SCI_INDICATORVALUEAT, ind, p))
                nTarget = p;
            p = 0;
        }
    }
    if (nTarget < 0)
        return;
    SendSciMessage(SCI_ENSUREVISIBLE, SendSciMessage(SCI_LINEFROMPOSITION, nTarget));
    SendSciMessage(SCI_GOTOPOS, nTarget);
}
