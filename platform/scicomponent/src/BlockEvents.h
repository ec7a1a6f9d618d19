/* What lexer 90's block step tells about each block word it meets: the
 * events a recorder receives while the lexer runs over lines (for real, or
 * in a dry run that writes nothing to the control). */
#ifndef TP_SCICOMPONENT_BLOCKEVENTS_H
#define TP_SCICOMPONENT_BLOCKEVENTS_H

#include <ScintillaTypes.h>

#include <cstdint>

namespace tp {

/* What a block word did to the stack of open blocks. */
enum BlockRole : uint8_t {
    BR_OPEN,    // opened a block at `depth`; deeper blocks still open were closed without their end
    BR_MIDDLE,  // a middle word (Иначе, Исключение, Цикл ...) of the block at `depth`
    BR_CLOSE,   // ended the block at `depth`; deeper blocks still open were closed without their end
    BR_STRAY,   // a closing or middle word with no block of its kind to act on
    BR_CANCEL,  // Далее: the method header at `depth` is a forward declaration, no block
};

struct BlockEvent {
    Sci_Position start;  // the word (or custom mark) in the text; -1 for a comment block
    Sci_Position end;
    uint8_t role;   // BlockRole
    uint8_t kind;   // BlockTree::Kind of the block
    uint16_t depth; // of the block (1 for a block at the top level)
};

class BlockRecorder {
public:
    virtual ~BlockRecorder() {}
    /* A run starts at firstLine with `depth` blocks open before it. */
    virtual void Begin(Sci_Position firstLine, uint16_t depth) = 0;
    virtual void Event(const BlockEvent& e) = 0;
    /* The run ended after lastLine; textEnd when that is the text's last line. */
    virtual void End(Sci_Position lastLine, bool textEnd) = 0;
};

}  // namespace tp

#endif
