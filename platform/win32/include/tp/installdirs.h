/* Where an installed tintpad-configurator keeps its parts, relative to the
 * installation's prefix (the folder above the program's bin/):
 *
 *   bin/tintpad-configurator        the program
 *   lib/tintpad/                    the host's shared libraries
 *   lib/tintpad/plugins/            the plug-ins (Tintpad.dll)
 *   share/tintpad/fonts/            the CP1251 fonts of the Scintilla component
 *   share/tintpad/samples/          the sample configuration
 *
 * The program finds them from its own path (/proc/self/exe), so an
 * installed tree works wherever it is put. Run from the build tree, where
 * these folders do not exist, the lookups answer empty and the build's own
 * places stay in use. */
#ifndef TP_INSTALLDIRS_H
#define TP_INSTALLDIRS_H

#include <unistd.h>

#include <string>
#include <system_error>
#include <filesystem>

namespace tp {

#define TP_INSTALL_LIBDIR "lib/tintpad"
#define TP_INSTALL_PLUGINDIR "lib/tintpad/plugins"
#define TP_INSTALL_FONTDIR "share/tintpad/fonts"
#define TP_INSTALL_SAMPLEDIR "share/tintpad/samples"

/* <folder of the running program>/../relative when that folder exists,
 * else empty. */
inline std::string InstalledDir(const char* relative)
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0 || !relative) return std::string();
    std::filesystem::path dir = std::filesystem::path(std::string(buf, (size_t)n)).parent_path().parent_path() / relative;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return std::string();
    return dir.lexically_normal().string();
}

}  // namespace tp

#endif
