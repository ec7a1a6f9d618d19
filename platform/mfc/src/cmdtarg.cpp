/* CCmdTarget: message-map search and command dispatch; CCmdUI. */
#include "afx_internal.h"

// Finds the handler for a command, notification or user-interface update and calls it with the
// right signature. OnCmdMsg walks the message maps from the most derived class to the base, and
// DispatchCmdMsg turns the stored generic member pointer back into the type its signature code
// names. CCmdUI sends update requests through the same route: DoUpdate passes itself as the extra
// argument, and the handler calls back into Enable, SetCheck or SetText. The same search can also
// merely report whether a handler exists, which DoUpdate uses to grey commands nobody handles.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() {}
CCmdTarget::~CCmdTarget() {}
// The object must come from new, and nothing may touch it after this call returns.
void CCmdTarget::OnFinalRelease() { delete this; }

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    // The root of the map chain: a table with only the end mark and no base map, which is where
    // the walk in OnCmdMsg stops.
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
        { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0 }
    };
    static const AFX_MSGMAP messageMap = { NULL, &_messageEntries[0] };
    return &messageMap;
}

const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry,
                                                   UINT nMsg, UINT nCode, UINT nID)
{
    // The first match wins, so an earlier entry hides a later one that overlaps it. The ID range
    // includes both ends, and the table must end with AfxSig_end because no length is checked.
    for (; lpEntry->nSig != AfxSig_end; lpEntry++)
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode &&
            nID >= lpEntry->nID && nID <= lpEntry->nLastID)
            return lpEntry;
    return NULL;
}

// TRUE means the command is handled. The signature code must match the handler's real type, since
// the cast is the only thing that decides which arguments are passed.
static BOOL DispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn,
                           void* pExtra, UINT_PTR nSig)
{
    switch (nSig) {
    case AfxSig_vv:
        (pTarget->*pfn)();
        return TRUE;
    // The handler decides by its own result: FALSE reports the command as unhandled, so the caller
    // can route it elsewhere.
    case AfxSig_bw:
        return (pTarget->*_AfxCastPmf<BOOL (CCmdTarget::*)(UINT)>(pfn))(nID);
    case AfxSig_vw:
        (pTarget->*_AfxCastPmf<void (CCmdTarget::*)(UINT)>(pfn))(nID);
        return TRUE;
    case AfxSig_cmdui: {
        CCmdUI* pCmdUI = (CCmdUI*)pExtra;
        if (pCmdUI == NULL)
            return FALSE;
        // Cleared before the call so that only this handler's wish counts. A handler that sets the
        // flag makes the result FALSE, and the flag is cleared again for the next target.
        pCmdUI->m_bContinueRouting = FALSE;
        (pTarget->*_AfxCastPmf<void (CCmdTarget::*)(CCmdUI*)>(pfn))(pCmdUI);
        BOOL bResult = !pCmdUI->m_bContinueRouting;
        pCmdUI->m_bContinueRouting = FALSE;
        return bResult;
    }
    case AfxSig_vNMHDRpl: {
        // pExtra must be an AFX_NOTIFY here. The handler's answer travels through pResult, while
        // the return value only says that the notification was handled.
        AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
        if (pNotify == NULL)
            return FALSE;
        (pTarget->*_AfxCastPmf<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(pNotify->pNMHDR, pNotify->pResult);
        return TRUE;
    }
    case AfxSig_vwNMHDRpl: {
        AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
        if (pNotify == NULL)
            return FALSE;
        (pTarget->*_AfxCastPmf<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(nID, pNotify->pNMHDR, pNotify->pResult);
        return TRUE;
    }
    default:
        (void)nCode;
        return FALSE;
    }
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    /* Notifications carry their message in the high word of nCode. */
    UINT nMsg = 0;
    // The update code has bits in its high word too, so it must not be split. Other codes are:
    // 0x004EFFFE gives message 0x004E, which is WM_NOTIFY, and code 0xFFFE.
    if ((UINT)nCode != CN_UPDATE_COMMAND_UI) {
        nMsg = HIWORD(nCode);
        nCode = LOWORD(nCode);
    }
    // Plain commands have a zero high word, and updates skipped the split, so both are searched
    // under WM_COMMAND.
    if (nMsg == 0)
        nMsg = WM_COMMAND;

    for (const AFX_MSGMAP* pMessageMap = GetMessageMap(); pMessageMap != NULL;
         pMessageMap = pMessageMap->pfnGetBaseMap ? (*pMessageMap->pfnGetBaseMap)() : NULL) {
        const AFX_MSGMAP_ENTRY* lpEntry = AfxFindMessageEntry(pMessageMap->lpEntries, nMsg, (UINT)nCode, nID);
        if (lpEntry != NULL) {
            // With an info structure this is a query: it reports the target and the handler
            // without calling it.
            if (pHandlerInfo != NULL) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pmf = lpEntry->pfn;
                return TRUE;
            }
            // The first entry found settles the matter. If its handler declines, the base class
            // maps are not searched any further.
            return DispatchCmdMsg(this, nID, nCode, lpEntry->pfn, pExtra, lpEntry->nSig);
        }
    }
    return FALSE;
}

/* ---- CCmdUI ------------------------------------------------------------- */

CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(NULL), m_pSubMenu(NULL), m_pOther(NULL),
      m_bEnableChanged(FALSE), m_bContinueRouting(FALSE), m_nIndexMax(0), m_pParentMenu(NULL) {}

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu != NULL) {
        // An item that opens a submenu is left as it is. Items are addressed by position, so
        // m_nIndex must match the menu's current layout.
        if (m_pSubMenu == NULL)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther != NULL) {
        m_pOther->EnableWindow(bOn);
    }
    // Set even when nothing was changed, because it tells DoUpdate that the handler has decided
    // the state and that automatic disabling must keep out.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu != NULL) {
        if (m_pSubMenu == NULL)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther != NULL) {
        m_pOther->SendMessage(BM_SETCHECK, (WPARAM)nCheck, 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pMenu != NULL) {
        if (m_pSubMenu == NULL) {
            // ModifyMenu replaces the item's flags, so the grey and check state is read first and
            // passed back in. Otherwise a new text would enable and uncheck the item.
            UINT nState = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
            m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
        }
    } else if (m_pOther != NULL) {
        m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    // Items without an ID, such as separators, have no command to ask about.
    if (m_nID == 0 || pTarget == NULL)
        return TRUE;
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, NULL);
    // The handler left the enabled state alone, or there was none. The second OnCmdMsg call only
    // asks for a command handler, and the item is disabled if none exists.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info = { NULL, NULL };
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        if (!bHandler)
            Enable(FALSE);
    }
    return bResult;
}
