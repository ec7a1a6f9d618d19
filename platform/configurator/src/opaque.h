// Hides an object's dynamic type from the optimiser, so that a virtual call
// through the pointer always goes through the object's table of virtual
// functions (entries that a plug-in may have replaced).
#ifndef TP_CFG_OPAQUE_H
#define TP_CFG_OPAQUE_H

template <class T>
inline T* Opaque(T* p)
{
    asm volatile("" : "+r"(p));
    return p;
}

#endif
