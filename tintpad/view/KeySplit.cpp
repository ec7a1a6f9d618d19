// The key split of the view's control: letters, the space, a few
// punctuation, line and deletion keys are typed by the host editor with its
// own editing rules (its change comes back into the control through the
// patched _Replace); every other key is typed by the control and reaches the
// host through SCN_MODIFIED.
#include "TintpadView.h"

#include "EditingHelp.h"

bool IsHostChar(UINT nChar)
{
    const unsigned char c = (unsigned char)(nChar & 0xFF);
    if (c >= 0xC0)
        return true;  // Cyrillic letters of Windows-1251
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    switch (c) {
    case '.':
    case '+':
    case '-':
    case '=':
    case '?':
    case ' ':
    case '(':
    case 0x0D:  // Enter
    case 0x08:  // Backspace
    case 0x09:  // Tab
        return true;
    default:
        return false;
    }
}

bool IsHostKeyDown(UINT nChar, bool bCtrlDown)
{
    if (nChar == VK_BACK)
        return !bCtrlDown;
    return nChar == VK_DELETE;
}

// Scintilla inserts the line break and the tab on the key-down of Enter and
// Tab (and outdents on Shift+Tab); their characters go to the host editor,
// which types them, so the control must not act on the key-down as well.
bool IsHostTypedKeyDown(UINT nChar, bool bCtrlDown)
{
    return !bCtrlDown && (nChar == VK_RETURN || nChar == VK_TAB);
}

BEGIN_MESSAGE_MAP(CViewScintillaWnd, CScintillaWnd)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CViewScintillaWnd::CViewScintillaWnd() {}

CTintpadView* CViewScintillaWnd::GetView() const
{
    if (pParent == NULL || !IsTintpadView(pParent))
        return NULL;
    return (CTintpadView*)pParent;
}

void CViewScintillaWnd::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CTintpadView* pView = GetView();
    if (pView == NULL) {
        Default();
        return;
    }
    if (pView->m_assist.SwallowChar(nChar))
        return;
    // A key ends the pause of the selection's hand-over that a copy from
    // the host began.
    pView->m_bSkipNextSelSync = false;
    pView->DropRefusedText();
    // The character of Ctrl+K (a control code): its key did the work.
    if (nChar == 0x0B && ::GetKeyState(VK_CONTROL) < 0)
        return;
    if (!IsHostChar(nChar)) {
        Default();
        pView->m_assist.AfterChar(pView, nChar);
        return;
    }
    // A key typed before the control painted finds the host caret where the
    // last SCN_UPDATEUI left it: the host types at the selection the user
    // sees.
    pView->SyncSelectionToHostIfMoved();
    {
        CEchoGuard editsGuard(pView->m_bSendEditsToHost);
        CEchoGuard syncGuard(pView->m_bSyncSelToHost);
        pView->SendMessage(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
        if ((nChar & 0xFF) == 0x0D || ((nChar & 0xFF) == 0x09 && pView->HostHasSelection()))
            pView->SyncSelectionFromHost(true);
    }
    pView->m_assist.AfterChar(pView, nChar);
}

void CViewScintillaWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CTintpadView* pView = GetView();
    if (pView == NULL) {
        Default();
        return;
    }
    pView->m_bSkipNextSelSync = false;
    pView->DropRefusedText();
    if (pView->m_assist.OnKeyDown(pView, nChar))
        return;
    if (pView->OnBlockKey(nChar))
        return;
    const bool bCtrlDown = ::GetKeyState(VK_CONTROL) < 0;
    if (IsHostTypedKeyDown(nChar, bCtrlDown))
        return;
    if (IsCommentToggleKey(nChar, bCtrlDown, ::GetKeyState(VK_SHIFT) < 0)) {
        pView->OnToggleComment();
        return;
    }
    if (!IsHostKeyDown(nChar, bCtrlDown)) {
        Default();
        return;
    }
    pView->SyncSelectionToHostIfMoved();
    CEchoGuard editsGuard(pView->m_bSendEditsToHost);
    CEchoGuard syncGuard(pView->m_bSyncSelToHost);
    pView->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}
