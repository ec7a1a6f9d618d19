// The code address of a non-virtual member function, for the export tables
// that the host DLLs register under decorated names.
#ifndef TP_CFG_PMF_H
#define TP_CFG_PMF_H

#include <cstring>

template <class PMF>
void* PmfAddress(PMF pmf)
{
    static_assert(sizeof(pmf) == 2 * sizeof(void*), "Itanium pointer to member function");
    void* p;
    std::memcpy(&p, &pmf, sizeof(p));
    return p;
}

#endif
