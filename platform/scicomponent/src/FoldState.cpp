/*
 * Keeps saved fold states in heap blocks that the caller holds as bare pointers. FoldStateStore
 * writes a header and the entries into a block and records its address and capacity in one
 * process-wide registry. FoldStateLoad looks the pointer up there before reading a byte through
 * it, then tests the header, the check and the line order. Calls must not overlap, as they share
 * that registry without a lock.
 */
#include "FoldState.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace tp {

namespace {

const uint32_t kMagic = 0x53465054u;  // "TPFS"
const uint32_t kVersion = 1;

struct BlockHeader {
    uint32_t magic;
    uint32_t version;
    uint32_t capacity;
    uint32_t size;
    uint32_t lineCount;
    uint32_t count;
    uint32_t check;
};

/* Blocks the component allocated, with their capacities. */
struct Registry {
    std::unordered_map<const void*, uint32_t> blocks;
    ~Registry() {
        for (auto& b : blocks) std::free(const_cast<void*>(b.first));
    }
};

Registry& Blocks() {
    static Registry r;
    return r;
}

uint32_t Fnv(uint32_t h, const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
    return h;
}

// The check field comes last in the header, so hashing up to its offset leaves it out; the entries
// must number at least h.count.
uint32_t Check(const BlockHeader& h, const FoldStateEntry* entries) {
    uint32_t c = Fnv(2166136261u, &h, offsetof(BlockHeader, check));
    return Fnv(c, entries, sizeof(FoldStateEntry) * h.count);
}

}  // namespace

uint32_t FoldStateHash(const unsigned char* p, size_t n) { return Fnv(2166136261u, p, n); }

void* FoldStateStore(void* previous, uint32_t lineCount, const FoldStateEntry* entries, size_t count) {
    Registry& reg = Blocks();
    const size_t size = sizeof(BlockHeader) + count * sizeof(FoldStateEntry);
    // Too large a save, like a failed allocation below, returns the old pointer with its block
    // unchanged.
    if (size > 0x7FFFFFFFu) return previous;
    auto it = previous ? reg.blocks.find(previous) : reg.blocks.end();
    const bool ours = it != reg.blocks.end();
    void* block = nullptr;
    uint32_t capacity = ours ? it->second : 0;
    // Capacity stays that of the allocation: a 64-byte block (28 header, 3 entries of 12) reused
    // for one entry gets size 40, capacity 64.
    if (ours && capacity >= size) {
        block = previous;
    } else {
        capacity = static_cast<uint32_t>(size);
        block = std::calloc(1, size);
        if (!block) return previous;
        if (ours) {
            // The caller keeps the new block in place of this one.
            reg.blocks.erase(previous);
            std::free(previous);
        }
        reg.blocks.emplace(block, capacity);
    }
    BlockHeader h = {kMagic, kVersion, capacity, static_cast<uint32_t>(size), lineCount,
                     static_cast<uint32_t>(count), 0};
    h.check = Check(h, entries);
    std::memcpy(block, &h, sizeof h);
    if (count) std::memcpy(static_cast<char*>(block) + sizeof h, entries, count * sizeof(FoldStateEntry));
    return block;
}

bool FoldStateLoad(const void* block, std::vector<FoldStateEntry>& entries) {
    entries.clear();
    if (!block) return false;
    Registry& reg = Blocks();
    auto it = reg.blocks.find(block);
    if (it == reg.blocks.end() || it->second < sizeof(BlockHeader)) return false;
    BlockHeader h;
    std::memcpy(&h, block, sizeof h);
    if (h.magic != kMagic || h.version != kVersion || h.capacity != it->second || h.size > h.capacity) return false;
    // Bounds the count before it sizes the vector and the copy: capacity 64 admits (64 - 28) / 12
    // = 3 entries.
    if (h.count > (h.capacity - sizeof h) / sizeof(FoldStateEntry)) return false;
    if (h.size != sizeof h + h.count * sizeof(FoldStateEntry)) return false;
    entries.resize(h.count);
    if (h.count) std::memcpy(entries.data(), static_cast<const char*>(block) + sizeof h, h.count * sizeof(FoldStateEntry));
    if (Check(h, entries.data()) != h.check) {
        entries.clear();
        return false;
    }
    // Store does not test the order, so a block with a matching check can still fail here; equal
    // lines are refused too.
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].line <= entries[i - 1].line) {
            entries.clear();
            return false;
        }
    return true;
}

size_t FoldStateBlockCount() { return Blocks().blocks.size(); }

}  // namespace tp
