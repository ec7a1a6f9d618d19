// Block words in the plug-in's editor, in this process, with the commands in
// the Configurator's text menu (EmbedMenu=1): the menu items, the keys F11
// and F8 through the input path and the commands from the menu, looked at
// in the control itself.
#include "ViewHost.h"

#include <tp/cp1251.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// No fold switch: the blocks are known whatever folds.
const ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new ViewHostEnvironment("EmbedMenu=1\r\n"));

typedef std::vector<std::pair<int, int>> Spans;

std::pair<int, int> Word(const std::string& text, const char* utf8, int n = 0)
{
    const std::string w = C(utf8);
    size_t p = text.find(w);
    for (int i = 0; i < n; ++i)
        p = text.find(w, p + 1);
    EXPECT_NE(p, std::string::npos) << utf8;
    return {(int)p, (int)(p + w.size())};
}

const char kText[] = "Процедура А()\r\n"
                     "\tПока а Цикл\r\n"
                     "\t\tЕсли б Тогда\r\n"
                     "\t\t\tв = \"КонецЕсли\"; // КонецЦикла\r\n"
                     "\t\tИначе\r\n"
                     "\t\tКонецЕсли;\r\n"
                     "\tКонецЦикла;\r\n"
                     "КонецПроцедуры\r\n"
                     "КонецЕсли;\r\n"
                     "Процедура Б()\r\n"
                     "\tЕсли а Тогда\r\n"
                     "КонецПроцедуры\r\n";

TEST(ViewBlocks, MenuItemsKeysAndCommands)
{
    WriteConfigFile("blocks.txt", C(kText));
    TextWindow w = OpenText(ViewHost::ConfigDir() + "/blocks.txt");
    ASSERT_TRUE(w.IsPluginView());
    ASSERT_NE(w.hSci, (HWND)NULL);
    Paint(w);
    const std::string text = ControlText(w.hSci);

    // The text menu holds both commands with their keys.
    HMENU hText = ::GetSubMenu(ViewHost::App()->GetTextMenu(), 1);
    char szItem[128];
    ASSERT_GT(::GetMenuStringA(hText, 20070, szItem, sizeof szItem, MF_BYCOMMAND), 0);
    EXPECT_EQ(std::string(szItem), C("Следующее слово блока (F11)"));
    ASSERT_GT(::GetMenuStringA(hText, 20071, szItem, sizeof szItem, MF_BYCOMMAND), 0);
    EXPECT_EQ(std::string(szItem), C("Следующий непарный блок (F8)"));

    // The caret just after "Пока": the loop's three words; F11 and the
    // command go round them.
    const Spans loop = {Word(text, "Пока"), Word(text, "Цикл"), Word(text, "КонецЦикла", 1)};
    Sci(w.hSci, SCI_GOTOPOS, loop[0].second);
    Paint(w);
    EXPECT_EQ(IndicatorRanges(w.hSci, 10), loop);
    Key(VK_F11);
    Paint(w);
    EXPECT_EQ(Sci(w.hSci, SCI_GETCURRENTPOS), loop[1].first);
    Command(20070);
    Paint(w);
    EXPECT_EQ(Sci(w.hSci, SCI_GETCURRENTPOS), loop[2].first);
    Key(VK_F11);
    Paint(w);
    EXPECT_EQ(Sci(w.hSci, SCI_GETCURRENTPOS), loop[0].first);
    EXPECT_EQ(IndicatorRanges(w.hSci, 10), loop);
    // Off a block word nothing is highlighted, and F11 does nothing.
    Sci(w.hSci, SCI_GOTOPOS, Word(text, "Тогда").first + 2);
    Paint(w);
    EXPECT_TRUE(IndicatorRanges(w.hSci, 10).empty());
    const sptr_t nAt = Sci(w.hSci, SCI_GETCURRENTPOS);
    Key(VK_F11);
    Paint(w);
    EXPECT_EQ(Sci(w.hSci, SCI_GETCURRENTPOS), nAt);

    // The marks: the stray КонецЕсли and the condition that Процедура Б's
    // end closes; F8 and the command go round them; marker 3 on their lines.
    const Spans marks = {Word(text, "КонецЕсли", 2), Word(text, "Если", 4)};
    EXPECT_EQ(IndicatorRanges(w.hSci, 11), marks);
    EXPECT_EQ(Sci(w.hSci, SCI_MARKERNEXT, 0, 1 << 3), 8);
    EXPECT_EQ(Sci(w.hSci, SCI_MARKERNEXT, 9, 1 << 3), 10);
    EXPECT_EQ(Sci(w.hSci, SCI_MARKERNEXT, 11, 1 << 3), -1);
    Sci(w.hSci, SCI_GOTOPOS, 0);
    Key(VK_F8);
    Paint(w);
    EXPECT_EQ(Sci(w.hSci, SCI_GETCURRENTPOS), marks[0].first);
    Command(20071);
    Paint(w);
    EXPECT_EQ(Sci(w.hSci, SCI_GETCURRENTPOS), marks[1].first);
    Key(VK_F8);
    Paint(w);
    EXPECT_EQ(Sci(w.hSci, SCI_GETCURRENTPOS), marks[0].first);
    // The host's caret went along.
    EXPECT_TRUE(InSync(w));
    CloseFrame(w.frame);
}

}  // namespace
