/* The block words of lexer 90's texts for the editor: the words of the
 * block at a position (its opening word, middle words and end), and the
 * block check that marks the words without a partner with an indicator and
 * a margin marker as the lexer lexes. Both read what the lexer's block step
 * reports (BlockEvents.h): the words it found outside strings and comments
 * and what each did to the stack of open blocks. */
#ifndef TP_SCICOMPONENT_BLOCKWORDS_H
#define TP_SCICOMPONENT_BLOCKWORDS_H

#include "BlockEvents.h"
#include "ModuleLexer.h"

#include <functional>
#include <vector>

namespace tp {

class BlockWords : public BlockRecorder {
public:
    struct Range { Sci_Position start, end; };

    /* real: the control's real Scintilla. lexTo(pos): lexes the text up to
     * pos when it is not lexed that far yet. */
    BlockWords(SciFnDirect fn, sptr_t ptr, ModuleLexer& lexer, std::function<void(Sci_Position)> lexTo);

    /* The words of the block whose word holds pos or ends at pos, in text
     * order; empty when there is none. A word with no partner is a block
     * of its own. */
    std::vector<Range> WordsAt(Sci_Position pos);

    /* The block check: indicator (-1: off) and marker (-1: none) it marks
     * with. The marks come as the lexer lexes. */
    void SetCheck(int indicator, int marker);
    bool CheckOn() const { return indicator_ >= 0; }

    // BlockRecorder: the lexer's real runs while the check is on.
    void Begin(Sci_Position firstLine, uint16_t depth) override;
    void Event(const BlockEvent& e) override;
    void End(Sci_Position lastLine, bool textEnd) override;

private:
    struct Open { BlockEvent word; bool known; };
    sptr_t Call(unsigned msg, uptr_t wp = 0, sptr_t lp = 0) const { return fn_(ptr_, msg, wp, lp); }
    /* The opening words of the blocks open at the start of line `line`,
     * by depth (index 0: depth 1). */
    std::vector<BlockEvent> OpenersBefore(Sci_Position line, uint16_t depth);
    void Mark(const BlockEvent& w);
    void Unmark(const BlockEvent& w);
    bool LineHasMark(Sci_Position line) const;
    void ClearMarks(Sci_Position fromLine, Sci_Position toLine);

    SciFnDirect fn_;
    sptr_t ptr_;
    ModuleLexer& lexer_;
    std::function<void(Sci_Position)> lexTo_;
    int indicator_ = -1;
    int marker_ = -1;

    // The run being checked.
    Sci_Position firstLine_ = 0;
    uint16_t startDepth_ = 0;
    std::vector<Open> stack_;         // open blocks, by depth
    std::vector<BlockEvent> broken_;  // words found without a partner in the run
    bool outerBroken_ = false;        // a block open before the run lost its end in it
    std::vector<char> outerBrokenAt_; // by depth - 1, for those blocks
};

}  // namespace tp

#endif
