/* Common dialogs: the font and colour dialogs. */
#ifndef TP_AFXDLGS_H
#define TP_AFXDLGS_H

#include "afxwin.h"
#include <commdlg.h>
#include <richedit.h>

TP_BEGIN_EXPORTS

class AFX_EXT_CLASS CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd);
    virtual void OnOK();
    virtual void OnCancel();
};

class AFX_EXT_CLASS CFontDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    CHOOSEFONTA m_cf;

    CFontDialog(LPLOGFONTA lplfInitial = NULL, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                CDC* pdcPrinter = NULL, CWnd* pParentWnd = NULL);
    /* Starts from the character format: height from twips to screen pixels,
     * weight and italic when both are in the mask, face when CFM_FACE is. */
    CFontDialog(const CHARFORMAT& charformat, DWORD dwFlags = CF_SCREENFONTS,
                CDC* pdcPrinter = NULL, CWnd* pParentWnd = NULL);

    /* IDOK or IDCANCEL, through ChooseFontA. */
    virtual int DoModal();

    void GetCurrentFont(LPLOGFONTA lplf);
    CString GetFaceName() const;
    CString GetStyleName() const;
    /* Tenths of a point. */
    int GetSize() const;
    COLORREF GetColor() const;
    int GetWeight() const;
    BOOL IsStrikeOut() const;
    BOOL IsUnderline() const;
    BOOL IsBold() const;
    BOOL IsItalic() const;
    void GetCharFormat(CHARFORMAT& cf) const;

    LOGFONTA m_lf;
    TCHAR m_szStyleName[64];

protected:
    DWORD FillInLogFont(const CHARFORMAT& cf);
};

class AFX_EXT_CLASS CColorDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    CHOOSECOLORA m_cc;

    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = NULL);

    /* IDOK or IDCANCEL, through ChooseColorA. */
    virtual int DoModal();
    void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }
    COLORREF GetColor() const { return m_cc.rgbResult; }
    static COLORREF* PASCAL GetSavedCustomColors();

    static COLORREF c_CustColors[16];
};

TP_END_EXPORTS

#endif /* TP_AFXDLGS_H */
