// Per-module view state: a module window closed and opened again while its
// document stays open comes back with its folds, first visible line,
// bookmarks and selection. One record per module document, keyed by the
// full module name; closing the document forgets it.
#include "TintpadView.h"

#include <new>
#include <stdlib.h>
#include <string.h>

#include "../plugin/Globals.h"
#include "../plugin/PatchRecord.h"

bool g_bCloseDocPatched = false;
void* g_pfnOnCloseDocument = NULL;

namespace {

// A record with the block the program allocated itself; the Scintilla
// component owns every block it returns.
struct ModuleRecord : ModuleViewState
{
    bool bOwnFoldState;  // pFoldState is the program's own zero block
};

ModuleRecord* NewRecord()
{
    ModuleRecord* pRecord = new (std::nothrow) ModuleRecord;
    if (pRecord == NULL)
        return NULL;
    pRecord->nScrollPos = 0;
    pRecord->pFoldState = ::operator new(FOLD_STATE_BLOCK_SIZE, std::nothrow);
    pRecord->bOwnFoldState = pRecord->pFoldState != NULL;
    if (pRecord->pFoldState != NULL)
        memset(pRecord->pFoldState, 0, FOLD_STATE_BLOCK_SIZE);
    return pRecord;
}

void FreeRecord(ModuleRecord* pRecord)
{
    if (pRecord == NULL)
        return;
    if (pRecord->bOwnFoldState)
        ::operator delete(pRecord->pFoldState);
    delete pRecord;
}

ModuleRecord* FindRecord(const CString& strModule)
{
    void* p = NULL;
    if (!g_mapModuleViewState.Lookup(strModule, p))
        return NULL;
    return (ModuleRecord*)p;
}

bool IsModuleDocument(const CDocument* pDoc)
{
    return pDoc != NULL && strcmp(pDoc->GetRuntimeClass()->m_lpszClassName, "CWBModuleDoc") == 0;
}

}  // namespace

// Takes the place of CDocument::OnCloseDocument in the table of the module
// document's class. No object of this class is constructed.
class CModuleDocHooks : public CDocument
{
public:
    void OnHostCloseDocument();
};

void CModuleDocHooks::OnHostCloseDocument()
{
    if (IsModuleDocument(this)) {
        CString strModule = GetDocumentModuleName(this);
        ModuleRecord* pRecord = FindRecord(strModule);
        if (pRecord != NULL) {
            g_mapModuleViewState.RemoveKey(strModule);
            FreeRecord(pRecord);
        }
    }
    typedef void (CDocument::*PFNCLOSE)();
    if (g_pfnOnCloseDocument != NULL)
        (this->*MemberFromAddress<PFNCLOSE>(g_pfnOnCloseDocument))();
}

void PatchCloseDocument(CDocument* pDoc)
{
    if (pDoc == NULL)
        return;
    int nSlot = VirtualSlot(&CDocument::OnCloseDocument);
    if (nSlot < 0)
        return;
    void* pOld = NULL;
    if (ReplaceTableEntry(TableEntry(pDoc, nSlot), MemberAddress(&CModuleDocHooks::OnHostCloseDocument), &pOld))
        g_pfnOnCloseDocument = pOld;
}

void RestoreModuleState(CTintpadView* pView, CDocument* pDocument)
{
    CTextDocument* pDoc = (CTextDocument*)pDocument;
    if (!g_bCloseDocPatched) {
        PatchCloseDocument(pDoc);
        g_bCloseDocPatched = true;
    }

    ModuleRecord* pRecord = FindRecord(pView->m_strModuleName);
    if (pRecord == NULL) {
        pView->m_wndScintilla.FoldOnOpen();
        // The records still held when the plug-in goes are freed then,
        // before the map that holds them is destroyed (handlers registered
        // later run earlier).
        static bool s_bFreeAtExit = false;
        if (!s_bFreeAtExit) {
            s_bFreeAtExit = true;
            atexit(FreeModuleStates);
        }
        pRecord = NewRecord();
        if (pRecord != NULL)
            g_mapModuleViewState.SetAt(pView->m_strModuleName, pRecord);
        return;
    }

    pView->m_bSyncSelToHost = false;
    pView->SyncSelectionFromHost(false);

    // The host's bookmarks, in line order; the host's walk wraps around.
    if (pDoc != NULL) {
        int nLine = pDoc->GetNextBookMark(-1);
        while (nLine > -1) {
            pView->m_wndScintilla.SetBookmarkMarker(nLine, true);
            int nNext = pDoc->GetNextBookMark(nLine);
            if (nNext <= nLine)
                break;
            nLine = nNext;
        }
    }

    if (pRecord->pFoldState != NULL)
        pView->SendSciMessage(SCI_RESTOREFOLDSTATE, (WPARAM)pRecord->pFoldState, 0);
    if (pRecord->nScrollPos != 0)
        pView->SendSciMessage(SCI_LINESCROLL, 0, pRecord->nScrollPos);
}

void SaveModuleState(CTintpadView* pView)
{
    if (!pView->m_bModuleDoc)
        return;
    ModuleRecord* pRecord = FindRecord(pView->m_strModuleName);
    if (pRecord == NULL)
        return;
    pRecord->nScrollPos = pView->m_wndScintilla.m_hWnd != NULL ? pView->m_wndScintilla.GetScrollPos(SB_VERT) : 0;
    void* pOld = pRecord->pFoldState;
    void* pNew = (void*)pView->SendSciMessage(SCI_SAVEFOLDSTATE, (WPARAM)pOld, 0);
    if (pNew != pOld && pRecord->bOwnFoldState) {
        // The component keeps the state in a block of its own; ours is done.
        ::operator delete(pOld);
        pRecord->bOwnFoldState = false;
    }
    pRecord->pFoldState = pNew;
}

void FreeModuleStates()
{
    POSITION pos = g_mapModuleViewState.GetStartPosition();
    while (pos != NULL) {
        CString strKey;
        void* p = NULL;
        g_mapModuleViewState.GetNextAssoc(pos, strKey, p);
        FreeRecord((ModuleRecord*)p);
    }
    g_mapModuleViewState.RemoveAll();
}
