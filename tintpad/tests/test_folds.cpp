// Fold operations of the wrapper on real folds of lexer 90.
#include <gtest/gtest.h>

#include "SciTestSupport.h"

#include <set>

namespace {

// Headers: 0 method, 1 comment block, 3 condition, 4 loop. Line 10 stands
// at the top level and heads nothing.
const char kModule[] =
    "Процедура А()\r\n"          // 0
    "\t// первая строка\r\n"     // 1
    "\t// вторая строка\r\n"     // 2
    "\tЕсли х Тогда\r\n"         // 3
    "\t\tПока у Цикл\r\n"        // 4
    "\t\t\tz = 1;\r\n"           // 5
    "\t\tКонецЦикла;\r\n"        // 6
    "\tКонецЕсли;\r\n"           // 7
    "КонецПроцедуры\r\n"         // 8
    "\r\n"                       // 9
    "x = 1;\r\n";                // 10

// Loads the sample with four kinds of fold switched on. The helpers read fold state from the
// control through SendSciMessage, so the tests compare the effect of a wrapper call with what
// Scintilla itself reports.
class FoldTest : public SciFixture {
protected:
    void SetUp() override
    {
        SciFixture::SetUp();
        SettingsRecord& s = Settings();
        s.FoldMethods = s.FoldConditions = s.FoldLoops = s.FoldComments = 1;
        m_wnd.SetText(Cp1251(kModule).c_str());
        m_wnd.ApplySettings(Settings());
        m_wnd.ApplyLanguageProfile("Module", Settings());
    }

    // A fold level packs a depth number and flag bits into one value, so the header bit has to be
    // masked out.
    bool IsHeader(int nLine) { return (m_wnd.SendSciMessage(SCI_GETFOLDLEVEL, nLine) & SC_FOLDLEVELHEADERFLAG) != 0; }
    // Scintilla also reports lines that head no fold as expanded, so a true result does not prove
    // that the line is a header.
    bool Expanded(int nLine) { return m_wnd.SendSciMessage(SCI_GETFOLDEXPANDED, nLine) != 0; }
    bool Visible(int nLine) { return m_wnd.SendSciMessage(SCI_GETLINEVISIBLE, nLine) != 0; }
    // One past the line start, so the wrapper has to work out the line from a position inside it:
    // Pos(0) is 1. Meant for lines with text.
    int Pos(int nLine) { return m_wnd.SendSciMessage(SCI_POSITIONFROMLINE, nLine) + 1; }
    // Reads the headers' own state, not their visibility: a header hidden under a collapsed parent
    // is listed only if it is collapsed itself.
    std::set<int> Collapsed()
    {
        std::set<int> lines;
        for (int n = 0; n < 11; ++n)
            if (IsHeader(n) && !Expanded(n))
                lines.insert(n);
        return lines;
    }
    bool Sent(UINT nMsg)
    {
        for (const SciCall& c : SpyLog())
            if (c.nMsg == nMsg)
                return true;
        return false;
    }
};

TEST_F(FoldTest, TheSampleHasTheExpectedHeaders)
{
    for (int n = 0; n < 11; ++n)
        EXPECT_EQ(IsHeader(n), n == 0 || n == 1 || n == 3 || n == 4) << "line " << n;
    EXPECT_EQ(m_wnd.SendSciMessage(SCI_GETFOLDPARENT, 5), 4);
    EXPECT_EQ(m_wnd.SendSciMessage(SCI_GETFOLDPARENT, 10), -1);
}

TEST_F(FoldTest, CollapseAllThenExpandAll)
{
    InstallSpy(m_wnd);
    m_wnd.CollapseAll();
    ASSERT_EQ(SpyLog().size(), 2u);
    EXPECT_EQ(SpyLog()[0].nMsg, (UINT)SCI_FOLDBYCATEGORY);
    // All bits set, so the mask covers the categories of all four headers.
    EXPECT_EQ(SpyLog()[0].wParam, (WPARAM)-1);
    EXPECT_EQ(SpyLog()[0].lParam, 0);
    EXPECT_EQ(SpyLog()[1].nMsg, (UINT)SCI_SCROLLCARET);
    EXPECT_EQ(Collapsed(), (std::set<int>{0, 1, 3, 4}));
    // These lines lie under header 0, which itself stays in view.
    for (int n = 1; n <= 8; ++n)
        EXPECT_FALSE(Visible(n)) << "line " << n;
    EXPECT_TRUE(Visible(10));

    // A new spy, so that indexes 0 and 1 below count from ExpandAll.
    InstallSpy(m_wnd);
    m_wnd.ExpandAll();
    ASSERT_EQ(SpyLog().size(), 2u);
    EXPECT_EQ(SpyLog()[0].nMsg, (UINT)SCI_EXPANDALLFOLDS);
    EXPECT_EQ(SpyLog()[0].wParam, 0u);
    EXPECT_EQ(SpyLog()[1].nMsg, (UINT)SCI_SCROLLCARET);
    EXPECT_TRUE(Collapsed().empty());
    for (int n = 0; n < 11; ++n)
        EXPECT_TRUE(Visible(n)) << "line " << n;
}

TEST_F(FoldTest, FoldOnOpenCollapsesTheChosenCategories)
{
    // The mask adds one bit per category: custom blocks 1, comments 2, conditions 8, methods and
    // loops together 20. A setting of 5 still gives 8, so the switch counts as on or off and its
    // value is not copied. The sample has no custom block, hence mask 1 collapses nothing.
    const struct { int methods, loops, conditions, custom, comments; int nMask; std::set<int> collapsed; } cases[] = {
        {0, 0, 0, 0, 0, 0, {}},
        {1, 1, 0, 0, 0, 20, {0, 4}},
        {0, 0, 5, 0, 0, 8, {3}},
        {0, 0, 0, 0, 1, 2, {1}},
        {0, 0, 0, 1, 0, 1, {}},
        {1, 1, 1, 1, 1, 31, {0, 1, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.nMask));
        // Clears the folds left by the previous row, which would otherwise show up in Collapsed().
        // It runs before the spy is installed, so its calls are not counted.
        m_wnd.ExpandAll();
        SettingsRecord& s = Settings();
        s.FoldMethodsOnOpen = c.methods;
        s.FoldLoopsOnOpen = c.loops;
        s.FoldConditionsOnOpen = c.conditions;
        s.FoldCustomBlocksOnOpen = c.custom;
        s.FoldCommentsOnOpen = c.comments;
        InstallSpy(m_wnd);
        m_wnd.FoldOnOpen(Settings());
        // Holds for mask 0 too: the message is sent even when no category is chosen.
        ASSERT_EQ(SpyLog().size(), 1u);  // no scrolling
        EXPECT_EQ(SpyLog()[0].nMsg, (UINT)SCI_FOLDBYCATEGORY);
        EXPECT_EQ(SpyLog()[0].wParam, (WPARAM)c.nMask);
        EXPECT_EQ(Collapsed(), c.collapsed);
    }
}

TEST_F(FoldTest, ExpandFoldAtOpensOnlyWhatItShould)
{
    // A collapsed header on pos's own line opens without bEnclosing.
    m_wnd.SendSciMessage(SCI_TOGGLEFOLD, 3);
    ASSERT_FALSE(Expanded(3));
    m_wnd.ExpandFoldAt(Pos(3), false);
    EXPECT_TRUE(Expanded(3));

    // An expanded header is left alone.
    InstallSpy(m_wnd);
    m_wnd.ExpandFoldAt(Pos(3), false);
    EXPECT_FALSE(Sent(SCI_TOGGLEFOLD));
    EXPECT_FALSE(Sent(SCI_ENSUREVISIBLE));

    // Inside a collapsed block, without bEnclosing nothing opens.
    m_wnd.SendSciMessage(SCI_TOGGLEFOLD, 4);
    // Installed after the test's own toggle, which Sent() would otherwise find.
    InstallSpy(m_wnd);
    m_wnd.ExpandFoldAt(Pos(5), false);
    EXPECT_FALSE(Sent(SCI_TOGGLEFOLD));
    EXPECT_FALSE(Expanded(4));

    // With bEnclosing the enclosing fold opens and the line shows, also
    // under a further collapsed fold above it.
    m_wnd.SendSciMessage(SCI_TOGGLEFOLD, 0);
    // Headers 0 and 4 are now both collapsed, with 3 expanded between them.
    ASSERT_FALSE(Visible(5));
    m_wnd.ExpandFoldAt(Pos(5), true);
    EXPECT_TRUE(Expanded(4));
    EXPECT_TRUE(Visible(5));

    // A top-level line that heads nothing: nothing toggles, the line is made visible.
    InstallSpy(m_wnd);
    m_wnd.ExpandFoldAt(Pos(10), true);
    EXPECT_FALSE(Sent(SCI_TOGGLEFOLD));
    // Guards back(), which must not be called on an empty log.
    ASSERT_FALSE(SpyLog().empty());
    EXPECT_EQ(SpyLog().back().nMsg, (UINT)SCI_ENSUREVISIBLE);
    EXPECT_EQ(SpyLog().back().wParam, 10u);
}

TEST_F(FoldTest, ToggleFoldAtAloneOrWithNestedBlocks)
{
    m_wnd.ToggleFoldAt(Pos(0), false);
    EXPECT_EQ(Collapsed(), (std::set<int>{0}));
    m_wnd.ToggleFoldAt(Pos(0), false);
    EXPECT_TRUE(Collapsed().empty());

    // Taken before the spy starts, so that the position query cannot add to the count of two.
    const int nPos3 = Pos(3);
    InstallSpy(m_wnd);
    m_wnd.ToggleFoldAt(nPos3, true);
    ASSERT_EQ(SpyLog().size(), 2u);
    EXPECT_EQ(SpyLog()[1].nMsg, (UINT)SCI_TOGGLEFOLDTREE);
    EXPECT_EQ(SpyLog()[1].wParam, 3u);
    // Header 4 is nested in 3 and collapses with it; 0 and 1 are outside that tree and stay open.
    EXPECT_EQ(Collapsed(), (std::set<int>{3, 4}));
    m_wnd.ToggleFoldAt(Pos(3), true);
    EXPECT_TRUE(Collapsed().empty());

    // A click in the fold margin toggles; other margins send nothing.
    const int nPos4 = Pos(4);
    m_wnd.OnMarginClick(2, nPos4);
    EXPECT_EQ(Collapsed(), (std::set<int>{4}));
    InstallSpy(m_wnd);
    // Neither margin sends a message, yet the results differ: 0 for margin 0, 1 for margin 1.
    EXPECT_EQ(m_wnd.OnMarginClick(0, nPos4), 0);
    EXPECT_EQ(m_wnd.OnMarginClick(1, nPos4), 1);
    EXPECT_TRUE(SpyLog().empty());
}

}  // namespace
