// Temporary files of the writers that replace a file by rename, and the
// removal of those whose writer was killed before it could rename them.
#include "tp/tempfiles.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tp {

void HoldTempFile(int fd)
{
    // Released by the system when the file is closed or the process ends,
    // however it ends.
    if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);
}

long ParsePid(const char* s, size_t n)
{
    if (n == 0 || n > 10 || s[0] == '0') return 0;
    long long v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return 0;
        v = v * 10 + (s[i] - '0');
    }
    return v <= INT_MAX ? (long)v : 0;
}

namespace {

// No process has the id: kill() with no signal finds none. A process of
// another user answers EPERM and counts as alive.
bool ProcessGone(long pid)
{
    if (pid == (long)getpid()) return false;
    return kill((pid_t)pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

bool RemoveStaleTempFile(int dirFd, const char* name, long pid)
{
    if (pid <= 0 || !ProcessGone(pid)) return false;
    // The name itself, never what a link of that name points to.
    const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // A file some process still holds (one whose id this system does not
    // see, on a shared folder) stays.
    const bool removed = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                         unlinkat(dirFd, name, 0) == 0;
    close(fd);
    return removed;
}

int RemoveStaleTempFiles(const std::string& dir, long (*pidOf)(const char* name, size_t length))
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (struct dirent* e = readdir(d))
        if (RemoveStaleTempFile(dirfd(d), e->d_name, pidOf(e->d_name, strlen(e->d_name)))) ++removed;
    closedir(d);
    return removed;
}

}  // namespace tp
