/* CWinThread, CWinApp and the framework's global functions: application,
 * instance and resource handles, the resource chain, message boxes and
 * string loading. */
#include "afx_internal.h"

#include <tp/qtwin.h>

// Carries the application from start to exit and answers the framework's global look-ups.
// Constructing the CWinApp object records it and its handles in the module state; AfxWinMain
// fetches it from there, so the object must exist before AfxWinMain runs. After initialisation,
// Run alternates idle work with PumpMessage until the quit message arrives, and that message's
// wParam becomes the exit code. Message boxes, strings and resources go through the same module
// state, with built-in texts as the last resort for strings.
BOOL g_afxRunning = FALSE;

/* ---- CWinThread ---------------------------------------------------------- */

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread() : m_pMainWnd(NULL), m_pActiveWnd(NULL), m_bAutoDelete(FALSE)
{
    // ExitInstance returns m_msgCur.wParam, so a start that fails before a message is pumped ends
    // with 0 rather than a random value.
    memset(&m_msgCur, 0, sizeof(m_msgCur));
}

CWinThread::~CWinThread() {}

CWnd* CWinThread::GetMainWnd()
{
    // The active window wins over m_pMainWnd, so callers of AfxGetMainWnd, message box owners
    // among them, can get a window other than the main one.
    if (m_pActiveWnd != NULL)
        return m_pActiveWnd;
    return m_pMainWnd;
}

BOOL CWinThread::InitInstance() { return FALSE; }

/* The pre-translate chain of a key message: from its window up to the main
 * window (or, while a modal dialog runs, up to the dialog only), then the
 * main window for windows outside it. */
BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg == NULL || pMsg->hwnd == NULL)
        return FALSE;
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    // The dialog's answer is final even when it is FALSE; otherwise keys typed in a modal dialog
    // could trigger commands of the main window.
    if (pThreadState->m_nModalDialogs > 0 && pThreadState->m_hWndModal != NULL)
        return CWnd::WalkPreTranslateTree(pThreadState->m_hWndModal, pMsg);

    CWnd* pMainWnd = AfxGetMainWnd();
    if (CWnd::WalkPreTranslateTree(_AfxHwnd(pMainWnd), pMsg))
        return TRUE;
    if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        // When the top-level window is the main window, the walk above has already reached it, and
        // asking again would handle one key twice.
        if (pWnd != NULL && pWnd->GetTopLevelParent() != pMainWnd)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    // GetMessageA returns 0 for WM_QUIT and leaves the exit code in m_msgCur, where ExitInstance
    // reads it.
    if (!::GetMessageA(&m_msgCur, NULL, 0, 0))
        return FALSE;
    // A message taken by the chain is neither translated nor dispatched, so a key used as a
    // shortcut yields no character as well.
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // Messages answered FALSE do not restart the idle cycle in Run; a stream of mouse moves or
    // timer ticks would otherwise repeat the idle work each time.
    return pMsg->message != WM_MOUSEMOVE && pMsg->message != WM_TIMER && pMsg->message != 0x0118;
}

int CWinThread::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    g_afxRunning = TRUE;
    for (;;) {
        MSG msg;
        // PM_NOREMOVE leaves the message for PumpMessage. With an empty queue, OnIdle(0) returns
        // TRUE and OnIdle(1) returns FALSE, which ends the loop and lets PumpMessage wait. A mouse
        // move between the two leaves the count at 1, so the next quiet spell resumes there.
        while (bIdle && !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        if (!PumpMessage())
            break;
        if (IsIdleMessage(&m_msgCur)) {
            bIdle = TRUE;
            lIdleCount = 0;
        }
    }
    g_afxRunning = FALSE;
    return ExitInstance();
}

/* Count 0: user-interface updates; count 1: the temporary objects go. */
BOOL CWinThread::OnIdle(LONG lCount)
{
    // TRUE asks Run for another call. The next one frees the temporary wrappers of foreign
    // handles, so pointers to them must not be kept beyond the handling of the current message.
    if (lCount <= 0)
        return TRUE;
    AfxDeleteTempMaps();
    return FALSE;
}

int CWinThread::ExitInstance() { return (int)m_msgCur.wParam; }

/* ---- CWinApp --------------------------------------------------------------- */

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

static bool RunPreTranslateChain(MSG& msg)
{
    // The thread is looked up on each call instead of being stored, so the hook answers false when
    // no application is registered.
    CWinThread* pThread = AfxGetThread();
    return pThread != NULL && pThread->PreTranslateMessage(&msg);
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_hInstance(NULL), m_hPrevInstance(NULL), m_lpCmdLine(NULL), m_nCmdShow(SW_SHOWNORMAL),
      m_pszAppName(lpszAppName), m_pszExeName(NULL), m_pszHelpFilePath(NULL),
      m_pszProfileName(NULL), m_pszRegistryKey(NULL)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    pState->m_pCurrentWinApp = this;
    m_hInstance = ::GetModuleHandleA(NULL);
    // Handles already in the module state are kept, so a resource handle chosen before this
    // constructor runs survives it.
    if (pState->m_hCurrentInstanceHandle == NULL)
        pState->m_hCurrentInstanceHandle = m_hInstance;
    if (pState->m_hCurrentResourceHandle == NULL)
        pState->m_hCurrentResourceHandle = m_hInstance;
    pState->m_lpszCurrentAppName = lpszAppName;
    tp::SetPreTranslateHook(RunPreTranslateChain);
}

CWinApp::~CWinApp()
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    // A later CWinApp replaces the registration, so an earlier one being destroyed must leave the
    // state and the hook alone.
    if (pState->m_pCurrentWinApp == this) {
        pState->m_pCurrentWinApp = NULL;
        pState->m_lpszCurrentAppName = NULL;
        tp::SetPreTranslateHook(nullptr);
    }
    // The application owns its templates. GetNext moves pos on before the delete, and RemoveAll
    // then drops the dangling pointers.
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != NULL)
        delete (CDocTemplate*)m_templateList.GetNext(pos);
    m_templateList.RemoveAll();
}

BOOL CWinApp::InitApplication()
{
    tp::EnsureApplication();
    return TRUE;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }
int CWinApp::Run() { return CWinThread::Run(); }
BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    // The help ID is ignored here; the application name is the caption.
    return ::MessageBoxA(_AfxHwnd(pMainWnd), lpszPrompt, m_pszAppName ? m_pszAppName : "", nType);
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const
{
    // If no module holds the cursor, the default resource handle comes back and the load fails
    // there.
    return ::LoadCursorA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR), lpszResourceName);
}
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCE(nIDResource)); }
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorA(NULL, lpszCursorName); }
HCURSOR CWinApp::LoadOEMCursor(UINT nIDCursor) const { return ::LoadCursorA(NULL, MAKEINTRESOURCE(nIDCursor)); }
HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    return ::LoadIconA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}
HICON CWinApp::LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCE(nIDResource)); }
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIconA(NULL, lpszIconName); }

static CString ProfileFile(const CWinApp* pApp)
{
    // An application named "Demo" with no profile name uses "Demo.ini"; with neither name the file
    // is "app.ini".
    if (pApp->m_pszProfileName != NULL)
        return pApp->m_pszProfileName;
    CString strName = pApp->m_pszAppName ? pApp->m_pszAppName : "app";
    return strName + ".ini";
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    // The temporary CString lives until the end of the full expression, so its text stays valid
    // throughout the call.
    return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, ProfileFile(this));
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    CString strValue;
    strValue.Format("%d", nValue);
    return ::WritePrivateProfileStringA(lpszSection, lpszEntry, strValue, ProfileFile(this));
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    CString strValue;
    for (int nSize = 256;; nSize *= 2) {
        DWORD n = ::GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "",
                                             strValue.GetBuffer(nSize), (DWORD)nSize, ProfileFile(this));
        strValue.ReleaseBuffer((int)n);
        // A cut-off value returns nSize - 1 and a cut-off list nSize - 2, so a smaller count
        // proves that everything fitted. With 256 bytes, 253 characters are accepted while 254
        // cause a retry with 512. Growth stops at 1048576 bytes, where the text may be cut.
        if ((int)n < nSize - 2 || nSize >= (1 << 20))
            break;
    }
    return strValue;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, ProfileFile(this));
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate == NULL)
        return;
    // The list takes ownership, so the template must come from new and be added once; a second
    // entry would be deleted twice by the destructor.
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return (CDocTemplate*)m_templateList.GetNext(pos);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (m_templateList.IsEmpty())
        return NULL;
    // The first template gets every file; the name is not matched against the others.
    return ((CDocTemplate*)m_templateList.GetHead())->OpenDocumentFile(lpszFileName);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != NULL)
        ((CDocTemplate*)m_templateList.GetNext(pos))->CloseAllDocuments(bEndSession);
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return -1;
    // A NULL instance keeps the handle found by the constructor.
    if (hInstance != NULL)
        pApp->m_hInstance = hInstance;
    pApp->m_hPrevInstance = hPrevInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    // InitInstance is skipped when InitApplication fails. ExitInstance runs in either case, so an
    // override must cope with a half-started application.
    if (!pApp->InitApplication() || !pApp->InitInstance()) {
        if (pApp->m_pMainWnd != NULL)
            pApp->m_pMainWnd->DestroyWindow();
        return pApp->ExitInstance();
    }
    return pApp->Run();
}

/* ---- Global functions --------------------------------------------------- */

CWinApp* AFXAPI AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }
// The application object is the one thread object known here, so the result is NULL whenever
// AfxGetApp returns NULL.
CWinThread* AFXAPI AfxGetThread() { return AfxGetApp(); }

CWnd* AFXAPI AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    return pThread != NULL ? pThread->GetMainWnd() : NULL;
}

LPCTSTR AFXAPI AfxGetAppName()
{
    LPCTSTR lpsz = AfxGetModuleState()->m_lpszCurrentAppName;
    return lpsz != NULL ? lpsz : "";
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    HINSTANCE h = AfxGetModuleState()->m_hCurrentInstanceHandle;
    return h != NULL ? h : ::GetModuleHandleA(NULL);
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    HINSTANCE h = AfxGetModuleState()->m_hCurrentResourceHandle;
    // Setting the resource handle to NULL therefore falls back to the instance handle, and from
    // there to the executable's module.
    return h != NULL ? h : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource)
{
    AfxGetModuleState()->m_hCurrentResourceHandle = hInstResource;
}

HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    HINSTANCE hInst = AfxGetResourceHandle();
    if (::FindResourceA(hInst, lpszName, lpszType) != NULL)
        return hInst;
    /* Extension modules: the application's own first, system ones after. */
    for (int nPass = 0; nPass < 2; nPass++) {
        for (CDynLinkLibrary* pDLL = pState->m_pLibraryList; pDLL != NULL; pDLL = pDLL->m_pNextDLL) {
            // Pass 0 skips system modules and pass 1 skips the rest. Comparing with FALSE first
            // turns any non-zero BOOL into true, so the two passes split the list exactly.
            if ((pDLL->m_bSystem != FALSE) != (nPass == 1) || pDLL->m_hResource == NULL)
                continue;
            if (::FindResourceA(pDLL->m_hResource, lpszName, lpszType) != NULL)
                return pDLL->m_hResource;
        }
    }
    // Not found is not reported: the caller gets the default handle, and its own load call fails.
    return hInst;
}

void AFXAPI AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBoxA(NULL, lpszText, AfxGetAppName(), nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString string;
    string.LoadString(nIDPrompt);
    // The value -1 means that no help ID was given, so the prompt's ID stands in.
    if (nIDHelp == (UINT)-1)
        nIDHelp = nIDPrompt;
    return AfxMessageBox(string, nType, nIDHelp);
}

LPCTSTR _AfxBuiltinString(UINT nID)
{
    // The texts are Windows-1251 bytes written as escapes, independent of the source file's
    // encoding. A hex escape swallows any hex digit that follows, so a digit or a letter from a to
    // f directly after one needs a split literal. Callers get static text and must not free it.
    switch (nID) {
    case AFX_IDP_PARSE_INT: return "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xF6\xE5\xEB\xEE\xE5 \xF7\xE8\xF1\xEB\xEE.";  // Введите целое число.
    case AFX_IDP_PARSE_REAL: return "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xF7\xE8\xF1\xEB\xEE.";  // Введите число.
    case AFX_IDP_PARSE_INT_RANGE: return "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xF6\xE5\xEB\xEE\xE5 \xF7\xE8\xF1\xEB\xEE \xEE\xF2 %1 \xE4\xEE %2.";  // Введите целое число от %1 до %2.
    case AFX_IDP_PARSE_REAL_RANGE: return "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xF7\xE8\xF1\xEB\xEE \xEE\xF2 %1 \xE4\xEE %2.";  // Введите число от %1 до %2.
    case AFX_IDP_PARSE_STRING_SIZE: return "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xED\xE5 \xE1\xEE\xEB\xE5\xE5 %1 \xF1\xE8\xEC\xE2\xEE\xEB\xEE\xE2.";  // Введите не более %1 символов.
    case AFX_IDP_PARSE_RADIO_BUTTON: return "\xC2\xFB\xE1\xE5\xF0\xE8\xF2\xE5 \xEA\xED\xEE\xEF\xEA\xF3.";  // Выберите кнопку.
    case AFX_IDP_PARSE_BYTE: return "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xF6\xE5\xEB\xEE\xE5 \xF7\xE8\xF1\xEB\xEE \xEE\xF2 0 \xE4\xEE 255.";  // Введите целое число от 0 до 255.
    case AFX_IDP_PARSE_UINT: return "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xEF\xEE\xEB\xEE\xE6\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5 \xF6\xE5\xEB\xEE\xE5 \xF7\xE8\xF1\xEB\xEE.";  // Введите положительное целое число.
    case AFX_IDP_PARSE_DATETIME: return "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xE4\xE0\xF2\xF3 \xE8 (\xE8\xEB\xE8) \xE2\xF0\xE5\xEC\xFF.";  // Введите дату и (или) время.
    case AFX_IDP_PARSE_CURRENCY: return "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xE4\xE5\xED\xE5\xE6\xED\xF3\xFE \xF1\xF3\xEC\xEC\xF3.";  // Введите денежную сумму.
    case AFX_IDS_UNTITLED: return "\xC1\xE5\xE7\xFB\xEC\xFF\xED\xED\xFB\xE9";  // Безымянный
    default: return NULL;
    }
}

int AFXAPI AfxLoadString(UINT nID, LPTSTR lpszBuf, UINT nMaxBuf)
{
    if (lpszBuf == NULL || nMaxBuf == 0)
        return 0;
    // String resources are stored in blocks of 16 numbered from 1: ID 1000 gives 62 + 1 = 63, the
    // block for 992 to 1007. The module is chosen by the block, so the string itself can still be
    // absent.
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE((nID >> 4) + 1), RT_STRING);
    int nLen = ::LoadStringA(hInst, nID, lpszBuf, (int)nMaxBuf);
    if (nLen > 0)
        return nLen;
    lpszBuf[0] = '\0';
    LPCTSTR lpszBuiltin = _AfxBuiltinString(nID);
    if (lpszBuiltin == NULL)
        return 0;
    // At most nMaxBuf - 1 characters are copied, plus the terminator; the length returned is that
    // of the possibly shortened copy.
    lstrcpynA(lpszBuf, lpszBuiltin, (int)nMaxBuf);
    return (int)strlen(lpszBuf);
}

static void FormatStrings(CString& rString, UINT nIDS, LPCTSTR const* rglpsz, int nString)
{
    CString strFormat;
    strFormat.LoadString(nIDS);
    // The inserts are read after this, so they must not point into rString's own text.
    rString.Empty();
    for (LPCTSTR p = strFormat; *p; p++) {
        // "%1 of %2" with "3" and "7" gives "3 of 7". A marker whose insert is NULL or beyond
        // nString vanishes, while "%0" and "%%" are copied unchanged. A final '%' is compared with
        // the terminator and copied too.
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            int i = p[1] - '1';
            if (i < nString && rglpsz[i] != NULL)
                rString += rglpsz[i];
            // Steps onto the digit, and the loop's own increment passes it. Inserted text is not
            // scanned for markers.
            p++;
        } else {
            rString += *p;
        }
    }
}

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1)
{
    // The address of the parameter serves as an array of one, so a "%2" in the format drops out.
    FormatStrings(rString, nIDS, &lpsz1, 1);
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    LPCTSTR rglpsz[2] = { lpsz1, lpsz2 };
    FormatStrings(rString, nIDS, rglpsz, 2);
}
