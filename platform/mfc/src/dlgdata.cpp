/* Dialog data exchange and validation. A failed validation shows the
 * framework's message, puts the focus on the control and marks the
 * exchange failed; the remaining exchanges of the same pass do nothing. */
#include "afx_internal.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>

// Moves values between a dialog's controls and the caller's variables, in the direction
// m_bSaveAndValidate gives: TRUE reads and checks the controls, FALSE fills them. The DDX
// functions reach their control through Prepare, which leaves it in m_hWndLastControl; Fail uses
// that handle to return the user to the offending field. The DDV functions take no control id and
// rely on the same handle, so each must directly follow the DDX call for its control. Nothing here
// clears m_bFailed, so a new pass needs a new CDataExchange.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(NULL),
      m_bEditLastControl(FALSE), m_bFailed(FALSE) {}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = NULL;
    if (m_pDlgWnd != NULL && m_pDlgWnd->m_hWnd != NULL)
        hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    m_hWndLastControl = hWndCtrl;
    // Cleared for each control, so that Fail does not send an edit message to a button or list box
    // prepared after an edit field.
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears the flag.
    m_bEditLastControl = hWndCtrl != NULL;
    return hWndCtrl;
}

void CDataExchange::Fail()
{
    // Focus moves only while saving; a failure while filling just sets the flag. The selection
    // from 0 to -1 covers the whole text, so typing replaces the bad entry.
    if (m_bSaveAndValidate && m_hWndLastControl != NULL) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, (LPARAM)-1);
    }
    m_bFailed = TRUE;
}

/* The control of an exchange, or NULL when the exchange has failed already
 * or the control is missing (which fails the exchange). */
static HWND Prepare(CDataExchange* pDX, int nIDC, BOOL bEdit)
{
    // Returns before PrepareCtrl can run, so m_hWndLastControl still names the control that
    // failed.
    if (pDX->m_bFailed)
        return NULL;
    HWND hWndCtrl = bEdit ? pDX->PrepareEditCtrl(nIDC) : pDX->PrepareCtrl(nIDC);
    // The recorded handle is NULL here, so Fail sets the flag without moving the focus.
    if (hWndCtrl == NULL)
        pDX->Fail();
    return hWndCtrl;
}

static CString WindowText(HWND hWnd)
{
    CString str;
    // The length leaves out the terminator, hence nLen + 1 in the copy below. It may also exceed
    // the text really copied; ReleaseBuffer then cuts the string at its terminator.
    int nLen = ::GetWindowTextLengthA(hWnd);
    ::GetWindowTextA(hWnd, str.GetBufferSetLength(nLen), nLen + 1);
    str.ReleaseBuffer();
    return str;
}

/* Sets the text only when it changes (no flicker, no spurious EN_CHANGE). */
static void SetWindowTextIfChanged(HWND hWnd, LPCTSTR lpszNew)
{
    if (WindowText(hWnd) != lpszNew)
        ::SetWindowTextA(hWnd, lpszNew);
}

static void FailWithPrompt(CDataExchange* pDX, UINT nIDPrompt)
{
    // The message comes first because the box takes the focus; Fail puts it on the control once
    // the box is closed.
    AfxMessageBox(nIDPrompt, MB_ICONEXCLAMATION);
    pDX->Fail();
}

static BOOL IsBlank(char c) { return c == ' ' || c == '\t'; }

/* A whole number with optional blanks around it; unsigned numbers take no
 * sign. FALSE for anything else or a value outside [nMin, nMax]. */
static BOOL ParseNumber(LPCTSTR lpsz, BOOL bSigned, long long nMin, long long nMax, long long* pValue)
{
    while (IsBlank(*lpsz))
        lpsz++;
    // An empty or blank field fails; it does not count as 0.
    if (*lpsz == '\0')
        return FALSE;
    if (!bSigned && (*lpsz == '-' || *lpsz == '+'))
        return FALSE;
    // strtoll skips line breaks and other white space by itself; this test lets only a digit or a
    // sign reach it.
    if (!((*lpsz >= '0' && *lpsz <= '9') || *lpsz == '-' || *lpsz == '+'))
        return FALSE;
    // strtoll sets errno on overflow but never resets it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    char* pEnd = NULL;
    long long n = strtoll(lpsz, &pEnd, 10);
    // pEnd stays at lpsz when no digit follows the sign, as in "-".
    if (pEnd == lpsz || errno == ERANGE)
        return FALSE;
    while (IsBlank(*pEnd))
        pEnd++;
    // Only blanks may follow the digits: " 42 " gives 42, while "42x" stops at the x and fails.
    // With a range of 0 to 255, 256 fails here. *pValue is written only after all tests pass.
    if (*pEnd != '\0' || n < nMin || n > nMax)
        return FALSE;
    *pValue = n;
    return TRUE;
}

// Shared by the integer DDX_Text overloads. long long holds the full range of each of their types,
// so the range is tested before the caller narrows the value.
static void TextNumber(CDataExchange* pDX, int nIDC, BOOL bSigned, long long nMin, long long nMax,
                       long long& rValue, UINT nIDPrompt)
{
    HWND hWndCtrl = Prepare(pDX, nIDC, TRUE);
    if (hWndCtrl == NULL)
        return;
    if (pDX->m_bSaveAndValidate) {
        long long n = 0;
        // The temporary string lives until the call returns, which is as long as ParseNumber needs
        // its text.
        if (!ParseNumber(WindowText(hWndCtrl), bSigned, nMin, nMax, &n)) {
            FailWithPrompt(pDX, nIDPrompt);
            return;
        }
        rValue = n;
    } else {
        CString str;
        str.Format("%lld", rValue);
        SetWindowTextIfChanged(hWndCtrl, str);
    }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    long long n = value;
    // If the parse fails, n still holds the old value and the assignment below leaves the variable
    // as it was.
    TextNumber(pDX, nIDC, TRUE, INT_MIN, INT_MAX, n, AFX_IDP_PARSE_INT);
    value = (int)n;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    long long n = value;
    TextNumber(pDX, nIDC, FALSE, 0, UINT_MAX, n, AFX_IDP_PARSE_UINT);
    value = (UINT)n;
}

/* A BYTE takes 0 to 255; a larger number fails. */
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    long long n = value;
    TextNumber(pDX, nIDC, FALSE, 0, 255, n, AFX_IDP_PARSE_BYTE);
    value = (BYTE)n;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    long long n = value;
    TextNumber(pDX, nIDC, TRUE, SHRT_MIN, SHRT_MAX, n, AFX_IDP_PARSE_INT);
    value = (short)n;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    long long n = value;
    // The limits are those of 32 bits, whatever the width of long on the platform.
    TextNumber(pDX, nIDC, TRUE, INT32_MIN, INT32_MAX, n, AFX_IDP_PARSE_INT);
    value = (long)n;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = Prepare(pDX, nIDC, TRUE);
    if (hWndCtrl == NULL)
        return;
    if (pDX->m_bSaveAndValidate)
        value = WindowText(hWndCtrl);
    else
        SetWindowTextIfChanged(hWndCtrl, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen)
{
    HWND hWndCtrl = Prepare(pDX, nIDC, TRUE);
    if (hWndCtrl == NULL || value == NULL || nMaxLen <= 0)
        return;
    // nMaxLen counts the terminator. A buffer of 10 receives at most 9 characters, and the edit
    // limit set when filling is 9 as well.
    if (pDX->m_bSaveAndValidate) {
        ::GetWindowTextA(hWndCtrl, value, nMaxLen);
    } else {
        ::SendMessageA(hWndCtrl, EM_LIMITTEXT, (WPARAM)(nMaxLen - 1), 0);
        SetWindowTextIfChanged(hWndCtrl, value);
    }
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = Prepare(pDX, nIDC, FALSE);
    if (hWndCtrl == NULL)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = (int)::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0);
    } else {
        // The states are 0 unchecked, 1 checked and 2 indeterminate. Any other value becomes 0, in
        // the caller's variable too.
        if (value < 0 || value > 2)
            value = 0;
        ::SendMessageA(hWndCtrl, BM_SETCHECK, (WPARAM)value, 0);
    }
}

/* value: the index of the checked button of the group that starts at nIDC
 * (-1 for none). */
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = Prepare(pDX, nIDC, FALSE);
    if (hWndCtrl == NULL)
        return;
    // Stays -1 if no button of the group is checked. When filling, a value of -1 matches no index
    // and so unchecks them all.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int iButton = 0;
    // The style is tested after the step to the next sibling, because the first button normally
    // carries WS_GROUP itself and would end the loop at once.
    do {
        // Only radio buttons are counted: in the order radio, static text, radio, the second
        // button has index 1.
        if (::SendMessageA(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0) != 0)
                    value = iButton;
            } else {
                ::SendMessageA(hWndCtrl, BM_SETCHECK, iButton == value, 0);
            }
            iButton++;
        }
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl != NULL && !(::GetWindowLongA(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = Prepare(pDX, nIDC, FALSE);
    if (hWndCtrl == NULL)
        return;
    // LB_GETCURSEL gives -1 without a selection, and setting -1 clears the selection, so "none"
    // survives both directions.
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = Prepare(pDX, nIDC, FALSE);
    if (hWndCtrl == NULL)
        return;
    // Filling uses LB_SELECTSTRING, which takes the first item that begins with value, ignoring
    // case; without a match the selection stays as it is.
    if (pDX->m_bSaveAndValidate) {
        int nIndex = (int)::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0);
        if (nIndex == LB_ERR) {
            value.Empty();
            return;
        }
        int nLen = (int)::SendMessageA(hWndCtrl, LB_GETTEXTLEN, (WPARAM)nIndex, 0);
        ::SendMessageA(hWndCtrl, LB_GETTEXT, (WPARAM)nIndex, (LPARAM)value.GetBufferSetLength(nLen));
        value.ReleaseBuffer();
    } else {
        ::SendMessageA(hWndCtrl, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
    }
}

/* Binds a member control to the dialog's control nIDC (once per window). */
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Binding does not depend on the direction, so it happens in the first pass that gets here;
    // later passes leave at this point.
    if (rControl.m_hWnd != NULL)
        return;
    HWND hWndCtrl = Prepare(pDX, nIDC, FALSE);
    if (hWndCtrl == NULL)
        return;
    if (!rControl.SubclassWindow(hWndCtrl))
        pDX->Fail();
}

void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars)
{
    if (pDX->m_bFailed)
        return;
    if (pDX->m_bSaveAndValidate) {
        // A text of exactly nChars characters passes. When filling, the limit goes to the edit
        // control of the preceding exchange instead.
        if (value.GetLength() > nChars) {
            CString strChars, strPrompt;
            strChars.Format("%d", nChars);
            AfxFormatString1(strPrompt, AFX_IDP_PARSE_STRING_SIZE, strChars);
            AfxMessageBox(strPrompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl != NULL && pDX->m_bEditLastControl) {
        ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
    }
}

// Checks only while saving, with both bounds included. The exchange before it has already stored
// the value, so a rejected number remains in the variable.
static void MinMax(CDataExchange* pDX, long long value, long long minVal, long long maxVal, BOOL bSigned)
{
    if (pDX->m_bFailed || !pDX->m_bSaveAndValidate)
        return;
    if (value >= minVal && value <= maxVal)
        return;
    CString strMin, strMax, strPrompt;
    strMin.Format("%lld", minVal);
    strMax.Format("%lld", maxVal);
    (void)bSigned;
    AfxFormatString2(strPrompt, AFX_IDP_PARSE_INT_RANGE, strMin, strMax);
    AfxMessageBox(strPrompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT_RANGE);
    pDX->Fail();
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) { MinMax(pDX, value, minVal, maxVal, TRUE); }
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) { MinMax(pDX, value, minVal, maxVal, FALSE); }
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) { MinMax(pDX, value, minVal, maxVal, TRUE); }
// Widened to long long, a DWORD such as 4294967295 stays positive in both the comparison and the
// message.
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) { MinMax(pDX, value, minVal, maxVal, FALSE); }
void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) { MinMax(pDX, value, minVal, maxVal, FALSE); }
