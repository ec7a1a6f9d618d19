// CProcedureListDlg: the module's procedures and functions with their
// lines (template IDD_PROCEDURE_LIST): typing in the edit box keeps the
// entries whose name holds the text anywhere, without regard to case; OK
// (Enter) or a double click chooses the selected entry, else the first.
#ifndef TINTPAD_PROCEDURELISTDLG_H
#define TINTPAD_PROCEDURELISTDLG_H

#include <afxwin.h>

#include <string>
#include <vector>

#include "resource.h"

struct ProcedureEntry
{
    std::string strName;  // Windows-1251
    int nLine;            // from 1, as the line numbers show
};

// The list entry of a procedure: its name and line, "Имя (12)".
std::string ProcedureEntryText(const ProcedureEntry& entry);
// Whether strName holds strPart anywhere, without regard to case.
bool NameHolds(const std::string& strName, const std::string& strPart);

// The filter box: Up, Down, Page Up and Page Down move the selection of
// the list beneath it, so the hands stay on the keys while filtering.
class CProcedureFilterEdit : public CEdit
{
protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

class CProcedureListDlg : public CDialog
{
public:
    enum { IDD = IDD_PROCEDURE_LIST };

    CProcedureListDlg(const std::vector<ProcedureEntry>& aEntries, CWnd* pParent = NULL);

    // After OK: the index of the chosen entry in the list given, or -1.
    int m_nChosen;

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    afx_msg void OnFilterChange();
    afx_msg void OnListDblClk();
    // The list box anew: the entries whose name holds the edit's text.
    void FillList();

    CProcedureFilterEdit m_wndFilter;
    std::vector<ProcedureEntry> m_aEntries;
    std::vector<int> m_aShown;  // index in m_aEntries of each list entry

    DECLARE_MESSAGE_MAP()
};

#endif
