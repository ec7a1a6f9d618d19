// A control that cannot be created: this program does not load the
// Scintilla component, so the window class "Scintilla" does not exist.
// Creation reports its failure, and every later message shows one box with
// its number and yields 0.
#include <gtest/gtest.h>

#include "ApplySequence.h"
#include "../scintilla/ScintillaWnd.h"
#include "../settings/SettingsRecord.h"

#include <tp/qtwin.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Drives a CScintillaWnd that has no control behind it and reads the outcome from the message box
// log. Because a message that cannot be sent leaves a box with its number, the numbers TakeBoxes
// parses from the log spell out the sequence a method tries to send, and the tests compare that
// with the expected list.
const char kPrefix[] = "SendSciMessage: pDirectFunction or pDirectPointer is NULL while sending msg ";

class NoControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tp::EnsureApplication();
        RECT rc = {0, 0, 300, 200};
        ASSERT_TRUE(m_parent.CreateEx(0, "STATIC", "parent", WS_POPUP, rc, NULL, 0));
        tp::SetMessageBoxHandler([](const tp::MessageBoxRecord&) { return IDOK; });
        tp::MessageBoxLog().clear();
    }
    void TearDown() override
    {
        tp::SetMessageBoxHandler(nullptr);
        m_parent.DestroyWindow();
    }

    // The message numbers of the boxes shown since the last call.
    std::vector<UINT> TakeBoxes()
    {
        std::vector<UINT> numbers;
        for (const tp::MessageBoxRecord& box : tp::MessageBoxLog()) {
            // sizeof counts the terminating zero, hence the minus 1. A text ending in "msg 2181"
            // passes the comparison and yields 2181 below.
            EXPECT_EQ(box.text.compare(0, sizeof kPrefix - 1, kPrefix), 0) << box.text;
            EXPECT_EQ(box.flags & MB_TYPEMASK, (UINT)MB_OK) << box.text;
            numbers.push_back((UINT)std::stoul(box.text.substr(sizeof kPrefix - 1)));
        }
        // Emptying the log here lets the next call see only the boxes of its own step.
        tp::MessageBoxLog().clear();
        return numbers;
    }

    CWnd m_parent;
    CScintillaWnd m_wnd;
    SettingsRecord m_settings;
};

TEST_F(NoControlTest, CreationFailsWithItsMessage)
{
    RECT rc = {0, 0, 0, 0};
    EXPECT_FALSE(m_wnd.Create("Scintilla", WS_CHILD | WS_VISIBLE, rc, &m_parent, 10017));
    ASSERT_EQ(tp::MessageBoxLog().size(), 1u);
    EXPECT_EQ(tp::MessageBoxLog()[0].text, "Fail to create CScintillaWnd");
    EXPECT_EQ(tp::MessageBoxLog()[0].flags & MB_ICONMASK, (UINT)MB_ICONEXCLAMATION);
    EXPECT_EQ(m_wnd.pDirectFunction, nullptr);
    EXPECT_EQ(m_wnd.pDirectPointer, 0);
}

TEST_F(NoControlTest, EveryMessageShowsOneBoxWithItsNumber)
{
    RECT rc = {0, 0, 0, 0};
    m_wnd.Create("Scintilla", WS_CHILD | WS_VISIBLE, rc, &m_parent, 10017);
    tp::MessageBoxLog().clear();

    // ApplySettings runs to its end: one box per message, in order.
    m_wnd.ApplySettings(m_settings);
    std::vector<UINT> expected;
    for (const Expected& e : DefaultSequence())
        expected.push_back(e.nMsg);
    EXPECT_EQ(TakeBoxes(), expected);

    const struct { const char* pszWhat; std::function<int()> call; std::vector<UINT> boxes; int nResult; } cases[] = {
        {"SetText", [&] { return m_wnd.SetText("abc"); }, {SCI_SETTEXT}, 0},
        {"SetText(null)", [&] { return m_wnd.SetText(NULL); }, {}, 0},
        {"GetCurrentLine", [&] { return m_wnd.GetCurrentLine(); }, {SCI_GETCURRENTPOS, SCI_LINEFROMPOSITION}, 0},
        {"GetText", [&] {
             char* p = m_wnd.GetText();
             int n = p ? (int)strlen(p) + 100 : -1;
             ::operator delete(p);
             return n;
         }, {SCI_GETLENGTH, SCI_GETTEXT}, 100},
        {"HasBookmark", [&] { return m_wnd.HasBookmark(3); }, {SCI_MARKERGET}, 0},
        {"CollapseAll", [&] { return m_wnd.CollapseAll(); }, {4017, SCI_SCROLLCARET}, 0},
        {"ExpandFoldAt", [&] { m_wnd.ExpandFoldAt(5, true); return 0; },
         {SCI_LINEFROMPOSITION, SCI_GETFOLDLEVEL, SCI_GETFOLDPARENT, SCI_GETFOLDEXPANDED, SCI_TOGGLEFOLD,
          SCI_LINEFROMPOSITION, SCI_ENSUREVISIBLE}, 0},
        {"ReplaceAll", [&] { return m_wnd.ReplaceAll("a", "b", FALSE); },
         {SCI_GETTEXTLENGTH, SCI_SETTARGETSTART, SCI_SETTARGETEND, SCI_SEARCHINTARGET}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), c.nResult) << c.pszWhat;
        EXPECT_EQ(TakeBoxes(), c.boxes) << c.pszWhat;
    }

    // The language profile also runs to its end.
    m_wnd.ApplyLanguageProfile("a.js", m_settings);
    std::vector<UINT> profile = {SCI_SETLEXER, SCI_SETKEYWORDS};
    profile.insert(profile.end(), 8, SCI_STYLESETFORE);
    profile.push_back(SCI_COLOURISE);
    EXPECT_EQ(TakeBoxes(), profile);
}

}  // namespace
