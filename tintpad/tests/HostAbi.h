// Binary facts of the host interface, gathered once from the plug-in's own
// declarations (HostAbiMirror.cpp) and once from the Configurator's
// (test_host_abi.cpp), so that the two can be compared.
#ifndef TINTPAD_TESTS_HOSTABI_H
#define TINTPAD_TESTS_HOSTABI_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

// The slot of a virtual function in its class's table, from an Itanium
// pointer to member function ((offset + 1) for a virtual one), or -1.
template <class PMF>
long VirtualSlot(PMF pmf)
{
    struct { uintptr_t ptr; ptrdiff_t adj; } rep;
    static_assert(sizeof(PMF) == sizeof(rep), "Itanium pointer to member function");
    memcpy(&rep, &pmf, sizeof rep);
    return (rep.ptr & 1) ? (long)((rep.ptr - 1) / sizeof(void*)) : -1;
}

struct AbiFacts {
    std::map<std::string, size_t> sizes;     // class -> sizeof
    std::map<std::string, size_t> offsets;   // class::member -> byte offset
    std::map<std::string, long> slots;       // class::function -> slot
    std::map<std::string, int> recordSizes;  // class -> size in its run-time class record
};

AbiFacts MirrorFacts();

#endif
