// TxtEdt.dll: searching a host text (tp/textfind.h).
#include "tp/textfind.h"

#include <tp/cp1251.h>

namespace tp {

FindState& SharedFindState()
{
    static FindState state;
    return state;
}


bool MatchesAt(std::string_view line, size_t at, std::string_view what, const FindOptions& options)
{
    if (what.empty() || at > line.size() || what.size() > line.size() - at) return false;
    if (options.matchCase) {
        if (line.compare(at, what.size(), what) != 0) return false;
    } else {
        for (size_t i = 0; i < what.size(); ++i)
            if (Cp1251Lower((unsigned char)line[at + i]) != Cp1251Lower((unsigned char)what[i])) return false;
    }
    if (options.wholeWord) {
        size_t end = at + what.size();
        if (at > 0 && Cp1251IsWordByte((unsigned char)line[at - 1])) return false;
        if (end < line.size() && Cp1251IsWordByte((unsigned char)line[end])) return false;
    }
    return true;
}

namespace {

// The first match in [lo, hi) of starts, or npos.
size_t FirstIn(std::string_view t, std::string_view what, const FindOptions& o, size_t lo, size_t hi)
{
    for (size_t at = lo; at < hi && at + what.size() <= t.size(); ++at)
        if (MatchesAt(t, at, what, o)) return at;
    return std::string_view::npos;
}

// The last match starting in [lo, hi), or npos.
size_t LastIn(std::string_view t, std::string_view what, const FindOptions& o, size_t lo, size_t hi)
{
    if (what.size() > t.size()) return std::string_view::npos;
    hi = std::min(hi, t.size() - what.size() + 1);
    for (size_t at = hi; at-- > lo;)
        if (MatchesAt(t, at, what, o)) return at;
    return std::string_view::npos;
}

}  // namespace

bool FindInStore(const TextStore& store, std::string_view what, const FindOptions& options, TextPos from,
                 TextPos* matchStart)
{
    const int n = store.LineCount();
    if (what.empty() || n <= 0) return false;
    from = store.Clamp(from);
    const size_t npos = std::string_view::npos;
    // Each line once, the line of `from` twice when the search wraps: the
    // part on the far side of `from` first, the rest last.
    const int steps = options.wrap ? n + 1 : (options.down ? n - from.line : from.line + 1);
    for (int i = 0; i < steps; ++i) {
        const bool first = i == 0, last = i == n;
        const int line = options.down ? (from.line + i) % n : ((from.line - i) % n + n) % n;
        std::string_view t = store.Line(line);
        size_t at;
        if (options.down) {
            size_t lo = first ? (size_t)from.col : 0, hi = last ? (size_t)from.col : npos;
            at = FirstIn(t, what, options, lo, hi);
        } else {
            // Backward a match ends at or before `from`; after wrapping, the
            // matches of the line that end after it.
            size_t col = (size_t)from.col;
            size_t hi = first ? (col >= what.size() ? col - what.size() + 1 : 0) : npos;
            size_t lo = last ? (col >= what.size() ? col - what.size() + 1 : 0) : 0;
            at = LastIn(t, what, options, lo, hi);
        }
        if (at != npos) {
            *matchStart = TextPos(line, (int)at);
            return true;
        }
    }
    return false;
}

}  // namespace tp
