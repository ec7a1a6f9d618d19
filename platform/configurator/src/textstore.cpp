#include "tp/textstore.h"

#include <algorithm>
#include <cstring>

namespace tp {

TextStore::TextStore() : m_lines(1) {}

void TextStore::Load(const char* data, size_t len)
{
    m_lines.assign(1, LineRec());
    RawReplace(TextPos(0, 0), TextPos(0, 0), data, len);
    m_history.clear();
    m_undoPos = m_savePoint = 0;
    m_mergeOpen = false;
}

std::string TextStore::GetText() const
{
    std::string out;
    out.reserve(GetLength());
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i) out += "\r\n";
        out += m_lines[i].text;
    }
    return out;
}

size_t TextStore::GetLength() const
{
    size_t n = (m_lines.size() - 1) * 2;
    for (const LineRec& l : m_lines) n += l.text.size();
    return n;
}

TextPos TextStore::Clamp(TextPos pos) const
{
    if (pos.line < 0) return TextPos(0, 0);
    if (pos.line >= LineCount()) {
        int last = LineCount() - 1;
        return TextPos(last, (int)m_lines[last].text.size());
    }
    int len = (int)m_lines[pos.line].text.size();
    return TextPos(pos.line, std::max(0, std::min(pos.col, len)));
}

std::string TextStore::GetRange(TextPos a, TextPos b) const
{
    a = Clamp(a);
    b = Clamp(b);
    if (b < a) std::swap(a, b);
    if (a.line == b.line) return m_lines[a.line].text.substr(a.col, b.col - a.col);
    std::string out = m_lines[a.line].text.substr(a.col);
    for (int l = a.line + 1; l < b.line; ++l) {
        out += "\r\n";
        out += m_lines[l].text;
    }
    out += "\r\n";
    out.append(m_lines[b.line].text, 0, b.col);
    return out;
}

TextPos TextStore::EndOf(TextPos start, const std::string& text)
{
    TextPos end = start;
    size_t lineStart = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\r' && text[i + 1] == '\n') {
            ++end.line;
            lineStart = i + 2;
            ++i;
        }
    }
    if (end.line == start.line)
        end.col = start.col + (int)text.size();
    else
        end.col = (int)(text.size() - lineStart);
    return end;
}

/* Splits text at CR LF into the pieces that become lines. */
static void SplitLines(const char* text, size_t len, std::vector<std::string>& pieces)
{
    size_t begin = 0;
    for (size_t i = 0; i + 1 < len; ++i) {
        if (text[i] == '\r' && text[i + 1] == '\n') {
            pieces.emplace_back(text + begin, i - begin);
            begin = i + 2;
            ++i;
        }
    }
    pieces.emplace_back(text + begin, len - begin);
}

TextPos TextStore::RawReplace(TextPos a, TextPos b, const char* text, size_t len)
{
    std::vector<std::string> pieces;
    SplitLines(text, len, pieces);

    std::string& first = m_lines[a.line].text;
    std::string tail = m_lines[b.line].text.substr(b.col);
    bool headMark = m_lines[a.line].mark;
    first.erase(a.col);
    first += pieces[0];

    // Lines a+1..b go; pieces 1..n-1 come in their place. A bookmark stays
    // with the line it was on: the first line keeps its own, a removed
    // line's mark goes with it.
    int removed = b.line - a.line;
    int added = (int)pieces.size() - 1;
    int common = std::min(removed, added);
    // When as many lines come as go (an indented block, a line rewritten in
    // place) each line keeps its mark; otherwise the lines are new.
    for (int i = 0; i < common; ++i) {
        m_lines[a.line + 1 + i].text = std::move(pieces[1 + i]);
        if (removed != added) m_lines[a.line + 1 + i].mark = false;
    }
    if (removed > added) {
        m_lines.erase(m_lines.begin() + a.line + 1 + added, m_lines.begin() + a.line + 1 + removed);
    } else if (added > removed) {
        std::vector<LineRec> extra(added - removed);
        for (int i = 0; i < added - removed; ++i) extra[i].text = std::move(pieces[1 + common + i]);
        m_lines.insert(m_lines.begin() + a.line + 1 + removed, std::make_move_iterator(extra.begin()),
                       std::make_move_iterator(extra.end()));
    }
    int lastLine = a.line + added;
    TextPos end(lastLine, (int)m_lines[lastLine].text.size());
    m_lines[lastLine].text += tail;
    // Line breaks typed at the very start of a marked line push its text
    // down: the mark follows the text.
    if (removed == 0 && added > 0 && a.col == 0 && pieces[0].empty() && headMark) {
        m_lines[a.line].mark = false;
        m_lines[lastLine].mark = true;
    }
    return end;
}

TextPos TextStore::Replace(TextPos a, TextPos b, const char* text, size_t len)
{
    a = Clamp(a);
    b = Clamp(b);
    if (b < a) std::swap(a, b);
    if (a == b && len == 0) return a;
    std::string removed = GetRange(a, b);
    TextPos end = RawReplace(a, b, text, len);

    m_history.resize(m_undoPos);
    if (m_savePoint > m_undoPos && m_savePoint != (size_t)-1) m_savePoint = (size_t)-1;
    bool plainChar = removed.empty() && len == 1 && text[0] != '\r' && text[0] != '\n';
    if (m_mergeOpen && plainChar && m_undoPos > 0 && m_savePoint != m_undoPos) {
        Edit& last = m_history[m_undoPos - 1];
        if (last.removed.empty() && EndOf(last.start, last.inserted) == a) {
            last.inserted.append(text, len);
            return end;
        }
    }
    m_history.push_back(Edit{a, std::move(removed), std::string(text, len)});
    ++m_undoPos;
    m_mergeOpen = plainChar;
    return end;
}

TextStore::Step TextStore::PeekUndo() const
{
    const Edit& e = m_history[m_undoPos - 1];
    return Step{e.start, EndOf(e.start, e.inserted), e.removed};
}

TextStore::Step TextStore::PeekRedo() const
{
    const Edit& e = m_history[m_undoPos];
    return Step{e.start, EndOf(e.start, e.removed), e.inserted};
}

TextPos TextStore::ApplyUndo()
{
    Step s = PeekUndo();
    --m_undoPos;
    m_mergeOpen = false;
    return RawReplace(s.start, s.end, s.text.data(), s.text.size());
}

TextPos TextStore::ApplyRedo()
{
    Step s = PeekRedo();
    ++m_undoPos;
    m_mergeOpen = false;
    return RawReplace(s.start, s.end, s.text.data(), s.text.size());
}

bool TextStore::IsBookmark(int line) const
{
    return line >= 0 && line < LineCount() && m_lines[line].mark;
}

void TextStore::SetBookmark(int line, bool on)
{
    if (line >= 0 && line < LineCount()) m_lines[line].mark = on;
}

int TextStore::NextBookmark(int line) const
{
    int n = LineCount();
    for (int l = std::max(line + 1, 0); l < n; ++l)
        if (m_lines[l].mark) return l;
    for (int l = 0; l < n && l <= line; ++l)
        if (m_lines[l].mark) return l;
    return -1;
}

int TextStore::PrevBookmark(int line) const
{
    int n = LineCount();
    for (int l = std::min(line - 1, n - 1); l >= 0; --l)
        if (m_lines[l].mark) return l;
    for (int l = n - 1; l >= 0 && l >= line; --l)
        if (m_lines[l].mark) return l;
    return -1;
}

}  // namespace tp
