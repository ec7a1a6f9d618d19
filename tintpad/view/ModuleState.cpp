// Per-module view state: a module window closed and opened again while its
// document stays open comes back with its folds, first visible line,
// bookmarks and selection. One record per module document, keyed by the
// full module name; closing the document forgets it.
#include "TintpadView.h"

#include <new>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "../settings/SettingsDlg.h"

CMapStringToPtr g_mapModuleViewState;

namespace {

// A record with the block the program allocated itself; the Scintilla
// component owns every block it returns.
struct ModuleRecord : ModuleViewState
{
    bool bOwnFoldState;  // pFoldState is the program's own zero block
    // The collapsed blocks by their header lines' text, so that a block
    // that moved while the module's window was closed (lines added or
    // taken away above it) closes again where it now stands.
    struct Block { int nLine; std::string strHeader; };
    std::vector<Block> blocks;
};

std::string LineText(CTintpadView* pView, int nLine)
{
    int nStart = (int)pView->SendSciMessage(SCI_POSITIONFROMLINE, (WPARAM)nLine);
    int nEnd = (int)pView->SendSciMessage(SCI_GETLINEENDPOSITION, (WPARAM)nLine);
    std::string strText;
    if (nEnd > nStart) {
        Sci_TextRange range;
        range.chrg.cpMin = nStart;
        range.chrg.cpMax = nEnd;
        std::vector<char> buffer((size_t)(nEnd - nStart) + 1);
        range.lpstrText = buffer.data();
        pView->SendSciMessage(SCI_GETTEXTRANGE, 0, (LPARAM)&range);
        strText.assign(buffer.data(), (size_t)(nEnd - nStart));
    }
    return strText;
}

bool IsHeader(CTintpadView* pView, int nLine)
{
    return (pView->SendSciMessage(SCI_GETFOLDLEVEL, (WPARAM)nLine) & SC_FOLDLEVELHEADERFLAG) != 0;
}

void SaveBlocks(CTintpadView* pView, ModuleRecord* pRecord)
{
    pRecord->blocks.clear();
    for (int nLine = (int)pView->SendSciMessage(SCI_CONTRACTEDFOLDNEXT, 0); nLine >= 0;
         nLine = (int)pView->SendSciMessage(SCI_CONTRACTEDFOLDNEXT, (WPARAM)nLine + 1))
        pRecord->blocks.push_back({nLine, LineText(pView, nLine)});
}

// Closes each saved block that is not closed at its old line: at the
// header of the same text nearest to where the block would now stand (the
// blocks before it tell how far the text moved). A block whose header is
// gone stays open.
void RestoreBlocks(CTintpadView* pView, const ModuleRecord* pRecord)
{
    const int nLines = (int)pView->SendSciMessage(SCI_GETLINECOUNT);
    const int kReach = 2000;  // lines searched on each side
    int nShift = 0;
    for (const ModuleRecord::Block& block : pRecord->blocks) {
        int nWant = block.nLine + nShift;
        int nFound = -1;
        for (int d = 0; d <= kReach && nFound < 0; ++d) {
            for (int nLine : {nWant - d, nWant + d}) {
                if (nLine < 0 || nLine >= nLines || nFound >= 0)
                    continue;
                if (IsHeader(pView, nLine) && LineText(pView, nLine) == block.strHeader)
                    nFound = nLine;
            }
            if (nWant - d < 0 && nWant + d >= nLines)
                break;
        }
        if (nFound < 0)
            continue;
        nShift = nFound - block.nLine;
        if (pView->SendSciMessage(SCI_GETFOLDEXPANDED, (WPARAM)nFound))
            pView->SendSciMessage(SCI_FOLDLINE, (WPARAM)nFound, SC_FOLDACTION_CONTRACT);
    }
}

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

}  // namespace

void ForgetModuleState(const CString& strModuleName)
{
    ModuleRecord* pRecord = FindRecord(strModuleName);
    if (pRecord == NULL)
        return;
    g_mapModuleViewState.RemoveKey(strModuleName);
    FreeRecord(pRecord);
}

void RestoreModuleState(CTintpadView* pView, CDocument* pDocument)
{
    CTextDocument* pDoc = (CTextDocument*)pDocument;
    ModuleRecord* pRecord = FindRecord(pView->m_strModuleName);
    if (pRecord == NULL) {
        pView->m_wndScintilla.FoldOnOpen(*g_pSettings);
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

    // The selection the next SCN_UPDATEUI reports is the host's own.
    pView->m_bSkipNextSelSync = true;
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
    if (pView->GetScintillaWnd() != NULL)
        RestoreBlocks(pView, pRecord);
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
    if (pView->GetScintillaWnd() != NULL)
        SaveBlocks(pView, pRecord);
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
