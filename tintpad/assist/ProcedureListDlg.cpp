/*
 * Filters a list of procedures as the user types and hands back the choice as an index. Each
 * change of the edit box runs FillList, which refills the list box and m_aShown in step; OnOK then
 * uses m_aShown to turn the selected row into m_nChosen.
 */
#include "ProcedureListDlg.h"

#include <tp/cp1251.h>

#include <stdio.h>

std::string ProcedureEntryText(const ProcedureEntry& entry)
{
    // Room enough for the longest int: " (-2147483648)" is 14 characters and the terminator.
    char szLine[24];
    snprintf(szLine, sizeof(szLine), " (%d)", entry.nLine);
    return entry.strName + szLine;
}

bool NameHolds(const std::string& strName, const std::string& strPart)
{
    if (strPart.size() > strName.size())
        return false;
    // The bound keeps i + k inside strName. An empty strPart matches at once with k = 0, so an
    // empty filter shows every entry.
    for (size_t i = 0; i + strPart.size() <= strName.size(); ++i) {
        size_t k = 0;
        while (k < strPart.size() &&
               tp::Cp1251Lower((unsigned char)strName[i + k]) == tp::Cp1251Lower((unsigned char)strPart[k]))
            ++k;
        if (k == strPart.size())
            return true;
    }
    return false;
}

BEGIN_MESSAGE_MAP(CProcedureFilterEdit, CEdit)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CProcedureFilterEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CWnd* pParent = GetParent();
    CWnd* pList = pParent != NULL ? pParent->GetDlgItem(IDC_PROCEDURE_LIST) : NULL;
    if (pList != NULL && (nChar == VK_UP || nChar == VK_DOWN || nChar == VK_PRIOR || nChar == VK_NEXT)) {
        // The base class is not called for these keys, so the caret in the edit box stays where it
        // is.
        pList->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
        return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

BEGIN_MESSAGE_MAP(CProcedureListDlg, CDialog)
    ON_EN_CHANGE(IDC_PROCEDURE_FILTER, OnFilterChange)
    ON_LBN_DBLCLK(IDC_PROCEDURE_LIST, OnListDblClk)
END_MESSAGE_MAP()

CProcedureListDlg::CProcedureListDlg(const std::vector<ProcedureEntry>& aEntries, CWnd* pParent)
    : CDialog(IDD, pParent), m_nChosen(-1), m_aEntries(aEntries)
{
}

BOOL CProcedureListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without subclassing, the box's keys would never reach CProcedureFilterEdit::OnKeyDown.
    m_wndFilter.SubclassDlgItem(IDC_PROCEDURE_FILTER, this);
    FillList();
    GetDlgItem(IDC_PROCEDURE_FILTER)->SetFocus();
    return FALSE;  // the focus is set
}

void CProcedureListDlg::FillList()
{
    CWnd* pList = GetDlgItem(IDC_PROCEDURE_LIST);
    CWnd* pEdit = GetDlgItem(IDC_PROCEDURE_FILTER);
    if (pList == NULL || pEdit == NULL)
        return;
    CString strFilter;
    pEdit->GetWindowText(strFilter);
    const std::string strPart((LPCSTR)strFilter, (size_t)strFilter.GetLength());
    pList->SendMessage(LB_RESETCONTENT);
    m_aShown.clear();
    for (size_t i = 0; i < m_aEntries.size(); ++i) {
        if (!NameHolds(m_aEntries[i].strName, strPart))
            continue;
        // Row numbers must equal positions in m_aShown, so the list box has to append: with the
        // LBS_SORT style the two would drift apart.
        pList->SendMessage(LB_ADDSTRING, 0, (LPARAM)ProcedureEntryText(m_aEntries[i]).c_str());
        m_aShown.push_back((int)i);
    }
    if (!m_aShown.empty())
        pList->SendMessage(LB_SETCURSEL, 0);
}

void CProcedureListDlg::OnFilterChange()
{
    FillList();
}

void CProcedureListDlg::OnListDblClk()
{
    OnOK();
}

void CProcedureListDlg::OnOK()
{
    CWnd* pList = GetDlgItem(IDC_PROCEDURE_LIST);
    // LB_GETCURSEL returns LB_ERR (-1) when no row is selected.
    int nSel = pList != NULL ? (int)pList->SendMessage(LB_GETCURSEL) : -1;
    if (nSel < 0 && !m_aShown.empty())
        nSel = 0;
    // Nothing listed: nothing to go to, the dialog stays.
    if (nSel < 0 || nSel >= (int)m_aShown.size())
        return;
    // From row to entry: if the filter left entries 2 and 5, row 1 gives 5.
    m_nChosen = m_aShown[(size_t)nSel];
    CDialog::OnOK();
}
