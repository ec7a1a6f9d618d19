// CEditAssist: completion, the procedure list, go to a procedure's header
// and back.
#include "EditAssist.h"

#include "EditorOptions.h"
#include "CompletionList.h"
#include "HostText.h"
#include "ProcedureListDlg.h"
#include "TintpadView.h"
#include "../res/resource.h"
#include "../settings/SettingsDlg.h"

namespace {

// How far back a Ctrl+Space with no letters typed looks for a keyword to
// tell the alphabet the module is written in.
const int kAlphabetLookBack = 4000;
// Lines shown above a header the view jumps to.
const int kLinesAboveHeader = 1;
// Jumps remembered for the way back.
const size_t kMaxBack = 64;
// The list's height in entries.
const int kListRows = 12;
// Changes the kept outline follows before it is read anew instead.
const size_t kMaxPendingShifts = 256;

const struct { UINT nID; const char* pszUtf8; } kMenuItems[] = {
    {ID_TINTER_COMPLETE, "Дополнить слово\tCtrl+Space"},
    {ID_TINTER_PROCEDURE_LIST, "Процедуры модуля...\tCtrl+F12"},
    {ID_TINTER_GOTO_DEFINITION, "Перейти к процедуре\tF12"},
    {ID_TINTER_GO_BACK, "Вернуться\tShift+F12"},
};

bool KeyDown(int nVirtKey)
{
    return ::GetKeyState(nVirtKey) < 0;
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Styles in which a word is code, not text: comments, strings, dates and
// numbers of each profile's lexer are not.
bool IsCodeStyle(LanguageProfile nProfile, int nStyle)
{
    switch (nProfile) {
    case PROFILE_VBSCRIPT:  // comment, number, string, unclosed string
        return nStyle != 1 && nStyle != 2 && nStyle != 4 && nStyle != 9;
    case PROFILE_JSCRIPT:   // comments, numbers, strings, characters, regular expressions
        return !(nStyle >= 1 && nStyle <= 4) && nStyle != 6 && nStyle != 7 && nStyle != 12 && nStyle != 13 &&
               nStyle != 14 && nStyle != 15 && nStyle != 17 && nStyle != 18;
    default:
        return nStyle != SCE_MODULE_COMMENT && nStyle != SCE_MODULE_STRING && nStyle != SCE_MODULE_DATE &&
               nStyle != SCE_MODULE_NUMBER;
    }
}

LanguageProfile ProfileOf(CTintpadView* pView)
{
    return ProfileFromModuleName(pView->m_strModuleName);
}

unsigned char CharAt(CTintpadView* pView, int nPos)
{
    return (unsigned char)pView->SendSciMessage(SCI_GETCHARAT, (WPARAM)nPos);
}

int StyleAt(CTintpadView* pView, int nPos)
{
    return (int)pView->SendSciMessage(SCI_GETSTYLEAT, (WPARAM)nPos) & 0xFF;
}

int Caret(CTintpadView* pView)
{
    return (int)pView->SendSciMessage(SCI_GETCURRENTPOS);
}

// The start of the word that ends at nPos.
int WordStartBefore(CTintpadView* pView, int nPos)
{
    int nStart = nPos;
    while (nStart > 0 && IsWordByte(CharAt(pView, nStart - 1)))
        --nStart;
    return nStart;
}

std::string TextBetween(CTintpadView* pView, int nStart, int nEnd)
{
    std::string strText;
    if (nEnd <= nStart)
        return strText;
    strText.assign((size_t)(nEnd - nStart) + 1, '\0');
    Sci_TextRange range;
    range.chrg.cpMin = nStart;
    range.chrg.cpMax = nEnd;
    range.lpstrText = &strText[0];
    pView->SendSciMessage(SCI_GETTEXTRANGE, 0, (LPARAM)&range);
    strText.resize((size_t)(nEnd - nStart));
    return strText;
}

// Whether the place before nPos is code: styles there are brought up to
// date first (the character just typed may not be styled yet).
bool InCode(CTintpadView* pView, int nWordStart, int nPos)
{
    pView->SendSciMessage(SCI_COLOURISE, (WPARAM)pView->SendSciMessage(SCI_GETENDSTYLED), (LPARAM)nPos);
    const int nAt = nWordStart < nPos ? nWordStart : nPos - 1;
    return nAt < 0 || IsCodeStyle(ProfileOf(pView), StyleAt(pView, nAt));
}

// The alphabet of the nearest keyword before nPos; Russian when none.
bool CyrillicBefore(CTintpadView* pView, int nPos)
{
    const int nStop = nPos > kAlphabetLookBack ? nPos - kAlphabetLookBack : 0;
    for (int p = nPos - 1; p >= nStop; --p) {
        const unsigned char c = CharAt(pView, p);
        if (!tp::Cp1251IsLetter(c) || StyleAt(pView, p) != SCE_MODULE_KEYWORD)
            continue;
        return IsCyrillicWord(std::string(1, (char)c));
    }
    return true;
}

}  // namespace

void CEditAssist::AppendMenuItems(HMENU hMenu)
{
    ::AppendMenuA(hMenu, MF_SEPARATOR, 0, NULL);
    for (const auto& item : kMenuItems)
        ::AppendMenuA(hMenu, MF_STRING, item.nID, HostText(item.pszUtf8).c_str());
}

void CEditAssist::OnTextLoaded(CTintpadView* pView)
{
    if (pView->GetScintillaWnd() == NULL || ProfileOf(pView) != PROFILE_MODULE)
        return;
    // A click on a name is reported (SCN_HOTSPOTCLICK); the name looks the
    // same as before.
    pView->SendSciMessage(SCI_STYLESETHOTSPOT, SCE_MODULE_IDENTIFIER, TRUE);
    pView->SendSciMessage(SCI_SETHOTSPOTACTIVEUNDERLINE, FALSE);
}

// ---- Keys -------------------------------------------------------------------------------

bool CEditAssist::OnKeyDown(CTintpadView* pView, UINT nChar)
{
    m_nSwallow = 0;
    if (m_bWriting || pView->GetScintillaWnd() == NULL)
        return false;
    const bool bCtrl = KeyDown(VK_CONTROL), bShift = KeyDown(VK_SHIFT), bAlt = KeyDown(VK_MENU);
    if (m_bOpen && (nChar == VK_RETURN || nChar == VK_TAB) && !bCtrl && !bAlt) {
        m_nSwallow = nChar == VK_RETURN ? '\r' : '\t';
        const int nIndex = (int)pView->SendSciMessage(SCI_AUTOCGETCURRENT);
        if (nIndex >= 0 && nIndex < (int)m_aShown.size())
            TakeEntry(pView, m_aShown[(size_t)nIndex]);
        else
            CloseList(pView);
        return true;
    }
    if (nChar == VK_SPACE && bCtrl && !bShift && !bAlt) {
        m_nSwallow = ' ';
        OpenList(pView, false);
        return true;
    }
    if (nChar == VK_F12 && !bAlt) {
        if (bCtrl && !bShift)
            ShowProcedureList(pView);
        else if (bShift && !bCtrl)
            GoBack(pView);
        else if (!bCtrl && !bShift)
            GoToDefinition(pView);
        else
            return false;
        return true;
    }
    return false;
}

bool CEditAssist::SwallowChar(UINT nChar)
{
    if (m_bWriting || m_nSwallow == 0)
        return false;
    const bool bSwallow = (nChar & 0xFF) == m_nSwallow;
    m_nSwallow = 0;
    return bSwallow;
}

void CEditAssist::AfterChar(CTintpadView* pView, UINT nChar)
{
    if (m_bWriting || pView->GetScintillaWnd() == NULL)
        return;
    if (m_bOpen) {
        Refilter(pView, true);
        return;
    }
    const EditorOptions& options = GetEditorOptions();
    const unsigned char c = (unsigned char)(nChar & 0xFF);
    if (!options.bAutoComplete || !IsWordByte(c) || IsDigit(c))
        return;
    // Only when the word reaches the number: a word the person went on
    // typing after closing the list stays without it.
    const int nCaret = Caret(pView);
    if (pView->SendSciMessage(SCI_GETSELECTIONSTART) != nCaret)
        return;
    const int nStart = WordStartBefore(pView, nCaret);
    if (nCaret - nStart != options.nAutoCompleteChars || IsDigit(CharAt(pView, nStart)))
        return;
    // Letters typed in front of a word make no new word: no list there
    // (Ctrl+Space still opens one).
    if (IsWordByte(CharAt(pView, nCaret)))
        return;
    OpenList(pView, true);
}

// ---- The list -----------------------------------------------------------------------------

void CEditAssist::OpenList(CTintpadView* pView, bool bTyped)
{
    CScintillaWnd* pWnd = pView->GetScintillaWnd();
    if (pWnd == NULL)
        return;
    const int nCaret = Caret(pView);
    const int nStart = WordStartBefore(pView, nCaret);
    if (IsDigit(CharAt(pView, nStart)) && nStart < nCaret)
        return;  // a number
    if (!InCode(pView, nStart, nCaret))
        return;
    const LanguageProfile nProfile = ProfileOf(pView);
    static const CModuleOutline s_none;
    const CModuleOutline& outline = nProfile == PROFILE_MODULE ? Outline(pView) : s_none;
    const std::string strTyped = TextBetween(pView, nStart, nCaret);
    const bool bCyrillic = nStart < nCaret ? IsCyrillicWord(strTyped) : CyrillicBefore(pView, nStart);
    m_aWords = CompletionWords(nProfile, outline, nCaret,
                               g_pSettings != NULL ? (LPCSTR)g_pSettings->CustomKeyWords : "", bCyrillic);
    m_nWordStart = nStart;
    m_bOpen = true;
    Refilter(pView, bTyped);
}

void CEditAssist::Refilter(CTintpadView* pView, bool bTyped)
{
    const int nCaret = Caret(pView);
    if (nCaret < m_nWordStart || WordStartBefore(pView, nCaret) != m_nWordStart ||
        pView->SendSciMessage(SCI_GETSELECTIONSTART) != nCaret) {
        CloseList(pView);
        return;
    }
    const std::string strTyped = TextBetween(pView, m_nWordStart, nCaret);
    if (bTyped && strTyped.empty()) {
        CloseList(pView);
        return;
    }
    m_aShown = MatchCompletion(m_aWords, strTyped);
    // Nothing to offer; or, while typing, only the word already typed.
    if (m_aShown.empty() || (bTyped && m_aShown.size() == 1 && tp::Cp1251EqualNoCase(m_aShown[0], strTyped))) {
        CloseList(pView);
        return;
    }
    ShowEntries(pView);
}

void CEditAssist::ShowEntries(CTintpadView* pView)
{
    std::string strList;
    for (const std::string& s : m_aShown) {
        if (!strList.empty())
            strList += '\n';
        strList += s;
    }
    // The list is in its order already and selects its first entry; the
    // control neither hides it nor picks an entry by its own comparison.
    pView->SendSciMessage(SCI_AUTOCSETSEPARATOR, '\n');
    pView->SendSciMessage(SCI_AUTOCSETORDER, SC_ORDER_PRESORTED);
    pView->SendSciMessage(SCI_AUTOCSETAUTOHIDE, FALSE);
    pView->SendSciMessage(SCI_AUTOCSETCANCELATSTART, FALSE);
    pView->SendSciMessage(SCI_AUTOCSETMAXHEIGHT, kListRows);
    m_bShowing = true;
    pView->SendSciMessage(SCI_AUTOCSHOW, 0, (LPARAM)strList.c_str());
    m_bShowing = false;
}

void CEditAssist::CloseList(CTintpadView* pView)
{
    const bool bWasOpen = m_bOpen;
    m_bOpen = false;
    m_aShown.clear();
    m_aWords.clear();
    if (bWasOpen && pView->GetScintillaWnd() != NULL && pView->SendSciMessage(SCI_AUTOCACTIVE))
        pView->SendSciMessage(SCI_AUTOCCANCEL);
}

void CEditAssist::TakeEntry(CTintpadView* pView, std::string strEntry)
{
    // A copy: the entry may be one of the list's, which closing empties.
    CloseList(pView);
    const int nCaret = Caret(pView);
    const int nStart = WordStartBefore(pView, nCaret);
    const std::string strTyped = TextBetween(pView, nStart, nCaret);
    // What is typed already as the entry writes it stays; the rest of the
    // word is typed over.
    size_t nSame = 0;
    while (nSame < strTyped.size() && nSame < strEntry.size() && strTyped[nSame] == strEntry[nSame])
        ++nSame;
    if (nSame == strTyped.size() && nSame == strEntry.size())
        return;
    m_bWriting = true;
    pView->SendSciMessage(SCI_SETSEL, (WPARAM)(nStart + (int)nSame), (LPARAM)nCaret);
    for (size_t i = nSame; i < strEntry.size(); ++i)
        pView->m_wndScintilla.SendMessage(WM_CHAR, (WPARAM)(unsigned char)strEntry[i], 1);
    m_bWriting = false;
}

void CEditAssist::OnNotify(CTintpadView* pView, const SCNotification* pNotify)
{
    switch (pNotify->nmhdr.code) {
    case SCN_AUTOCSELECTION:
        // A double click in the list: the control must not write the entry
        // itself; it goes in as typed.
        if (m_bOpen) {
            std::string strEntry(pNotify->text != NULL ? pNotify->text : "");
            pView->SendSciMessage(SCI_AUTOCCANCEL);
            TakeEntry(pView, strEntry);
        }
        break;
    case SCN_AUTOCCANCELLED:
        if (!m_bShowing) {
            m_bOpen = false;
            m_aShown.clear();
        }
        break;
    case SCN_HOTSPOTCLICK:
        // Ctrl+click on a name: once the click has put the caret there.
        if (pNotify->modifiers & SCMOD_CTRL)
            pView->PostMessage(WM_COMMAND, ID_TINTER_GOTO_DEFINITION, 0);
        break;
    default:
        break;
    }
}

// ---- The outline ---------------------------------------------------------------------------

const CModuleOutline& CEditAssist::Outline(CTintpadView* pView)
{
    if (!m_bOutlineValid) {
        m_outline.Build(*pView->GetScintillaWnd());
        m_bOutlineValid = true;
        m_aPendingShifts.clear();
    }
    for (const std::pair<int, int>& shift : m_aPendingShifts)
        m_outline.Shift(shift.first, shift.second);
    m_aPendingShifts.clear();
    return m_outline;
}

void CEditAssist::OnTextChanged(CTintpadView* pView, const SCNotification* pNotify)
{
    const int nType = pNotify->modificationType;
    if (!m_bOutlineValid || !(nType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT | SC_MOD_BEFOREDELETE)))
        return;
    const int nPos = (int)pNotify->position, nLen = (int)pNotify->length;
    // The whole lines from nFrom to nTo as they are now.
    auto lines = [&](int nFrom, int nTo, int& nStart) {
        const int nFirst = (int)pView->SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nFrom);
        const int nLast = (int)pView->SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nTo);
        nStart = (int)pView->SendSciMessage(SCI_POSITIONFROMLINE, (WPARAM)nFirst);
        return TextBetween(pView, nStart, (int)pView->SendSciMessage(SCI_GETLINEENDPOSITION, (WPARAM)nLast));
    };
    int nStart = 0;
    bool bDeclaration = false;
    if (nType & SC_MOD_BEFOREDELETE) {
        // The lines still hold what goes.
        const std::string strLines = lines(nPos, nPos + nLen, nStart);
        bDeclaration = HoldsDeclarationWord(strLines.data(), (int)strLines.size());
    } else if (nType & SC_MOD_INSERTTEXT) {
        // The lines with the text, and as they were without it.
        std::string strLines = lines(nPos, nPos + nLen, nStart);
        bDeclaration = HoldsDeclarationWord(strLines.data(), (int)strLines.size());
        if (!bDeclaration && nPos - nStart + nLen <= (int)strLines.size()) {
            strLines.erase((size_t)(nPos - nStart), (size_t)nLen);
            bDeclaration = HoldsDeclarationWord(strLines.data(), (int)strLines.size());
        }
    } else {
        const std::string strLine = lines(nPos, nPos, nStart);
        bDeclaration = HoldsDeclarationWord(strLine.data(), (int)strLine.size());
    }
    if (bDeclaration) {
        m_bOutlineValid = false;
        m_aPendingShifts.clear();
        return;
    }
    if (nType & SC_MOD_BEFOREDELETE)
        return;
    // The outline's positions follow when it is next used; a run of typing
    // (or of Backspace within it) is one shift.
    const int nDelta = (nType & SC_MOD_INSERTTEXT) ? nLen : -nLen;
    if (!m_aPendingShifts.empty()) {
        std::pair<int, int>& last = m_aPendingShifts.back();
        if (last.second > 0 && nDelta > 0 && nPos == last.first + last.second) {
            last.second += nDelta;
            return;
        }
        if (last.second > 0 && nDelta < 0 && nPos >= last.first && nPos + nLen <= last.first + last.second) {
            last.second += nDelta;
            if (last.second == 0)
                m_aPendingShifts.pop_back();
            return;
        }
    }
    if (m_aPendingShifts.size() >= kMaxPendingShifts) {
        m_bOutlineValid = false;  // reading it anew costs less
        m_aPendingShifts.clear();
        return;
    }
    m_aPendingShifts.push_back(std::make_pair(nPos, nDelta));
}

// ---- Commands -------------------------------------------------------------------------------

void CEditAssist::OnCommand(CTintpadView* pView, UINT nID)
{
    if (pView->GetScintillaWnd() == NULL)
        return;
    switch (nID) {
    case ID_TINTER_COMPLETE:
        OpenList(pView, false);
        break;
    case ID_TINTER_PROCEDURE_LIST:
        ShowProcedureList(pView);
        break;
    case ID_TINTER_GOTO_DEFINITION:
        GoToDefinition(pView);
        break;
    case ID_TINTER_GO_BACK:
        GoBack(pView);
        break;
    default:
        break;
    }
}

void CEditAssist::ShowProcedureList(CTintpadView* pView)
{
    CloseList(pView);
    if (ProfileOf(pView) != PROFILE_MODULE)
        return;
    const CModuleOutline& outline = Outline(pView);
    std::vector<ProcedureEntry> aEntries;
    std::vector<int> aHeaders;
    for (const OutlineMethod& m : outline.m_aMethods) {
        if (m.bForward)
            continue;
        aEntries.push_back({m.strName, (int)pView->SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)m.nHeaderPos) + 1});
        aHeaders.push_back(m.nHeaderPos);
    }
    CProcedureListDlg dlg(aEntries, pView);
    if (dlg.DoModal() == IDOK && dlg.m_nChosen >= 0 && dlg.m_nChosen < (int)aHeaders.size())
        JumpToHeader(pView, aHeaders[(size_t)dlg.m_nChosen]);
    pView->m_wndScintilla.SetFocus();
}

bool CEditAssist::GoToDefinition(CTintpadView* pView)
{
    CloseList(pView);
    if (ProfileOf(pView) != PROFILE_MODULE)
        return false;
    const int nCaret = Caret(pView);
    int nStart = WordStartBefore(pView, nCaret), nEnd = nCaret;
    const int nLength = (int)pView->SendSciMessage(SCI_GETLENGTH);
    while (nEnd < nLength && IsWordByte(CharAt(pView, nEnd)))
        ++nEnd;
    if (nEnd == nStart || IsDigit(CharAt(pView, nStart)))
        return false;
    const CModuleOutline& outline = Outline(pView);
    if (StyleAt(pView, nStart) != SCE_MODULE_IDENTIFIER)
        return false;
    const OutlineMethod* pMethod = outline.FindMethod(TextBetween(pView, nStart, nEnd));
    if (pMethod == NULL)
        return false;
    JumpToHeader(pView, pMethod->nHeaderPos);
    return true;
}

void CEditAssist::JumpToHeader(CTintpadView* pView, int nHeaderPos)
{
    Place place;
    place.pt = pView->HostPointFromPosition(Caret(pView));
    place.nTopLine = (int)pView->SendSciMessage(SCI_DOCLINEFROMVISIBLE, pView->SendSciMessage(SCI_GETFIRSTVISIBLELINE));
    if (m_aBack.size() == kMaxBack)
        m_aBack.erase(m_aBack.begin());
    m_aBack.push_back(place);
    MoveTo(pView, nHeaderPos, true);
}

bool CEditAssist::GoBack(CTintpadView* pView)
{
    CloseList(pView);
    if (m_aBack.empty())
        return false;
    Place place = m_aBack.back();
    m_aBack.pop_back();
    // The text may have changed since: the place is kept inside it.
    const int nLines = (int)pView->SendSciMessage(SCI_GETLINECOUNT);
    if (place.pt.y >= nLines)
        place.pt.y = nLines - 1;
    const int nLineLength = (int)(pView->SendSciMessage(SCI_GETLINEENDPOSITION, (WPARAM)place.pt.y) -
                                  pView->SendSciMessage(SCI_POSITIONFROMLINE, (WPARAM)place.pt.y));
    if (place.pt.x > nLineLength)
        place.pt.x = nLineLength;
    MoveTo(pView, pView->PositionFromHostPoint(place.pt), false);
    if (place.nTopLine < nLines)
        pView->SendSciMessage(SCI_SETFIRSTVISIBLELINE, pView->SendSciMessage(SCI_VISIBLEFROMDOCLINE, (WPARAM)place.nTopLine));
    return true;
}

void CEditAssist::MoveTo(CTintpadView* pView, int nPos, bool bHeader)
{
    const int nLine = (int)pView->SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nPos);
    if (bHeader) {
        // The header's own block, then every collapsed block around it.
        if ((pView->SendSciMessage(SCI_GETFOLDLEVEL, (WPARAM)nLine) & SC_FOLDLEVELHEADERFLAG) &&
            !pView->SendSciMessage(SCI_GETFOLDEXPANDED, (WPARAM)nLine))
            pView->SendSciMessage(SCI_TOGGLEFOLD, (WPARAM)nLine);
        pView->SendSciMessage(SCI_ENSUREVISIBLE, (WPARAM)nLine);
    }
    // As every caret move of the host editor: the view follows it.
    const CPoint pt = pView->HostPointFromPosition(nPos);
    // A Ctrl+click leaves the control in rectangular selection, in which
    // a selection set from the host would keep its old caret.
    pView->SendSciMessage(SCI_SETEMPTYSELECTION, (WPARAM)Caret(pView));
    pView->MoveCaret(pt, pt, TRUE);
    if (bHeader) {
        const int nVisible = (int)pView->SendSciMessage(SCI_VISIBLEFROMDOCLINE, (WPARAM)nLine);
        pView->SendSciMessage(SCI_SETFIRSTVISIBLELINE, nVisible > kLinesAboveHeader ? nVisible - kLinesAboveHeader : 0);
    }
}
