// Errors, time, process, environment, files and memory handles of the
// kernel32 subset.
#include <windows.h>

#include <tp/debug.h>
#include "tp/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

thread_local DWORD g_lastError = ERROR_SUCCESS;

// The Win32 error that stands for an errno value of a failed file call.
DWORD ErrorFromErrno(int e) {
    switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_FUNCTION;
    }
}

// Copies text with the length rules most kernel32 queries share: fits ->
// length without the NUL; too small -> the size needed with the NUL.
DWORD CopyOut(const std::string& s, LPSTR buf, DWORD size) {
    if (!buf || size < s.size() + 1) return (DWORD)s.size() + 1;
    memcpy(buf, s.c_str(), s.size() + 1);
    return (DWORD)s.size();
}

// A global memory block: the handle points to this header; the data follows.
struct GlobalBlock {
    size_t magic;
    size_t size;
    long locks;
    size_t pad;  // keeps the data 16-byte aligned
};
const size_t kGlobalMagic = 0x7470476C6F62616CULL;

GlobalBlock* BlockOf(HGLOBAL h) {
    if (!h) return nullptr;
    GlobalBlock* b = (GlobalBlock*)h;
    return b->magic == kGlobalMagic ? b : nullptr;
}

}  // namespace

extern "C" {

// Keeps: the calling thread's last error code.
DWORD WINAPI GetLastError(void) { return g_lastError; }
// Keeps: sets the calling thread's last error code.
void WINAPI SetLastError(DWORD e) { g_lastError = e; }

// Keeps: milliseconds since an arbitrary start (system boot here), wrapping
// at 2^32.
DWORD WINAPI GetTickCount(void) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (DWORD)((unsigned long long)ts.tv_sec * 1000ULL + (unsigned long long)ts.tv_nsec / 1000000ULL);
}

// Keeps: suspends the thread for the given milliseconds; 0 gives up the rest
// of the time slice.
void WINAPI Sleep(DWORD ms) {
    if (ms == 0) { sched_yield(); return; }
    timespec ts{(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

// Keeps: the id of the process.
DWORD WINAPI GetCurrentProcessId(void) { return (DWORD)getpid(); }
// Keeps: the id of the calling thread.
DWORD WINAPI GetCurrentThreadId(void) { return (DWORD)syscall(SYS_gettid); }

// Keeps: the text goes to the debugger's output, which is stderr here.
void WINAPI OutputDebugStringA(LPCSTR s) {
    if (!s) return;
    fputs(s, stderr);
    fflush(stderr);
}

// Keeps: length without the NUL when it fits, else the size needed with the
// NUL; 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not set.
DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buf, DWORD size) {
    const char* v = name ? getenv(name) : nullptr;
    if (!v) { SetLastError(ERROR_ENVVAR_NOT_FOUND); return 0; }
    return CopyOut(v, buf, size);
}

// Keeps: sets the variable; a null value removes it.
BOOL WINAPI SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
    if (!name || !*name || strchr(name, '=')) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    const int r = value ? setenv(name, value, 1) : unsetenv(name);
    if (r != 0) { SetLastError(ErrorFromErrno(errno)); return FALSE; }
    return TRUE;
}

// Keeps: directory and read-only attributes (read-only: no write permission
// for the caller, or no write bit at all), INVALID_FILE_ATTRIBUTES with
// ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND when missing.
// FIXME: no hidden, system and archive attributes.
DWORD WINAPI GetFileAttributesA(LPCSTR name) {
    std::string path;
    if (!tp::NativePath(name, &path)) { SetLastError(ERROR_PATH_NOT_FOUND); return INVALID_FILE_ATTRIBUTES; }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD a = 0;
    if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
    if (!S_ISDIR(st.st_mode) && ((st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0))
        a |= FILE_ATTRIBUTE_READONLY;
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

// Keeps: creates one directory (its parent must exist), ERROR_ALREADY_EXISTS
// when present, ERROR_PATH_NOT_FOUND without the parent.
// FIXME: the security attributes are not applied.
BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES) {
    std::string path;
    if (!tp::NativePath(name, &path)) { SetLastError(ERROR_PATH_NOT_FOUND); return FALSE; }
    if (mkdir(path.c_str(), 0777) != 0) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

// Keeps: removes an empty directory.
BOOL WINAPI RemoveDirectoryA(LPCSTR name) {
    std::string path;
    if (!tp::NativePath(name, &path)) { SetLastError(ERROR_PATH_NOT_FOUND); return FALSE; }
    if (rmdir(path.c_str()) != 0) { SetLastError(ErrorFromErrno(errno)); return FALSE; }
    return TRUE;
}

// Keeps: deletes a file; a read-only file is refused with
// ERROR_ACCESS_DENIED, a directory too.
BOOL WINAPI DeleteFileA(LPCSTR name) {
    std::string path;
    if (!tp::NativePath(name, &path)) { SetLastError(ERROR_PATH_NOT_FOUND); return FALSE; }
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) { SetLastError(ErrorFromErrno(errno)); return FALSE; }
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(path.c_str()) != 0) { SetLastError(ErrorFromErrno(errno)); return FALSE; }
    return TRUE;
}

// Keeps: $TMP, $TEMP, $TMPDIR, else /tmp, always ending with a separator
// (native form "/tmp/"); length rules as GetEnvironmentVariableA.
DWORD WINAPI GetTempPathA(DWORD size, LPSTR buf) {
    const char* v = nullptr;
    for (const char* n : {"TMP", "TEMP", "TMPDIR"})
        if ((v = getenv(n)) && *v) break;
    std::string p = v && *v ? v : "/tmp";
    if (p.back() != '/') p += '/';
    return CopyOut(p, buf, size);
}

// Keeps: fixed blocks (the handle is the pointer), LMEM_ZEROINIT.
// FIXME: moveable blocks are fixed too (callers that lock them cannot tell).
HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
    void* p = (flags & LMEM_ZEROINIT) ? calloc(1, bytes ? bytes : 1) : malloc(bytes ? bytes : 1);
    if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

// Keeps: frees the block, null on success.
HLOCAL WINAPI LocalFree(HLOCAL h) {
    free(h);
    return nullptr;
}

// Keeps: a block of the size asked, GMEM_ZEROINIT, a lock count; fixed and
// moveable blocks alike are handles that GlobalLock turns into the data.
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    const size_t total = sizeof(GlobalBlock) + bytes;
    if (total < bytes) { SetLastError(ERROR_NOT_ENOUGH_MEMORY); return nullptr; }
    void* mem = (flags & GMEM_ZEROINIT) ? calloc(1, total) : malloc(total);
    if (!mem) { SetLastError(ERROR_NOT_ENOUGH_MEMORY); return nullptr; }
    GlobalBlock* b = (GlobalBlock*)mem;
    b->magic = kGlobalMagic;
    b->size = bytes;
    b->locks = 0;
    return b;
}

// Keeps: the data pointer, counting the lock; null for a bad handle.
LPVOID WINAPI GlobalLock(HGLOBAL h) {
    GlobalBlock* b = BlockOf(h);
    if (!b) { TP_WARN("нет блока %p", h); SetLastError(ERROR_INVALID_HANDLE); return nullptr; }
    ++b->locks;
    return b + 1;
}

// Keeps: TRUE while locks remain, FALSE with NO_ERROR when the last one is
// released.
BOOL WINAPI GlobalUnlock(HGLOBAL h) {
    GlobalBlock* b = BlockOf(h);
    if (!b) { TP_WARN("нет блока %p", h); SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    if (b->locks > 0) --b->locks;
    if (b->locks == 0) { SetLastError(NO_ERROR); return FALSE; }
    return TRUE;
}

// Keeps: null on success, the handle back for a bad one.
HGLOBAL WINAPI GlobalFree(HGLOBAL h) {
    if (!h) return nullptr;
    GlobalBlock* b = BlockOf(h);
    if (!b) { TP_WARN("нет блока %p", h); SetLastError(ERROR_INVALID_HANDLE); return h; }
    b->magic = 0;
    free(b);
    return nullptr;
}

// Keeps: the size asked at allocation; 0 for a bad handle.
SIZE_T WINAPI GlobalSize(HGLOBAL h) {
    GlobalBlock* b = BlockOf(h);
    if (!b) { TP_WARN("нет блока %p", h); SetLastError(ERROR_INVALID_HANDLE); return 0; }
    return b->size;
}

}  // extern "C"
