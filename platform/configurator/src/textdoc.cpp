// TxtEdt.dll: CTextDocument, the owner of a text.
#include "txtedt_internal.h"
#include "opaque.h"
#include "tp/configmodel.h"

#include <tp/modules.h>

#include <cstring>
#include <filesystem>
#include <string>

struct CTextDocument::Impl {
    tp::TextStore store;
    tp::TextPos selFirst, selSecond;
    enum { None, Undo, Redo } pending = None;
    long pendingLength = -1;  // the length of the next replacement's text, when it holds NUL bytes
    int moduleId = 0;
    std::string modulePath;
};

tp::TextPos TextChange::Map(tp::TextPos p) const
{
    if (p < start || p == start) return p;
    if (p < oldEnd) return newEnd;
    tp::TextPos q = p;
    // A CR and an LF meeting at either end of the change make one line end
    // of two, so the lines after it move by the change of the line count.
    q.line += lineDelta;
    if (p.line == oldEnd.line) q.col = newEnd.col + (p.col - oldEnd.col);
    return q;
}

IMPLEMENT_DYNCREATE(CTextDocument, CDocument)

CTextDocument::CTextDocument() : m_pStore(new Impl) {}

CTextDocument::~CTextDocument() { delete m_pStore; }

tp::TextStore& CTextDocument::Store() { return m_pStore->store; }

BOOL CTextDocument::OnNewDocument()
{
    if (!CDocument::OnNewDocument()) return FALSE;
    return TRUE;
}

void CTextDocument::DeleteContents()
{
    m_pStore->store.Load("", 0);
    m_pStore->selFirst = m_pStore->selSecond = tp::TextPos();
}

// Reads the file byte for byte; a missing file is an error (MFC reports it).
BOOL CTextDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    std::string bytes;
    if (!lpszPathName || !tp::ReadFileBytes(lpszPathName, bytes)) return FALSE;
    m_pStore->store.Load(bytes.data(), bytes.size());
    m_pStore->selFirst = m_pStore->selSecond = tp::TextPos();
    SetModifiedFlag(FALSE);
    UpdateAllViews(NULL, TXT_HINT_SETTEXT, NULL);
    return TRUE;
}

BOOL CTextDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    if (!lpszPathName) return FALSE;
    // A module of the configuration whose file did not exist yet gets its
    // folder made too.
    std::error_code ec;
    if (m_pStore->moduleId > 0) std::filesystem::create_directories(std::filesystem::path(lpszPathName).parent_path(), ec);
    if (!tp::WriteFileBytes(lpszPathName, m_pStore->store.GetText())) return FALSE;
    m_pStore->store.SetSavePoint();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CTextDocument::IsModified() { return m_pStore->store.IsModified(); }

BOOL CTextDocument::SaveModified()
{
    if (!IsModified()) return TRUE;
    // "Модуль ... изменен. Сохранить изменения?"
    CString prompt = "\xCC\xEE\xE4\xF3\xEB\xFC \"" + GetTitle() +
                     "\" \xE8\xE7\xEC\xE5\xED\xE5\xED. \xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC \xE8\xE7\xEC\xE5\xED\xE5\xED\xE8\xFF?";
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        if (GetPathName().IsEmpty() || !OnSaveDocument(GetPathName())) {
            AfxMessageBox("\xCD\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xF1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC " + GetPathName(),
                          MB_ICONEXCLAMATION);  // Не удалось сохранить
            return FALSE;
        }
        return TRUE;
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

void CTextDocument::GetText(CString& strText)
{
    std::string text = m_pStore->store.GetText();
    strText = CString(text.data(), (int)text.size());
}

void CTextDocument::GetSel(CPoint& ptFirst, CPoint& ptSecond)
{
    ptFirst = ToPoint(m_pStore->selFirst);
    ptSecond = ToPoint(m_pStore->selSecond);
}

void CTextDocument::SetSel(CPoint ptFirst, CPoint ptSecond)
{
    m_pStore->selFirst = m_pStore->store.Clamp(ToPos(ptFirst));
    m_pStore->selSecond = m_pStore->store.Clamp(ToPos(ptSecond));
}

void CTextDocument::Replace(LPCSTR lpszText)
{
    _Replace(lpszText ? lpszText : "");
}

void CTextDocument::ReplaceBytes(LPCSTR pText, int nLength)
{
    if (!pText || nLength <= 0) {
        _Replace("");
        return;
    }
    m_pStore->pendingLength = nLength;
    _Replace(pText);
    m_pStore->pendingLength = -1;
}

TP_PATCHABLE void CTextDocument::_Replace(LPCSTR lpszText)
{
    Impl& d = *m_pStore;
    if (!lpszText) lpszText = "";
    // By byte offset: a selection that undo or redo set may end between a
    // CR and its LF.
    size_t from = d.store.OffsetOf(d.selFirst), to = d.store.OffsetOf(d.selSecond);
    if (to < from) std::swap(from, to);
    TextChange change;
    change.start = d.store.PosOf(from);
    change.oldEnd = d.store.PosOf(to);
    int lines = d.store.LineCount();
    if (d.pending == Impl::Undo) change.newEnd = d.store.ApplyUndo();
    else if (d.pending == Impl::Redo) change.newEnd = d.store.ApplyRedo();
    else change.newEnd = d.store.ReplaceBytes(from, to, lpszText, d.pendingLength >= 0 ? (size_t)d.pendingLength : strlen(lpszText));
    change.lineDelta = d.store.LineCount() - lines;
    d.selFirst = d.selSecond = change.newEnd;
    SetModifiedFlag(d.store.IsModified());
    UpdateAllViews(NULL, TXT_HINT_REPLACE, &change);
}

TP_PATCHABLE int CTextDocument::SetText(LPCSTR lpszText)
{
    Impl& d = *m_pStore;
    if (!lpszText) lpszText = "";
    d.store.BreakUndoGroup();
    d.store.ReplaceBytes(0, d.store.GetLength(), lpszText, strlen(lpszText));
    d.store.BreakUndoGroup();
    d.selFirst = d.selSecond = tp::TextPos();
    SetModifiedFlag(d.store.IsModified());
    UpdateAllViews(NULL, TXT_HINT_SETTEXT, NULL);
    return TRUE;
}

TP_PATCHABLE void CTextDocument::SetBookMark(int nLine, int bOn)
{
    if (nLine < 0 || nLine >= m_pStore->store.LineCount()) return;
    m_pStore->store.SetBookmark(nLine, bOn != 0);
    UpdateAllViews(NULL, TXT_HINT_BOOKMARK, NULL);
}

int CTextDocument::IsSetBookMark(int nLine) { return m_pStore->store.IsBookmark(nLine) ? TRUE : FALSE; }

int CTextDocument::GetNextBookMark(int nLine) { return m_pStore->store.NextBookmark(nLine); }

int CTextDocument::GetPrevBookMark(int nLine) { return m_pStore->store.PrevBookmark(nLine); }

int CTextDocument::GetLineCount() { return m_pStore->store.LineCount(); }

void CTextDocument::GetLine(int nLine, CString& strLine)
{
    if (nLine < 0 || nLine >= m_pStore->store.LineCount()) {
        strLine.Empty();
        return;
    }
    std::string_view l = m_pStore->store.Line(nLine);
    strLine = CString(l.data(), (int)l.size());
}

int CTextDocument::GetLineLength(int nLine)
{
    if (nLine < 0 || nLine >= m_pStore->store.LineCount()) return 0;
    return (int)m_pStore->store.Line(nLine).size();
}

BOOL CTextDocument::CanUndo() { return m_pStore->store.CanUndo(); }
BOOL CTextDocument::CanRedo() { return m_pStore->store.CanRedo(); }

// Undo and redo select the range the step changes and replace it through
// Replace, so they reach the document like every other edit (and a plug-in
// that diverts _Replace sees each one). The selection is set as it stands,
// not clamped: the step's range may end between a CR and its LF.
void CTextDocument::Undo()
{
    Impl& d = *m_pStore;
    if (!d.store.CanUndo()) return;
    tp::TextStore::Step s = d.store.PeekUndo();
    d.selFirst = s.start;
    d.selSecond = s.end;
    d.pending = Impl::Undo;
    Replace(s.text.c_str());
    d.pending = Impl::None;
}

void CTextDocument::Redo()
{
    Impl& d = *m_pStore;
    if (!d.store.CanRedo()) return;
    tp::TextStore::Step s = d.store.PeekRedo();
    d.selFirst = s.start;
    d.selSecond = s.end;
    d.pending = Impl::Redo;
    Replace(s.text.c_str());
    d.pending = Impl::None;
}

void CTextDocument::SetModuleInfo(int nID, LPCSTR lpszPath)
{
    m_pStore->moduleId = nID > 0 ? nID : 0;
    m_pStore->modulePath = lpszPath ? lpszPath : "";
}

int CTextDocument::GetModuleID() { return m_pStore->moduleId; }

CString CTextDocument::GetModulePath() { return CString(m_pStore->modulePath.c_str()); }
