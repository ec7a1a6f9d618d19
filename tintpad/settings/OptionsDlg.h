// COptionsDlg: the editor options dialog (template 107): completion and
// after how many letters, the word under the caret, block checks. It edits
// working copies of the settings object's fields; OK puts them back and
// writes the settings file.
#ifndef TINTPAD_OPTIONSDLG_H
#define TINTPAD_OPTIONSDLG_H

#include <afxwin.h>

#include "resource.h"

class COptionsDlg : public CDialog
{
public:
    enum { IDD = IDD_EDITOR_OPTIONS };
    // The letters typed before completion is offered: from 1 to this.
    enum { MAX_AUTOCOMPLETE_CHARS = 20 };

    COptionsDlg(CWnd* pParent = NULL);

    int m_bAutoComplete;
    UINT m_nAutoCompleteChars;
    int m_bHighlightWord;
    int m_bCheckBlocks;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
};

#endif
