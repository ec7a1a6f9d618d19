/* The one input path (keys from tests and from Qt become WM_KEYDOWN, WM_CHAR
 * and WM_KEYUP to the focus window after the pre-translate hook and the
 * dialog manager), the key
 * state, focus, activation, capture and the caret. */
#include "ctl_common.h"
#include "qt_internal.h"

#include <QKeyEvent>
#include <QPainter>

#include <tp/cp1251.h>

#include <cstring>

namespace tp {
namespace detail {

namespace {

BYTE g_keys[256];
HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_capture = nullptr;
int g_suppressActivateFocus = 0;
PreTranslateHook g_hook;

struct Caret {
    HWND owner = nullptr;
    int width = 0, height = 0;
    POINT pos{0, 0};
    int hidden = 1;
} g_caret;

void SetDown(UINT vk, bool down) {
    vk &= 0xFF;
    if (down) {
        if (!(g_keys[vk] & 0x80)) g_keys[vk] ^= 0x01;  // toggled on each press
        g_keys[vk] |= 0x80;
    } else {
        g_keys[vk] &= BYTE(~0x80);
    }
}

/* A modifier and its left-hand key move together. */
void SetModifier(UINT vk, bool down) {
    SetDown(vk, down);
    if (vk == VK_SHIFT) SetDown(VK_LSHIFT, down);
    if (vk == VK_CONTROL) SetDown(VK_LCONTROL, down);
    if (vk == VK_MENU) SetDown(VK_LMENU, down);
}

/* PC keyboard (set 1) scan codes for lParam bits 16..23; extended keys set
 * bit 24. */
void ScanCode(UINT vk, UINT* scan, bool* extended) {
    static const char row1[] = "QWERTYUIOP";
    static const char row2[] = "ASDFGHJKL";
    static const char row3[] = "ZXCVBNM";
    *extended = false;
    *scan = 0;
    if (vk >= '1' && vk <= '9') { *scan = 0x02 + (vk - '1'); return; }
    if (vk == '0') { *scan = 0x0B; return; }
    for (int i = 0; row1[i]; ++i) if (UINT(row1[i]) == vk) { *scan = 0x10 + i; return; }
    for (int i = 0; row2[i]; ++i) if (UINT(row2[i]) == vk) { *scan = 0x1E + i; return; }
    for (int i = 0; row3[i]; ++i) if (UINT(row3[i]) == vk) { *scan = 0x2C + i; return; }
    if (vk >= VK_F1 && vk <= VK_F10) { *scan = 0x3B + (vk - VK_F1); return; }
    switch (vk) {
    case VK_ESCAPE: *scan = 0x01; break;
    case VK_OEM_MINUS: *scan = 0x0C; break;
    case VK_OEM_PLUS: *scan = 0x0D; break;
    case VK_BACK: *scan = 0x0E; break;
    case VK_TAB: *scan = 0x0F; break;
    case VK_OEM_4: *scan = 0x1A; break;
    case VK_OEM_6: *scan = 0x1B; break;
    case VK_RETURN: *scan = 0x1C; break;
    case VK_CONTROL: case VK_LCONTROL: *scan = 0x1D; break;
    case VK_OEM_1: *scan = 0x27; break;
    case VK_OEM_7: *scan = 0x28; break;
    case VK_OEM_3: *scan = 0x29; break;
    case VK_SHIFT: case VK_LSHIFT: *scan = 0x2A; break;
    case VK_OEM_5: *scan = 0x2B; break;
    case VK_OEM_COMMA: *scan = 0x33; break;
    case VK_OEM_PERIOD: *scan = 0x34; break;
    case VK_OEM_2: *scan = 0x35; break;
    case VK_RSHIFT: *scan = 0x36; break;
    case VK_MENU: case VK_LMENU: *scan = 0x38; break;
    case VK_SPACE: *scan = 0x39; break;
    case VK_CAPITAL: *scan = 0x3A; break;
    case VK_NUMLOCK: *scan = 0x45; break;
    case VK_SCROLL: *scan = 0x46; break;
    case VK_F11: *scan = 0x57; break;
    case VK_F12: *scan = 0x58; break;
    case VK_HOME: *scan = 0x47; *extended = true; break;
    case VK_UP: *scan = 0x48; *extended = true; break;
    case VK_PRIOR: *scan = 0x49; *extended = true; break;
    case VK_LEFT: *scan = 0x4B; *extended = true; break;
    case VK_RIGHT: *scan = 0x4D; *extended = true; break;
    case VK_END: *scan = 0x4F; *extended = true; break;
    case VK_DOWN: *scan = 0x50; *extended = true; break;
    case VK_NEXT: *scan = 0x51; *extended = true; break;
    case VK_INSERT: *scan = 0x52; *extended = true; break;
    case VK_DELETE: *scan = 0x53; *extended = true; break;
    case VK_RCONTROL: *scan = 0x1D; *extended = true; break;
    case VK_RMENU: *scan = 0x38; *extended = true; break;
    case VK_DIVIDE: *scan = 0x35; *extended = true; break;
    default: break;
    }
}

LPARAM KeyLParam(UINT vk, bool up, bool repeat, bool alt) {
    UINT scan;
    bool ext;
    ScanCode(vk, &scan, &ext);
    uint32_t l = 1u | (scan << 16);
    if (ext) l |= 1u << 24;
    if (alt) l |= 1u << 29;
    if (up || repeat) l |= 1u << 30;
    if (up) l |= 1u << 31;
    return LPARAM(l);
}

bool Down(UINT vk) { return g_keys[vk & 0xFF] & 0x80; }

HWND KeyTarget(bool* sys) {
    if (g_focus && Find(g_focus)) return g_focus;
    // Without a focus window the active window gets the keys as system keys.
    *sys = true;
    return Find(g_active) ? g_active : nullptr;
}

void KeyDown(UINT vk, int ch, bool repeat) {
    SetDown(vk, true);
    const bool alt = Down(VK_MENU), ctrl = Down(VK_CONTROL);
    bool sys = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU;
    HWND target = KeyTarget(&sys);
    if (!target) return;
    MSG m{};
    m.hwnd = target;
    m.message = sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
    m.wParam = vk;
    m.lParam = KeyLParam(vk, false, repeat, alt);
    m.time = DWORD(MessageTime());
    if (RunPreTranslate(m) || DialogKeyFromInput(m)) return;
    DispatchMessageA(&m);
    if (ch < 0 || !Find(m.hwnd)) return;
    MSG c = m;
    c.message = sys ? WM_SYSCHAR : WM_CHAR;
    c.wParam = WPARAM(ch & 0xFF);
    if (RunPreTranslate(c) || DialogKeyFromInput(c)) return;
    DispatchMessageA(&c);
}

void KeyUp(UINT vk) {
    SetDown(vk, false);
    const bool alt = Down(VK_MENU) || vk == VK_MENU, ctrl = Down(VK_CONTROL);
    bool sys = (alt && !ctrl) || vk == VK_F10;
    HWND target = KeyTarget(&sys);
    if (!target) return;
    MSG m{};
    m.hwnd = target;
    m.message = sys ? WM_SYSKEYUP : WM_KEYUP;
    m.wParam = vk;
    m.lParam = KeyLParam(vk, true, false, Down(VK_MENU));
    m.time = DWORD(MessageTime());
    if (RunPreTranslate(m) || DialogKeyFromInput(m)) return;
    DispatchMessageA(&m);
}

/* Keys of the Russian (ЙЦУКЕН) layout for the CP1251 lower-case letters
 * 0xE0..0xFF. */
const UINT kCyrillicKeys[32] = {
    'F', VK_OEM_COMMA, 'D', 'U', 'L', 'T', VK_OEM_1, 'P', 'B', 'Q', 'R', 'K', 'V', 'Y', 'J', 'G',
    'H', 'C', 'N', 'E', 'A', VK_OEM_4, 'W', 'X', 'I', 'O', VK_OEM_6, 'S', 'M', VK_OEM_7, VK_OEM_PERIOD, 'Z'};

struct OemKey {
    char plain, shifted;
    UINT vk;
};
const OemKey kOem[] = {{'-', '_', VK_OEM_MINUS}, {'=', '+', VK_OEM_PLUS}, {'[', '{', VK_OEM_4},
                       {']', '}', VK_OEM_6},     {'\\', '|', VK_OEM_5},   {';', ':', VK_OEM_1},
                       {'\'', '"', VK_OEM_7},    {',', '<', VK_OEM_COMMA}, {'.', '>', VK_OEM_PERIOD},
                       {'/', '?', VK_OEM_2},     {'`', '~', VK_OEM_3}};
const char kShiftedDigits[] = ")!@#$%^&*(";

/* The key (and Shift/Ctrl) that types a CP1251 byte on a US keyboard, the
 * Russian layout for Cyrillic letters, VK_PACKET for anything else. */
void KeyForByte(unsigned char b, UINT* vk, UINT* mods) {
    *mods = 0;
    if (b >= 'a' && b <= 'z') { *vk = b - 'a' + 'A'; return; }
    if (b >= 'A' && b <= 'Z') { *vk = b; *mods = KM_SHIFT; return; }
    if (b >= '0' && b <= '9') { *vk = b; return; }
    for (int d = 0; d < 10; ++d)
        if (kShiftedDigits[d] == char(b)) { *vk = '0' + d; *mods = KM_SHIFT; return; }
    for (const OemKey& k : kOem) {
        if (k.plain == char(b)) { *vk = k.vk; return; }
        if (k.shifted == char(b)) { *vk = k.vk; *mods = KM_SHIFT; return; }
    }
    switch (b) {
    case ' ': *vk = VK_SPACE; return;
    case '\r': case '\n': *vk = VK_RETURN; return;
    case '\t': *vk = VK_TAB; return;
    case '\b': *vk = VK_BACK; return;
    case 0x1B: *vk = VK_ESCAPE; return;
    default: break;
    }
    if (b >= 1 && b <= 26) { *vk = 'A' + b - 1; *mods = KM_CONTROL; return; }
    if (b >= 0xE0) { *vk = kCyrillicKeys[b - 0xE0]; return; }
    if (b >= 0xC0) { *vk = kCyrillicKeys[b - 0xC0]; *mods = KM_SHIFT; return; }
    if (b == 0xB8) { *vk = VK_OEM_3; return; }
    if (b == 0xA8) { *vk = VK_OEM_3; *mods = KM_SHIFT; return; }
    *vk = VK_PACKET;
}

bool TypesNothing(UINT vk) {
    switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_SHIFT: case VK_CONTROL:
    case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL: case VK_PAUSE: case VK_SNAPSHOT:
    case VK_LWIN: case VK_RWIN: case VK_APPS: case 0:
        return true;
    default:
        return vk >= VK_F1 && vk <= VK_F24;
    }
}

UINT VkFromQt(const QKeyEvent* e) {
    const int k = e->key();
    if (UINT vk = VirtualKeyOfQtKey(k, e->modifiers() & Qt::KeypadModifier)) return vk;
    // Other layouts (Cyrillic letters): the key of the character typed.
    QString t = e->text();
    char16_t c = 0;
    if (!t.isEmpty()) c = t.at(0).unicode();
    else if (k > 0 && k < 0x10000) c = char16_t(QChar(k).toLower().unicode());
    int b = c ? UnicodeToCp1251(c) : -1;
    if (b > 0x20) {
        UINT vk, mods;
        KeyForByte((unsigned char)b, &vk, &mods);
        return vk;
    }
    return 0;
}

int CharFromQt(const QKeyEvent* e, UINT vk) {
    if (TypesNothing(vk)) return -1;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool alt = e->modifiers() & Qt::AltModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (ctrl && !alt) return CharForKey(vk, shift, true);
    QString t = e->text();
    // Ctrl+Alt types only what the layout puts there (AltGr characters).
    if (ctrl && alt && (t.isEmpty() || t.at(0).unicode() < 0x20)) return -1;
    if (!t.isEmpty()) {
        char16_t c = t.at(0).unicode();
        if (c == '\n') c = '\r';
        int b = UnicodeToCp1251(c);
        return b >= 0 ? b : '?';
    }
    return CharForKey(vk, shift, false);
}

}  // namespace

int CharForKey(UINT vk, bool shift, bool ctrl) {
    if (ctrl) {
        if (vk >= 'A' && vk <= 'Z') return int(vk - 'A' + 1);
        switch (vk) {
        case VK_OEM_4: return 0x1B;
        case VK_OEM_5: return 0x1C;
        case VK_OEM_6: return 0x1D;
        case VK_RETURN: return 0x0A;
        case VK_BACK: return 0x7F;
        case VK_SPACE: return ' ';
        case VK_CANCEL: return 0x03;
        default: return -1;
        }
    }
    if (vk >= 'A' && vk <= 'Z') return shift ? int(vk) : int(vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : int(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return int('0' + (vk - VK_NUMPAD0));
    for (const OemKey& k : kOem)
        if (k.vk == vk) return shift ? k.shifted : k.plain;
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: return -1;
    }
}

bool RunPreTranslate(MSG& m) {
    if (!g_hook) return false;
    PreTranslateHook hook = g_hook;  // the hook may replace itself
    return hook(m);
}

bool ActivationFocusSuppressed() { return g_suppressActivateFocus > 0; }

void QtKeyEvent(QWidget* receiver, QKeyEvent* e) {
    const bool press = e->type() == QEvent::KeyPress;
    UINT vk = VkFromQt(e);
    if (!vk) {
        // A key the table does not know still types its character.
        if (!press || e->text().isEmpty()) return;
        vk = VK_PACKET;
    }
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (vk != VK_SHIFT) SetModifier(VK_SHIFT, mods & Qt::ShiftModifier);
    if (vk != VK_CONTROL) SetModifier(VK_CONTROL, mods & Qt::ControlModifier);
    if (vk != VK_MENU) SetModifier(VK_MENU, mods & Qt::AltModifier);
    if (!g_focus || !Find(g_focus)) {
        HWND h = WindowOfWidgetTree(receiver);
        if (h) SetFocus(h);
    }
    if (press) {
        int ch = CharFromQt(e, vk);
        if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) SetModifier(vk, true);
        KeyDown(vk, ch, e->isAutoRepeat());
    } else {
        if (e->isAutoRepeat()) return;
        if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) SetModifier(vk, false);
        KeyUp(vk);
    }
}

void SetButtonState(Qt::MouseButtons b) {
    SetDown(VK_LBUTTON, b & Qt::LeftButton);
    SetDown(VK_RBUTTON, b & Qt::RightButton);
    SetDown(VK_MBUTTON, b & Qt::MiddleButton);
}

void FocusLost(HWND dying) {
    if (!g_focus || !IsAncestor(dying, g_focus)) return;
    WindowRec* r = Find(dying);
    HWND next = nullptr;
    if (r && (r->style & WS_CHILD)) {
        next = r->parent;
        while (WindowRec* p = Find(next)) {
            if (!p->destroying) break;
            next = (p->style & WS_CHILD) ? p->parent : nullptr;
        }
        if (!Find(next)) next = nullptr;
    }
    SetFocus(next);
    if (g_focus && IsAncestor(dying, g_focus)) g_focus = nullptr;
}

void ActiveWindowGone(HWND h) {
    if (g_active != h) return;
    WindowRec* r = Find(h);
    HWND next = r ? r->owner : nullptr;
    WindowRec* n = Find(next);
    if (n && !n->destroying) {
        SetActiveWindow(next);
    } else {
        g_active = nullptr;
        SendMessageA(h, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(h, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    if (g_active == h) g_active = nullptr;
}

void CaptureWindowGone(HWND h) {
    if (g_capture == h) ReleaseCapture();
}

void CaretWindowGone(HWND h) {
    if (g_caret.owner == h) g_caret = Caret{};
}

static void UpdateCaretArea() {
    WindowRec* r = Find(g_caret.owner);
    if (r && r->widget)
        r->widget->update(QRect(g_caret.pos.x, g_caret.pos.y, std::max(g_caret.width, 1), std::max(g_caret.height, 1)));
}

void DrawCaret(HWND h, QPainter& p) {
    if (g_caret.owner != h || g_caret.hidden > 0) return;
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(QRect(g_caret.pos.x, g_caret.pos.y, std::max(g_caret.width, 1), std::max(g_caret.height, 1)),
               Qt::white);
}

}  // namespace detail

void KeyPress(UINT vk, UINT modifiers, int ch) {
    EnsureApplication();
    using namespace detail;
    BYTE saved[6] = {g_keys[VK_SHIFT], g_keys[VK_CONTROL], g_keys[VK_MENU],
                     g_keys[VK_LSHIFT], g_keys[VK_LCONTROL], g_keys[VK_LMENU]};
    SetModifier(VK_SHIFT, modifiers & KM_SHIFT);
    SetModifier(VK_CONTROL, modifiers & KM_CONTROL);
    SetModifier(VK_MENU, modifiers & KM_ALT);
    if (ch < 0 && !((modifiers & KM_CONTROL) && (modifiers & KM_ALT)))
        ch = CharForKey(vk, modifiers & KM_SHIFT, modifiers & KM_CONTROL);
    KeyDown(vk, ch, false);
    KeyUp(vk);
    g_keys[VK_SHIFT] = saved[0];
    g_keys[VK_CONTROL] = saved[1];
    g_keys[VK_MENU] = saved[2];
    g_keys[VK_LSHIFT] = saved[3];
    g_keys[VK_LCONTROL] = saved[4];
    g_keys[VK_LMENU] = saved[5];
}

namespace {

/* The run TypeText is typing and the index of its next key. */
struct TypedRun {
    std::vector<PendingKey> keys;
    size_t next = 0;
};
TypedRun* g_run = nullptr;

std::vector<std::function<void()>>& RunEndHandlers() {
    static std::vector<std::function<void()>> handlers;
    return handlers;
}

}  // namespace

void TypeText(const char* cp1251) {
    if (!cp1251) return;
    TypedRun run;
    unsigned char prev = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(cp1251); *p; prev = *p, ++p) {
        unsigned char b = *p;
        if (b == '\n' && prev == '\r') continue;
        UINT vk, mods;
        detail::KeyForByte(b, &vk, &mods);
        run.keys.push_back(PendingKey{vk, mods, (b == '\n') ? '\r' : b});
    }
    // A key whose handler types a run of its own: that run is the one looked at until it ends.
    TypedRun* outer = g_run;
    g_run = &run;
    while (run.next < run.keys.size()) {
        const PendingKey k = run.keys[run.next++];
        KeyPress(k.vk, k.modifiers, k.ch);
    }
    g_run = outer;
    for (const auto& handler : std::vector<std::function<void()>>(RunEndHandlers())) handler();
}

bool PeekPendingKey(size_t n, PendingKey* key) {
    if (!g_run) return false;
    const size_t at = g_run->next + n;
    if (at >= g_run->keys.size()) return false;
    if (key) *key = g_run->keys[at];
    return true;
}

void AddTypedRunEndHandler(std::function<void()> handler) {
    if (handler) RunEndHandlers().push_back(std::move(handler));
}

void SetPreTranslateHook(PreTranslateHook hook) { detail::g_hook = std::move(hook); }

bool IsKeyDown(UINT vk) { return detail::Down(vk); }

// ---------------------------------------------------------------- Qt keys

namespace {

struct QtKey {
    int qt;
    UINT vk;
    bool keypad;  // a key of the numeric keypad (Qt::KeypadModifier)
};
/* Qt keys and their virtual keys besides the letters, digits and function
 * keys. The keypad's entries come before the main keyboard's of the same
 * Qt key, and a virtual key's first entry is the Qt key of its unshifted
 * character, which the way back from a virtual key yields. */
const QtKey kQtKeys[] = {
    {Qt::Key_Left, VK_LEFT, false}, {Qt::Key_Right, VK_RIGHT, false}, {Qt::Key_Up, VK_UP, false},
    {Qt::Key_Down, VK_DOWN, false}, {Qt::Key_Home, VK_HOME, false}, {Qt::Key_End, VK_END, false},
    {Qt::Key_PageUp, VK_PRIOR, false}, {Qt::Key_PageDown, VK_NEXT, false},
    {Qt::Key_Insert, VK_INSERT, false}, {Qt::Key_Delete, VK_DELETE, false},
    {Qt::Key_Backspace, VK_BACK, false}, {Qt::Key_Tab, VK_TAB, false}, {Qt::Key_Backtab, VK_TAB, false},
    {Qt::Key_Return, VK_RETURN, false}, {Qt::Key_Enter, VK_RETURN, false},
    {Qt::Key_Escape, VK_ESCAPE, false}, {Qt::Key_Space, VK_SPACE, false},
    {Qt::Key_Shift, VK_SHIFT, false}, {Qt::Key_Control, VK_CONTROL, false},
    {Qt::Key_Alt, VK_MENU, false}, {Qt::Key_AltGr, VK_MENU, false}, {Qt::Key_Meta, VK_LWIN, false},
    {Qt::Key_Menu, VK_APPS, false}, {Qt::Key_CapsLock, VK_CAPITAL, false},
    {Qt::Key_NumLock, VK_NUMLOCK, false}, {Qt::Key_ScrollLock, VK_SCROLL, false},
    {Qt::Key_Pause, VK_PAUSE, false}, {Qt::Key_Print, VK_SNAPSHOT, false},
    {Qt::Key_Asterisk, VK_MULTIPLY, true}, {Qt::Key_Plus, VK_ADD, true},
    {Qt::Key_Minus, VK_SUBTRACT, true}, {Qt::Key_Period, VK_DECIMAL, true},
    {Qt::Key_Slash, VK_DIVIDE, true},
    {Qt::Key_Semicolon, VK_OEM_1, false}, {Qt::Key_Colon, VK_OEM_1, false},
    {Qt::Key_Equal, VK_OEM_PLUS, false}, {Qt::Key_Plus, VK_OEM_PLUS, false},
    {Qt::Key_Comma, VK_OEM_COMMA, false}, {Qt::Key_Less, VK_OEM_COMMA, false},
    {Qt::Key_Minus, VK_OEM_MINUS, false}, {Qt::Key_Underscore, VK_OEM_MINUS, false},
    {Qt::Key_Period, VK_OEM_PERIOD, false}, {Qt::Key_Greater, VK_OEM_PERIOD, false},
    {Qt::Key_Slash, VK_OEM_2, false}, {Qt::Key_Question, VK_OEM_2, false},
    {Qt::Key_QuoteLeft, VK_OEM_3, false}, {Qt::Key_AsciiTilde, VK_OEM_3, false},
    {Qt::Key_BracketLeft, VK_OEM_4, false}, {Qt::Key_BraceLeft, VK_OEM_4, false},
    {Qt::Key_Backslash, VK_OEM_5, false}, {Qt::Key_Bar, VK_OEM_5, false},
    {Qt::Key_BracketRight, VK_OEM_6, false}, {Qt::Key_BraceRight, VK_OEM_6, false},
    {Qt::Key_Apostrophe, VK_OEM_7, false}, {Qt::Key_QuoteDbl, VK_OEM_7, false},
    // The shifted digits of a US keyboard.
    {Qt::Key_Exclam, '1', false}, {Qt::Key_At, '2', false}, {Qt::Key_NumberSign, '3', false},
    {Qt::Key_Dollar, '4', false}, {Qt::Key_Percent, '5', false}, {Qt::Key_AsciiCircum, '6', false},
    {Qt::Key_Ampersand, '7', false}, {Qt::Key_Asterisk, '8', false}, {Qt::Key_ParenLeft, '9', false},
    {Qt::Key_ParenRight, '0', false},
};

}  // namespace

UINT VirtualKeyOfQtKey(int key, bool keypad) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return UINT('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return UINT((keypad ? VK_NUMPAD0 : '0') + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return UINT(VK_F1 + (key - Qt::Key_F1));
    for (const QtKey& k : kQtKeys)
        if (k.qt == key && (keypad || !k.keypad)) return k.vk;
    return 0;
}

int QtKeyOfVirtualKey(UINT vk, bool* keypad) {
    bool pad = false;
    int key = 0;
    if (vk >= 'A' && vk <= 'Z') {
        key = Qt::Key_A + int(vk - 'A');
    } else if (vk >= '0' && vk <= '9') {
        key = Qt::Key_0 + int(vk - '0');
    } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        key = Qt::Key_0 + int(vk - VK_NUMPAD0);
        pad = true;
    } else if (vk >= VK_F1 && vk <= VK_F24) {
        key = Qt::Key_F1 + int(vk - VK_F1);
    } else {
        for (const QtKey& k : kQtKeys) {
            if (k.vk == vk) {
                key = k.qt;
                pad = k.keypad;
                break;
            }
        }
    }
    if (keypad) *keypad = pad;
    return key;
}

}  // namespace tp

using namespace tp::detail;

extern "C" {

/* Moves the keyboard focus: WM_KILLFOCUS (wParam: the new window) to the old
 * window, then WM_SETFOCUS (wParam: the old window) to the new one, whose
 * top-level window is activated first; the widget gets Qt's focus too. The
 * CBT hook (HCBT_SETFOCUS) may refuse. Null removes the focus. Answers the
 * previous focus window, null for a bad window. */
HWND WINAPI SetFocus(HWND hWnd) {
    if (hWnd && !Find(hWnd)) return nullptr;
    HWND old = Find(g_focus) ? g_focus : nullptr;
    if (hWnd == old) return old;
    if (CallCbtHook(HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hWnd), reinterpret_cast<LPARAM>(old)) != 0)
        return nullptr;
    if (hWnd) {
        HWND top = TopLevelOf(hWnd);
        if (top && top != g_active) {
            ++g_suppressActivateFocus;
            SetActiveWindow(top);
            --g_suppressActivateFocus;
        }
        if (!Find(hWnd)) return nullptr;
        old = Find(g_focus) ? g_focus : nullptr;
        if (hWnd == old) return old;
    }
    if (old) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    if (hWnd && !Find(hWnd)) hWnd = nullptr;
    g_focus = hWnd;
    if (hWnd) {
        SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(Find(old) ? old : nullptr), 0);
        WindowRec* r = Find(hWnd);
        if (r && r->widget && g_focus == hWnd) r->widget->setFocus(Qt::OtherFocusReason);
    } else if (WindowRec* o = Find(old)) {
        if (o->widget) o->widget->clearFocus();
    }
    return old;
}

/* The platform's focus window (null when none or destroyed). */
HWND WINAPI GetFocus(void) { return Find(g_focus) ? g_focus : nullptr; }

/* The active top-level window (null when none). */
HWND WINAPI GetActiveWindow(void) { return Find(g_active) ? g_active : nullptr; }

/* Activates a top-level window (a child's top-level window): WM_NCACTIVATE
 * and WM_ACTIVATE(WA_INACTIVE, new) to the old one, then WM_NCACTIVATE and
 * WM_ACTIVATE(WA_ACTIVE, old) to the new one, whose default handling
 * focuses it. Answers the previously active window. */
HWND WINAPI SetActiveWindow(HWND hWnd) {
    HWND top = TopLevelOf(hWnd);
    if (!top) return nullptr;
    HWND old = Find(g_active) ? g_active : nullptr;
    if (top == old) return old;
    g_active = top;
    if (old) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(top));
    }
    if (Find(top) && g_active == top) {
        SendMessageA(top, WM_NCACTIVATE, TRUE, 0);
        SendMessageA(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(top) ? 1 : 0),
                     reinterpret_cast<LPARAM>(Find(old) ? old : nullptr));
    }
    WindowRec* r = Find(top);
    if (r && r->outer && r->outer->isVisible()) r->outer->activateWindow();
    return old;
}

/* One application: the foreground window is the active one. */
HWND WINAPI GetForegroundWindow(void) { return GetActiveWindow(); }

/* Activates the window (SetActiveWindow); FALSE for a bad window. */
BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    if (!Find(hWnd)) return FALSE;
    SetActiveWindow(hWnd);
    return TRUE;
}

/* The input path's key state: high bit while down, low bit toggled by each
 * press. */
SHORT WINAPI GetKeyState(int nVirtKey) {
    BYTE s = g_keys[nVirtKey & 0xFF];
    return SHORT(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

/* The same state: high bit while down (no "pressed since" bit). */
SHORT WINAPI GetAsyncKeyState(int vKey) {
    return SHORT((g_keys[vKey & 0xFF] & 0x80) ? 0x8000 : 0);
}

/* Copies the 256 key states of the input path (0x80 down, 0x01 toggled). */
BOOL WINAPI GetKeyboardState(PBYTE lpKeyState) {
    if (!lpKeyState) return FALSE;
    std::memcpy(lpKeyState, g_keys, 256);
    return TRUE;
}

/* Gives the mouse to a window; the previous capture window gets
 * WM_CAPTURECHANGED. Answers the previous capture window. */
HWND WINAPI SetCapture(HWND hWnd) {
    if (!Find(hWnd)) return nullptr;
    HWND old = Find(g_capture) ? g_capture : nullptr;
    g_capture = hWnd;
    if (old && old != hWnd) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

/* Ends the capture; the window gets WM_CAPTURECHANGED(lParam null). */
BOOL WINAPI ReleaseCapture(void) {
    HWND old = g_capture;
    g_capture = nullptr;
    if (Find(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

/* The capture window (null when none). */
HWND WINAPI GetCapture(void) { return Find(g_capture) ? g_capture : nullptr; }

/* A new caret shape for a window, hidden until ShowCaret; any previous caret
 * is destroyed; width 0 is one pixel. */
// FIXME: the bitmap is not drawn (a solid block is).
BOOL WINAPI CreateCaret(HWND hWnd, HBITMAP, int nWidth, int nHeight) {
    if (!Find(hWnd)) return FALSE;
    UpdateCaretArea();
    g_caret = Caret{};
    g_caret.owner = hWnd;
    g_caret.width = nWidth > 0 ? nWidth : 1;
    g_caret.height = nHeight > 0 ? nHeight : 1;
    g_caret.hidden = 1;
    return TRUE;
}

/* Destroys the caret; FALSE when there is none. */
BOOL WINAPI DestroyCaret(void) {
    if (!g_caret.owner) return FALSE;
    UpdateCaretArea();
    g_caret = Caret{};
    return TRUE;
}

/* Hiding is counted: each HideCaret needs a ShowCaret. Only the owner (or
 * null for it) may show or hide. */
BOOL WINAPI ShowCaret(HWND hWnd) {
    if (!g_caret.owner || (hWnd && hWnd != g_caret.owner)) return FALSE;
    if (g_caret.hidden > 0) --g_caret.hidden;
    UpdateCaretArea();
    return TRUE;
}

/* One more hiding of the owner's caret (null: the owner); FALSE for another window. */
BOOL WINAPI HideCaret(HWND hWnd) {
    if (!g_caret.owner || (hWnd && hWnd != g_caret.owner)) return FALSE;
    ++g_caret.hidden;
    UpdateCaretArea();
    return TRUE;
}

/* Moves the caret, visible or not; FALSE without a caret. */
BOOL WINAPI SetCaretPos(int X, int Y) {
    if (!g_caret.owner) return FALSE;
    UpdateCaretArea();
    g_caret.pos = POINT{X, Y};
    UpdateCaretArea();
    return TRUE;
}

/* The caret position in its window's client coordinates. */
BOOL WINAPI GetCaretPos(LPPOINT lpPoint) {
    if (!lpPoint) return FALSE;
    *lpPoint = g_caret.pos;
    return TRUE;
}

/* The system's default blink time. */
// FIXME: the caret does not blink.
UINT WINAPI GetCaretBlinkTime(void) { return 530; }

}  // extern "C"
