#include "BlockWords.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>

namespace tp {

namespace {

typedef QsciScintillaBase Q;

/* Follows the block events of a dry run over some lines with a stack of
 * the open blocks, each with a serial number: the words of one block
 * share its serial. Blocks open before the first line get serials of
 * their own with no word. */
class BlockSerials : public BlockRecorder {
public:
    struct Word { BlockEvent e; int serial; };
    struct Entry { int serial; bool opened; BlockEvent word; };

    void Begin(Sci_Position, uint16_t depth) override {
        stack.clear();
        for (uint16_t k = 0; k < depth; ++k) stack.push_back(Entry{next_++, false, BlockEvent{-1, -1, 0, 0, 0}});
    }
    void Event(const BlockEvent& e) override {
        const size_t d = e.depth;
        if (d == 0 && e.role != BR_STRAY) return;  // a block the full tree did not take
        int serial;
        switch (e.role) {
        case BR_OPEN:
            Resize(d - 1);
            serial = next_++;
            stack.push_back(Entry{serial, true, e});
            break;
        case BR_MIDDLE:
            Resize(d);
            serial = stack[d - 1].serial;
            break;
        case BR_CLOSE:
            Resize(d);
            serial = stack[d - 1].serial;
            stack.resize(d - 1);
            break;
        case BR_CANCEL:
            Resize(d);
            cancelled.push_back(stack[d - 1].serial);
            stack.resize(d - 1);
            return;
        default:  // BR_STRAY
            serial = next_++;
            break;
        }
        if (e.start >= 0) words.push_back(Word{e, serial});
    }
    void End(Sci_Position, bool) override {}

    bool Cancelled(int serial) const { return std::find(cancelled.begin(), cancelled.end(), serial) != cancelled.end(); }

    std::vector<Entry> stack;
    std::vector<Word> words;
    std::vector<int> cancelled;

private:
    /* The stack with `size` blocks; one that is too short gets blocks of unknown words. */
    void Resize(size_t size) {
        while (stack.size() < size) stack.push_back(Entry{next_++, false, BlockEvent{-1, -1, 0, 0, 0}});
        stack.resize(size);
    }
    int next_ = 0;
};

}  // namespace

BlockWords::BlockWords(SciFnDirect fn, sptr_t ptr, ModuleLexer& lexer, std::function<void(Sci_Position)> lexTo)
    : fn_(fn), ptr_(ptr), lexer_(lexer), lexTo_(std::move(lexTo)) {}

std::vector<BlockWords::Range> BlockWords::WordsAt(Sci_Position pos) {
    std::vector<Range> out;
    const Sci_Position len = Call(Q::SCI_GETLENGTH);
    if (pos < 0 || pos > len) return out;
    const Sci_Position lines = Call(Q::SCI_GETLINECOUNT);
    const Sci_Position line = Call(Q::SCI_LINEFROMPOSITION, static_cast<uptr_t>(pos));
    auto lineEnd = [&](Sci_Position l) { return l + 1 < lines ? Call(Q::SCI_POSITIONFROMLINE, static_cast<uptr_t>(l + 1)) : len; };
    lexTo_(lineEnd(line));

    // The word at pos: one that holds it, else one that ends at it.
    BlockSerials here;
    lexer_.Record(line, line, &here);
    const BlockSerials::Word* w = nullptr;
    for (const auto& x : here.words) {
        if (x.e.start <= pos && pos < x.e.end) { w = &x; break; }
        if (x.e.end == pos) w = &x;
    }
    if (!w || here.Cancelled(w->serial)) return out;
    const BlockEvent word = w->e;
    if (word.role == BR_STRAY) {
        out.push_back(Range{word.start, word.end});
        return out;
    }
    const uint16_t d = word.depth;
    // The lines of the block: from after the last line before it that
    // ends with fewer blocks open, to the first that does.
    Sci_Position first = line;
    if (word.role != BR_OPEN) {
        while (first > 0 && lexer_.EndDepth(first - 1) >= d) --first;
    }
    Sci_Position last = line;
    if (word.role != BR_CLOSE) {
        Sci_Position lexedTo = lineEnd(line);
        while (last + 1 < lines && lexer_.EndDepth(last) >= d) {
            ++last;
            if (lineEnd(last) > lexedTo) {
                // Lex ahead in steps, only as far as the block goes.
                lexedTo = lineEnd(std::min(lines - 1, last + 255));
                lexTo_(lexedTo);
            }
        }
    }
    BlockSerials block;
    lexer_.Record(first, last, &block);
    int serial = -1;
    for (const auto& x : block.words)
        if (x.e.start == word.start) serial = x.serial;
    if (serial < 0 || block.Cancelled(serial)) return out;
    for (const auto& x : block.words)
        if (x.serial == serial) out.push_back(Range{x.e.start, x.e.end});
    return out;
}

// ------------------------------------------------------------- block check

void BlockWords::SetCheck(int indicator, int marker) {
    if (indicator_ >= 0) ClearMarks(0, Call(Q::SCI_GETLINECOUNT) - 1);
    indicator_ = indicator;
    marker_ = indicator >= 0 ? marker : -1;
}

void BlockWords::Begin(Sci_Position firstLine, uint16_t depth) {
    firstLine_ = firstLine;
    startDepth_ = depth;
    stack_.assign(depth, Open{BlockEvent{-1, -1, 0, 0, 0}, false});
    broken_.clear();
    outerBrokenAt_.assign(depth, 0);
}

void BlockWords::Event(const BlockEvent& e) {
    if (indicator_ < 0) return;
    const size_t d = e.depth;
    if (d == 0 && e.role != BR_STRAY) return;  // a block the full tree did not take
    // Blocks deeper than the one a word acts on lose their end.
    auto cut = [&](size_t size) {
        while (stack_.size() > size) {
            const Open& o = stack_.back();
            if (o.known) {
                if (o.word.start >= 0) broken_.push_back(o.word);
            } else if (o.word.depth == 0 && stack_.size() <= outerBrokenAt_.size()) {
                outerBrokenAt_[stack_.size() - 1] = 1;
            }
            stack_.pop_back();
        }
        while (stack_.size() < size) stack_.push_back(Open{BlockEvent{-1, -1, 0, 0, 0}, false});
    };
    switch (e.role) {
    case BR_OPEN:
        cut(d - 1);
        stack_.push_back(Open{e, true});
        break;
    case BR_MIDDLE:
        cut(d);
        break;
    case BR_CLOSE:
        cut(d);
        stack_.pop_back();
        break;
    case BR_CANCEL:
        cut(d);
        stack_.pop_back();
        break;
    default:  // BR_STRAY
        if (e.start >= 0) broken_.push_back(e);
        break;
    }
}

void BlockWords::End(Sci_Position lastLine, bool textEnd) {
    if (indicator_ < 0) return;
    if (textEnd) {
        // What is still open never ends.
        for (size_t k = stack_.size(); k-- > 0;) {
            const Open& o = stack_[k];
            if (o.known) {
                if (o.word.start >= 0) broken_.push_back(o.word);
            } else if (k < outerBrokenAt_.size()) {
                outerBrokenAt_[k] = 1;
            }
        }
        stack_.clear();
    }
    const sptr_t current = Call(Q::SCI_GETINDICATORCURRENT);
    Call(Q::SCI_SETINDICATORCURRENT, static_cast<uptr_t>(indicator_));
    ClearMarks(firstLine_, lastLine);
    // The blocks open before the run have their end decided in it (or
    // after it): their marks are set again from what the run found. They
    // are looked for only when one lost its end or a mark lies before.
    if (startDepth_ > 0) {
        const Sci_Position start = Call(Q::SCI_POSITIONFROMLINE, static_cast<uptr_t>(firstLine_));
        const bool anyBroken = std::find(outerBrokenAt_.begin(), outerBrokenAt_.end(), 1) != outerBrokenAt_.end();
        const bool marksBefore = Call(Q::SCI_INDICATORVALUEAT, static_cast<uptr_t>(indicator_), 0) != 0 ||
                                 Call(Q::SCI_INDICATOREND, static_cast<uptr_t>(indicator_), 0) < start;
        if (anyBroken || marksBefore) {
            const std::vector<BlockEvent> openers = OpenersBefore(firstLine_, startDepth_);
            for (size_t k = 0; k < openers.size(); ++k) {
                if (openers[k].start < 0) continue;
                if (outerBrokenAt_[k]) Mark(openers[k]);
                else Unmark(openers[k]);
            }
        }
    }
    for (const BlockEvent& w : broken_) Mark(w);
    broken_.clear();
    Call(Q::SCI_SETINDICATORCURRENT, static_cast<uptr_t>(current));
}

std::vector<BlockEvent> BlockWords::OpenersBefore(Sci_Position line, uint16_t depth) {
    std::vector<BlockEvent> res(depth, BlockEvent{-1, -1, 0, 0, 0});
    int need = depth;
    // Going back, the block at depth k open at `line` opened on the last
    // line where fewer than k blocks were open at some point; on that line
    // its serial is known unless only a middle word of it stood there.
    for (Sci_Position j = line - 1; need > 0 && j >= 0; --j) {
        if (lexer_.MinDepth(j) >= need) continue;
        BlockSerials rec;
        lexer_.Record(j, j, &rec);
        while (need > 0 && static_cast<size_t>(need) <= rec.stack.size() && rec.stack[need - 1].opened) {
            res[need - 1] = rec.stack[need - 1].word;
            --need;
        }
    }
    return res;
}

void BlockWords::Mark(const BlockEvent& w) {
    Call(Q::SCI_INDICATORFILLRANGE, static_cast<uptr_t>(w.start), w.end - w.start);
    if (marker_ < 0) return;
    const Sci_Position line = Call(Q::SCI_LINEFROMPOSITION, static_cast<uptr_t>(w.start));
    if (!(Call(Q::SCI_MARKERGET, static_cast<uptr_t>(line)) & (1 << marker_)))
        Call(Q::SCI_MARKERADD, static_cast<uptr_t>(line), marker_);
}

void BlockWords::Unmark(const BlockEvent& w) {
    if (Call(Q::SCI_INDICATORVALUEAT, static_cast<uptr_t>(indicator_), w.start) == 0 &&
        Call(Q::SCI_INDICATOREND, static_cast<uptr_t>(indicator_), w.start) >= w.end)
        return;
    Call(Q::SCI_INDICATORCLEARRANGE, static_cast<uptr_t>(w.start), w.end - w.start);
    const Sci_Position line = Call(Q::SCI_LINEFROMPOSITION, static_cast<uptr_t>(w.start));
    if (marker_ >= 0 && !LineHasMark(line)) Call(Q::SCI_MARKERDELETE, static_cast<uptr_t>(line), marker_);
}

bool BlockWords::LineHasMark(Sci_Position line) const {
    const Sci_Position from = Call(Q::SCI_POSITIONFROMLINE, static_cast<uptr_t>(line));
    const Sci_Position to = Call(Q::SCI_GETLINEENDPOSITION, static_cast<uptr_t>(line));
    return Call(Q::SCI_INDICATORVALUEAT, static_cast<uptr_t>(indicator_), from) != 0 ||
           Call(Q::SCI_INDICATOREND, static_cast<uptr_t>(indicator_), from) < to;
}

void BlockWords::ClearMarks(Sci_Position fromLine, Sci_Position toLine) {
    const Sci_Position lines = Call(Q::SCI_GETLINECOUNT);
    if (toLine >= lines) toLine = lines - 1;
    if (fromLine > toLine) return;
    const Sci_Position from = Call(Q::SCI_POSITIONFROMLINE, static_cast<uptr_t>(fromLine));
    const Sci_Position to = toLine + 1 < lines ? Call(Q::SCI_POSITIONFROMLINE, static_cast<uptr_t>(toLine + 1))
                                               : Call(Q::SCI_GETLENGTH);
    // Only a range that holds a mark is cleared: a clear that changes
    // nothing still costs a walk of the indicator's runs.
    if (Call(Q::SCI_INDICATORVALUEAT, static_cast<uptr_t>(indicator_), from) != 0 ||
        Call(Q::SCI_INDICATOREND, static_cast<uptr_t>(indicator_), from) < to) {
        const sptr_t current = Call(Q::SCI_GETINDICATORCURRENT);
        Call(Q::SCI_SETINDICATORCURRENT, static_cast<uptr_t>(indicator_));
        Call(Q::SCI_INDICATORCLEARRANGE, static_cast<uptr_t>(from), to - from);
        Call(Q::SCI_SETINDICATORCURRENT, static_cast<uptr_t>(current));
    }
    if (marker_ < 0) return;
    for (Sci_Position l = Call(Q::SCI_MARKERNEXT, static_cast<uptr_t>(fromLine), 1 << marker_); l >= 0 && l <= toLine;
         l = Call(Q::SCI_MARKERNEXT, static_cast<uptr_t>(l + 1), 1 << marker_))
        Call(Q::SCI_MARKERDELETE, static_cast<uptr_t>(l), marker_);
}

}  // namespace tp
