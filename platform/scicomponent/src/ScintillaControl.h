/* One Scintilla control of the component: the real Scintilla of QScintilla,
 * with the component's own handling in front of it (lexer 90, the fold
 * messages 4015 to 4019, the block-word messages 4020 and 4021, face names
 * mapped onto the CP1251 fonts, code page 0 at start) and its notifications
 * turned into SCNotification records. */
#ifndef TP_SCICOMPONENT_SCINTILLACONTROL_H
#define TP_SCICOMPONENT_SCINTILLACONTROL_H

#include <ScintillaTypes.h>
#include <Qsci/qsciscintillabase.h>

class QTimer;

#include <functional>
#include <string>
#include <vector>

#include "BlockWords.h"
#include "ModuleLexer.h"

namespace tp {

/* The component's own messages. */
enum ComponentMessage {
    SCM_SAVEFOLDSTATE = 4015,
    SCM_RESTOREFOLDSTATE = 4016,
    SCM_FOLDBYCATEGORY = 4017,
    SCM_EXPANDALLFOLDS = 4018,
    SCM_TOGGLEFOLDTREE = 4019,
    SCM_BLOCKWORDS = 4020,
    SCM_SETBLOCKCHECK = 4021,
};
const int kModuleLexer = 90;

class ScintillaControl : public QsciScintillaBase {
    Q_OBJECT
public:
    explicit ScintillaControl(QWidget* parent = nullptr);
    ~ScintillaControl() override;

    /* Every message of the control, whether it came as a window message or
     * through the direct function. */
    sptr_t Message(unsigned int msg, uptr_t wParam, sptr_t lParam);
    /* The direct function that SCI_GETDIRECTFUNCTION answers; its pointer
     * (SCI_GETDIRECTPOINTER) is the control. */
    static sptr_t DirectFunction(sptr_t ptr, unsigned int msg, uptr_t wParam, sptr_t lParam);
    /* The real Scintilla behind the component. */
    sptr_t Real(unsigned int msg, uptr_t wParam = 0, sptr_t lParam = 0) const {
        return realFn_(realPtr_, msg, wParam, lParam);
    }

    /* Receives every notification, with nmhdr.code filled in. */
    std::function<void(SCNotification&)> onNotify;
    /* Called when the first visible line or the scroll range changes. */
    std::function<void()> onScroll;

    /* Keyboard as Scintilla's window procedure types it. KeyDown runs the
     * command bound to the key (virtual key code, SCMOD_ bits) and returns
     * whether one ran; Char types one CP1251 byte. */
    bool KeyDown(unsigned int vk, int modifiers);
    void Char(unsigned char ch);

    int LexerId() const { return lexerId_; }

    /* Inserts the characters held back from a run of typed keys (see
     * src/TypingRun.cpp); nothing when none are held. */
    void FlushTypedRun();

    /* Whether a whole-text lex of lexer 90 asked for before the control's
     * first paint still waits for the idle time after it (see
     * src/DeferredLex.cpp). For tests and benchmarks: a message that could
     * tell completes the lex first, so only this and Real() can see it. */
    bool LexPending() const { return lexPending_; }
    /* Lexes whatever of such a lex still waits, at once. */
    void CompletePendingLex();

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool HoldTypedChar(unsigned char ch);
    bool TypesPlainly(unsigned char ch) const;
    bool RunMayStart() const;
    bool NextKeyTypesHere() const;
    bool KeyDoesNothing(unsigned int vk, int modifiers) const;
    void NoteForTypedRuns(unsigned int msg, uptr_t wParam);
    sptr_t Handle(unsigned int msg, uptr_t wParam, sptr_t lParam);
    /* Whether the point of a text position lies on a screen: Scintilla
     * places its lists and call tips by the screen under that point. */
    bool PositionOnScreen(Sci_Position pos) const;
    bool LineEndsAre(int eolMode) const;
    void LexModule(Sci_Position endPos, bool wholeMargin);
    void StyleNeeded(int position);
    void EnsureLexed();
    void ConnectNotifications();
    void FoldByCategory(int mask);
    void ExpandAllFolds();
    sptr_t ToggleFoldTree(Sci_Position line);
    sptr_t BlockWordsAt(Sci_Position pos, Sci_Position* out);
    void SetBlockCheck(int indicator, int marker);
    sptr_t SaveFoldState(uptr_t block);
    sptr_t RestoreFoldState(uptr_t block);
    bool HeaderMatches(Sci_Position line, int mask) const;
    uint32_t LineHash(const char* text, Sci_Position length, Sci_Position line) const;
    void Collapse(Sci_Position header, Sci_Position& hiddenUntil);
    bool HoldsEveryTopLevelHeader(const std::vector<Sci_Position>& headers) const;
    void CollapseHeaders(const std::vector<Sci_Position>& headers, bool everyTopLevel);
    void ApplyVisibility(const std::vector<char>& hidden);
    /* Messages that only ask about the text, positions in it, the selection
     * and the lines the view shows, or set what a search looks at: they
     * neither read nor write styles, fold levels or marks. */
    static bool IsTextQuestion(unsigned int msg);
    bool MayDeferLex(sptr_t endPos) const;
    bool NeedsPendingLex(unsigned int msg, uptr_t wParam, sptr_t lParam);
    void LexThroughLineOf(Sci_Position pos);
    void LexIdleSlice();
    bool EventNeedsPendingLex(const QEvent* e) const;

    SciFnDirect realFn_ = nullptr;
    sptr_t realPtr_ = 0;
    int lexerId_ = 0;  // SCLEX_CONTAINER, as Scintilla starts
    ModuleLexer* lexer_ = nullptr;
    BlockWords* blocks_ = nullptr;
    bool foldHighlight_ = false;  // SCI_MARKERENABLEHIGHLIGHT as last sent
    bool inLex_ = false;
    /* Nothing has styled the text, set a fold level, hidden a line or put an
     * annotation or a lexer indicator on it since the control was made: only
     * a text set and read back, no paint, no lexer run (messages sent with
     * Real pass unseen). SCI_CLEARDOCUMENTSTYLE has nothing to clear then. */
    bool unstyled_ = true;
    bool lastKeyConsumed_ = false;
    sptr_t lastTop_ = 0;
    std::string heldRun_;  // typed characters not inserted yet
    bool recordingMacro_ = false;
    bool printableKeyBound_ = false;  // SCI_ASSIGNCMDKEY gave a key that types a command
    // The deferred whole-text lex (src/DeferredLex.cpp).
    bool everPainted_ = false;
    bool painting_ = false;      // inside paintEvent (a notification of the paint may ask anything)
    bool lexPending_ = false;
    bool pendingRun_ = false;    // an idle slice or the end of the pending lex is running
    sptr_t pendingModMask_ = 0;  // the modification mask when the lex was asked for
    int checkIndicator_ = -1;    // the block check's indicator and marker (-1: none)
    int checkMarker_ = -1;
    QTimer* idleLex_ = nullptr;
};

}  // namespace tp

#endif
