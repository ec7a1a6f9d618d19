/*
 * Holds an editable text in a gap buffer and keeps three things beside it in step: an index of
 * line starts, a sorted list of bookmarked lines and a linear undo history. An edit comes in
 * through Replace or ReplaceBytes, which change bytes, index and marks through RawDelete and then
 * RawInsert, and record the edit afterwards. Undo and redo go through the same two raw methods but
 * record nothing. The index is a gap buffer of int with one entry more than there are lines, the
 * last being the text length. It puts off shifting the later entries, so they must be read through
 * Start.
 */
#include "tp/textstore.h"

#include <algorithm>
#include <cstring>

namespace tp {

// ---- GapBuffer ---------------------------------------------------------------

template <class T>
void GapBuffer<T>::MoveGap(size_t pos) const
{
    // Positions count elements as if there were no gap; one at or after m_gap lies gapLen further
    // on in m_body. With no gap left, nothing has to move and only m_gap changes.
    size_t gapLen = m_cap - m_len;
    if (gapLen && pos < m_gap)
        memmove(m_body.data() + pos + gapLen, m_body.data() + pos, (m_gap - pos) * sizeof(T));
    else if (gapLen && pos > m_gap)
        memmove(m_body.data() + m_gap, m_body.data() + m_gap + gapLen, (pos - m_gap) * sizeof(T));
    m_gap = pos;
}

template <class T>
void GapBuffer<T>::Room(size_t n)
{
    if (m_cap - m_len >= n) return;
    // Grows by an eighth: the heap stays close to the content, and a run of
    // typing still reallocates only once per eighth of the text.
    size_t cap = m_len + n + std::max<size_t>(m_len / 8, 64);
    // The gap stays at m_gap while it widens: the part before it is copied to the front of the new
    // body, the part after it to the very end. With 800 elements and n = 1 the new capacity is 800
    // + 1 + 100 = 901.
    Storage body;
    body.resize(cap);
    size_t gapLen = m_cap - m_len;
    if (m_gap) memcpy(body.data(), m_body.data(), m_gap * sizeof(T));
    if (m_len > m_gap)
        memcpy(body.data() + m_gap + (cap - m_len), m_body.data() + m_gap + gapLen, (m_len - m_gap) * sizeof(T));
    m_body.swap(body);
    m_cap = cap;
}

// p must not point into this buffer, since Room may replace the body and MoveGap may shift it
// before the bytes are copied.
template <class T>
void GapBuffer<T>::Insert(size_t pos, const T* p, size_t n)
{
    if (!n) return;
    Room(n);
    MoveGap(pos);
    memcpy(m_body.data() + pos, p, n * sizeof(T));
    m_gap += n;
    m_len += n;
}

template <class T>
void GapBuffer<T>::InsertValue(size_t pos, size_t n, T v)
{
    if (!n) return;
    Room(n);
    MoveGap(pos);
    std::fill(m_body.data() + pos, m_body.data() + pos + n, v);
    m_gap += n;
    m_len += n;
}

template <class T>
void GapBuffer<T>::Delete(size_t pos, size_t n)
{
    if (!n) return;
    // Only a delete from position 0 can have n equal to the whole length, so pos needs no check.
    // The capacity is kept for later inserts.
    if (n == m_len) {
        m_len = m_gap = 0;  // everything goes: nothing to move
        return;
    }
    MoveGap(pos);
    m_len -= n;  // the deleted elements join the gap after it
}

template <class T>
void GapBuffer<T>::Assign(const T* p, size_t n, size_t room)
{
    Storage body;
    body.reserve(n + room);
    body.insert(body.end(), p, p + n);
    Adopt(std::move(body), room);
}

// Takes over the caller's storage, with the gap placed after the content. A caller that has
// reserved n + room beforehand spares the resize a reallocation.
template <class T>
void GapBuffer<T>::Adopt(Storage&& s, size_t room)
{
    const size_t n = s.size();
    s.resize(n + room);
    m_body.swap(s);
    Storage().swap(s);  // the old content's memory goes now
    m_len = m_gap = n;
    m_cap = n + room;
}

// Adds delta to the elements from up to but not including to. The loop is split at the gap, so the
// gap need not move.
template <class T>
void GapBuffer<T>::RangeAdd(size_t from, size_t to, T delta)
{
    size_t gapLen = m_cap - m_len;
    T* b = m_body.data();
    size_t i = from;
    for (; i < to && i < m_gap; ++i) b[i] += delta;
    for (; i < to; ++i) b[i + gapLen] += delta;
}

// Returns n elements in one piece. If the gap lies inside the range it moves to the nearer end:
// with the gap at 10, a range from 8 to 18 moves 2 elements rather than 8. The pointer is good
// only until the next change or the next call that moves the gap.
template <class T>
const T* GapBuffer<T>::Range(size_t pos, size_t n) const
{
    if (pos < m_gap && pos + n > m_gap) MoveGap(m_gap - pos < pos + n - m_gap ? pos : pos + n);
    return pos < m_gap ? m_body.data() + pos : m_body.data() + pos + (m_cap - m_len);
}

// Copies in up to two pieces around the gap and leaves it in place, so pointers from Range stay
// good.
template <class T>
void GapBuffer<T>::Copy(size_t pos, size_t n, T* out) const
{
    size_t gapLen = m_cap - m_len;
    size_t before = pos < m_gap ? std::min(n, m_gap - pos) : 0;
    if (before) memcpy(out, m_body.data() + pos, before * sizeof(T));
    if (n > before) memcpy(out + before, m_body.data() + pos + before + gapLen, (n - before) * sizeof(T));
}

template class GapBuffer<char>;
template class GapBuffer<int>;

// ---- LineStarts --------------------------------------------------------------

void LineStarts::Reset()
{
    // An empty text still has one line: its start 0 and the text length 0.
    const int empty[2] = {0, 0};
    m_starts.Assign(empty, 2, 16);
    m_stepLine = 0;
    m_step = 0;
}

void LineStarts::Assign(std::vector<int>&& starts)
{
    const size_t room = Room(starts.size());
    m_starts.Adopt(std::move(starts), room);
    m_stepLine = 0;
    m_step = 0;
}

// Entries after m_stepLine are stored without the pending m_step, which is added here. With
// m_stepLine 4 and m_step 3, entry 5 stored as 50 reads as 53, while entry 4 reads as stored.
size_t LineStarts::Start(int line) const
{
    int pos = m_starts.At(line);
    if (line > m_stepLine) pos += m_step;
    return (size_t)pos;
}

int LineStarts::LineOf(size_t pos) const
{
    int lines = Lines();
    // The end of the text belongs to the last line, even when that line is empty. This also keeps
    // the search below from answering with the closing entry.
    if (pos >= Start(lines)) return m_hint = lines - 1;
    // Edits and the reads around them come in runs at one place: the line
    // of the last answer and the one after it are tried first.
    if (m_hint < lines && Start(m_hint) <= pos) {
        if (pos < Start(m_hint + 1)) return m_hint;
        if (m_hint + 1 < lines && pos < Start(m_hint + 2)) return ++m_hint;
    }
    int lower = 0, upper = lines;
    while (lower < upper) {
        // Rounded up, because lower = middle must make progress: with lower 0 and upper 1, a
        // middle of 0 would loop forever.
        int middle = (upper + lower + 1) / 2;
        if (pos < Start(middle)) upper = middle - 1;
        else lower = middle;
    }
    return m_hint = lower;
}

// Writes the pending step into the entries up to upTo and moves the boundary there. While a step
// is pending, upTo must not lie before m_stepLine, or the entries between would count the step
// twice. Once the boundary reaches the closing entry nothing is owed and the step is cleared.
void LineStarts::ApplyStep(int upTo)
{
    if (m_step) m_starts.RangeAdd(m_stepLine + 1, upTo + 1, m_step);
    m_stepLine = upTo;
    if (m_stepLine >= Lines()) {
        m_stepLine = Lines();
        m_step = 0;
    }
}

// Takes the step out of the entries after downTo again, so that they are owed it like those behind
// them.
void LineStarts::BackStep(int downTo)
{
    if (m_step) m_starts.RangeAdd(downTo + 1, m_stepLine + 1, -m_step);
    m_stepLine = downTo;
}

void LineStarts::Shift(int line, long delta)
{
    if (m_step) {
        if (line >= m_stepLine) {
            ApplyStep(line);
            m_step += (int)delta;
        } else if (line >= m_stepLine - Lines() / 10) {
            // Close before the step: move the step back to the edit.
            BackStep(line);
            m_step += (int)delta;
        } else {
            ApplyStep(Lines());
            m_stepLine = line;
            m_step = (int)delta;
        }
    } else {
        m_stepLine = line;
        m_step = (int)delta;
    }
}

// pos is the final offset, so the new entry must not lie behind the step, where Start would add to
// it. The entries after it move up by one, and the boundary with them.
void LineStarts::InsertLine(int line, size_t pos)
{
    if (m_stepLine < line) ApplyStep(line);
    m_starts.InsertValue(line, 1, (int)pos);
    ++m_stepLine;
}

void LineStarts::RemoveLine(int line)
{
    if (line > m_stepLine) ApplyStep(line);
    --m_stepLine;
    m_starts.Delete(line, 1);
}

// The step is settled past this entry first, because pos is absolute and must be read back
// unchanged.
void LineStarts::SetStart(int line, size_t pos)
{
    ApplyStep(line + 1);
    if (line < 0 || line > Lines()) return;
    m_starts.Set(line, (int)pos);
}

// ---- TextStore ---------------------------------------------------------------

// Calls f with the offset after each line end of data[0, len) (a CR LF, a
// lone LF, a lone CR), in order. memchr strides from LF to LF; the CRs
// between two LFs are looked for only there.
template <class F>
static void ForEachLineEnd(const char* data, size_t len, F f)
{
    // For "a\rb\r\nc" f gets 2 and then 5: the lone CR counts by itself, the CR LF once, after its
    // LF.
    const char* const end = data + len;
    const char* p = data;
    while (p < end) {
        const char* lf = static_cast<const char*>(memchr(p, '\n', (size_t)(end - p)));
        const char* stop = lf ? lf : end;
        for (const char* cr; p < stop && (cr = static_cast<const char*>(memchr(p, '\r', (size_t)(stop - p)))); p = cr + 1) {
            if (cr + 1 == lf) break;  // the CR of a CR LF
            f((size_t)(cr + 1 - data));
        }
        if (!lf) break;
        f((size_t)(lf + 1 - data));
        p = lf + 1;
    }
}

TextStore::TextStore() { m_text.Assign(nullptr, 0, 64); }

void TextStore::Load(const char* data, size_t len)
{
    std::string text;
    text.reserve(LoadCapacity(len));
    text.assign(data, len);
    Load(std::move(text));
}

void TextStore::Load(std::string&& text)
{
    // Room for some typing before the first growth, a small part of the text.
    const size_t len = text.size();
    m_text.Adopt(std::move(text), LoadCapacity(len) - len);
    const char* data = m_text.Range(0, len);
    // Counted first, so that the index gets its size and its room at once:
    // neither reallocated while it fills nor kept bigger than it needs.
    size_t ends = 0;
    ForEachLineEnd(data, len, [&](size_t) { ++ends; });
    std::vector<int> starts;
    // The room for the gap is reserved as well, so that Adopt can resize without reallocating.
    // Starts are stored as int, so the text length must fit in one.
    starts.reserve(ends + 2 + LineStarts::Room(ends + 2));
    starts.push_back(0);
    ForEachLineEnd(data, len, [&](size_t next) { starts.push_back((int)next); });
    starts.push_back((int)len);
    m_lines.Assign(std::move(starts));
    m_marks.clear();
    m_history.clear();
    m_history.shrink_to_fit();
    m_undoPos = m_savePoint = 0;
    m_mergeOpen = false;
}

std::string TextStore::Bytes(size_t pos, size_t n) const
{
    std::string out(n, '\0');
    if (n) m_text.Copy(pos, n, &out[0]);
    return out;
}

std::string TextStore::GetText() const { return Bytes(0, m_text.Length()); }

int TextStore::LineEndLength(int line) const
{
    // The last line has no line end, and a line outside the text counts as having none.
    if (line < 0 || line >= LineCount() - 1) return 0;
    size_t s = m_lines.Start(line), e = m_lines.Start(line + 1);
    if (ByteAt(e - 1) == '\n' && e - 1 > s && ByteAt(e - 2) == '\r') return 2;
    return 1;
}

// The view points into the buffer and leaves out the line end. A later edit, or a read of another
// line that moves the gap, can change the bytes under it.
std::string_view TextStore::Line(int line) const
{
    if (line < 0 || line >= LineCount()) return std::string_view();
    size_t s = m_lines.Start(line);
    size_t n = m_lines.Start(line + 1) - s - LineEndLength(line);
    if (!n) return std::string_view();
    return std::string_view(m_text.Range(s, n), n);
}

// Keeps the column in front of the line end, so the result never falls between a CR and its LF. A
// line past the last gives the end of the text, whatever the column.
TextPos TextStore::Clamp(TextPos pos) const
{
    if (pos.line < 0) return TextPos(0, 0);
    int line = std::min(pos.line, LineCount() - 1);
    int len = (int)(m_lines.Start(line + 1) - m_lines.Start(line)) - LineEndLength(line);
    if (pos.line >= LineCount()) return TextPos(line, len);
    return TextPos(line, std::max(0, std::min(pos.col, len)));
}

// Unlike Clamp, lets the column run over the line end: for a first line "ab\r\n", column 9 gives
// offset 4, where Clamp would stop at column 2.
size_t TextStore::OffsetOf(TextPos pos) const
{
    if (pos.line < 0) return 0;
    if (pos.line >= LineCount()) return m_text.Length();
    size_t s = m_lines.Start(pos.line), e = m_lines.Start(pos.line + 1);
    return s + std::min<size_t>(std::max(pos.col, 0), e - s);
}

TextPos TextStore::PosOf(size_t offset) const
{
    offset = std::min(offset, m_text.Length());
    int line = m_lines.LineOf(offset);
    return TextPos(line, (int)(offset - m_lines.Start(line)));
}

std::string TextStore::GetRange(TextPos a, TextPos b) const
{
    size_t oa = OffsetOf(Clamp(a)), ob = OffsetOf(Clamp(b));
    if (ob < oa) std::swap(oa, ob);
    return Bytes(oa, ob - oa);
}

// A line end goes: the mark of the line that goes joins the line before it.
void TextStore::DropLine(int line)
{
    m_lines.RemoveLine(line);
    auto it = std::lower_bound(m_marks.begin(), m_marks.end(), line);
    if (it != m_marks.end() && *it == line) {
        if (line == 0 || (it != m_marks.begin() && *(it - 1) == line - 1)) it = m_marks.erase(it);
        else (*it++)--;
    }
    for (; it != m_marks.end(); ++it) --*it;
}

// Updates index and marks while the bytes are still in the buffer, because the scan for line ends
// reads them; m_text.Delete must stay last. The line must be looked up before Shift changes the
// starts.
void TextStore::RawDelete(size_t pos, size_t n)
{
    if (!n) return;
    if (pos == 0 && n == m_text.Length()) {
        // The whole text goes: no line and no mark is left.
        m_text.Delete(0, n);
        m_lines.Reset();
        m_marks.clear();
        return;
    }
    int lineRemove = m_lines.LineOf(pos) + 1;
    m_lines.Shift(lineRemove - 1, -(long)n);
    unsigned char chBefore = pos ? ByteAt(pos - 1) : 0;
    unsigned char ch = ByteAt(pos);
    bool ignoreLf = false;
    if (chBefore == '\r' && ch == '\n') {
        // The deletion starts between a CR and its LF: the CR still ends
        // its line, which now starts right after it.
        m_lines.SetStart(lineRemove, pos);
        // That start survives, so removal begins at the next entry, and the LF must not be counted
        // as a line end of its own. In "a\r\nbc", deleting "\nb" shifts start 3 to 1, and SetStart
        // puts it at 2.
        ++lineRemove;
        ignoreLf = true;
    }
    int removed = 0;
    for (size_t i = 0; i < n; ++i) {
        // For the last deleted byte this is the first one that stays: a deleted CR whose LF
        // remains removes no line, since the LF still ends it.
        unsigned char next = ByteAt(pos + i + 1);
        if (ch == '\r') {
            if (next != '\n') ++removed;
        } else if (ch == '\n') {
            if (ignoreLf) ignoreLf = false;
            else ++removed;
        }
        ch = next;
    }
    if (removed) {
        // The index stays the same because each removal brings the next entry down to it.
        for (int k = 0; k < removed; ++k) m_lines.RemoveLine(lineRemove);
        // Marks of the removed lines join the line they are joined to.
        auto first = std::lower_bound(m_marks.begin(), m_marks.end(), lineRemove);
        auto last = std::lower_bound(first, m_marks.end(), lineRemove + removed);
        bool join = first != last;
        for (auto it = last; it != m_marks.end(); ++it) *it -= removed;
        first = m_marks.erase(first, last);
        if (join && (first == m_marks.begin() || *(first - 1) != lineRemove - 1))
            m_marks.insert(first, lineRemove - 1);
    }
    // A CR and an LF that the deletion brings together end one line.
    if (chBefore == '\r' && ByteAt(pos + n) == '\n') {
        // Deleting the b of "a\rb\nc" leaves "a\r\nc": the start after the CR goes, and the line
        // after the pair starts at pos + 1 = 3.
        DropLine(lineRemove - 1);
        m_lines.SetStart(lineRemove - 1, pos + 1);
    }
    m_text.Delete(pos, n);
}

void TextStore::RawInsert(size_t pos, const char* text, size_t n)
{
    if (!n) return;
    // Read before the insertion, while pos still holds the byte that will follow the new text.
    unsigned char chAfter = ByteAt(pos);
    int lineInsert = m_lines.LineOf(pos) + 1;
    bool atLineStart = m_lines.Start(lineInsert - 1) == pos;
    m_text.Insert(pos, text, n);
    m_lines.Shift(lineInsert - 1, (long)n);
    // Text typed at the very start of a line pushes that line's marks down
    // with it; elsewhere the new lines come after the marked one.
    int markSlot = atLineStart ? lineInsert - 1 : lineInsert;
    int added = 0;
    unsigned char chPrev = pos ? ByteAt(pos - 1) : 0;
    if (chPrev == '\r' && chAfter == '\n') {
        // Inserting between a CR and its LF: the CR now ends a line alone.
        m_lines.InsertLine(lineInsert++, pos);
        ++added;
    }
    unsigned char ch = 0;
    for (size_t i = 0; i < n; ++i) {
        ch = (unsigned char)text[i];
        if (ch == '\r') {
            m_lines.InsertLine(lineInsert++, pos + i + 1);
            ++added;
        } else if (ch == '\n') {
            // chPrev may also be a CR that stood before pos, so an LF typed after a lone CR
            // lengthens that line end instead of adding a line.
            if (chPrev == '\r') {
                m_lines.SetStart(lineInsert - 1, pos + i + 1);  // completes a CR LF
            } else {
                m_lines.InsertLine(lineInsert++, pos + i + 1);
                ++added;
            }
        }
        chPrev = ch;
    }
    // Marks move once by the whole count, before a possible DropLine below, which takes its own
    // line off them again.
    if (added) {
        auto it = std::lower_bound(m_marks.begin(), m_marks.end(), markSlot);
        for (; it != m_marks.end(); ++it) *it += added;
    }
    // A CR inserted before an LF ends one line with it.
    if (chAfter == '\n' && ch == '\r') DropLine(lineInsert - 1);
}

TextPos TextStore::Replace(TextPos a, TextPos b, const char* text, size_t len)
{
    size_t oa = OffsetOf(Clamp(a)), ob = OffsetOf(Clamp(b));
    return ReplaceBytes(std::min(oa, ob), std::max(oa, ob), text, len);
}

// text must not point into this store, for instance at a view from Line, because the deletion can
// move the bytes before they are inserted. Returns the position after the inserted text.
TextPos TextStore::ReplaceBytes(size_t from, size_t to, const char* text, size_t len)
{
    from = std::min(from, m_text.Length());
    to = std::min(to, m_text.Length());
    if (to < from) std::swap(from, to);
    if (from == to && len == 0) return PosOf(from);
    std::string removed = Bytes(from, to - from);
    RawDelete(from, to - from);
    RawInsert(from, text, len);
    TextPos end = PosOf(from + len);

    // A new edit discards what could be redone. A save point among the discarded edits can no
    // longer be reached and becomes -1: saved at 3, undone to 1, then edited.
    m_history.resize(m_undoPos);
    if (m_savePoint > m_undoPos && m_savePoint != (size_t)-1) m_savePoint = (size_t)-1;
    bool plainChar = removed.empty() && len == 1 && text[0] != '\r' && text[0] != '\n';
    // Typed characters that follow on from each other share one edit: a, b, c at 10, 11, 12 become
    // "abc" at 10. Not across the save point, since the text would change while m_undoPos still
    // equalled it.
    if (m_mergeOpen && plainChar && m_undoPos > 0 && m_savePoint != m_undoPos) {
        Edit& last = m_history[m_undoPos - 1];
        if (last.removed.empty() && last.pos + last.inserted.size() == from) {
            last.inserted.append(text, len);
            return end;
        }
    }
    // The last value is true from the second edit of a group on and ties it to the one before; the
    // first edit of a group stays untied.
    m_history.push_back(Edit{from, std::move(removed), std::string(text, len), m_groupOpen && m_groupHasEdit});
    ++m_undoPos;
    m_mergeOpen = plainChar && !m_groupOpen;
    m_groupHasEdit = m_groupOpen;
    return end;
}

void TextStore::BeginUndoGroup()
{
    m_mergeOpen = false;
    m_groupOpen = true;
    m_groupHasEdit = false;
}

void TextStore::EndUndoGroup()
{
    m_groupOpen = m_groupHasEdit = false;
    m_mergeOpen = false;
}

// Gives the range that ApplyUndo will replace and the text that will come in, without changing
// anything. Needs m_undoPos above 0.
TextStore::Step TextStore::PeekUndo() const
{
    const Edit& e = m_history[m_undoPos - 1];
    return Step{PosOf(e.pos), PosOf(e.pos + e.inserted.size()), e.removed};
}

TextStore::Step TextStore::PeekRedo() const
{
    const Edit& e = m_history[m_undoPos];
    return Step{PosOf(e.pos), PosOf(e.pos + e.removed.size()), e.inserted};
}

// Takes back one edit and does not look at its group flag. The raw methods leave m_history alone,
// so e stays valid throughout.
TextPos TextStore::ApplyUndo()
{
    const Edit& e = m_history[--m_undoPos];
    m_mergeOpen = false;
    RawDelete(e.pos, e.inserted.size());
    RawInsert(e.pos, e.removed.data(), e.removed.size());
    return PosOf(e.pos + e.removed.size());
}

// Needs an edit at m_undoPos, that is, one undone and not yet discarded.
TextPos TextStore::ApplyRedo()
{
    const Edit& e = m_history[m_undoPos++];
    m_mergeOpen = false;
    RawDelete(e.pos, e.removed.size());
    RawInsert(e.pos, e.inserted.data(), e.inserted.size());
    return PosOf(e.pos + e.inserted.size());
}

bool TextStore::IsBookmark(int line) const { return std::binary_search(m_marks.begin(), m_marks.end(), line); }

void TextStore::SetBookmark(int line, bool on)
{
    if (line < 0 || line >= LineCount()) return;
    // Inserting at the lower bound keeps the list sorted, which the binary searches here and in
    // the edit methods rely on.
    auto it = std::lower_bound(m_marks.begin(), m_marks.end(), line);
    bool has = it != m_marks.end() && *it == line;
    if (on && !has) m_marks.insert(it, line);
    else if (!on && has) m_marks.erase(it);
}

int TextStore::NextBookmark(int line) const
{
    auto it = std::upper_bound(m_marks.begin(), m_marks.end(), line);
    if (it != m_marks.end()) return *it;
    return !m_marks.empty() && m_marks.front() <= line ? m_marks.front() : -1;
}

int TextStore::PrevBookmark(int line) const
{
    auto it = std::lower_bound(m_marks.begin(), m_marks.end(), line);
    if (it != m_marks.begin()) return *(it - 1);
    return !m_marks.empty() && m_marks.back() >= line ? m_marks.back() : -1;
}

}  // namespace tp
