// The app's heap settings, made at the start of main (and by whatever
// measures the app as it runs).
#ifndef TP_HEAP_H
#define TP_HEAP_H

#include <malloc.h>

namespace tp {

// Blocks of 128 KiB and more (a module's text and the copies of it that an
// open makes on its way into the host's store and the editor, the editor's
// own buffers) are mapped from the system one by one and given back to it
// when they are freed. glibc's default moves that limit up to the size of
// each such block freed, so that after the first open every text-sized
// block comes from the heap, whose freed pages stay resident: with a
// 3.5 MB module open that kept some 11 MB of freed copies in memory.
inline void SetUpHeap()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace tp

#endif
