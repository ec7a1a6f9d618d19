// The script runner of tintpad-configurator.
#include "tp/scriptrunner.h"

#include "Frame.h"
#include "tp/configmodel.h"

#include <Scintilla.h>
#include <afxres.h>
#include <commdlg.h>
#include <tp/cp1251.h>
#include <tp/qtdialogs.h>
#include <tp/qtwin.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The dump's JSON: Qt writes every value (its escaping of strings, its
// numbers); this lays them out as the dump always was: the members of the
// window and of "host" and "control" one to a line, every other value on one
// line with ", " between its items, members in the order given.
std::string JsonValue(const QJsonValue& v)
{
    if (v.isArray()) {
        std::string out = "[";
        const QJsonArray items = v.toArray();
        for (int i = 0; i < items.size(); ++i) out += (i ? ", " : "") + JsonValue(items[i]);
        return out + "]";
    }
    const QByteArray one = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return std::string(one.constData() + 1, (size_t)one.size() - 2);  // without the array's brackets
}

// A host text (CP1251) as a JSON string value.
QJsonValue Text(const std::string& cp1251) { return QString::fromStdString(tp::Cp1251ToUtf8(cp1251)); }

using JsonMembers = std::vector<std::pair<const char*, std::string>>;  // name, value already written

std::string JsonObject(const JsonMembers& members, int indent)
{
    const std::string pad(indent + 2, ' ');
    std::string out = "{\n";
    for (size_t i = 0; i < members.size(); ++i)
        out += pad + JsonValue(QString::fromUtf8(members[i].first)) + ": " + members[i].second +
               (i + 1 < members.size() ? ",\n" : "\n");
    return out + std::string(indent, ' ') + "}";
}

std::string JsonInlineObject(const JsonMembers& members)
{
    std::string out = "{";
    for (size_t i = 0; i < members.size(); ++i)
        out += (i ? ", " : "") + JsonValue(QString::fromUtf8(members[i].first)) + ": " + members[i].second;
    return out + "}";
}

QJsonArray Point(const CPoint& p) { return QJsonArray{p.y, p.x}; }

LRESULT Sci(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::SendMessageA(h, msg, w, l); }

HWND ScintillaOf(CView* view)
{
    return view && view->m_hWnd ? FindWindowExA(view->m_hWnd, nullptr, "Scintilla", nullptr) : nullptr;
}

// Names the module by its full configuration name when the document has a module ID of 1 or more,
// and otherwise falls back to the document's file path.
CString ModuleName(CDocument* doc)
{
    CString path;
    int id = CConfigCont::DocumentToID(doc, path);
    if (id < 1) return doc->GetPathName();
    return GetModuleFullName(id, path, 0, GetMetaData());
}

void Pump() { tp::ProcessPendingMessages(); }

void FocusActiveView(CAppFrame* app)
{
    CFrameWnd* frame = app->GetMainFrame() ? app->GetMainFrame()->GetActiveFrame() : nullptr;
    CView* view = frame ? frame->GetActiveView() : nullptr;
    if (view && view->m_hWnd) view->SetFocus();
    Pump();
}

// A real mouse click (press and release) on the control's viewport.
void ClickWidget(QWidget* w, QPoint at, Qt::KeyboardModifiers mods)
{
    // A mouse event's button state is the one after the event, so the press reports the left
    // button as held and the release reports none, although both name the left button as their
    // cause.
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(w, &release);
}

// Holds Ctrl down as a person does around a click: the key's press and
// release reach the input path as Qt key events of the window's widget.
struct CtrlHeld {
    QWidget* w;
    // With on false the widget is stored as null, and neither the constructor nor the destructor
    // sends anything. Callers can therefore declare the object unconditionally and let its scope
    // enclose the click.
    CtrlHeld(QWidget* widget, bool on) : w(on ? widget : nullptr)
    {
        if (!w) return;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        QApplication::sendEvent(w, &press);
    }
    ~CtrlHeld()
    {
        if (!w) return;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
};

// Clicks a margin of the active editor at a document line, counted from 0. With a Scintilla child
// the click goes to its widget as Qt mouse events; without one it goes to the host view as window
// messages. In both cases the line is scrolled into view first, because a click can only hit a row
// that is on screen.
bool MarginClick(CAppFrame* app, int margin, int line, bool ctrl, std::string& err)
{
    CTextEditor* editor = app->GetActiveTextEditor();
    if (!editor) {
        err = "no active editor";
        return false;
    }
    HWND sci = ScintillaOf(editor);
    if (sci) {
        if (line >= Sci(sci, SCI_GETLINECOUNT)) { err = "line outside the text"; return false; }
        if (!Sci(sci, SCI_GETLINEVISIBLE, line)) { err = "the line is inside a collapsed fold"; return false; }
        int width = (int)Sci(sci, SCI_GETMARGINWIDTHN, margin);
        if (margin < 0 || margin > 4 || width <= 0) { err = "the control shows no margin " + std::to_string(margin); return false; }
        int vis = (int)Sci(sci, SCI_VISIBLEFROMDOCLINE, line);
        int first = (int)Sci(sci, SCI_GETFIRSTVISIBLELINE);
        if (vis < first || vis >= first + (int)Sci(sci, SCI_LINESONSCREEN)) Sci(sci, SCI_SETFIRSTVISIBLELINE, vis);
        // The click goes to the middle of the margin: half its own width plus the full widths of
        // the margins to its left. With widths 30 and 16, margin 1 is clicked at x = 8 + 30 = 38.
        int x = width / 2;
        for (int m = 0; m < margin; ++m) x += (int)Sci(sci, SCI_GETMARGINWIDTHN, m);
        // The height is asked for only after the scrolling above, since it is relative to the top
        // of the control as it stands now. Half a line is added to hit the middle of the row.
        int y = (int)Sci(sci, SCI_POINTYFROMPOSITION, 0, Sci(sci, SCI_POSITIONFROMLINE, line)) +
                (int)Sci(sci, SCI_TEXTHEIGHT, line) / 2;
        QWidget* w = tp::WidgetFromHwnd(sci);
        QAbstractScrollArea* area = qobject_cast<QAbstractScrollArea*>(w);
        // In a scroll area the viewport is the widget that receives mouse input, so the click goes
        // there, while the Ctrl key events go to the control's widget itself.
        QWidget* target = area ? area->viewport() : w;
        if (!target) { err = "the control has no widget"; return false; }
        {
            // The inner block ends the life of held before Pump, so Ctrl is released right after
            // the click and the messages the click posted run with the key up.
            CtrlHeld held(w, ctrl);
            ClickWidget(target, QPoint(x, y), ctrl ? Qt::ControlModifier : Qt::NoModifier);
        }
        Pump();
        return true;
    }
    // The host's own view: margin 1 is its bookmark margin.
    CTextDocument* doc = editor->GetDocument();
    if (margin != 1 || !doc) { err = "the host editor has no margin " + std::to_string(margin); return false; }
    if (line >= doc->GetLineCount()) { err = "line outside the text"; return false; }
    CRect rc;
    editor->GetClientRect(&rc);
    CPoint top = editor->GetScrollPosition();
    int rows = std::max(1, rc.Height() / editor->GetLineHeight());
    if (line < top.y || line >= top.y + rows) editor->ScrollToPosition(CPoint(top.x, line));
    CPoint p = editor->GetPointFromTextPos(CPoint(0, line));
    // The point is 2 pixels from the left edge and half a line below the top of the row: a row
    // starting at y = 40 with height 16 is clicked at y = 48.
    LPARAM lp = MAKELPARAM(2, p.y + editor->GetLineHeight() / 2);
    {
        CtrlHeld held(tp::WidgetFromHwnd(editor->m_hWnd), ctrl);
        editor->SendMessage(WM_LBUTTONDOWN, ctrl ? (MK_LBUTTON | MK_CONTROL) : MK_LBUTTON, lp);
        editor->SendMessage(WM_LBUTTONUP, 0, lp);
    }
    Pump();
    return true;
}

// Whether the command's update handlers along the frame's route leave it
// enabled, the test the frame makes before it routes a command.
bool CommandEnabled(CFrameWnd* frame, UINT id)
{
    struct Probe : CCmdUI {
        BOOL enabled = TRUE;
        void Enable(BOOL bOn) override
        {
            enabled = bOn;
            m_bEnableChanged = TRUE;
        }
        void SetCheck(int) override {}
        void SetRadio(BOOL) override {}
        void SetText(LPCTSTR) override {}
    } probe;
    probe.m_nID = id;
    frame->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &probe, nullptr);
    return probe.enabled != FALSE;
}

// The control's autocompletion list as a person sees it: whether it is
// shown, its entries (read from the list widget itself) and the selected one.
std::string AutoCompletionJson(HWND sci)
{
    const bool active = Sci(sci, SCI_AUTOCACTIVE) != 0;
    QJsonArray entries;
    QWidget* w = tp::WidgetFromHwnd(sci);
    QListWidget* list = w ? w->findChild<QListWidget*>() : nullptr;
    if (active && list) {
        for (int i = 0; i < list->count(); ++i) {
            // The control hands the list its bytes as Latin-1 characters.
            QByteArray bytes = list->item(i)->text().toLatin1();
            entries.append(Text(std::string(bytes.constData(), (size_t)bytes.size())));
        }
    }
    const JsonMembers members = {
        {"active", JsonValue(active)},
        {"entries", JsonValue(entries)},
        {"selected", JsonValue(active ? (double)Sci(sci, SCI_AUTOCGETCURRENT) : -1.0)},
    };
    return JsonInlineObject(members);
}

// The lists and tips shown over a window (the control's completion list is
// a window of its own) drawn into its picture where they stand.
void PaintPopups(QImage& img, HWND hwnd)
{
    QWidget* w = tp::WidgetFromHwnd(hwnd);
    QWidget* outer = w ? w->window() : nullptr;
    if (!outer) return;
    QPainter painter(&img);
    const QPoint origin = outer->mapToGlobal(QPoint(0, 0));
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = top->windowType();
        if (top == outer || !top->isVisible() || (type != Qt::ToolTip && type != Qt::Popup)) continue;
        painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - origin, top->grab());
    }
}

bool InText(CTextDocument* doc, int line) { return line >= 0 && line < doc->GetLineCount(); }

// What the message boxes of a running script are answered with, and what
// they said during the current command.
struct BoxAnswers {
    // The id is what the message box returns. The name and the script line serve only the error
    // RunScript reports when no box asked for this answer.
    struct Queued { int id; std::string name; int line; };
    std::vector<Queued> queued;  // from answer lines, in order
    size_t next = 0;
    bool closing = false;        // close: an unanswered save prompt is No
    bool declined = false;       // a queued No or Cancel was given
    std::vector<std::string> texts;

    // Chooses the reply for one message box, in a fixed order: a box with only an OK button gets
    // IDOK and uses up no queued answer, then the next queued answer applies, then No for a save
    // prompt during closing, then the default button. The text is recorded in each case, so that a
    // failing save can quote it.
    int Answer(const tp::MessageBoxRecord& box)
    {
        texts.push_back(box.text);
        UINT type = box.flags & MB_TYPEMASK;
        if (type == MB_OK) return IDOK;
        if (next < queued.size()) {
            int id = queued[next++].id;
            // Stays set for the rest of the command once a No or Cancel was given, even if a later
            // answer is Yes. RunScript clears it before the next command.
            declined = declined || id == IDNO || id == IDCANCEL;
            return id;
        }
        if (closing && (type == MB_YESNOCANCEL || type == MB_YESNO)) return IDNO;
        return box.answer;  // the box's default button
    }
};

// The time between two keys of a person's typing: the posted messages and
// Qt's events (the paints the key caused among them) run, then the idle
// work the message loop does when it has nothing else to do, then whatever
// that posted.
void LetTheKeySettle(CAppFrame* app)
{
    Pump();
    // OnIdle gets a rising count and returns nonzero while it wants more idle time. The limit of
    // 16 rounds keeps an idle handler that always asks for more from holding up the script.
    for (LONG n = 0; n < 16 && app->OnIdle(n); ++n) {
    }
    Pump();
}

// A click on the tab of a workbook page, where the workbook view draws its
// tabs: 100 pixels wide, 104 apart from x = 4, 22 high.
bool ClickPage(CAppFrame* app, const tp::ScriptCommand& c, std::string& err)
{
    CFrameWnd* frame = app->GetMainFrame()->GetActiveFrame();
    if (!frame) {
        err = "no window is open";
        return false;
    }
    CWnd* client = frame ? CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)) : nullptr;
    if (!client || !client->IsKindOf(RUNTIME_CLASS(CWorkBookView))) {
        err = "the active window is no workbook";
        return false;
    }
    CWorkBookView* view = (CWorkBookView*)client;
    CWorkBookDoc* wb = view->GetDocument();
    int page = c.n[0];
    for (int i = 0; page < 0 && i < wb->GetPageCount(); ++i)
        if (tp::Cp1251EqualNoCase((LPCSTR)wb->GetPageTitle(i), c.text)) page = i;
    if (page < 0 || page >= wb->GetPageCount()) {
        err = "the workbook has no page " + c.arg;
        return false;
    }
    LPARAM at = MAKELPARAM(4 + page * 104 + 50, 11);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    view->SendMessage(WM_LBUTTONUP, 0, at);
    Pump();
    if (wb->GetActivePage() != page) {
        err = "a click on the tab of page " + c.arg + " did not show it";
        return false;
    }
    return true;
}

bool RunOne(CAppFrame* app, const tp::ScriptCommand& c, BoxAnswers& boxes, std::string& err)
{
    CMainFrame* main = app->GetMainFrame();
    if (!main) { err = "no main frame"; return false; }
    switch (c.verb) {
    case tp::ScriptCommand::Open: {
        CString why;
        if (!app->OpenModule(c.text.c_str(), why)) { err = tp::Cp1251ToUtf8((LPCSTR)why); return false; }
        FocusActiveView(app);
        return true;
    }
    case tp::ScriptCommand::Activate: {
        CFrameWnd* f = app->FindModuleFrame(c.text.c_str());
        if (!f) { err = "not open: " + c.arg; return false; }
        main->MDIActivate(f);
        FocusActiveView(app);
        return true;
    }
    case tp::ScriptCommand::Type:
        if (!main->GetActiveFrame()) { err = "no window is open to type in"; return false; }
        for (const tp::ScriptKey& k : c.keys) {
            if (k.isText) tp::TypeText(k.text.c_str());
            else tp::KeyPress(k.vk, k.mods, k.ch);
            Pump();
        }
        return true;
    case tp::ScriptCommand::TypePaced:
        if (!main->GetActiveFrame()) { err = "no window is open to type in"; return false; }
        for (const tp::ScriptKey& k : c.keys) {
            if (!k.isText) {
                tp::KeyPress(k.vk, k.mods, k.ch);
                LetTheKeySettle(app);
                continue;
            }
            for (char ch : k.text) {
                const char one[2] = {ch, 0};
                tp::TypeText(one);
                LetTheKeySettle(app);
            }
        }
        return true;
    case tp::ScriptCommand::Page:
        return ClickPage(app, c, err);
    case tp::ScriptCommand::Answer:
        return true;  // queued by RunScript
    case tp::ScriptCommand::Command: {
        // As from a menu or an accelerator: a disabled command is not sent,
        // and one that nothing took (no handler in the active window's or
        // the main frame's route) did nothing, unless a message box said why.
        const std::string id = std::to_string(c.n[0]);
        if (!CommandEnabled(main, (UINT)c.n[0])) { err = "command " + id + " is disabled"; return false; }
        const LRESULT taken = main->SendMessage(WM_COMMAND, MAKEWPARAM(c.n[0], 0), 0);
        Pump();
        if (!taken && boxes.texts.empty()) {
            err = "nothing took command " + id + (app->GetMainFrame() && !app->GetMainFrame()->GetActiveFrame()
                                                       ? ": no window is open"
                                                       : " in the active window");
            return false;
        }
        return true;
    }
    case tp::ScriptCommand::MarginClick:
        return MarginClick(app, c.n[0], c.n[1], c.flag, err);
    case tp::ScriptCommand::HostReplace:
    case tp::ScriptCommand::HostSetText:
    case tp::ScriptCommand::HostBookmark: {
        CTextDocument* doc = app->GetActiveTextDocument();
        if (!doc) { err = "no active text document"; return false; }
        if (c.verb == tp::ScriptCommand::HostSetText) {
            doc->SetText(c.text.c_str());
        } else if (c.verb == tp::ScriptCommand::HostBookmark) {
            if (!InText(doc, c.n[0])) { err = "line outside the text"; return false; }
            doc->SetBookMark(c.n[0], c.flag);
        } else {
            if (!InText(doc, c.n[0]) || !InText(doc, c.n[2]) || c.n[1] > doc->GetLineLength(c.n[0]) ||
                c.n[3] > doc->GetLineLength(c.n[2])) {
                err = "position outside the text";
                return false;
            }
            doc->SetSel(CPoint(c.n[1], c.n[0]), CPoint(c.n[3], c.n[2]));
            doc->Replace(c.text.c_str());
        }
        Pump();
        return true;
    }
    case tp::ScriptCommand::HostSelect: {
        CTextEditor* ed = app->GetActiveTextEditor();
        CTextDocument* doc = ed ? ed->GetDocument() : nullptr;
        if (!doc) { err = "no active editor"; return false; }
        if (!InText(doc, c.n[0]) || !InText(doc, c.n[2]) || c.n[1] > doc->GetLineLength(c.n[0]) ||
            c.n[3] > doc->GetLineLength(c.n[2])) {
            err = "position outside the text";
            return false;
        }
        ed->MoveCaret(CPoint(c.n[1], c.n[0]), CPoint(c.n[3], c.n[2]), TRUE);
        Pump();
        return true;
    }
    case tp::ScriptCommand::Save: {
        CFrameWnd* f = main->GetActiveFrame();
        CDocument* doc = f ? f->GetActiveDocument() : nullptr;
        if (!doc) { err = "no active document"; return false; }
        main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE, 0), 0);
        Pump();
        // Not saved because the script answered No is what it asked for.
        if (doc->IsModified() && !boxes.declined) {
            err = "saving " + std::string((LPCSTR)doc->GetPathName()) + " failed";
            if (!boxes.texts.empty()) err += ": " + tp::Cp1251ToUtf8(boxes.texts.back());
            return false;
        }
        return true;
    }
    case tp::ScriptCommand::Close: {
        CFrameWnd* f = main->GetActiveFrame();
        if (!f) { err = "no window to close"; return false; }
        // A script closes without saving unless an answer line says Yes.
        boxes.closing = true;
        f->SendMessage(WM_CLOSE);
        boxes.closing = false;
        Pump();
        return true;
    }
    case tp::ScriptCommand::Screenshot: {
        Pump();
        QImage img = tp::GrabWindow(main->m_hWnd);
        if (!img.isNull()) PaintPopups(img, main->m_hWnd);
        if (img.isNull() || !img.save(QString::fromUtf8(c.arg.c_str()), "PNG")) { err = "cannot write " + c.arg; return false; }
        return true;
    }
    case tp::ScriptCommand::Dump: {
        Pump();
        std::string json;
        if (!tp::DumpActiveWindow(app, json, err)) return false;
        if (!tp::WriteFileBytes(c.arg, json)) { err = "cannot write " + c.arg; return false; }
        return true;
    }
    default:
        break;  // the dialog commands run in RunInDialog
    }
    err = "unknown command";
    return false;
}

// The whole file; a folder, or a file that cannot be opened or read, is
// an error with the system's reason.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = strerror(errno);
        return false;
    }
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    if (ok && S_ISDIR(st.st_mode)) {
        error = "it is a folder";
        close(fd);
        return false;
    }
    char buf[65536];
    ssize_t n = 0;
    while (ok && (n = read(fd, buf, sizeof buf)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        else text.append(buf, (size_t)n);
    }
    if (!ok) error = strerror(errno);
    close(fd);
    return ok;
}

// ---- Commands acting in an open modal dialog ----

bool IsDialogVerb(tp::ScriptCommand::Verb v) { return v >= tp::ScriptCommand::DialogCheck; }

// The lines of the font and colour answers no dialog has taken yet.
struct PendingAnswers {
    int font = 0;
    int color = 0;
};

// The next font or colour dialog is answered once, then the real one
// comes back.
void AnswerFontDialog(const tp::ScriptCommand& c, int& pending)
{
    tp::ScriptCommand answer = c;
    pending = c.line;
    tp::SetChooseFontHandler([answer, &pending](CHOOSEFONTA& cf) -> BOOL {
        pending = 0;
        tp::SetChooseFontHandler(nullptr);
        if (!answer.flag || !cf.lpLogFont) return FALSE;
        HDC dc = ::GetDC(nullptr);
        int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
        ::ReleaseDC(nullptr, dc);
        LOGFONTA& lf = *cf.lpLogFont;
        memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        lstrcpynA(lf.lfFaceName, answer.text.c_str(), LF_FACESIZE);
        lf.lfHeight = -MulDiv(answer.n[0], dpi, 72);
        lf.lfWeight = answer.n[1];
        lf.lfItalic = (BYTE)(answer.n[2] ? 1 : 0);
        cf.iPointSize = answer.n[0] * 10;
        return TRUE;
    });
}

void AnswerColorDialog(const tp::ScriptCommand& c, int& pending)
{
    tp::ScriptCommand answer = c;
    pending = c.line;
    tp::SetChooseColorHandler([answer, &pending](CHOOSECOLORA& cc) -> BOOL {
        pending = 0;
        tp::SetChooseColorHandler(nullptr);
        if (!answer.flag) return FALSE;
        cc.rgbResult = RGB(answer.n[0], answer.n[1], answer.n[2]);
        return TRUE;
    });
}

bool RunInDialog(HWND dlg, const tp::ScriptCommand& c, PendingAnswers& pending, std::string& err)
{
    if (!::IsWindow(dlg) || !::IsWindowVisible(dlg)) { err = "the dialog is closed"; return false; }
    // An answer no dialog took is a failure, not a silent no-op.
    const bool font = c.verb == tp::ScriptCommand::DialogFont, color = c.verb == tp::ScriptCommand::DialogColor;
    if ((font && pending.font) || (color && pending.color)) {
        err = std::string("no ") + (font ? "font" : "colour") + " dialog took the answer of line " +
              std::to_string(font ? pending.font : pending.color);
        return false;
    }
    if (font) { AnswerFontDialog(c, pending.font); return true; }
    if (color) { AnswerColorDialog(c, pending.color); return true; }
    if (c.verb == tp::ScriptCommand::DialogScreenshot) {
        Pump();
        QImage img = tp::GrabWindow(dlg);
        if (img.isNull() || !img.save(QString::fromUtf8(c.arg.c_str()), "PNG")) { err = "cannot write " + c.arg; return false; }
        return true;
    }
    const std::string id = std::to_string(c.n[0]);
    HWND ctl = ::GetDlgItem(dlg, c.n[0]);
    if (!ctl) { err = "the dialog has no control " + id; return false; }
    if (!::IsWindowEnabled(ctl) || !::IsWindowVisible(ctl)) { err = "control " + id + " is disabled"; return false; }
    switch (c.verb) {
    case tp::ScriptCommand::DialogCheck:
        if ((::SendMessageA(ctl, BM_GETCHECK, 0, 0) == BST_CHECKED) != c.flag) ::SendMessageA(ctl, BM_CLICK, 0, 0);
        if ((::SendMessageA(ctl, BM_GETCHECK, 0, 0) == BST_CHECKED) != c.flag) { err = "control " + id + " does not take that state"; return false; }
        break;
    case tp::ScriptCommand::DialogType:
        ::SetFocus(ctl);
        ::SendMessageA(ctl, EM_SETSEL, 0, -1);
        for (const tp::ScriptKey& k : c.keys) {
            if (k.isText) tp::TypeText(k.text.c_str());
            else tp::KeyPress(k.vk, k.mods, k.ch);
            Pump();
        }
        break;
    case tp::ScriptCommand::DialogPick: {
        int index = c.n[1];
        if (index < 0) index = (int)::SendMessageA(ctl, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)c.text.c_str());
        if (index < 0 || index >= (int)::SendMessageA(ctl, LB_GETCOUNT, 0, 0)) { err = "the list has no entry " + c.arg; return false; }
        ::SetFocus(ctl);
        ::SendMessageA(ctl, LB_SETCURSEL, (WPARAM)index, 0);
        ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(c.n[0], LBN_SELCHANGE), (LPARAM)ctl);
        break;
    }
    case tp::ScriptCommand::DialogClick:
        ::SendMessageA(ctl, BM_CLICK, 0, 0);
        break;
    default:
        break;
    }
    Pump();
    return true;
}

// Runs command i, with the dialog commands that follow it acting in the
// modal dialog it opens; returns the index of the next command.
size_t RunWithDialog(CAppFrame* app, const std::vector<tp::ScriptCommand>& commands, size_t i, BoxAnswers& boxes,
                     std::string& error)
{
    size_t end = i + 1;
    while (end < commands.size() && IsDialogVerb(commands[end].verb)) ++end;
    bool opened = false;
    PendingAnswers pending;
    tp::SetModalHook([&](HWND dlg) {
        if (opened) return;  // a dialog opened from within answers for itself
        opened = true;
        for (size_t k = i + 1; k < end && error.empty(); ++k) {
            std::string err;
            if (!RunInDialog(dlg, commands[k], pending, err)) error = "line " + std::to_string(commands[k].line) + ": " + err;
        }
    });
    std::string err;
    bool ok = RunOne(app, commands[i], boxes, err);
    tp::SetModalHook(nullptr);
    tp::SetChooseFontHandler(nullptr);
    tp::SetChooseColorHandler(nullptr);
    if (!ok && error.empty()) error = "line " + std::to_string(commands[i].line) + ": " + err;
    if (!opened && error.empty()) error = "line " + std::to_string(commands[i + 1].line) + ": no dialog is open";
    for (int line : {pending.font, pending.color})
        if (line && error.empty())
            error = "line " + std::to_string(line) + ": no " + (line == pending.font ? "font" : "colour") +
                    " dialog took this answer";
    return end;
}

}  // namespace

namespace tp {

// Every message box of the script is answered here, never left waiting for
// a person: by the answer lines, else by its default button (the texts of
// the boxes still reach the log, and stderr offscreen).
int RunScript(CAppFrame* app, const std::vector<ScriptCommand>& commands, std::string& error)
{
    BoxAnswers boxes;
    SetMessageBoxHandler([&boxes](const MessageBoxRecord& box) { return boxes.Answer(box); });
    int rc = 0;
    error.clear();
    for (size_t i = 0; i < commands.size();) {
        const ScriptCommand& c = commands[i];
        if (c.verb == ScriptCommand::Answer) {
            boxes.queued.push_back({c.n[0], c.arg, c.line});
            ++i;
            continue;
        }
        if (IsDialogVerb(c.verb)) {
            error = "line " + std::to_string(c.line) + ": no dialog is open";
            rc = 1;
            break;
        }
        boxes.texts.clear();
        boxes.declined = false;
        size_t next = i + 1;
        // A command followed by dialog commands takes them along, so next jumps past them. A
        // dialog command reached by the loop itself therefore has no command before it that could
        // open a dialog.
        if (next < commands.size() && IsDialogVerb(commands[next].verb)) {
            next = RunWithDialog(app, commands, i, boxes, error);
        } else {
            std::string err;
            if (!RunOne(app, c, boxes, err)) error = "line " + std::to_string(c.line) + ": " + err;
        }
        if (error.empty() && boxes.next < boxes.queued.size()) {
            const BoxAnswers::Queued& q = boxes.queued[boxes.next];
            error = "line " + std::to_string(c.line) + ": no message box asked for the answer " + q.name + " of line " +
                    std::to_string(q.line);
        }
        boxes.queued.clear();
        boxes.next = 0;
        if (!error.empty()) {
            rc = 1;
            break;
        }
        i = next;
    }
    // The handler holds a reference to the local boxes, so it has to be removed before the
    // function returns; errors leave the loop by break to pass through here.
    SetMessageBoxHandler(nullptr);
    return rc;
}

int RunScriptFile(CAppFrame* app, const std::string& path, std::string& error)
{
    std::string text;
    if (!ReadScriptFile(path, text, error)) {
        error = "cannot read the script: " + error;
        return 1;
    }
    std::vector<ScriptCommand> commands;
    if (!ParseScript(text, commands, error)) return 1;
    return RunScript(app, commands, error);
}

// Member names of the markers (0 to 31) and indicators, by number.
static const char* const kNumbers[INDIC_MAX + 1] = {
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16", "17",
    "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32", "33", "34", "35"};

/* The runs of every indicator the control's text holds, by number:
 * {"10": [[start, end], ...], ...}. */
static std::string DumpIndicators(HWND sci)
{
    const LRESULT len = Sci(sci, SCI_GETLENGTH);
    JsonMembers indicators;
    for (int ind = 0; ind <= INDIC_MAX; ++ind) {
        QJsonArray runs;
        for (LRESULT p = 0; p < len;) {
            LRESULT e = Sci(sci, SCI_INDICATOREND, ind, p);
            if (e <= p) e = len;
            if (Sci(sci, SCI_INDICATORVALUEAT, ind, p)) runs.append(QJsonArray{(double)p, (double)e});
            p = e;
        }
        if (!runs.isEmpty()) indicators.push_back({kNumbers[ind], JsonValue(runs)});
    }
    return JsonInlineObject(indicators);
}

bool DumpActiveWindow(CAppFrame* app, std::string& json, std::string& error)
{
    CMainFrame* main = app->GetMainFrame();
    CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
    CTextDocument* doc = app->GetActiveTextDocument();
    if (!frame || !doc) {
        error = "no active text window";
        return false;
    }
    CString text;
    doc->GetText(text);
    CPoint d1, d2;
    doc->GetSel(d1, d2);
    JsonMembers host = {
        {"text", JsonValue(Text(std::string((LPCSTR)text, text.GetLength())))},
        {"documentSelection", JsonValue(QJsonArray{Point(d1), Point(d2)})},
    };
    CTextEditor* ed = app->GetActiveTextEditor();
    if (ed) host.push_back({"editorSelection", JsonValue(QJsonArray{Point(ed->m_ptFirst), Point(ed->m_ptSecond)})});
    QJsonArray bookmarks;
    for (int l = 0; l < doc->GetLineCount(); ++l)
        if (doc->IsSetBookMark(l)) bookmarks.append(l);
    host.push_back({"bookmarks", JsonValue(bookmarks)});
    JsonMembers window = {
        {"frameClass", JsonValue(Text(frame->GetRuntimeClass()->m_lpszClassName))},
        {"documentClass", JsonValue(Text(doc->GetRuntimeClass()->m_lpszClassName))},
        {"moduleName", JsonValue(Text((LPCSTR)ModuleName(doc)))},
        {"modified", JsonValue(doc->IsModified() != FALSE)},
        {"host", JsonObject(host, 2)},
    };
    HWND sci = ScintillaOf(ed);
    if (sci) {
        int len = (int)Sci(sci, SCI_GETLENGTH);
        std::string ctext(len + 1, '\0');
        Sci(sci, SCI_GETTEXT, len + 1, (LPARAM)&ctext[0]);
        ctext.resize(len);
        int start = (int)Sci(sci, SCI_GETSELECTIONSTART), end = (int)Sci(sci, SCI_GETSELECTIONEND);
        auto pos = [&](int p) {
            int line = (int)Sci(sci, SCI_LINEFROMPOSITION, p);
            return QJsonArray{line, p - (int)Sci(sci, SCI_POSITIONFROMLINE, line)};
        };
        int lines = (int)Sci(sci, SCI_GETLINECOUNT);
        QJsonArray collapsed, hidden;
        std::vector<QJsonArray> byMarker(32);
        for (int l = 0; l < lines; ++l) {
            unsigned mask = (unsigned)Sci(sci, SCI_MARKERGET, l);
            for (int m = 0; m < 32; ++m)
                if (mask & (1u << m)) byMarker[m].append(l);
            if ((Sci(sci, SCI_GETFOLDLEVEL, l) & SC_FOLDLEVELHEADERFLAG) && !Sci(sci, SCI_GETFOLDEXPANDED, l))
                collapsed.append(l);
            if (!Sci(sci, SCI_GETLINEVISIBLE, l)) hidden.append(l);
        }
        JsonMembers markers;
        for (int m = 0; m < 32; ++m)
            if (!byMarker[m].isEmpty()) markers.push_back({kNumbers[m], JsonValue(byMarker[m])});
        // Text and background colour (COLORREF) of styles 0 to 39, by number.
        QJsonArray styles;
        for (int st = 0; st < 40; ++st)
            styles.append(QJsonArray{(double)Sci(sci, SCI_STYLEGETFORE, st), (double)Sci(sci, SCI_STYLEGETBACK, st)});
        const JsonMembers control = {
            {"text", JsonValue(Text(ctext))},
            {"selection", JsonValue(QJsonArray{pos(start), pos(end)})},
            {"anchor", JsonValue((double)Sci(sci, SCI_GETANCHOR))},
            {"caret", JsonValue((double)Sci(sci, SCI_GETCURRENTPOS))},
            // The document line shown at the top (folded lines take no rows).
            {"firstVisibleLine", JsonValue((double)Sci(sci, SCI_DOCLINEFROMVISIBLE, Sci(sci, SCI_GETFIRSTVISIBLELINE)))},
            {"markers", JsonInlineObject(markers)},
            {"indicators", DumpIndicators(sci)},
            {"collapsed", JsonValue(collapsed)},
            {"hidden", JsonValue(hidden)},
            {"autoCompletion", AutoCompletionJson(sci)},
            {"styles", JsonValue(styles)},
        };
        window.push_back({"control", JsonObject(control, 2)});
    }
    json = JsonObject(window, 0) + "\n";
    return true;
}

}  // namespace tp
