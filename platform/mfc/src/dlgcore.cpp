/* CDialog: modal and modeless dialogs from templates of the resource chain. */
#include "afx_internal.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog()
    : m_nIDHelp(0), m_lpszTemplateName(NULL), m_hDialogTemplate(NULL), m_lpDialogTemplate(NULL),
      m_lpDialogInit(NULL), m_pParentWnd(NULL), m_hWndTop(NULL), m_bModal(FALSE) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : CDialog()
{
    m_pParentWnd = pParentWnd;
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog()
{
    m_pParentWnd = pParentWnd;
    m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
    m_nIDHelp = nIDTemplate;
}

CDialog::~CDialog()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

/* The template of the modal dialog being created, read at its WM_INITDIALOG. */
static LPCDLGTEMPLATEA s_lpModalTemplate = NULL;

/* Whether a template leaves the dialog's place open: x and y both 0 (in a
 * DLGTEMPLATEEX after version, signature, help id, styles and item count;
 * in a DLGTEMPLATE after the styles and item count). */
static BOOL TemplateAtOrigin(LPCDLGTEMPLATEA lpTemplate)
{
    if (lpTemplate == NULL)
        return FALSE;
    const BYTE* p = (const BYTE*)lpTemplate;
    WORD wVersion, wSignature;
    memcpy(&wVersion, p, 2);
    memcpy(&wSignature, p + 2, 2);
    size_t nAt = (wVersion == 1 && wSignature == 0xFFFF) ? 18 : 10;
    short x, y;
    memcpy(&x, p + nAt, 2);
    memcpy(&y, p + nAt + 2, 2);
    return x == 0 && y == 0;
}

/* Keeps: a modal dialog whose template puts it at 0, 0 and that neither
 * moves nor shows itself in OnInitDialog is centred over its owner (the
 * screen without one), as the framework places it. */
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        CDialog* pDlg = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(hWnd));
        if (pDlg == NULL)
            return TRUE;
        BOOL bAutoCenter = FALSE;
        if (pDlg->m_bModal) {
            AfxGetThreadState()->m_hWndModal = hWnd;
            bAutoCenter = TemplateAtOrigin(s_lpModalTemplate);
        }
        RECT rcBefore;
        ::GetWindowRect(hWnd, &rcBefore);
        BOOL bResult = pDlg->OnInitDialog();
        if (bAutoCenter && ::IsWindow(hWnd) && !(::GetWindowLongA(hWnd, GWL_STYLE) & (WS_CHILD | WS_VISIBLE))) {
            RECT rcAfter;
            ::GetWindowRect(hWnd, &rcAfter);
            if (rcAfter.left == rcBefore.left && rcAfter.top == rcBefore.top)
                pDlg->CenterWindow();
        }
        return bResult;
    }
    return FALSE;
}

static LPCDLGTEMPLATEA FindTemplate(LPCTSTR lpszTemplateName, HINSTANCE* phInst)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResourceA(hInst, lpszTemplateName, RT_DIALOG);
    if (hResource == NULL)
        return NULL;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    if (hTemplate == NULL)
        return NULL;
    *phInst = hInst;
    return (LPCDLGTEMPLATEA)::LockResource(hTemplate);
}

HWND CDialog::PreModal()
{
    CWnd* pOwner = CWnd::GetSafeOwner(m_pParentWnd, &m_hWndTop);
    return _AfxHwnd(pOwner);
}

void CDialog::PostModal() {}

int CDialog::DoModal()
{
    HINSTANCE hInst = AfxGetResourceHandle();
    LPCDLGTEMPLATEA lpDialogTemplate = m_lpDialogTemplate;
    if (m_lpszTemplateName != NULL)
        lpDialogTemplate = FindTemplate(m_lpszTemplateName, &hInst);
    else if (m_hDialogTemplate != NULL)
        lpDialogTemplate = (LPCDLGTEMPLATEA)::LockResource(m_hDialogTemplate);
    if (lpDialogTemplate == NULL || m_hWnd != NULL)
        return -1;

    HWND hWndParent = PreModal();
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    HWND hWndModalOld = pThreadState->m_hWndModal;
    pThreadState->m_nModalDialogs++;
    m_bModal = TRUE;

    AfxHookWindowCreate(this);
    LPCDLGTEMPLATEA lpOuterTemplate = s_lpModalTemplate;
    s_lpModalTemplate = lpDialogTemplate;
    INT_PTR nResult = ::DialogBoxIndirectParamA(hInst, lpDialogTemplate, hWndParent, AfxDlgProc, 0);
    s_lpModalTemplate = lpOuterTemplate;
    AfxUnhookWindowCreate();

    m_bModal = FALSE;
    pThreadState->m_nModalDialogs--;
    pThreadState->m_hWndModal = hWndModalOld;
    /* The window is gone; an object still attached lets go of it. */
    if (m_hWnd != NULL && !::IsWindow(m_hWnd))
        Detach();
    PostModal();
    return (int)nResult;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
    HINSTANCE hInst = AfxGetResourceHandle();
    LPCDLGTEMPLATEA lpDialogTemplate = FindTemplate(lpszTemplateName, &hInst);
    if (lpDialogTemplate == NULL)
        return FALSE;
    return CreateIndirect(lpDialogTemplate, pParentWnd);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd)
{
    if (m_hWnd != NULL || lpDialogTemplate == NULL)
        return FALSE;
    if (pParentWnd == NULL)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), lpDialogTemplate,
                                             _AfxHwnd(pParentWnd), AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    return hWnd != NULL;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd)
{
    m_lpDialogTemplate = lpDialogTemplate;
    m_lpszTemplateName = NULL;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != NULL;
}

/* Modal: ends the dialog loop with nResult. Modeless: the window is destroyed. */
void CDialog::EndDialog(int nResult)
{
    if (m_hWnd == NULL)
        return;
    if (m_bModal)
        ::EndDialog(m_hWnd, nResult);
    else
        DestroyWindow();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnSetFont(CFont*) {}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

/* The dialog keys (Tab, Enter, Escape) of modal and modeless dialogs alike
 * are taken by the dialog manager on the input path, right after this. */
BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::PreTranslateMessage(pMsg);
}

void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)_AfxHwnd(pWndCtrl), 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
DWORD CDialog::GetDefID() const { return (DWORD)::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0); }
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
