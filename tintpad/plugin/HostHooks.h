// The plug-in's handlers on the Configurator's frames: the command filter in
// the main frame's table of virtual functions, the activation handler on
// CChildFrame7::OnMDIActivate, and the CreateView of the splitter classes
// that make every text view a CTintpadView.
//
// Each handler is a non-virtual member of a class derived from the host's
// class whose function it replaces, so that it receives the same object; no
// object of these classes is ever created.
#ifndef TINTPAD_HOSTHOOKS_H
#define TINTPAD_HOSTHOOKS_H

#include <afxwin.h>
#include <afxext.h>

#include "HostInterface.h"

class CTintpadView;

// The Configurator's commands that the filter acts on (besides ID_WINDOW_SPLIT).
#define ID_HOST_FIND_SELECTION  33285   // find the selected word
#define ID_HOST_FIND_NEXT       33289
#define ID_HOST_FIND_PREV       33294
#define ID_HOST_GOTO_PROCEDURE  33295
#define ID_HOST_NEXT_BOOKMARK   33908
#define ID_HOST_PREV_BOOKMARK   33909

class CMainFrameHooks : public SECMDIFrameWnd
{
public:
    // Takes the place of the main frame's OnCommand.
    BOOL OnMainFrameCommand(WPARAM wParam, LPARAM lParam);
};

class CActivationHooks : public CChildFrame7
{
public:
    // Takes the place of CChildFrame7::OnMDIActivate until its two one-time
    // jobs are done.
    void OnHostMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
};

class CSplitterHooks : public CSplitterWnd
{
public:
    // Takes the place of CreateView in the table of each patched splitter
    // class: a request for "CBodyTextView" creates a CTintpadView.
    BOOL OnSplitterCreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
};

// Diverts the CreateView of the splitter's class (once per run-time class
// name) into OnSplitterCreateView.
void PatchSplitterClass(CWnd* pSplitter);

// The active window's text editor when it is the plug-in's view (for a
// workbook: its active page's), or null.
CTintpadView* FindActiveTintpadView();
// The document's first view (its editor) when it is the plug-in's view, or null.
CTintpadView* FirstTintpadView(CDocument* pDoc);

// The activation handler's two one-time jobs.
extern bool g_bSplitFrameDone;
extern bool g_bWorkBookDone;

#endif
