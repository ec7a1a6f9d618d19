/* Fold-state blocks of SCI_SAVEFOLDSTATE / SCI_RESTOREFOLDSTATE.
 *
 * Layout (all fields 32-bit, native byte order):
 *   magic 'TPFS', version 1, capacity (bytes allocated), size (bytes used),
 *   line count of the text when saved, number of entries, check (FNV-1a of
 *   the fields before it and of the entries), then one entry per collapsed
 *   fold header in line order: line, fold level, FNV-1a of the line's text.
 *
 * Ownership: the component allocates every block it returns and keeps a
 * registry of them. A block is read only when the registry holds it and its
 * fields agree with its capacity and check; anything else (the caller's
 * 32-byte zero block, a stray pointer) counts as "nothing saved" and is
 * neither read nor written nor freed. Saving into one of our blocks rewrites
 * it in place when it is big enough; otherwise a new block is returned and
 * the old one, which the caller replaces by the result, is freed. Blocks
 * still registered when the process ends are freed then. */
#ifndef TP_SCICOMPONENT_FOLDSTATE_H
#define TP_SCICOMPONENT_FOLDSTATE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tp {

struct FoldStateEntry {
    uint32_t line;
    uint32_t level;
    uint32_t hash;
};

uint32_t FoldStateHash(const unsigned char* p, size_t n);
/* Writes the entries (in line order) into `previous` when it is one of our
 * blocks with room, otherwise into a new block; returns the block to keep. */
void* FoldStateStore(void* previous, uint32_t lineCount, const FoldStateEntry* entries, size_t count);
/* Reads one of our blocks; false (and no entries) for anything else. */
bool FoldStateLoad(const void* block, std::vector<FoldStateEntry>& entries);
/* Number of blocks the component holds (tests). */
size_t FoldStateBlockCount();

}  // namespace tp

#endif
