/* CDocument and the document templates. */
#include "afx_internal.h"

// Ties a document to the views showing it and to the template that made it, and takes them down
// again. A template builds the document, then a frame that gets the document through a creation
// context, and then loads a file or starts empty. View and document point at each other, and
// AddView and RemoveView keep both sides in step. When the last view leaves, m_bAutoDelete decides
// whether the document closes and deletes itself, so code that drops a view must expect the
// document to be gone.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
END_MESSAGE_MAP()

CDocument::CDocument()
    : m_pDocTemplate(NULL), m_bModified(FALSE), m_bAutoDelete(TRUE), m_bEmbedded(FALSE) {}

CDocument::~CDocument()
{
    /* Views still joined lose their document. */
    POSITION pos = m_viewList.GetHeadPosition();
    while (pos != NULL) {
        CView* pView = (CView*)m_viewList.GetNext(pos);
        if (pView->m_pDocument == this)
            pView->m_pDocument = NULL;
    }
    m_viewList.RemoveAll();
    // Unlinks from the template, whose list would otherwise keep a dangling pointer; the virtual
    // RemoveDocument also takes the entry off a CMultiDocTemplate's list.
    if (m_pDocTemplate != NULL)
        m_pDocTemplate->RemoveDocument(this);
}

// Goes through the full close, so views and frames are torn down first; the object is deleted
// there only if m_bAutoDelete is set.
void CDocument::OnFinalRelease() { OnCloseDocument(); }

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL)
{
    m_strPathName = lpszPathName;
    // The later of the two separators wins. "C:\docs\a.txt" gives 7 and -1, so Mid(8) yields
    // "a.txt"; with no separator both are -1 and Mid(0) keeps the whole name.
    int nBackslash = m_strPathName.ReverseFind('\\');
    int nSlash = m_strPathName.ReverseFind('/');
    SetTitle(m_strPathName.Mid((nBackslash > nSlash ? nBackslash : nSlash) + 1));
}

BOOL CDocument::IsModified() { return m_bModified; }
void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }

// Moves rPosition on before returning, so the caller may remove the returned view and still
// continue the walk.
CView* CDocument::GetNextView(POSITION& rPosition) const
{
    if (rPosition == NULL)
        return NULL;
    return (CView*)m_viewList.GetNext(rPosition);
}

void CDocument::AddView(CView* pView)
{
    if (pView == NULL || m_viewList.Find(pView) != NULL)
        return;
    // A view belongs to one document at a time. Leaving the old one may empty its list and, with
    // m_bAutoDelete set, delete that document here.
    if (pView->m_pDocument != NULL && pView->m_pDocument != this)
        pView->m_pDocument->RemoveView(pView);
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    POSITION pos = m_viewList.Find(pView);
    if (pos == NULL)
        return;
    m_viewList.RemoveAt(pos);
    // Cleared before the notification, because OnChangedViewList may delete this document and the
    // view must not be left pointing at it.
    pView->m_pDocument = NULL;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        // OnCloseDocument may have deleted this object, so no member may be touched after it.
        return;
    }
    UpdateFrameCounts();
}

// Refreshes titles and counts nothing: views without a window are skipped, and a frame holding two
// views of the document is refreshed twice.
void CDocument::UpdateFrameCounts()
{
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->m_hWnd != NULL ? pView->GetParentFrame() : NULL;
        if (pFrame != NULL && pFrame->m_hWnd != NULL)
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

// Passes the hints through untouched to the views other than pSender, which has normally shown its
// own change already; a NULL pSender reaches every view.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    // Comes after DeleteContents, so an override that marks the document modified while emptying
    // it still leaves a new document unmodified.
    SetModifiedFlag(FALSE);
    return TRUE;
}

/* The subset has no archive storage: derived documents read and write
 * their files; the base only resets the document. */
BOOL CDocument::OnOpenDocument(LPCTSTR)
{
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Writes nothing itself; an override that calls this after its own writing marks the document as
// unmodified.
BOOL CDocument::OnSaveDocument(LPCTSTR)
{
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    /* The document must not delete itself while its views go. */
    BOOL bAutoDelete = m_bAutoDelete;
    // With the flag off, the RemoveView that empties the list cannot re-enter OnCloseDocument
    // through OnChangedViewList.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        CView* pView = (CView*)m_viewList.GetHead();
        // Only a view with a window is asked for its frame; one without goes straight to the
        // RemoveView below.
        CFrameWnd* pFrame = pView->m_hWnd != NULL ? pView->GetParentFrame() : NULL;
        if (pFrame != NULL) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();   /* destroys the view as well */
        } else if (pView->m_hWnd != NULL) {
            pView->DestroyWindow();
        }
        /* A view that did not leave (no window, or it outlived its frame)
         * is taken off the list so that the loop ends. */
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    // Called while the object is still whole, so a derived override runs; from ~CDocument a
    // virtual call would no longer reach it.
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

// Asks SaveModified only when pFrameArg is the last frame on the document. With views in frames A
// and B, closing A returns TRUE at once, and closing B afterwards asks.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL && pFrame != pFrameArg)
            return TRUE;   /* another frame still shows the document */
    }
    return SaveModified();
}

BOOL CDocument::SaveModified() { return TRUE; }
void CDocument::PreCloseFrame(CFrameWnd*) {}
HMENU CDocument::GetDefaultMenu() { return NULL; }
HACCEL CDocument::GetDefaultAccelerator() { return NULL; }

// The document's own message map goes first, and the template sees just those commands the
// document left unhandled.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_pDocTemplate != NULL && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

/* ---- Document templates ---------------------------------------------------- */

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() {}

void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    // The link is cleared only if it still points here, so a document since moved to another
    // template keeps its new one.
    if (pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = NULL;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == NULL)
        return NULL;
    CObject* pObject = m_pDocClass->CreateObject();
    if (pObject == NULL || !pObject->IsKindOf(RUNTIME_CLASS(CDocument))) {
        TP_WARN("класс %s не создаёт документ", m_pDocClass->m_lpszClassName);
        // Reached with NULL or with an object of the wrong class; deleting NULL does nothing, so
        // both cases share this path.
        delete pObject;
        return NULL;
    }
    CDocument* pDocument = (CDocument*)pObject;
    // Virtual: in a CMultiDocTemplate this also enters the document in m_docList.
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // Lives on the stack, so the frame and view may use it during LoadFrame but must not keep its
    // address.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;

    if (m_pFrameClass == NULL)
        return NULL;
    CObject* pObject = m_pFrameClass->CreateObject();
    if (pObject == NULL || !pObject->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        TP_WARN("класс %s не создаёт рамку", m_pFrameClass->m_lpszClassName);
        delete pObject;
        return NULL;
    }
    CFrameWnd* pFrame = (CFrameWnd*)pObject;
    /* A frame whose creation fails deletes itself (PostNcDestroy). */
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context))
        return NULL;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL) {
        // The position moves on before the close, since closing may delete pDoc and take its entry
        // off the list.
        CDocument* pDoc = GetNextDoc(pos);
        pDoc->OnCloseDocument();
    }
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                     CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass),
      m_hMenuShared(NULL), m_hAccelTable(NULL), m_nUntitledCount(0) {}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents outlive the template. Their links are cleared directly, because RemoveDocument
    // would change the list during the walk, and a stale link would make ~CDocument call a dead
    // template.
    POSITION pos = m_docList.GetHeadPosition();
    while (pos != NULL)
        ((CDocument*)m_docList.GetNext(pos))->m_pDocTemplate = NULL;
    if (m_hMenuShared != NULL)
        ::DestroyMenu(m_hMenuShared);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    // The menu handle marks the work as done, so later calls do not load a second menu.
    if (m_nIDResource != 0 && m_hMenuShared == NULL) {
        HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(m_nIDResource), RT_MENU);
        m_hMenuShared = ::LoadMenuA(hInst, MAKEINTRESOURCE(m_nIDResource));
        // Looked up anew, as the accelerators may sit in another module of the resource chain than
        // the menu.
        hInst = AfxFindResourceHandle(MAKEINTRESOURCE(m_nIDResource), RT_ACCELERATOR);
        m_hAccelTable = ::LoadAcceleratorsA(hInst, MAKEINTRESOURCE(m_nIDResource));
    }
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return (CDocument*)m_docList.GetNext(rPos);
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    if (m_docList.Find(pDoc) == NULL)
        m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    POSITION pos = m_docList.Find(pDoc);
    if (pos != NULL)
        m_docList.RemoveAt(pos);
}

// Returns NULL on any failure. The order matters: document, frame with its view, contents, title,
// and last the initial update, so that the views first draw loaded data.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (pDocument == NULL)
        return NULL;
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;   /* the frame may fail */
    CFrameWnd* pFrame = CreateNewFrame(pDocument, NULL);
    // Restored before the contents are loaded: on the failure paths below the document is not
    // deleted explicitly, but goes when its last view leaves through RemoveView.
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == NULL) {
        delete pDocument;
        return NULL;
    }
    if (lpszPathName == NULL) {
        CString strTitle;
        // The number is taken before OnNewDocument runs, so a failed attempt uses one up; the
        // first document gets 1.
        strTitle.Format("%s%u", (LPCTSTR)CString((LPCTSTR)MAKEINTRESOURCE(AFX_IDS_UNTITLED)), ++m_nUntitledCount);
        if (!pDocument->OnNewDocument()) {
            pFrame->DestroyWindow();
            return NULL;
        }
        pDocument->SetTitle(strTitle);
    } else {
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            pFrame->DestroyWindow();
            return NULL;
        }
        // Set only after a successful open, so a failed one never shows the path in a title.
        pDocument->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
