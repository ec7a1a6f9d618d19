// The stand-in Configurator in this process with the real Tintpad.dll loaded
// by its plug-in host from a plug-ins folder, and what the end-to-end tests
// of the editor view use to look at both copies of a text: the host's
// document and editor, and the plug-in's Scintilla control (reached as a
// window, the way any other program would see it).
#ifndef TINTPAD_TESTS_E2E_VIEWHOST_H
#define TINTPAD_TESTS_E2E_VIEWHOST_H

#include <Frame.h>
#include <PluginHost.h>
#include <Seven.h>
#include <TxtEdt.h>
#include <tp/cp1251.h>
#include <tp/qtwin.h>
#include <Scintilla.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ViewHost {
    // Copies the sample configuration, writes the settings file (lines of
    // "Key=Value" for section [Settings]) and starts the Configurator with
    // the plug-in. Once per process.
    static void Start(const std::string& settings = std::string());
    static void Stop();
    static CAppFrame* App();
    static std::string ConfigDir();  // native, no trailing '/'
    // Message boxes shown since the last call of TakeBoxes().
    static std::vector<tp::MessageBoxRecord> TakeBoxes();
};

// One open window of a text: its frame, document, host editor and control.
struct TextWindow {
    CFrameWnd* frame = nullptr;
    CTextDocument* doc = nullptr;
    CTextEditor* editor = nullptr;  // the document's first view
    HWND hSci = NULL;               // the control inside it, if any

    bool IsPluginView() const;      // a view named "CBodyTextView" that is not the host's
};

// Opens a module (by name) or a file (by path) and looks at its window.
TextWindow OpenText(const std::string& nameOrPath);
// Looks again at the window of an open frame (after its page changed).
TextWindow LookAt(CFrameWnd* frame);
// Closes the frame's window (answering No to saving).
void CloseFrame(CFrameWnd* frame);
// Writes a file of the copied configuration, path relative to it.
void WriteConfigFile(const std::string& relPath, const std::string& bytes);
std::string ReadConfigFile(const std::string& relPath);

// Messages to the control, as a window.
sptr_t Sci(HWND hSci, UINT nMsg, uptr_t wParam = 0, sptr_t lParam = 0);
std::string ControlText(HWND hSci);
std::string HostText(CTextDocument* doc);
// Selection of the control as host points, earlier first.
void ControlSel(HWND hSci, CPoint& ptStart, CPoint& ptEnd);
int PositionOf(HWND hSci, CPoint pt);
// Lines of the control carrying marker 0, and the host's bookmarks.
std::vector<int> ControlMarkers(HWND hSci);
std::vector<int> HostBookmarks(CTextDocument* doc);
// Folded (collapsed) header lines of the control.
std::vector<int> CollapsedLines(HWND hSci);

// Both copies agree: text, selection (the host's ordered), bookmarks.
::testing::AssertionResult InSync(const TextWindow& w);
// The control's folds hold together: no visible line inside a collapsed
// block, no hidden line without a collapsed block around it.
::testing::AssertionResult FoldsConsistent(HWND hSci);

// Keys through the platform's input path, then (paced) messages and
// painting run. Paint(w) makes the control paint at once (SCN_UPDATEUI).
void Key(UINT vk, UINT modifiers = 0, int ch = -1);
void Type(const char* cp1251);
void Pump();
void Paint(const TextWindow& w);

// A click in one of the control's margins (0 numbers, 1 bookmarks, 2
// folds) on a line, through the control's own mouse handling.
void ClickMargin(const TextWindow& w, int nMargin, int nLine, bool bCtrl = false);

// A command sent to the main frame as its menu or accelerator sends it.
void Command(UINT nID);

// A UTF-8 text as CP1251 bytes; a text that does not convert fails the test.
inline std::string C(const char* utf8)
{
    std::string out;
    EXPECT_TRUE(tp::Utf8ToCp1251(utf8, out)) << utf8;
    return out;
}

// The ranges [start, end) an indicator covers in the control.
inline std::vector<std::pair<int, int>> IndicatorRanges(HWND hSci, int nIndicator)
{
    std::vector<std::pair<int, int>> r;
    int len = (int)Sci(hSci, SCI_GETLENGTH);
    for (int p = 0; p < len;) {
        int end = (int)Sci(hSci, SCI_INDICATOREND, nIndicator, p);
        if (end <= p)
            end = len;
        if (Sci(hSci, SCI_INDICATORVALUEAT, nIndicator, p))
            r.push_back({p, end});
        p = end;
    }
    return r;
}

// Runs open(), which opens a modal dialog, with inDialog acting in the
// first dialog shown; whether one was shown.
inline bool InDialog(const std::function<void()>& open, const std::function<void(HWND)>& inDialog)
{
    bool opened = false;
    tp::SetModalHook([&](HWND dlg) {
        if (opened)
            return;
        opened = true;
        inDialog(dlg);
    });
    open();
    Pump();
    tp::SetModalHook(nullptr);
    return opened;
}

// Clicks a button of a dialog.
inline void ClickDialogItem(HWND dlg, int id)
{
    ::SendMessageA(::GetDlgItem(dlg, id), BM_CLICK, 0, 0);
    Pump();
}

// Starts the host once for the test program with these settings (see
// ViewHost::Start) and stops it at the end.
class ViewHostEnvironment : public ::testing::Environment {
public:
    explicit ViewHostEnvironment(std::string settings) : m_settings(std::move(settings)) {}
    void SetUp() override { ViewHost::Start(m_settings); }
    void TearDown() override { ViewHost::Stop(); }

private:
    std::string m_settings;
};

#endif
