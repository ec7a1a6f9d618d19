// The host's Find, Replace and Go to line dialogs over the plug-in's editor:
// the host moves its selection and changes its text, the control follows,
// and a replace-all is taken back by one Ctrl+Z in both copies.
#include "ViewHost.h"

#include <tp/cp1251.h>
#include <tp/textfind.h>

#include <functional>
#include <string>

namespace {

using tp::KM_CONTROL;
using tp::KM_SHIFT;

const char kText[] = "Процедура А()\r\n"
                     "\tЕсли Стр = \"\" Тогда\r\n"
                     "\t\tСтр = СтрЗаменить(стр, \"а\", \"б\");\r\n"
                     "\tКонецЕсли;\r\n"
                     "КонецПроцедуры\r\n"
                     "\r\n"
                     "Процедура Б()\r\n"
                     "\tстр = 1;\r\n"
                     "КонецПроцедуры\r\n";

// Method and condition folding are on because the Go to line test needs nested blocks to collapse.
const ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new ViewHostEnvironment("FoldMethods=1\r\nFoldConditions=1\r\n"));

class FindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The find state outlives a test. The tests tick "whole word" with a click, which toggles
        // the box, so each must start from the defaults.
        tp::SharedFindState() = tp::FindState();
        // The counter gives every test a file of its own.
        static int n = 0;
        std::string rel = "find" + std::to_string(++n) + ".txt";
        WriteConfigFile(rel, C(kText));
        w = OpenText(ViewHost::ConfigDir() + "/" + rel);
        ASSERT_TRUE(w.hSci);
        Paint(w);
        // Boxes shown while opening are dropped, so that a later check for no boxes sees only the
        // test's own.
        ViewHost::TakeBoxes();
    }
    void TearDown() override
    {
        // The hook goes before the frame is closed, so that a question raised by closing cannot
        // reach a callback of the finished test.
        tp::SetModalHook(nullptr);
        // TearDown also runs when the ASSERT in SetUp fails, and then there may be no frame.
        if (w.frame)
            CloseFrame(w.frame);
        ViewHost::TakeBoxes();
    }
    // The keys open a dialog; `inDialog` acts in it.
    bool Dialog(UINT vk, UINT mods, const std::function<void(HWND)>& inDialog)
    {
        // The key press does not return until the dialog closes, so the dialog has to be driven
        // from the callback. If none opens, the callback's checks never run, hence the ASSERT_TRUE
        // around the calls.
        const bool opened = InDialog([&] { Key(vk, mods); }, inDialog);
        Paint(w);
        return opened;
    }
    void Click(HWND dlg, int id) { ClickDialogItem(dlg, id); }
    // The control's selection as host points.
    std::pair<CPoint, CPoint> Sel()
    {
        CPoint a, b;
        ControlSel(w.hSci, a, b);
        return {a, b};
    }
    TextWindow w;
};

TEST_F(FindTest, FindDialogAndF3MoveBothSelections)
{
    // The word the control's caret is in fills the dialog.
    Sci(w.hSci, SCI_SETSEL, PositionOf(w.hSci, CPoint(3, 2)), PositionOf(w.hSci, CPoint(3, 2)));
    // The caret was set in the control alone; the paint hands it to the host editor, from which
    // the dialog takes its word.
    Paint(w);
    std::string shown;
    ASSERT_TRUE(Dialog('F', KM_CONTROL, [&](HWND dlg) {
        char buf[64] = "";
        ::GetDlgItemTextA(dlg, IDC_FIND_WHAT, buf, sizeof buf);
        shown = buf;
        ::SendMessageA(::GetDlgItem(dlg, IDC_FIND_WHOLE_WORD), BM_CLICK, 0, 0);
        Click(dlg, IDOK);
    }));
    EXPECT_EQ(shown, C("Стр"));
    EXPECT_EQ(::GetFocus(), w.hSci) << "the keys go to the control again";
    // Whole word: "СтрЗаменить" is passed over, "стр" taken.
    EXPECT_EQ(Sel(), std::make_pair(CPoint(20, 2), CPoint(23, 2)));
    EXPECT_TRUE(InSync(w));
    // F3 repeats the search without the dialog, keeping its text and whole-word option.
    Key(VK_F3);
    Pump();
    Paint(w);
    EXPECT_EQ(Sel(), std::make_pair(CPoint(1, 7), CPoint(4, 7)));
    EXPECT_TRUE(InSync(w));
    Key(VK_F3, KM_SHIFT);
    Pump();
    Paint(w);
    EXPECT_EQ(Sel(), std::make_pair(CPoint(20, 2), CPoint(23, 2)));
    EXPECT_TRUE(InSync(w));
    EXPECT_TRUE(ViewHost::TakeBoxes().empty());
}

TEST_F(FindTest, ReplaceAllIsOneUndoStepInBothCopies)
{
    const std::string before = HostText(w.doc);
    w.doc->SetBookMark(7, TRUE);
    Sci(w.hSci, SCI_SETSEL, 0, 0);
    Paint(w);
    ASSERT_TRUE(Dialog('H', KM_CONTROL, [&](HWND dlg) {
        ::SetDlgItemTextA(dlg, IDC_FIND_WHAT, C("стр").c_str());
        ::SetDlgItemTextA(dlg, IDC_REPLACE_WITH, C("Строка").c_str());
        ::SendMessageA(::GetDlgItem(dlg, IDC_FIND_WHOLE_WORD), BM_CLICK, 0, 0);
        Click(dlg, IDOK);  // the first match
        Paint(w);
        EXPECT_EQ(Sel(), std::make_pair(CPoint(6, 1), CPoint(9, 1)));
        EXPECT_TRUE(InSync(w));
        Click(dlg, IDC_REPLACE_ONE);  // replaced, the next selected
        Paint(w);
        EXPECT_EQ(Sel(), std::make_pair(CPoint(2, 2), CPoint(5, 2)));
        EXPECT_TRUE(InSync(w));
        Click(dlg, IDC_REPLACE_ALL);
        Paint(w);
        EXPECT_TRUE(InSync(w));
    }));
    // "СтрЗаменить" stays because of the whole-word option, and the replacement keeps its own
    // capital even where "стр" was found.
    const std::string replaced = C("Процедура А()\r\n"
                                   "\tЕсли Строка = \"\" Тогда\r\n"
                                   "\t\tСтрока = СтрЗаменить(Строка, \"а\", \"б\");\r\n"
                                   "\tКонецЕсли;\r\n"
                                   "КонецПроцедуры\r\n"
                                   "\r\n"
                                   "Процедура Б()\r\n"
                                   "\tСтрока = 1;\r\n"
                                   "КонецПроцедуры\r\n");
    EXPECT_EQ(ControlText(w.hSci), replaced);
    EXPECT_TRUE(InSync(w));
    EXPECT_EQ(ControlMarkers(w.hSci), std::vector<int>{7});

    Key('Z', KM_CONTROL);  // the replace-all, whole
    Pump();
    Paint(w);
    EXPECT_TRUE(InSync(w));
    const std::string oneReplaced = C("Процедура А()\r\n"
                                      "\tЕсли Строка = \"\" Тогда\r\n");
    EXPECT_EQ(ControlText(w.hSci).substr(0, oneReplaced.size()), oneReplaced);
    EXPECT_NE(ControlText(w.hSci).find(C("\tстр = 1;")), std::string::npos);
    Key('Z', KM_CONTROL);  // the single replacement
    Pump();
    Paint(w);
    EXPECT_EQ(ControlText(w.hSci), before);
    EXPECT_TRUE(InSync(w));
    Key('Y', KM_CONTROL);
    Key('Y', KM_CONTROL);
    Pump();
    Paint(w);
    EXPECT_EQ(ControlText(w.hSci), replaced);
    EXPECT_TRUE(InSync(w));
    EXPECT_EQ(ControlMarkers(w.hSci), std::vector<int>{7});
}

TEST_F(FindTest, GoToLineMovesTheControlsCaret)
{
    ASSERT_TRUE(Dialog('L', KM_CONTROL, [&](HWND dlg) {
        ::SetDlgItemTextA(dlg, IDC_GOTO_LINE, "8");
        Click(dlg, IDOK);
    }));
    EXPECT_EQ(Sel(), std::make_pair(CPoint(0, 7), CPoint(0, 7)));
    EXPECT_EQ(Sci(w.hSci, SCI_LINEFROMPOSITION, Sci(w.hSci, SCI_GETCURRENTPOS)), 7);
    EXPECT_TRUE(InSync(w));
    // A folded block opens for the line it holds.
    Command(20066);  // collapse all
    ASSERT_TRUE(Dialog('L', KM_CONTROL, [&](HWND dlg) {
        ::SetDlgItemTextA(dlg, IDC_GOTO_LINE, "3");
        Click(dlg, IDOK);
    }));
    EXPECT_EQ(Sel(), std::make_pair(CPoint(0, 2), CPoint(0, 2)));
    EXPECT_TRUE(Sci(w.hSci, SCI_GETLINEVISIBLE, 2));
    EXPECT_TRUE(InSync(w));
}

}  // namespace
