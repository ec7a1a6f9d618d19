/* A run of characters typed into the control inserted as one.
 *
 * Scintilla types each character on its own and then brings the caret into
 * view, which lays out the caret's whole line: a run of n characters typed
 * into one line before a paint costs n layouts of a line growing to n
 * characters. When the platform's input path is typing a run (TypeText) and
 * its next key will type a plain character into this control too, the
 * character is held back; the run goes in at its last character as one
 * insertion at the caret, the caret after it, brought into view once, and
 * then SCN_CHARADDED for each character in order. Text, caret, undo (typed
 * characters coalesce into one undo action either way) and the text the
 * notifications carry come out as if typed one by one.
 *
 * Only where typing one by one would do nothing else: a single empty stream
 * selection with no virtual space, insert mode, no autocompletion list or
 * call tip, no macro being recorded, no wrapping, code page 0, a writable
 * text, and printable characters whose keys, with no Ctrl or Alt, run no
 * command. The first character of a run that replaces a selection is typed
 * by Scintilla itself; the run starts after it.
 *
 * The held characters go in before anything else reaches the control: any
 * Scintilla message (window message or direct function), any other window
 * message than the keys of the run, any Qt event (a paint), a key that runs
 * a command, and the end of the typed run, so a key the run's window took
 * elsewhere (a pre-translate hook, a subclass) leaves nothing behind. */
#include <windows.h>
#include <tp/qtwin.h>

#include "ScintillaControl.h"

#include <QChar>
#include <QEvent>

#include <algorithm>
#include <vector>

namespace tp {

namespace {

typedef QsciScintillaBase Q;

/* The controls holding characters back, flushed when a typed run ends. */
std::vector<ScintillaControl*>& Holding() {
    static std::vector<ScintillaControl*> controls;
    return controls;
}

void FlushAllHeld() {
    for (ScintillaControl* c : std::vector<ScintillaControl*>(Holding())) c->FlushTypedRun();
}

/* Keys Scintilla binds no command to without Ctrl or Alt: letters, digits,
 * the space and the punctuation keys (and a character with no key). */
bool IsCharacterKey(unsigned int vk) {
    return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == VK_SPACE ||
           (vk >= VK_OEM_1 && vk <= VK_OEM_3) || (vk >= VK_OEM_4 && vk <= VK_OEM_7) || vk == VK_PACKET;
}

}  // namespace

bool ScintillaControl::TypesPlainly(unsigned char ch) const {
    // Control characters (Enter, Tab, Backspace, Esc ...) and the characters
    // Qt does not count as printable take Scintilla's own path.
    if (ch < 0x20 || ch == 0x7F || !QChar(static_cast<ushort>(ch)).isPrint()) return false;
    // With the caret sticky to whitespace a typed blank leaves the caret's
    // remembered column alone.
    return !(ch == ' ' && Real(SCI_GETCARETSTICKY) == SC_CARETSTICKY_WHITESPACE);
}

bool ScintillaControl::KeyDoesNothing(unsigned int vk, int modifiers) const {
    return !(modifiers & (SCMOD_CTRL | SCMOD_ALT | SCMOD_META)) && !printableKeyBound_ && IsCharacterKey(vk);
}

bool ScintillaControl::RunMayStart() const {
    if (Real(SCI_GETREADONLY) || Real(SCI_GETOVERTYPE) || Real(SCI_AUTOCACTIVE) || Real(SCI_CALLTIPACTIVE))
        return false;
    if (recordingMacro_ || Real(SCI_GETWRAPMODE) != SC_WRAP_NONE || Real(SCI_GETCODEPAGE) != 0) return false;
    if (Real(SCI_GETSELECTIONS) != 1 || Real(SCI_GETSELECTIONMODE) != SC_SEL_STREAM) return false;
    if (Real(SCI_GETSELECTIONSTART) != Real(SCI_GETSELECTIONEND)) return false;
    return Real(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0) == 0 && Real(SCI_GETSELECTIONNANCHORVIRTUALSPACE, 0) == 0;
}

bool ScintillaControl::NextKeyTypesHere() const {
    PendingKey k;
    if (!PeekPendingKey(0, &k) || k.ch < 0 || (k.modifiers & (KM_CONTROL | KM_ALT))) return false;
    if (!TypesPlainly(static_cast<unsigned char>(k.ch)) || !KeyDoesNothing(k.vk, 0)) return false;
    const HWND self = HwndFromWidget(const_cast<ScintillaControl*>(this));
    return self && GetFocus() == self;
}

/* WM_CHAR of a character: whether it was held back (or went in with the
 * run it ends) instead of being typed by Scintilla. */
bool ScintillaControl::HoldTypedChar(unsigned char ch) {
    if (!TypesPlainly(ch)) {
        FlushTypedRun();
        return false;
    }
    const bool more = NextKeyTypesHere();
    if (heldRun_.empty()) {
        // A character alone, or the first of a run: Scintilla types it
        // itself unless more of the run follows where nothing differs.
        if (!more || !RunMayStart()) return false;
        Holding().push_back(this);
        static bool registered = false;
        if (!registered) {
            registered = true;
            AddTypedRunEndHandler(FlushAllHeld);
        }
    }
    heldRun_ += static_cast<char>(ch);
    if (!more) FlushTypedRun();
    return true;
}

void ScintillaControl::FlushTypedRun() {
    if (heldRun_.empty()) return;
    std::string run;
    run.swap(heldRun_);
    auto& holding = Holding();
    holding.erase(std::remove(holding.begin(), holding.end(), this), holding.end());
    // One insertion, outside any undo group, as a typed character is: it
    // joins the typing before it in one undo action.
    const Sci_Position pos = Real(SCI_GETCURRENTPOS);
    Real(SCI_INSERTTEXT, static_cast<uptr_t>(pos), reinterpret_cast<sptr_t>(run.c_str()));
    Real(SCI_SETEMPTYSELECTION, static_cast<uptr_t>(pos + static_cast<Sci_Position>(run.size())));
    Real(SCI_SCROLLCARET);
    // Typing remembers the caret's column unless the caret is sticky (a run
    // holds no blank when it sticks to whitespace).
    if (Real(SCI_GETCARETSTICKY) != SC_CARETSTICKY_ON) Real(SCI_CHOOSECARETX);
    for (char ch : run) emit SCN_CHARADDED(static_cast<unsigned char>(ch));
}

void ScintillaControl::NoteForTypedRuns(unsigned int msg, uptr_t wParam) {
    switch (msg) {
    case SCI_STARTRECORD:
        recordingMacro_ = true;
        break;
    case SCI_STOPRECORD:
        recordingMacro_ = false;
        break;
    case SCI_ASSIGNCMDKEY: {
        // Key codes below SCK_DOWN are characters.
        const int key = static_cast<int>(wParam & 0xFFFF);
        const int mods = static_cast<int>(wParam >> 16);
        if (key < SCK_DOWN && !(mods & (SCMOD_CTRL | SCMOD_ALT | SCMOD_META))) printableKeyBound_ = true;
        break;
    }
    case SCI_CLEARALLCMDKEYS:
        printableKeyBound_ = false;
        break;
    default:
        break;
    }
}

bool ScintillaControl::event(QEvent* e) {
    FlushTypedRun();
    if (lexPending_ && EventNeedsPendingLex(e)) CompletePendingLex();
    return QsciScintillaBase::event(e);
}

bool ScintillaControl::viewportEvent(QEvent* e) {
    FlushTypedRun();
    if (lexPending_ && EventNeedsPendingLex(e)) CompletePendingLex();
    return QsciScintillaBase::viewportEvent(e);
}

}  // namespace tp
