/* The text store behind the host's text documents: CP1251 bytes kept as
 * lines (the CR LF between lines is implied, so a file reads back byte for
 * byte), one record per edit for undo and redo, a modified flag measured
 * against the last save point, and a bookmark flag per line that moves with
 * its line. An edit touches only the lines it covers: no whole-text copy. */
#ifndef TP_TEXTSTORE_H
#define TP_TEXTSTORE_H

#include <windef.h>

#include <string>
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

class TextStore {
public:
    TextStore();

    /* Whole text. SetText splits on CR LF; a lone CR or LF stays a byte of
     * its line. Load clears the history and the modified flag; SetText is
     * an edit like any other (undoable, marks the text modified). */
    void Load(const char* data, size_t len);
    std::string GetText() const;
    size_t GetLength() const;

    int LineCount() const { return (int)m_lines.size(); }
    const std::string& Line(int line) const { return m_lines[line].text; }
    /* A position moved into the text: line to [0, count), column to the line. */
    TextPos Clamp(TextPos pos) const;
    std::string GetRange(TextPos a, TextPos b) const;

    /* Replaces [a, b) (ordered here, clamped) by text; returns where the new
     * text ends. Records one undo step unless it merges with the previous
     * one (typing at the end of the last insertion). */
    TextPos Replace(TextPos a, TextPos b, const char* text, size_t len);

    /* What an undo or redo step would change: the range now in the text and
     * the bytes it will hold afterwards. The document applies the step
     * through its own replace path and then calls CommitUndo / CommitRedo. */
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
    struct LineRec {
        std::string text;
        bool mark = false;
    };
    struct Edit {
        TextPos start;
        std::string removed;
        std::string inserted;
    };
    TextPos RawReplace(TextPos a, TextPos b, const char* text, size_t len);
    static TextPos EndOf(TextPos start, const std::string& text);

    std::vector<LineRec> m_lines;
    std::vector<Edit> m_history;
    size_t m_undoPos = 0;
    size_t m_savePoint = 0;
    bool m_mergeOpen = false;
};

TP_END_EXPORTS
}  // namespace tp

#endif
