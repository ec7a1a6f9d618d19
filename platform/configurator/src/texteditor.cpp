// TxtEdt.dll: CTextEditor, the Configurator's own text editor, and
// CBodyTextView, the view of module texts.
#include "txtedt_internal.h"
#include "finddialogs.h"
#include "opaque.h"

#include <tp/cp1251.h>
#include <tp/modules.h>
#include <tp/textfind.h>

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace tp {
struct EditorState {
    int top = 0;        // first visible line
    int left = 0;       // first visible (tab-expanded) column
    int cx = 0, cy = 0; // client size
    // lineH and charW divide pixel sizes all over the view, so neither may become zero; OnCreate
    // keeps them at 8 and 1.0 or more.
    int lineH = 16;
    double charW = 8;   // advance of one character cell, in pixels (fractional)
    bool focus = false;
    int goalCol = -1;   // visual column kept by Up/Down/PgUp/PgDn
    // Good for one MoveCaret call: OnKeyDown sets it for a vertical move, and MoveCaret clears it
    // and otherwise drops goalCol.
    bool keepGoal = false;
};
}  // namespace tp

namespace {

// Serves both as the distance between tab stops and as the number of leading spaces Shift+Tab
// takes away.
const int kTabWidth = 4;
const int kGutter = 14;  // bookmark margin, pixels

// The client x of a visual column's left edge: the text is drawn in one
// run from the first visible column, so a column stands where the font's
// real advance puts it, not on a whole-pixel grid.
int ColumnX(const tp::EditorState& s, int vcol) { return kGutter + (int)std::lround((vcol - s.left) * s.charW); }

// The visual column whose left edge is nearest to the client x.
int ColumnAtX(const tp::EditorState& s, int x)
{
    // Adding 0.5 before floor picks the nearer edge: with left 10 and charW 8, x 25 gives column
    // 11 and x 26 gives column 12. An x inside the margin gives s.left, so a drag to the left past
    // the text stops at the first visible column.
    return s.left + std::max(0, (int)std::floor((x - kGutter) / s.charW + 0.5));
}

// Whole columns that fit into the view's text area.
int VisibleColumns(const tp::EditorState& s) { return std::max(1, (int)((s.cx - kGutter) / s.charW)); }


// Runs of bytes without a tab are stepped over with memchr: on a long line
// the columns of the caret cost a scan for tabs, not a loop per byte.
int VisualCol(std::string_view line, int byteCol)
{
    // A byte column below zero or past the line's end is brought into the line, so callers may
    // pass a column that is out of range.
    size_t n = std::min<size_t>(std::max(byteCol, 0), line.size()), i = 0;
    int v = 0;
    while (i < n) {
        const char* tab = (const char*)memchr(line.data() + i, '\t', n - i);
        if (!tab) return v + (int)(n - i);
        v += (int)(tab - (line.data() + i));
        // A tab goes to the next multiple of kTabWidth, and by a whole width when it already
        // stands on one. In "ab\tc" the tab starts at column 2 and ends at 4, so byte column 3
        // (the c) is visual column 4.
        v = (v / kTabWidth + 1) * kTabWidth;
        i = tab - line.data() + 1;
    }
    return v;
}

// The reverse of VisualCol, for clicks and vertical moves. A visual column past the line's text
// gives the line's size, so the result is a valid caret place for any input.
int ByteColFromVisual(std::string_view line, int vcol)
{
    size_t i = 0;
    int v = 0;
    while (i < line.size()) {
        const char* tab = (const char*)memchr(line.data() + i, '\t', line.size() - i);
        size_t run = tab ? tab - (line.data() + i) : line.size() - i;
        if (vcol < v + (int)run) return (int)i + std::max(0, vcol - v);
        v += (int)run;
        i += run;
        if (!tab) break;
        int next = (v / kTabWidth + 1) * kTabWidth;
        // Inside a tab the caret goes to the nearer side, and the middle counts as the right side.
        // In "ab\tc" the tab covers columns 2 and 3: column 2 gives byte 2, before the tab, and
        // column 3 gives byte 3, after it.
        if (vcol < next) return (vcol - v) * 2 < next - v ? (int)i : (int)i + 1;
        v = next;
        ++i;
    }
    return (int)line.size();
}

// The visual columns [left, left + count) of a line, tabs expanded: a
// paint of a long line costs what the view shows, not the line's length.
std::string ExpandVisible(std::string_view line, int left, int count)
{
    std::string out;
    int end = left + count;
    size_t i = 0;
    int v = 0;
    while (i < line.size() && v < left) {
        if (line[i] != '\t') {
            const char* tab = (const char*)memchr(line.data() + i, '\t', line.size() - i);
            size_t run = tab ? tab - (line.data() + i) : line.size() - i;
            // Skips no further than the left edge, so v lands exactly on left when the edge falls
            // inside a run of plain bytes.
            size_t skip = std::min<size_t>(run, left - v);
            i += skip;
            v += (int)skip;
            continue;
        }
        int next = (v / kTabWidth + 1) * kTabWidth;
        // A tab cut by the left edge leaves only the spaces to the right of it. For "ab\tc" with
        // left 3 the tab ends at 4, so one space comes out before the c and the c keeps its place
        // on the screen.
        if (next > left) out.append(std::min(next, end) - left, ' ');  // the tab's visible part
        v = next;
        ++i;
    }
    for (; i < line.size() && v < end; ++i) {
        int next = line[i] == '\t' ? (v / kTabWidth + 1) * kTabWidth : v + 1;
        if (line[i] == '\t') out.append(std::min(next, end) - v, ' ');
        else out += line[i];
        v = next;
    }
    return out;
}

// The unsigned parameter matters: a char of the text above 0x7F would otherwise arrive negative
// where char is signed.
bool IsWordByte(unsigned char c) { return tp::Cp1251IsWordByte(c); }

unsigned char Lower(unsigned char c) { return tp::Cp1251Lower(c); }

bool MatchAt(std::string_view line, size_t at, std::string_view what)
{
    // The length check comes first, so the loop cannot read past the line; a text that would run
    // over the line's end does not match.
    if (at + what.size() > line.size()) return false;
    for (size_t i = 0; i < what.size(); ++i)
        if (Lower(line[at + i]) != Lower(what[i])) return false;
    return true;
}

// The selection's points are anchor and caret, in either order. Code that needs a range sorts them
// with Lower and Higher and leaves the points themselves alone, so the direction of the selection
// survives.
tp::TextPos Lower(tp::TextPos a, tp::TextPos b) { return b < a ? b : a; }
tp::TextPos Higher(tp::TextPos a, tp::TextPos b) { return b < a ? a : b; }

// GetKeyState reports a pressed key in the high bit of a SHORT, which makes the value negative.
bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

}  // namespace

// ---- CTextEditor -----------------------------------------------------------

// Moves an editor's selection after a change of its document. MoveCaret
// also sets the document's selection; the document's own (the place after
// the change, where the editing view goes next) is kept.
static void FollowChange(CTextEditor* ed, CTextDocument* doc, CPoint ptFirst, CPoint ptSecond)
{
    // An unmoved selection needs no MoveCaret, which would also drop the column kept for vertical
    // moves.
    if (ptFirst == ed->m_ptFirst && ptSecond == ed->m_ptSecond) return;
    // The document's selection has to be read before MoveCaret overwrites it. Without the restore
    // below, one view following a change would leave its own caret as the place ReplaceSelection
    // reads back for the editing view.
    CPoint docFirst, docSecond;
    doc->GetSel(docFirst, docSecond);
    ed->MoveCaret(ptFirst, ptSecond, FALSE);
    doc->SetSel(docFirst, docSecond);
}

IMPLEMENT_DYNCREATE(CTextEditor, CView)

BEGIN_MESSAGE_MAP(CTextEditor, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_COMMAND(ID_TEXT_FIND_SELECTION, OnFindSelection)
    ON_COMMAND(ID_TEXT_FIND_NEXT, OnFindNext)
    ON_COMMAND(ID_TEXT_FIND_PREV, OnFindPrev)
    ON_COMMAND(ID_TEXT_GOTO_PROCEDURE, OnGotoProcedure)
    ON_COMMAND(ID_TEXT_NEXT_BOOKMARK, OnNextBookmark)
    ON_COMMAND(ID_TEXT_PREV_BOOKMARK, OnPrevBookmark)
    ON_COMMAND(ID_TEXT_TOGGLE_BOOKMARK, OnToggleBookmark)
    ON_COMMAND(ID_TEXT_FIND_DIALOG, OnFindDialog)
    ON_COMMAND(ID_TEXT_REPLACE_DIALOG, OnReplaceDialog)
    ON_COMMAND(ID_TEXT_GOTO_LINE, OnGotoLine)
END_MESSAGE_MAP()

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(CTextEditor, m_ptFirst) == 196, "first selection point at 196");
static_assert(offsetof(CTextEditor, m_ptSecond) == 204, "second selection point at 204");
static_assert(offsetof(CTextEditor, m_ptFirst.y) == 200 && offsetof(CTextEditor, m_ptSecond.y) == 208, "y after x");
// Classes derived from this one depend on the size and on the offsets above. New state belongs in
// EditorState, behind m_pState, where it changes neither.
static_assert(sizeof(CTextEditor) == 256, "fixed size for derived classes");
static_assert(sizeof(CBodyTextView) == 256, "no data of its own");
#pragma GCC diagnostic pop

CTextEditor::CTextEditor() : m_pState(new tp::EditorState)
{
    memset(m_abBase, 0, sizeof(m_abBase));
    memset(m_abGap, 0, sizeof(m_abGap));
    memset(m_abReserved, 0, sizeof(m_abReserved));
}

CTextEditor::~CTextEditor() { delete m_pState; }

// NULL when the view has no document or has one of another class, so callers check the result
// before they use the store.
CTextDocument* CTextEditor::GetDocument()
{
    CDocument* doc = CView::GetDocument();
    return doc && doc->IsKindOf(RUNTIME_CLASS(CTextDocument)) ? (CTextDocument*)doc : NULL;
}

BOOL CTextEditor::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CView::PreCreateWindow(cs)) return FALSE;
    cs.style |= WS_VSCROLL | WS_HSCROLL;
    return TRUE;
}

// Measures the font that OnDraw selects. Both must use the same one, or the caret, the selection
// and clicks part from the drawn text.
int CTextEditor::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1) return -1;
    CClientDC dc(this);
    TEXTMETRIC tm;
    HGDIOBJ old = dc.SelectObject((HGDIOBJ)GetStockObject(ANSI_FIXED_FONT));
    if (dc.GetTextMetrics(&tm)) m_pState->lineH = std::max<int>(tm.tmHeight + tm.tmExternalLeading, 8);
    // The cell width from a long run: the average width is rounded to whole
    // pixels, which puts column 70 two characters away from its glyph.
    const int kRun = 256;
    std::string run(kRun, 'x');
    CSize extent = dc.GetTextExtent(run.c_str(), kRun);
    // A run of 1997 pixels gives 7.80 a cell, which puts column 70 at 546 pixels, where a cell
    // rounded to 8 would put it at 560. If the measurement fails, the default width stays.
    if (extent.cx > 0) m_pState->charW = std::max(extent.cx / (double)kRun, 1.0);
    // The device context gets its own font back before it is destroyed at the end of the method.
    dc.SelectObject(old);
    return 0;
}

// A new view starts at the document's selection (where the last view of
// the document left it), with that line near the top. Like every change of
// the selection, it goes through MoveCaret.
void CTextEditor::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CTextDocument* doc = GetDocument();
    CPoint first(0, 0), second(0, 0);
    if (doc) doc->GetSel(first, second);
    m_pState->left = 0;
    m_pState->top = std::max<int>(0, second.y - 3);
    MoveCaret(first, second, FALSE);
    UpdateBars(TRUE);
}

// The document calls this for its views after a change, the one that made the change included. A
// replacement moves the selection along with the text, a wholly new text resets it to the start,
// and other hints only repaint.
void CTextEditor::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    CTextDocument* doc = GetDocument();
    if (!doc) return;
    tp::TextStore& store = doc->Store();
    if (lHint == TXT_HINT_REPLACE && pHint) {
        // The selection stays where its text went.
        const TextChange* ch = (const TextChange*)pHint;
        // Both ends go through the same map. Three bytes inserted at column 5 move an end at
        // column 8 to 11, but an end at column 5 itself stays there; the editing view gets past
        // its new text in ReplaceSelection, after this call.
        FollowChange(this, doc, ToPoint(store.Clamp(ch->Map(ToPos(m_ptFirst)))),
                     ToPoint(store.Clamp(ch->Map(ToPos(m_ptSecond)))));
        UpdateBars(TRUE);
    } else if (lHint == TXT_HINT_SETTEXT) {
        // Set here directly because FollowChange may return early, and even its MoveCaret call
        // does not scroll.
        m_pState->top = m_pState->left = 0;
        FollowChange(this, doc, CPoint(0, 0), CPoint(0, 0));
        UpdateBars(TRUE);
    }
    (void)pSender;
    // The document can notify a view that has no window, and then there is nothing to repaint.
    if (m_hWnd) Invalidate(FALSE);
    // The window's title shows whether the text has unsaved changes.
    if (lHint == TXT_HINT_REPLACE || lHint == TXT_HINT_SETTEXT) {
        if (CFrameWnd* frame = m_hWnd ? GetParentFrame() : NULL) frame->OnUpdateFrameTitle(TRUE);
    }
}

// Paints in layers: background, margin, bookmark mark, selection, then text with a transparent
// background. The order matters, as a later fill would cover what is under it.
void CTextEditor::OnDraw(CDC* pDC)
{
    CTextDocument* doc = GetDocument();
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    if (!doc) return;
    tp::TextStore& store = doc->Store();
    tp::EditorState& s = *m_pState;
    HGDIOBJ oldFont = pDC->SelectObject((HGDIOBJ)GetStockObject(ANSI_FIXED_FONT));
    pDC->SetBkMode(TRANSPARENT);
    tp::TextPos lo = Lower(ToPos(m_ptFirst), ToPos(m_ptSecond));
    tp::TextPos hi = Higher(ToPos(m_ptFirst), ToPos(m_ptSecond));
    CRect gutter(0, 0, kGutter, rc.bottom);
    pDC->FillSolidRect(&gutter, RGB(236, 236, 236));
    // One row more than fits whole, for the line cut by the lower edge. The loop also stops at the
    // last line of the text.
    int rows = s.cy / s.lineH + 1;
    for (int r = 0; r < rows && s.top + r < store.LineCount(); ++r) {
        int line = s.top + r;
        std::string_view text = store.Line(line);
        int y = r * s.lineH;
        if (store.IsBookmark(line)) {
            CRect mark(3, y + s.lineH / 4, kGutter - 3, y + s.lineH - s.lineH / 4);
            pDC->FillSolidRect(&mark, RGB(40, 90, 200));
        }
        // Selection of this line, in visual columns.
        if (lo != hi && line >= lo.line && line <= hi.line) {
            int v1 = line == lo.line ? VisualCol(text, lo.col) : 0;
            // On lines before the last selected one the highlight runs one cell past the text to
            // show that the line break is selected. An empty line inside the selection is visible
            // only through this cell.
            int v2 = line == hi.line ? VisualCol(text, hi.col) : VisualCol(text, (int)text.size()) + 1;
            CRect sel(ColumnX(s, v1), y, ColumnX(s, v2), y + s.lineH);
            pDC->FillSolidRect(&sel, RGB(173, 214, 255));
        }
        // VisibleColumns counts whole cells only; the extra columns fill the part of a cell left
        // at the right edge.
        std::string shown = ExpandVisible(text, s.left, VisibleColumns(s) + 2);
        if (!shown.empty()) {
            pDC->SetTextColor(RGB(0, 0, 0));
            pDC->TextOut(kGutter, y, shown.c_str(), (int)shown.size());
        }
    }
    pDC->SelectObject(oldFont);
}

// The size kept here is what paging, caret scrolling and painting work with, so it is stored
// before the bars are updated.
void CTextEditor::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    m_pState->cx = cx;
    m_pState->cy = cy;
    UpdateBars(TRUE);
}

// Copies the scroll place into the scroll bars and never changes it, so it is called after a
// change of top, left, the view's size or the line count.
TP_PATCHABLE void CTextEditor::UpdateBars(int bRedraw)
{
    CTextDocument* doc = GetDocument();
    if (!m_hWnd || !doc) return;
    tp::EditorState& s = *m_pState;
    int lines = doc->GetLineCount();
    int page = std::max(1, s.cy / s.lineH);
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = std::max(0, lines - 1);
    si.nPage = page;
    si.nPos = s.top;
    SetScrollInfo(SB_VERT, &si, bRedraw);
    si.nMax = 255;
    si.nPage = VisibleColumns(s);
    si.nPos = s.left;
    SetScrollInfo(SB_HORZ, &si, bRedraw);
}

// The point holds a visual column in x and a line in y. The line is limited to the text, so the
// last line can at most become the top row; the column has no upper limit. The caret is not placed
// again here, so callers follow up with SetShowCaret.
void CTextEditor::ScrollToPosition(CPoint pt)
{
    CTextDocument* doc = GetDocument();
    int lines = doc ? doc->GetLineCount() : 1;
    m_pState->top = std::max(0, std::min<int>(pt.y, lines - 1));
    m_pState->left = std::max<int>(0, pt.x);
    UpdateBars(TRUE);
    if (m_hWnd) Invalidate(FALSE);
}

void CTextEditor::SetShowCaret(int bShow)
{
    if (!m_hWnd) return;
    tp::EditorState& s = *m_pState;
    // The caret shows only in the view with the focus. Views that merely follow another view's
    // edit come through here too and must not show theirs.
    if (!bShow || !s.focus) {
        HideCaret();
        return;
    }
    CTextDocument* doc = GetDocument();
    if (!doc) return;
    // The line is used as an index into the store, so the caret is clamped before its line is
    // read.
    tp::TextPos caret = doc->Store().Clamp(ToPos(m_ptSecond));
    int v = VisualCol(doc->Store().Line(caret.line), caret.col);
    SetCaretPos(CPoint(ColumnX(s, v), (caret.line - s.top) * s.lineH));
    ShowCaret();
}

// Selection changes in the view go through here. Both points are clamped to the text and given to
// the document as well, which is what its Replace acts on and where a new view starts. The second
// point is the caret, the first the anchor; equal points mean no selection.
TP_PATCHABLE void CTextEditor::MoveCaret(CPoint ptFirst, CPoint ptSecond, int bScroll)
{
    CTextDocument* doc = GetDocument();
    if (!doc) return;
    tp::TextStore& store = doc->Store();
    m_ptFirst = ToPoint(store.Clamp(ToPos(ptFirst)));
    m_ptSecond = ToPoint(store.Clamp(ToPos(ptSecond)));
    doc->SetSel(m_ptFirst, m_ptSecond);
    // Any move that did not ask to keep the goal column forgets it. So Down from column 30 through
    // a short line returns to 30, while a Left in between starts from the new column.
    if (!m_pState->keepGoal) m_pState->goalCol = -1;
    m_pState->keepGoal = false;
    if (bScroll) {
        // Keeps the caret inside the view, one page at a time.
        tp::EditorState& s = *m_pState;
        int page = std::max(1, s.cy / s.lineH);
        int cols = VisibleColumns(s);
        int v = VisualCol(store.Line(m_ptSecond.y), m_ptSecond.x);
        CPoint top(s.left, s.top);
        if (m_ptSecond.y < s.top) top.y = m_ptSecond.y;
        else if (m_ptSecond.y >= s.top + page) top.y = m_ptSecond.y - page + 1;
        // Sideways the view moves so that some columns stay beside the caret: with 80 columns from
        // 0, a caret at column 100 sets left to 24, and going back to column 10 sets it to 6.
        if (v < s.left) top.x = std::max(0, v - 4);
        else if (v >= s.left + cols) top.x = v - cols + 4;
        if (top.x != s.left || top.y != s.top) ScrollToPosition(top);
    }
    if (m_hWnd) Invalidate(FALSE);
    SetShowCaret(TRUE);
}

// ---- editing ---------------------------------------------------------------

// Replaces the editor's selection by text in the document and puts the caret
// after it.
static void ReplaceSelection(CTextEditor* ed, CTextDocument* doc, tp::TextPos a, tp::TextPos b, const std::string& text)
{
    // The document replaces its own selection, not the view's, so the range is set there first.
    doc->SetSel(ToPoint(a), ToPoint(b));
    // The whole text by its length: a NUL byte does not end it.
    doc->ReplaceBytes(text.data(), (int)text.size());
    // By now OnUpdate has run in this view and mapped its old selection. The document's selection
    // is still the end of the new text, because FollowChange restored it, and the caret is taken
    // from there.
    CPoint p1, p2;
    doc->GetSel(p1, p2);
    ed->MoveCaret(p2, p2, TRUE);
}

// Handles typed characters, Backspace, Enter and Tab; Delete and the movement keys come through
// OnKeyDown.
void CTextEditor::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    (void)nFlags;
    CTextDocument* doc = GetDocument();
    if (!doc) return;
    tp::TextStore& store = doc->Store();
    for (UINT rep = 0; rep < std::max<UINT>(nRepCnt, 1); ++rep) {
        // Read anew on each repeat, since the previous round moved the caret and may have changed
        // the line count.
        tp::TextPos a = store.Clamp(ToPos(m_ptFirst)), b = store.Clamp(ToPos(m_ptSecond));
        tp::TextPos lo = Lower(a, b), hi = Higher(a, b);
        unsigned char c = (unsigned char)nChar;
        m_pState->goalCol = -1;
        if (c == 0x08) {
            // Backspace: the selection, else the byte before the caret, else
            // the line break before the line.
            if (lo == hi) {
                // At column 0 the range starts at the end of the previous line's text, so it
                // covers the whole line end, and CR and LF go together.
                if (lo.col > 0) lo.col -= 1;
                else if (lo.line > 0) lo = tp::TextPos(lo.line - 1, (int)store.Line(lo.line - 1).size());
                else continue;
            }
            ReplaceSelection(this, doc, lo, hi, "");
        } else if (c == 0x0D) {
            // Enter keeps the indentation of the line it breaks.
            std::string_view line = store.Line(lo.line);
            // Only blanks before the caret are copied. Enter at column 1 of a line with two
            // leading tabs gives the new line one tab, and the second tab moves down with the rest
            // of the text.
            size_t ind = 0;
            while (ind < line.size() && ind < (size_t)lo.col && (line[ind] == '\t' || line[ind] == ' ')) ++ind;
            // Ends the current undo group, so undoing Enter does not take back what was typed
            // before it.
            store.BreakUndoGroup();
            ReplaceSelection(this, doc, lo, hi, "\r\n" + std::string(line.substr(0, ind)));
        } else if (c == 0x09 && lo.line != hi.line) {
            // Tab over several lines indents them (Shift+Tab takes one level
            // away) and leaves them selected.
            int last = hi.col == 0 ? hi.line - 1 : hi.line;
            // Tab and Shift+Tab both arrive as character 9, so the key's state tells them apart.
            bool outdent = KeyDown(VK_SHIFT);
            std::string block;
            for (int l = lo.line; l <= last; ++l) {
                std::string t(store.Line(l));
                if (outdent) {
                    if (!t.empty() && t[0] == '\t') t.erase(0, 1);
                    else {
                        // Takes up to four leading spaces: six become two, and a line with none
                        // stays as it is.
                        size_t n = 0;
                        while (n < t.size() && n < (size_t)kTabWidth && t[n] == ' ') ++n;
                        t.erase(0, n);
                    }
                } else if (!t.empty()) {
                    // Empty lines get no tab, so indenting leaves no lines made of blanks only.
                    t.insert(0, 1, '\t');
                }
                // Line ends go between the lines only. The replaced range stops at the end of the
                // last line's text, so that line keeps its own line end.
                if (l > lo.line) block += "\r\n";
                block += t;
            }
            store.BreakUndoGroup();
            // Whole lines are replaced at once, from column 0 even if the selection starts further
            // in, which makes the indent one undo step.
            doc->SetSel(CPoint(0, lo.line), CPoint((int)store.Line(last).size(), last));
            doc->Replace(block.c_str());
            store.BreakUndoGroup();
            // The last line's length is read again after the replacement, because indenting
            // changed it. The line numbers still hold, as the block has as many lines as before.
            CPoint second = hi.col == 0 ? CPoint(0, hi.line) : CPoint((int)store.Line(last).size(), last);
            MoveCaret(CPoint(0, lo.line), second, TRUE);
        } else if (c == 0x09 && KeyDown(VK_SHIFT)) {
            // Shift+Tab within one line takes one level of indentation off
            // it, as over several lines (a tab, else up to a tab's width of
            // spaces), in one undo step; the selection stays on its text.
            std::string_view t = store.Line(lo.line);
            int n = 0;
            if (!t.empty() && t[0] == '\t') n = 1;
            else
                while (n < (int)t.size() && n < kTabWidth && t[n] == ' ') ++n;
            // Nothing to take off, so the text stays unmodified and no undo step is made.
            if (n == 0) continue;
            store.BreakUndoGroup();
            doc->SetSel(CPoint(0, lo.line), CPoint(n, lo.line));
            doc->Replace("");
            store.BreakUndoGroup();
            // Both ends shift by what was removed and stop at column 0: with four spaces gone,
            // columns 2 and 10 become 0 and 6. Using a and b rather than lo and hi keeps the
            // direction of the selection.
            MoveCaret(CPoint(std::max(0, a.col - n), a.line), CPoint(std::max(0, b.col - n), b.line), TRUE);
        } else if (c == 0x09 || c >= 0x20) {
            if (c == 0x7F) continue;  // Ctrl+Backspace types DEL: nothing
            // A tab within one line is typed as a tab byte and, like any other character, replaces
            // the selection. No undo group is ended here, so the store may join characters typed
            // in a row.
            ReplaceSelection(this, doc, lo, hi, std::string(1, (char)c));
        }
        // Other control characters (Ctrl+letter) type nothing.
    }
}

// Works out the new caret place for the key and leaves the move to the two calls after the switch.
// Delete is the exception: it edits the text and skips them.
void CTextEditor::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    (void)nFlags;
    CTextDocument* doc = GetDocument();
    if (!doc) return;
    tp::TextStore& store = doc->Store();
    tp::EditorState& s = *m_pState;
    bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
    for (UINT rep = 0; rep < std::max<UINT>(nRepCnt, 1); ++rep) {
        tp::TextPos a = store.Clamp(ToPos(m_ptFirst)), b = store.Clamp(ToPos(m_ptSecond));
        tp::TextPos lo = Lower(a, b), hi = Higher(a, b);
        tp::TextPos caret = b;
        int page = std::max(1, s.cy / s.lineH);
        switch (nChar) {
        case VK_DELETE:
            // Delete: the selection, else the byte at the caret, else the
            // line break after the line. Backspace is a character (WM_CHAR).
            if (lo == hi) {
                // At the end of a line the range reaches column 0 of the next one, so the line end
                // goes as a whole. On the last line there is nothing left to delete.
                if (hi.col < (int)store.Line(hi.line).size()) hi.col += 1;
                else if (hi.line + 1 < store.LineCount()) hi = tp::TextPos(hi.line + 1, 0);
                else continue;
            }
            ReplaceSelection(this, doc, lo, hi, "");
            s.goalCol = -1;
            // Goes on with the next repeat, since ReplaceSelection has already moved the caret.
            continue;
        case VK_LEFT:
            // Without Shift, Left on a selection only drops it and goes to its start; Right goes
            // to its end.
            if (!shift && lo != hi) caret = lo;
            else if (ctrl) {
                std::string_view t = store.Line(caret.line);
                // Steps back over the bytes between words and then over the word: in "foo  bar"
                // column 8 goes to 5, and 5 goes to 0. From column 0 the caret goes to the end of
                // the previous line.
                int c = caret.col;
                while (c > 0 && !IsWordByte(t[c - 1])) --c;
                while (c > 0 && IsWordByte(t[c - 1])) --c;
                if (c == caret.col && caret.line > 0) caret = tp::TextPos(caret.line - 1, (int)store.Line(caret.line - 1).size());
                else caret.col = c;
            } else if (caret.col > 0) caret.col -= 1;
            else if (caret.line > 0) caret = tp::TextPos(caret.line - 1, (int)store.Line(caret.line - 1).size());
            s.goalCol = -1;
            break;
        case VK_RIGHT:
            if (!shift && lo != hi) caret = hi;
            else if (ctrl) {
                std::string_view t = store.Line(caret.line);
                // Goes over the rest of the word and the gap after it, to the start of the next
                // word: in "foo  bar" column 0 goes to 5. At the line's end it goes to the next
                // line.
                int c = caret.col, n = (int)t.size();
                while (c < n && IsWordByte(t[c])) ++c;
                while (c < n && !IsWordByte(t[c])) ++c;
                if (c == caret.col && caret.line + 1 < store.LineCount()) caret = tp::TextPos(caret.line + 1, 0);
                else caret.col = c;
            } else if (caret.col < (int)store.Line(caret.line).size()) caret.col += 1;
            else if (caret.line + 1 < store.LineCount()) caret = tp::TextPos(caret.line + 1, 0);
            s.goalCol = -1;
            break;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: {
            // Set by the first of several vertical moves and then kept, as a visual column, so
            // that the caret holds its place on the screen over lines with different tabs.
            if (s.goalCol < 0) s.goalCol = VisualCol(store.Line(caret.line), caret.col);
            int delta = nChar == VK_UP ? -1 : nChar == VK_DOWN ? 1 : nChar == VK_PRIOR ? -page : page;
            // Stops at the first and last line, so Page Down near the end lands on the last line.
            int line = std::max(0, std::min(store.LineCount() - 1, caret.line + delta));
            caret = tp::TextPos(line, ByteColFromVisual(store.Line(line), s.goalCol));
            s.keepGoal = true;
            break;
        }
        case VK_HOME:
            if (ctrl) caret = tp::TextPos(0, 0);
            else {
                // First non-blank, then column 0.
                std::string_view t = store.Line(caret.line);
                int ind = 0;
                while (ind < (int)t.size() && (t[ind] == '\t' || t[ind] == ' ')) ++ind;
                // Repeated Home goes back and forth: in a line with one leading tab, column 3 goes
                // to 1, 1 goes to 0, and 0 goes to 1 again.
                caret.col = caret.col == ind ? 0 : ind;
            }
            s.goalCol = -1;
            break;
        case VK_END:
            if (ctrl) caret = tp::TextPos(store.LineCount() - 1, (int)store.Line(store.LineCount() - 1).size());
            else caret.col = (int)store.Line(caret.line).size();
            s.goalCol = -1;
            break;
        default:
            // Keys that type a character come here before their WM_CHAR. Returning before
            // BreakUndoGroup keeps each typed letter from ending the undo group.
            return;
        }
        // A caret move ends the undo group, so typing before and after it is undone separately.
        store.BreakUndoGroup();
        // With Shift the anchor stays and only the caret end moves; otherwise both ends go to the
        // new place.
        MoveCaret(shift ? ToPoint(a) : ToPoint(caret), ToPoint(caret), TRUE);
    }
}

void CTextEditor::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    // Set before SetShowCaret, which hides the caret in a view without the focus. A new caret
    // starts hidden, so it has to be placed and shown after it is made.
    m_pState->focus = true;
    CreateSolidCaret(2, m_pState->lineH);
    SetShowCaret(TRUE);
}

void CTextEditor::OnKillFocus(CWnd* pNewWnd)
{
    CView::OnKillFocus(pNewWnd);
    // Cleared first, so a later MoveCaret, for instance after an edit in another view, does not
    // show a caret here.
    m_pState->focus = false;
    HideCaret();
    DestroyCaret();
}

// Gives the client pixel of the top left corner of a text place whose x is a byte column. The
// result may lie outside the window when the place is scrolled out of view.
CPoint CTextEditor::GetPointFromTextPos(CPoint pt)
{
    CTextDocument* doc = GetDocument();
    tp::EditorState& s = *m_pState;
    int v = doc ? VisualCol(doc->Store().Line(doc->Store().Clamp(ToPos(pt)).line), pt.x) : pt.x;
    return CPoint(ColumnX(s, v), (pt.y - s.top) * s.lineH);
}

int CTextEditor::GetLineHeight() { return m_pState->lineH; }

CPoint CTextEditor::GetScrollPosition() { return CPoint(m_pState->left, m_pState->top); }

// A click in the text moves the caret (Shift extends the selection); a click
// in the bookmark margin on the left sets or clears the line's bookmark.
void CTextEditor::OnLButtonDown(UINT nFlags, CPoint point)
{
    CTextDocument* doc = GetDocument();
    SetFocus();
    if (!doc) return;
    tp::TextStore& store = doc->Store();
    tp::EditorState& s = *m_pState;
    // A click below the text counts as one on the last line.
    int line = std::max(0, std::min(store.LineCount() - 1, s.top + point.y / s.lineH));
    if (point.x < kGutter) {
        // Tests the row before it is clamped, or a click in the margin below the text would switch
        // the last line's bookmark.
        if (s.top + point.y / s.lineH < store.LineCount()) doc->SetBookMark(line, !doc->IsSetBookMark(line));
        return;
    }
    int vcol = ColumnAtX(s, point.x);
    CPoint p(ByteColFromVisual(store.Line(line), vcol), line);
    s.goalCol = -1;
    store.BreakUndoGroup();
    MoveCaret((nFlags & MK_SHIFT) ? m_ptFirst : p, p, FALSE);
    // Keeps the drag coming when the mouse leaves the window. A click in the margin returned
    // earlier without the capture, so dragging from there selects nothing.
    SetCapture();
}

// Dragging with the left button extends the selection.
void CTextEditor::OnMouseMove(UINT nFlags, CPoint point)
{
    CTextDocument* doc = GetDocument();
    if (!doc || !(nFlags & MK_LBUTTON) || CWnd::GetCapture() != this) return;
    tp::TextStore& store = doc->Store();
    tp::EditorState& s = *m_pState;
    // Integer division rounds towards zero, so -5 / 16 would give row 0; the fixed -1 makes a drag
    // above the window reach the line above and scroll to it.
    int row = point.y < 0 ? -1 : point.y / s.lineH;
    int line = std::max(0, std::min(store.LineCount() - 1, s.top + row));
    int vcol = ColumnAtX(s, point.x);
    CPoint p(ByteColFromVisual(store.Line(line), vcol), line);
    // Mouse messages within the same text place are skipped, which saves a repaint for each of
    // them.
    if (p != m_ptSecond) MoveCaret(m_ptFirst, p, TRUE);
}

void CTextEditor::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    if (CWnd::GetCapture() == this) ReleaseCapture();
}

BOOL CTextEditor::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    (void)nFlags;
    (void)pt;
    // One notch of 120 is three lines; a positive turn, away from the user, gives -3 and scrolls
    // up.
    int lines = -zDelta * 3 / 120;
    ScrollToPosition(CPoint(m_pState->left, std::max(0, m_pState->top + lines)));
    // The caret keeps its place in the text, so after scrolling it has to be put at its new place
    // in the window.
    SetShowCaret(TRUE);
    return TRUE;
}

void CTextEditor::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    (void)pScrollBar;
    tp::EditorState& s = *m_pState;
    int page = std::max(1, s.cy / s.lineH);
    int top = s.top;
    switch (nSBCode) {
    case SB_LINEUP: top -= 1; break;
    case SB_LINEDOWN: top += 1; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = (int)nPos; break;
    case SB_TOP: top = 0; break;
    // Larger than a real line count; ScrollToPosition cuts it down to the last line.
    case SB_BOTTOM: top = 1 << 30; break;
    // Other codes, such as the end of a scroll, change nothing and need no repaint.
    default: return;
    }
    ScrollToPosition(CPoint(s.left, std::max(0, top)));
    SetShowCaret(TRUE);
}

void CTextEditor::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    (void)pScrollBar;
    tp::EditorState& s = *m_pState;
    int left = s.left;
    switch (nSBCode) {
    case SB_LINELEFT: left -= 1; break;
    case SB_LINERIGHT: left += 1; break;
    case SB_PAGELEFT: left -= 8; break;
    case SB_PAGERIGHT: left += 8; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: left = (int)nPos; break;
    default: return;
    }
    ScrollToPosition(CPoint(std::max(0, left), s.top));
    SetShowCaret(TRUE);
}

// ---- commands --------------------------------------------------------------

void CTextEditor::OnEditUndo()
{
    CTextDocument* doc = GetDocument();
    if (!doc || !doc->CanUndo()) return;
    // May take back several steps when they form one group. Each has updated the views by the time
    // this returns, and the caret then goes to where the last of them ended.
    doc->Undo();
    CPoint p1, p2;
    doc->GetSel(p1, p2);
    MoveCaret(p2, p2, TRUE);
}

void CTextEditor::OnEditRedo()
{
    CTextDocument* doc = GetDocument();
    if (!doc || !doc->CanRedo()) return;
    doc->Redo();
    CPoint p1, p2;
    doc->GetSel(p1, p2);
    MoveCaret(p2, p2, TRUE);
}

void CTextEditor::OnEditCopy()
{
    CTextDocument* doc = GetDocument();
    // With nothing selected the clipboard keeps what it had.
    if (!doc || m_ptFirst == m_ptSecond) return;
    std::string text = doc->Store().GetRange(ToPos(m_ptFirst), ToPos(m_ptSecond));
    if (QGuiApplication::clipboard()) QGuiApplication::clipboard()->setText(tp::FromCp1251(text.data(), (int)text.size()));
}

void CTextEditor::OnEditCut()
{
    CTextDocument* doc = GetDocument();
    if (!doc || m_ptFirst == m_ptSecond) return;
    OnEditCopy();
    // Makes the cut an undo step apart from the typing before it.
    doc->Store().BreakUndoGroup();
    ReplaceSelection(this, doc, Lower(ToPos(m_ptFirst), ToPos(m_ptSecond)), Higher(ToPos(m_ptFirst), ToPos(m_ptSecond)), "");
}

void CTextEditor::OnEditPaste()
{
    CTextDocument* doc = GetDocument();
    if (!doc || !QGuiApplication::clipboard()) return;
    QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) return;
    // Line breaks of any kind become CR LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The line above first brings CR LF and a lone CR down to LF, so no pair is doubled here:
    // "a\r\nb\rc" passes through "a\nb\nc" to "a\r\nb\r\nc".
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QByteArray bytes = tp::ToCp1251(text);
    // Undo groups end on both sides of the paste, so neither the typing before it nor the typing
    // after it is undone with it.
    doc->Store().BreakUndoGroup();
    ReplaceSelection(this, doc, Lower(ToPos(m_ptFirst), ToPos(m_ptSecond)), Higher(ToPos(m_ptFirst), ToPos(m_ptSecond)),
                     std::string(bytes.constData(), bytes.size()));
    doc->Store().BreakUndoGroup();
}

void CTextEditor::OnEditSelectAll()
{
    CTextDocument* doc = GetDocument();
    if (!doc) return;
    int last = doc->GetLineCount() - 1;
    // The caret goes to the end of the text, and the view scrolls there with it.
    MoveCaret(CPoint(0, 0), CPoint(doc->GetLineLength(last), last), TRUE);
}

// Find the selected text (or the word at the caret) forward; it becomes the
// search text of find next / previous (with the options of the Find
// dialog).
void CTextEditor::OnFindSelection()
{
    std::string what = tp::SelectionOrWord(this, true);
    // With no selection and no word at the caret the previous search text stays in force.
    if (what.empty()) return;
    tp::SharedFindState().text = what;
    tp::EditorFind(this, true, true);
}

// F3 goes on in the Find dialog's direction, Shift+F3 the other way; with
// nothing to find yet, they open the dialog.
void CTextEditor::OnFindNext()
{
    if (tp::SharedFindState().text.empty()) OnFindDialog();
    else tp::EditorFind(this, tp::SharedFindState().options.down, true);
}

void CTextEditor::OnFindPrev()
{
    if (tp::SharedFindState().text.empty()) OnFindDialog();
    else tp::EditorFind(this, !tp::SharedFindState().options.down, true);
}

// Goes to the header of the procedure or function that holds the caret.
void CTextEditor::OnGotoProcedure()
{
    CTextDocument* doc = GetDocument();
    if (!doc) return;
    tp::TextStore& store = doc->Store();
    static const char* const kHeads[] = {"\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0", "\xD4\xF3\xED\xEA\xF6\xE8\xFF",
                                         "Procedure", "Function"};
    // Looks upwards from the caret's own line, so a caret on a header finds that header. If no
    // header is found, the caret stays.
    for (int line = store.Clamp(ToPos(m_ptSecond)).line; line >= 0; --line) {
        std::string_view t = store.Line(line);
        size_t ind = t.find_first_not_of(" \t");
        if (ind == std::string::npos) continue;
        for (const char* h : kHeads) {
            size_t n = strlen(h);
            // The keyword has to be the first thing on the line, in either case, and a whole word:
            // "Function F()" is a header, "Functional" is not.
            if (MatchAt(t, ind, h) && (ind + n >= t.size() || !IsWordByte(t[ind + n]))) {
                MoveCaret(CPoint((int)ind, line), CPoint((int)ind, line), TRUE);
                return;
            }
        }
    }
}

void CTextEditor::OnNextBookmark()
{
    CTextDocument* doc = GetDocument();
    if (!doc) return;
    int line = doc->GetNextBookMark(m_ptSecond.y);
    // A negative line means there is no bookmark to go to, and the caret stays.
    if (line >= 0) MoveCaret(CPoint(0, line), CPoint(0, line), TRUE);
}

void CTextEditor::OnPrevBookmark()
{
    CTextDocument* doc = GetDocument();
    if (!doc) return;
    int line = doc->GetPrevBookMark(m_ptSecond.y);
    if (line >= 0) MoveCaret(CPoint(0, line), CPoint(0, line), TRUE);
}

void CTextEditor::OnToggleBookmark()
{
    CTextDocument* doc = GetDocument();
    if (!doc) return;
    int line = doc->Store().Clamp(ToPos(m_ptSecond)).line;
    doc->SetBookMark(line, !doc->IsSetBookMark(line));
}

// ---- CBodyTextView ---------------------------------------------------------

IMPLEMENT_DYNCREATE(CBodyTextView, CTextEditor)

BEGIN_MESSAGE_MAP(CBodyTextView, CTextEditor)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBodyTextView::CBodyTextView() {}

CBodyTextView::~CBodyTextView() {}

// This and the two methods below only pass the call on to CTextEditor. The class has no fields of
// its own, which the size check above enforces.
CTextDocument* CBodyTextView::GetDocument() { return CTextEditor::GetDocument(); }

void CBodyTextView::OnInitialUpdate() { CTextEditor::OnInitialUpdate(); }

void CBodyTextView::OnDestroy() { CTextEditor::OnDestroy(); }
