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
#include <vector>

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

// A class's table of virtual functions, slot by slot, as its objects carry
// it; own marks the slots that a class deriving from it fills with its own
// functions (its destructors).
struct AbiTable {
    std::vector<const void*> entries;
    std::vector<bool> own;
};

// The first count entries of an object's table of virtual functions.
inline std::vector<const void*> TableEntries(const void* object, long count)
{
    const void* const* table = *(const void* const* const*)object;
    return std::vector<const void*>(table, table + count);
}

// The tables of classes derived from the plug-in's declarations of the host
// classes, overriding nothing: each inherited slot holds what the plug-in's
// declarations say the host class has there.
std::map<std::string, AbiTable> MirrorTables();

#endif
