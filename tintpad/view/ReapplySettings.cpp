// Settings changed at a dialog's OK take effect in every open editor view:
// each applies the settings object again and relexes its text, keeping
// its text, selection, first visible line and the collapsed blocks that
// are still blocks.
#include "TintpadView.h"

#include "EditingHelp.h"
#include "../settings/SettingsDlg.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CTintpadView*>& OpenViews()
{
    static std::vector<CTintpadView*> s_views;
    return s_views;
}

// The lexer switches and display modes that ApplySettings turns on but
// never off: off first, so a setting cleared in the dialog goes.
const char* const kFoldProperties[] = {"fold.comments", "fold.loops", "fold.conditions", "fold.methods",
                                       "fold.customblocks"};

}  // namespace

void RegisterOpenView(CTintpadView* pView)
{
    std::vector<CTintpadView*>& views = OpenViews();
    if (std::find(views.begin(), views.end(), pView) == views.end())
        views.push_back(pView);
}

void UnregisterOpenView(CTintpadView* pView)
{
    std::vector<CTintpadView*>& views = OpenViews();
    views.erase(std::remove(views.begin(), views.end(), pView), views.end());
}

void ApplySettingsToOpenViews()
{
    // A copy: applying never opens or closes a view, but the list must not
    // move under the loop if it did.
    std::vector<CTintpadView*> views = OpenViews();
    for (CTintpadView* pView : views)
        pView->ReapplySettings();
}

void CTintpadView::ReapplySettings()
{
    if (GetScintillaWnd() == NULL || !m_bTextLoaded || g_pSettings == NULL)
        return;
    const int nAnchor = (int)SendSciMessage(SCI_GETANCHOR);
    const int nCaret = (int)SendSciMessage(SCI_GETCURRENTPOS);
    const int nTopLine = (int)SendSciMessage(SCI_DOCLINEFROMVISIBLE, SendSciMessage(SCI_GETFIRSTVISIBLELINE));
    const int nXOffset = (int)SendSciMessage(SCI_GETXOFFSET);
    std::vector<int> collapsed;
    for (int nLine = (int)SendSciMessage(SCI_CONTRACTEDFOLDNEXT, 0); nLine >= 0;
         nLine = (int)SendSciMessage(SCI_CONTRACTEDFOLDNEXT, (WPARAM)nLine + 1))
        collapsed.push_back(nLine);

    // Every line shown while the fold levels are computed anew.
    SendSciMessage(SCI_FOLDALL, SC_FOLDACTION_EXPAND);
    for (const char* pszProperty : kFoldProperties)
        SendSciMessage(SCI_SETPROPERTY, (WPARAM)pszProperty, (LPARAM) "0");
    SendSciMessage(SCI_SETFOLDFLAGS, 0);
    SendSciMessage(SCI_SETINDENTATIONGUIDES, SC_IV_NONE);
    SendSciMessage(SCI_SETCARETLINEVISIBLE, 0);

    m_wndScintilla.ApplySettings(*g_pSettings);
    SendSciMessage(SCI_SETAUTOMATICFOLD, SC_AUTOMATICFOLD_CHANGE);
    SetUpBlockMarks();  // the block check as the settings now say
    m_wndScintilla.ApplyLanguageProfile(m_strModuleName, *g_pSettings);
    m_bLexed = true;

    // The blocks that were collapsed and are still blocks close again.
    for (int nLine : collapsed)
        if ((SendSciMessage(SCI_GETFOLDLEVEL, (WPARAM)nLine) & SC_FOLDLEVELHEADERFLAG) &&
            SendSciMessage(SCI_GETFOLDEXPANDED, (WPARAM)nLine))
            SendSciMessage(SCI_FOLDLINE, (WPARAM)nLine, SC_FOLDACTION_CONTRACT);

    // The selection and the scroll position as they were; the caret stays
    // on a shown line.
    if ((int)SendSciMessage(SCI_GETANCHOR) != nAnchor || (int)SendSciMessage(SCI_GETCURRENTPOS) != nCaret) {
        CEchoGuard guard(m_bSyncSelToHost);
        SendSciMessage(SCI_SETSEL, (WPARAM)nAnchor, nCaret);
    }
    if (!SendSciMessage(SCI_GETLINEVISIBLE, SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nCaret)))
        m_wndScintilla.ExpandFoldAt(nCaret, true);
    SendSciMessage(SCI_SETFIRSTVISIBLELINE, SendSciMessage(SCI_VISIBLEFROMDOCLINE, (WPARAM)nTopLine));
    SendSciMessage(SCI_SETXOFFSET, (WPARAM)nXOffset);
    UpdateWordHighlight(true);
}
