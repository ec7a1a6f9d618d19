// ApplySettings on a real control: the messages it sends, in order (a spy on
// the direct function forwards each to the control), and the state in which
// it leaves the control.
#include <gtest/gtest.h>

#include "SciTestSupport.h"
#include "ApplySequence.h"

#include <algorithm>

namespace {

// Checks ApplySettings in two ways: by the messages it sends and by what the control reports
// afterwards. The tests write to the shared g_pSettings before the call, since the call is what
// carries the fields to the control. The sequence tests take DefaultSequence, edit it where their
// settings differ, install the spy just before ApplySettings and leave the comparison to
// ExpectSequence. The remaining tests use no spy and read the control back through SendSciMessage,
// which also shows that some settings stay unsent when off.
class ApplySettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are global, so they are reset first; a field changed by one test would
        // otherwise reach the next.
        ResetSettings();
        ASSERT_TRUE(m_parent.CreateParent());
        RECT rc = {0, 0, 0, 0};
        ASSERT_TRUE(m_wnd.Create("Scintilla", WS_CHILD | WS_VISIBLE, rc, &m_parent, 10017));
        // These lines end with a bare \n. The text is in place before ApplySettings runs, which
        // lets ControlTakesTheSettings see the ends of already loaded lines turn into \r\n.
        m_wnd.SetText("\xC5\xF1\xEB\xE8 \xE0 = 1 \xD2\xEE\xE3\xE4\xE0\n\tb = 2;\n\xCA\xEE\xED\xE5\xF6\xC5\xF1\xEB\xE8;\n");
    }
    void TearDown() override
    {
        // The child goes first, while its parent window still exists.
        m_wnd.DestroyWindow();
        m_parent.DestroyWindow();
    }

    CTestParent m_parent;
    CScintillaWnd m_wnd;
};

// Finds the first entry for nMsg. With pszW the string argument decides and wParam is ignored;
// without it wParam decides. A miss is a non-fatal failure and returns 0, so the caller goes on
// and edits the first entry: read the "not in the sequence" failure before the mismatches that
// follow it.
size_t IndexOf(const std::vector<Expected>& seq, UINT nMsg, WPARAM wParam, const char* pszW = nullptr)
{
    for (size_t i = 0; i < seq.size(); ++i)
        if (seq[i].nMsg == nMsg && (pszW ? seq[i].pszW && std::string(seq[i].pszW) == pszW : seq[i].wParam == wParam))
            return i;
    ADD_FAILURE() << "message " << nMsg << " not in the sequence";
    return 0;
}

void ExpectSequence(const std::vector<SciCall>& log, const std::vector<Expected>& expected)
{
    // The loop indexes both lists with one counter, so the lengths must agree first. A failed
    // ASSERT leaves only this helper; the calling test carries on after it.
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const SciCall& c = log[i];
        const Expected& e = expected[i];
        SCOPED_TRACE("message #" + std::to_string(i) + " (" + std::to_string(e.nMsg) + ")");
        ASSERT_EQ(c.nMsg, e.nMsg);
        // An entry with pszW is compared by its text, and its wParam is not looked at. The same
        // holds for pszL and lParam below.
        if (e.pszW)
            EXPECT_EQ(c.strW, e.pszW);
        else
            EXPECT_EQ(c.wParam, e.wParam);
        if (e.pszL) {
            EXPECT_EQ(c.strL, e.pszL);
        } else if (e.nMsg == SCI_SETMARGINWIDTHN && e.lParam == -1) {
            // Five widths of "9" in the line-number style, plus 2.
            ASSERT_GT(i, 0u);
            // The -1 in the expected entry is a placeholder, because the width depends on the
            // font. The true value comes from the result of the message just before: if "9"
            // measures 8 pixels, the margin must be 5 * 8 + 2 = 42.
            ASSERT_EQ(log[i - 1].nMsg, (UINT)SCI_TEXTWIDTH);
            EXPECT_GT(log[i - 1].nResult, 0);
            EXPECT_EQ(c.lParam, 5 * log[i - 1].nResult + 2);
        } else {
            EXPECT_EQ(c.lParam, e.lParam);
        }
    }
}

TEST_F(ApplySettingsTest, DefaultSettingsSendTheFullSequenceInOrder)
{
    InstallSpy(m_wnd);
    m_wnd.ApplySettings(Settings());
    ExpectSequence(SpyLog(), DefaultSequence());
    EXPECT_EQ(m_wnd.pParent, CWnd::FromHandle(m_parent.m_hWnd));
}

TEST_F(ApplySettingsTest, SwitchedSettingsAddOrDropTheirMessages)
{
    // Every optional message flips: fold switches and UnderFoldLines on,
    // indent guides, current line, line numbers and bookmarks off, page
    // scrolling on, custom-block marks above 127.
    SettingsRecord& s = Settings();
    s.FoldComments = s.FoldLoops = s.FoldConditions = s.FoldMethods = s.FoldCustomBlocks = 3;
    s.UnderFoldLines = 1;
    s.ShowIndents = s.ShowCurrentLine = 0;
    s.ShowLineNumbersMargin = s.ShowBookMarksMargin = 0;
    s.PageScroll = 1;
    s.OpenFoldChar = "\xC0";  // the letter A of CP1251
    s.CloseFoldChar = "\xFF";
    s.Caret.ForeColor = 0x123456;  // foregrounds that must not matter
    s.LimitLine.ForeColor = 0x123456;
    s.SelText.ForeColor = 0x123456;
    s.CurrentLine.ForeColor = 0x123456;

    std::vector<Expected> seq = DefaultSequence();
    size_t i = IndexOf(seq, SCI_SETPROPERTY, 0, "fold") + 1;
    for (const char* key : {"fold.comments", "fold.loops", "fold.conditions", "fold.methods", "fold.customblocks"})
        seq.insert(seq.begin() + (long)i++, Expected{SCI_SETPROPERTY, 0, 0, key, "1"});
    seq[i++].pszL = "192";
    seq[i++].pszL = "255";
    seq.insert(seq.begin() + (long)i, Expected{SCI_SETFOLDFLAGS, 16, 0, nullptr, nullptr});
    seq[IndexOf(seq, SCI_STYLESETFORE, 33)].lParam = 0xD8E9EC;  // numbers drawn in the background colour
    i = IndexOf(seq, SCI_TEXTWIDTH, 33);
    seq.erase(seq.begin() + (long)i);
    seq[i].lParam = 20;       // margin 0 stays 20 pixels wide
    seq[i + 1].lParam = 0;    // margin 1 hidden
    i = IndexOf(seq, SCI_SETINDENTATIONGUIDES, 1);
    seq.erase(seq.begin() + (long)i, seq.begin() + (long)i + 3);
    i = IndexOf(seq, SCI_SETCARETLINEVISIBLE, 1);
    seq.erase(seq.begin() + (long)i, seq.begin() + (long)i + 2);
    i = IndexOf(seq, SCI_SETYCARETPOLICY, 13);
    seq[i].wParam = 16;
    seq[i].lParam = 0;

    InstallSpy(m_wnd);
    m_wnd.ApplySettings(Settings());
    ExpectSequence(SpyLog(), seq);
    EXPECT_FALSE(m_wnd.bShowLineNumbers);
    EXPECT_FALSE(m_wnd.bShowBookmarkMargin);
    EXPECT_TRUE(m_wnd.bShowFoldMargin);
}

TEST_F(ApplySettingsTest, ControlTakesTheSettings)
{
    SettingsRecord& s = Settings();
    s.TabWidth = 6;
    s.CaretWidth = 3;
    s.Caret.BackColor = 0x0000C0;
    s.LimitLinePos = 72;
    s.LimitLine.BackColor = 0x00A0A0;
    s.CurrentLine.BackColor = 0xE0E0F0;
    s.FoldLoops = 1;
    s.BackGround.FontName = "Courier New";
    s.BackGround.Size = 12;
    s.BackGround.BackColor = 0xF0FFFF;
    m_wnd.ApplySettings(Settings());

    const struct { const char* pszWhat; UINT nMsg; WPARAM wParam; sptr_t nExpected; } queries[] = {
        {"tab width", SCI_GETTABWIDTH, 0, 6},
        {"caret period", SCI_GETCARETPERIOD, 0, 400},
        {"caret colour", SCI_GETCARETFORE, 0, 0x0000C0},
        {"caret width", SCI_GETCARETWIDTH, 0, 3},
        {"fold margin width", SCI_GETMARGINWIDTHN, 2, 16},
        {"bookmark margin width", SCI_GETMARGINWIDTHN, 1, 16},
        {"fold margin mask", SCI_GETMARGINMASKN, 2, (sptr_t)(int)0xFE000000},
        {"bookmark margin sensitive", SCI_GETMARGINSENSITIVEN, 1, 1},
        {"fold margin sensitive", SCI_GETMARGINSENSITIVEN, 2, 1},
        {"modification events", SCI_GETMODEVENTMASK, 0, 19},
        {"open folder marker", SCI_MARKERSYMBOLDEFINED, 31, SC_MARK_BOXMINUS},
        {"folder marker", SCI_MARKERSYMBOLDEFINED, 30, SC_MARK_BOXPLUS},
        {"end marker", SCI_MARKERSYMBOLDEFINED, 25, SC_MARK_BOXPLUSCONNECTED},
        {"bookmark marker", SCI_MARKERSYMBOLDEFINED, 0, SC_MARK_CIRCLE},
        {"default size", SCI_STYLEGETSIZE, 32, 12},
        {"default background", SCI_STYLEGETBACK, 32, 0xF0FFFF},
        {"default foreground", SCI_STYLEGETFORE, 32, 0},
        {"brace bold", SCI_STYLEGETBOLD, 34, 1},
        {"brace colour", SCI_STYLEGETFORE, 34, 0x000080},
        {"line number colour", SCI_STYLEGETFORE, 33, 0x5A5A5A},
        {"indent guides", SCI_GETINDENTATIONGUIDES, 0, 1},
        {"indent guide colour", SCI_STYLEGETFORE, 37, 0xC0C0C0},
        {"line ends", SCI_GETEOLMODE, 0, SC_EOL_CRLF},
        {"caret line", SCI_GETCARETLINEVISIBLE, 0, 1},
        {"caret line colour", SCI_GETCARETLINEBACK, 0, 0xE0E0F0},
        {"undo collection", SCI_GETUNDOCOLLECTION, 0, 0},
        {"edge mode", SCI_GETEDGEMODE, 0, EDGE_LINE},
        {"edge colour", SCI_GETEDGECOLOUR, 0, 0x00A0A0},
        {"edge column", SCI_GETEDGECOLUMN, 0, 72},
        {"code page", SCI_GETCODEPAGE, 0, 0},
    };
    for (const auto& q : queries)
        EXPECT_EQ(m_wnd.SendSciMessage(q.nMsg, q.wParam), q.nExpected) << q.pszWhat;

    EXPECT_EQ(Property(m_wnd, "fold"), "1");
    EXPECT_EQ(Property(m_wnd, "fold.loops"), "1");
    EXPECT_EQ(Property(m_wnd, "fold.comments"), "");  // never sent when off
    EXPECT_EQ(Property(m_wnd, "fold.openfoldchar"), "123");
    EXPECT_EQ(Property(m_wnd, "fold.closefoldchar"), "125");
    int nNineWidth = m_wnd.SendSciMessage(SCI_TEXTWIDTH, STYLE_LINENUMBER, (LPARAM) "9");
    EXPECT_EQ(m_wnd.SendSciMessage(SCI_GETMARGINWIDTHN, 0), 5 * nNineWidth + 2);

    // The loaded text now ends its lines with CR LF.
    CString strText;
    m_wnd.GetText(strText);
    EXPECT_EQ(std::string((LPCSTR)strText),
              "\xC5\xF1\xEB\xE8 \xE0 = 1 \xD2\xEE\xE3\xE4\xE0\r\n\tb = 2;\r\n\xCA\xEE\xED\xE5\xF6\xC5\xF1\xEB\xE8;\r\n");

    // Edits leave no history: nothing to undo, and Undo changes nothing.
    m_wnd.SendSciMessage(SCI_INSERTTEXT, 0, (LPARAM) "x");
    EXPECT_FALSE(m_wnd.CanUndo());
    m_wnd.Undo();
    CString strAfter;
    m_wnd.GetText(strAfter);
    EXPECT_EQ(std::string((LPCSTR)strAfter), "x" + std::string((LPCSTR)strText));
}

TEST_F(ApplySettingsTest, EachColourComesFromItsOwnField)
{
    // Every style record gets a foreground and a background of its own, so
    // a colour taken from the wrong record or the wrong member shows.
    SettingsRecord& s = Settings();
    for (int i = 0; i < SettingsRecord::STYLE_COUNT; ++i) {
        StyleDef& style = s.*SettingsRecord::s_aStyles[i].pStyle;
        style.ForeColor = 0x010100u * (COLORREF)(i + 1) + 0x11;
        style.BackColor = 0x010100u * (COLORREF)(i + 1) + 0x22;
    }
    // The colour is the message's wParam where bWParam is set, else lParam.
    const struct { const char* pszWhat; UINT nMsg; WPARAM wParam; COLORREF crExpected; bool bWParam; } colours[] = {
        {"caret", SCI_SETCARETFORE, 0, s.Caret.BackColor, true},
        {"fold marker outline", SCI_MARKERSETFORE, SC_MARKNUM_FOLDEROPEN, s.FoldMarkers.BackColor, false},
        {"fold marker fill", SCI_MARKERSETBACK, SC_MARKNUM_FOLDEROPEN, s.FoldMarkers.ForeColor, false},
        {"bookmark fill", SCI_MARKERSETBACK, 0, s.Bookmark.BackColor, false},
        {"bookmark outline", SCI_MARKERSETFORE, 0, s.Bookmark.ForeColor, false},
        {"fold margin", SCI_SETFOLDMARGINCOLOUR, 1, s.FoldMargin.ForeColor, false},
        {"fold margin highlight", SCI_SETFOLDMARGINHICOLOUR, 1, s.FoldMargin.BackColor, false},
        {"line number back", SCI_STYLESETBACK, STYLE_LINENUMBER, s.LineNumbers.BackColor, false},
        {"line number fore", SCI_STYLESETFORE, STYLE_LINENUMBER, s.LineNumbers.ForeColor, false},
        {"default back", SCI_STYLESETBACK, STYLE_DEFAULT, s.BackGround.BackColor, false},
        {"brace back", SCI_STYLESETBACK, STYLE_BRACELIGHT, s.Brace.BackColor, false},
        {"brace fore", SCI_STYLESETFORE, STYLE_BRACELIGHT, s.Brace.ForeColor, false},
        {"indent guide fore", SCI_STYLESETFORE, STYLE_INDENTGUIDE, s.Indent.ForeColor, false},
        {"indent guide back", SCI_STYLESETBACK, STYLE_INDENTGUIDE, s.Indent.BackColor, false},
        {"current line", SCI_SETCARETLINEBACK, 0, s.CurrentLine.BackColor, true},
        {"limit line", SCI_SETEDGECOLOUR, 0, s.LimitLine.BackColor, true},
        {"selection", SCI_SETSELBACK, 1, s.SelText.BackColor, false},
    };

    InstallSpy(m_wnd);
    m_wnd.ApplySettings(s);
    for (const auto& c : colours) {
        SCOPED_TRACE(c.pszWhat);
        auto it = std::find_if(SpyLog().begin(), SpyLog().end(), [&](const SciCall& call) {
            return call.nMsg == c.nMsg && (c.bWParam || call.wParam == c.wParam);
        });
        ASSERT_NE(it, SpyLog().end());
        EXPECT_EQ(c.bWParam ? (COLORREF)it->wParam : (COLORREF)it->lParam, c.crExpected);
    }
}

TEST_F(ApplySettingsTest, HiddenMarginsKeepTheirWidths)
{
    Settings().ShowLineNumbersMargin = 0;
    Settings().ShowBookMarksMargin = 0;
    m_wnd.ApplySettings(Settings());
    EXPECT_EQ(m_wnd.SendSciMessage(SCI_GETMARGINWIDTHN, 0), 20);
    EXPECT_EQ(m_wnd.SendSciMessage(SCI_GETMARGINWIDTHN, 1), 0);
    EXPECT_EQ(m_wnd.SendSciMessage(SCI_STYLEGETFORE, STYLE_LINENUMBER), 0xD8E9EC);
    EXPECT_EQ(m_wnd.SendSciMessage(SCI_GETINDENTATIONGUIDES), 1);  // on by default
    Settings().ShowIndents = 0;
    Settings().ShowCurrentLine = 0;
    CScintillaWnd fresh;
    RECT rc = {0, 0, 0, 0};
    ASSERT_TRUE(fresh.Create("Scintilla", WS_CHILD, rc, &m_parent, 10018));
    fresh.ApplySettings(Settings());
    // Off means never sent: the control keeps its initial state.
    EXPECT_EQ(fresh.SendSciMessage(SCI_GETINDENTATIONGUIDES), 0);
    EXPECT_EQ(fresh.SendSciMessage(SCI_GETCARETLINEVISIBLE), 0);
    fresh.DestroyWindow();
}

}  // namespace
