// Memory protection over mprotect, with the current protection read from
// /proc/self/maps: one mapping at a time through the file's PROCMAP_QUERY
// request where the kernel has it (6.11 on), else the file's text, read
// whole. The text of a process with Qt and its plug-ins loaded runs to
// hundreds of lines, which the kernel writes out anew on every read
// (nearly a millisecond each); a query costs a few microseconds.
#include <windows.h>

#include <tp/debug.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct Mapping {
    uintptr_t begin, end;
    int prot;
    bool file;
};

std::vector<Mapping> ParseMaps(FILE* f) {
    std::vector<Mapping> maps;
    char line[4096];
    while (fgets(line, sizeof line, f)) {
        unsigned long b, e, off, inode;
        char perms[8] = {0};
        unsigned dmaj, dmin;
        if (sscanf(line, "%lx-%lx %7s %lx %x:%x %lu", &b, &e, perms, &off, &dmaj, &dmin, &inode) < 7) continue;
        Mapping m{(uintptr_t)b, (uintptr_t)e, 0, inode != 0};
        if (perms[0] == 'r') m.prot |= PROT_READ;
        if (perms[1] == 'w') m.prot |= PROT_WRITE;
        if (perms[2] == 'x') m.prot |= PROT_EXEC;
        maps.push_back(m);
        // Keep reading: a line longer than the buffer leaves its tail for the next fgets.
        if (!strchr(line, '\n')) {
            int c;
            while ((c = fgetc(f)) != EOF && c != '\n') {}
        }
    }
    return maps;
}

// The request of linux/fs.h (not in every system's headers): the mapping
// that holds an address, or the next one above it.
struct ProcMapQuery {
    uint64_t size, queryFlags, queryAddr;
    uint64_t vmaStart, vmaEnd, vmaFlags, vmaPageSize, vmaOffset, inode;
    uint32_t devMajor, devMinor, vmaNameSize, buildIdSize;
    uint64_t vmaNameAddr, buildIdAddr;
};
static_assert(sizeof(ProcMapQuery) == 104, "struct procmap_query");
constexpr unsigned long kProcMapQuery = _IOWR('f', 17, ProcMapQuery);
constexpr uint64_t kQueryCoveringOrNext = 0x10;
constexpr uint64_t kVmaReadable = 0x1, kVmaWritable = 0x2, kVmaExecutable = 0x4;

// Cleared once a kernel refused the request: the text from then on.
std::atomic<bool> g_queryWorks{true};

// The process's mappings as one call sees them: each looked up on its own
// while the kernel answers the request, else all of them from the text.
class AddressSpace {
public:
    AddressSpace() : fd_(open("/proc/self/maps", O_RDONLY | O_CLOEXEC)) {
        if (fd_ >= 0 && !g_queryWorks.load(std::memory_order_relaxed)) ReadText();
    }
    ~AddressSpace() {
        if (fd_ >= 0) close(fd_);
    }
    AddressSpace(const AddressSpace&) = delete;
    AddressSpace& operator=(const AddressSpace&) = delete;

    // The mapping that holds the address.
    bool Holding(uintptr_t a, Mapping& out) { return Find(a, false, out); }
    // The mapping that holds the address, else the lowest one above it.
    bool HoldingOrNext(uintptr_t a, Mapping& out) { return Find(a, true, out); }

private:
    bool Find(uintptr_t a, bool orNext, Mapping& out) {
        if (fd_ < 0) return false;
        if (!text_) {
            ProcMapQuery q;
            memset(&q, 0, sizeof q);
            q.size = sizeof q;
            q.queryFlags = orNext ? kQueryCoveringOrNext : 0;
            q.queryAddr = a;
            if (ioctl(fd_, kProcMapQuery, &q) == 0) {
                out.begin = (uintptr_t)q.vmaStart;
                out.end = (uintptr_t)q.vmaEnd;
                out.prot = ((q.vmaFlags & kVmaReadable) ? PROT_READ : 0) |
                           ((q.vmaFlags & kVmaWritable) ? PROT_WRITE : 0) |
                           ((q.vmaFlags & kVmaExecutable) ? PROT_EXEC : 0);
                out.file = q.inode != 0;
                return true;
            }
            if (errno == ENOENT) return false;
            // A kernel without the request (ENOTTY, EINVAL) or that refuses it.
            g_queryWorks.store(false, std::memory_order_relaxed);
            ReadText();
        }
        const Mapping* best = nullptr;
        for (const Mapping& m : maps_) {
            if (a >= m.begin && a < m.end) {
                best = &m;
                break;
            }
            if (orNext && m.begin > a && (!best || m.begin < best->begin)) best = &m;
        }
        if (!best) return false;
        out = *best;
        return true;
    }

    void ReadText() {
        text_ = true;
        FILE* f = fdopen(dup(fd_), "r");
        if (!f) return;
        maps_ = ParseMaps(f);
        fclose(f);
    }

    int fd_;
    bool text_ = false;
    std::vector<Mapping> maps_;
};

DWORD PageFlags(int prot) {
    const bool r = prot & PROT_READ, w = prot & PROT_WRITE, x = prot & PROT_EXEC;
    if (x) return w ? PAGE_EXECUTE_READWRITE : (r ? PAGE_EXECUTE_READ : PAGE_EXECUTE);
    if (w) return PAGE_READWRITE;
    return r ? PAGE_READONLY : PAGE_NOACCESS;
}

// The protection bits for a PAGE_ value; -1 when it is not one the
// platform supports.
int ProtFromFlags(DWORD flags) {
    flags &= ~(DWORD)PAGE_NOCACHE;
    switch (flags) {
    case PAGE_NOACCESS: return PROT_NONE;
    case PAGE_READONLY: return PROT_READ;
    case PAGE_READWRITE: case PAGE_WRITECOPY: return PROT_READ | PROT_WRITE;
    case PAGE_EXECUTE: return PROT_EXEC;
    case PAGE_EXECUTE_READ: return PROT_READ | PROT_EXEC;
    case PAGE_EXECUTE_READWRITE: case PAGE_EXECUTE_WRITECOPY: return PROT_READ | PROT_WRITE | PROT_EXEC;
    default: return -1;
    }
}

uintptr_t PageSize() {
    static const uintptr_t ps = (uintptr_t)sysconf(_SC_PAGESIZE);
    return ps;
}

// VirtualAlloc's regions, for VirtualFree's MEM_RELEASE with size 0.
std::mutex g_allocMutex;
std::map<uintptr_t, size_t> g_allocations;

}  // namespace

extern "C" {

// Keeps: changes every page the range touches, returns the previous
// protection of the first page; fails with ERROR_INVALID_ADDRESS, changing
// nothing, when any of those pages is not mapped, with ERROR_NOACCESS when
// lpflOldProtect is null, ERROR_INVALID_PARAMETER for an unknown protection.
// FIXME: no PAGE_GUARD, and no check that the range is one allocation.
BOOL WINAPI VirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect) {
    if (!oldProtect) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    const int prot = ProtFromFlags(newProtect);
    if (prot < 0) {
        TP_FIXME("защита 0x%lx не поддерживается", static_cast<unsigned long>(newProtect));
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const uintptr_t ps = PageSize();
    const uintptr_t a = (uintptr_t)address;
    const uintptr_t first = a & ~(ps - 1);
    const uintptr_t lastByte = a + (size ? size - 1 : 0);
    if (lastByte < a) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    const uintptr_t end = (lastByte & ~(ps - 1)) + ps;
    AddressSpace space;
    Mapping head{};
    for (uintptr_t p = first; p < end && p >= first;) {
        Mapping m;
        if (!space.Holding(p, m)) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        if (p == first) head = m;
        p = m.end;
    }
    if (mprotect((void*)first, end - first, prot) != 0) {
        SetLastError(errno == ENOMEM ? ERROR_INVALID_ADDRESS : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *oldProtect = PageFlags(head.prot);
    return TRUE;
}

// Keeps: for a mapped address, the run of pages with its protection
// (committed; MEM_IMAGE inside a loaded object, MEM_MAPPED for other file
// mappings, else MEM_PRIVATE); for a free one, MEM_FREE up to the next
// mapping.
// FIXME: no reserved-but-uncommitted state.
SIZE_T WINAPI VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length) {
    if (!info || length < sizeof(MEMORY_BASIC_INFORMATION)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const uintptr_t ps = PageSize();
    const uintptr_t page = (uintptr_t)address & ~(ps - 1);
    AddressSpace space;
    memset(info, 0, sizeof *info);
    info->BaseAddress = (PVOID)page;
    Mapping m;
    const bool any = space.HoldingOrNext(page, m);
    if (!any || m.begin > page) {
        const uintptr_t next = any ? m.begin : 0;
        // The end of the user address space: 128 TiB on x86-64; a 32-bit
        // process has all of its 4 GiB but the last page.
        const uintptr_t top = sizeof(uintptr_t) > 4 ? (uintptr_t)(UINT64_C(1) << 47) : (uintptr_t)0xFFFFF000u;
        if (!next && page >= top) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        info->State = MEM_FREE;
        info->Protect = PAGE_NOACCESS;
        info->RegionSize = (next ? next : top) - page;
        return sizeof *info;
    }
    uintptr_t end = m.end;
    for (Mapping n; space.Holding(end, n) && n.prot == m.prot;) end = n.end;
    Dl_info dl;
    const bool image = dladdr((const void*)page, &dl) && dl.dli_fbase;
    info->AllocationBase = image ? dl.dli_fbase : (PVOID)m.begin;
    info->AllocationProtect = PageFlags(m.prot);
    info->RegionSize = end - page;
    info->State = MEM_COMMIT;
    info->Protect = PageFlags(m.prot);
    info->Type = image ? MEM_IMAGE : (m.file ? MEM_MAPPED : MEM_PRIVATE);
    return sizeof *info;
}

// Keeps: new zero-filled pages with the protection asked (MEM_RESERVE alone
// gives inaccessible pages), at the address asked when it is free; MEM_COMMIT
// on pages of an earlier allocation sets their protection.
LPVOID WINAPI VirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect) {
    int prot = ProtFromFlags(protect);
    if (prot < 0 || size == 0 || !(type & (MEM_COMMIT | MEM_RESERVE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const uintptr_t ps = PageSize();
    const size_t bytes = (size + ps - 1) & ~(ps - 1);
    std::lock_guard<std::mutex> lock(g_allocMutex);
    if (address && (type & MEM_COMMIT)) {
        const uintptr_t a = (uintptr_t)address & ~(ps - 1);
        for (const auto& kv : g_allocations)
            if (a >= kv.first && a + bytes <= kv.first + kv.second) {
                if (mprotect((void*)a, bytes, prot) != 0) {
                    SetLastError(ERROR_INVALID_ADDRESS);
                    return nullptr;
                }
                return (LPVOID)a;
            }
    }
    if (!(type & MEM_COMMIT)) prot = PROT_NONE;
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
    if (address) flags |= MAP_FIXED_NOREPLACE;
    void* p = mmap(address ? (void*)((uintptr_t)address & ~(ps - 1)) : nullptr, bytes, prot, flags, -1, 0);
    if (p == MAP_FAILED) {
        SetLastError(address ? ERROR_INVALID_ADDRESS : ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    g_allocations[(uintptr_t)p] = bytes;
    return p;
}

// Keeps: MEM_RELEASE (size 0, the address VirtualAlloc returned) unmaps the
// whole allocation; MEM_DECOMMIT drops the pages' contents and access.
BOOL WINAPI VirtualFree(LPVOID address, SIZE_T size, DWORD type) {
    std::lock_guard<std::mutex> lock(g_allocMutex);
    auto it = g_allocations.find((uintptr_t)address);
    if (type == MEM_RELEASE) {
        if (size != 0 || it == g_allocations.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        munmap(address, it->second);
        g_allocations.erase(it);
        return TRUE;
    }
    if (type == MEM_DECOMMIT) {
        const uintptr_t ps = PageSize();
        const uintptr_t a = (uintptr_t)address & ~(ps - 1);
        const size_t bytes = size ? (((uintptr_t)address + size + ps - 1) & ~(ps - 1)) - a
                                  : (it != g_allocations.end() ? it->second : 0);
        if (!bytes || madvise((void*)a, bytes, MADV_DONTNEED) != 0 || mprotect((void*)a, bytes, PROT_NONE) != 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// Keeps: the pseudo handle (-1) of the calling process.
HANDLE WINAPI GetCurrentProcess(void) { return (HANDLE)(LONG_PTR)-1; }

// Keeps: x86 keeps instruction fetches coherent with stores, so there is
// nothing to flush; TRUE.
BOOL WINAPI FlushInstructionCache(HANDLE, LPCVOID, SIZE_T) { return TRUE; }

}  // extern "C"
