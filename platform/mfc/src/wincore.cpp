/* CWnd: the handle maps, creation through the CBT hook, the window
 * procedure of every window object, message-map dispatch and the wrappers
 * of the window functions. */
#include "afx_internal.h"

#include <unordered_map>

/* ---- Thread state and handle maps --------------------------------------- */

_AFX_THREAD_STATE* AfxGetThreadState()
{
    // One static object for the whole process: every caller gets the same state, whichever thread
    // it runs on.
    static _AFX_THREAD_STATE state = { NULL, NULL, { NULL, 0, 0, 0, 0, { 0, 0 } }, 0, NULL };
    return &state;
}

namespace {
/* Kept for the life of the process (never destroyed, so objects they hold
 * at exit are still reachable). */
std::unordered_map<HWND, CWnd*>& PermanentMap()
{
    static auto* map = new std::unordered_map<HWND, CWnd*>();
    return *map;
}
// Holds the wrappers that FromHandle makes for windows without an object of their own. The map
// owns them until DeleteTempMap frees them.
std::unordered_map<HWND, CWnd*>& TemporaryMap()
{
    static auto* map = new std::unordered_map<HWND, CWnd*>();
    return *map;
}
}  // namespace

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd::CWnd() : m_hWnd(NULL), m_hWndOwner(NULL), m_nFlags(0), m_pfnSuper(NULL) {}
// Stores the handle without entering it in the permanent map, so the destructor does not destroy
// the window. The constants below use this for special handles that are not real windows.
CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd), m_hWndOwner(NULL), m_nFlags(0), m_pfnSuper(NULL) {}

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::~CWnd()
{
    // Only the object registered for the handle destroys the window. The derived parts are already
    // gone here, so virtual calls made while the window dies reach CWnd's own versions; a derived
    // PostNcDestroy that deletes the object does not run again.
    if (m_hWnd != NULL && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
    /* Still attached when the window outlived the object: forget it. */
    if (m_hWnd != NULL && FromHandlePermanent(m_hWnd) == this) {
        // The procedure is put back only if ours is still the installed one, as otherwise whoever
        // subclassed the window later would be cut out.
        if ((WNDPROC)::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == AfxWndProc)
            ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)(m_pfnSuper ? m_pfnSuper : ::DefWindowProcA));
        Detach();
    }
}

// Finds just the objects attached to a window and creates nothing, so NULL means that no object is
// attached.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    if (hWnd == NULL)
        return NULL;
    auto& map = PermanentMap();
    auto it = map.find(hWnd);
    return it == map.end() ? NULL : it->second;
}

// Gives a wrapper for any handle except NULL, making a temporary one if no object is attached.
// Such a pointer must not be kept, since DeleteTempMap deletes it.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == NULL)
        return NULL;
    if (CWnd* pWnd = FromHandlePermanent(hWnd))
        return pWnd;
    auto& temp = TemporaryMap();
    auto it = temp.find(hWnd);
    if (it != temp.end()) {
        it->second->m_hWnd = hWnd;   /* the handle may have been reused */
        return it->second;
    }
    CWnd* pWnd = new CWnd;
    pWnd->m_hWnd = hWnd;
    temp[hWnd] = pWnd;
    return pWnd;
}

void PASCAL CWnd::DeleteTempMap()
{
    auto& temp = TemporaryMap();
    for (auto& kv : temp) {
        // The wrapper does not own the window; with the handle cleared, its destructor has nothing
        // to destroy.
        kv.second->m_hWnd = NULL;
        delete kv.second;
    }
    temp.clear();
}

BOOL CWnd::Attach(HWND hWndNew)
{
    if (hWndNew == NULL || m_hWnd != NULL || FromHandlePermanent(hWndNew) != NULL) {
        TP_WARN("окно %p не присоединено (объект уже держит %p или окно занято)", (void*)hWndNew, (void*)m_hWnd);
        return FALSE;
    }
    PermanentMap()[hWndNew] = this;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != NULL) {
        auto& map = PermanentMap();
        auto it = map.find(hWnd);
        // Removes the entry only if it is this object's own, so detaching a wrapper cannot
        // unregister another object of the same window.
        if (it != map.end() && it->second == this)
            map.erase(it);
    }
    m_hWnd = NULL;
    return hWnd;
}

WNDPROC* CWnd::GetSuperWndProcAddr() { return &m_pfnSuper; }
void CWnd::PreSubclassWindow() {}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (hWnd == NULL || !::IsWindow(hWnd)) {
        TP_WARN("нет окна %p", (void*)hWnd);
        return FALSE;
    }
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC oldWndProc = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    WNDPROC* lplpfn = GetSuperWndProcAddr();
    if (*lplpfn == NULL && oldWndProc != AfxWndProc)
        *lplpfn = oldWndProc;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (pParent == NULL)
        return FALSE;
    HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, (int)nID);
    return hWndControl != NULL && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd == NULL)
        return NULL;
    // The window lives on with its former procedure. The slot is cleared because SubclassWindow
    // fills it only when it is empty, so the object can later take over another window.
    WNDPROC* lplpfn = GetSuperWndProcAddr();
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)(*lplpfn ? *lplpfn : ::DefWindowProcA));
    *lplpfn = NULL;
    return Detach();
}

// Cuts the link between the object and a window that is on its way out. An object already detached
// returns at once, so a second call does no harm.
void _AfxDetachAfterNcDestroy(CWnd* pWnd)
{
    HWND hWnd = pWnd->m_hWnd;
    if (hWnd == NULL)
        return;
    WNDPROC* lplpfn = pWnd->GetSuperWndProcAddr();
    if ((WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == AfxWndProc)
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)(*lplpfn ? *lplpfn : ::DefWindowProcA));
    *lplpfn = NULL;
    pWnd->Detach();
}

/* ---- Creation ------------------------------------------------------------ */

static LRESULT CALLBACK _AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    // Windows calls the hook inside CreateWindowEx, before WM_NCCREATE and WM_CREATE are sent.
    // Attaching here lets the object handle those messages too, which would be missed if it waited
    // for the handle to be returned.
    if (code == HCBT_CREATEWND && pThreadState->m_pWndInit != NULL) {
        CWnd* pWndInit = pThreadState->m_pWndInit;
        HWND hWnd = (HWND)wParam;
        // Cleared before anything else runs, so that a window created from within
        // PreSubclassWindow is not taken for this object. The empty pointer also tells
        // AfxUnhookWindowCreate that the window came into being.
        pThreadState->m_pWndInit = NULL;
        if (pWndInit->Attach(hWnd)) {
            pWndInit->PreSubclassWindow();
            WNDPROC oldWndProc = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
            // The procedure of the window class is kept, so that DefWindowProc can pass on what
            // the object does not handle.
            if (oldWndProc != AfxWndProc)
                *pWndInit->GetSuperWndProcAddr() = oldWndProc;
        }
    }
    return ::CallNextHookEx(pThreadState->m_hHookOldCbtFilter, code, wParam, lParam);
}

void AFXAPI AfxHookWindowCreate(CWnd* pWnd)
{
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    // The hook is installed once, for the calling thread, and stays. While no object is waiting in
    // m_pWndInit, it just passes calls along.
    if (pThreadState->m_hHookOldCbtFilter == NULL)
        pThreadState->m_hHookOldCbtFilter =
            ::SetWindowsHookExA(WH_CBT, _AfxCbtFilterHook, NULL, ::GetCurrentThreadId());
    pThreadState->m_pWndInit = pWnd;
}

// Must follow each AfxHookWindowCreate. A pointer still waiting means the hook saw no window; it
// is dropped so that the next window created does not attach to the wrong object.
BOOL AFXAPI AfxUnhookWindowCreate()
{
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    if (pThreadState->m_pWndInit != NULL) {
        pThreadState->m_pWndInit = NULL;
        return FALSE;   /* the window was never created */
    }
    return TRUE;
}

BOOL AFXAPI AfxDeferRegisterClass(LPCTSTR lpszClassName)
{
    WNDCLASSA wc;
    if (::GetClassInfoA(AfxGetInstanceHandle(), lpszClassName, &wc))
        return TRUE;
    memset(&wc, 0, sizeof(wc));
    // Classes are registered with the default procedure; AfxWndProc is installed per window by the
    // hook, which then saves this one as the old procedure.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorA(NULL, IDC_ARROW);
    wc.lpszClassName = lpszClassName;
    // This class gets no background brush, so default processing does not erase its windows.
    if (strcmp(lpszClassName, AFX_WND_CLASS) == 0) {
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    } else if (strcmp(lpszClassName, AFX_WNDFRAMEORVIEW_CLASS) == 0) {
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        // Win32 takes a system color as a brush when it is given as the color index plus 1.
        wc.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_WINDOW + 1);
    } else if (strcmp(lpszClassName, AFX_WNDMDIFRAME_CLASS) == 0) {
        wc.style = CS_DBLCLKS;
    } else if (strcmp(lpszClassName, AFX_WNDCONTROLBAR_CLASS) == 0) {
        wc.style = 0;
        wc.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_BTNFACE + 1);
    } else {
        wc.style = CS_DBLCLKS;
    }
    return ::RegisterClassA(&wc) != 0;
}

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // Maps the built name to the stored copy. The name contains every parameter, so equal
    // parameters share one class and different ones cannot collide.
    static CMapStringToPtr* pNames = new CMapStringToPtr;
    CString strName;
    strName.Format("Afx:%p:%x:%p:%p:%p", (void*)AfxGetInstanceHandle(), nClassStyle,
                   (void*)hCursor, (void*)hbrBackground, (void*)hIcon);
    void* pName = NULL;
    if (pNames->Lookup(strName, pName))
        return (LPCTSTR)pName;
    WNDCLASSA wc;
    // The class may exist already without being in the map; then just its name is recorded.
    if (!::GetClassInfoA(AfxGetInstanceHandle(), strName, &wc)) {
        memset(&wc, 0, sizeof(wc));
        wc.style = nClassStyle;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.lpszClassName = strName;
        if (!::RegisterClassA(&wc))
            return NULL;
    }
    // The caller gets a pointer to the name, so it needs a copy that outlives the local string.
    // The copy stays allocated for later calls with the same parameters.
    char* pCopy = new char[strName.GetLength() + 1];
    memcpy(pCopy, (LPCTSTR)strName, strName.GetLength() + 1);
    (*pNames)[strName] = pCopy;
    return pCopy;
}

// Called before the window exists, so that a class can change the creation parameters. Returning
// FALSE cancels the creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (cs.lpszClass == NULL) {
        if (!AfxDeferRegisterClass(AFX_WND_CLASS))
            return FALSE;
        cs.lpszClass = AFX_WND_CLASS;
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam)
{
    if (m_hWnd != NULL)
        return FALSE;
    CREATESTRUCTA cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = (LONG)dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;

    if (!PreCreateWindow(cs)) {
        // An auto-deleting class frees the object here, so no member may be used after this call.
        PostNcDestroy();
        return FALSE;
    }
    // The object must be announced right before the call that creates its window, as the hook
    // gives it the next window created on the thread.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style,
                                  cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu,
                                  cs.hInstance, cs.lpCreateParams);
    /* Never attached: the class did not exist; the object is released as
     * after a failed creation (auto-deleting classes delete themselves). */
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    // Only the local handle is tested, because the object may be gone. If a WM_CREATE handler
    // returned -1, the window had already been attached and WM_NCDESTROY has led to PostNcDestroy,
    // so it is not called a second time above.
    return hWnd != NULL;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Win32 wants a position and a size, so the rectangle's edges are subtracted. A child window
    // passes its ID in the place of the menu handle.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, _AfxHwnd(pParentWnd),
                    (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // The window is made a child whatever style is given. The context travels as the creation
    // parameter and arrives in WM_CREATE, where CView::OnCreate reads it.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, _AfxHwnd(pParentWnd),
                    (HMENU)(UINT_PTR)nID, (LPVOID)pContext);
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    // Must be found out before the window is destroyed. WM_NCDESTROY is handled inside that call
    // and may delete the object, after which no member can be read.
    BOOL bPermanent = FromHandlePermanent(m_hWnd) == this;
    BOOL bResult = ::DestroyWindow(m_hWnd);
    /* A permanent object may already be deleted (PostNcDestroy). */
    if (!bPermanent)
        m_hWnd = NULL;
    return bResult;
}

void CWnd::PostNcDestroy() {}

/* ---- The window procedure ------------------------------------------------ */

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Looks only for attached objects; a window without one gets the default processing and no
    // temporary wrapper.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == NULL)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    // Handlers nest: one that sends a message enters this function again. Saving the outer message
    // here and restoring it at the end lets Default, called after such a send, still see its own
    // message.
    MSG oldState = pThreadState->m_lastSentMsg;
    pThreadState->m_lastSentMsg.hwnd = hWnd;
    pThreadState->m_lastSentMsg.message = nMsg;
    pThreadState->m_lastSentMsg.wParam = wParam;
    pThreadState->m_lastSentMsg.lParam = lParam;

    // When the message is WM_NCDESTROY, the object may be deleted on return. The test below
    // therefore compares the pointer with the map entry and uses it only if it is still
    // registered.
    LRESULT lResult = pWnd->WindowProc(nMsg, wParam, lParam);

    /* A handler of WM_NCDESTROY that skipped CWnd::OnNcDestroy still leaves
     * no object attached to a dead window. */
    if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
        _AfxDetachAfterNcDestroy(pWnd);
        pWnd->PostNcDestroy();
    }
    pThreadState->m_lastSentMsg = oldState;
    return lResult;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // Message map first; what no handler takes goes to the window's former procedure.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // For a subclassed control this is the control's own procedure, which provides its normal
    // behavior.
    WNDPROC pfnSuper = *GetSuperWndProcAddr();
    if (pfnSuper != NULL)
        return ::CallWindowProcA(pfnSuper, m_hWnd, nMsg, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, nMsg, wParam, lParam);
}

// Passes on the message as it was received, taken from the shared state and not from the handler's
// arguments. An override that calls its base with changed arguments does not change what Windows
// gets.
LRESULT CWnd::Default()
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

const MSG* PASCAL CWnd::GetCurrentMessage()
{
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    // The time is filled in on request, not for each message. The pointer refers to the shared
    // state, so it describes the current message only while its handler runs.
    pThreadState->m_lastSentMsg.time = ::GetMessageTime();
    return &pThreadState->m_lastSentMsg;
}

// Turns the generic handler pointer back into its real type. The signature code of the map entry
// must match that type, as the compiler cannot check it.
template<class PMF>
static inline PMF Pmf(AFX_PMSG pfn) { return _AfxCastPmf<PMF>(pfn); }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;

    if (message == WM_COMMAND) {
        // Commands and notifications are routed by ID and code, not by message number, so they
        // leave before the map search. FALSE lets WindowProc fall back to default processing.
        if (!OnCommand(wParam, lParam))
            return FALSE;
        lResult = 1;
        if (pResult != NULL)
            *pResult = lResult;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        if (pNMHDR == NULL || pNMHDR->hwndFrom == NULL || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
        if (pResult != NULL)
            *pResult = lResult;
        return TRUE;
    }

    // Searches from the object's own class towards its bases and stops at the first match, so a
    // derived handler takes the place of the base's.
    const AFX_MSGMAP_ENTRY* lpEntry = NULL;
    for (const AFX_MSGMAP* pMessageMap = GetMessageMap(); pMessageMap != NULL && lpEntry == NULL;
         pMessageMap = pMessageMap->pfnGetBaseMap ? (*pMessageMap->pfnGetBaseMap)() : NULL)
        lpEntry = AfxFindMessageEntry(pMessageMap->lpEntries, message, 0, 0);
    if (lpEntry == NULL)
        return FALSE;

    AFX_PMSG pfn = lpEntry->pfn;
    // nSig tells how to unpack wParam and lParam and which type of handler to call. A new kind of
    // handler needs a code and a case here.
    switch (lpEntry->nSig) {
    case AfxSig_bD:
        lResult = (this->*Pmf<BOOL (CWnd::*)(CDC*)>(pfn))(CDC::FromHandle((HDC)wParam));
        break;
    case AfxSig_bb:
        lResult = (this->*Pmf<BOOL (CWnd::*)(BOOL)>(pfn))((BOOL)wParam);
        break;
    case AfxSig_bWww:
        lResult = (this->*Pmf<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(
            CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_hDWw:
        lResult = (LRESULT)(this->*Pmf<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(pfn))(
            CDC::FromHandle((HDC)wParam), CWnd::FromHandle((HWND)lParam), 0);
        break;
    case AfxSig_is:
        lResult = (this->*Pmf<int (CWnd::*)(LPCREATESTRUCT)>(pfn))((LPCREATESTRUCT)lParam);
        break;
    case AfxSig_bs:
        lResult = (this->*Pmf<BOOL (CWnd::*)(LPCREATESTRUCT)>(pfn))((LPCREATESTRUCT)lParam);
        break;
    case AfxSig_lwl:
        lResult = (this->*Pmf<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pfn))(wParam, lParam);
        break;
    case AfxSig_vv:
        (this->*Pmf<void (CWnd::*)()>(pfn))();
        break;
    case AfxSig_vw:
        (this->*Pmf<void (CWnd::*)(UINT)>(pfn))((UINT)wParam);
        break;
    case AfxSig_vb:
        (this->*Pmf<void (CWnd::*)(BOOL)>(pfn))((BOOL)wParam);
        break;
    case AfxSig_vW:
        (this->*Pmf<void (CWnd::*)(CWnd*)>(pfn))(CWnd::FromHandle((HWND)wParam));
        break;
    case AfxSig_vwii:
        (this->*Pmf<void (CWnd::*)(UINT, int, int)>(pfn))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vwww:
        (this->*Pmf<void (CWnd::*)(UINT, UINT, UINT)>(pfn))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vwp:
        (this->*Pmf<void (CWnd::*)(UINT, CPoint)>(pfn))((UINT)wParam, CPoint((DWORD)lParam));
        break;
    case AfxSig_bwsp:
        // The wheel movement is signed: -120 arrives as 65416 in the high word, and the cast to
        // short restores it.
        lResult = (this->*Pmf<BOOL (CWnd::*)(UINT, short, CPoint)>(pfn))(
            LOWORD(wParam), (short)HIWORD(wParam), CPoint((DWORD)lParam));
        break;
    case AfxSig_vwwx:
        (this->*Pmf<void (CWnd::*)(UINT, UINT, CScrollBar*)>(pfn))(
            LOWORD(wParam), HIWORD(wParam), (CScrollBar*)CWnd::FromHandle((HWND)lParam));
        break;
    case AfxSig_vbWW:
        (this->*Pmf<void (CWnd::*)(BOOL, CWnd*, CWnd*)>(pfn))(
            m_hWnd == (HWND)lParam, CWnd::FromHandle((HWND)lParam), CWnd::FromHandle((HWND)wParam));
        break;
    case AfxSig_vWp:
        (this->*Pmf<void (CWnd::*)(CWnd*, CPoint)>(pfn))(CWnd::FromHandle((HWND)wParam), CPoint((DWORD)lParam));
        break;
    case AfxSig_wv:
        lResult = (LRESULT)(this->*Pmf<UINT (CWnd::*)()>(pfn))();
        break;
    case AfxSig_vbw:
        (this->*Pmf<void (CWnd::*)(BOOL, UINT)>(pfn))((BOOL)wParam, (UINT)lParam);
        break;
    case AfxSig_vii:
        (this->*Pmf<void (CWnd::*)(int, int)>(pfn))((short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
    case AfxSig_vwWb:
        (this->*Pmf<void (CWnd::*)(UINT, CWnd*, BOOL)>(pfn))(
            LOWORD(wParam), CWnd::FromHandle((HWND)lParam), (BOOL)HIWORD(wParam));
        break;
    case AfxSig_vMwb:
        (this->*Pmf<void (CWnd::*)(CMenu*, UINT, BOOL)>(pfn))(
            CMenu::FromHandle((HMENU)wParam), LOWORD(lParam), (BOOL)HIWORD(lParam));
        break;
    case AfxSig_vPOS:
        (this->*Pmf<void (CWnd::*)(WINDOWPOS*)>(pfn))((WINDOWPOS*)lParam);
        break;
    default:
        // An unknown signature counts as unhandled, so the message still gets default processing.
        return FALSE;
    }
    if (pResult != NULL)
        *pResult = lResult;
    return TRUE;
}

/* A test command target: whether a command is enabled before routing it. */
namespace {
// Records what an update handler says about a command without changing any menu or button. It
// starts out enabled, so a command with no update handler counts as enabled; the other setters do
// nothing.
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled;
    CTestCmdUI() : m_bEnabled(TRUE) {}
    void Enable(BOOL bOn) override { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};
}  // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);

    if (hWndCtrl == NULL) {
        /* A menu item or an accelerator: routed only while enabled. */
        if (nID == 0)
            return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        // Asks along the same route the command itself would take. The return value is not needed,
        // since the answer lies in state.
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
        // A disabled command is reported as handled, so it neither runs nor reaches the default
        // procedure. This matters for accelerators, which can arrive while the menu item is gray.
        if (!state.m_bEnabled)
            return TRUE;
        // The high word is 0 for a menu item and 1 for an accelerator; both become CN_COMMAND, so
        // one handler serves the two.
        nCode = CN_COMMAND;
    } else {
        /* A control's notification: the control sees it first. */
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    HWND hWndCtrl = pNMHDR->hwndFrom;
    UINT nID = (UINT)::GetDlgCtrlID(hWndCtrl);
    int nCode = (int)pNMHDR->code;

    // The control gets the first chance; if it handles the notification, the parent's handlers are
    // not asked.
    if (ReflectLastMsg(hWndCtrl, pResult))
        return TRUE;
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    // The low word carries the notification code and the high word WM_NOTIFY, which keeps it apart
    // from a WM_COMMAND code with the same value. NM_CLICK, which is -2, becomes 0x004EFFFE.
    return OnCmdMsg(nID, (int)MAKELONG(nCode, WM_NOTIFY), &notify, NULL);
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // Reflection needs an object attached to the control; for a plain control the parent handles
    // the message itself.
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    if (pWnd == NULL)
        return FALSE;
    return pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    // Reads the message from the shared state, so this works only while the parent is still
    // handling the message to be reflected.
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(uMsg, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (uMsg) {
    case WM_COMMAND: {
        int nCode = HIWORD(wParam);
        // The qualified call bypasses overrides of OnCmdMsg, so a reflected code is not routed on
        // to other targets. The reflect base in the high word keeps it apart from codes the
        // control receives as a parent.
        if (CWnd::OnCmdMsg(0, (int)MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), NULL, NULL)) {
            if (pResult != NULL)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        AFX_NOTIFY notify;
        notify.pResult = pResult;
        notify.pNMHDR = pNMHDR;
        return CWnd::OnCmdMsg(0, (int)MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, NULL);
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
        // Shifting the message number by the reflect base tells the control's handlers that this
        // is its own message coming back from the parent, not one sent by a child.
        return CWnd::OnWndMsg(WM_REFLECT_BASE + uMsg, wParam, lParam, pResult);
    default:
        return FALSE;
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers a queued message to the attached objects, from the target window outwards, until one
// takes it. TRUE means it was consumed and should not be dispatched.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        // Tested after the call, so the stop window gets its turn before the walk ends.
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

BOOL CWnd::IsFrameWnd() const { return FALSE; }
void CWnd::CalcWindowRect(LPRECT, UINT) {}
CScrollBar* CWnd::GetScrollBarCtrl(int) const { return NULL; }
BOOL CWnd::ContinueModal() { return FALSE; }
void CWnd::EndModalLoop(int) {}

/* ---- Data exchange entry ------------------------------------------------- */

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    // One DoDataExchange serves both directions; the flag tells it whether to read the controls or
    // fill them. A failure is reported through m_bFailed, not by a return value.
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

/* ---- Default message handlers --------------------------------------------- */

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
// CWnd's own map names only WM_NCDESTROY, so these defaults run when a derived class maps the
// message or its override calls the base.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnTimer(UINT) { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }

/* The object lets go of its window; the main window ends the message loop
 * when it goes while Run is running. */
void CWnd::OnNcDestroy()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL) {
        // The thread's pointers are cleared while the object still exists, since PostNcDestroy may
        // delete it and leave them dangling.
        if (pThread->m_pMainWnd == this) {
            if (g_afxRunning)
                AfxPostQuitMessage(0);
            pThread->m_pMainWnd = NULL;
        }
        if (pThread->m_pActiveWnd == this)
            pThread->m_pActiveWnd = NULL;
    }
    // The order matters: Default needs the handle and the saved procedure, which detaching clears,
    // and PostNcDestroy comes last because it may delete the object. As the object is then out of
    // the map, AfxCallWndProc does not repeat these steps.
    Default();
    _AfxDetachAfterNcDestroy(this);
    PostNcDestroy();
}
