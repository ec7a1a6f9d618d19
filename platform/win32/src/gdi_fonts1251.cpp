/* The CP1251 fonts derived at build time (tools/make_cp1251_fonts.py) and
 * the mapping of face names onto them. */
#include <tp/fonts1251.h>

#include <tp/installdirs.h>

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cctype>
#include <string>

#ifndef TP_CP1251_FONT_DIR
#define TP_CP1251_FONT_DIR ""
#endif

namespace tp {

namespace {

const char kMonoFamily[] = "Tintpad Mono 1251";
const char kSansFamily[] = "Tintpad Sans 1251";
bool g_loaded = false;
bool g_tried = false;

// Matches by lowercase substring, so "Courier New" is caught by "courier". The cast to unsigned
// char matters because tolower is undefined for negative values, which bytes above 0x7F become
// where char is signed.
bool IsFixedPitchName(const char* face) {
    std::string f;
    for (const char* p = face; *p; ++p) f += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    static const char* const fixed[] = {"courier", "mono", "console", "consolas", "fixedsys", "terminal",
                                        "fixed", "typewriter", "lucida sans typewriter"};
    for (const char* w : fixed)
        if (f.find(w) != std::string::npos) return true;
    return false;
}

}  // namespace

// Scans the font directory at most once. A call made before the QGuiApplication exists returns
// without setting g_tried, so a later call can still load the fonts.
void EnsureCp1251Fonts() {
    if (g_tried || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    g_tried = true;
    // An installed program's own fonts, else the build's.
    std::string installed = tp::InstalledDir(TP_INSTALL_FONTDIR);
    QDir dir(QString::fromStdString(installed.empty() ? std::string(TP_CP1251_FONT_DIR) : installed));
    int mono = 0, sans = 0;
    for (const QString& file : dir.entryList(QStringList() << "*.ttf", QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        // Qt answers -1 for a file it cannot load; the others are still tried.
        if (id < 0) continue;
        for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
            if (family == QLatin1String(kMonoFamily)) ++mono;
            if (family == QLatin1String(kSansFamily)) ++sans;
        }
    }
    // Both families are required, because Cp1251FontFace may answer either one.
    g_loaded = mono > 0 && sans > 0;
}

// Until loading has succeeded the name comes back unchanged; afterwards every non-null name is
// replaced, "Arial" by the sans family.
const char* Cp1251FontFace(const char* face) {
    if (!g_loaded || !face) return face;
    return IsFixedPitchName(face) ? kMonoFamily : kSansFamily;
}

}  // namespace tp
