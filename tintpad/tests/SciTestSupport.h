// Support for the tests of the Scintilla wrapper: a parent window, a real
// control created through CScintillaWnd, and a spy that wraps the control's
// direct function, logs every message and forwards it to the control.
#ifndef TINTPAD_TESTS_SCITESTSUPPORT_H
#define TINTPAD_TESTS_SCITESTSUPPORT_H

#include "../scintilla/ScintillaWnd.h"
#include "../settings/SettingsRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct SciCall {
    UINT nMsg;
    WPARAM wParam;
    LPARAM lParam;
    std::string strW;  // wParam as text, for the messages that pass text there
    std::string strL;  // lParam as text, likewise
    sptr_t nResult;
};

// The log of the spy and its switch.
std::vector<SciCall>& SpyLog();
// Puts the spy in front of the wrapper's direct function.
void InstallSpy(CScintillaWnd& wnd);

// A popup window to be the control's parent.
class CTestParent : public CWnd {
public:
    BOOL CreateParent();
};

// The settings record the wrapper tests apply, and a fresh one with the
// defaults in its place.
SettingsRecord& Settings();
void ResetSettings();

// Text of a style/property query.
std::string StyleFont(CScintillaWnd& wnd, int nStyle);
std::string Property(CScintillaWnd& wnd, const char* pszKey);

// CP1251 bytes of a UTF-8 text.
std::string Cp1251(const char* pszUtf8);

// A parent window and a created control with the default settings, the
// fixture of most wrapper tests.
class SciFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    CTestParent m_parent;
    CScintillaWnd m_wnd;
};

#endif
