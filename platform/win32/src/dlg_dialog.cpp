/* Dialog boxes: templates (DLGTEMPLATE and DLGTEMPLATEEX), the dialog window
 * class, the default dialog procedure, keyboard navigation and the modal
 * loop. */
#include "ctl_common.h"
#include "dlg_modal.h"
#include "dlg_template.h"

#include <windows.h>
#include <tp/cp1251.h>
#include <tp/qtwin.h>

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace tp {

static const char kDialogClass[] = "#32770";

bool HaveDisplay() {
    QString platform = QGuiApplication::platformName();
    if (platform.isEmpty()) {
        const char* env = getenv("QT_QPA_PLATFORM");
        platform = env ? QString::fromLatin1(env) : QString();
    }
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

ModalOwnerDisabler::ModalOwnerDisabler(HWND owner) : owner_(owner), reenable_(false) {
    if (owner_ && IsWindow(owner_) && IsWindowEnabled(owner_)) {
        EnableWindow(owner_, FALSE);
        reenable_ = true;
    }
}

ModalOwnerDisabler::~ModalOwnerDisabler() {
    if (reenable_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
}

static ModalHook& Hook() {
    static ModalHook hook;
    return hook;
}

void SetModalHook(ModalHook hook) { Hook() = std::move(hook); }

namespace {

struct DialogState {
    DLGPROC proc = nullptr;
    int baseX = 8;   /* horizontal base unit: average character width */
    int baseY = 16;  /* vertical base unit: character height */
    bool hasFont = false;
    QFont font;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    QEventLoop* loop = nullptr;
    HWND lastFocus = nullptr;
    WORD defId = IDOK;
    bool hasDefId = false;
};

std::map<HWND, DialogState>& Dialogs() {
    static std::map<HWND, DialogState> dialogs;
    return dialogs;
}

DialogState* StateOf(HWND hDlg) {
    auto it = Dialogs().find(hDlg);
    return it == Dialogs().end() ? nullptr : &it->second;
}

/* Visible and enabled by the control's own style: a dialog that is not
 * shown yet still has its tab order. */
bool IsShownAndEnabled(HWND w) {
    LONG style = GetWindowLongA(w, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool IsTabCandidate(HWND w) { return (GetWindowLongA(w, GWL_STYLE) & WS_TABSTOP) && IsShownAndEnabled(w); }

/* The dialog's controls in tab order (the order of their creation). */
std::vector<HWND> Controls(HWND hDlg) {
    std::vector<HWND> out;
    for (HWND w = GetWindow(hDlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) out.push_back(w);
    return out;
}

LRESULT DlgCode(HWND control, MSG* msg) {
    return SendMessageA(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

/* Focus moved by the dialog manager: an edit's text gets selected. */
void FocusControl(HWND hDlg, HWND control) {
    if (!control) return;
    SetFocus(control);
    if (DialogState* s = StateOf(hDlg)) s->lastFocus = control;
    if (DlgCode(control, nullptr) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
}

HWND ButtonById(HWND hDlg, int id) { return GetDlgItem(hDlg, id); }

/* Enter: the focused push button, else the default id, else IDOK. */
void PressEnter(HWND hDlg, HWND focus) {
    int id = IDOK;
    LRESULT code = focus ? DlgCode(focus, nullptr) : 0;
    if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        id = GetDlgCtrlID(focus);
    } else {
        LRESULT def = SendMessageA(hDlg, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
    }
    HWND button = ButtonById(hDlg, id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void PressEscape(HWND hDlg) {
    HWND button = ButtonById(hDlg, IDCANCEL);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

/* The dialog keys of a WM_KEYDOWN at control; true when taken. */
bool DialogKey(HWND hDlg, HWND control, MSG& msg) {
    LRESULT code = control ? DlgCode(control, &msg) : 0;
    if (code & DLGC_WANTMESSAGE) return false;
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (msg.wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        FocusControl(hDlg, GetNextDlgTabItem(hDlg, control, shift));
        return true;
    case VK_RETURN:
        PressEnter(hDlg, control);
        return true;
    case VK_ESCAPE:
        PressEscape(hDlg);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (!control || (code & DLGC_WANTARROWS)) return false;
        HWND next = GetNextDlgGroupItem(hDlg, control, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
        if (!next || next == control) return true;
        FocusControl(hDlg, next);
        LRESULT nextCode = DlgCode(next, nullptr);
        if ((nextCode & DLGC_RADIOBUTTON) && (GetWindowLongA(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageA(next, BM_CLICK, 0, 0);
        return true;
    }
    default: return false;
    }
}

/* The faces dialog templates name, shown with the closest face here (the
 * Helvetica-metric sans faces come nearest to their widths). */
void SubstituteDialogFaces() {
    static bool done = false;
    if (done) return;
    done = true;
    const QStringList near = {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                              QStringLiteral("Arial"), QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")};
    for (const char* face : {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif", "Tahoma"})
        if (QFont::substitutes(QString::fromLatin1(face)).isEmpty())
            QFont::insertSubstitutions(QString::fromLatin1(face), near);
}

/* The bitmap faces draw their letters smaller than their em: at 8 points
 * on 96 dots per inch "MS Sans Serif" has an em of 11 pixels, capitals of 8
 * and letters of about 5.8 pixels on average, which the outline faces that
 * stand for it reach at an em of 10. Their em is taken at 10/11. */
bool IsBitmapDialogFace(const std::string& face) {
    const char* const faces[] = {"MS Sans Serif", "MS Shell Dlg"};
    for (const char* f : faces)
        if (lstrcmpiA(face.c_str(), f) == 0) return true;
    return false;
}

/* Pixels of a dialog font and its base units: the average width of the
 * 52 Latin letters, rounded, and the character height. */
void MeasureFont(DialogState& s, const DialogTemplate& t) {
    if (!t.hasFont) {
        LONG units = GetDialogBaseUnits();
        s.baseX = LOWORD(units);
        s.baseY = HIWORD(units);
        return;
    }
    HDC dc = GetDC(nullptr);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    if (dpi <= 0) dpi = 96;
    SubstituteDialogFaces();
    QFont font(FromCp1251(t.face.c_str()));
    int em = IsBitmapDialogFace(t.face) ? MulDiv(t.pointSize * 10, dpi, 72 * 11) : MulDiv(t.pointSize, dpi, 72);
    font.setPixelSize(std::max(1, em));
    if (t.weight >= 700) font.setBold(true);
    font.setItalic(t.italic);
    QFontMetrics fm(font);
    int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    s.baseX = std::max(1, (width / 26 + 1) / 2);
    s.baseY = std::max(1, fm.height());
    s.font = font;
    s.hasFont = true;
}

RECT ToPixels(const DialogState& s, int x, int y, int cx, int cy) {
    RECT r;
    r.left = MulDiv(x, s.baseX, 4);
    r.top = MulDiv(y, s.baseY, 8);
    r.right = MulDiv(x + cx, s.baseX, 4);
    r.bottom = MulDiv(y + cy, s.baseY, 8);
    return r;
}

HWND CreateFromTemplate(HINSTANCE hInst, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param, bool modal) {
    EnsureApplication();
    RegisterBuiltinClasses();
    DialogState s;
    s.proc = proc;
    s.modal = modal;
    MeasureFont(s, t);

    DWORD style = t.style;
    if (modal) style &= ~WS_VISIBLE;
    DWORD exStyle = t.exStyle | WS_EX_CONTROLPARENT;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    RECT client = ToPixels(s, 0, 0, t.cx, t.cy);
    RECT frame = client;
    bool child = (style & WS_CHILD) != 0;
    if (!child) AdjustWindowRectEx(&frame, style, !t.menu.empty() || t.menuId != 0, exStyle);
    RECT pos = ToPixels(s, t.x, t.y, 0, 0);
    int x = pos.left, y = pos.top;
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    if (!child && owner && !(style & DS_ABSALIGN)) {
        POINT origin = {0, 0};
        ClientToScreen(owner, &origin);
        x += origin.x;
        y += origin.y;
    }
    if (!child && (style & DS_CENTER)) {
        RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (owner) GetWindowRect(owner, &area);
        x = area.left + ((area.right - area.left) - w) / 2;
        y = area.top + ((area.bottom - area.top) - h) / 2;
    }

    HMENU menu = nullptr;
    if (!child && (!t.menu.empty() || t.menuId)) {
        menu = LoadMenuA(hInst, t.menuId ? MAKEINTRESOURCEA(t.menuId) : t.menu.c_str());
    }
    const char* cls = t.className.empty() ? kDialogClass : t.className.c_str();
    HWND hDlg = CreateWindowExA(exStyle, cls, t.title.c_str(), style & ~WS_VISIBLE, x, y, w, h, owner, menu,
                                hInst, nullptr);
    if (!hDlg) {
        if (menu) DestroyMenu(menu);
        return nullptr;
    }
    Dialogs()[hDlg] = s;
    SetWindowLongPtrA(hDlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (s.hasFont)
        if (QWidget* widget = WidgetFromHwnd(hDlg)) widget->setFont(s.font);

    for (const DialogItem& item : t.items) {
        RECT r = ToPixels(s, item.x, item.y, item.cx, item.cy);
        const char* itemClass = item.className.c_str();
        const void* extra = item.extra.empty() ? nullptr : item.extra.data();
        HWND control = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, itemClass, item.title.c_str(),
                                       item.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                       hDlg, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), hInst,
                                       const_cast<void*>(extra));
        if (!control && !(t.style & DS_NOFAILCREATE)) {
            DestroyWindow(hDlg);
            return nullptr;
        }
        if (control && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
            (DlgCode(control, nullptr) & DLGC_DEFPUSHBUTTON)) {
            DialogState* st = StateOf(hDlg);
            st->defId = static_cast<WORD>(item.id);
            st->hasDefId = true;
        }
    }

    HWND first = GetNextDlgTabItem(hDlg, nullptr, FALSE);
    QPointer<QWidget> alive(WidgetFromHwnd(hDlg));
    LRESULT focus = SendMessageA(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(hDlg)) return nullptr;
    if (focus && first) FocusControl(hDlg, first);
    if (!modal && (t.style & WS_VISIBLE)) ShowWindow(hDlg, SW_SHOWNORMAL);
    return hDlg;
}

HWND CreateFromBytes(HINSTANCE hInst, const void* bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param,
                     bool modal) {
    DialogTemplate t;
    if (!ParseDialogTemplate(bytes, size, &t)) return nullptr;
    return CreateFromTemplate(hInst, t, owner, proc, param, modal);
}

const void* DialogResource(HINSTANCE hInst, LPCSTR name, DWORD* size) {
    HRSRC res = FindResourceA(hInst, name, RT_DIALOG);
    if (!res) return nullptr;
    HGLOBAL mem = LoadResource(hInst, res);
    *size = SizeofResource(hInst, res);
    return mem ? LockResource(mem) : nullptr;
}

/* The owner of a modal dialog is a top-level window. */
HWND TopLevelOwner(HWND owner) {
    if (!owner || !IsWindow(owner)) return nullptr;
    HWND root = GetAncestor(owner, GA_ROOT);
    return root ? root : owner;
}

INT_PTR RunModal(HWND hDlg, HWND owner) {
    DialogState* s = StateOf(hDlg);
    if (!s) return -1;
    {
        ModalOwnerDisabler disable(owner);
        if (!s->ended) ShowWindow(hDlg, SW_SHOWNORMAL);
        if (!s->ended && Hook()) {
            ModalHook hook = Hook();
            hook(hDlg);
            ProcessPendingMessages();
        }
        s = StateOf(hDlg);
        if (s && !s->ended) {
            if (HaveDisplay()) {
                QEventLoop loop;
                s->loop = &loop;
                loop.exec();
                s = StateOf(hDlg);
                if (s) s->loop = nullptr;
            } else {
                /* nobody to answer: closed as with its close box, so the
                 * dialog's own Cancel handling runs */
                SendMessageA(hDlg, WM_CLOSE, 0, 0);
                s = StateOf(hDlg);
                if (s && !s->ended) EndDialog(hDlg, IDCANCEL);
            }
        }
    }
    s = StateOf(hDlg);
    INT_PTR result = s ? s->result : IDCANCEL;
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    if (IsWindow(hDlg)) DestroyWindow(hDlg);
    return result;
}

}  // namespace

HWND DialogOfControl(HWND control) {
    for (HWND w = GetParent(control); w; w = GetParent(w)) {
        if (StateOf(w)) return w;
        if (!(GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) break;
    }
    return nullptr;
}

static WPARAM KeyOfChar(WPARAM c) {
    switch (c & 0xFF) {
    case '\t': return VK_TAB;
    case '\r': return VK_RETURN;
    case 0x1B: return VK_ESCAPE;
    default: return 0;
    }
}

bool DialogKeyFromInput(MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !msg.hwnd) return false;
    HWND hDlg = StateOf(msg.hwnd) ? msg.hwnd : DialogOfControl(msg.hwnd);
    return hDlg && IsDialogMessageA(hDlg, &msg);
}

static LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefDlgProcA(hwnd, msg, wParam, lParam);
}

void RegisterDialogClass() {
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DialogClassProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = kDialogClass;
    RegisterClassWithWidget(wc, [](HWND, QWidget* parent, const CREATESTRUCTA&) -> QWidget* {
        QWidget* w = new QWidget(parent);
        w->setAutoFillBackground(true);
        return w;
    });
}

}  // namespace tp

using tp::DialogState;
using tp::StateOf;

/* Keeps: the dialog procedure sees each message first; its TRUE answers
 * with DWLP_MSGRESULT (or its own value for WM_INITDIALOG and the
 * WM_CTLCOLOR* messages); otherwise WM_CLOSE becomes IDCANCEL, DM_GETDEFID/
 * DM_SETDEFID, WM_NEXTDLGCTL and WM_SETFOCUS (back to the last focused
 * control) are answered here and the rest goes to DefWindowProcA. */
LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    DialogState* s = StateOf(hDlg);
    if (s && s->proc) {
        SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
        INT_PTR handled = s->proc(hDlg, Msg, wParam, lParam);
        /* FALSE from WM_INITDIALOG: the procedure set the focus itself */
        if (Msg == WM_INITDIALOG) return handled;
        if (handled) {
            switch (Msg) {
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC:
            case WM_QUERYDRAGICON:
                return handled;
            default:
                return IsWindow(hDlg) ? GetWindowLongPtrA(hDlg, DWLP_MSGRESULT) : 0;
            }
        }
        s = StateOf(hDlg);
    }
    switch (Msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(hDlg, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID:
        if (!s) return 0;
        for (HWND w : tp::Controls(hDlg))
            if ((GetWindowLongA(w, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
                (SendMessageA(w, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
                return MAKELRESULT(GetDlgCtrlID(w), DC_HASDEFID);
        return s->hasDefId ? MAKELRESULT(s->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (s) {
            s->defId = static_cast<WORD>(wParam);
            s->hasDefId = true;
        }
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND target = lParam ? reinterpret_cast<HWND>(wParam)
                             : GetNextDlgTabItem(hDlg, GetFocus(), wParam != 0);
        tp::FocusControl(hDlg, target);
        return 0;
    }
    case WM_SETFOCUS: {
        HWND target = s && s->lastFocus && IsWindow(s->lastFocus) && IsChild(hDlg, s->lastFocus)
                          ? s->lastFocus
                          : GetNextDlgTabItem(hDlg, nullptr, FALSE);
        if (target) SetFocus(target);
        return 0;
    }
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProcA(hDlg, Msg, wParam, lParam);
        if (s && s->loop) s->loop->quit();
        tp::Dialogs().erase(hDlg);
        return r;
    }
    default: return DefWindowProcA(hDlg, Msg, wParam, lParam);
    }
}

/* Keeps: a modeless dialog from a DLGTEMPLATE or DLGTEMPLATEEX in memory,
 * WM_INITDIALOG with the init parameter. Null for a malformed template or a
 * control class that does not exist (unless DS_NOFAILCREATE). */
HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    return tp::CreateFromBytes(hInstance, lpTemplate, 0, hWndParent, lpDialogFunc, dwInitParam, false);
}

/* Keeps: the RT_DIALOG resource of the module; null when it is missing. */
HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
    DWORD size = 0;
    const void* data = tp::DialogResource(hInstance, lpTemplateName, &size);
    if (!data) return nullptr;
    return tp::CreateFromBytes(hInstance, data, size, hWndParent, lpDialogFunc, dwInitParam, false);
}

/* Keeps: creates the dialog, disables the owner, runs until EndDialog and
 * returns its result; -1 when the dialog cannot be created. Tests drive it
 * through tp::SetModalHook; offscreen a dialog still open after the hook is
 * closed with WM_CLOSE (IDCANCEL), never blocking. */
INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    HWND owner = tp::TopLevelOwner(hWndParent);
    HWND hDlg = tp::CreateFromBytes(hInstance, hDialogTemplate, 0, owner, lpDialogFunc, dwInitParam, true);
    if (!hDlg) return -1;
    return tp::RunModal(hDlg, owner);
}

/* Keeps: the RT_DIALOG resource of the module; -1 when it is missing. */
INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
    DWORD size = 0;
    const void* data = tp::DialogResource(hInstance, lpTemplateName, &size);
    if (!data) return -1;
    HWND owner = tp::TopLevelOwner(hWndParent);
    HWND hDlg = tp::CreateFromBytes(hInstance, data, size, owner, lpDialogFunc, dwInitParam, true);
    if (!hDlg) return -1;
    return tp::RunModal(hDlg, owner);
}

/* Keeps: records the result and ends the modal loop (the dialog is
 * destroyed when the loop returns); a modeless dialog is hidden. FALSE for
 * a window that is no dialog. */
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    DialogState* s = StateOf(hDlg);
    if (!s) return FALSE;
    s->result = nResult;
    s->ended = true;
    ShowWindow(hDlg, SW_HIDE);
    if (s->loop) s->loop->quit();
    return TRUE;
}

/* Keeps: Tab/Shift+Tab, Enter (focused push button, default id or IDOK),
 * Escape (IDCANCEL) and arrows within a group for key messages meant for
 * the dialog, with the control's WM_GETDLGCODE respected; the characters of
 * those keys are swallowed. Other messages return FALSE so the caller
 * dispatches them as usual. */
// FIXME: no mnemonics (Alt+letter to a control).
BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg) {
    if (!lpMsg || !StateOf(hDlg)) return FALSE;
    if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
    HWND control = lpMsg->hwnd == hDlg ? nullptr : lpMsg->hwnd;
    if (lpMsg->message == WM_KEYDOWN) return tp::DialogKey(hDlg, control, *lpMsg) ? TRUE : FALSE;
    if (lpMsg->message == WM_CHAR) {
        WPARAM c = lpMsg->wParam;
        if (c != '\t' && c != '\r' && c != 0x1B) return FALSE;
        /* the control is asked about the key that typed the character */
        MSG key = *lpMsg;
        key.message = WM_KEYDOWN;
        key.wParam = tp::KeyOfChar(c);
        LRESULT code = control ? tp::DlgCode(control, &key) : 0;
        if (code & DLGC_WANTMESSAGE) return FALSE;
        if (c == '\t' && (code & DLGC_WANTTAB)) return FALSE;
        return TRUE;
    }
    return FALSE;
}

/* Keeps: the window text of the control; 0 and an empty buffer when the
 * control does not exist. */
UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
    HWND control = GetDlgItem(hDlg, nIDDlgItem);
    if (!control) {
        if (lpString && cchMax > 0) lpString[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(control, lpString, cchMax));
}

/* Keeps: sets the control's window text (WM_SETTEXT). */
BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
    HWND control = GetDlgItem(hDlg, nIDDlgItem);
    return control ? SetWindowTextA(control, lpString) : FALSE;
}

/* Keeps: leading and trailing blanks skipped, a minus sign when bSigned,
 * decimal digits; anything else, no digits or a value out of range gives 0
 * and *lpTranslated FALSE. */
UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
    if (lpTranslated) *lpTranslated = FALSE;
    char text[64];
    HWND control = GetDlgItem(hDlg, nIDDlgItem);
    if (!control) return 0;
    int len = GetWindowTextLengthA(control);
    if (len >= static_cast<int>(sizeof text)) return 0;
    GetWindowTextA(control, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (bSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 0;
    unsigned long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + static_cast<unsigned>(*p++ - '0');
        if (value > 0xFFFFFFFFull) return 0;
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) return 0;
    if (bSigned) {
        if (negative ? value > 0x80000000ull : value > 0x7FFFFFFFull) return 0;
        if (lpTranslated) *lpTranslated = TRUE;
        return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
    }
    if (lpTranslated) *lpTranslated = TRUE;
    return static_cast<UINT>(value);
}

/* Keeps: the value in decimal, signed when bSigned. */
BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
    char text[16];
    if (bSigned) snprintf(text, sizeof text, "%d", static_cast<int>(uValue));
    else snprintf(text, sizeof text, "%u", uValue);
    return SetDlgItemTextA(hDlg, nIDDlgItem, text);
}

/* Keeps: BM_SETCHECK to the button. */
BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
    HWND control = GetDlgItem(hDlg, nIDButton);
    if (!control) return FALSE;
    SendMessageA(control, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

/* Keeps: BM_GETCHECK of the button; 0 when it does not exist. */
UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
    HWND control = GetDlgItem(hDlg, nIDButton);
    return control ? static_cast<UINT>(SendMessageA(control, BM_GETCHECK, 0, 0)) : 0;
}

/* Keeps: checks one button of the id range and clears the others. */
BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (HWND control = GetDlgItem(hDlg, id))
            SendMessageA(control, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

/* Keeps: SendMessageA to the control; 0 when it does not exist. */
LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(hDlg, nIDDlgItem);
    return control ? SendMessageA(control, Msg, wParam, lParam) : 0;
}

/* Keeps: the next (or previous) visible, enabled WS_TABSTOP control after
 * hCtl in the dialog's order, wrapping around; hCtl null starts at the
 * beginning (or end); hCtl itself when it is the only one; null when there
 * is none. */
HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    std::vector<HWND> controls = tp::Controls(hDlg);
    int n = static_cast<int>(controls.size());
    if (n == 0) return nullptr;
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (controls[i] == hCtl) start = i;
    for (int k = 1; k <= n; ++k) {
        int i;
        if (start < 0) i = bPrevious ? n - k : k - 1;
        else i = bPrevious ? (start - k + n) % n : (start + k) % n;
        if (tp::IsTabCandidate(controls[i])) return controls[i];
    }
    return nullptr;
}

/* Keeps: the next (or previous) visible, enabled control of hCtl's group
 * (WS_GROUP starts a group), wrapping within the group. */
HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    std::vector<HWND> controls = tp::Controls(hDlg);
    int n = static_cast<int>(controls.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (controls[i] == hCtl) at = i;
    if (at < 0) return GetNextDlgTabItem(hDlg, nullptr, bPrevious);
    int first = at;
    while (first > 0 && !(GetWindowLongA(controls[first], GWL_STYLE) & WS_GROUP)) --first;
    int last = at;
    while (last + 1 < n && !(GetWindowLongA(controls[last + 1], GWL_STYLE) & WS_GROUP)) ++last;
    int size = last - first + 1;
    for (int k = 1; k < size; ++k) {
        int i = first + (bPrevious ? (at - first - k + size) % size : (at - first + k) % size);
        if (tp::IsShownAndEnabled(controls[i])) return controls[i];
    }
    return hCtl;
}

/* Keeps: dialog units to pixels with the dialog's base units (x * baseX / 4,
 * y * baseY / 8). FALSE for a window that is no dialog. */
BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
    DialogState* s = StateOf(hDlg);
    if (!s || !lpRect) return FALSE;
    lpRect->left = MulDiv(lpRect->left, s->baseX, 4);
    lpRect->right = MulDiv(lpRect->right, s->baseX, 4);
    lpRect->top = MulDiv(lpRect->top, s->baseY, 8);
    lpRect->bottom = MulDiv(lpRect->bottom, s->baseY, 8);
    return TRUE;
}

/* Keeps: the base units of the system font (8 x 16 pixels), horizontal in
 * the low word. */
LONG WINAPI GetDialogBaseUnits(void) { return MAKELONG(8, 16); }
