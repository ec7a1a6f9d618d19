#include "ScintillaControl.h"

#include "FoldState.h"

#include <tp/fonts1251.h>
#include <tp/qtwin.h>

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tp {

namespace {
typedef QsciScintillaBase Q;
const int kAllCategories = BC_CUSTOM | BC_COMMENT | BC_METHOD | BC_CONDITION | BC_LOOP;
}  // namespace

ScintillaControl::ScintillaControl(QWidget* parent) : QsciScintillaBase(parent) {
    realFn_ = reinterpret_cast<SciFnDirect>(SendScintillaPtrResult(SCI_GETDIRECTFUNCTION));
    realPtr_ = reinterpret_cast<sptr_t>(SendScintillaPtrResult(SCI_GETDIRECTPOINTER));
    lexer_ = new ModuleLexer(realFn_, realPtr_);
    lexer_->SetStatesInScintilla(false);  // SCI_GETLINESTATE is answered from the lexer
    blocks_ = new BlockWords(realFn_, realPtr_, *lexer_, [this](Sci_Position pos) {
        if (pos > Real(SCI_GETENDSTYLED)) LexModule(pos, true);
    });
    // The component's controls work byte by byte, as Scintilla starts.
    Real(SCI_SETCODEPAGE, 0);
    Real(SCI_SETEOLMODE, SC_EOL_CRLF);
    EnsureCp1251Fonts();
    Real(SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<sptr_t>(Cp1251FontFace("Verdana")));
    ConnectNotifications();
    // The scroll bars paint every pixel of their area. Marked so, an update
    // of one (its range changes with every line added or removed) repaints
    // the bar alone, not the control's frame and the windows behind it.
    verticalScrollBar()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setAttribute(Qt::WA_OpaquePaintEvent);
    idleLex_ = new QTimer(this);
    idleLex_->setInterval(0);
    connect(idleLex_, &QTimer::timeout, this, [this]() { LexIdleSlice(); });
}

ScintillaControl::~ScintillaControl() {
    // Nothing that QScintilla still signals while it goes may reach the
    // handlers, the parent or the lexer.
    disconnect(this, nullptr, nullptr, nullptr);
    verticalScrollBar()->disconnect(this);
    onNotify = nullptr;
    onScroll = nullptr;
    FlushTypedRun();  // into the text alone: no one hears of it any more
    // A lex still pending is given up with the text.
    lexPending_ = false;
    idleLex_->stop();
    lexer_->SetRecorder(nullptr);
    delete blocks_;
    blocks_ = nullptr;
    delete lexer_;
    lexer_ = nullptr;
}

sptr_t ScintillaControl::DirectFunction(sptr_t ptr, unsigned int msg, uptr_t wParam, sptr_t lParam) {
    return reinterpret_cast<ScintillaControl*>(ptr)->Message(msg, wParam, lParam);
}

sptr_t ScintillaControl::Message(unsigned int msg, uptr_t wParam, sptr_t lParam) {
    // Whoever asks the control anything finds the characters typed so far in it.
    FlushTypedRun();
    // Whatever could tell that the text is not lexed yet waits for the lex.
    if (lexPending_ && NeedsPendingLex(msg, wParam, lParam)) CompletePendingLex();
    NoteForTypedRuns(msg, wParam);
    const sptr_t result = Handle(msg, wParam, lParam);
    // A message may have scrolled the view without the scroll bar noticing
    // (an offscreen control's bar has no range yet): report the new position.
    if (onScroll) {
        const sptr_t top = Real(SCI_GETFIRSTVISIBLELINE);
        if (top != lastTop_) {
            lastTop_ = top;
            onScroll();
        }
    }
    return result;
}

bool ScintillaControl::IsTextQuestion(unsigned int msg) {
    switch (msg) {
    // The text, positions in it, and searches of the characters.
    case SCI_GETDIRECTFUNCTION:
    case SCI_GETDIRECTPOINTER:
    case SCI_GETTEXT:
    case SCI_GETLENGTH:
    case SCI_GETTEXTLENGTH:
    case SCI_GETLINECOUNT:
    case SCI_GETCHARAT:
    case SCI_GETLINE:
    case SCI_GETTEXTRANGE:
    case SCI_GETCHARACTERPOINTER:
    case SCI_GETRANGEPOINTER:
    case SCI_GETGAPPOSITION:
    case SCI_POSITIONFROMLINE:
    case SCI_LINEFROMPOSITION:
    case SCI_GETLINEENDPOSITION:
    case SCI_LINELENGTH:
    case SCI_POSITIONBEFORE:
    case SCI_POSITIONAFTER:
    case SCI_POSITIONRELATIVE:
    case SCI_COUNTCHARACTERS:
    case SCI_GETCOLUMN:
    case SCI_FINDCOLUMN:
    case SCI_GETLINEINDENTATION:
    case SCI_GETLINEINDENTPOSITION:
    case SCI_WORDSTARTPOSITION:
    case SCI_WORDENDPOSITION:
    case SCI_FINDTEXT:
    case SCI_SEARCHINTARGET:
    case SCI_SETTARGETSTART:
    case SCI_SETTARGETEND:
    case SCI_SETTARGETRANGE:
    case SCI_GETTARGETSTART:
    case SCI_GETTARGETEND:
    case SCI_SETSEARCHFLAGS:
    case SCI_GETSEARCHFLAGS:
    case SCI_GETMODIFY:
    case SCI_GETREADONLY:
    case SCI_CANUNDO:
    case SCI_CANREDO:
    case SCI_GETCODEPAGE:
    case SCI_GETEOLMODE:
    case SCI_GETLEXER:
    case SCI_GETMODEVENTMASK:
    case SCI_GETUNDOCOLLECTION:
    case SCI_GETSTATUS:
    // The selection, and the lines the view shows.
    case SCI_GETCURRENTPOS:
    case SCI_GETANCHOR:
    case SCI_GETSELECTIONSTART:
    case SCI_GETSELECTIONEND:
    case SCI_GETSELECTIONMODE:
    case SCI_GETSELECTIONS:
    case SCI_GETMAINSELECTION:
    case SCI_GETFIRSTVISIBLELINE:
    case SCI_GETXOFFSET:
    case SCI_GETLINEVISIBLE:
    case SCI_GETALLLINESVISIBLE:
    case SCI_GETFOLDEXPANDED:
    case SCI_CONTRACTEDFOLDNEXT:
    case SCI_GETENDATLASTLINE:
    case SCI_GETZOOM:
    case SCI_GETFOCUS:
    case SCI_GETWRAPMODE:
        return true;
    default:
        return false;
    }
}

sptr_t ScintillaControl::Handle(unsigned int msg, uptr_t wParam, sptr_t lParam) {
    switch (msg) {  // what leaves a text unstyled: setting it, the selection, and questions
    case SCI_SETTEXT:
    case SCI_CLEARALL:
    case SCI_APPENDTEXT:
    case SCI_CLEARDOCUMENTSTYLE:
    case SCI_SETSELECTIONSTART:
    case SCI_SETSELECTIONEND:
    case SCI_SETSEL:
    case SCI_GOTOPOS:
    case SCI_SETCURRENTPOS:
    case SCI_SETANCHOR:
    case SCI_SCROLLCARET:
    case SCI_LINESONSCREEN:
    case SCI_VISIBLEFROMDOCLINE:
    case SCI_DOCLINEFROMVISIBLE:
        break;
    default:
        if (!IsTextQuestion(msg)) unstyled_ = false;
    }
    switch (msg) {
    case SCI_GETDIRECTFUNCTION:
        return reinterpret_cast<sptr_t>(&ScintillaControl::DirectFunction);
    case SCI_GETDIRECTPOINTER:
        return reinterpret_cast<sptr_t>(this);
    case SCI_SETLEXER:
        if (static_cast<int>(wParam) == kModuleLexer) {
            Real(SCI_SETLEXER, SCLEX_CONTAINER);
            lexerId_ = kModuleLexer;
            lexer_->Invalidate();
            return 0;
        }
        lexerId_ = static_cast<int>(wParam);
        return Real(msg, wParam, lParam);
    case SCI_SETLEXERLANGUAGE: {
        const sptr_t r = Real(msg, wParam, lParam);
        lexerId_ = static_cast<int>(Real(SCI_GETLEXER));
        return r;
    }
    case SCI_GETLEXER:
        return lexerId_ == kModuleLexer ? kModuleLexer : Real(msg, wParam, lParam);
    case SCI_COLOURISE:
        if (lexerId_ == kModuleLexer) {
            const Sci_Position from = static_cast<Sci_Position>(wParam);
            if (from >= 0 && from < Real(SCI_GETENDSTYLED)) Real(SCI_STARTSTYLING, wParam, 0);
            // Within one line few fold levels change: the margin is left to
            // Scintilla's own invalidation of the changed lines.
            const bool oneLine = from >= 0 && lParam >= from &&
                                 Real(SCI_LINEFROMPOSITION, static_cast<uptr_t>(Real(SCI_GETENDSTYLED))) ==
                                     Real(SCI_LINEFROMPOSITION, static_cast<uptr_t>(lParam));
            if (MayDeferLex(lParam)) {
                // The paint to come lexes what it shows, the idle time
                // after it the rest (src/DeferredLex.cpp).
                lexPending_ = true;
                pendingModMask_ = Real(SCI_GETMODEVENTMASK);
                unstyled_ = false;
                return 0;
            }
            LexModule(lParam, !oneLine);
            return 0;
        }
        return Real(msg, wParam, lParam);
    case SCI_SETPROPERTY: {
        const sptr_t r = Real(msg, wParam, lParam);
        if (lexer_->SetProperty(reinterpret_cast<const char*>(wParam), reinterpret_cast<const char*>(lParam)) &&
            lexerId_ == kModuleLexer)
            lexer_->Invalidate();
        return r;
    }
    case SCI_SETKEYWORDS: {
        const sptr_t r = Real(msg, wParam, lParam);
        if (lexer_->SetKeywords(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam)) &&
            lexerId_ == kModuleLexer)
            lexer_->Invalidate();
        return r;
    }
    case SCI_GETLINESTATE:
    case SCI_GETMAXLINESTATE:
        // Lexer 90 keeps its line states itself.
        if (lexerId_ != kModuleLexer) return Real(msg, wParam, lParam);
        if (msg == SCI_GETMAXLINESTATE) return lexer_->StateLines();
        return static_cast<int32_t>(lexer_->StateOfLine(static_cast<Sci_Position>(wParam)));
    case SCI_MARKERENABLEHIGHLIGHT:
        foldHighlight_ = wParam == 1;  // as Scintilla takes it
        return Real(msg, wParam, lParam);
    case SCI_STYLESETFONT:
        return Real(msg, wParam, reinterpret_cast<sptr_t>(Cp1251FontFace(reinterpret_cast<const char*>(lParam))));
    case SCI_CLEARDOCUMENTSTYLE:
        // On a text that nothing has styled yet (one just set into a new
        // control) Scintilla would still write a style to each character and
        // compute each line's height; what is left of it is its mark that the
        // whole text is styled.
        if (unstyled_) {
            Real(SCI_STARTSTYLING, static_cast<uptr_t>(Real(SCI_GETLENGTH)), 0);
            return 0;
        }
        return Real(msg, wParam, lParam);
    case SCI_CONVERTEOLS:
        // Scintilla converts character by character, with a check of each
        // line end, even when every line end has the asked form already
        // (a text just loaded): that costs more than the rest of the open
        // but lexing. A count of the line-end characters tells it first.
        if (LineEndsAre(static_cast<int>(wParam))) return 0;
        return Real(msg, wParam, lParam);
    case SCM_SAVEFOLDSTATE:
        return SaveFoldState(wParam);
    case SCM_RESTOREFOLDSTATE:
        return RestoreFoldState(wParam);
    case SCM_FOLDBYCATEGORY:
        FoldByCategory(static_cast<int>(wParam));
        return 0;
    case SCM_EXPANDALLFOLDS:
        ExpandAllFolds();
        return 0;
    case SCI_AUTOCSHOW:
    case SCI_USERLISTSHOW:
    case SCI_CALLTIPSHOW: {
        // A list or tip at a point outside every screen has no screen to
        // fit into (QScintilla would read the geometry of none): the caret
        // is brought into view first, and where even that is off the
        // screens nothing is shown.
        const bool tip = msg == SCI_CALLTIPSHOW;
        if (!tip) Real(SCI_SCROLLCARET);
        const Sci_Position at = tip ? static_cast<Sci_Position>(wParam) : Real(SCI_GETCURRENTPOS);
        if (!PositionOnScreen(at)) return 0;
        return Real(msg, wParam, lParam);
    }
    case SCM_TOGGLEFOLDTREE:
        return ToggleFoldTree(static_cast<Sci_Position>(wParam));
    case SCM_BLOCKWORDS:
        return BlockWordsAt(static_cast<Sci_Position>(wParam), reinterpret_cast<Sci_Position*>(lParam));
    case SCM_SETBLOCKCHECK:
        SetBlockCheck(static_cast<int>(static_cast<sptr_t>(wParam)), static_cast<int>(lParam));
        return 0;
    default:
        return Real(msg, wParam, lParam);
    }
}

bool ScintillaControl::PositionOnScreen(Sci_Position pos) const {
    const int x = static_cast<int>(Real(SCI_POINTXFROMPOSITION, 0, pos));
    const int y = static_cast<int>(Real(SCI_POINTYFROMPOSITION, 0, pos));
    return QGuiApplication::screenAt(viewport()->mapToGlobal(QPoint(x, y))) != nullptr;
}

/* Whether every line end of the text has the given form (SC_EOL_CRLF, _CR
 * or _LF), so that SCI_CONVERTEOLS to it would change nothing. Scintilla
 * counts a CR LF, a lone CR and a lone LF as one line end each: with c CRs,
 * f LFs and n line ends, n = c + f - (CR LF pairs), so c == f == n holds
 * only when every CR and every LF belongs to a pair. Line ends of other
 * kinds (Unicode ones in UTF-8) make n larger and answer false. */
bool ScintillaControl::LineEndsAre(int eolMode) const {
    if (eolMode != SC_EOL_CRLF && eolMode != SC_EOL_CR && eolMode != SC_EOL_LF) return false;
    const Sci_Position length = Real(SCI_GETLENGTH);
    const char* text = reinterpret_cast<const char*>(Real(SCI_GETRANGEPOINTER, 0, length));
    if (!text && length > 0) return false;
    const Sci_Position lineEnds = Real(SCI_GETLINECOUNT) - 1;
    // memchr strides over a line at a time.
    auto count = [text, length](char c) {
        Sci_Position n = 0;
        const char* end = text + length;
        for (const char* p = text; p < end && (p = static_cast<const char*>(std::memchr(p, c, end - p))); ++p) ++n;
        return n;
    };
    const Sci_Position cr = count('\r'), lf = count('\n');
    switch (eolMode) {
    case SC_EOL_CRLF: return cr == lineEnds && lf == lineEnds;
    case SC_EOL_CR: return lf == 0 && cr == lineEnds;
    default: return cr == 0 && lf == lineEnds;
    }
}

// ------------------------------------------------------------------ lexing

/* Lexer 90 up to endPos (-1: the whole text). Each fold level that
 * changes makes Scintilla invalidate the fold margin from the line before
 * it down, finding that line's rectangle with two binary searches over the
 * line starts; with the fold-block highlight on it invalidates the whole
 * margin instead, at a fraction of the cost. When the lexing was asked for
 * outside a paint (wholeMargin), the highlight is on while the lexer runs
 * and set back to what was asked for afterwards: nothing paints in between
 * and the margin is repainted either way. Inside a paint, switching it
 * would make Scintilla abandon the paint and paint everything again. */
void ScintillaControl::LexModule(Sci_Position endPos, bool wholeMargin) {
    if (inLex_) return;  // a lexer run asked for styles: it is doing them
    inLex_ = true;
    unstyled_ = false;
    const bool toggle = wholeMargin && !foldHighlight_;
    // Each run while a whole-text lex is pending is part of it, and tells
    // the parent what that lex would have told when it was asked for.
    const sptr_t mask = lexPending_ ? Real(SCI_GETMODEVENTMASK) : 0;
    const bool ownMask = lexPending_ && mask != pendingModMask_;
    if (ownMask) Real(SCI_SETMODEVENTMASK, static_cast<uptr_t>(pendingModMask_));
    // A whole text lexed from its start changes what every line shows, and
    // Scintilla would ask Qt to update the view for each chunk of styles and
    // each fold level: the updates wait, and the view is updated once.
    QWidget* const view = viewport();
    // So do the idle slices and the end of a pending lex (src/DeferredLex.cpp).
    const bool hold = wholeMargin && !painting_ && view->isVisible() && view->updatesEnabled() &&
                      ((endPos < 0 && Real(SCI_GETENDSTYLED) == 0) || pendingRun_);
    if (hold) view->setUpdatesEnabled(false);
    if (toggle) Real(SCI_MARKERENABLEHIGHLIGHT, 1);
    lexer_->Lex(endPos);
    if (toggle) Real(SCI_MARKERENABLEHIGHLIGHT, 0);
    if (hold) view->setUpdatesEnabled(true);  // updates the whole view
    if (ownMask) Real(SCI_SETMODEVENTMASK, static_cast<uptr_t>(mask));
    inLex_ = false;
}

void ScintillaControl::paintEvent(QPaintEvent* e) {
    unstyled_ = false;  // the paint may style what it shows
    everPainted_ = true;
    painting_ = true;
    QsciScintillaBase::paintEvent(e);
    painting_ = false;
    if (lexPending_ && !idleLex_->isActive()) idleLex_->start();
}

void ScintillaControl::StyleNeeded(int position) {
    unstyled_ = false;
    if (lexerId_ == kModuleLexer) {
        LexModule(position, false);  // Scintilla may be painting
        return;
    }
    // A container lexer of the caller's own: the parent styles.
    SCNotification scn = {};
    scn.nmhdr.code = ::SCN_STYLENEEDED;
    scn.position = position;
    if (onNotify) onNotify(scn);
}

// ------------------------------------------------------------ block words

/* The words of the block at pos (lexer 90 only) as start/end pairs into
 * out when it is not null; the number of words. */
sptr_t ScintillaControl::BlockWordsAt(Sci_Position pos, Sci_Position* out) {
    if (lexerId_ != kModuleLexer) return 0;
    const std::vector<BlockWords::Range> words = blocks_->WordsAt(pos);
    if (out)
        for (size_t i = 0; i < words.size(); ++i) {
            out[2 * i] = words[i].start;
            out[2 * i + 1] = words[i].end;
        }
    return static_cast<sptr_t>(words.size());
}

/* The block check marks with indicator (-1: off) and marker (-1: none)
 * from the next lexing on: with lexer 90 the text lexes again from its
 * start (SCI_SETLEXER 90 does that later otherwise). */
void ScintillaControl::SetBlockCheck(int indicator, int marker) {
    if (indicator < 0 || indicator > INDIC_MAX) indicator = -1;
    if (marker < 0 || marker > 31) marker = -1;
    blocks_->SetCheck(indicator, marker);
    checkIndicator_ = indicator;
    checkMarker_ = indicator >= 0 ? marker : -1;
    lexer_->SetRecorder(indicator >= 0 ? blocks_ : nullptr);
    if (lexerId_ == kModuleLexer) lexer_->Invalidate();
}

void ScintillaControl::EnsureLexed() {
    if (lexerId_ == kModuleLexer) LexModule(-1, true);
    else Real(SCI_COLOURISE, static_cast<uptr_t>(Real(SCI_GETENDSTYLED)), -1);
}

// ------------------------------------------------------------------ folding

/* Lexer 90 knows the category of each block; the other lexers have none, so
 * their folds count as every category at once. */
bool ScintillaControl::HeaderMatches(Sci_Position line, int mask) const {
    if ((mask & kAllCategories) == kAllCategories) return true;
    return lexerId_ == kModuleLexer && (lexer_->HeaderCategory(line) & mask) != 0;
}

void ScintillaControl::Collapse(Sci_Position header, Sci_Position& hiddenUntil) {
    Real(SCI_SETFOLDEXPANDED, header, 0);  // no change when collapsed already
    if (header <= hiddenUntil) return;  // an enclosing collapsed block hides it already
    const Sci_Position last = Real(SCI_GETLASTCHILD, header, -1);
    if (last > header) {
        Real(SCI_HIDELINES, header + 1, last);
        hiddenUntil = last;
    }
}

void ScintillaControl::FoldByCategory(int mask) {
    if (mask == 0) return;
    EnsureLexed();
    const Sci_Position lines = Real(SCI_GETLINECOUNT);
    if ((mask & kAllCategories) == kAllCategories) {
        // Every fold collapses: mark every header collapsed (marking one
        // that is already collapsed changes nothing), and Scintilla's
        // fold-all hides the lines of the top-level blocks in one go.
        // Scintilla keeps the flags as runs. Marked from the last line up,
        // each new run goes in front of the ones already made: as many
        // instructions as adding it behind them, but less time (callgrind's
        // branch simulation shows fewer mispredictions in its searches of
        // the runs). With the top-level headers marked here too, the
        // fold-all only hides.
        for (Sci_Position line = lines - 1; line >= 0; --line) {
            if (Real(SCI_GETFOLDLEVEL, line) & SC_FOLDLEVELHEADERFLAG) Real(SCI_SETFOLDEXPANDED, line, 0);
        }
        Real(SCI_FOLDALL, SC_FOLDACTION_CONTRACT);
        return;
    }
    std::vector<Sci_Position> headers;
    bool everyTopLevel = true;
    for (Sci_Position line = 0; line < lines; ++line) {
        const int level = static_cast<int>(Real(SCI_GETFOLDLEVEL, line));
        if (!(level & SC_FOLDLEVELHEADERFLAG)) continue;
        if (HeaderMatches(line, mask)) headers.push_back(line);
        else if ((level & SC_FOLDLEVELNUMBERMASK) == SC_FOLDLEVELBASE) everyTopLevel = false;
    }
    CollapseHeaders(headers, everyTopLevel);
}

/* Collapses the given header lines (in line order). When they include every
 * header at the top level, Scintilla's own fold-all hides the lines in one
 * go and only the nested headers are marked one by one. */
void ScintillaControl::CollapseHeaders(const std::vector<Sci_Position>& headers, bool everyTopLevel) {
    if (headers.empty()) return;
    if (everyTopLevel) {
        for (Sci_Position line : headers)
            Real(SCI_SETFOLDEXPANDED, line, 0);
        Real(SCI_FOLDALL, SC_FOLDACTION_CONTRACT);
        return;
    }
    Sci_Position hiddenUntil = -1;
    for (Sci_Position line : headers) Collapse(line, hiddenUntil);
}

void ScintillaControl::ExpandAllFolds() {
    EnsureLexed();
    Real(SCI_FOLDALL, SC_FOLDACTION_EXPAND);
}

/* On a line that heads a block, that block; on any other line, the block
 * that encloses it (a line at the top level that heads nothing: nothing).
 * With lexer 90 the later branches of a condition or try block (Иначе,
 * ИначеЕсли, Исключение) count as part of the block whose branch is toggled.
 * The block and every block nested in it collapse when its header is
 * expanded, and all of them expand when it is collapsed; each branch keeps
 * its own fold point, so its header line stays visible. Returns the header
 * line that was toggled, or -1. */
sptr_t ScintillaControl::ToggleFoldTree(Sci_Position line) {
    EnsureLexed();
    const Sci_Position lines = Real(SCI_GETLINECOUNT);
    if (line < 0 || line >= lines) return -1;
    Sci_Position header = line;
    if (!(Real(SCI_GETFOLDLEVEL, line) & SC_FOLDLEVELHEADERFLAG) || Real(SCI_GETLASTCHILD, line, -1) <= line)
        header = Real(SCI_GETFOLDPARENT, line);
    if (header < 0) return -1;
    Sci_Position last = Real(SCI_GETLASTCHILD, header, -1);
    if (last <= header) return -1;
    const int level = static_cast<int>(Real(SCI_GETFOLDLEVEL, header) & SC_FOLDLEVELNUMBERMASK);
    while (lexerId_ == kModuleLexer && last + 1 < lines && lexer_->IsBranch(last + 1) &&
           static_cast<int>(Real(SCI_GETFOLDLEVEL, last + 1) & SC_FOLDLEVELNUMBERMASK) == level) {
        const Sci_Position next = Real(SCI_GETLASTCHILD, last + 1, -1);
        if (next <= last + 1) break;
        last = next;
    }
    const bool expand = !Real(SCI_GETFOLDEXPANDED, header);
    for (Sci_Position l = header; l <= last; ++l) {
        const int lev = static_cast<int>(Real(SCI_GETFOLDLEVEL, l));
        if (!(lev & SC_FOLDLEVELHEADERFLAG)) continue;
        if ((Real(SCI_GETFOLDEXPANDED, l) != 0) != expand) Real(SCI_SETFOLDEXPANDED, l, expand ? 1 : 0);
        if (!expand && (lev & SC_FOLDLEVELNUMBERMASK) == level) {
            // Each part of the block hides its own lines.
            const Sci_Position end = Real(SCI_GETLASTCHILD, l, -1);
            if (end > l) Real(SCI_HIDELINES, l + 1, end);
        }
    }
    if (expand) Real(SCI_SHOWLINES, header + 1, last);
    return header;
}

/* The hash of a line's text without its line end; text is the whole text
 * (SCI_GETCHARACTERPOINTER, valid while nothing edits it) of `length`
 * bytes. In code page 0 a line ends at its first CR or LF. */
uint32_t ScintillaControl::LineHash(const char* text, Sci_Position length, Sci_Position line) const {
    const Sci_Position start = Real(SCI_POSITIONFROMLINE, line);
    Sci_Position end = start;
    while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
    return FoldStateHash(reinterpret_cast<const unsigned char*>(text) + start, static_cast<size_t>(end - start));
}

sptr_t ScintillaControl::SaveFoldState(uptr_t block) {
    EnsureLexed();
    const Sci_Position lines = Real(SCI_GETLINECOUNT);
    const Sci_Position length = Real(SCI_GETLENGTH);
    const char* text = reinterpret_cast<const char*>(Real(SCI_GETCHARACTERPOINTER));
    std::vector<FoldStateEntry> entries;
    for (Sci_Position line = Real(SCI_CONTRACTEDFOLDNEXT, 0); line >= 0 && line < lines;
         line = Real(SCI_CONTRACTEDFOLDNEXT, line + 1)) {
        const int level = static_cast<int>(Real(SCI_GETFOLDLEVEL, line));
        if (level & SC_FOLDLEVELHEADERFLAG)
            entries.push_back(FoldStateEntry{static_cast<uint32_t>(line), static_cast<uint32_t>(level), LineHash(text, length, line)});
    }
    return reinterpret_cast<sptr_t>(FoldStateStore(reinterpret_cast<void*>(block), static_cast<uint32_t>(lines),
                                                   entries.data(), entries.size()));
}

/* Makes exactly the lines marked in `hidden` invisible, changing only the
 * runs of lines whose visibility differs (line 0 always shows). */
void ScintillaControl::ApplyVisibility(const std::vector<char>& hidden) {
    const Sci_Position lines = static_cast<Sci_Position>(hidden.size());
    if (Real(SCI_GETALLLINESVISIBLE)) {
        // Nothing hidden yet (a text just opened): hide the runs, without
        // asking each line how it stands.
        for (Sci_Position line = 1; line < lines;) {
            if (!hidden[static_cast<size_t>(line)]) { ++line; continue; }
            const Sci_Position from = line;
            while (line < lines && hidden[static_cast<size_t>(line)]) ++line;
            Real(SCI_HIDELINES, static_cast<uptr_t>(from), line - 1);
        }
        return;
    }
    Sci_Position runStart = -1;
    bool runHides = false;
    auto flush = [&](Sci_Position end) {
        if (runStart < 0) return;
        Real(runHides ? SCI_HIDELINES : SCI_SHOWLINES, static_cast<uptr_t>(runStart), end);
        runStart = -1;
    };
    for (Sci_Position line = 1; line < lines; ++line) {
        const bool want = hidden[static_cast<size_t>(line)] != 0;
        const bool is = !Real(SCI_GETLINEVISIBLE, line);
        if (want == is) {
            flush(line - 1);
        } else if (runStart < 0 || runHides != want) {
            flush(line - 1);
            runStart = line;
            runHides = want;
        }
    }
    flush(lines - 1);
}

/* Whether the header lines (in line order) hold every header at the top
 * level. The blocks of top-level headers are stepped over whole. */
bool ScintillaControl::HoldsEveryTopLevelHeader(const std::vector<Sci_Position>& headers) const {
    const Sci_Position lines = Real(SCI_GETLINECOUNT);
    for (Sci_Position line = 0; line < lines; ++line) {
        const int level = static_cast<int>(Real(SCI_GETFOLDLEVEL, line));
        if (!(level & SC_FOLDLEVELHEADERFLAG) || (level & SC_FOLDLEVELNUMBERMASK) != SC_FOLDLEVELBASE) continue;
        if (!std::binary_search(headers.begin(), headers.end(), line)) return false;
        line = std::max(line, static_cast<Sci_Position>(Real(SCI_GETLASTCHILD, line, -1)));
    }
    return true;
}

sptr_t ScintillaControl::RestoreFoldState(uptr_t block) {
    std::vector<FoldStateEntry> entries;
    if (!FoldStateLoad(reinterpret_cast<const void*>(block), entries)) return 0;
    EnsureLexed();
    const Sci_Position lines = Real(SCI_GETLINECOUNT);
    const Sci_Position length = Real(SCI_GETLENGTH);
    const char* text = reinterpret_cast<const char*>(Real(SCI_GETCHARACTERPOINTER));
    std::vector<Sci_Position> headers;
    for (const FoldStateEntry& e : entries) {
        const Sci_Position line = static_cast<Sci_Position>(e.line);
        if (line >= lines) break;  // entries are in line order
        if (!(Real(SCI_GETFOLDLEVEL, line) & SC_FOLDLEVELHEADERFLAG)) continue;
        if (LineHash(text, length, line) != e.hash) continue;  // another text stands there now
        headers.push_back(line);
    }
    // The saved folds close, every other fold opens, and the lines that
    // shows are exactly those outside the closed folds.
    for (Sci_Position line = Real(SCI_CONTRACTEDFOLDNEXT, 0); line >= 0 && line < lines;
         line = Real(SCI_CONTRACTEDFOLDNEXT, line + 1)) {
        if (!std::binary_search(headers.begin(), headers.end(), line)) Real(SCI_SETFOLDEXPANDED, line, 1);
    }
    // Every top-level fold closes in a text that shows every line (one just
    // opened): Scintilla's fold-all hides their lines in one go.
    if (!headers.empty() && Real(SCI_GETALLLINESVISIBLE) && HoldsEveryTopLevelHeader(headers)) {
        CollapseHeaders(headers, true);
        return static_cast<sptr_t>(headers.size());
    }
    std::vector<char> hidden(static_cast<size_t>(lines), 0);
    Sci_Position hiddenUntil = -1;
    for (Sci_Position line : headers) {
        Real(SCI_SETFOLDEXPANDED, line, 0);
        if (line <= hiddenUntil) continue;
        const Sci_Position last = Real(SCI_GETLASTCHILD, line, -1);
        if (last <= line) continue;
        std::fill(hidden.begin() + line + 1, hidden.begin() + last + 1, 1);
        hiddenUntil = last;
    }
    ApplyVisibility(hidden);
    return static_cast<sptr_t>(headers.size());
}

// ----------------------------------------------------------------- keyboard

bool ScintillaControl::KeyDown(unsigned int vk, int modifiers) {
    bool keypad = false;
    const int key = QtKeyOfVirtualKey(vk, &keypad);
    lastKeyConsumed_ = false;
    CompletePendingLex();  // a key's command may read styles, folds or marks
    if (!heldRun_.empty() && !KeyDoesNothing(vk, modifiers)) FlushTypedRun();
    if (!key) return false;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    if (modifiers & SCMOD_SHIFT) mods |= Qt::ShiftModifier;
    if (modifiers & SCMOD_CTRL) mods |= Qt::ControlModifier;
    if (modifiers & SCMOD_ALT) mods |= Qt::AltModifier;
    if (keypad) mods |= Qt::KeypadModifier;
    // No text: the key press only runs the command bound to the key; the
    // character it types comes with WM_CHAR.
    QKeyEvent ev(QEvent::KeyPress, key, mods, QString());
    ev.setAccepted(true);
    QsciScintillaBase::keyPressEvent(&ev);
    lastKeyConsumed_ = ev.isAccepted();
    return lastKeyConsumed_;
}

void ScintillaControl::Char(unsigned char ch) {
    CompletePendingLex();
    if (HoldTypedChar(ch)) return;
    // Control characters are typed only when their key ran no command (as
    // Enter, Tab, Backspace and Escape do), the way Scintilla treats WM_CHAR.
    if ((ch < 0x20 || ch == 0x7F) && lastKeyConsumed_) return;
    // In single-byte mode QScintilla turns key text into bytes with
    // toLatin1, so the character whose code is the CP1251 byte types that
    // byte. Characters Qt does not count as printable (the C1 range and the
    // control characters) go in as a committed input-method string.
    const QString text(QChar(static_cast<ushort>(ch)));
    if (text[0].isPrint()) {
        QKeyEvent ev(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QsciScintillaBase::keyPressEvent(&ev);
    } else {
        QInputMethodEvent ev;
        ev.setCommitString(text);
        QsciScintillaBase::inputMethodEvent(&ev);
    }
}

// ------------------------------------------------------------ notifications

void ScintillaControl::ConnectNotifications() {
    auto send = [this](int code, const std::function<void(SCNotification&)>& fill) {
        if (!onNotify) return;
        SCNotification scn = {};
        scn.nmhdr.code = static_cast<unsigned int>(code);
        fill(scn);
        onNotify(scn);
    };
    connect(this, &Q::SCN_STYLENEEDED, this, [this](int pos) { StyleNeeded(pos); });
    connect(this, &Q::SCN_CHARADDED, this, [send](int ch) { send(::SCN_CHARADDED, [&](SCNotification& s) { s.ch = ch; }); });
    connect(this, &Q::SCN_SAVEPOINTREACHED, this, [send]() { send(::SCN_SAVEPOINTREACHED, [](SCNotification&) {}); });
    connect(this, &Q::SCN_SAVEPOINTLEFT, this, [send]() { send(::SCN_SAVEPOINTLEFT, [](SCNotification&) {}); });
    connect(this, &Q::SCN_MODIFYATTEMPTRO, this, [send]() { send(::SCN_MODIFYATTEMPTRO, [](SCNotification&) {}); });
    connect(this, &Q::SCN_DOUBLECLICK, this, [send](int pos, int line, int mods) {
        send(::SCN_DOUBLECLICK, [&](SCNotification& s) { s.position = pos; s.line = line; s.modifiers = mods; });
    });
    connect(this, &Q::SCN_UPDATEUI, this, [this, send](int updated) {
        send(::SCN_UPDATEUI, [&](SCNotification& s) { s.updated = updated; });
        if (onScroll) onScroll();
    });
    connect(this, &Q::SCN_MODIFIED, this,
            [send](int pos, int type, const char* text, int len, int added, int line, int now, int prev, int token,
                   int annotation) {
                send(::SCN_MODIFIED, [&](SCNotification& s) {
                    s.position = pos;
                    s.modificationType = type;
                    s.text = text;
                    s.length = len;
                    s.linesAdded = added;
                    s.line = line;
                    s.foldLevelNow = now;
                    s.foldLevelPrev = prev;
                    s.token = token;
                    s.annotationLinesAdded = annotation;
                });
            });
    connect(this, &Q::SCN_MACRORECORD, this, [send](unsigned int msg, unsigned long wp, void* lp) {
        send(::SCN_MACRORECORD, [&](SCNotification& s) {
            s.message = static_cast<int>(msg);
            s.wParam = wp;
            s.lParam = reinterpret_cast<sptr_t>(lp);
        });
    });
    connect(this, &Q::SCN_MARGINCLICK, this, [send](int pos, int mods, int margin) {
        send(::SCN_MARGINCLICK, [&](SCNotification& s) { s.position = pos; s.modifiers = mods; s.margin = margin; });
    });
    connect(this, &Q::SCN_NEEDSHOWN, this, [send](int pos, int len) {
        send(::SCN_NEEDSHOWN, [&](SCNotification& s) { s.position = pos; s.length = len; });
    });
    connect(this, &Q::SCN_PAINTED, this, [send]() { send(::SCN_PAINTED, [](SCNotification&) {}); });
    connect(this, QOverload<const char*, int, int, int, int>::of(&Q::SCN_USERLISTSELECTION), this,
            [send](const char* text, int id, int ch, int method, int pos) {
                send(::SCN_USERLISTSELECTION, [&](SCNotification& s) {
                    s.text = text; s.listType = id; s.ch = ch; s.listCompletionMethod = method; s.position = pos;
                });
            });
    connect(this, &Q::SCN_DWELLSTART, this, [send](int pos, int x, int y) {
        send(::SCN_DWELLSTART, [&](SCNotification& s) { s.position = pos; s.x = x; s.y = y; });
    });
    connect(this, &Q::SCN_DWELLEND, this, [send](int pos, int x, int y) {
        send(::SCN_DWELLEND, [&](SCNotification& s) { s.position = pos; s.x = x; s.y = y; });
    });
    connect(this, &Q::SCN_ZOOM, this, [send]() { send(::SCN_ZOOM, [](SCNotification&) {}); });
    connect(this, &Q::SCN_HOTSPOTCLICK, this, [send](int pos, int mods) {
        send(::SCN_HOTSPOTCLICK, [&](SCNotification& s) { s.position = pos; s.modifiers = mods; });
    });
    connect(this, &Q::SCN_HOTSPOTDOUBLECLICK, this, [send](int pos, int mods) {
        send(::SCN_HOTSPOTDOUBLECLICK, [&](SCNotification& s) { s.position = pos; s.modifiers = mods; });
    });
    connect(this, &Q::SCN_CALLTIPCLICK, this, [send](int dir) {
        send(::SCN_CALLTIPCLICK, [&](SCNotification& s) { s.position = dir; });
    });
    connect(this, QOverload<const char*, int, int, int>::of(&Q::SCN_AUTOCSELECTION), this,
            [send](const char* text, int pos, int ch, int method) {
                send(::SCN_AUTOCSELECTION, [&](SCNotification& s) {
                    s.text = text; s.position = pos; s.ch = ch; s.listCompletionMethod = method;
                });
            });
    connect(this, &Q::SCN_INDICATORCLICK, this, [send](int pos, int mods) {
        send(::SCN_INDICATORCLICK, [&](SCNotification& s) { s.position = pos; s.modifiers = mods; });
    });
    connect(this, &Q::SCN_INDICATORRELEASE, this, [send](int pos, int mods) {
        send(::SCN_INDICATORRELEASE, [&](SCNotification& s) { s.position = pos; s.modifiers = mods; });
    });
    connect(this, &Q::SCN_AUTOCCANCELLED, this, [send]() { send(::SCN_AUTOCCANCELLED, [](SCNotification&) {}); });
    connect(this, &Q::SCN_AUTOCCHARDELETED, this, [send]() { send(::SCN_AUTOCCHARDELETED, [](SCNotification&) {}); });
    connect(this, &Q::SCN_HOTSPOTRELEASECLICK, this, [send](int pos, int mods) {
        send(::SCN_HOTSPOTRELEASECLICK, [&](SCNotification& s) { s.position = pos; s.modifiers = mods; });
    });
    connect(this, &Q::SCN_FOCUSIN, this, [send]() { send(::SCN_FOCUSIN, [](SCNotification&) {}); });
    connect(this, &Q::SCN_FOCUSOUT, this, [send]() { send(::SCN_FOCUSOUT, [](SCNotification&) {}); });
    connect(this, &Q::SCN_AUTOCCOMPLETED, this, [send](const char* text, int pos, int ch, int method) {
        send(::SCN_AUTOCCOMPLETED, [&](SCNotification& s) {
            s.text = text; s.position = pos; s.ch = ch; s.listCompletionMethod = method;
        });
    });
    connect(this, &Q::SCN_MARGINRIGHTCLICK, this, [send](int pos, int mods, int margin) {
        send(::SCN_MARGINRIGHTCLICK, [&](SCNotification& s) { s.position = pos; s.modifiers = mods; s.margin = margin; });
    });
    connect(this, &Q::SCN_AUTOCSELECTIONCHANGE, this, [send](const char* text, int id, int pos) {
        send(::SCN_AUTOCSELECTIONCHANGE, [&](SCNotification& s) { s.text = text; s.listType = id; s.position = pos; });
    });
    QScrollBar* vsb = verticalScrollBar();
    connect(vsb, &QScrollBar::valueChanged, this, [this](int) { if (onScroll) onScroll(); });
    connect(vsb, &QScrollBar::rangeChanged, this, [this](int, int) { if (onScroll) onScroll(); });
}

}  // namespace tp
