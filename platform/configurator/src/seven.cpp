// Seven.dll: the configuration container, the configuration's documents and
// the workbook.
#include "Seven.h"

#include "opaque.h"
#include "tp/configmodel.h"

#include <tp/modules.h>
#include <afxpriv.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {
// The constructor of the global object registers the module under its DLL name during static
// initialisation, with the object's own address as the handle.
struct SevenModule {
    SevenModule() { tp::RegisterModule("Seven.dll", this); }
} g_sevenModule;

// Height in pixels of the tab strip. ShowPage and OnSize place the splitter below it, OnDraw
// paints it and OnLButtonDown accepts clicks in it, so they have to share this value.
const int kTabHeight = 22;
}  // namespace

// ---- CConfigCont -------------------------------------------------------------

static CTextDocument* ModuleTextDocument(CDocument* pDoc)
{
    if (!pDoc) return NULL;
    // A workbook stands for the module on its first text page, whichever page is active. A
    // workbook without a text page has no module.
    if (pDoc->IsKindOf(RUNTIME_CLASS(CWorkBookDoc))) {
        CWorkBookDoc* wb = (CWorkBookDoc*)pDoc;
        for (int i = 0; i < wb->GetPageCount(); ++i)
            if (wb->GetPage(i)->IsKindOf(RUNTIME_CLASS(CTextDocument))) return (CTextDocument*)wb->GetPage(i);
        return NULL;
    }
    return pDoc->IsKindOf(RUNTIME_CLASS(CTextDocument)) ? (CTextDocument*)pDoc : NULL;
}

// Valid module IDs start at 1. For a document without a module the result is 0 and strPath is
// emptied, so no path from an earlier call remains in it.
int CConfigCont::DocumentToID(CDocument* pDoc, CString& strPath)
{
    CTextDocument* doc = ModuleTextDocument(pDoc);
    if (!doc || doc->GetModuleID() < 1) {
        strPath.Empty();
        return 0;
    }
    strPath = doc->GetModulePath();
    return doc->GetModuleID();
}

int CConfigCont::DocumentToPath(CDocument* pDoc, CString& strPath)
{
    return DocumentToID(pDoc, strPath) > 0;
}

CString GetModuleFullName(int nID, LPCSTR lpszPath, int nFlags, CMetaDataCont* pMetaData)
{
    (void)nFlags;
    // An ID the metadata does not know, or missing metadata, gives the path back unchanged. For a
    // known module an empty path is replaced by the module's own one.
    const tp::ModuleInfo* m = pMetaData ? pMetaData->GetModule(nID) : NULL;
    std::string path = lpszPath ? lpszPath : "";
    if (!m) return CString(path.c_str());
    return CString(tp::ModuleFullName(m->kind, path.empty() ? m->path : path).c_str());
}

// ---- text documents of the configuration ------------------------------------

IMPLEMENT_DYNCREATE(CBodyTextDoc, CTextDocument)
CBodyTextDoc::CBodyTextDoc() {}
CBodyTextDoc::~CBodyTextDoc() {}

IMPLEMENT_DYNCREATE(CMDDescriptionDoc, CTextDocument)
CMDDescriptionDoc::CMDDescriptionDoc() {}
CMDDescriptionDoc::~CMDDescriptionDoc() {}

IMPLEMENT_DYNCREATE(CWBModuleDoc, CTextDocument)
CWBModuleDoc::CWBModuleDoc() {}
CWBModuleDoc::~CWBModuleDoc() {}

IMPLEMENT_DYNCREATE(CSheetDoc, CDocument)
CSheetDoc::CSheetDoc() {}
CSheetDoc::~CSheetDoc() {}

// ---- CWorkBookDoc -------------------------------------------------------------

struct CWorkBookDoc::Impl {
    struct Page {
        CDocument* doc;
        std::string title;
    };
    std::vector<Page> pages;
    int active = 0;
};

IMPLEMENT_DYNCREATE(CWorkBookDoc, CDocument)

CWorkBookDoc::CWorkBookDoc() : m_pPages(new Impl) {}

// Deletes the pages still in the list. After OnCloseDocument the list is empty, so no page is
// deleted twice.
CWorkBookDoc::~CWorkBookDoc()
{
    for (Impl::Page& p : m_pPages->pages) delete p.doc;
    delete m_pPages;
}

// GetPage checks the range, so a workbook without pages gives NULL here although active is 0.
CDocument* CWorkBookDoc::GetActiveDocument() { return GetPage(m_pPages->active); }

int CWorkBookDoc::GetPageCount() { return (int)m_pPages->pages.size(); }

CDocument* CWorkBookDoc::GetPage(int nPage)
{
    if (nPage < 0 || nPage >= (int)m_pPages->pages.size()) return NULL;
    return m_pPages->pages[nPage].doc;
}

int CWorkBookDoc::GetActivePage() { return m_pPages->active; }

// An index out of range is ignored and the former page stays active. No view is switched here;
// CWorkBookView::ShowPage does that and then calls this.
void CWorkBookDoc::SetActivePage(int nPage)
{
    if (nPage >= 0 && nPage < (int)m_pPages->pages.size()) m_pPages->active = nPage;
}

void CWorkBookDoc::AddPage(CDocument* pPage, LPCSTR lpszTitle)
{
    // Null pages are refused here, which is why the loops over the pages use p.doc without a test.
    if (!pPage) return;
    // A page lives as long as its workbook, whatever its views do.
    pPage->m_bAutoDelete = FALSE;
    m_pPages->pages.push_back(Impl::Page{pPage, lpszTitle ? lpszTitle : ""});
}

CString CWorkBookDoc::GetPageTitle(int nPage)
{
    if (nPage < 0 || nPage >= (int)m_pPages->pages.size()) return CString();
    return CString(m_pPages->pages[nPage].title.c_str());
}

void CWorkBookDoc::OnCloseDocument()
{
    // The base class deletes the document at the end of its OnCloseDocument if m_bAutoDelete is
    // set. Clearing the flag keeps this object alive for the work on the pages below; the saved
    // value decides on the deletion at the end.
    BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    CDocument::OnCloseDocument();  // destroys the frames, and with them the page views
    // Each page closes through its own class's OnCloseDocument.
    std::vector<Impl::Page> pages;
    // Moving the pages to a local list leaves the document empty while they close, and keeps the
    // destructor from deleting them again.
    pages.swap(m_pPages->pages);
    for (Impl::Page& p : pages) Opaque(p.doc)->OnCloseDocument();
    // A separate loop, so all pages have been closed before the first one is deleted.
    for (Impl::Page& p : pages) delete p.doc;
    if (autoDelete) delete this;
}

// The answer comes from the pages alone; the workbook's own modified flag is not looked at.
BOOL CWorkBookDoc::IsModified()
{
    for (Impl::Page& p : m_pPages->pages)
        if (p.doc->IsModified()) return TRUE;
    return FALSE;
}

// Asks each page in turn and stops at the first one that refuses, for example by Cancel. Pages
// before it may already have been saved by then.
BOOL CWorkBookDoc::SaveModified()
{
    for (Impl::Page& p : m_pPages->pages)
        if (!p.doc->SaveModified()) return FALSE;
    return TRUE;
}

// The given path is not used: each text page is saved under its own path, and other pages are
// skipped. A failure does not stop the loop, so the remaining pages are still saved, but the
// result is then FALSE and the workbook's flag is left alone.
BOOL CWorkBookDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    (void)lpszPathName;
    BOOL ok = TRUE;
    for (Impl::Page& p : m_pPages->pages) {
        if (!p.doc->IsKindOf(RUNTIME_CLASS(CTextDocument))) continue;
        if (!p.doc->OnSaveDocument(p.doc->GetPathName())) ok = FALSE;
    }
    if (ok) SetModifiedFlag(FALSE);
    return ok;
}

// ---- CSheetView ----------------------------------------------------------------

IMPLEMENT_DYNCREATE(CSheetView, CView)
CSheetView::CSheetView() {}
CSheetView::~CSheetView() {}

// The form itself is not edited here: a grey sheet with a framed caption.
void CSheetView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(212, 208, 200));
    // The lower bound of 40 keeps the sheet at least 20 pixels wide and high, so the rectangle
    // does not turn inside out in a very small window.
    CRect form(20, 20, std::max<int>(rc.right - 20, 40), std::max<int>(rc.bottom - 20, 40));
    pDC->FillSolidRect(&form, RGB(236, 233, 216));
    pDC->MoveTo(form.left, form.top);
    pDC->LineTo(form.right, form.top);
    pDC->LineTo(form.right, form.bottom);
    pDC->LineTo(form.left, form.bottom);
    pDC->LineTo(form.left, form.top);
    pDC->SetBkMode(TRANSPARENT);
    CDocument* doc = GetDocument();
    CString title = doc ? doc->GetTitle() : CString();
    pDC->TextOut(form.left + 10, form.top + 10, title);
}

// ---- CWorkBookView ---------------------------------------------------------------

// The workbook's splitter: a class of its own, so its table of virtual
// functions is separate from other splitters'.
class CWorkBookSplitter : public CSplitterWnd {
    DECLARE_DYNAMIC(CWorkBookSplitter)
public:
    CWorkBookSplitter() {}
};
IMPLEMENT_DYNAMIC(CWorkBookSplitter, CSplitterWnd)

struct CWorkBookView::Impl {
    // The splitter object exists as long as the view, but its window only from OnCreate on. Code
    // that may run earlier has to test m_hWnd first, as GetPageView and OnSize do.
    CSplitterWnd* splitter = new CWorkBookSplitter;
    // Index of the page whose view is in the splitter, or -1 while there is none.
    int shown = -1;
    ~Impl() { delete splitter; }
};

IMPLEMENT_DYNCREATE(CWorkBookView, CView)

BEGIN_MESSAGE_MAP(CWorkBookView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CWorkBookView::CWorkBookView() : m_pImpl(new Impl) {}

CWorkBookView::~CWorkBookView() { delete m_pImpl; }

CWorkBookDoc* CWorkBookView::GetDocument()
{
    CDocument* doc = CView::GetDocument();
    return doc && doc->IsKindOf(RUNTIME_CLASS(CWorkBookDoc)) ? (CWorkBookDoc*)doc : NULL;
}

CSplitterWnd* CWorkBookView::GetSplitter() { return m_pImpl->splitter; }

CView* CWorkBookView::GetPageView()
{
    if (!m_pImpl->splitter->m_hWnd) return NULL;
    CWnd* pane = m_pImpl->splitter->GetPane(0, 0);
    return pane && pane->IsKindOf(RUNTIME_CLASS(CView)) ? (CView*)pane : NULL;
}

int CWorkBookView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1) return -1;
    // A result of -1 makes the creation of the view's window fail. The splitter has a single pane,
    // whose view ShowPage exchanges.
    if (!m_pImpl->splitter->CreateStatic(this, 1, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return -1;
    return 0;
}

void CWorkBookView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CWorkBookDoc* doc = GetDocument();
    // The test limits this to the first update; a repeated one would otherwise destroy and rebuild
    // the page's view.
    if (doc && m_pImpl->shown < 0) ShowPage(doc->GetActivePage());
}

BOOL CWorkBookView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The page's view gets each command first and the workbook view only what the page does not
    // handle, so menu commands act on the text shown.
    CView* page = GetPageView();
    if (page && Opaque((CCmdTarget*)page)->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Replaces the view in the splitter's pane by a new one for the given page: the old view is
// destroyed, the new one created, then the page is recorded, the view initialised and laid out.
// Returns FALSE without touching anything if the page does not exist.
BOOL CWorkBookView::ShowPage(int nPage)
{
    CWorkBookDoc* doc = GetDocument();
    CDocument* page = doc ? doc->GetPage(nPage) : NULL;
    if (!page) return FALSE;
    CSplitterWnd* splitter = Opaque(m_pImpl->splitter);
    CFrameWnd* frame = GetParentFrame();
    if (splitter->GetPane(0, 0)) {
        // The workbook view becomes the active view before the page's view is destroyed, so the
        // frame does not have a view under destruction as its active one. The page's document
        // outlives its view because AddPage cleared m_bAutoDelete.
        if (frame && frame->GetActiveView() == splitter->GetPane(0, 0)) frame->SetActiveView(this, FALSE);
        splitter->DeleteView(0, 0);
    }
    CCreateContext context;
    context.m_pCurrentDoc = page;
    context.m_pCurrentFrame = frame;
    context.m_pNewViewClass = page->IsKindOf(RUNTIME_CLASS(CTextDocument)) ? RUNTIME_CLASS(CBodyTextView)
                                                                           : RUNTIME_CLASS(CSheetView);
    // The page's view comes from the splitter's CreateView, asked for the
    // class by its run-time class record.
    if (!splitter->CreateView(0, 0, context.m_pNewViewClass, CSize(0, 0), &context)) {
        // The old view is already gone at this point, so no page is shown. The document's active
        // page still names the former one, as it is set only after success.
        m_pImpl->shown = -1;
        return FALSE;
    }
    doc->SetActivePage(nPage);
    m_pImpl->shown = nPage;
    CWnd* pane = splitter->GetPane(0, 0);
    // Sent after the page was recorded, so that the view's OnInitialUpdate finds the workbook
    // already on the new page.
    if (pane) pane->SendMessage(WM_INITIALUPDATE, 0, 0);
    CRect rc;
    GetClientRect(&rc);
    splitter->MoveWindow(0, kTabHeight, rc.Width(), std::max<int>(0, rc.Height() - kTabHeight));
    splitter->RecalcLayout();
    Invalidate();
    // The focus moves into the new view only if it was already within the workbook; a page change
    // made from elsewhere does not take it away.
    if (pane && CWnd::GetFocus() && (CWnd::GetFocus() == this || IsChild(CWnd::GetFocus()))) pane->SetFocus();
    return TRUE;
}

void CWorkBookView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // The page gets the area below the tabs: a height of 300 leaves 278, and one of 10 leaves 0
    // instead of a negative height. Size messages can arrive before the splitter has a window,
    // hence the test.
    if (m_pImpl->splitter->m_hWnd) m_pImpl->splitter->MoveWindow(0, kTabHeight, cx, std::max(0, cy - kTabHeight));
}

// The page tabs: one box per page along the top.
void CWorkBookView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(0, 0, rc.Width(), kTabHeight, RGB(212, 208, 200));
    CWorkBookDoc* doc = GetDocument();
    if (!doc) return;
    pDC->SetBkMode(TRANSPARENT);
    for (int i = 0; i < doc->GetPageCount(); ++i) {
        // Tabs are 100 wide with gaps of 4, so page 1 covers x = 108 to 207. OnLButtonDown and
        // ClickPage in the script runner calculate with the same numbers.
        int x = 4 + i * 104;
        pDC->FillSolidRect(x, 2, 100, kTabHeight - 2, i == doc->GetActivePage() ? RGB(255, 255, 255) : RGB(190, 186, 178));
        pDC->TextOut(x + 8, 5, doc->GetPageTitle(i));
    }
}

void CWorkBookView::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    CWorkBookDoc* doc = GetDocument();
    // Points left of 4 have to be excluded here, because integer division rounds towards zero: x =
    // 1 would give -3 / 104 = 0 and select the first page.
    if (!doc || point.y >= kTabHeight || point.x < 4) return;
    // The gap after a tab counts as part of it: x = 105 gives 101 / 104 = 0. A click right of the
    // last tab changes no page, but still moves the focus to the page's view below.
    int page = (point.x - 4) / 104;
    if (page < doc->GetPageCount() && page != doc->GetActivePage()) ShowPage(page);
    CView* view = GetPageView();
    if (view) view->SetFocus();
}

void CWorkBookView::OnSetFocus(CWnd* pOldWnd)
{
    (void)pOldWnd;
    // The workbook view takes no keyboard input of its own and passes the focus on to the page's
    // view. With no page shown it keeps the focus.
    CView* view = GetPageView();
    if (view) view->SetFocus();
}
