/* Lexer 90 for module-language texts.
 *
 * Styles
 *   0 everything else (blanks, control characters, CP1251 bytes that are
 *     not letters such as « » №), 1 comment from "//" to the line end,
 *     2 number (digits with at most one decimal point followed by digits),
 *     3 word of keyword
 *     set 0 and preprocessor directives ("#" and the word after it), 4 string
 *     in double quotes ("" is a quote inside). A string still open at a line
 *     end goes on on the next line that starts, after blanks, with "|" (the
 *     continuation lines of query texts, string from the line start up to
 *     the closing quote, comment-like text and single quotes included);
 *     blank lines and comment lines ("//" first) between such lines keep it
 *     open but are not string themselves (a quote in such a comment opens
 *     and closes nothing); any other line ends it at the line end before
 *     and is lexed as code from its start. 5 date in single quotes (up to
 *     the next quote on the same line), 6 operators and brackets (all other
 *     ASCII punctuation; "~" and ":" of labels included), 7 identifier, 10
 *     word of keyword set 1.
 *   Words are maximal runs of Latin or CP1251 letters, digits and "_" that
 *   start with a letter or "_"; keywords match whole words without regard to
 *   case (А-Я/а-я, Ё/ё and the other CP1251 letters included). Set 0 wins
 *   over set 1. Line ends take the style of what they end (4 when string
 *   text reaches them, 0 elsewhere).
 *
 * Blocks (every kind is tracked; a kind folds only with "fold" and its own
 * property on, custom blocks are tracked only with their property on)
 *   methods (category 4, "fold.methods"): Процедура/Procedure and
 *     Функция/Function up to КонецПроцедуры/EndProcedure or
 *     КонецФункции/EndFunction. Methods do not nest: a method header closes
 *     whatever is still open down to the nearest custom block. A header whose
 *     parameter list is followed by Далее/Forward (also after Экспорт) is a
 *     forward declaration and opens nothing: Далее counts on the header's
 *     line, or on a later line while the parameter list is still open (then
 *     the lines of the header fold as a small block).
 *   conditions (category 8, "fold.conditions"): Если/If ... КонецЕсли/EndIf;
 *     ИначеЕсли/ElsIf and Иначе/Else close the branch before them and open the
 *     next one on the same line, so each branch is a fold point of the same
 *     block (the line of the branch word sits at the level of the Если line).
 *     Попытка/Try ... Исключение/Except ... КонецПопытки/EndTry belongs to this
 *     category too, Исключение working like Иначе.
 *   loops (category 16, "fold.loops"): Пока/While or Для/For up to
 *     КонецЦикла/EndDo; Цикл/Do is a middle word of the loop on top (it
 *     changes no level).
 *   comment blocks (category 2, "fold.comments"): two or more consecutive
 *     lines that hold nothing but a "//" comment.
 *   custom blocks (category 1, "fold.customblocks"): from a comment whose
 *     first character after "//" is the open character ("fold.openfoldchar",
 *     default 123) to one whose first character is the close character
 *     ("fold.closefoldchar", default 125). Such mark lines are not part of
 *     comment blocks.
 *   A closing word closes the nearest open block of its kind together with
 *   the blocks still open inside it; a closing word with no such block open
 *   is ignored, so unbalanced texts never fold below the base level. Words
 *   inside strings and comments, words after "." (members) and everything on
 *   a preprocessor line (first non-blank "#") open and close nothing. A block
 *   that opens and closes on one line folds nothing.
 *
 * A recorder (BlockEvents.h) may hear every block word with what it did to
 * the stack, in real runs and in dry runs that write nothing.
 *
 * Fold levels are Scintilla's: SC_FOLDLEVELBASE plus the number of blocks
 * open at the line's start; a line that opens a block carries
 * SC_FOLDLEVELHEADERFLAG exactly when the next line is deeper. A line that
 * closes a block and opens another (a branch word) sits at the lower level.
 *
 * Line state, per line, as the line leaves things (the lexer keeps it; the
 * control answers SCI_GETLINESTATE with it):
 *   bit 0 a string open at the line end (whether it goes on is the next
 *   lines' business), bit 1 comment-only line, bit 2 a method header's
 *   parameter list still open, bits 3-7 category of the block the line heads,
 *   bit 8 the line is a branch (it closes a block and opens the next part of
 *   it), bit 31 the stack went below both its depths at the line's start
 *   and end, bits 9-30 the stack of open blocks as a node of a tree of stacks
 *   kept by the lexer (bounded; when it is full it starts afresh and the
 *   text lexes again from the first line). Lexing restarts at the line of
 *   SCI_GETENDSTYLED with the state of the line before it (one line earlier
 *   when that line is a comment line, whose level depends on the line after
 *   it), so an edit restyles from the last line whose state is known.
 *   Scintilla lowers SCI_GETENDSTYLED to every change of the text, and each
 *   run states every line it styles: the lines before the line of
 *   SCI_GETENDSTYLED have neither moved nor changed since their states were
 *   kept. Scintilla's own line states get them only when asked for
 *   (SetStatesInScintilla): each one set costs a message and a modification
 *   that redraws the whole view, for a value nothing but this lexer reads.
 *
 * Code: a run (LexRun) takes each line through four steps, each a small
 * class below: the StyleBuffer hands out the text and gathers the styles of
 * whole lines for SCI_SETSTYLINGEX; the LineStyler styles one line, a state
 * machine over its bytes, and hands block words and custom marks to the
 * BlockStep, which keeps the stack of open blocks (a node of the BlockTree)
 * and gives the line's level; the LevelWriter writes levels and line states.
 * The steps are inlined into the run's loop, which keeps its state in
 * registers (bench/callgrind_counts.sh counts the instructions).
 */
#include "ModuleLexer.h"

#include <Qsci/qsciscintillabase.h>
#include <tp/cp1251.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tp {

namespace {

typedef QsciScintillaBase Q;

enum CharClass : uint8_t { C_BLANK, C_EOL, C_WORD, C_DIGIT, C_QUOTE, C_APOS, C_SLASH, C_HASH, C_OPER, C_OTHER };

enum BlockToken : uint8_t {
    T_NONE = 0, T_METHOD, T_ENDMETHOD, T_IF, T_ELSE, T_ENDIF, T_LOOP, T_ENDLOOP,
    T_TRY, T_EXCEPT, T_ENDTRY, T_FORWARD, T_EXPORT, T_DO,
};

enum : uint32_t {
    LS_STRING = 1u,
    LS_COMMENTLINE = 2u,
    LS_HEADERCONT = 4u,
    LS_CATSHIFT = 3,
    LS_BRANCH = 1u << 8,
    LS_NODESHIFT = 9,
    LS_NODEMASK = (1u << 22) - 1,
    LS_DIP = 1u << 31,
};

// Line states hold node ids in 22 bits; the tree is reset long before.
const size_t kDefaultMaxNodes = size_t(1) << 18;
const size_t kMaxNodes = size_t(1) << 22;
const uint16_t kMaxDepth = 3000;
// Bytes of styles handed to Scintilla at a time (whole lines).
const size_t kStyleChunk = 16384;

struct Tables {
    uint8_t cls[256];
    unsigned char lower[256];
    unsigned char word[256];  // lower case of a letter, digit or "_"; 0 for the rest
    Tables() {
        // Letters with a case (Latin and Cyrillic) are word bytes.
        for (int c = 0; c < 256; ++c) {
            lower[c] = Cp1251Lower(static_cast<unsigned char>(c));
            const bool cased = lower[c] != c || Cp1251Upper(static_cast<unsigned char>(c)) != c;
            cls[c] = cased ? C_WORD : C_OTHER;
        }
        cls[' '] = cls['\t'] = cls['\v'] = cls['\f'] = C_BLANK;
        cls['\r'] = cls['\n'] = C_EOL;
        cls['_'] = C_WORD;
        for (int c = '0'; c <= '9'; ++c) cls[c] = C_DIGIT;
        for (const char* p = "!$%&()*+,-.:;<=>?@[\\]^`{|}~"; *p; ++p) cls[static_cast<unsigned char>(*p)] = C_OPER;
        cls['"'] = C_QUOTE;
        cls['\''] = C_APOS;
        cls['/'] = C_SLASH;
        cls['#'] = C_HASH;
        for (int c = 0; c < 256; ++c) word[c] = (cls[c] == C_WORD || cls[c] == C_DIGIT) ? lower[c] : 0;
    }
};

const Tables& T() {
    static const Tables t;
    return t;
}

/* Sets n bytes to one style. Words are short, and a call of memset costs
 * more than the few stores that cover them (overlapping at the ends). */
inline void FillShort(char* p, size_t n, char v) {
    if (n >= 8 && n <= 16) {
        const uint64_t w = 0x0101010101010101ull * static_cast<unsigned char>(v);
        std::memcpy(p, &w, 8);
        std::memcpy(p + n - 8, &w, 8);
    } else if (n >= 4 && n < 8) {
        const uint32_t w = 0x01010101u * static_cast<unsigned char>(v);
        std::memcpy(p, &w, 4);
        std::memcpy(p + n - 4, &w, 4);
    } else if (n < 4) {
        for (size_t k = 0; k < n; ++k) p[k] = v;
    } else {
        std::memset(p, v, n);
    }
}

}  // namespace

// ---------------------------------------------------------------- WordTable

void WordTable::Clear() {
    slots_.clear();
    pool_.clear();
    count_ = 0;
    std::fill(std::begin(lengths_), std::end(lengths_), 0);
}

void WordTable::Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{0, 0, 0, 0});
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (!s.hash) continue;
        size_t i = s.hash & mask;
        while (slots_[i].hash) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void WordTable::Add(const char* word, size_t len, uint8_t bits) {
    if (len == 0 || len > 0xFFFF || bits == 0) return;
    std::string lower(word, len);
    uint32_t h = kSeed;
    for (char& c : lower) {
        c = static_cast<char>(Cp1251Lower(static_cast<unsigned char>(c)));
        h = Step(h, static_cast<unsigned char>(c));
    }
    h |= 1u;
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const unsigned char* w = reinterpret_cast<const unsigned char*>(lower.data());
    const size_t i = SlotOf(w, len, h);
    if (slots_[i].hash) {
        slots_[i].value |= bits;
        return;
    }
    slots_[i] = Slot{h, static_cast<uint32_t>(pool_.size()), static_cast<uint16_t>(len), bits};
    if (len <= 64) lengths_[static_cast<unsigned char>(lower[0])] |= uint64_t(1) << (len - 1);
    pool_ += lower;
    ++count_;
}

void WordTable::AddList(const char* words, uint8_t bits) {
    if (!words) return;
    const char* p = words;
    while (*p) {
        while (*p && static_cast<unsigned char>(*p) <= ' ') ++p;
        const char* b = p;
        while (*p && static_cast<unsigned char>(*p) > ' ') ++p;
        if (p > b) Add(b, static_cast<size_t>(p - b), bits);
    }
}


uint8_t WordTable::Find(const unsigned char* lower, size_t len) const {
    uint32_t h = kSeed;
    for (size_t i = 0; i < len; ++i) h = Step(h, lower[i]);
    return Find(lower, len, h);
}

// ---------------------------------------------------------------- BlockTree

BlockTree::BlockTree(size_t maxNodes) : maxNodes_(maxNodes) { Reset(); }

void BlockTree::Reset() {
    nodes_.clear();
    index_.clear();
    nodes_.push_back(Node{0, 0, 0, K_NONE});
}

bool BlockTree::SetFoldKinds(unsigned mask) {
    if (mask == foldKinds_) return false;
    foldKinds_ = mask;
    Reset();
    return true;
}

uint32_t BlockTree::Push(uint32_t node, Kind kind) {
    if (nodes_[node].depth >= kMaxDepth) return node;
    if (nodes_.size() >= maxNodes_) {
        full_ = true;
        return node;
    }
    const uint64_t key = (static_cast<uint64_t>(node) << 3) | kind;
    auto it = index_.find(key);
    if (it != index_.end()) return it->second;
    const uint32_t id = static_cast<uint32_t>(nodes_.size());
    const uint16_t foldDepth = static_cast<uint16_t>(nodes_[node].foldDepth + ((foldKinds_ >> kind) & 1u));
    nodes_.push_back(Node{node, static_cast<uint16_t>(nodes_[node].depth + 1), foldDepth, kind});
    index_.emplace(key, id);
    return id;
}

uint32_t BlockTree::CloseTo(uint32_t node, Kind kind) const {
    for (uint32_t n = node; n != 0; n = nodes_[n].parent)
        if (nodes_[n].kind == kind) return nodes_[n].parent;
    return node;
}

uint32_t BlockTree::PopToCustom(uint32_t node) const {
    while (node != 0 && nodes_[node].kind != K_CUSTOM) node = nodes_[node].parent;
    return node;
}

int BlockTree::CategoryOf(uint8_t kind) {
    switch (kind) {
    case K_CUSTOM: return BC_CUSTOM;
    case K_COMMENT: return BC_COMMENT;
    case K_METHOD: return BC_METHOD;
    case K_IF: case K_TRY: return BC_CONDITION;
    case K_LOOP: return BC_LOOP;
    default: return 0;
    }
}

// ------------------------------------------------------- steps of a lex run

namespace {

// The per-line steps below are called once per line or per token of the
// run; they are inlined into the run's loop so that its state stays in
// registers.
#define TP_LEX_INLINE inline __attribute__((always_inline))

/* The control's real direct function. */
struct SciCall {
    SciFnDirect fn;
    sptr_t ptr;
    sptr_t operator()(unsigned msg, uptr_t wp = 0, sptr_t lp = 0) const { return fn(ptr, msg, wp, lp); }
};

/* What a line's state keeps for the lines after it. */
struct LineState {
    uint32_t node = 0;
    bool string = false;
    bool commentLine = false;
    bool headerCont = false;
    bool dip = false;

    static LineState Of(uint32_t ls) {
        LineState s;
        s.node = (ls >> LS_NODESHIFT) & LS_NODEMASK;
        s.dip = ls & LS_DIP;
        s.string = ls & LS_STRING;
        s.commentLine = ls & LS_COMMENTLINE;
        s.headerCont = ls & LS_HEADERCONT;
        return s;
    }
    /* With the category of the block the line heads and whether it is a branch. */
    uint32_t Pack(int category, bool branch) const {
        return (node << LS_NODESHIFT) | (dip ? LS_DIP : 0u) | (static_cast<uint32_t>(category) << LS_CATSHIFT) | (branch ? LS_BRANCH : 0u) |
               (headerCont ? LS_HEADERCONT : 0u) | (commentLine ? LS_COMMENTLINE : 0u) | (string ? LS_STRING : 0u);
    }
};

/* The text of a run and its styles. The text is Scintilla's own; styles
 * gather in a chunk of whole lines that goes to Scintilla before a line
 * that would not fit (a line longer than a chunk gets a chunk of its own
 * size). Everything not written keeps the default style. Positions are
 * relative to Text(), which moves on as chunks are handed over.
 *
 * The scanning loops inside a line stop at its line end without looking at
 * the run's size: every line of the run ends with one but the text's last
 * line, which is copied with a line end after it when it has none. */
class StyleBuffer {
public:
    /* The run [text, text + size) starting at document position start;
     * peek bytes from text on may be read (the line after the run). */
    StyleBuffer(SciCall sci, std::vector<char>& styles, std::vector<unsigned char>& copy, Sci_Position start,
                const unsigned char* text, Sci_Position size, Sci_Position peek, bool dry)
        : sci_(sci), styles_(styles), copy_(copy), s_(text), n_(size), end_(text ? text + peek : nullptr),
          base_(start), dry_(dry) {
        lastLineOpen_ = n_ > 0 && s_[n_ - 1] != '\r' && s_[n_ - 1] != '\n';
        if (!dry_) sci_(Q::SCI_STARTSTYLING, static_cast<uptr_t>(start), 0);
        if (styles_.size() < kStyleChunk) styles_.assign(kStyleChunk, MS_DEFAULT);
        st_ = styles_.data();
    }

    /* At each line start: afterwards the whole line lies in the chunk. */
    TP_LEX_INLINE void StartLine(bool lastLine) {
        if (lastLine && lastLineOpen_) {
            Flush();
            copy_.assign(s_, s_ + n_);
            copy_.push_back('\n');
            s_ = copy_.data();
            end_ = s_ + n_;
            limit_ = 0;
        }
        if (i_ >= limit_ && i_ < n_) Refill();
    }

    const unsigned char* Text() const { return s_; }
    char* Styles() const { return st_; }
    /* The size of the run left from Text() on. */
    Sci_Position Size() const { return n_; }
    /* The end of the bytes that may be read. */
    const unsigned char* End() const { return end_; }
    Sci_Position Pos() const { return i_; }
    void SetPos(Sci_Position i) { i_ = i; }
    /* The document position of Text(). */
    Sci_Position Base() const { return base_; }

    /* Hands the last styles over; a long line's chunk or copy is not kept. */
    void Finish() {
        Flush();
        if (styles_.size() > kStyleChunk) std::vector<char>().swap(styles_);
        if (copy_.capacity() > kStyleChunk) std::vector<unsigned char>().swap(copy_);
    }

private:
    /* Hands the styles of [0, Pos()) to Scintilla and makes Pos() the new 0. */
    void Flush() {
        if (i_ == 0) return;
        if (!dry_) sci_(Q::SCI_SETSTYLINGEX, static_cast<uptr_t>(i_), reinterpret_cast<sptr_t>(st_));
        std::memset(st_, MS_DEFAULT, static_cast<size_t>(i_));
        base_ += i_;
        s_ += i_;
        n_ -= i_;
        limit_ -= i_;
        i_ = 0;
    }
    /* A fresh chunk up to the last LF that it holds, or one as long as the
     * line when none does. */
    void Refill() {
        Flush();
        const Sci_Position room = static_cast<Sci_Position>(styles_.size());
        if (n_ <= room) {
            limit_ = n_;
            return;
        }
        const void* lf = memrchr(s_, '\n', static_cast<size_t>(room));
        if (lf) {
            limit_ = static_cast<const unsigned char*>(lf) - s_ + 1;
            return;
        }
        lf = std::memchr(s_, '\n', static_cast<size_t>(n_));
        limit_ = lf ? static_cast<const unsigned char*>(lf) - s_ + 1 : n_;
        styles_.assign(static_cast<size_t>(limit_), MS_DEFAULT);
        st_ = styles_.data();
    }

    SciCall sci_;
    std::vector<char>& styles_;
    std::vector<unsigned char>& copy_;
    const unsigned char* s_;
    Sci_Position n_;
    const unsigned char* end_;
    char* st_ = nullptr;
    Sci_Position i_ = 0;
    // Every line that starts before limit_ ends inside the chunk.
    Sci_Position limit_ = 0;
    Sci_Position base_;
    const bool dry_;  // styles go nowhere (a dry run for a recorder)
    bool lastLineOpen_ = false;
};

/* Where a line sits in the fold tree. */
struct LineLevel {
    uint16_t level;  // blocks open at the line's start (the lower one for a branch)
    bool header;     // the line opens a block that goes on after it
    bool branch;     // it closes a part of a block and opens the next
    int category;    // of the block it heads, 0 for none
};

/* The block-token step: the stack of open blocks as block words, custom
 * marks and comment lines come, and the level of each line from it. */
class BlockStep {
public:
    BlockStep(BlockTree& tree, const FoldOptions& opts, uint32_t node, bool headerCont, BlockRecorder* rec)
        : tree_(tree), opts_(opts), rec_(rec), node_(node), headerCont_(headerCont) {}

    TP_LEX_INLINE void BeginLine() {
        startDepth_ = minDepth_ = tree_[node_].foldDepth;
        startTree_ = minTree_ = tree_[node_].depth;
        header_ = headerCont_ && tree_[node_].kind == BlockTree::K_METHOD;
        paren_ = header_ ? 1 : 0;
    }
    /* Inside a method header's parameter list or before its end. */
    bool InHeader() const { return header_; }
    TP_LEX_INLINE void HeaderPunct(unsigned char c) {
        if (c == '(') ++paren_;
        else if (c == ')') { if (paren_ > 0) --paren_; }
        else if (c == ';') header_ = false;
    }
    /* A comment whose first character is a custom block's mark m, at
     * [from, to) of the text. */
    TP_LEX_INLINE void Mark(unsigned char m, Sci_Position from, Sci_Position to) {
        const uint32_t closed = (m == opts_.closeChar) ? tree_.CloseTo(node_, BlockTree::K_CUSTOM) : node_;
        if (closed != node_) {
            SetNode(closed);
            Tell(from, to, BR_CLOSE, BlockTree::K_CUSTOM, tree_[node_].depth + 1);
        } else if (m == opts_.openChar) {
            Open(BlockTree::K_CUSTOM, from, to);
        } else {
            Tell(from, to, BR_STRAY, BlockTree::K_CUSTOM, tree_[node_].depth);
        }
    }
    /* A block word outside strings, comments, members and preprocessor
     * lines, at [from, to) of the text. */
    TP_LEX_INLINE void Word(uint8_t tok, Sci_Position from, Sci_Position to) {
        switch (tok) {
        case T_METHOD:
            {
                const uint32_t top = tree_.PopToCustom(node_);
                if (top != node_) SetNode(top);
                Open(BlockTree::K_METHOD, from, to);
                header_ = true;
                paren_ = 0;
            }
            break;
        case T_ENDMETHOD:
            Close(BlockTree::K_METHOD, from, to);
            break;
        case T_FORWARD:
            if (header_ && tree_[node_].kind == BlockTree::K_METHOD) {
                Tell(from, to, BR_CANCEL, BlockTree::K_METHOD, tree_[node_].depth);
                SetNode(tree_[node_].parent);
                header_ = false;
            }
            break;
        case T_IF:
            Open(BlockTree::K_IF, from, to);
            break;
        case T_TRY:
            Open(BlockTree::K_TRY, from, to);
            break;
        case T_ELSE:
        case T_EXCEPT: {
            const BlockTree::Kind k = (tok == T_ELSE) ? BlockTree::K_IF : BlockTree::K_TRY;
            if (node_ != 0 && tree_[node_].kind == k) {
                SetNode(tree_[node_].parent);
                node_ = tree_.Push(node_, k);
                Tell(from, to, BR_MIDDLE, k, tree_[node_].depth);
            } else {
                Tell(from, to, BR_STRAY, k, tree_[node_].depth);
            }
            break;
        }
        case T_ENDIF:
            Close(BlockTree::K_IF, from, to);
            break;
        case T_ENDTRY:
            Close(BlockTree::K_TRY, from, to);
            break;
        case T_LOOP:
            Open(BlockTree::K_LOOP, from, to);
            break;
        case T_DO:
            Tell(from, to, node_ != 0 && tree_[node_].kind == BlockTree::K_LOOP ? BR_MIDDLE : BR_STRAY,
                     BlockTree::K_LOOP, tree_[node_].depth);
            break;
        case T_ENDLOOP:
            Close(BlockTree::K_LOOP, from, to);
            break;
        default:  // T_EXPORT and words that are no block words
            break;
        }
    }
    /* A comment-only line: a comment block opens at the first of two or
     * more such lines and closes at the last. */
    TP_LEX_INLINE void CommentLine(bool prevComment, bool nextComment) {
        if (!prevComment && nextComment) {
            Open(BlockTree::K_COMMENT, -1, -1);
        } else if (prevComment && !nextComment && node_ != 0 && tree_[node_].kind == BlockTree::K_COMMENT) {
            SetNode(tree_[node_].parent);
            Tell(-1, -1, BR_CLOSE, BlockTree::K_COMMENT, tree_[node_].depth + 1);
        }
    }
    /* The level of the line just done. */
    TP_LEX_INLINE LineLevel EndLine() {
        const uint16_t endDepth = tree_[node_].foldDepth;
        dip_ = minTree_ < startTree_ && minTree_ < tree_[node_].depth;
        LineLevel l;
        l.level = (minDepth_ < startDepth_ && endDepth > minDepth_) ? minDepth_ : startDepth_;
        l.header = endDepth > l.level;
        l.branch = l.header && l.level < startDepth_;
        l.category = 0;
        if (l.header) {
            uint32_t a = node_;
            // The folding block at the line's level + 1.
            while (a != 0 && (tree_[a].foldDepth > l.level + 1 || !tree_.Folds(tree_[a].kind))) a = tree_[a].parent;
            l.category = BlockTree::CategoryOf(tree_[a].kind);
        }
        headerCont_ = header_ && paren_ > 0;
        return l;
    }
    uint32_t Node() const { return node_; }
    /* The stack went below both its depths at the line's start and end. */
    bool Dip() const { return dip_; }
    /* A method header's parameter list is still open at the line end. */
    bool HeaderCont() const { return headerCont_; }

private:
    /* Moves to a stack that closed blocks: the line's level is the lowest
     * depth it reaches. */
    void SetNode(uint32_t node) {
        node_ = node;
        if (tree_[node_].foldDepth < minDepth_) minDepth_ = tree_[node_].foldDepth;
        if (tree_[node_].depth < minTree_) minTree_ = tree_[node_].depth;
    }

    /* A block of this kind opens at the word. */
    TP_LEX_INLINE void Open(BlockTree::Kind kind, Sci_Position from, Sci_Position to) {
        const uint32_t pushed = tree_.Push(node_, kind);
        if (pushed == node_) return;  // the tree is full or too deep
        node_ = pushed;
        Tell(from, to, BR_OPEN, kind, tree_[node_].depth);
    }
    /* The word ends the nearest open block of this kind (a stray word when
     * none is open). */
    TP_LEX_INLINE void Close(BlockTree::Kind kind, Sci_Position from, Sci_Position to) {
        const uint32_t closed = tree_.CloseTo(node_, kind);
        if (closed == node_) {
            Tell(from, to, BR_STRAY, kind, tree_[node_].depth);
            return;
        }
        SetNode(closed);
        Tell(from, to, BR_CLOSE, kind, tree_[node_].depth + 1);
    }
    TP_LEX_INLINE void Tell(Sci_Position from, Sci_Position to, BlockRole role, uint8_t kind, int depth) {
        if (rec_) rec_->Event(BlockEvent{from, to, role, kind, static_cast<uint16_t>(depth)});
    }

    BlockTree& tree_;
    const FoldOptions opts_;
    BlockRecorder* const rec_;
    uint32_t node_;
    bool headerCont_;
    bool header_ = false;
    int paren_ = 0;
    uint16_t startDepth_ = 0;  // fold depths (the levels)
    uint16_t minDepth_ = 0;
    uint16_t startTree_ = 0;   // depths of the stack, every kind counted
    uint16_t minTree_ = 0;
    bool dip_ = false;
};

/* Whether the text from p (a line start) holds nothing but a "//" comment
 * that is no custom block's mark. */
bool IsCommentLineAt(const Tables& t, const unsigned char* p, const unsigned char* end, const FoldOptions& opts) {
    while (p < end && t.cls[*p] == C_BLANK) ++p;
    if (end - p < 2 || p[0] != '/' || p[1] != '/') return false;
    if (!opts.custom || end - p < 3 || p[2] == '\r' || p[2] == '\n') return true;
    return p[2] != opts.openChar && p[2] != opts.closeChar;
}

/* The line styler: a state machine over the bytes of one line that writes
 * their styles and hands block words and custom marks to the block step.
 * Between lines it keeps only whether a string is open. */
class LineStyler {
public:
    LineStyler(const WordTable& words, const FoldOptions& opts, BlockStep& blocks, bool inString)
        : t_(T()), words_(words), opts_(opts), blocks_(blocks), inString_(inString) {}

    /* A string is open at the end of the last line styled. */
    bool InString() const { return inString_; }

    /* Styles the line at the buffer's position, its line end included, and
     * moves the position past it. Returns whether the line holds nothing
     * but a comment (a custom block's mark is none). */
    TP_LEX_INLINE bool Line(StyleBuffer& buf) {
        const Tables& t = t_;
        const unsigned char* const s = buf.Text();
        char* const st = buf.Styles();
        const Sci_Position n = buf.Size();
        const Sci_Position base = buf.Base();
        Sci_Position i = buf.Pos();
        bool first = true, commentLine = false, preproc = false, prevDot = false;
        bool inString = inString_;

        // Only an empty last line starts at n; any other line holds a byte
        // at its start and ends at a line end (or the copy's line end at n).
        const bool bytes = i < n;
        // A string open at the previous line end goes on here only when the
        // line starts (after blanks) with "|". A blank line or a comment
        // line keeps it open for a later "|" line without being part of it
        // (its line end is not string either); any other line ends it.
        bool carried = false;
        if (inString && bytes) {
            Sci_Position p = i;
            while (t.cls[s[p]] == C_BLANK) ++p;
            if (s[p] == '|') {
                const Sci_Position b = i;
                while (t.cls[s[i]] != C_EOL) {
                    if (s[i] == '"') {
                        if (s[i + 1] == '"') { i += 2; continue; }
                        ++i;
                        inString = false;
                        break;
                    }
                    ++i;
                }
                std::memset(st + b, MS_STRING, static_cast<size_t>(i - b));
                first = false;
            } else if (t.cls[s[p]] == C_EOL || (s[p] == '/' && s[p + 1] == '/')) {
                // The comment that follows runs to the line end, so no quote
                // of this line touches the string.
                carried = true;
                i = p;
            } else {
                inString = false;
            }
        }
        while (bytes) {
            const unsigned char c = s[i];
            const uint8_t cls = t.cls[c];
            if (cls == C_EOL) break;
            const Sci_Position b = i;
            if (cls == C_BLANK) {
                // Blanks are not tokens: a run of them is skipped in one go.
                do ++i; while (t.cls[s[i]] == C_BLANK);
                continue;
            }
            bool dot = false;
            switch (cls) {
            case C_OTHER:  // control characters, CP1251 signs: default style
                ++i;
                break;
            case C_SLASH:
                if (i + 1 < n && s[i + 1] == '/') {
                    while (t.cls[s[i]] != C_EOL) ++i;
                    std::memset(st + b, MS_COMMENT, static_cast<size_t>(i - b));
                    const bool hasMark = b + 2 < i;
                    const unsigned char m = hasMark ? s[b + 2] : 0;
                    const bool isMark = opts_.custom && hasMark && (m == opts_.openChar || m == opts_.closeChar);
                    if (first && !isMark) commentLine = true;
                    if (isMark) blocks_.Mark(m, base + b, base + b + 3);
                } else {
                    st[i++] = MS_OPERATOR;
                }
                break;
            case C_QUOTE:
                ++i;
                inString = true;
                while (t.cls[s[i]] != C_EOL) {
                    if (s[i] == '"') {
                        if (i + 1 < n && s[i + 1] == '"') { i += 2; continue; }
                        ++i;
                        inString = false;
                        break;
                    }
                    ++i;
                }
                std::memset(st + b, MS_STRING, static_cast<size_t>(i - b));
                break;
            case C_APOS:
                ++i;
                while (t.cls[s[i]] != C_EOL) {
                    if (s[i++] == '\'') break;
                }
                std::memset(st + b, MS_DATE, static_cast<size_t>(i - b));
                break;
            case C_DIGIT:
                while (t.cls[s[i]] == C_DIGIT) ++i;
                if (i + 1 < n && s[i] == '.' && t.cls[s[i + 1]] == C_DIGIT) {
                    ++i;
                    while (t.cls[s[i]] == C_DIGIT) ++i;
                }
                std::memset(st + b, MS_NUMBER, static_cast<size_t>(i - b));
                break;
            case C_HASH:
                ++i;
                if (first) {
                    preproc = true;
                    while (t.cls[s[i]] == C_WORD || t.cls[s[i]] == C_DIGIT) ++i;
                    std::memset(st + b, MS_KEYWORD, static_cast<size_t>(i - b));
                } else {
                    st[b] = MS_OPERATOR;
                }
                break;
            case C_OPER:
                st[i++] = MS_OPERATOR;
                if (c == '.') dot = true;
                else if (blocks_.InHeader()) blocks_.HeaderPunct(c);
                break;
            default: {  // C_WORD
                while (t.word[s[i]]) ++i;
                const size_t wl = static_cast<size_t>(i - b);
                char style = MS_IDENTIFIER;
                uint8_t tok = T_NONE;
                if (words_.MayHold(t.lower[c], wl)) {
                    unsigned char low[64];
                    uint32_t h = WordTable::kSeed;
                    for (size_t k = 0; k < wl; ++k) {
                        low[k] = t.word[s[b + static_cast<Sci_Position>(k)]];
                        h = WordTable::Step(h, low[k]);
                    }
                    const uint8_t v = words_.Find(low, wl, h);
                    if (v & 1) style = MS_KEYWORD;
                    else if (v & 2) style = MS_USERWORD;
                    if (!preproc && !prevDot) tok = static_cast<uint8_t>(v >> 2);
                }
                FillShort(st + b, wl, style);
                if (tok != T_NONE) blocks_.Word(tok, base + b, base + i);
                break;
            }
            }
            first = false;
            prevDot = dot;
        }
        // Line end.
        const Sci_Position eolStart = i;
        if (i < n) {
            i += (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
            if (inString && !carried) std::memset(st + eolStart, MS_STRING, static_cast<size_t>(i - eolStart));
        }
        inString_ = inString;
        buf.SetPos(i);
        return commentLine;
    }

private:
    const Tables& t_;
    const WordTable& words_;
    const FoldOptions opts_;
    BlockStep& blocks_;
    bool inString_;
};

/* The level writer: each line's fold level, and its state into the
 * lexer's store. A line's level is written once the next line's level is
 * known, so that its header flag matches; Scintilla is asked first whether
 * a level differs only for lines that have been lexed before (lines from
 * `known` on have not been lexed since the text came, and Scintilla tells
 * only a change).
 *
 * With `mirror` the states go to Scintilla's line states too (SCI_SETLINESTATE),
 * asked first in the same way. Scintilla's store grows by one line for each
 * state set past its end, moving and clearing memory each time: when the run
 * reaches past it, the state of the run's last line is set first (to the 0
 * that a line past the store's end reads as), so the store has its final
 * size at once and the lines past it whose state is 0 need no message. */
class LevelWriter {
public:
    LevelWriter(SciCall sci, Sci_Position line, Sci_Position lastLine, Sci_Position known, uint32_t* states,
                bool mirror)
        : sci_(sci), known_(known), states_(states), mirror_(mirror),
          sciKnown_(mirror ? sci(Q::SCI_GETMAXLINESTATE) : 0), pendLine_(line - 1),
          pendLevel_(line > 0 ? static_cast<int>(sci(Q::SCI_GETFOLDLEVEL, static_cast<uptr_t>(line - 1))) : 0) {
        if (mirror_ && lastLine >= sciKnown_) sci_(Q::SCI_SETLINESTATE, static_cast<uptr_t>(lastLine), 0);
    }

    TP_LEX_INLINE void Line(Sci_Position cur, const LineLevel& l, uint32_t state) {
        if (pendLine_ >= 0) {
            // The line before heads a fold exactly when this line is deeper.
            const int pendNumber = (pendLevel_ & Q::SC_FOLDLEVELNUMBERMASK) - Q::SC_FOLDLEVELBASE;
            const int fixed = (pendLevel_ & ~Q::SC_FOLDLEVELHEADERFLAG) |
                              (l.level > pendNumber ? Q::SC_FOLDLEVELHEADERFLAG : 0);
            if (pendFromRun_ ? pendLine_ >= known_ || fixed != Level(pendLine_) : fixed != pendLevel_)
                sci_(Q::SCI_SETFOLDLEVEL, static_cast<uptr_t>(pendLine_), fixed);
        }
        pendLine_ = cur;
        pendLevel_ = (Q::SC_FOLDLEVELBASE + l.level) | (l.header ? Q::SC_FOLDLEVELHEADERFLAG : 0);
        pendFromRun_ = true;
        states_[cur] = state;
        if (mirror_ &&
            (cur >= sciKnown_ ? state != 0 : static_cast<uint32_t>(sci_(Q::SCI_GETLINESTATE, static_cast<uptr_t>(cur))) != state))
            sci_(Q::SCI_SETLINESTATE, static_cast<uptr_t>(cur), static_cast<sptr_t>(static_cast<int32_t>(state)));
    }
    /* Writes the last line's level. */
    void Finish() {
        if (pendLine_ >= 0 && pendFromRun_ && (pendLine_ >= known_ || Level(pendLine_) != pendLevel_))
            sci_(Q::SCI_SETFOLDLEVEL, static_cast<uptr_t>(pendLine_), pendLevel_);
    }

private:
    sptr_t Level(Sci_Position line) const { return sci_(Q::SCI_GETFOLDLEVEL, static_cast<uptr_t>(line)); }

    SciCall sci_;
    const Sci_Position known_;
    uint32_t* const states_;
    const bool mirror_;
    const Sci_Position sciKnown_;
    Sci_Position pendLine_;
    int pendLevel_;
    bool pendFromRun_ = false;
};

}  // namespace

// -------------------------------------------------------------- ModuleLexer

namespace {
/* The language's block words, written here in UTF-8; the lexer sees them in CP1251. */
const struct { const char* words; uint8_t token; } kBlockWords[] = {
    {"процедура procedure функция function", T_METHOD},
    {"конецпроцедуры endprocedure конецфункции endfunction", T_ENDMETHOD},
    {"если if", T_IF},
    {"иначеесли elsif иначе else", T_ELSE},
    {"конецесли endif", T_ENDIF},
    {"пока while для for", T_LOOP},
    {"цикл do", T_DO},
    {"конеццикла enddo", T_ENDLOOP},
    {"попытка try", T_TRY},
    {"исключение except", T_EXCEPT},
    {"конецпопытки endtry", T_ENDTRY},
    {"далее forward", T_FORWARD},
    {"экспорт export", T_EXPORT},
};
}  // namespace

ModuleLexer::ModuleLexer(SciFnDirect fn, sptr_t ptr, size_t maxNodes)
    : fn_(fn), ptr_(ptr), tree_(maxNodes ? std::min(maxNodes, kMaxNodes) : kDefaultMaxNodes) {
    RebuildWords();
}

void ModuleLexer::RebuildWords() {
    words_.Clear();
    std::string cp1251;
    for (const auto& b : kBlockWords) {
        Utf8ToCp1251(b.words, cp1251);
        words_.AddList(cp1251.c_str(), static_cast<uint8_t>(b.token << 2));
    }
    words_.AddList(list0_.c_str(), 1);
    words_.AddList(list1_.c_str(), 2);
}

bool ModuleLexer::SetKeywords(int set, const char* words) {
    if (set != 0 && set != 1) return false;
    // Both sets live in one table; rebuild it from the two lists.
    if (set == 0) list0_ = words ? words : "";
    else list1_ = words ? words : "";
    RebuildWords();
    return true;
}

bool ModuleLexer::SetProperty(const char* key, const char* value) {
    if (!key) return false;
    const char* v = value ? value : "";
    const int n = std::atoi(v);
    bool* flag = nullptr;
    if (!std::strcmp(key, "fold")) flag = &opts_.fold;
    else if (!std::strcmp(key, "fold.comments")) flag = &opts_.comments;
    else if (!std::strcmp(key, "fold.loops")) flag = &opts_.loops;
    else if (!std::strcmp(key, "fold.conditions")) flag = &opts_.conditions;
    else if (!std::strcmp(key, "fold.methods")) flag = &opts_.methods;
    else if (!std::strcmp(key, "fold.customblocks")) flag = &opts_.custom;
    if (flag) {
        const bool on = n != 0;
        if (*flag == on) return false;
        *flag = on;
        UpdateFoldKinds();
        return true;
    }
    unsigned char* ch = nullptr;
    unsigned char dflt = 0;
    if (!std::strcmp(key, "fold.openfoldchar")) { ch = &opts_.openChar; dflt = '{'; }
    else if (!std::strcmp(key, "fold.closefoldchar")) { ch = &opts_.closeChar; dflt = '}'; }
    if (!ch) return false;
    const unsigned char c = (*v && n >= 0 && n <= 255) ? static_cast<unsigned char>(n) : dflt;
    if (*ch == c) return false;
    *ch = c;
    return true;
}

void ModuleLexer::Invalidate() {
    const Sci_Position endStyled = Call(Q::SCI_GETENDSTYLED);
    if (endStyled > 0) Call(Q::SCI_STARTSTYLING, 0, 0);
}

bool ModuleLexer::IsBranch(Sci_Position line) const {
    return (StateOfLine(line) & LS_BRANCH) != 0;
}

int ModuleLexer::HeaderCategory(Sci_Position line) const {
    return static_cast<int>((StateOfLine(line) >> LS_CATSHIFT) & 31u);
}

void ModuleLexer::Lex(Sci_Position endPos) {
    if (lexing_) return;
    lexing_ = true;
    tree_.ClearFull();
    LexRun(endPos);
    if (tree_.Full()) {
        // The tree of stacks is full (edits keep adding stacks that no line
        // uses any more): start it afresh and lex again from the first line.
        tree_.Reset();
        tree_.ClearFull();
        Call(Q::SCI_STARTSTYLING, 0, 0);
        LexRun(endPos);
        tree_.ClearFull();
    }
    lexing_ = false;
}

/* One run: the lines from the first whose state is not known (one earlier
 * after a comment line, whose level depends on the line after it) to the
 * line of endPos - 1, each styled, its blocks tracked and its level and
 * state written. */
void ModuleLexer::LexRun(Sci_Position endPos) {
    const Sci_Position len = Call(Q::SCI_GETLENGTH);
    if (endPos < 0 || endPos > len) endPos = len;
    Sci_Position line = Call(Q::SCI_LINEFROMPOSITION, Call(Q::SCI_GETENDSTYLED));
    if (line > 0 && (StateOfLine(line - 1) & LS_COMMENTLINE)) --line;
    Sci_Position lastLine = Call(Q::SCI_LINEFROMPOSITION, endPos);
    if (lastLine < line) lastLine = line;
    RunLines(line, lastLine, false, recorder_);
}

void ModuleLexer::Record(Sci_Position firstLine, Sci_Position lastLine, BlockRecorder* rec) {
    const Sci_Position lineCount = Call(Q::SCI_GETLINECOUNT);
    if (firstLine < 0) firstLine = 0;
    if (lastLine >= lineCount) lastLine = lineCount - 1;
    // A recorder may ask from the end of a real run (its buffers are done
    // with by then), not from inside another dry run.
    if (lastLine < firstLine || recording_) return;
    recording_ = true;
    RunLines(firstLine, lastLine, true, rec);
    recording_ = false;
}

uint16_t ModuleLexer::EndDepth(Sci_Position line) const {
    if (line < 0) return 0;
    const uint32_t node = (StateOfLine(line) >> LS_NODESHIFT) & LS_NODEMASK;
    return node < tree_.Size() ? tree_[node].depth : 0;
}

uint16_t ModuleLexer::MinDepth(Sci_Position line) const {
    if (line < 0) return 0;
    if (StateOfLine(line) & LS_DIP) return 0;
    return std::min(EndDepth(line - 1), EndDepth(line));
}

/* The kinds whose folding is on fold; the others are on the stacks alone. */
void ModuleLexer::UpdateFoldKinds() {
    unsigned mask = 0;
    if (opts_.fold) {
        if (opts_.custom) mask |= 1u << BlockTree::K_CUSTOM;
        if (opts_.comments) mask |= 1u << BlockTree::K_COMMENT;
        if (opts_.methods) mask |= 1u << BlockTree::K_METHOD;
        if (opts_.conditions) mask |= (1u << BlockTree::K_IF) | (1u << BlockTree::K_TRY);
        if (opts_.loops) mask |= 1u << BlockTree::K_LOOP;
    }
    tree_.SetFoldKinds(mask);
}

/* Lines [line, lastLine] styled (the line before them lexed), their blocks
 * tracked for the recorder; a dry run writes nothing to the control. */
void ModuleLexer::RunLines(Sci_Position line, Sci_Position lastLine, bool dry, BlockRecorder* rec) {
    const SciCall sci{fn_, ptr_};
    const Sci_Position len = Call(Q::SCI_GETLENGTH);
    const Sci_Position lineCount = Call(Q::SCI_GETLINECOUNT);
    const Sci_Position start = Call(Q::SCI_POSITIONFROMLINE, line);
    const Sci_Position runEnd = (lastLine + 1 < lineCount) ? Call(Q::SCI_POSITIONFROMLINE, lastLine + 1) : len;
    // The line after the run is read too: whether it is a comment line
    // decides the level of a comment line at the run's end.
    const Sci_Position peekEnd = (lastLine + 2 < lineCount) ? Call(Q::SCI_POSITIONFROMLINE, lastLine + 2) : len;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(
        Call(Q::SCI_GETRANGEPOINTER, static_cast<uptr_t>(start), peekEnd - start));
    if (!text && peekEnd > start) return;

    LineState before = LineState::Of(StateOfLine(line - 1));
    // A state from before the tree was reset: start from the top.
    if (before.node >= tree_.Size()) before = LineState();

    StyleBuffer buf(sci, styles_, text_, start, text, runEnd - start, peekEnd - start, dry);
    BlockStep blocks(tree_, opts_, before.node, before.headerCont, rec);
    if (rec) rec->Begin(line, tree_[before.node].depth);
    LineStyler styler(words_, opts_, blocks, before.string);
    // The store holds a state for each line of the text (0 for the lines
    // never lexed); lines past the text's end are gone.
    const Sci_Position known = static_cast<Sci_Position>(lineStates_.size());
    if (!dry) {
        // The first run sizes the store to the text; a text that grows past
        // it later gets a little room for more lines instead of the vector's
        // doubling, which would keep as much again for lines never typed.
        const size_t lines = static_cast<size_t>(lineCount);
        if (lines > lineStates_.capacity())
            lineStates_.reserve(lineStates_.capacity() ? lines + lines / 32 + 64 : lines);
        lineStates_.resize(lines, 0u);
    }
    LevelWriter levels(sci, line, lastLine, known, lineStates_.data(), mirror_ && !dry);
    const bool foldComments = opts_.fold && opts_.comments;
    const Tables& tables = T();
    bool prevComment = before.commentLine;
    for (Sci_Position cur = line; cur <= lastLine; ++cur) {
        buf.StartLine(cur == lastLine);
        blocks.BeginLine();
        LineState after;
        after.commentLine = styler.Line(buf);
        if (foldComments && after.commentLine) {
            const bool nextComment = cur + 1 < lineCount && IsCommentLineAt(tables, buf.Text() + buf.Pos(), buf.End(), opts_);
            blocks.CommentLine(prevComment, nextComment);
        }
        const LineLevel level = blocks.EndLine();
        after.node = blocks.Node();
        after.string = styler.InString();
        after.headerCont = blocks.HeaderCont();
        after.dip = blocks.Dip();
        if (!dry) levels.Line(cur, level, after.Pack(level.category, level.branch));
        prevComment = after.commentLine;
    }
    if (!dry) levels.Finish();
    buf.Finish();
    if (rec) rec->End(lastLine, lastLine + 1 >= lineCount);
}

}  // namespace tp
