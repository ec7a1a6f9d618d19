/* The whole-text lex of lexer 90 asked for before a control's first paint,
 * done later: the paint lexes what it shows, the idle time after it the
 * rest; every answer of the control stays what it would have been had the
 * text been lexed at once.
 *
 * When: SCI_COLOURISE(from, -1) with lexer 90 on a control that has never
 * painted and is shown (not hidden: it paints once it, or its window, is on
 * the screen), holding at least kDeferMinLength bytes. A control that has
 * painted, or is hidden (one that may never paint), lexes at once.
 *
 * Meanwhile the lex is pending. Scintilla's SCN_STYLENEEDED makes each
 * paint lex the lines it shows (from the first unlexed line). From the
 * first paint on, a zero-interval QTimer (Qt runs it once the window
 * system's events are handled) lexes slices of whole lines of a few
 * milliseconds each from the first unlexed line until the end of the text;
 * then the lex is no longer pending. The control's destructor stops the
 * timer. Every lexer 90 run while the lex is pending is part of that first
 * lex and runs with the modification mask it was asked for with, so the
 * parent hears the notifications the lex at once would have sent.
 *
 * What cannot tell: the messages below (NeedsPendingLex answers false) and
 * the Qt events other than input. Every other message, and every mouse,
 * key, input-method, drop and context-menu event, first completes the
 * pending lex. Before a message that lays out the caret's line (the caret
 * moved or brought into view) or a position's line, the text is lexed
 * through that line: Scintilla measures a line in the fonts of its styles. */
#include "ScintillaControl.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace tp {

namespace {

typedef QsciScintillaBase Q;

/* Below this a text lexes at once: lexing it costs less than a paint. */
const Sci_Position kDeferMinLength = 64 * 1024;

/* Lines of one idle slice: about 5 ms here. Scintilla would ask Qt to
 * update the view for each chunk of styles and each fold level: the
 * updates wait, and the view is updated once a slice (so smaller slices
 * cost a repaint each, and the notifications the parent hears with it). */
const Sci_Position kSliceLines = 16000;

}  // namespace

bool ScintillaControl::MayDeferLex(sptr_t endPos) const {
    return lexerId_ == kModuleLexer && endPos == -1 && !everPainted_ && !isHidden() &&
           Real(SCI_GETLENGTH) >= kDeferMinLength;
}

void ScintillaControl::CompletePendingLex() {
    if (!lexPending_ || inLex_) return;
    if (idleLex_) idleLex_->stop();
    pendingRun_ = true;
    LexModule(-1, !painting_);  // inside a paint as Scintilla's own lexing there
    pendingRun_ = false;
    lexPending_ = false;
}

/* One slice of the pending lex: the next kSliceLines lines from the first
 * unlexed one; the last one ends the pending state. */
void ScintillaControl::LexIdleSlice() {
    if (!lexPending_ || inLex_) return;
    const Sci_Position lines = Real(SCI_GETLINECOUNT);
    const Sci_Position first = Real(SCI_LINEFROMPOSITION, static_cast<uptr_t>(Real(SCI_GETENDSTYLED)));
    if (first + kSliceLines >= lines) {
        CompletePendingLex();
        return;
    }
    pendingRun_ = true;
    LexModule(Real(SCI_POSITIONFROMLINE, static_cast<uptr_t>(first + kSliceLines)), true);
    pendingRun_ = false;
}

void ScintillaControl::LexThroughLineOf(Sci_Position pos) {
    const Sci_Position length = Real(SCI_GETLENGTH);
    if (pos < 0 || pos > length) pos = length;
    const Sci_Position line = Real(SCI_LINEFROMPOSITION, static_cast<uptr_t>(pos));
    const Sci_Position end = line + 1 < Real(SCI_GETLINECOUNT) ? Real(SCI_POSITIONFROMLINE, static_cast<uptr_t>(line + 1)) : length;
    if (end > Real(SCI_GETENDSTYLED)) LexModule(end, !painting_);
}

/* Whether a message could see or depend on what the pending lex writes
 * (styles, fold levels and line states, the block check's marks and the
 * marker handles its marks take, the line layouts styles make): then it
 * waits for the whole lex. Lines the lexer has passed are final: their
 * styles are what the whole lex leaves there. */
bool ScintillaControl::NeedsPendingLex(unsigned int msg, uptr_t wParam, sptr_t lParam) {
    if (IsTextQuestion(msg)) return false;
    const Sci_Position length = Real(SCI_GETLENGTH);
    switch (msg) {
    // Scrolling (no line is hidden before the lex completes: whatever hides
    // one completes it) and focus.
    case SCI_SETFIRSTVISIBLELINE:
    case SCI_LINESCROLL:
    case SCI_SETXOFFSET:
    case SCI_SETENDATLASTLINE:
    case SCI_SETFOCUS:
    // Definitions of styles, margins, markers and indicators, and the
    // view's other settings: none reads what the lexer wrote.
    case SCI_STYLESETFORE:
    case SCI_STYLESETBACK:
    case SCI_STYLESETBOLD:
    case SCI_STYLESETITALIC:
    case SCI_STYLESETSIZE:
    case SCI_STYLESETFONT:
    case SCI_STYLESETEOLFILLED:
    case SCI_STYLESETUNDERLINE:
    case SCI_STYLESETCASE:
    case SCI_STYLESETCHARACTERSET:
    case SCI_STYLESETVISIBLE:
    case SCI_STYLESETHOTSPOT:
    case SCI_STYLESETWEIGHT:
    case SCI_STYLECLEARALL:
    case SCI_STYLERESETDEFAULT:
    case SCI_STYLEGETFORE:
    case SCI_STYLEGETBACK:
    case SCI_STYLEGETBOLD:
    case SCI_STYLEGETITALIC:
    case SCI_STYLEGETSIZE:
    case SCI_STYLEGETFONT:
    case SCI_STYLEGETHOTSPOT:
    case SCI_SETHOTSPOTACTIVEUNDERLINE:
    case SCI_SETHOTSPOTACTIVEFORE:
    case SCI_SETHOTSPOTACTIVEBACK:
    case SCI_TEXTWIDTH:
    case SCI_TEXTHEIGHT:
    case SCI_SETMARGINTYPEN:
    case SCI_SETMARGINWIDTHN:
    case SCI_SETMARGINMASKN:
    case SCI_SETMARGINSENSITIVEN:
    case SCI_SETMARGINLEFT:
    case SCI_SETMARGINRIGHT:
    case SCI_SETMARGINCURSORN:
    case SCI_GETMARGINTYPEN:
    case SCI_GETMARGINWIDTHN:
    case SCI_GETMARGINMASKN:
    case SCI_GETMARGINSENSITIVEN:
    case SCI_SETFOLDMARGINCOLOUR:
    case SCI_SETFOLDMARGINHICOLOUR:
    case SCI_SETFOLDFLAGS:
    case SCI_MARKERDEFINE:
    case SCI_MARKERDEFINEPIXMAP:
    case SCI_MARKERDEFINERGBAIMAGE:
    case SCI_MARKERSYMBOLDEFINED:
    case SCI_MARKERSETFORE:
    case SCI_MARKERSETBACK:
    case SCI_MARKERSETBACKSELECTED:
    case SCI_MARKERSETALPHA:
    case SCI_MARKERENABLEHIGHLIGHT:
    case SCI_INDICSETSTYLE:
    case SCI_INDICSETFORE:
    case SCI_INDICSETALPHA:
    case SCI_INDICSETOUTLINEALPHA:
    case SCI_INDICSETUNDER:
    case SCI_INDICSETHOVERSTYLE:
    case SCI_INDICSETHOVERFORE:
    case SCI_INDICSETFLAGS:
    case SCI_INDICGETSTYLE:
    case SCI_INDICGETFORE:
    case SCI_SETINDICATORCURRENT:
    case SCI_GETINDICATORCURRENT:
    case SCI_SETINDICATORVALUE:
    case SCI_GETINDICATORVALUE:
    case SCI_BRACEHIGHLIGHT:
    case SCI_BRACEBADLIGHT:
    case SCI_BRACEHIGHLIGHTINDICATOR:
    case SCI_BRACEBADLIGHTINDICATOR:
    case SCI_SETCARETFORE:
    case SCI_SETCARETLINEVISIBLE:
    case SCI_SETCARETLINEBACK:
    case SCI_SETCARETLINEBACKALPHA:
    case SCI_SETCARETPERIOD:
    case SCI_SETCARETWIDTH:
    case SCI_SETCARETSTYLE:
    case SCI_SETSELFORE:
    case SCI_SETSELBACK:
    case SCI_SETSELALPHA:
    case SCI_SETWHITESPACEFORE:
    case SCI_SETWHITESPACEBACK:
    case SCI_SETVIEWWS:
    case SCI_SETVIEWEOL:
    case SCI_SETEDGEMODE:
    case SCI_SETEDGECOLUMN:
    case SCI_SETEDGECOLOUR:
    case SCI_SETINDENTATIONGUIDES:
    case SCI_SETHIGHLIGHTGUIDE:
    case SCI_SETTABWIDTH:
    case SCI_SETUSETABS:
    case SCI_SETINDENT:
    case SCI_SETTABINDENTS:
    case SCI_SETBACKSPACEUNINDENTS:
    case SCI_SETHSCROLLBAR:
    case SCI_SETVSCROLLBAR:
    case SCI_SETSCROLLWIDTH:
    case SCI_SETSCROLLWIDTHTRACKING:
    case SCI_SETEXTRAASCENT:
    case SCI_SETEXTRADESCENT:
    case SCI_SETLAYOUTCACHE:
    case SCI_SETBUFFEREDDRAW:
    case SCI_SETTWOPHASEDRAW:
    case SCI_SETPHASESDRAW:
    case SCI_SETFONTQUALITY:
    case SCI_SETMOUSEDWELLTIME:
    case SCI_SETCURSOR:
    case SCI_SETMOUSEDOWNCAPTURES:
    case SCI_USEPOPUP:
    case SCI_SETWORDCHARS:
    case SCI_SETWHITESPACECHARS:
    case SCI_SETCHARSDEFAULT:
    case SCI_SETPASTECONVERTENDINGS:
    case SCI_SETEOLMODE:
    case SCI_SETMODEVENTMASK:  // the pending lex keeps the mask it was asked with
    case SCI_SETREADONLY:
    case SCI_SETSAVEPOINT:
    case SCI_SETUNDOCOLLECTION:
    case SCI_EMPTYUNDOBUFFER:
    case SCI_ASSIGNCMDKEY:
    case SCI_CLEARCMDKEY:
    case SCI_CLEARALLCMDKEYS:
    case SCI_SETMULTIPLESELECTION:
    case SCI_SETADDITIONALSELECTIONTYPING:
    case SCI_SETVIRTUALSPACEOPTIONS:
    case SCI_AUTOCSETSEPARATOR:
    case SCI_AUTOCSETIGNORECASE:
    case SCI_AUTOCSETAUTOHIDE:
    case SCI_AUTOCSETDROPRESTOFWORD:
    case SCI_AUTOCSETMAXHEIGHT:
    case SCI_AUTOCSETMAXWIDTH:
    case SCI_AUTOCSETORDER:
    case SCI_AUTOCSTOPS:
    case SCI_AUTOCSETFILLUPS:
    case SCI_AUTOCSETCHOOSESINGLE:
    case SCI_AUTOCSETCANCELATSTART:
    case SCI_AUTOCACTIVE:
    case SCI_AUTOCCANCEL:
    case SCI_CALLTIPACTIVE:
    case SCI_CALLTIPCANCEL:
    case SCM_BLOCKWORDS:  // lexes as far as the block goes, as on any text partly lexed
        return false;
    case SCM_FOLDBYCATEGORY:
        return wParam != 0;  // with no category it does nothing
    case SCI_GETSTYLEAT:
        // Outside the text the answer is 0; before the first unlexed
        // character the style is final.
        return !(static_cast<sptr_t>(wParam) < 0 || static_cast<sptr_t>(wParam) >= length ||
                 static_cast<sptr_t>(wParam) < Real(SCI_GETENDSTYLED));
    case SCI_INDICATORVALUEAT:
    case SCI_INDICATORSTART:
    case SCI_INDICATOREND:
        return checkIndicator_ >= 0 && static_cast<int>(wParam) == checkIndicator_;
    case SCI_INDICATORFILLRANGE:
    case SCI_INDICATORCLEARRANGE:
        return checkIndicator_ >= 0 && Real(SCI_GETINDICATORCURRENT) == checkIndicator_;
    case SCI_MARKERNEXT:
    case SCI_MARKERPREVIOUS:
        return checkMarker_ >= 0 && (lParam & (sptr_t(1) << checkMarker_)) != 0;
    case SCI_MARKERDELETE:
    case SCI_MARKERDELETEALL: {
        const int marker = static_cast<int>(msg == SCI_MARKERDELETE ? lParam : static_cast<sptr_t>(wParam));
        return checkMarker_ >= 0 && (marker < 0 || marker == checkMarker_);
    }
    case SCI_MARKERGET:
    case SCI_MARKERADD:  // takes the next marker handle, as the check's marks do
    case SCI_MARKERADDSET:
    case SCI_MARKERLINEFROMHANDLE:
    case SCI_MARKERDELETEHANDLE:
        return checkMarker_ >= 0;
    // Messages that move the caret or bring a place into view lay out its
    // line: that line is lexed first. Wrapped lines lay out every line.
    case SCI_LINESONSCREEN:
    case SCI_VISIBLEFROMDOCLINE:
    case SCI_DOCLINEFROMVISIBLE:
        return Real(SCI_GETWRAPMODE) != SC_WRAP_NONE;
    case SCI_SETCURRENTPOS:
    case SCI_SETANCHOR:
    case SCI_SETSELECTIONSTART:
    case SCI_SETSELECTIONEND:
    case SCI_SETEMPTYSELECTION:
    case SCI_GOTOPOS:
    case SCI_SETSEL:
    case SCI_GOTOLINE:
    case SCI_SCROLLCARET:
    case SCI_SCROLLRANGE:
    case SCI_POINTXFROMPOSITION:
    case SCI_POINTYFROMPOSITION: {
        if (Real(SCI_GETWRAPMODE) != SC_WRAP_NONE) return true;
        Sci_Position far = Real(SCI_GETCURRENTPOS);
        auto take = [&](sptr_t pos) { far = std::max<Sci_Position>(far, pos < 0 ? length : pos); };
        take(static_cast<sptr_t>(Real(SCI_GETANCHOR)));
        switch (msg) {
        case SCI_SETSEL:
        case SCI_SCROLLRANGE: take(static_cast<sptr_t>(wParam)); take(lParam); break;
        case SCI_GOTOLINE: take(Real(SCI_POSITIONFROMLINE, wParam)); break;
        case SCI_SCROLLCARET: break;
        case SCI_POINTXFROMPOSITION:
        case SCI_POINTYFROMPOSITION: take(lParam); break;
        default: take(static_cast<sptr_t>(wParam)); break;
        }
        LexThroughLineOf(far);
        return false;
    }
    default:
        return true;
    }
}

/* Input reaching the control may run anything of Scintilla's (a fold
 * margin's click, a key's command, a hotspot under the mouse). */
bool ScintillaControl::EventNeedsPendingLex(const QEvent* e) const {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

}  // namespace tp
