// The operations of CScintillaWnd on a real control: text, margins,
// bookmarks, braces, search and replace, and the host-coordinate helpers.
#include <gtest/gtest.h>

#include "SciTestSupport.h"

#include <functional>
#include <memory>

namespace {

class WrapperTest : public SciFixture {
protected:
    std::string Text()
    {
        CString strText;
        m_wnd.GetText(strText);
        return (LPCSTR)strText;
    }
};

TEST_F(WrapperTest, TextInAndOut)
{
    // An empty document gives a one-byte buffer holding an empty string.
    char* pszEmpty = m_wnd.GetText();
    ASSERT_NE(pszEmpty, nullptr);
    EXPECT_EQ(pszEmpty[0], 0);
    ::operator delete(pszEmpty);

    const std::string text = Cp1251("Сообщить(\"Привет\");\r\n");
    m_wnd.SetText(text.c_str());
    EXPECT_EQ(Text(), text);

    InstallSpy(m_wnd);
    m_wnd.SetText(NULL);
    EXPECT_TRUE(SpyLog().empty());
    EXPECT_EQ(Text(), text);
}

TEST_F(WrapperTest, LineNumberMargin)
{
    const struct { int nLines; int nChars; } cases[] = {{1, 2}, {9, 2}, {10, 3}, {99, 3}, {100, 4}, {1000, 5}};
    for (const auto& c : cases) {
        std::string text;
        for (int i = 1; i < c.nLines; ++i)
            text += "x\r\n";
        m_wnd.SetText(text.c_str());
        EXPECT_EQ(m_wnd.GetLineNumberChars(), c.nChars) << c.nLines << " lines";
    }
    m_wnd.ShowLineNumbers(FALSE);
    EXPECT_EQ(m_wnd.SendSciMessage(SCI_GETMARGINWIDTHN, 0), 20);
    EXPECT_FALSE(m_wnd.bShowLineNumbers);
    m_wnd.ShowLineNumbers(TRUE);
    EXPECT_EQ(m_wnd.SendSciMessage(SCI_GETMARGINWIDTHN, 0), m_wnd.GetLineNumberWidth() + 2);
    EXPECT_EQ(m_wnd.GetLineNumberWidth(), 5 * m_wnd.SendSciMessage(SCI_TEXTWIDTH, STYLE_LINENUMBER, (LPARAM) "9"));
}

TEST_F(WrapperTest, BookmarksAreMarkerZeroOnOneBasedLines)
{
    m_wnd.SetText("l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7\r\n");
    m_wnd.AddBookmark(3);
    EXPECT_EQ(m_wnd.SendSciMessage(SCI_MARKERGET, 2) & 1, 1);
    EXPECT_TRUE(m_wnd.HasBookmark(3));

    // Another marker on a line is no bookmark, and deleting sends only the query.
    m_wnd.SendSciMessage(SCI_MARKERADD, 4, 1);
    EXPECT_FALSE(m_wnd.HasBookmark(5));
    InstallSpy(m_wnd);
    m_wnd.DeleteBookmark(5);
    ASSERT_EQ(SpyLog().size(), 1u);
    EXPECT_EQ(SpyLog()[0].nMsg, (UINT)SCI_MARKERGET);
    m_wnd.DeleteBookmark(3);
    EXPECT_FALSE(m_wnd.HasBookmark(3));

    // Host-side marker operation: 0-based lines.
    m_wnd.SetBookmarkMarker(1, true);
    EXPECT_TRUE(m_wnd.HasBookmark(2));
    m_wnd.SetBookmarkMarker(1, false);
    EXPECT_FALSE(m_wnd.HasBookmark(2));
    // Set twice, cleared once: off. Two marked lines joined by deleting the
    // line break between them, then cleared: off.
    m_wnd.SetBookmarkMarker(1, true);
    m_wnd.SetBookmarkMarker(1, true);
    m_wnd.SetBookmarkMarker(1, false);
    EXPECT_FALSE(m_wnd.HasBookmark(2));
    m_wnd.SetBookmarkMarker(1, true);
    m_wnd.SetBookmarkMarker(2, true);
    int nBreak = m_wnd.SendSciMessage(SCI_GETLINEENDPOSITION, 1);
    m_wnd.SendSciMessage(SCI_DELETERANGE, nBreak, 2);
    ASSERT_TRUE(m_wnd.HasBookmark(2));
    m_wnd.SetBookmarkMarker(1, false);
    EXPECT_FALSE(m_wnd.HasBookmark(2));
}

TEST_F(WrapperTest, BookmarkWalkLeavesTheCaretsOwnLine)
{
    m_wnd.SetText("l0\r\nl1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\n");
    m_wnd.SetBookmarkMarker(2, true);
    m_wnd.SetBookmarkMarker(5, true);
    const struct { int nFrom; bool bForward; int nTo; } cases[] = {
        {0, true, 2}, {2, true, 5}, {3, true, 5}, {5, true, 5},  // nothing after 5: stays
        {6, false, 5}, {5, false, 2}, {3, false, 2}, {2, false, 2}, {0, false, 0},
    };
    for (const auto& c : cases) {
        m_wnd.GotoLine(c.nFrom + 1);
        ASSERT_EQ(m_wnd.GetCurrentLine(), c.nFrom);
        if (c.bForward)
            m_wnd.GotoNextBookmark();
        else
            m_wnd.GotoPreviousBookmark();
        EXPECT_EQ(m_wnd.GetCurrentLine(), c.nTo) << (c.bForward ? "next" : "previous") << " from " << c.nFrom;
    }
}

// Each profile's lexer has its own operator style: a bracket in a string or
// a comment is no operator in any of them.
TEST_F(WrapperTest, BracesHighlightOnlyInTheOperatorStyle)
{
    m_wnd.ApplySettings(Settings());
    const struct { const char* pszModule; std::string text; } profiles[] = {
        {"Module", Cp1251("а = (1 + 2); // (комментарий)\r\nб = \"(с)\";\r\n")},
        {"script.vbs", "a = (1 + 2) ' (comment)\r\nb = \"(c)\"\r\n"},
        {"script.js", "a = (1 + 2); // (comment)\r\nb = \"(c)\";\r\n"},
    };
    for (const auto& p : profiles) {
        const std::string& text = p.text;
        m_wnd.SetText(text.c_str());
        m_wnd.ApplyLanguageProfile(p.pszModule, Settings());
        const int nOpen = (int)text.find('(');
        const int nClose = (int)text.find(')');
        const int nCommentParen = (int)text.find('(', nClose);
        const int nStringParen = (int)text.find("\"(") + 1;

        const struct { int nCaret; int nFrom; int nTo; } cases[] = {
            {nOpen + 1, nOpen, nClose},     // after "(": matched
            {nClose + 1, nClose, nOpen},    // after ")"
            {nOpen, -1, -1},                // after a blank
            {nCommentParen + 1, -1, -1},    // a bracket in a comment is no operator
            {nStringParen + 1, -1, -1},     // nor one in a string
            {nStringParen + 3, -1, -1},     // ")" in the string, with "(" before it
            {0, -1, -1},                    // nothing before the caret
        };
        for (const auto& c : cases) {
            m_wnd.GotoPosition(c.nCaret);
            InstallSpy(m_wnd);
            m_wnd.UpdateBraceHighlight();
            ASSERT_FALSE(SpyLog().empty());
            const SciCall& last = SpyLog().back();
            EXPECT_EQ(last.nMsg, (UINT)SCI_BRACEHIGHLIGHT) << p.pszModule << ", caret " << c.nCaret;
            EXPECT_EQ((int)last.wParam, c.nFrom) << p.pszModule << ", caret " << c.nCaret;
            EXPECT_EQ((int)last.lParam, c.nTo) << p.pszModule << ", caret " << c.nCaret;
        }
    }
}

TEST_F(WrapperTest, SearchStartsAfterTheCaretAndSelectsTheMatch)
{
    m_wnd.SetText("abc abc abc");
    m_wnd.GotoPosition(0);
    EXPECT_TRUE(m_wnd.SearchForward("abc"));  // not the match at the caret
    EXPECT_EQ(m_wnd.GetSelectionStart(), 4);
    EXPECT_EQ(m_wnd.GetSelectionEnd(), 7);
    EXPECT_TRUE(m_wnd.SearchForward("abc"));
    EXPECT_EQ(m_wnd.GetSelectionStart(), 8);
    EXPECT_FALSE(m_wnd.SearchForward("abc"));
    EXPECT_EQ(m_wnd.GetSelectionStart(), 8);  // unchanged when nothing is found

    EXPECT_TRUE(m_wnd.SearchBackward("abc"));
    EXPECT_EQ(m_wnd.GetSelectionStart(), 4);
    EXPECT_TRUE(m_wnd.SearchBackward("abc"));
    EXPECT_EQ(m_wnd.GetSelectionStart(), 0);
    EXPECT_FALSE(m_wnd.SearchBackward("abc"));

    InstallSpy(m_wnd);
    EXPECT_FALSE(m_wnd.SearchForward(NULL));
    EXPECT_FALSE(m_wnd.SearchBackward(NULL));
    EXPECT_TRUE(SpyLog().empty());

    // The found text replaced.
    m_wnd.GotoPosition(0);
    ASSERT_TRUE(m_wnd.SearchForward("abc"));
    m_wnd.ReplaceSearchedText("XY");
    EXPECT_EQ(Text(), "abc XY abc");
}

TEST_F(WrapperTest, ReplaceSearchedTextUsesTheSearchFlags)
{
    // With SCFIND_REGEXP the replacement is a regular-expression one (\1:
    // the first group of the search); without it the text is taken as it is.
    const struct { int nFlags; const char* pszFind; const char* pszResult; } cases[] = {
        {SCFIND_REGEXP, "a\\(b\\)c", "x bb x"},
        {0, "abc", "x \\1\\1 x"},
    };
    for (const auto& c : cases) {
        m_wnd.SetText("x abc x");
        m_wnd.SetSearchFlags(c.nFlags);
        m_wnd.GotoPosition(0);
        ASSERT_TRUE(m_wnd.SearchForward(c.pszFind)) << c.pszFind;
        m_wnd.ReplaceSearchedText("\\1\\1");
        EXPECT_EQ(Text(), c.pszResult) << c.pszFind;
    }
}

TEST_F(WrapperTest, ReplaceAllCountsAndTerminates)
{
    const struct {
        const char* pszText; const char* pszFind; const char* pszReplace; BOOL bInSel; int nSelStart; int nSelEnd;
        int nCount; const char* pszResult;
    } cases[] = {
        {"a b a", "a", "aa", FALSE, 0, 0, 2, "aa b aa"},  // inserted text is not searched again
        {"aaa", "a", "", FALSE, 0, 0, 3, ""},
        {"abc", "z", "y", FALSE, 0, 0, 0, "abc"},
        {"xx", "", "y", FALSE, 0, 0, 0, "xx"},          // an empty search text replaces nothing
        {"xx", NULL, "y", FALSE, 0, 0, 0, "xx"},
        {"xx", "x", NULL, FALSE, 0, 0, 0, "xx"},
        {"a a a a", "a", "b", TRUE, 2, 5, 2, "a b b a"},
        {"a a a a", "a", "ccc", TRUE, 2, 5, 2, "a ccc ccc a"},  // the selection end follows the text
        {"xa", "a", "b", TRUE, 0, 1, 0, "xa"},           // first match at the end of the range
    };
    for (const auto& c : cases) {
        m_wnd.SetText(c.pszText);
        m_wnd.SendSciMessage(SCI_SETSEL, c.nSelStart, c.nSelEnd);
        EXPECT_EQ(m_wnd.ReplaceAll(c.pszFind, c.pszReplace, c.bInSel), c.nCount) << c.pszText << " / " << (c.pszFind ? c.pszFind : "(null)");
        EXPECT_EQ(Text(), c.pszResult) << c.pszText;
    }
}

TEST_F(WrapperTest, SelectedTextOfEveryKindOfSelection)
{
    m_wnd.SetText("abcdef\r\nabcdef\r\nabcdef\r\n");
    m_wnd.SendSciMessage(SCI_SETSEL, 1, 3);
    EXPECT_TRUE(m_wnd.HasSelection());
    EXPECT_STREQ((LPCSTR)m_wnd.GetSelectedText(), "bc");

    m_wnd.SendSciMessage(SCI_SETEMPTYSELECTION, 4);
    EXPECT_FALSE(m_wnd.HasSelection());
    EXPECT_STREQ((LPCSTR)m_wnd.GetSelectedText(), "");

    // Selections whose text is longer than the main range: a rectangle over
    // whole lines (a line end after each line), and two ranges whose main
    // one is the shorter. The whole text comes back and nothing is written
    // past the buffer.
    const struct { const char* pszWhat; const char* pszText; std::function<void()> select; const char* pszExpected; } cases[] = {
        {"rectangle", "abc\r\nabc\r\nabc", [&] {
             m_wnd.SendSciMessage(SCI_SETRECTANGULARSELECTIONANCHOR, 0);
             m_wnd.SendSciMessage(SCI_SETRECTANGULARSELECTIONCARET, 13);
         }, "abc\r\nabc\r\nabc\r\n"},
        {"two ranges", "aaaa bbbbbbbb", [&] {
             m_wnd.SendSciMessage(SCI_SETSELECTION, 1, 0);
             m_wnd.SendSciMessage(SCI_ADDSELECTION, 13, 5);
             m_wnd.SendSciMessage(SCI_SETMAINSELECTION, 0);
         }, "abbbbbbbb"},
    };
    for (const auto& c : cases) {
        m_wnd.SetText(c.pszText);
        c.select();
        const int nMain = m_wnd.GetSelectionEnd() - m_wnd.GetSelectionStart();
        ASSERT_GT((int)strlen(c.pszExpected), nMain + 1) << c.pszWhat;
        EXPECT_STREQ((LPCSTR)m_wnd.GetSelectedText(), c.pszExpected) << c.pszWhat;
    }
}

TEST_F(WrapperTest, HostCoordinatesAreLineStartPlusColumn)
{
    // A tab before the columns: columns are byte offsets within the line.
    m_wnd.ApplySettings(Settings());  // tab width 4
    m_wnd.SetText("\tone\r\n\ttwo\r\nthree\r\n");
    const int nLine1 = m_wnd.SendSciMessage(SCI_POSITIONFROMLINE, 1);
    m_wnd.SelectRange(2, 0, 3, 1, true);
    EXPECT_EQ(m_wnd.GetSelectionStart(), 2);
    EXPECT_EQ(m_wnd.GetSelectionEnd(), nLine1 + 3);
    EXPECT_EQ(m_wnd.GetCurrentPosition(), nLine1 + 3);  // the caret ends at the end point
    EXPECT_EQ(m_wnd.GetCurrentLine(), 1);
    EXPECT_EQ(m_wnd.GetCurrentColumn(), 4 + 3);  // a tab of width 4, then 2 more columns, 1-based

    m_wnd.ReplaceRange(1, 0, 1, 1, "X");  // from after the first tab to after the second
    EXPECT_EQ(Text(), "\tXtwo\r\nthree\r\n");
    m_wnd.ReplaceRange(0, 1, 0, 1, "new ");
    EXPECT_EQ(Text(), "\tXtwo\r\nnew three\r\n");
    EXPECT_EQ(m_wnd.GetCurrentFoldLevel(), 0);
}

}  // namespace
