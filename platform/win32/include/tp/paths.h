/* Windows-style paths on this system. */
#ifndef TP_PATHS_H
#define TP_PATHS_H

#include <windef.h>

#include <string>

namespace tp {
TP_BEGIN_EXPORTS

/* Maps a Windows-style path to a native one: backslashes become slashes and
 * the drive "Z:" stands for the file-system root ("Z:\tmp\a.ini" ->
 * "/tmp/a.ini"). Paths without a drive are taken as they are (absolute when
 * they start with a slash, else relative to the current directory). Returns
 * false for any other drive letter and for UNC paths ("\\server\share"),
 * which cannot be mapped. */
bool NativePath(const char* windowsPath, std::string* nativePath);

/* The directory that stands for the Windows directory: $TP_WINDOWS_DIR when
 * set, else $HOME/.tintpad/windows. Profile files named without any path
 * live here. Not created by this call. */
std::string WindowsDirectory();

TP_END_EXPORTS
}  // namespace tp

#endif
