/* Temporary files that a writer makes beside the file it replaces (the new
 * text goes there first, then takes the file's place by rename). A writer
 * killed between the two leaves its temporary behind. Their names carry the
 * writer's process id, and the writer holds a lock on the file while it
 * works, so that a later writer can tell a leftover of a process that is
 * gone from a file still being written, and remove only the former. */
#ifndef TP_TEMPFILES_H
#define TP_TEMPFILES_H

#include <windef.h>

#include <cstddef>
#include <string>

namespace tp {
TP_BEGIN_EXPORTS

/* Marks fd, a temporary file this process has just made, as in use for as
 * long as the file stays open (an advisory lock that RemoveStaleTempFiles
 * tests). */
void HoldTempFile(int fd);

/* The process id that s[0..n) spells in decimal: digits only, no leading
 * zero, within the range of a process id; 0 for anything else. */
long ParsePid(const char* s, size_t n);

/* Removes the entry `name` of the folder open as dirFd when it is a plain
 * file whose process `pid` (the id its name carries) is gone and that no
 * process holds. True when it removed it. */
bool RemoveStaleTempFile(int dirFd, const char* name, long pid);

/* Removes from the folder dir (not its subfolders) each plain file whose
 * name pidOf accepts, returning the process id the name carries (0 for a
 * name of any other kind), when that process is gone and no process holds
 * the file. Links, folders, other names and the files of live processes
 * are left alone. Returns how many files it removed. */
int RemoveStaleTempFiles(const std::string& dir, long (*pidOf)(const char* name, size_t length));

TP_END_EXPORTS
}  // namespace tp

#endif
