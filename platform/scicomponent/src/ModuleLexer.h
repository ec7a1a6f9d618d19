/* Lexer 90: colours and folds module-language texts (CP1251) in a
 * Scintilla control whose own lexer is the container lexer. It reads the
 * text through SCI_GETRANGEPOINTER, writes styles with SCI_SETSTYLINGEX
 * and fold levels with SCI_SETFOLDLEVEL, always through the control's real
 * direct function, and keeps a state for each line itself. */
#ifndef TP_SCICOMPONENT_MODULELEXER_H
#define TP_SCICOMPONENT_MODULELEXER_H

#include <ScintillaTypes.h>

#include "BlockEvents.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace tp {

/* Styles of lexer 90. */
enum ModuleStyle {
    MS_DEFAULT = 0,
    MS_COMMENT = 1,
    MS_NUMBER = 2,
    MS_KEYWORD = 3,
    MS_STRING = 4,
    MS_DATE = 5,
    MS_OPERATOR = 6,
    MS_IDENTIFIER = 7,
    MS_USERWORD = 10,
};

/* Block categories (bits of the SCI_FOLDBYCATEGORY mask). */
enum BlockCategory {
    BC_CUSTOM = 1,
    BC_COMMENT = 2,
    BC_METHOD = 4,
    BC_CONDITION = 8,
    BC_LOOP = 16,
};

/* Case-insensitive set of CP1251 words, each with a byte of flag bits. */
class WordTable {
public:
    static const uint32_t kSeed = 2166136261u;
    /* One step of the hash over a word's lower-case bytes (FNV-1a). */
    static uint32_t Step(uint32_t h, unsigned char c) { return (h ^ c) * 16777619u; }

    void Clear();
    /* Adds a word, or adds the bits to a word already there. */
    void Add(const char* word, size_t len, uint8_t bits);
    /* Adds every blank-separated word of a list. */
    void AddList(const char* words, uint8_t bits);
    /* The bits of a word already folded to lower case (hash: Step over
     * its bytes from kSeed), 0 when absent. */
    uint8_t Find(const unsigned char* lower, size_t len, uint32_t hash) const {
        if (count_ == 0) return 0;
        return slots_[SlotOf(lower, len, hash | 1u)].value;
    }
    uint8_t Find(const unsigned char* lower, size_t len) const;
    /* False when no word of this length starts with this lower-case byte:
     * most identifiers are turned away without hashing them. */
    bool MayHold(unsigned char firstLower, size_t len) const {
        return len - 1 < 64 && (lengths_[firstLower] >> (len - 1)) & 1u;
    }

private:
    struct Slot { uint32_t hash; uint32_t offset; uint16_t len; uint8_t value; };
    void Grow();
    /* The slot holding the word, or the empty slot where it would go. The
     * hash is never 0: 0 marks an empty slot. */
    size_t SlotOf(const unsigned char* lower, size_t len, uint32_t hash) const {
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (!s.hash) return i;
            if (s.hash == hash && s.len == len && Equal(pool_.data() + s.offset, lower, len)) return i;
        }
    }
    /* Whether n bytes are equal. Words are short, and a call of memcmp
     * costs more than the few loads that cover them (overlapping at the
     * ends). */
    static bool Equal(const char* a, const unsigned char* b, size_t n) {
        if (n >= 8 && n <= 16) {
            uint64_t x, y, u, v;
            std::memcpy(&x, a, 8); std::memcpy(&y, b, 8);
            std::memcpy(&u, a + n - 8, 8); std::memcpy(&v, b + n - 8, 8);
            return ((x ^ y) | (u ^ v)) == 0;
        }
        if (n >= 4 && n < 8) {
            uint32_t x, y, u, v;
            std::memcpy(&x, a, 4); std::memcpy(&y, b, 4);
            std::memcpy(&u, a + n - 4, 4); std::memcpy(&v, b + n - 4, 4);
            return ((x ^ y) | (u ^ v)) == 0;
        }
        return std::memcmp(a, b, n) == 0;
    }
    std::vector<Slot> slots_;
    std::string pool_;
    size_t count_ = 0;
    /* Per first lower-case byte, bit n - 1 set when a word of n bytes
     * (1 <= n <= 64) starts with it. */
    uint64_t lengths_[256] = {};
};

/* The stacks of open blocks of a text, as a tree: a stack is a node, its
 * top block the node's kind, the rest of it the node's parent. Lines keep
 * the id of their stack in their line state, so equal stacks share one id.
 * Every kind of block is on the stacks; only the kinds that fold count in
 * a node's fold depth.
 * The tree is bounded: a push that would pass the bound keeps the stack
 * as it is and marks the tree full (the lexer then starts it afresh). */
class BlockTree {
public:
    enum Kind : uint8_t { K_NONE = 0, K_CUSTOM, K_COMMENT, K_METHOD, K_IF, K_LOOP, K_TRY };
    struct Node { uint32_t parent; uint16_t depth; uint16_t foldDepth; uint8_t kind; };

    explicit BlockTree(size_t maxNodes);
    /* Only the empty stack (id 0) is left. */
    void Reset();
    /* The kinds that fold (bit 1 << kind each); a change starts the tree
     * afresh. Returns whether it changed. */
    bool SetFoldKinds(unsigned mask);
    /* The stack with a block of this kind on top of the stack node. */
    uint32_t Push(uint32_t node, Kind kind);
    /* The stack below the nearest block of this kind, or node itself when
     * no such block is open. */
    uint32_t CloseTo(uint32_t node, Kind kind) const;
    /* The stack down to its nearest custom block (the empty stack when
     * none is open). */
    uint32_t PopToCustom(uint32_t node) const;
    /* The block category (BC_*) of a kind, 0 for none. */
    static int CategoryOf(uint8_t kind);
    bool Folds(uint8_t kind) const { return (foldKinds_ >> kind) & 1u; }

    const Node& operator[](uint32_t node) const { return nodes_[node]; }
    size_t Size() const { return nodes_.size(); }
    /* Whether a push has found the tree full since the last ClearFull. */
    bool Full() const { return full_; }
    void ClearFull() { full_ = false; }

private:
    size_t maxNodes_;
    unsigned foldKinds_ = 0;
    bool full_ = false;
    std::vector<Node> nodes_;
    std::unordered_map<uint64_t, uint32_t> index_;
};

/* The lexer's properties: which blocks fold and the marks of custom
 * blocks. */
struct FoldOptions {
    bool fold = false;
    bool comments = false;
    bool loops = false;
    bool conditions = false;
    bool methods = false;
    bool custom = false;
    unsigned char openChar = '{';
    unsigned char closeChar = '}';
};

class ModuleLexer {
public:
    /* fn/ptr: the control's real direct function. maxNodes bounds the
     * lexer's tree of block stacks (0: the default); when it fills up the
     * tree starts afresh and the text lexes again from the first line. */
    ModuleLexer(SciFnDirect fn, sptr_t ptr, size_t maxNodes = 0);

    /* Keyword set 0 (style 3) and set 1 (style 10); other sets are ignored.
     * Returns true when the set was one of the two. The caller invalidates
     * the styling when the lexer is in use. */
    bool SetKeywords(int set, const char* words);
    /* Takes a property the lexer reads ("fold", "fold.comments", ...).
     * Returns true when it changed how the text lexes. */
    bool SetProperty(const char* key, const char* value);

    /* Styles and folds from the first line whose state is not known up to
     * the end of the line holding endPos - 1 (endPos < 0: the whole text). */
    void Lex(Sci_Position endPos);
    /* Makes the next Lex start from the first line. */
    void Invalidate();

    /* The category of the block that a line heads (0 for none), from the
     * line's state: valid for lexed lines. */
    int HeaderCategory(Sci_Position line) const;
    /* Whether a lexed line is a branch of the block before it (Иначе,
     * ИначеЕсли, Исключение): it closes one part and opens the next. */
    bool IsBranch(Sci_Position line) const;
    /* The state the lexer keeps for a line (0 for a line never lexed): what
     * the control answers SCI_GETLINESTATE with. Valid for lexed lines. */
    uint32_t StateOfLine(Sci_Position line) const {
        return line >= 0 && static_cast<size_t>(line) < lineStates_.size() ? lineStates_[static_cast<size_t>(line)] : 0u;
    }
    /* Whether the states go to Scintilla's line states too (SCI_SETLINESTATE,
     * on unless turned off): a control that answers SCI_GETLINESTATE with
     * StateOfLine needs none of them. */
    void SetStatesInScintilla(bool on) { mirror_ = on; }
    /* The number of lines the store of states holds. */
    Sci_Position StateLines() const { return static_cast<Sci_Position>(lineStates_.size()); }
    /* Number of block stacks the lexer's tree holds. */
    size_t StackCount() const { return tree_.Size(); }

    /* The recorder that hears the block words of every lex run (null: none). */
    void SetRecorder(BlockRecorder* rec) { recorder_ = rec; }
    /* A dry run over lexed lines [firstLine, lastLine]: the block words go
     * to rec as the lexer meets them; styles, levels and states stay. */
    void Record(Sci_Position firstLine, Sci_Position lastLine, BlockRecorder* rec);
    /* The number of blocks open at the end of a lexed line (0 for line -1),
     * folding or not. */
    uint16_t EndDepth(Sci_Position line) const;
    /* A number of blocks no greater than the fewest open at any point of a
     * lexed line (0 when a block closed inside it below both its ends). */
    uint16_t MinDepth(Sci_Position line) const;

private:
    sptr_t Call(unsigned msg, uptr_t wp = 0, sptr_t lp = 0) const { return fn_(ptr_, msg, wp, lp); }
    void LexRun(Sci_Position endPos);
    void RunLines(Sci_Position line, Sci_Position lastLine, bool dry, BlockRecorder* rec);
    void UpdateFoldKinds();
    void RebuildWords();

    SciFnDirect fn_;
    sptr_t ptr_;

    std::string list0_, list1_;
    /* Every word the lexer knows: bit 0 keyword set 0, bit 1 set 1,
     * bits 2-6 the block token of the language's block words. */
    WordTable words_;
    FoldOptions opts_;
    bool lexing_ = false;
    bool recording_ = false;
    bool mirror_ = true;
    BlockRecorder* recorder_ = nullptr;
    BlockTree tree_;
    std::vector<char> styles_;         // one chunk of styles, all default between runs
    std::vector<unsigned char> text_;  // the last line with a line end after it
    std::vector<uint32_t> lineStates_; // per line of the text, as lexed
};

}  // namespace tp

#endif
