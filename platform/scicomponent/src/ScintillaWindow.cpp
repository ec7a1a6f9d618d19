/* The window class "Scintilla": each window is backed by a ScintillaControl.
 * Scintilla messages sent to the window (SendMessageA) and calls of the
 * direct function reach the same control; notifications go to the parent
 * as WM_NOTIFY (and SCEN_CHANGE as WM_COMMAND) from inside the message that
 * caused them; WM_KEYDOWN and WM_CHAR type as Scintilla's window procedure
 * does; the vertical scroll bar's state follows the first visible line. */
#include <windows.h>
#include <tp/qtwin.h>

#include "ScintillaControl.h"

#include <algorithm>
#include <cstring>

namespace {

using tp::ScintillaControl;
typedef QsciScintillaBase Q;

const char kClassName[] = "Scintilla";
ATOM g_atom = 0;

ScintillaControl* ControlOf(HWND hwnd) { return qobject_cast<ScintillaControl*>(tp::WidgetFromHwnd(hwnd)); }

int KeyModifiers(bool alt) {
    int m = 0;
    if (GetKeyState(VK_SHIFT) < 0) m |= Q::SCMOD_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) m |= Q::SCMOD_CTRL;
    if (alt || GetKeyState(VK_MENU) < 0) m |= Q::SCMOD_ALT;
    return m;
}

/* The scroll bar state as a window's own vertical scroll bar reports it:
 * the position is the first visible line, the page the lines on screen. */
void PublishScroll(HWND hwnd, ScintillaControl* c) {
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    const int page = static_cast<int>(c->Real(Q::SCI_LINESONSCREEN));
    const int displayLines = static_cast<int>(c->Real(Q::SCI_VISIBLEFROMDOCLINE, c->Real(Q::SCI_GETLINECOUNT)));
    si.nMin = 0;
    si.nPage = static_cast<UINT>(page > 0 ? page : 0);
    si.nMax = std::max(displayLines - 1, 0);
    si.nPos = static_cast<int>(c->Real(Q::SCI_GETFIRSTVISIBLELINE));
    if (si.nMax < si.nPos + std::max(page, 1) - 1) si.nMax = si.nPos + std::max(page, 1) - 1;
    SetScrollInfo(hwnd, SB_VERT, &si, FALSE);
}

LRESULT CALLBACK ScintillaWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ScintillaControl* c = ControlOf(hwnd);
    if (!c) return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Characters held back from a typed run go in before any other message
    // than the run's own keys.
    if (msg != WM_KEYDOWN && msg != WM_CHAR && msg != WM_KEYUP) c->FlushTypedRun();
    if (msg >= 2000 && msg < 5000) return c->Message(msg, wParam, lParam);
    switch (msg) {
    case WM_KEYDOWN:
        c->KeyDown(static_cast<unsigned int>(wParam), KeyModifiers(false));
        return 0;
    case WM_SYSKEYDOWN:
        if (c->KeyDown(static_cast<unsigned int>(wParam), KeyModifiers(true))) return 0;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CHAR:
        c->Char(static_cast<unsigned char>(wParam & 0xFF));
        return 0;
    case WM_GETDLGCODE:
        return DLGC_HASSETSEL | DLGC_WANTALLKEYS;
    case WM_SETTEXT:
        c->Message(Q::SCI_SETTEXT, 0, lParam);
        return TRUE;
    case WM_GETTEXT: {
        // The number of bytes copied, the terminating zero not counted.
        if (!lParam || wParam == 0) return 0;
        const sptr_t length = c->Message(Q::SCI_GETLENGTH, 0, 0);
        c->Message(Q::SCI_GETTEXT, wParam, lParam);
        return std::min<sptr_t>(length, static_cast<sptr_t>(wParam) - 1);
    }
    case WM_GETTEXTLENGTH:
        return c->Message(Q::SCI_GETLENGTH, 0, 0);
    case WM_NCCREATE:
        // The window name is not the control's text: a new control is empty.
        DefWindowProcA(hwnd, msg, wParam, lParam);
        return TRUE;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

QWidget* CreateControl(HWND hwnd, QWidget* parentWidget, const CREATESTRUCTA&) {
    auto* c = new ScintillaControl(parentWidget);
    c->onNotify = [hwnd](SCNotification& scn) {
        HWND parent = GetParent(hwnd);
        const UINT_PTR id = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
        scn.nmhdr.hwndFrom = hwnd;
        scn.nmhdr.idFrom = id;
        if (parent) SendMessageA(parent, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&scn));
    };
    // The WM_COMMAND notifications.
    auto command = [hwnd](WORD code) {
        HWND parent = GetParent(hwnd);
        if (parent) SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
    };
    QObject::connect(c, &Q::SCEN_CHANGE, c, [command]() { command(::SCEN_CHANGE); });
    QObject::connect(c, &Q::SCN_FOCUSIN, c, [command]() { command(::SCEN_SETFOCUS); });
    QObject::connect(c, &Q::SCN_FOCUSOUT, c, [command]() { command(::SCEN_KILLFOCUS); });
    c->onScroll = [hwnd, c]() { PublishScroll(hwnd, c); };
    return c;
}

/* Registered when the library is loaded, as the component's DLL does on
 * process attach; Scintilla_RegisterClasses is there for hosts that call it. */
struct AutoRegister {
    AutoRegister() { Scintilla_RegisterClasses(nullptr); }
} g_autoRegister;

}  // namespace

extern "C" {

int Scintilla_RegisterClasses(void* hInstance) {
    if (g_atom) return 1;
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ScintillaWndProc;
    wc.hInstance = static_cast<HINSTANCE>(hInstance);
    wc.lpszClassName = kClassName;
    g_atom = tp::RegisterClassWithWidget(wc, CreateControl);
    return g_atom != 0;
}

int Scintilla_ReleaseResources(void) { return 1; }

}  // extern "C"
