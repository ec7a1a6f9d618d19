// frame.dll: the plug-in host and its service object.
#include "Frame.h"
#include "PluginHost.h"

#include <tp/cp1251.h>
#include <tp/syserror.h>
#include <tp/modules.h>

#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <filesystem>
#include <link.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

// The host's texts are CP1251; those of this file are written in UTF-8 and
// so are the file names and the system's messages put into them.
static std::string HostText(const std::string& utf8)
{
    return tp::ToCp1251(QString::fromStdString(utf8)).toStdString();
}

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
    if (!words || size < 8) {
        m_problems.push_back(HostText("панель инструментов " + std::to_string(nID) + ": нет её ресурса"));
        return FALSE;
    }
    int count = words[3];
    if (size < 8 + 2u * count || nButtons < 0) {
        m_problems.push_back(HostText("панель инструментов " + std::to_string(nID) + ": её ресурс слишком короток"));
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
        bar.tips.push_back(CString(text));
    }
    bar.hBitmap = LoadBitmapA(hInstance, MAKEINTRESOURCE(nID));
    if (!bar.hBitmap) {
        m_problems.push_back(HostText("панель инструментов " + std::to_string(nID) + ": нет её рисунка"));
        return FALSE;
    }
    m_toolBars.push_back(bar);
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
    if (!ec) fs::create_directories(base / "Config", ec);
    if (!ec && !fs::is_directory(base / "Config", ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        strError = HostText("не удалось создать папку установки " + base.string() + ": " + tp::SystemErrorText(ec.value())).c_str();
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

// Why a file could not be opened or read, for a person.
static std::string ErrnoReason(int err)
{
    switch (err) {
    case ENOENT: return "файла нет (ссылка ведёт на отсутствующий файл)";
    case EACCES:
    case EPERM: return "нет прав на чтение";
    default: return tp::SystemErrorText(err);
    }
}

// Reads the notes of a PT_NOTE segment for NT_GNU_BUILD_ID.
static std::string BuildIdNote(const std::string& notes, size_t align)
{
    auto up = [align](size_t n) { return (n + align - 1) / align * align; };
    size_t pos = 0;
    while (pos + 12 <= notes.size()) {
        uint32_t nameSize, descSize, type;
        memcpy(&nameSize, notes.data() + pos, 4);
        memcpy(&descSize, notes.data() + pos + 4, 4);
        memcpy(&type, notes.data() + pos + 8, 4);
        const size_t name = pos + 12, desc = name + up(nameSize);
        if (nameSize > notes.size() || descSize > notes.size() || desc + descSize > notes.size()) break;
        if (type == NT_GNU_BUILD_ID && nameSize == 4 && memcmp(notes.data() + name, "GNU", 4) == 0 && descSize > 0)
            return notes.substr(desc, descSize);
        pos = desc + up(descSize);
    }
    return std::string();
}

// Whether a file can be handed to the system loader: an ELF shared object
// of this process's class, byte order and machine whose program headers and
// segments lie inside the file. The loader maps the segments without
// checking their length against the file, and touching a page past the end
// of a truncated file kills the process with SIGBUS; so a file that fails
// here is reported and never loaded. Also gives what identifies the plug-in.
static bool CheckLibraryFile(const std::string& path, CConvigHost::PluginIdentity& id, std::string& why)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = "файл не открывается: " + ErrnoReason(errno);
        return false;
    }
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "это папка" : "это не обычный файл";
        close(fd);
        return false;
    }
    const unsigned long long size = ok ? (unsigned long long)st.st_size : 0;
    auto readAt = [&](unsigned long long off, void* buf, size_t n) {
        return off + n <= size && pread(fd, buf, n, (off_t)off) == (ssize_t)n;
    };
    ElfW(Ehdr) eh;
    std::string buildId;
    if (!ok || !readAt(0, &eh, sizeof(eh)) || memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) {
        why = "это не разделяемая библиотека (нет заголовка ELF)";
    } else if (eh.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
               eh.e_ident[EI_DATA] != (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB)
#ifdef TP_ELF_MACHINE
               || eh.e_machine != TP_ELF_MACHINE
#endif
    ) {
        why = "это разделяемая библиотека для другой машины";
    } else if (eh.e_type != ET_DYN) {
        why = "это не разделяемая библиотека (тип ELF " + std::to_string(eh.e_type) + ")";
    } else if (eh.e_phentsize != sizeof(ElfW(Phdr)) || eh.e_phnum == 0 ||
               eh.e_phoff + (unsigned long long)eh.e_phnum * sizeof(ElfW(Phdr)) > size) {
        why = "файл обрезан или повреждён: заголовки программы лежат за его концом (" + std::to_string(size) +
              " байт)";
    } else {
        for (unsigned i = 0; i < eh.e_phnum; ++i) {
            ElfW(Phdr) ph;
            if (!readAt(eh.e_phoff + (unsigned long long)i * sizeof(ph), &ph, sizeof(ph))) {
                why = "заголовки программы не читаются";
                break;
            }
            unsigned long long end = (unsigned long long)ph.p_offset + ph.p_filesz;
            if (ph.p_type != PT_NULL && (end < ph.p_offset || end > size)) {
                why = "файл обрезан: в нём " + std::to_string(size) + " байт, а его сегментам нужно " +
                      std::to_string(end);
                break;
            }
            if (ph.p_type == PT_NOTE && buildId.empty() && ph.p_filesz <= 65536) {
                std::string notes(ph.p_filesz, '\0');
                if (readAt(ph.p_offset, &notes[0], notes.size()))
                    buildId = BuildIdNote(notes, ph.p_align == 8 ? 8 : 4);
            }
        }
    }
    if (why.empty()) {
        id.device = st.st_dev;
        id.inode = st.st_ino;
        if (!buildId.empty()) {
            id.build = "id:" + buildId;
        } else {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            char buf[65536];
            ssize_t n;
            for (off_t off = 0; (n = pread(fd, buf, sizeof buf, off)) > 0; off += n) hash.addData(buf, (int)n);
            if (n < 0) why = "файл не читается: " + ErrnoReason(errno);
            id.build = "sha256:" + hash.result().toStdString();
        }
    }
    close(fd);
    return why.empty();
}

int CConvigHost::LoadPlugins(LPCSTR lpszNativeDir)
{
    if (!lpszNativeDir || !*lpszNativeDir) return 0;
    // Every "*.dll" but a folder is a plug-in to load or to report: a link
    // that loops or points nowhere, or a file that cannot be read, is told
    // like any other that does not load.
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::directory_iterator(lpszNativeDir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        std::error_code typeError;
        if (ext == ".dll" && !it->is_directory(typeError)) files.push_back(it->path());
    }
    if (ec) {
        const int err = ec.value();
        m_problems.push_back(HostText(std::string("папка модулей ") + lpszNativeDir + " не читается: " +
                                      (err == ENOENT ? "её нет" : err == ENOTDIR ? "это не папка" : ErrnoReason(err))));
        return 0;
    }
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        auto problem = [&](const std::string& why) { m_problems.push_back(HostText(name + ": " + why)); };
        PluginIdentity id;
        std::string why;
        if (!CheckLibraryFile(file.string(), id, why)) {
            problem(why);
            continue;
        }
        id.name = name;
        const PluginIdentity* same = nullptr;
        for (const PluginIdentity& other : m_identities)
            if ((other.device == id.device && other.inode == id.inode) || other.build == id.build) {
                same = &other;
                break;
            }
        if (same) {
            const bool sameFile = same->device == id.device && same->inode == id.inode;
            problem(std::string("тот же модуль, что и ") + same->name + (sameFile ? " (тот же файл)" : " (та же сборка)") +
                    "; загружен только " + same->name);
            continue;
        }
        std::error_code absError;
        fs::path full = fs::absolute(file, absError);
        HMODULE h = LoadLibraryA((absError ? file : full).string().c_str());
        if (!h) {
            std::string system = tp::LastLoaderMessage();
            if (!system.empty()) problem("системный загрузчик не загрузил его: " + system);
            else if (GetLastError() == ERROR_DLL_INIT_FAILED) problem("его DllMain отказал в загрузке");
            else problem("системный загрузчик не загрузил его");
            continue;
        }
        PFN_SETCONVIGSERVICE entry = (PFN_SETCONVIGSERVICE)(void*)GetProcAddress(h, "SetConvigService");
        if (!entry) {
            problem("нет функции SetConvigService: это не модуль Конфигуратора");
            FreeLibrary(h);
            continue;
        }
        m_plugins.push_back(h);
        m_identities.push_back(id);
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
