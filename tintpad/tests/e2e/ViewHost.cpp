#include "ViewHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QAbstractScrollArea>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct State {
    fs::path root;
    CAppFrame* app = nullptr;
    std::vector<tp::MessageBoxRecord> boxes;
};

State& S()
{
    static State s;
    return s;
}

}  // namespace

void ViewHost::Start(const std::string& settings)
{
    tp::EnsureApplication();
    // The Scintilla component is loaded before the first editor view, as
    // the Configurator's process has it.
    Scintilla_RegisterClasses(GetModuleHandleA(NULL));
    State& s = S();
    s.root = fs::temp_directory_path() / ("tintpad_e2e_" + std::to_string(getpid()));
    fs::remove_all(s.root);
    fs::create_directories(s.root / "plugins");
    fs::create_directories(s.root / "base" / "Config");
    fs::copy(TP_SAMPLES_DIR, s.root / "config", fs::copy_options::recursive);
    fs::copy_file(TP_PLUGIN_FILE, s.root / "plugins" / "Tintpad.dll");
    {
        std::ofstream ini(s.root / "base" / "Config" / "Tintpad.ini", std::ios::binary);
        // The caller's text goes in as it is, so it must consist of complete key=value lines of
        // this section. The file is written before InitInstance loads the plug-in.
        ini << "[Settings]\r\n" << settings;
    }
    // Boxes are recorded; a question about saving is answered No.
    tp::SetMessageBoxHandler([](const tp::MessageBoxRecord& box) {
        S().boxes.push_back(box);
        // The low four bits of the flags hold the button set, the higher ones icons and options.
        // MB_YESNO with MB_ICONQUESTION is 0x24, for example; masked it is 4, MB_YESNO, and the
        // answer is IDNO.
        return (box.flags & 0xF) == MB_YESNOCANCEL || (box.flags & 0xF) == MB_YESNO ? IDNO : IDOK;
    });
    s.app = new CAppFrame;
    s.app->SetStartupOptions((s.root / "config").c_str(), (s.root / "plugins").c_str(), (s.root / "base").c_str());
    ASSERT_TRUE(s.app->InitInstance()) << (LPCSTR)s.app->GetStartupError();
    tp::ProcessPendingMessages();
    ASSERT_EQ(s.app->GetPluginHost()->Plugins().size(), 1u);
}

void ViewHost::Stop()
{
    State& s = S();
    if (s.app) {
        // The box handler is still installed here, so a question asked while closing is recorded
        // and answered instead of waiting for a person.
        s.app->ExitInstance();
        delete s.app;
        s.app = nullptr;
    }
    tp::SetMessageBoxHandler(nullptr);
    fs::remove_all(s.root);
}

CAppFrame* ViewHost::App() { return S().app; }
std::string ViewHost::ConfigDir() { return (S().root / "config").string(); }

std::vector<tp::MessageBoxRecord> ViewHost::TakeBoxes()
{
    std::vector<tp::MessageBoxRecord> out;
    // The swap leaves the record empty, so each call returns just the boxes shown since the last
    // one.
    out.swap(S().boxes);
    return out;
}

bool TextWindow::IsPluginView() const
{
    // The plug-in's view class carries the class name of the Configurator's CBodyTextView but has
    // a run-time class record of its own. An equal name at a different record address therefore
    // marks the plug-in's view; the name alone would accept the Configurator's view too.
    return editor != nullptr && strcmp(editor->GetRuntimeClass()->m_lpszClassName, "CBodyTextView") == 0 &&
           editor->GetRuntimeClass() != RUNTIME_CLASS(CBodyTextView) && hSci != NULL;
}

TextWindow LookAt(CFrameWnd* frame)
{
    TextWindow w;
    w.frame = frame;
    if (!frame)
        return w;
    CDocument* doc = frame->GetActiveDocument();
    // A workbook frame holds several documents; the one that counts is its active inner document,
    // which may be missing or not a text.
    if (doc && doc->IsKindOf(RUNTIME_CLASS(CWorkBookDoc)))
        doc = ((CWorkBookDoc*)doc)->GetActiveDocument();
    if (!doc || !doc->IsKindOf(RUNTIME_CLASS(CTextDocument)))
        return w;
    w.doc = (CTextDocument*)doc;
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = pos ? doc->GetNextView(pos) : nullptr;
    if (view && view->IsKindOf(RUNTIME_CLASS(CTextEditor)))
        w.editor = (CTextEditor*)view;
    // Only a direct child window of the editor is found; hSci stays NULL when there is none.
    if (w.editor)
        w.hSci = FindWindowExA(w.editor->m_hWnd, NULL, "Scintilla", NULL);
    return w;
}

TextWindow OpenText(const std::string& nameOrPath)
{
    CString err;
    CFrameWnd* frame = ViewHost::App()->OpenModule(nameOrPath.c_str(), err);
    // EXPECT rather than ASSERT, because an ASSERT cannot leave a function that returns a value.
    // The test goes on, and LookAt accepts the null frame.
    EXPECT_TRUE(frame != nullptr) << (LPCSTR)err;
    tp::ProcessPendingMessages();
    return LookAt(frame);
}

void CloseFrame(CFrameWnd* frame)
{
    if (frame)
        ::SendMessageA(frame->m_hWnd, WM_CLOSE, 0, 0);
    tp::ProcessPendingMessages();
}

void WriteConfigFile(const std::string& relPath, const std::string& bytes)
{
    std::ofstream out(fs::path(ViewHost::ConfigDir()) / relPath, std::ios::binary);
    out << bytes;
}

std::string ReadConfigFile(const std::string& relPath)
{
    std::ifstream in(fs::path(ViewHost::ConfigDir()) / relPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

sptr_t Sci(HWND hSci, UINT nMsg, uptr_t wParam, sptr_t lParam)
{
    return (sptr_t)::SendMessageA(hSci, nMsg, (WPARAM)wParam, (LPARAM)lParam);
}

std::string ControlText(HWND hSci)
{
    sptr_t n = Sci(hSci, SCI_GETLENGTH);
    // SCI_GETTEXT writes a terminating zero as well, so the buffer has one byte more than the text
    // and is cut back afterwards. An empty control gives an empty string.
    std::string text((size_t)n + 1, '\0');
    Sci(hSci, SCI_GETTEXT, (uptr_t)n + 1, (sptr_t)&text[0]);
    text.resize((size_t)n);
    return text;
}

std::string HostText(CTextDocument* doc)
{
    CString text;
    doc->GetText(text);
    // Built from the length, so that a zero byte inside the text does not cut it short.
    return std::string((LPCSTR)text, (size_t)text.GetLength());
}

static CPoint PointOf(HWND hSci, sptr_t pos)
{
    // x is a byte offset from the start of the line and y the line number, both from 0. PositionOf
    // is the reverse.
    int line = (int)Sci(hSci, SCI_LINEFROMPOSITION, (uptr_t)pos);
    return CPoint((int)(pos - Sci(hSci, SCI_POSITIONFROMLINE, (uptr_t)line)), line);
}

void ControlSel(HWND hSci, CPoint& ptStart, CPoint& ptEnd)
{
    ptStart = PointOf(hSci, Sci(hSci, SCI_GETSELECTIONSTART));
    ptEnd = PointOf(hSci, Sci(hSci, SCI_GETSELECTIONEND));
}

int PositionOf(HWND hSci, CPoint pt)
{
    return (int)Sci(hSci, SCI_POSITIONFROMLINE, (uptr_t)pt.y) + pt.x;
}

std::vector<int> ControlMarkers(HWND hSci)
{
    std::vector<int> lines;
    // The mask 1 selects marker 0 alone. Each search starts one line below the last hit, or it
    // would find that line again; -1 ends the loop.
    for (int line = (int)Sci(hSci, SCI_MARKERNEXT, 0, 1); line >= 0; line = (int)Sci(hSci, SCI_MARKERNEXT, (uptr_t)line + 1, 1))
        lines.push_back(line);
    return lines;
}

std::vector<int> HostBookmarks(CTextDocument* doc)
{
    std::vector<int> lines;
    int n = doc->GetLineCount();
    for (int line = 0; line < n; ++line)
        if (doc->IsSetBookMark(line))
            lines.push_back(line);
    return lines;
}

std::vector<int> CollapsedLines(HWND hSci)
{
    std::vector<int> lines;
    for (int line = (int)Sci(hSci, SCI_CONTRACTEDFOLDNEXT, 0); line >= 0;
         line = (int)Sci(hSci, SCI_CONTRACTEDFOLDNEXT, (uptr_t)line + 1))
        lines.push_back(line);
    return lines;
}

static std::string Show(CPoint a, CPoint b)
{
    return "(" + std::to_string(a.y) + ":" + std::to_string(a.x) + ")-(" + std::to_string(b.y) + ":" +
           std::to_string(b.x) + ")";
}

static std::string Show(const std::vector<int>& v)
{
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? "," : "") + std::to_string(v[i]);
    return s + "]";
}

::testing::AssertionResult InSync(const TextWindow& w)
{
    if (!w.doc || !w.editor || !w.hSci)
        return ::testing::AssertionFailure() << "no plug-in view";
    std::string host = HostText(w.doc), ctrl = ControlText(w.hSci);
    if (host != ctrl) {
        // Finds the first differing byte and shows up to 50 bytes of both texts from 20 before it:
        // a difference at byte 100 shows bytes 80 to 129. When one text is the beginning of the
        // other, this is the shorter length.
        size_t i = 0;
        while (i < host.size() && i < ctrl.size() && host[i] == ctrl[i])
            ++i;
        return ::testing::AssertionFailure() << "texts differ at byte " << i << " (host " << host.size()
                                             << " bytes, control " << ctrl.size() << "): host \""
                                             << host.substr(i > 20 ? i - 20 : 0, 50) << "\" control \""
                                             << ctrl.substr(i > 20 ? i - 20 : 0, 50) << "\"";
    }
    // The host's two points may be in either order, as after selecting backwards, while the
    // control reports start before end. Sorting them, by line and then by column, makes them
    // comparable; the direction of the selection is not checked.
    CPoint a = w.editor->m_ptFirst, b = w.editor->m_ptSecond;
    if (b.y < a.y || (b.y == a.y && b.x < a.x))
        std::swap(a, b);
    CPoint s, e;
    ControlSel(w.hSci, s, e);
    if (a != s || b != e)
        return ::testing::AssertionFailure() << "selections differ: host " << Show(a, b) << " control " << Show(s, e);
    // Both lists come in ascending line order, so they can be compared directly.
    std::vector<int> hm = HostBookmarks(w.doc), cm = ControlMarkers(w.hSci);
    if (hm != cm)
        return ::testing::AssertionFailure() << "bookmarks differ: host " << Show(hm) << " control " << Show(cm);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult FoldsConsistent(HWND hSci)
{
    // A collapsed header hides the lines of its block: the lines after it
    // of a greater level, as Scintilla collapses it. (The levels are read
    // as they stand: asking for a last child would lex further.)
    int lines = (int)Sci(hSci, SCI_GETLINECOUNT);
    auto Level = [&](int l) { return (int)Sci(hSci, SCI_GETFOLDLEVEL, l) & SC_FOLDLEVELNUMBERMASK; };
    std::vector<int> under(lines, -1);
    for (int h = (int)Sci(hSci, SCI_CONTRACTEDFOLDNEXT, 0); h >= 0; h = (int)Sci(hSci, SCI_CONTRACTEDFOLDNEXT, h + 1)) {
        const int level = Level(h);
        for (int l = h + 1; l < lines && Level(l) > level; ++l)
            if (under[l] < 0)
                under[l] = h;
    }
    for (int l = 0; l < lines; ++l) {
        bool visible = Sci(hSci, SCI_GETLINEVISIBLE, l) != 0;
        if (visible && under[l] >= 0)
            return ::testing::AssertionFailure() << "line " << l << " is visible inside the collapsed block of line "
                                                 << under[l];
        if (!visible && under[l] < 0)
            return ::testing::AssertionFailure() << "line " << l << " is hidden with no collapsed block around it";
    }
    return ::testing::AssertionSuccess();
}

void Key(UINT vk, UINT modifiers, int ch) { tp::KeyPress(vk, modifiers, ch); }
void Type(const char* cp1251) { tp::TypeText(cp1251); }
void Pump() { tp::ProcessPendingMessages(); }

void Paint(const TextWindow& w)
{
    QWidget* widget = tp::WidgetFromHwnd(w.hSci);
    if (auto* sci = qobject_cast<QAbstractScrollArea*>(widget))
        sci->viewport()->repaint();
    tp::ProcessPendingMessages();
}

void ClickMargin(const TextWindow& w, int nMargin, int nLine, bool bCtrl)
{
    auto* sci = qobject_cast<QAbstractScrollArea*>(tp::WidgetFromHwnd(w.hSci));
    ASSERT_TRUE(sci != nullptr);
    // The click goes to the middle of the margin: with widths of 30, 16 and 16, margin 2 gives 30
    // + 16 + 8 = 54.
    int x = 0;
    for (int m = 0; m < nMargin; ++m)
        x += (int)Sci(w.hSci, SCI_GETMARGINWIDTHN, (uptr_t)m);
    x += (int)Sci(w.hSci, SCI_GETMARGINWIDTHN, (uptr_t)nMargin) / 2;
    // A line hidden in a closed fold has no place on the screen to click, so it is unfolded into
    // view first.
    Sci(w.hSci, SCI_ENSUREVISIBLE, (uptr_t)nLine);
    int pos = (int)Sci(w.hSci, SCI_POSITIONFROMLINE, (uptr_t)nLine);
    int y = (int)Sci(w.hSci, SCI_POINTYFROMPOSITION, 0, pos) + 2;
    if (y < 0 || y >= sci->viewport()->height()) {
        // Scrolling counts display lines, which differ from document lines when folds are closed
        // or lines wrap, hence the conversion. The scroll moves the line, so y is asked for again.
        Sci(w.hSci, SCI_SETFIRSTVISIBLELINE, (uptr_t)Sci(w.hSci, SCI_VISIBLEFROMDOCLINE, (uptr_t)nLine));
        y = (int)Sci(w.hSci, SCI_POINTYFROMPOSITION, 0, pos) + 2;
    }
    // Ctrl is held as a person holds it: its key press goes through the
    // input path, which keeps the key state that GetKeyState reports.
    Qt::KeyboardModifiers mods = bCtrl ? Qt::ControlModifier : Qt::NoModifier;
    if (bCtrl) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        QApplication::sendEvent(sci, &down);
    }
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(sci->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(sci->viewport(), &release);
    // The key is released again, or later input in the same process would still see Ctrl held.
    if (bCtrl) {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(sci, &up);
    }
    tp::ProcessPendingMessages();
}

void Command(UINT nID)
{
    ::SendMessageA(ViewHost::App()->GetMainFrame()->m_hWnd, WM_COMMAND, nID, 0);
    tp::ProcessPendingMessages();
}
