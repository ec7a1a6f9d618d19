// Barriers to the optimiser for host code that a plug-in may replace.
#ifndef TP_CFG_OPAQUE_H
#define TP_CFG_OPAQUE_H

// A function whose first bytes a plug-in may overwrite with a jump: every
// call, from inside its own library too, must enter the one real body.
#define TP_PATCHABLE __attribute__((noinline, noipa))

// Hides an object's dynamic type from the optimiser, so that a virtual call
// through the pointer always goes through the object's table of virtual
// functions (entries that a plug-in may have replaced).
template <class T>
inline T* Opaque(T* p)
{
    asm volatile("" : "+r"(p));
    return p;
}

#endif
