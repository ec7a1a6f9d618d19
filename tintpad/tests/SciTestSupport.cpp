#include "SciTestSupport.h"

#include <tp/qtwin.h>

#include <memory>

namespace {

SciFnDirect g_pfnReal = nullptr;

bool TakesTextInWParam(UINT nMsg)
{
    return nMsg == SCI_SETPROPERTY || nMsg == SCI_GETPROPERTY;
}

bool TakesTextInLParam(UINT nMsg)
{
    switch (nMsg) {
    case SCI_SETPROPERTY:
    case SCI_STYLESETFONT:
    case SCI_SETKEYWORDS:
    case SCI_TEXTWIDTH:
    case SCI_SETTEXT:
    case SCI_REPLACESEL:
        return true;
    }
    return false;
}

sptr_t Spy(sptr_t ptr, unsigned int nMsg, uptr_t wParam, sptr_t lParam)
{
    SciCall call = {nMsg, (WPARAM)wParam, (LPARAM)lParam, "", "", 0};
    // The text is copied now, since the caller's buffer may be gone when a test reads the log.
    if (TakesTextInWParam(nMsg) && wParam)
        call.strW = (const char*)wParam;
    if (TakesTextInLParam(nMsg) && lParam)
        call.strL = (const char*)lParam;
    // The entry is found again by index, because a message sent from inside the real call adds
    // entries of its own and may move the vector's storage.
    size_t nIndex = SpyLog().size();
    SpyLog().push_back(call);
    sptr_t nResult = g_pfnReal(ptr, nMsg, wParam, lParam);
    SpyLog()[nIndex].nResult = nResult;
    return nResult;
}

std::unique_ptr<SettingsRecord> g_settings;

}  // namespace

std::vector<SciCall>& SpyLog()
{
    static std::vector<SciCall> s_log;
    return s_log;
}

void InstallSpy(CScintillaWnd& wnd)
{
    // A second call for the same window only clears the log; saving Spy as the real function would
    // make it call itself without end.
    if (wnd.pDirectFunction != &Spy) {
        g_pfnReal = wnd.pDirectFunction;
        wnd.pDirectFunction = &Spy;
    }
    SpyLog().clear();
}

BOOL CTestParent::CreateParent()
{
    tp::EnsureApplication();
    // The component registers its class when it loads; calling the
    // registration also keeps the component linked into this program.
    Scintilla_RegisterClasses(NULL);
    RECT rc = {0, 0, 640, 480};
    return CreateEx(0, "STATIC", "parent", WS_POPUP, rc, NULL, 0);
}

void ResetSettings()
{
    g_settings.reset(new SettingsRecord);
}

SettingsRecord& Settings()
{
    return *g_settings;
}

std::string StyleFont(CScintillaWnd& wnd, int nStyle)
{
    char szFont[128] = {0};
    wnd.SendSciMessage(SCI_STYLEGETFONT, (WPARAM)nStyle, (LPARAM)szFont);
    return szFont;
}

std::string Property(CScintillaWnd& wnd, const char* pszKey)
{
    char szValue[64] = {0};
    wnd.SendSciMessage(SCI_GETPROPERTY, (WPARAM)pszKey, (LPARAM)szValue);
    return szValue;
}

#include <tp/cp1251.h>

std::string Cp1251(const char* pszUtf8)
{
    return tp::ToCp1251(QString::fromUtf8(pszUtf8)).toStdString();
}

void SciFixture::SetUp()
{
    ResetSettings();
    ASSERT_TRUE(m_parent.CreateParent());
    RECT rc = {0, 0, 600, 400};
    ASSERT_TRUE(m_wnd.Create("Scintilla", WS_CHILD | WS_VISIBLE, rc, &m_parent, 10017));
}

void SciFixture::TearDown()
{
    m_wnd.DestroyWindow();
    m_parent.DestroyWindow();
}
