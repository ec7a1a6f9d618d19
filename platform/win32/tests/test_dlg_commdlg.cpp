/*
 * Runs the common font and colour dialogs with no screen to show them on. Without a handler a call
 * comes back as cancelled; with one, the handler plays the user by editing the caller's structure
 * and returning TRUE or FALSE. Each test tries both ways and ends with a wrong structure size.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <tp/qtdialogs.h>

#include <cstring>
#include <string>

namespace {

class CommonDialogs : public ::testing::Test {
protected:
    // The handlers hold references to locals of the test body, so one left installed would write
    // through a dangling reference when a later test opens a dialog.
    void TearDown() override {
        tp::SetChooseFontHandler(nullptr);
        tp::SetChooseColorHandler(nullptr);
    }
};

TEST_F(CommonDialogs, FontDialogIsScriptedAndCancelsOffscreen) {
    LOGFONTA lf = {};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    strcpy(lf.lfFaceName, "Courier New");
    CHOOSEFONTA cf = {};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_NOSCRIPTSEL | CF_INITTOLOGFONTSTRUCT;
    EXPECT_EQ(cf.Flags & (CF_SCREENFONTS | CF_NOSCRIPTSEL), 0x800001u);

    // no handler, no display: cancelled, nothing changed, no error
    EXPECT_FALSE(ChooseFontA(&cf));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(lf.lfHeight, -11);

    std::string startFace;
    tp::SetChooseFontHandler([&startFace](CHOOSEFONTA& c) {
        startFace = c.lpLogFont->lfFaceName;
        c.lpLogFont->lfWeight = FW_BOLD;
        c.lpLogFont->lfItalic = 1;
        c.lpLogFont->lfHeight = -16;
        strcpy(c.lpLogFont->lfFaceName, "Arial");
        return TRUE;
    });
    EXPECT_TRUE(ChooseFontA(&cf));
    EXPECT_EQ(startFace, "Courier New");
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, "Arial");

    tp::SetChooseFontHandler([](CHOOSEFONTA&) { return FALSE; });
    EXPECT_FALSE(ChooseFontA(&cf));

    // The handler still installed also gives FALSE, so only the extended error tells a rejected
    // size from a cancel.
    cf.lStructSize = 12;
    EXPECT_FALSE(ChooseFontA(&cf));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST_F(CommonDialogs, ColorDialogIsScriptedAndCancelsOffscreen) {
    COLORREF custom[16] = {};
    CHOOSECOLORA cc = {};
    cc.lStructSize = sizeof cc;
    cc.rgbResult = RGB(1, 2, 3);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));

    COLORREF start = 0;
    tp::SetChooseColorHandler([&start](CHOOSECOLORA& c) {
        start = c.rgbResult;
        c.rgbResult = RGB(200, 100, 50);
        return TRUE;
    });
    EXPECT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(start, RGB(1, 2, 3));
    EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));

    // The installed handler would return TRUE, so FALSE here shows that a wrong size fails
    // whatever the handler answers.
    CHOOSECOLORA bad = cc;
    bad.lStructSize = 0;
    EXPECT_FALSE(ChooseColorA(&bad));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

}  // namespace
