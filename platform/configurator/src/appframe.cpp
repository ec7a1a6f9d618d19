// frame.dll: CAppFrame, the Configurator's application object.
#include "Frame.h"

#include "opaque.h"
#include "tp/configmodel.h"

#include <afxpriv.h>
#include <afxres.h>
#include <tp/cp1251.h>
#include <tp/modules.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// CP1251 texts of the host's menus.
#define T_FILE "&\xD4\xE0\xE9\xEB"                          // Файл
// The text after the tab is only shown; the key itself works through BuildAccelerators, so a
// changed shortcut has to be changed in both places. A \x escape swallows every hex digit that
// follows it, so a Latin letter A to F or a digit right after a byte needs the literal split in
// two; the tabs, spaces and dots here end the escapes by themselves.
#define T_SAVE "&\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC\tCtrl+S"  // Сохранить
#define T_CLOSE "&\xC7\xE0\xEA\xF0\xFB\xF2\xFC\tCtrl+F4"       // Закрыть
#define T_EXIT "\xC2\xFB\xF5\xEE\xE4"                        // Выход
#define T_TEXT "&\xD2\xE5\xEA\xF1\xF2"                       // Текст
#define T_UNDO "\xCE\xF2\xEC\xE5\xED\xE8\xF2\xFC\tCtrl+Z"     // Отменить
#define T_REDO "\xC2\xE5\xF0\xED\xF3\xF2\xFC\tCtrl+Y"         // Вернуть
#define T_CUT "\xC2\xFB\xF0\xE5\xE7\xE0\xF2\xFC\tCtrl+X"      // Вырезать
#define T_COPY "\xCA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xF2\xFC\tCtrl+C"  // Копировать
#define T_PASTE "\xC2\xF1\xF2\xE0\xE2\xE8\xF2\xFC\tCtrl+V"    // Вставить
#define T_SELALL "\xC2\xFB\xE4\xE5\xEB\xE8\xF2\xFC \xE2\xF1\xB8\tCtrl+A"  // Выделить всё
#define T_FINDSEL "\xCD\xE0\xE9\xF2\xE8 \xE2\xFB\xE4\xE5\xEB\xE5\xED\xED\xEE\xE5\tCtrl+F3"  // Найти выделенное
#define T_FINDNEXT "\xCD\xE0\xE9\xF2\xE8 \xE4\xE0\xEB\xE5\xE5\tF3"  // Найти далее
#define T_FINDPREV "\xCD\xE0\xE9\xF2\xE8 \xEF\xF0\xE5\xE4\xFB\xE4\xF3\xF9\xE5\xE5\tShift+F3"  // Найти предыдущее
#define T_FINDDLG "\xCD\xE0\xE9\xF2\xE8...\tCtrl+F"  // Найти...
#define T_REPLACEDLG "\xC7\xE0\xEC\xE5\xED\xE8\xF2\xFC...\tCtrl+H"  // Заменить...
#define T_GOTOLINE "\xCF\xE5\xF0\xE5\xE9\xF2\xE8 \xEA \xF1\xF2\xF0\xEE\xEA\xE5...\tCtrl+L"  // Перейти к строке...
#define T_GOTOPROC "\xCA \xED\xE0\xF7\xE0\xEB\xF3 \xEF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB\tCtrl+G"  // К началу процедуры
#define T_BMTOGGLE "\xC7\xE0\xEA\xEB\xE0\xE4\xEA\xE0\tCtrl+F2"  // Закладка
#define T_BMNEXT "\xD1\xEB\xE5\xE4\xF3\xFE\xF9\xE0\xFF \xE7\xE0\xEA\xEB\xE0\xE4\xEA\xE0\tF2"  // Следующая закладка
#define T_BMPREV "\xCF\xF0\xE5\xE4\xFB\xE4\xF3\xF9\xE0\xFF \xE7\xE0\xEA\xEB\xE0\xE4\xEA\xE0\tShift+F2"  // Предыдущая закладка
#define T_CONFIG "&\xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF6\xE8\xFF"  // Конфигурация
#define T_GLOBAL "\xC3\xEB\xEE\xE1\xE0\xEB\xFC\xED\xFB\xE9 \xEC\xEE\xE4\xF3\xEB\xFC"  // Глобальный модуль
#define T_WINDOW "&\xCE\xEA\xED\xEE"                         // Окно
#define T_SPLIT "\xD0\xE0\xE7\xE4\xE5\xEB\xE8\xF2\xFC"        // Разделить
#define T_CASCADE "\xCA\xE0\xF1\xEA\xE0\xE4\xEE\xEC"          // Каскадом
#define T_TILE "\xCC\xEE\xE7\xE0\xE8\xEA\xEE\xE9"             // Мозаикой
#define T_HELP "&\xCF\xEE\xEC\xEE\xF9\xFC"                    // Помощь
#define T_ABOUT "\xCE \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE5"    // О программе
#define T_FORM "\xD4\xEE\xF0\xEC\xE0"                         // Форма
#define T_MODULE "\xCC\xEE\xE4\xF3\xEB\xFC"                   // Модуль
#define T_TITLE "\xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF2\xEE\xF0"  // Конфигуратор

// Not offered to a plug-in's own handler first by accident: RouteToModules asks the modules and
// opens the global module only when none of them took the command.
#define ID_OPEN_GLOBAL 33001

// State shared by the methods below. The two menus are separate bars, one for the main frame and
// one for the child windows, and AddMenu keeps both supplied with the same added popups.
struct CAppFrame::Impl {
    std::string configDir, pluginsDir, baseDir;
    // Why InitInstance returned FALSE, for GetStartupError.
    CString error;
    CConvigHost host;
    // Not owned. The order of joining is the order in which RouteToModules asks them.
    std::vector<CModule7*> modules;
    HMENU mainMenu = NULL;
    HMENU textMenu = NULL;
    HACCEL accel = NULL;
    // NULL until the main window has been created and again once it is destroyed, so code that
    // uses it tests it first.
    CMainFrame* frame = NULL;
};

IMPLEMENT_DYNAMIC(CAppFrame, CWinApp)

CAppFrame::CAppFrame() : CWinApp(T_TITLE), m_pImpl(new Impl) {}

CAppFrame::~CAppFrame()
{
    // The modules are not deleted here and may outlive this object, so their pointers back to it
    // are cleared.
    for (CModule7* m : m_pImpl->modules) m->m_pApp = NULL;
    if (m_pImpl->accel) DestroyAcceleratorTable(m_pImpl->accel);
    delete m_pImpl;
}

// Only stores the values, so it has to run before InitInstance, which reads them. NULL becomes an
// empty string: an empty configuration folder starts without a configuration, an empty base folder
// selects the default one.
void CAppFrame::SetStartupOptions(LPCSTR lpszConfigDir, LPCSTR lpszPluginsDir, LPCSTR lpszBaseDir)
{
    m_pImpl->configDir = lpszConfigDir ? lpszConfigDir : "";
    m_pImpl->pluginsDir = lpszPluginsDir ? lpszPluginsDir : "";
    m_pImpl->baseDir = lpszBaseDir ? lpszBaseDir : "";
}

CString CAppFrame::GetStartupError() { return m_pImpl->error; }

CMainFrame* CAppFrame::GetMainFrame() { return m_pImpl->frame; }

void CAppFrame::OnMainFrameDestroyed(CMainFrame* pFrame)
{
    // A frame other than the recorded one leaves the state alone.
    if (m_pImpl->frame != pFrame) return;
    m_pImpl->frame = NULL;
    m_pImpl->host.SetMainFrame(NULL);
    // The sink was given this frame as its context, so it must go before the host can call it with
    // a dead pointer.
    m_pImpl->host.SetToolBarSink(NULL, NULL);
    if (m_pMainWnd == pFrame) m_pMainWnd = NULL;
}

CConvigHost* CAppFrame::GetPluginHost() { return &m_pImpl->host; }

HMENU CAppFrame::GetTextMenu() { return m_pImpl->textMenu; }

HACCEL CAppFrame::GetAccelerators() { return m_pImpl->accel; }

// Builds a new menu on each call: a popup is destroyed along with the bar that holds it, so the
// main and text bars cannot share one handle.
static HMENU FilePopup()
{
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, ID_FILE_SAVE, T_SAVE);
    AppendMenuA(m, MF_STRING, ID_FILE_CLOSE, T_CLOSE);
    AppendMenuA(m, MF_SEPARATOR, 0, NULL);
    AppendMenuA(m, MF_STRING, ID_APP_EXIT, T_EXIT);
    return m;
}

static HMENU ConfigPopup()
{
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, ID_OPEN_GLOBAL, T_GLOBAL);
    return m;
}

static HMENU WindowPopup()
{
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, ID_WINDOW_SPLIT, T_SPLIT);
    AppendMenuA(m, MF_STRING, ID_WINDOW_CASCADE, T_CASCADE);
    AppendMenuA(m, MF_STRING, ID_WINDOW_TILE_HORZ, T_TILE);
    return m;
}

// Goes into the text bar only, which therefore has one popup more than the main bar, at index 1.
static HMENU TextPopup()
{
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, ID_EDIT_UNDO, T_UNDO);
    AppendMenuA(m, MF_STRING, ID_EDIT_REDO, T_REDO);
    AppendMenuA(m, MF_SEPARATOR, 0, NULL);
    AppendMenuA(m, MF_STRING, ID_EDIT_CUT, T_CUT);
    AppendMenuA(m, MF_STRING, ID_EDIT_COPY, T_COPY);
    AppendMenuA(m, MF_STRING, ID_EDIT_PASTE, T_PASTE);
    AppendMenuA(m, MF_STRING, ID_EDIT_SELECT_ALL, T_SELALL);
    AppendMenuA(m, MF_SEPARATOR, 0, NULL);
    AppendMenuA(m, MF_STRING, ID_TEXT_FIND_DIALOG, T_FINDDLG);
    AppendMenuA(m, MF_STRING, ID_TEXT_REPLACE_DIALOG, T_REPLACEDLG);
    AppendMenuA(m, MF_STRING, ID_TEXT_FIND_SELECTION, T_FINDSEL);
    AppendMenuA(m, MF_STRING, ID_TEXT_FIND_NEXT, T_FINDNEXT);
    AppendMenuA(m, MF_STRING, ID_TEXT_FIND_PREV, T_FINDPREV);
    AppendMenuA(m, MF_STRING, ID_TEXT_GOTO_LINE, T_GOTOLINE);
    AppendMenuA(m, MF_STRING, ID_TEXT_GOTO_PROCEDURE, T_GOTOPROC);
    AppendMenuA(m, MF_SEPARATOR, 0, NULL);
    AppendMenuA(m, MF_STRING, ID_TEXT_TOGGLE_BOOKMARK, T_BMTOGGLE);
    AppendMenuA(m, MF_STRING, ID_TEXT_NEXT_BOOKMARK, T_BMNEXT);
    AppendMenuA(m, MF_STRING, ID_TEXT_PREV_BOOKMARK, T_BMPREV);
    return m;
}

static HMENU HelpPopup()
{
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, ID_APP_ABOUT, T_ABOUT);
    return m;
}

// FVIRTKEY compares key codes instead of characters, so the letters work under a Cyrillic keyboard
// layout and with Caps Lock on. Modifiers must match exactly, which is why F3, Shift+F3 and
// Ctrl+F3 are separate entries.
static HACCEL BuildAccelerators()
{
    ACCEL a[] = {
        {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
        {FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
        {FVIRTKEY | FCONTROL, 'Y', ID_EDIT_REDO},
        {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
        {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
        {FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY},
        {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
        {FVIRTKEY | FSHIFT, VK_INSERT, ID_EDIT_PASTE},
        {FVIRTKEY | FCONTROL, 'A', ID_EDIT_SELECT_ALL},
        {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
        {FVIRTKEY | FCONTROL, VK_F4, ID_FILE_CLOSE},
        {FVIRTKEY | FCONTROL, VK_F3, ID_TEXT_FIND_SELECTION},
        {FVIRTKEY | FCONTROL, 'F', ID_TEXT_FIND_DIALOG},
        {FVIRTKEY | FCONTROL, 'H', ID_TEXT_REPLACE_DIALOG},
        {FVIRTKEY | FCONTROL, 'L', ID_TEXT_GOTO_LINE},
        {FVIRTKEY, VK_F3, ID_TEXT_FIND_NEXT},
        {FVIRTKEY | FSHIFT, VK_F3, ID_TEXT_FIND_PREV},
        {FVIRTKEY | FCONTROL, 'G', ID_TEXT_GOTO_PROCEDURE},
        {FVIRTKEY | FCONTROL, VK_F2, ID_TEXT_TOGGLE_BOOKMARK},
        {FVIRTKEY, VK_F2, ID_TEXT_NEXT_BOOKMARK},
        {FVIRTKEY | FSHIFT, VK_F2, ID_TEXT_PREV_BOOKMARK},
    };
    return CreateAcceleratorTableA(a, (int)(sizeof(a) / sizeof(a[0])));
}

// Called by the host with the main frame as ctx. InitInstance installs it after adding the bars
// that exist by then.
static void ToolBarSink(void* ctx, const CConvigHost::ToolBar& bar)
{
    CMainFrame* frame = (CMainFrame*)ctx;
    // The frame object can exist without a window, and a bar needs the window as its parent.
    if (frame && frame->m_hWnd) frame->AddToolBarWindow(bar);
}

// Opens the base and the configuration, loads the plug-ins, builds the menus and only then the
// main window. A base folder or configuration that fails, or a window that cannot be created, ends
// the start with FALSE and a message in error; plug-in problems are only reported.
BOOL CAppFrame::InitInstance()
{
    Impl& d = *m_pImpl;
    CString err;
    std::string base = d.baseDir;
    if (base.empty()) {
        // With HOME=/home/u the base is /home/u/.tintpad/base; with HOME unset or empty it is
        // ./.tintpad/base, under the current directory.
        const char* home = getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.tintpad/base";
    }
    if (!d.host.SetBaseDirectory(base.c_str(), err)) {
        d.error = err;
        return FALSE;
    }
    CMetaDataCont* md = GetMetaData();
    if (!d.configDir.empty()) {
        if (!md->Open(d.configDir.c_str(), err)) {
            d.error = err;
            return FALSE;
        }
        // The host gets the folder as the opened configuration reports it, not the option's text.
        d.host.SetConfigDirectory(md->Config().Dir().c_str());
    }

    // Plug-ins join before the main frame exists, as on a real installation.
    d.host.LoadPlugins(d.pluginsDir.c_str());

    d.mainMenu = CreateMenu();
    AppendMenuA(d.mainMenu, MF_POPUP, (UINT_PTR)FilePopup(), T_FILE);
    AppendMenuA(d.mainMenu, MF_POPUP, (UINT_PTR)ConfigPopup(), T_CONFIG);
    AppendMenuA(d.mainMenu, MF_POPUP, (UINT_PTR)WindowPopup(), T_WINDOW);
    AppendMenuA(d.mainMenu, MF_POPUP, (UINT_PTR)HelpPopup(), T_HELP);
    // Same popups as the main bar plus the text one: File, Text, Configuration, Window, Help
    // against File, Configuration, Window, Help. A position therefore means different neighbours
    // in the two bars.
    d.textMenu = CreateMenu();
    AppendMenuA(d.textMenu, MF_POPUP, (UINT_PTR)FilePopup(), T_FILE);
    AppendMenuA(d.textMenu, MF_POPUP, (UINT_PTR)TextPopup(), T_TEXT);
    AppendMenuA(d.textMenu, MF_POPUP, (UINT_PTR)ConfigPopup(), T_CONFIG);
    AppendMenuA(d.textMenu, MF_POPUP, (UINT_PTR)WindowPopup(), T_WINDOW);
    AppendMenuA(d.textMenu, MF_POPUP, (UINT_PTR)HelpPopup(), T_HELP);
    d.accel = BuildAccelerators();

    CMainFrame* frame = new CMainFrame;
    CString title = T_TITLE;
    // A configuration named "Trade" gives "Trade - " followed by the program's title; without an
    // open or named one the title stands alone.
    if (md->IsOpen() && !md->GetName().IsEmpty()) title = md->GetName() + " - " + title;
    if (!frame->Create(NULL, title, WS_OVERLAPPEDWINDOW, CRect(0, 0, 1100, 760), NULL, NULL)) {
        d.error = "\xED\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xF1\xEE\xE7\xE4\xE0\xF2\xFC \xE3\xEB\xE0\xE2\xED\xEE\xE5 \xEE\xEA\xED\xEE";  // не удалось создать главное окно
        delete frame;
        return FALSE;
    }
    // Recorded only after Create succeeded, so GetMainFrame still gives NULL while the window is
    // being created.
    d.frame = frame;
    m_pMainWnd = frame;
    frame->m_hMenuDefault = d.mainMenu;
    frame->m_hAccelTable = d.accel;
    frame->SetMenu(CMenu::FromHandle(d.mainMenu));
    frame->FillModuleList();
    d.host.SetMainFrame(frame);
    // Bars registered while the plug-ins loaded are added here, and the sink is set afterwards for
    // later ones. With the sink set first, a bar registered during this loop could be added twice.
    for (const CConvigHost::ToolBar& bar : d.host.ToolBars()) frame->AddToolBarWindow(bar);
    d.host.SetToolBarSink(ToolBarSink, frame);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    frame->RecalcLayout();

    // Runs once the frame is recorded, shown and laid out, so startup code can already reach it
    // through the host.
    d.host.RunStartup();
    for (const std::string& p : d.host.Problems())
        AfxMessageBox((std::string("\xCC\xEE\xE4\xF3\xEB\xFC \xED\xE5 \xE7\xE0\xE3\xF0\xF3\xE6\xE5\xED: ") + p).c_str(),
                      MB_ICONEXCLAMATION);  // Модуль не загружен
    return TRUE;
}

// ---- menus -------------------------------------------------------------------

static HMENU ClonePopup(HMENU src)
{
    // Copies a popup with its nested popups, so that each bar owns its own handles. The copy is a
    // snapshot: captions, command ids and the grayed and checked states are taken now, and later
    // changes to the source do not reach it.
    HMENU out = CreatePopupMenu();
    int n = GetMenuItemCount(src);
    for (int i = 0; i < n; ++i) {
        // Holds 255 bytes and the NUL; a longer caption is cut.
        char text[256] = "";
        GetMenuStringA(src, i, text, sizeof(text), MF_BYPOSITION);
        UINT state = GetMenuState(src, i, MF_BYPOSITION);
        HMENU sub = GetSubMenu(src, i);
        // The submenu test has to come first. For an item with a submenu, GetMenuState returns the
        // submenu's item count in the high byte, so a popup of 8 items gives 0x0800, which is the
        // value of MF_SEPARATOR, and would be copied as a separator line.
        if (sub) AppendMenuA(out, MF_POPUP | MF_STRING, (UINT_PTR)ClonePopup(sub), text);
        else if (state & MF_SEPARATOR) AppendMenuA(out, MF_SEPARATOR, 0, NULL);
        else AppendMenuA(out, MF_STRING | (state & (MF_GRAYED | MF_CHECKED)), GetMenuItemID(src, i), text);
    }
    return out;
}

// Takes the first popup of hMenu with its caption and puts a clone into each bar, so the caller's
// menu stays its own. FALSE when hMenu is NULL or its first item is not a popup.
BOOL CAppFrame::AddMenu(HMENU hMenu, int nPos)
{
    HMENU popup = hMenu ? GetSubMenu(hMenu, 0) : NULL;
    if (!popup) return FALSE;
    char title[256] = "";
    GetMenuStringA(hMenu, 0, title, sizeof(title), MF_BYPOSITION);
    for (HMENU target : {m_pImpl->mainMenu, m_pImpl->textMenu}) {
        // A bar that InitInstance has not built yet is passed over.
        if (!target) continue;
        int count = GetMenuItemCount(target);
        // Checked against each bar's own length. On the bars as first built, nPos 4 inserts before
        // Help in the text bar (5 items) but appends after Help in the main bar (4 items); a
        // negative position appends in both.
        if (nPos >= 0 && nPos < count)
            InsertMenuA(target, nPos, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)ClonePopup(popup), title);
        else
            AppendMenuA(target, MF_POPUP | MF_STRING, (UINT_PTR)ClonePopup(popup), title);
    }
    // Windows does not repaint the menu bar by itself when the menu of a shown window changes.
    if (m_pImpl->frame && m_pImpl->frame->m_hWnd) m_pImpl->frame->DrawMenuBar();
    return TRUE;
}

// ---- modules -------------------------------------------------------------------

void CAppFrame::AddModule(CModule7* pModule)
{
    // NULL is ignored, and so is a module already listed, which would otherwise be asked twice for
    // each command.
    if (pModule && std::find(m_pImpl->modules.begin(), m_pImpl->modules.end(), pModule) == m_pImpl->modules.end())
        m_pImpl->modules.push_back(pModule);
}

void CAppFrame::RemoveModule(CModule7* pModule)
{
    auto& v = m_pImpl->modules;
    // A module that is not in the list changes nothing; the others keep their order.
    v.erase(std::remove(v.begin(), v.end(), pModule), v.end());
}

BOOL CAppFrame::RouteToModules(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Works on a copy because a handler may call AddModule or RemoveModule, which would invalidate
    // iterators into the list itself.
    std::vector<CModule7*> modules = m_pImpl->modules;
    for (CModule7* m : modules)
        if (Opaque((CCmdTarget*)m)->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // A non-NULL pHandlerInfo means the caller only wants to know who would handle the command, so
    // nothing may be opened then. Notifications other than CN_COMMAND fall through to FALSE.
    if (nCode == CN_COMMAND && !pHandlerInfo && nID == ID_OPEN_GLOBAL) {
        CString err;
        // The menu caption doubles as the module name looked up here; adding a mnemonic or a
        // shortcut text to it would break the lookup.
        if (!OpenModule(T_GLOBAL, err)) AfxMessageBox(err, MB_ICONEXCLAMATION);
        return TRUE;
    }
    return FALSE;
}

// ---- documents and windows -------------------------------------------------------

// A path as given (the file system's UTF-8), else read as CP1251 (a name
// from a menu, a list or a script) in its UTF-8 form; absolute or relative
// to the configuration folder.
static std::string NativeFile(const std::string& nameOrPath)
{
    // Passing ec makes the file system calls report failure as "not a file" instead of throwing.
    std::error_code ec;
    if (nameOrPath.empty()) return std::string();
    CMetaDataCont* md = GetMetaData();
    // The spelling as given is tried in both places before the converted one, and for each
    // spelling the current directory comes before the configuration folder. The first regular file
    // wins; a folder never matches.
    for (const std::string& name : {nameOrPath, tp::Cp1251ToUtf8(nameOrPath)}) {
        fs::path p(name);
        // Made absolute and normalised because DocumentIs compares paths as plain strings:
        // "x/../a.txt" and "a.txt" must give the same result. Symbolic links are not resolved.
        if (fs::is_regular_file(p, ec)) return fs::absolute(p, ec).lexically_normal().string();
        if (md->IsOpen()) {
            fs::path q = fs::path(md->Config().Dir()) / name;
            if (fs::is_regular_file(q, ec)) return fs::absolute(q, ec).lexically_normal().string();
        }
    }
    return std::string();
}

// The module a name stands for, or the file a path names.
static bool DocumentIs(CDocument* doc, const tp::ModuleInfo* module, const std::string& file)
{
    if (!doc) return false;
    CString path;
    int id = CConfigCont::DocumentToID(doc, path);
    // A module is matched by id alone, whatever path its document carries.
    if (module) return id == module->id;
    // A document with an id of 1 or more is never matched by path, so asking for a module's file
    // by path does not find the module's window.
    return id < 1 && !file.empty() && std::string((LPCSTR)doc->GetPathName()) == file;
}

static std::vector<CFrameWnd*> ChildFrames(CMainFrame* frame)
{
    std::vector<CFrameWnd*> out;
    if (!frame || !frame->m_hWndMDIClient) return out;
    // Walks the windows from the top of the Z order, so the front window comes first;
    // FindModuleFrame and ExitInstance take them in that order.
    for (HWND h = GetWindow(frame->m_hWndMDIClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        // The permanent map only knows windows that have a C++ object of their own. FromHandle
        // would make a temporary wrapper for the others.
        CWnd* w = CWnd::FromHandlePermanent(h);
        if (w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) out.push_back((CFrameWnd*)w);
    }
    return out;
}

CFrameWnd* CAppFrame::FindModuleFrame(LPCSTR lpszNameOrPath)
{
    std::string name = lpszNameOrPath ? lpszNameOrPath : "";
    const tp::ModuleInfo* module = GetMetaData()->FindModule(name.c_str());
    // A module name wins over a file of the same name; the disk is searched only when no module
    // matches.
    std::string file = module ? std::string() : NativeFile(name);
    if (!module && file.empty()) return NULL;
    for (CFrameWnd* f : ChildFrames(m_pImpl->frame))
        if (DocumentIs(f->GetActiveDocument(), module, file)) return f;
    return NULL;
}

// Fills doc from the file and returns it, or NULL on failure, in which case doc still belongs to
// the caller. With mayBeMissing an absent file gives an empty document that keeps the path for a
// later save; a file that exists but cannot be read fails either way.
static CTextDocument* LoadText(CTextDocument* doc, const std::string& file, bool mayBeMissing)
{
    std::error_code ec;
    if (fs::exists(file, ec)) {
        if (!doc->OnOpenDocument(file.c_str())) return NULL;
    } else if (!mayBeMissing) {
        return NULL;
    } else {
        doc->OnNewDocument();
    }
    // FALSE keeps the path out of the recent files list. SetPathName also sets the title to the
    // file's name, so callers set their own title after this call.
    doc->SetPathName(file.c_str(), FALSE);
    return doc;
}

// The message for a module file that could not be read, its path in CP1251
// like every text a person reads.
static CString CannotRead(const std::string& file)
{
    std::string shown;
    // A path with no CP1251 form is shown in its raw bytes rather than dropped.
    if (!tp::Utf8ToCp1251(file, shown)) shown = file;
    return CString("\xED\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xEF\xF0\xEE\xF7\xE8\xF2\xE0\xF2\xFC \xF4\xE0\xE9\xEB: ") + shown.c_str();  // не удалось прочитать файл
}

static void ShowModulePage(CFrameWnd* frame)
{
    CWnd* client = CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST));
    if (client && client->IsKindOf(RUNTIME_CLASS(CWorkBookView))) {
        CWorkBookView* view = (CWorkBookView*)client;
        CWorkBookDoc* wb = view->GetDocument();
        // Goes to the page holding a text document unless it is active already; without a document
        // the loop does not start. In the form workbooks OpenModule builds, that is page 1, after
        // the form's sheet at 0.
        for (int i = 0; wb && i < wb->GetPageCount(); ++i)
            if (wb->GetPage(i)->IsKindOf(RUNTIME_CLASS(CTextDocument)) && wb->GetActivePage() != i) view->ShowPage(i);
    }
}

// Brings up the window of a module or file, loading it when it is not open yet. NULL with a
// message in strError when there is no main frame, nothing matches the name, the file cannot be
// read or the window cannot be created.
CFrameWnd* CAppFrame::OpenModule(LPCSTR lpszNameOrPath, CString& strError)
{
    Impl& d = *m_pImpl;
    std::string name = lpszNameOrPath ? lpszNameOrPath : "";
    if (!d.frame) {
        strError = "\xED\xE5\xF2 \xE3\xEB\xE0\xE2\xED\xEE\xE3\xEE \xEE\xEA\xED\xE0";  // нет главного окна
        return NULL;
    }
    // An open document is only brought forward. Loading it again would give two documents over one
    // file, each saving over the other's edits.
    if (CFrameWnd* open = FindModuleFrame(name.c_str())) {
        d.frame->MDIActivate(open);
        ShowModulePage(open);
        return open;
    }
    CMetaDataCont* md = GetMetaData();
    const tp::ModuleInfo* module = md->FindModule(name.c_str());
    // For a module the path comes from the configuration and need not exist yet; for a plain name
    // NativeFile has already found a file, and an empty result means there is none.
    std::string file = module ? md->Config().FilePath(*module) : NativeFile(name);
    if (!module && file.empty()) {
        strError = ("\xED\xE5\xF2 \xF2\xE0\xEA\xEE\xE3\xEE \xEC\xEE\xE4\xF3\xEB\xFF \xE8\xEB\xE8 \xF4\xE0\xE9\xEB\xE0: " + name).c_str();  // нет такого модуля или файла
        return NULL;
    }

    CCreateContext ctx;
    CChildFrame7* frame = NULL;
    CDocument* doc = NULL;
    CString title;
    // A form opens as a workbook with its sheet and its module text as pages; other modules and
    // plain files get a single text document in a splitter frame.
    if (module && module->kind == tp::ModuleKind::Form) {
        CWorkBookDoc* wb = new CWorkBookDoc;
        CSheetDoc* sheet = new CSheetDoc;
        sheet->SetTitle(module->path.c_str());
        CWBModuleDoc* text = new CWBModuleDoc;
        // Loaded before any page is added, so on failure the three documents are still separate
        // and are deleted one by one.
        if (!LoadText(text, file, true)) {
            delete text;
            delete sheet;
            delete wb;
            strError = CannotRead(file);
            return NULL;
        }
        text->SetModuleInfo(module->id, module->path.c_str());
        text->SetTitle(module->fullName.c_str());
        wb->AddPage(sheet, T_FORM);
        wb->AddPage(text, T_MODULE);
        // The workbook carries the module's path as well, since SaveDocument refuses a document
        // without one.
        wb->SetPathName(file.c_str(), FALSE);
        wb->SetTitle(module->path.c_str());
        doc = wb;
        title = module->path.c_str();
        frame = new CWorkBookFrame;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CWorkBookView);
    } else {
        CTextDocument* text;
        if (module && module->kind == tp::ModuleKind::Description) text = new CMDDescriptionDoc;
        else text = new CBodyTextDoc;
        // A module may have no file yet and then starts empty; a file asked for by path must be
        // there.
        if (!LoadText(text, file, module != NULL)) {
            delete text;
            strError = CannotRead(file);
            return NULL;
        }
        if (module) {
            text->SetModuleInfo(module->id, module->path.c_str());
            title = module->fullName.c_str();
        } else {
            std::string leaf = fs::path(file).filename().string(), shown;
            title = (tp::Utf8ToCp1251(leaf, shown) ? shown : leaf).c_str();  // titles are CP1251
        }
        text->SetTitle(title);
        doc = text;
        frame = new CSplittFrame;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CBodyTextView);
    }
    // The frame creates its view of class m_pNewViewClass during Create and attaches it to this
    // document.
    ctx.m_pCurrentDoc = doc;
    // Child windows share one bar, so a popup added through AddMenu appears in all of them.
    frame->m_hMenuShared = d.textMenu;
    // Created hidden: InitialUpdateFrame shows and activates the frame after
    // its views had their initial update.
    if (!frame->Create(NULL, title, WS_CHILD | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, d.frame, &ctx)) {
        strError = "\xED\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xF1\xEE\xE7\xE4\xE0\xF2\xFC \xEE\xEA\xED\xEE: " + CString(name.c_str());  // не удалось создать окно
        delete doc;
        return NULL;
    }
    // The frame's client view (the workbook's) is its active view.
    if (!frame->GetActiveView()) {
        // FALSE holds back the activation notice, because the view has not had its initial update;
        // InitialUpdateFrame activates it afterwards.
        CWnd* client = CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST));
        if (client && client->IsKindOf(RUNTIME_CLASS(CView))) frame->SetActiveView((CView*)client, FALSE);
    }
    frame->InitialUpdateFrame(doc, TRUE);
    d.frame->MDIActivate(frame);
    // Comes after the initial update, when the workbook's view is ready to switch from the sheet
    // to the text.
    if (module && module->kind == tp::ModuleKind::Form) ShowModulePage(frame);
    return frame;
}

// The text document and editor of the active window: for a workbook, of
// its active page; otherwise the first text editor of the document.
CTextEditor* CAppFrame::GetActiveTextEditor()
{
    CFrameWnd* frame = m_pImpl->frame ? m_pImpl->frame->GetActiveFrame() : NULL;
    if (!frame) return NULL;
    CView* view = frame->GetActiveView();
    // A workbook view stands for its current page; the page's view may be NULL, which the next
    // test covers.
    if (view && view->IsKindOf(RUNTIME_CLASS(CWorkBookView))) view = ((CWorkBookView*)view)->GetPageView();
    if (view && view->IsKindOf(RUNTIME_CLASS(CTextEditor)) && view->IsWindowVisible()) return (CTextEditor*)view;
    // Reached when the active view is not a visible text editor. The document may still have one
    // among its other views, and the first visible one is taken.
    CTextDocument* doc = GetActiveTextDocument();
    if (!doc) return NULL;
    POSITION pos = doc->GetFirstViewPosition();
    while (pos) {
        // GetNextView moves pos on before returning, so the loop ends after the last view even
        // when none fits.
        CView* v = doc->GetNextView(pos);
        if (v && v->IsKindOf(RUNTIME_CLASS(CTextEditor)) && v->IsWindowVisible()) return (CTextEditor*)v;
    }
    return NULL;
}

CTextDocument* CAppFrame::GetActiveTextDocument()
{
    CFrameWnd* frame = m_pImpl->frame ? m_pImpl->frame->GetActiveFrame() : NULL;
    CDocument* doc = frame ? frame->GetActiveDocument() : NULL;
    // A workbook is replaced by the document of its active page, so NULL comes back while a page
    // without text is in front.
    if (doc && doc->IsKindOf(RUNTIME_CLASS(CWorkBookDoc))) doc = ((CWorkBookDoc*)doc)->GetActiveDocument();
    return doc && doc->IsKindOf(RUNTIME_CLASS(CTextDocument)) ? (CTextDocument*)doc : NULL;
}

// A document's OnSaveDocument reports why it did not save.
BOOL CAppFrame::SaveDocument(CDocument* pDoc)
{
    if (!pDoc) return FALSE;
    // There is no file dialog to fall back on: a document without a path is reported by its title
    // and stays unsaved.
    if (pDoc->GetPathName().IsEmpty()) {
        // Не удалось сохранить
        AfxMessageBox("\xCD\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xF1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC " + pDoc->GetTitle(),
                      MB_ICONEXCLAMATION);
        return FALSE;
    }
    return pDoc->OnSaveDocument(pDoc->GetPathName());
}

// Closes every document (each through its own OnCloseDocument), then the
// main frame.
int CAppFrame::ExitInstance()
{
    Impl& d = *m_pImpl;
    // Closes the front window and reads the list afresh each round, since closing a document can
    // destroy several frames and leave old pointers dangling. The limit of 1000 rounds ends the
    // loop when a document does not close and its frame stays in the list.
    for (int guard = 0; d.frame && guard < 1000; ++guard) {
        std::vector<CFrameWnd*> frames = ChildFrames(d.frame);
        if (frames.empty()) break;
        CDocument* doc = frames.front()->GetActiveDocument();
        // A frame with no document has nothing to ask and is destroyed directly.
        if (doc) doc->OnCloseDocument();
        else frames.front()->DestroyWindow();
    }
    if (d.frame) {
        // The host lets go of the frame before its window is destroyed, so nothing reaches it
        // through the host during the teardown.
        d.host.SetMainFrame(NULL);
        d.host.SetToolBarSink(NULL, NULL);
        if (d.frame->m_hWnd) d.frame->DestroyWindow();
        d.frame = NULL;
        m_pMainWnd = NULL;
    }
    // Closed last, because closing documents and windows may still look modules up in the
    // configuration.
    GetMetaData()->Close();
    return CWinApp::ExitInstance();
}

