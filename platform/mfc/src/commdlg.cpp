/* The font and colour dialogs over ChooseFontA and ChooseColorA. */
#include "afx_internal.h"
#include "afxdlgs.h"

// Wraps the system font and colour dialogs as CDialog classes. The constructors fill in the system
// structure from the caller's wishes, DoModal shows the dialog between PreModal and PostModal, and
// the getters then read the choice out of the same structure. CFontDialog also converts between a
// rich-edit character format and a logical font, using masks and flags to keep track of which
// attributes are known. CColorDialog keeps its custom colours in one static array, so they carry
// over from one dialog to the next.
IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

CCommonDialog::CCommonDialog(CWnd* pParentWnd) : CDialog((UINT)0, pParentWnd)
{
    // No dialog template belongs to this object, since the system call builds the window itself.
    m_lpszTemplateName = NULL;
    m_nIDHelp = 0;
}

void CCommonDialog::OnOK() { EndDialog(IDOK); }
void CCommonDialog::OnCancel() { EndDialog(IDCANCEL); }

static int ScreenPixelsPerInchY()
{
    HDC hDC = ::GetDC(NULL);
    int n = ::GetDeviceCaps(hDC, LOGPIXELSY);
    ::ReleaseDC(NULL, hDC);
    // The fallback of 96 keeps the height calculation in FillInLogFont from collapsing to 0 when
    // the screen reports no resolution.
    return n > 0 ? n : 96;
}

/* ---- CFontDialog ---------------------------------------------------------- */

CFontDialog::CFontDialog(LPLOGFONTA lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
{
    memset(&m_cf, 0, sizeof(m_cf));
    memset(&m_lf, 0, sizeof(m_lf));
    memset(m_szStyleName, 0, sizeof(m_szStyleName));
    m_cf.lStructSize = sizeof(m_cf);
    // The structure points into this object, so a bitwise copy of the dialog would still refer to
    // the original's members until DoModal sets the pointers anew.
    m_cf.lpLogFont = &m_lf;
    m_cf.lpszStyle = m_szStyleName;
    m_cf.Flags = dwFlags;
    if (lplfInitial != NULL) {
        m_lf = *lplfInitial;
        // Without this flag the system dialog ignores the contents of m_lf when it opens.
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    if (pdcPrinter != NULL) {
        m_cf.hDC = pdcPrinter->m_hDC;
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

CFontDialog::CFontDialog(const CHARFORMAT& charformat, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
{
    memset(&m_cf, 0, sizeof(m_cf));
    memset(&m_lf, 0, sizeof(m_lf));
    memset(m_szStyleName, 0, sizeof(m_szStyleName));
    m_cf.lStructSize = sizeof(m_cf);
    m_cf.lpLogFont = &m_lf;
    m_cf.lpszStyle = m_szStyleName;
    m_cf.Flags = dwFlags | CF_INITTOLOGFONTSTRUCT;
    // FillInLogFont writes m_lf, so it has to follow the memset above. Its flags are added to the
    // caller's and remove none of them.
    m_cf.Flags |= FillInLogFont(charformat);
    if (charformat.dwMask & CFM_COLOR)
        m_cf.rgbColors = charformat.crTextColor;
    if (pdcPrinter != NULL) {
        m_cf.hDC = pdcPrinter->m_hDC;
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

/* The logical font of a character format; returns the flags the format
 * asks for (no style or script choice when those attributes are unknown). */
DWORD CFontDialog::FillInLogFont(const CHARFORMAT& cf)
{
    DWORD dwFlags = 0;
    // Converts twips, 1440 to the inch, into pixels: 240 twips (12 points) at 96 pixels per inch
    // give 240 * 96 / 1440 = 16, stored as -16. The negative sign asks for character height
    // instead of cell height, and the wide type keeps the product from overflowing.
    if (cf.dwMask & CFM_SIZE)
        m_lf.lfHeight = -(LONG)((long long)cf.yHeight * ScreenPixelsPerInchY() / 1440);
    else
        m_lf.lfHeight = 0;
    m_lf.lfWidth = 0;
    m_lf.lfEscapement = 0;
    m_lf.lfOrientation = 0;
    // The dialog offers bold and italic together as one style, so both must be known to preselect
    // it. If a selection mixes bold and normal text, the style is left blank.
    if ((cf.dwMask & (CFM_ITALIC | CFM_BOLD)) == (CFM_ITALIC | CFM_BOLD)) {
        m_lf.lfWeight = (cf.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
        m_lf.lfItalic = (BYTE)((cf.dwEffects & CFE_ITALIC) ? TRUE : FALSE);
    } else {
        dwFlags |= CF_NOSTYLESEL;
        m_lf.lfWeight = FW_DONTCARE;
        m_lf.lfItalic = FALSE;
    }
    // The effects group is shown only when underline, strikeout and colour are all known, since
    // CF_EFFECTS switches the three on together.
    if ((cf.dwMask & (CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR)) == (CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR)) {
        dwFlags |= CF_EFFECTS;
        m_lf.lfUnderline = (BYTE)((cf.dwEffects & CFE_UNDERLINE) ? TRUE : FALSE);
        m_lf.lfStrikeOut = (BYTE)((cf.dwEffects & CFE_STRIKEOUT) ? TRUE : FALSE);
    } else {
        m_lf.lfUnderline = FALSE;
        m_lf.lfStrikeOut = FALSE;
    }
    if (cf.dwMask & CFM_CHARSET)
        m_lf.lfCharSet = cf.bCharSet;
    else
        dwFlags |= CF_NOSCRIPTSEL;
    m_lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    m_lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    m_lf.lfQuality = DEFAULT_QUALITY;
    if (cf.dwMask & CFM_FACE) {
        m_lf.lfPitchAndFamily = cf.bPitchAndFamily;
        // Copies at most 31 characters plus the terminator, the size of lfFaceName.
        lstrcpynA(m_lf.lfFaceName, cf.szFaceName, LF_FACESIZE);
    } else {
        m_lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
        m_lf.lfFaceName[0] = '\0';
    }
    return dwFlags;
}

// PreModal and PostModal must stay paired around the system call, as the first supplies the owner
// window and the second undoes its preparations. IDCANCEL stands for a failed call as well as for
// the user cancelling.
int CFontDialog::DoModal()
{
    m_cf.hwndOwner = PreModal();
    // Set again so that the results land in this object's own members, which the getters read,
    // even if m_cf was changed after construction.
    m_cf.lpLogFont = &m_lf;
    m_cf.lpszStyle = m_szStyleName;
    int nResult = ::ChooseFontA(&m_cf) ? IDOK : IDCANCEL;
    PostModal();
    return nResult;
}

void CFontDialog::GetCurrentFont(LPLOGFONTA lplf)
{
    if (lplf != NULL)
        *lplf = m_lf;
}

CString CFontDialog::GetFaceName() const
{
    // One extra byte guarantees a terminator even if the name fills all LF_FACESIZE characters.
    char szFace[LF_FACESIZE + 1];
    memcpy(szFace, m_lf.lfFaceName, LF_FACESIZE);
    szFace[LF_FACESIZE] = '\0';
    return CString(szFace);
}

CString CFontDialog::GetStyleName() const { return CString(m_szStyleName); }
// In tenths of a point, so 12 points read as 120. The system dialog fills it in, and before
// DoModal it is 0.
int CFontDialog::GetSize() const { return m_cf.iPointSize; }
COLORREF CFontDialog::GetColor() const { return m_cf.rgbColors; }
int CFontDialog::GetWeight() const { return (int)m_lf.lfWeight; }
BOOL CFontDialog::IsStrikeOut() const { return m_lf.lfStrikeOut ? TRUE : FALSE; }
BOOL CFontDialog::IsUnderline() const { return m_lf.lfUnderline ? TRUE : FALSE; }
// Only a weight of exactly FW_BOLD (700) counts, so FW_HEAVY (900) gives FALSE.
BOOL CFontDialog::IsBold() const { return m_lf.lfWeight == FW_BOLD ? TRUE : FALSE; }
BOOL CFontDialog::IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }

/* The chosen font as a character format (height in twips from the point size). */
void CFontDialog::GetCharFormat(CHARFORMAT& cf) const
{
    memset(&cf, 0, sizeof(cf));
    cf.cbSize = sizeof(cf);
    cf.dwMask = 0;
    // An attribute enters the mask only if the dialog had a definite choice for it. Applying the
    // format then leaves the others in the text unchanged, such as a mix of bold and normal.
    if ((m_cf.Flags & CF_NOSTYLESEL) == 0) {
        cf.dwMask |= CFM_BOLD | CFM_ITALIC;
        cf.dwEffects |= IsBold() ? CFE_BOLD : 0;
        cf.dwEffects |= IsItalic() ? CFE_ITALIC : 0;
    }
    // Twice the point size in tenths gives twips: 120 for 12 points becomes 240, the same value
    // that FillInLogFont starts from.
    if ((m_cf.Flags & CF_NOSIZESEL) == 0) {
        cf.dwMask |= CFM_SIZE;
        cf.yHeight = m_cf.iPointSize * 2;   /* tenths of a point to twips */
    }
    if ((m_cf.Flags & CF_NOFACESEL) == 0) {
        cf.dwMask |= CFM_FACE;
        cf.bPitchAndFamily = m_lf.lfPitchAndFamily;
        lstrcpynA(cf.szFaceName, m_lf.lfFaceName, LF_FACESIZE);
    }
    // This flag works the other way round from its neighbours: it switches the effects on, whereas
    // the CF_NO... flags mark a choice as missing.
    if (m_cf.Flags & CF_EFFECTS) {
        cf.dwMask |= CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR;
        cf.dwEffects |= IsUnderline() ? CFE_UNDERLINE : 0;
        cf.dwEffects |= IsStrikeOut() ? CFE_STRIKEOUT : 0;
        cf.crTextColor = GetColor();
    }
    if ((m_cf.Flags & CF_NOSCRIPTSEL) == 0) {
        cf.bCharSet = m_lf.lfCharSet;
        cf.dwMask |= CFM_CHARSET;
    }
    cf.yOffset = 0;
}

/* ---- CColorDialog --------------------------------------------------------- */

COLORREF CColorDialog::c_CustColors[16] = {
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
};

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    memset(&m_cc, 0, sizeof(m_cc));
    m_cc.lStructSize = sizeof(m_cc);
    // The dialog writes the user's custom colours straight into the shared array, so each
    // CColorDialog sees the changes of the previous one.
    m_cc.lpCustColors = GetSavedCustomColors();
    m_cc.Flags = dwFlags;
    // Assigns and tests in one step. Black is 0 and needs no CC_RGBINIT, because it is the system
    // dialog's initial colour anyway.
    if ((m_cc.rgbResult = clrInit) != 0)
        m_cc.Flags |= CC_RGBINIT;
}

// Returns the shared array itself, with 16 entries, so a caller can preset colours or save them
// between runs.
COLORREF* PASCAL CColorDialog::GetSavedCustomColors() { return c_CustColors; }

int CColorDialog::DoModal()
{
    // The same pairing as in CFontDialog::DoModal, and here too IDCANCEL covers both cancelling
    // and failure.
    m_cc.hwndOwner = PreModal();
    int nResult = ::ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
    PostModal();
    return nResult;
}
