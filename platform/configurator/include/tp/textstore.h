/* The text store behind the host's text documents: the CP1251 bytes of the
 * text as they were read (each line keeps its own line end, so a file reads
 * back byte for byte), one record per edit for undo and redo, a modified
 * flag measured against the last save point, and the bookmarked lines.
 *
 * Lines end at CR LF, at a lone LF and at a lone CR, as in the editing
 * component the plug-in shows the text in, and bookmarks move with the same
 * rules: a line break typed at the start of a marked line pushes the mark
 * down with the text, and when line breaks are deleted the marks of the
 * lines that go join the line they are joined to. Deleting the whole text
 * clears every mark.
 *
 * The bytes live in one buffer with a gap at the place of the last edit, the
 * line starts in a second one, where the lines after an edit are moved by a
 * pending step that is applied only as far as it is read. An edit costs what
 * it changes plus the distance the gaps move, never a pass over every line. */
#ifndef TP_TEXTSTORE_H
#define TP_TEXTSTORE_H

#include <windef.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tp {
TP_BEGIN_EXPORTS

/* A place in the text: line (0-based) and column (byte index in the line). */
struct TextPos {
    int line = 0;
    int col = 0;
    TextPos() = default;
    TextPos(int l, int c) : line(l), col(c) {}
    bool operator==(const TextPos& o) const { return line == o.line && col == o.col; }
    bool operator!=(const TextPos& o) const { return !(*this == o); }
    bool operator<(const TextPos& o) const { return line < o.line || (line == o.line && col < o.col); }
};

/* A sequence of T with a gap at the place of the last change: inserting or
 * deleting at the gap moves nothing; elsewhere it moves the elements between
 * the gap and that place. Grows by an eighth of its length at a time. */
template <class T>
class GapBuffer {
public:
    size_t Length() const { return m_len; }
    T At(size_t i) const { return i < m_gap ? m_body[i] : m_body[i + (m_cap - m_len)]; }
    void Set(size_t i, T v) { (i < m_gap ? m_body[i] : m_body[i + (m_cap - m_len)]) = v; }
    void Insert(size_t pos, const T* p, size_t n);
    void InsertValue(size_t pos, size_t n, T v);
    void Delete(size_t pos, size_t n);
    /* What the elements are kept in (the bytes of a text in a string, so
     * that a text read into one becomes the content as it is). */
    typedef typename std::conditional<std::is_same<T, char>::value, std::string, std::vector<T>>::type Storage;
    /* Replaces the content by n elements with room for `room` more. */
    void Assign(const T* p, size_t n, size_t room);
    /* Replaces the content by the elements of s, taking s's own memory
     * (no copy when s has the room already). */
    void Adopt(Storage&& s, size_t room);
    /* Adds delta to the elements [from, to). */
    void RangeAdd(size_t from, size_t to, T delta);
    /* A pointer to n contiguous elements from pos (the gap is moved out of
     * the way when it lies inside them). */
    const T* Range(size_t pos, size_t n) const;
    void Copy(size_t pos, size_t n, T* out) const;

private:
    void MoveGap(size_t pos) const;
    void Room(size_t n);

    /* The gap moves on reads too (Range); it is not part of the content.
     * Its size is the capacity. */
    mutable Storage m_body;
    size_t m_len = 0, m_cap = 0;
    mutable size_t m_gap = 0;
};

/* The start of every line and the end of the text (LineCount() + 1 values).
 * The starts after an edit move by the edit's length; that move is kept as
 * a step (every start after m_stepLine is m_step too small) and applied as
 * far as a later read or edit needs it. */
class LineStarts {
public:
    LineStarts() { Reset(); }
    void Reset();
    int Lines() const { return (int)m_starts.Length() - 1; }
    size_t Start(int line) const;
    int LineOf(size_t pos) const;
    void InsertLine(int line, size_t pos);
    void RemoveLine(int line);
    void SetStart(int line, size_t pos);
    /* The starts after `line` move by delta. */
    void Shift(int line, long delta);
    /* Load: the starts all at once (the last value is the text's length),
     * taking the vector's memory; with a capacity of n + Room(n) for n
     * values it is not copied. */
    void Assign(std::vector<int>&& starts);
    static size_t Room(size_t n) { return n / 32 + 16; }

private:
    void ApplyStep(int upTo);
    void BackStep(int downTo);
    GapBuffer<int> m_starts;
    int m_stepLine = 0;
    int m_step = 0;
    mutable int m_hint = 0;   /* the line LineOf answered last */
};

class TextStore {
public:
    TextStore();

    /* Whole text. Load clears the history, the bookmarks and the modified
     * flag. The string's form keeps the string's memory as the text's own
     * (a text read from a file is not copied again): a capacity of
     * LoadCapacity(its length) leaves it the room for typing it is given. */
    void Load(const char* data, size_t len);
    void Load(std::string&& text);
    static size_t LoadCapacity(size_t len) { return len + len / 32 + 64; }
    std::string GetText() const;
    size_t GetLength() const { return m_text.Length(); }
    /* The whole text into out, GetLength() bytes (no NUL after them). */
    void CopyText(char* out) const { m_text.Copy(0, m_text.Length(), out); }

    int LineCount() const { return m_lines.Lines(); }
    /* A line's bytes without its line end; valid until the next change or
     * the next call of Line. */
    std::string_view Line(int line) const;
    /* Bytes of the line end of a line (0 for the last line). */
    int LineEndLength(int line) const;
    /* A position moved into the text: line to [0, count), column to the line. */
    TextPos Clamp(TextPos pos) const;
    std::string GetRange(TextPos a, TextPos b) const;

    /* Byte offsets. OffsetOf clamps the line, and the column to the line's
     * bytes with its line end (a column past them is the next line's start;
     * one inside a CR LF stays there); PosOf gives the line and the column
     * of an offset. */
    size_t OffsetOf(TextPos pos) const;
    TextPos PosOf(size_t offset) const;

    /* Replaces [a, b) (ordered here, clamped) by text; returns where the new
     * text ends. Records one undo step unless it merges with the previous
     * one (typing at the end of the last insertion). */
    TextPos Replace(TextPos a, TextPos b, const char* text, size_t len);
    /* The same over byte offsets [from, to) (clamped to the text). */
    TextPos ReplaceBytes(size_t from, size_t to, const char* text, size_t len);

    /* What an undo or redo step would change: the range now in the text and
     * the bytes it will hold afterwards. The document applies the step
     * through its own replace path and then calls ApplyUndo / ApplyRedo. */
    struct Step {
        TextPos start;
        TextPos end;         /* end of the range now in the text */
        std::string text;    /* what the range becomes */
    };
    bool CanUndo() const { return m_undoPos > 0; }
    bool CanRedo() const { return m_undoPos < m_history.size(); }
    Step PeekUndo() const;
    Step PeekRedo() const;
    /* Applies the step to the text without recording; returns its end. */
    TextPos ApplyUndo();
    TextPos ApplyRedo();
    /* Ends merging: the next edit starts a new undo step. */
    void BreakUndoGroup() { m_mergeOpen = false; }
    /* The edits between Begin and End are undone and redone together, as
     * one step of the person's undo (each is still its own Step, applied
     * one after the other). */
    void BeginUndoGroup();
    void EndUndoGroup();
    /* Whether the step PeekUndo gives belongs with the one before it (undo
     * goes on with that one), and whether the step after PeekRedo's belongs
     * with it (redo goes on). */
    bool UndoJoinsPrevious() const { return m_undoPos > 0 && m_history[m_undoPos - 1].joined; }
    bool RedoJoinsNext() const { return m_undoPos + 1 < m_history.size() && m_history[m_undoPos + 1].joined; }

    bool IsModified() const { return m_savePoint != m_undoPos; }
    void SetSavePoint() { m_savePoint = m_undoPos; }
    /* Marks the text modified whatever its history says (a lost save point). */
    void ForceModified() { m_savePoint = (size_t)-1; }

    bool IsBookmark(int line) const;
    void SetBookmark(int line, bool on);
    /* The next marked line after line, wrapping to the first; -1 when none. */
    int NextBookmark(int line) const;
    int PrevBookmark(int line) const;

private:
    struct Edit {
        size_t pos;
        std::string removed;
        std::string inserted;
        bool joined = false;   /* undone and redone with the edit before */
    };
    unsigned char ByteAt(size_t pos) const { return pos < m_text.Length() ? (unsigned char)m_text.At(pos) : 0; }
    void RawDelete(size_t pos, size_t n);
    void RawInsert(size_t pos, const char* text, size_t n);
    /* One line end goes: the line starts and the marks follow. */
    void DropLine(int line);
    std::string Bytes(size_t pos, size_t n) const;

    GapBuffer<char> m_text;
    LineStarts m_lines;
    std::vector<int> m_marks;   /* bookmarked lines, ascending */
    std::vector<Edit> m_history;
    size_t m_undoPos = 0;
    size_t m_savePoint = 0;
    bool m_mergeOpen = false;
    bool m_groupOpen = false;
    bool m_groupHasEdit = false;
};

TP_END_EXPORTS
}  // namespace tp

#endif
