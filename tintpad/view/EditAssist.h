// CEditAssist: the editing help of one editor view: the completion list
// (Ctrl+Space, and by itself after a few letters of a word), the module's
// procedure list (Ctrl+F12), go to the header of the procedure whose name
// is at the caret (F12, Ctrl+click) and back to where that started
// (Shift+F12).
//
// Whatever it writes goes in as typed characters through the view's key
// split, so the host types it with its own rules and undo; whatever caret
// move it makes goes through the host editor's MoveCaret, which the view
// follows as it follows every host caret move.
#ifndef TINTPAD_EDITASSIST_H
#define TINTPAD_EDITASSIST_H

#include <afxwin.h>

#include <string>
#include <vector>

#include "ModuleOutline.h"

class CTintpadView;
struct SCNotification;

class CEditAssist
{
public:
    // A key-down the help takes (its keys, and Enter or Tab while the list
    // is open); true when taken.
    bool OnKeyDown(CTintpadView* pView, UINT nChar);
    // The character of a key the help took at its key-down: swallowed.
    bool SwallowChar(UINT nChar);
    // After a character was typed into both copies: the open list follows
    // the word, or opens when the word reaches the number of letters.
    void AfterChar(CTintpadView* pView, UINT nChar);
    // The control's notifications of the list and of a click on a name.
    void OnNotify(CTintpadView* pView, const SCNotification* pNotify);
    // Every change of the control's text: the outline kept from the last
    // list follows the change, or is read anew next time when the change
    // touches a declaration.
    void OnTextChanged(CTintpadView* pView, const SCNotification* pNotify);
    // The commands ID_TINTER_COMPLETE ... ID_TINTER_GO_BACK.
    void OnCommand(CTintpadView* pView, UINT nID);
    // Prepares a control just loaded: names become clickable.
    void OnTextLoaded(CTintpadView* pView);

    // Appends the help's commands to a menu (the embedded text menu).
    static void AppendMenuItems(HMENU hMenu);

    // Opens the list at the caret: bTyped when it opens by itself as a word
    // is typed (a word the list holds only as typed then shows none).
    void OpenList(CTintpadView* pView, bool bTyped);
    // Writes the list's chosen entry over the word before the caret.
    void TakeEntry(CTintpadView* pView, std::string strEntry);
    void CloseList(CTintpadView* pView);
    bool IsListOpen() const { return m_bOpen; }
    // The entries the list shows.
    const std::vector<std::string>& ShownEntries() const { return m_aShown; }

    // Goes to the header of the procedure or function named at the caret;
    // false when there is no such name.
    bool GoToDefinition(CTintpadView* pView);
    // Back to where the last jump started; false when there is none.
    bool GoBack(CTintpadView* pView);
    // Jumps to a method's header, to come back from later.
    void JumpToHeader(CTintpadView* pView, int nHeaderPos);

private:
    struct Place
    {
        CPoint pt;        // host point of the caret
        int nTopLine;     // first visible document line
    };

    // The module's outline, read anew when the one kept is out of date.
    const CModuleOutline& Outline(CTintpadView* pView);
    void Refilter(CTintpadView* pView, bool bTyped);
    void ShowEntries(CTintpadView* pView);
    void ShowProcedureList(CTintpadView* pView);
    // Puts the caret at nPos through the host; with bHeader the blocks
    // around it and its own open and its line goes near the top.
    void MoveTo(CTintpadView* pView, int nPos, bool bHeader);

    bool m_bOpen = false;
    bool m_bWriting = false;     // typing the chosen entry
    bool m_bShowing = false;     // showing the list anew
    UINT m_nSwallow = 0;         // the character to swallow, 0 for none
    int m_nWordStart = 0;        // control position of the word the list completes
    std::vector<std::string> m_aWords;  // every word it may offer
    std::vector<std::string> m_aShown;  // the ones it shows
    std::vector<Place> m_aBack;  // where the jumps started, the last one last
    CModuleOutline m_outline;    // kept between lists while the text keeps its declarations
    bool m_bOutlineValid = false;
    // The changes since: (position, bytes added or, negative, removed).
    std::vector<std::pair<int, int>> m_aPendingShifts;
};

#endif
