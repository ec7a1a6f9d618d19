// frame.dll: the plug-in host and its service object.
#include "Frame.h"
#include "PluginHost.h"

#include <tp/modules.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <filesystem>
#include <link.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

// All three pointers start null: until SetMainFrame and SetToolBarSink are called, status text and
// startup callbacks do nothing, and toolbars are stored without notice to a sink.
CConvigHost::CConvigHost() : m_pMainFrame(NULL), m_pfnSink(NULL), m_pSinkCtx(NULL) {}

CConvigHost::~CConvigHost()
{
    // The host owns the bitmap of each stored bar. Copies of a ToolBar share the same handle, so a
    // receiver must neither delete it nor use it after the host is gone.
    for (ToolBar& bar : m_toolBars)
        if (bar.hBitmap) DeleteObject(bar.hBitmap);
}

int CConvigHost::GetVersion() { return 1; }

CString CConvigHost::GetBaseDirectory() { return m_strBase; }

CWnd* CConvigHost::GetMainFrame() { return m_pMainFrame; }

CString CConvigHost::GetConfigDirectory() { return m_strConfig; }

BOOL CConvigHost::RegisterCallback(int nEvent, CONVIGCALLBACK pfnCallback)
{
    // Startup is the one event accepted. Duplicates are kept, so a function registered twice runs
    // twice.
    if (nEvent != CONVIG_EVENT_STARTUP || !pfnCallback) return FALSE;
    m_callbacks.push_back(Callback{nEvent, pfnCallback, false});
    return TRUE;
}

void CConvigHost::SetStatusText(LPCSTR lpszText)
{
    // The frame is held as a plain CWnd, so its run-time class is checked before the cast; with no
    // frame or another kind of window the text is dropped.
    if (m_pMainFrame && m_pMainFrame->IsKindOf(RUNTIME_CLASS(CMainFrame))) ((CMainFrame*)m_pMainFrame)->SetStatusText(lpszText);
}

// The toolbar resource: 16-bit words version, width, height, item count,
// then one command id per item (0 for a separator).
BOOL CConvigHost::AddToolBar(HINSTANCE hInstance, UINT nID, LPCSTR lpszName, int nButtons)
{
    DWORD size = 0;
    const WORD* words = (const WORD*)tp::FindResourceData(hInstance, RT_TOOLBAR, MAKEINTRESOURCE(nID), &size);
    // The four header words take 8 bytes, so this test must come before words[3] is read.
    if (!words || size < 8) {
        m_problems.push_back(std::string("toolbar ") + std::to_string(nID) + ": no toolbar resource");
        return FALSE;
    }
    int count = words[3];
    // A resource with 3 items needs 8 + 2 * 3 = 14 bytes. The check uses the item count of the
    // resource, not nButtons, so the loop below stays inside the data whichever of the two is
    // smaller.
    if (size < 8 + 2u * count || nButtons < 0) {
        m_problems.push_back(std::string("toolbar ") + std::to_string(nID) + ": resource too short");
        return FALSE;
    }
    ToolBar bar;
    bar.hInstance = hInstance;
    bar.nID = nID;
    bar.strName = lpszName ? lpszName : "";
    bar.cx = words[1];
    bar.cy = words[2];
    int n = std::min(count, nButtons);
    for (int i = 0; i < n; ++i) {
        UINT id = words[4 + i];
        bar.commands.push_back(id);
        char text[256] = "";
        if (id) LoadStringA(hInstance, id, text, sizeof(text));
        // A separator or a command without a string still adds an empty tip, which keeps tips and
        // commands the same length and matched by index.
        bar.tips.push_back(CString(text));
    }
    // Loaded last, so the earlier failure returns have no bitmap to release, and a bar without a
    // bitmap never reaches m_toolBars.
    bar.hBitmap = LoadBitmapA(hInstance, MAKEINTRESOURCE(nID));
    if (!bar.hBitmap) {
        m_problems.push_back(std::string("toolbar ") + std::to_string(nID) + ": no bitmap");
        return FALSE;
    }
    m_toolBars.push_back(bar);
    // The sink is given the stored element, not the local bar, and is called only after the bar is
    // in the list.
    if (m_pfnSink) m_pfnSink(m_pSinkCtx, m_toolBars.back());
    return TRUE;
}

static CString WindowsForm(const std::string& native)
{
    std::string s = "Z:" + native;
    std::replace(s.begin(), s.end(), '/', '\\');
    if (s.empty() || s.back() != '\\') s += '\\';
    return CString(s.c_str());
}

BOOL CConvigHost::SetBaseDirectory(LPCSTR lpszNativeDir, CString& strError)
{
    std::error_code ec;
    fs::path base = fs::absolute(lpszNativeDir ? lpszNativeDir : "", ec).lexically_normal();
    // Creating the Config subdirectory creates the base directory on the way; directories that
    // already exist are no error. The error_code overloads report failure through strError instead
    // of throwing, and m_strBase keeps its old value then.
    if (!ec) fs::create_directories(base / "Config", ec);
    if (ec || !fs::is_directory(base / "Config")) {
        strError = (std::string("cannot create the base directory ") + base.string() + ": " + ec.message()).c_str();
        return FALSE;
    }
    m_strBase = WindowsForm(base.string());
    return TRUE;
}

void CConvigHost::SetConfigDirectory(LPCSTR lpszNativeDir)
{
    // The path is taken as given: nothing is created or made absolute here, unlike in
    // SetBaseDirectory. Null or empty clears the setting.
    m_strConfig = lpszNativeDir && *lpszNativeDir ? WindowsForm(lpszNativeDir) : CString();
}

void CConvigHost::SetMainFrame(CWnd* pFrame) { m_pMainFrame = pFrame; }

void CConvigHost::SetToolBarSink(void (*pfn)(void*, const ToolBar&), void* ctx)
{
    // Bars added earlier are not replayed to a new sink, so it has to be set before LoadPlugins if
    // it is to hear of every bar.
    m_pfnSink = pfn;
    m_pSinkCtx = ctx;
}

#if defined(__x86_64__)
#define TP_ELF_MACHINE EM_X86_64
#elif defined(__i386__)
#define TP_ELF_MACHINE EM_386
#elif defined(__aarch64__)
#define TP_ELF_MACHINE EM_AARCH64
#endif

// Whether a file can be handed to the system loader: an ELF shared object
// of this process's class, byte order and machine whose program headers and
// segments lie inside the file. The loader maps the segments without
// checking their length against the file, and touching a page past the end
// of a truncated file kills the process with SIGBUS; so a file that fails
// here is reported and never loaded.
static bool CheckLibraryFile(const std::string& path, std::string& why)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::string("cannot open: ") + strerror(errno);
        return false;
    }
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    const unsigned long long size = ok ? (unsigned long long)st.st_size : 0;
    // Reads exactly n bytes at an offset or fails; a short read counts as failure. If fstat
    // failed, size is 0 and every read is refused.
    auto readAt = [&](unsigned long long off, void* buf, size_t n) {
        return off + n <= size && pread(fd, buf, n, (off_t)off) == (ssize_t)n;
    };
    ElfW(Ehdr) eh;
    if (!ok || !readAt(0, &eh, sizeof(eh)) || memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) {
        why = "not a shared library (no ELF header)";
    } else if (eh.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
               eh.e_ident[EI_DATA] != (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB)
#ifdef TP_ELF_MACHINE
               || eh.e_machine != TP_ELF_MACHINE
#endif
    ) {
        why = "a shared library for another machine";
    } else if (eh.e_type != ET_DYN) {
        why = "not a shared library (ELF type " + std::to_string(eh.e_type) + ")";
    } else if (eh.e_phentsize != sizeof(ElfW(Phdr)) || eh.e_phnum == 0 ||
               eh.e_phoff + (unsigned long long)eh.e_phnum * sizeof(ElfW(Phdr)) > size) {
        why = "truncated or damaged: its program headers lie outside the file (" + std::to_string(size) + " bytes)";
    } else {
        for (unsigned i = 0; i < eh.e_phnum; ++i) {
            ElfW(Phdr) ph;
            if (!readAt(eh.e_phoff + (unsigned long long)i * sizeof(ph), &ph, sizeof(ph))) {
                why = "cannot read its program headers";
                break;
            }
            // A segment at offset 4096 with 8192 bytes in the file ends at 12288, so a file of
            // 10000 bytes is refused. An end below the offset means that the sum wrapped around.
            // PT_NULL entries are skipped because their other fields have no meaning.
            unsigned long long end = (unsigned long long)ph.p_offset + ph.p_filesz;
            if (ph.p_type != PT_NULL && (end < ph.p_offset || end > size)) {
                why = "truncated: the file has " + std::to_string(size) + " bytes, its segments need " +
                      std::to_string(end);
                break;
            }
        }
    }
    close(fd);
    // The verdict is the absence of a reason, so the caller must pass in an empty string, as
    // LoadPlugins does with a fresh one per file.
    return why.empty();
}

int CConvigHost::LoadPlugins(LPCSTR lpszNativeDir)
{
    if (!lpszNativeDir || !*lpszNativeDir) return 0;
    std::error_code ec;
    std::vector<fs::path> files;
    // increment(ec) reports a read error through ec and ends the loop. The test after the loop
    // then gives up before a single plug-in is loaded, even if some names were already collected.
    for (auto it = fs::directory_iterator(lpszNativeDir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext == ".dll" && it->is_regular_file()) files.push_back(it->path());
    }
    if (ec) {
        m_problems.push_back(std::string("plug-ins folder ") + lpszNativeDir + ": " + ec.message());
        return 0;
    }
    // Directory order is unspecified; sorting fixes the order in which plug-ins load and so the
    // order of their toolbars and callbacks.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const fs::path& file : files) {
        std::string name = file.filename().string();
        std::string why;
        if (!CheckLibraryFile(file.string(), why)) {
            m_problems.push_back(name + ": cannot load: " + why);
            continue;
        }
        // An absolute path makes the loader open this very file rather than search for a bare
        // name.
        HMODULE h = LoadLibraryA(fs::absolute(file).string().c_str());
        if (!h) {
            std::string why = tp::LastLoaderMessage();
            m_problems.push_back(name + ": cannot load" + (why.empty() ? std::string() : ": " + why));
            continue;
        }
        PFN_SETCONVIGSERVICE entry = (PFN_SETCONVIGSERVICE)(void*)GetProcAddress(h, "SetConvigService");
        if (!entry) {
            m_problems.push_back(name + ": no SetConvigService export");
            FreeLibrary(h);
            continue;
        }
        // Recorded before the entry call, during which the plug-in may already call back into
        // AddToolBar or RegisterCallback. Only modules that have the export are kept and counted.
        m_plugins.push_back(h);
        entry(this);
        ++loaded;
    }
    return loaded;
}

void CConvigHost::RunStartup()
{
    if (!m_pMainFrame) return;
    // Goes by index and asks for the size each time, because a callback may register another one
    // and so grow the list; the new one then runs in this same pass.
    for (size_t i = 0; i < m_callbacks.size(); ++i) {
        if (m_callbacks[i].done || m_callbacks[i].nEvent != CONVIG_EVENT_STARTUP) continue;
        // Set before the call, so that a callback that leads back into RunStartup is not run a
        // second time.
        m_callbacks[i].done = true;
        m_callbacks[i].pfn(m_pMainFrame);
    }
}
