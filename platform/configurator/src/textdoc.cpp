// TxtEdt.dll: CTextDocument, the owner of a text.
#include "txtedt_internal.h"
#include "opaque.h"
#include "tp/configmodel.h"

#include <tp/cp1251.h>
#include <tp/syserror.h>
#include <tp/modules.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

// CP1251 texts of the messages about the module's file.
#define T_CANT_SAVE "\xCD\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xF1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC "  // Не удалось сохранить
// : файл только для чтения. Текст модуля не сохранён и остаётся изменённым.
#define T_READ_ONLY ": \xF4\xE0\xE9\xEB \xF2\xEE\xEB\xFC\xEA\xEE \xE4\xEB\xFF \xF7\xF2\xE5\xED\xE8\xFF. \xD2\xE5\xEA\xF1\xF2 \xEC\xEE\xE4\xF3\xEB\xFF \xED\xE5 \xF1\xEE\xF5\xF0\xE0\xED\xB8\xED \xE8 \xEE\xF1\xF2\xE0\xB8\xF2\xF1\xFF \xE8\xE7\xEC\xE5\xED\xB8\xED\xED\xFB\xEC."
#define T_NOT_A_FILE ": \xEF\xEE\xE4 \xFD\xF2\xE8\xEC \xE8\xEC\xE5\xED\xE5\xEC \xED\xE5 \xF4\xE0\xE9\xEB."  // : под этим именем не файл.
#define T_NO_FOLDER ": \xED\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xF1\xEE\xE7\xE4\xE0\xF2\xFC \xEF\xE0\xEF\xEA\xF3 \xF4\xE0\xE9\xEB\xE0: "  // : не удалось создать папку файла:
#define T_FILE_Q "\xD4\xE0\xE9\xEB \""  // Файл "
// " изменён другой программой после того, как модуль был прочитан.
// Записать текст модуля поверх этих изменений?
#define T_CHANGED "\" \xE8\xE7\xEC\xE5\xED\xB8\xED \xE4\xF0\xF3\xE3\xEE\xE9 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xEE\xE9 \xEF\xEE\xF1\xEB\xE5 \xF2\xEE\xE3\xEE, \xEA\xE0\xEA \xEC\xEE\xE4\xF3\xEB\xFC \xE1\xFB\xEB \xEF\xF0\xEE\xF7\xE8\xF2\xE0\xED.\n\xC7\xE0\xEF\xE8\xF1\xE0\xF2\xFC \xF2\xE5\xEA\xF1\xF2 \xEC\xEE\xE4\xF3\xEB\xFF \xEF\xEE\xE2\xE5\xF0\xF5 \xFD\xF2\xE8\xF5 \xE8\xE7\xEC\xE5\xED\xE5\xED\xE8\xE9?"
// " записан в кодировке UTF-8, а не Windows-1251. Текст перекодирован в
// Windows-1251 и будет сохранён в Windows-1251.
#define T_UTF8 "\" \xE7\xE0\xEF\xE8\xF1\xE0\xED \xE2 \xEA\xEE\xE4\xE8\xF0\xEE\xE2\xEA\xE5 UTF-8, \xE0 \xED\xE5 Windows-1251. \xD2\xE5\xEA\xF1\xF2 \xEF\xE5\xF0\xE5\xEA\xEE\xE4\xE8\xF0\xEE\xE2\xE0\xED \xE2 Windows-1251 \xE8 \xE1\xF3\xE4\xE5\xF2 \xF1\xEE\xF5\xF0\xE0\xED\xB8\xED \xE2 Windows-1251."
// " записан в кодировке UTF-8, а не Windows-1251, и символов, которых нет в
// Windows-1251: N (первый в строке L); они показаны знаком "?". Модуль открыт
// только для чтения: сохранение не изменит файл.
#define T_LOSSY1 "\" \xE7\xE0\xEF\xE8\xF1\xE0\xED \xE2 \xEA\xEE\xE4\xE8\xF0\xEE\xE2\xEA\xE5 UTF-8, \xE0 \xED\xE5 Windows-1251, \xE8 \xF1\xE8\xEC\xE2\xEE\xEB\xEE\xE2, \xEA\xEE\xF2\xEE\xF0\xFB\xF5 \xED\xE5\xF2 \xE2 Windows-1251: "
#define T_LOSSY2 " (\xEF\xE5\xF0\xE2\xFB\xE9 \xE2 \xF1\xF2\xF0\xEE\xEA\xE5 "
#define T_LOSSY3 "); \xEE\xED\xE8 \xEF\xEE\xEA\xE0\xE7\xE0\xED\xFB \xE7\xED\xE0\xEA\xEE\xEC \"?\". \xCC\xEE\xE4\xF3\xEB\xFC \xEE\xF2\xEA\xF0\xFB\xF2 \xF2\xEE\xEB\xFC\xEA\xEE \xE4\xEB\xFF \xF7\xF2\xE5\xED\xE8\xFF: \xF1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE8\xE5 \xED\xE5 \xE8\xE7\xEC\xE5\xED\xE8\xF2 \xF4\xE0\xE9\xEB."
// : модуль открыт только для чтения (в файле символы, которых нет в Windows-1251).
#define T_LOSSY_SAVE ": \xEC\xEE\xE4\xF3\xEB\xFC \xEE\xF2\xEA\xF0\xFB\xF2 \xF2\xEE\xEB\xFC\xEA\xEE \xE4\xEB\xFF \xF7\xF2\xE5\xED\xE8\xFF (\xE2 \xF4\xE0\xE9\xEB\xE5 \xF1\xE8\xEC\xE2\xEE\xEB\xFB, \xEA\xEE\xF2\xEE\xF0\xFB\xF5 \xED\xE5\xF2 \xE2 Windows-1251)."

struct CTextDocument::Impl {
    tp::TextStore store;
    tp::TextPos selFirst, selSecond;
    enum { None, Undo, Redo } pending = None;
    long pendingLength = -1;  // the length of the next replacement's text, when it holds NUL bytes
    int moduleId = 0;
    std::string modulePath;
    // The file as it was read or last written, to see another program's
    // change before overwriting it.
    std::string filePath;
    tp::FileStamp fileStamp;
    // Set when the text cannot be written back without losing characters.
    bool saveRefused = false;
    // Whether the windows' titles show the text as modified.
    bool titleModified = false;
};

// The windows of a document mark it modified in their titles: they are told
// whenever the document becomes modified or unmodified.
static void UpdateModifiedTitles(CTextDocument* doc, bool& shown)
{
    bool now = doc->IsModified() != FALSE;
    if (now == shown) return;
    shown = now;
    doc->UpdateFrameCounts();
}

// A native (UTF-8) path in the CP1251 of the messages.
static CString PathText(LPCTSTR lpszPathName)
{
    return CString(tp::ToCp1251(QString::fromUtf8(lpszPathName ? lpszPathName : "")).constData());
}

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

void CTextDocument::BeginUndoGroup()
{
    m_pStore->store.BreakUndoGroup();
    m_pStore->store.BeginUndoGroup();
}

void CTextDocument::EndUndoGroup() { m_pStore->store.EndUndoGroup(); }

BOOL CTextDocument::OnNewDocument()
{
    if (!CDocument::OnNewDocument()) return FALSE;
    m_pStore->filePath.clear();
    m_pStore->fileStamp = tp::FileStamp();
    m_pStore->saveRefused = false;
    return TRUE;
}

void CTextDocument::DeleteContents()
{
    m_pStore->store.Load("", 0);
    m_pStore->selFirst = m_pStore->selSecond = tp::TextPos();
}

// Reads the file byte for byte; a missing file, or a folder or a pipe under
// its name, is an error (MFC reports it).
// A file in UTF-8 is converted to CP1251 with a warning naming it: the text
// is then saved in CP1251, or, when some of its characters have no CP1251
// form, not saved at all, so that the two encodings never mix in one file.
BOOL CTextDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    std::string bytes;
    if (!lpszPathName) return FALSE;
    tp::FileStamp stamp = tp::StampFile(lpszPathName);  // before reading: a change while reading counts
    // The bytes read become the store's text as they are (with its room for
    // typing), unless they need converting: no copy of a text of megabytes
    // is made and freed on the way, so none stays resident in the heap.
    bytes.reserve(tp::TextStore::LoadCapacity((size_t)stamp.size));
    if (!tp::ReadPlainFile(lpszPathName, bytes)) return FALSE;
    tp::ModuleText text = tp::DecodeModuleText(std::move(bytes));
    m_pStore->store.Load(std::move(text.cp1251));
    m_pStore->selFirst = m_pStore->selSecond = tp::TextPos();
    m_pStore->filePath = lpszPathName;
    m_pStore->fileStamp = stamp;
    m_pStore->saveRefused = text.unmapped > 0;
    SetModifiedFlag(FALSE);
    UpdateModifiedTitles(this, m_pStore->titleModified);
    UpdateAllViews(NULL, TXT_HINT_SETTEXT, NULL);
    if (text.encoding == tp::ModuleText::Utf8) {
        CString warning = T_FILE_Q + PathText(lpszPathName);
        if (text.unmapped)
            warning += (T_LOSSY1 + std::to_string(text.unmapped) + T_LOSSY2 + std::to_string(text.firstUnmappedLine + 1) +
                        T_LOSSY3).c_str();
        else
            warning += T_UTF8;
        AfxMessageBox(warning, MB_ICONEXCLAMATION);
    }
    return TRUE;
}

// Writes the text in CP1251 through tp::WriteFile (which keeps the file's
// mode and links and refuses a read-only file). A file that another program
// changed since it was read is overwritten only when the user says so.
// Failures are reported here, as MFC's documents do; FALSE leaves the
// document modified.
BOOL CTextDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    if (!lpszPathName) return FALSE;
    Impl& d = *m_pStore;
    if (d.saveRefused) {
        AfxMessageBox(T_CANT_SAVE + PathText(lpszPathName) + T_LOSSY_SAVE, MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The file the text came from (a new text's own file, which did not
    // exist when it was made) is compared with what it was then.
    bool known = d.filePath == lpszPathName || (d.filePath.empty() && GetPathName() == lpszPathName);
    if (known && tp::StampFile(lpszPathName) != d.fileStamp) {
        if (AfxMessageBox(T_FILE_Q + PathText(lpszPathName) + T_CHANGED, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return FALSE;
    }
    // A module of the configuration whose file did not exist yet gets its
    // folder made too.
    std::error_code ec;
    if (d.moduleId > 0) std::filesystem::create_directories(std::filesystem::path(lpszPathName).parent_path(), ec);
    if (ec) {
        AfxMessageBox(T_CANT_SAVE + PathText(lpszPathName) + T_NO_FOLDER + PathText(tp::SystemErrorText(ec.value()).c_str()), MB_ICONEXCLAMATION);
        return FALSE;
    }
    std::string why;
    tp::WriteError result = tp::WriteFile(lpszPathName, d.store.GetText(), &why);
    if (result != tp::WriteError::None) {
        CString message = T_CANT_SAVE + PathText(lpszPathName);
        if (result == tp::WriteError::ReadOnly) message += T_READ_ONLY;
        else if (result == tp::WriteError::NotAFile) message += T_NOT_A_FILE;
        else message += (": " + why).c_str();
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        return FALSE;
    }
    d.filePath = lpszPathName;
    d.fileStamp = tp::StampFile(lpszPathName);
    d.store.SetSavePoint();
    SetModifiedFlag(FALSE);
    UpdateModifiedTitles(this, d.titleModified);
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
        // OnSaveDocument has said why it did not save.
        if (GetPathName().IsEmpty()) {
            AfxMessageBox(T_CANT_SAVE + GetTitle(), MB_ICONEXCLAMATION);
            return FALSE;
        }
        return OnSaveDocument(GetPathName());
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

// Straight from the store into the string: a module's text is megabytes,
// and a copy on the way would be one more of them at the open.
void CTextDocument::GetText(CString& strText)
{
    const tp::TextStore& store = m_pStore->store;
    const int n = (int)store.GetLength();
    strText.Empty();
    store.CopyText(strText.GetBufferSetLength(n));
    strText.ReleaseBuffer(n);
}

void CTextDocument::GetSel(CPoint& ptFirst, CPoint& ptSecond)
{
    ptFirst = ToPoint(m_pStore->selFirst);
    ptSecond = ToPoint(m_pStore->selSecond);
}

// A column may reach into its line's line end: a caller that counts columns
// from the line's start as bytes (a column of the line end's LF, or the
// first byte after it) gets that place, not the end of the line's text.
void CTextDocument::SetSel(CPoint ptFirst, CPoint ptSecond)
{
    tp::TextStore& store = m_pStore->store;
    m_pStore->selFirst = store.PosOf(store.OffsetOf(ToPos(ptFirst)));
    m_pStore->selSecond = store.PosOf(store.OffsetOf(ToPos(ptSecond)));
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
    UpdateModifiedTitles(this, m_pStore->titleModified);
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
    UpdateModifiedTitles(this, m_pStore->titleModified);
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
// not clamped: the step's range may end between a CR and its LF. The
// edits of one undo group (a replace-all) go back and forth together, each
// through Replace.
void CTextDocument::Undo() { StepHistory(true); }

void CTextDocument::Redo() { StepHistory(false); }

void CTextDocument::StepHistory(bool bUndo)
{
    Impl& d = *m_pStore;
    while (bUndo ? d.store.CanUndo() : d.store.CanRedo()) {
        bool more = bUndo ? d.store.UndoJoinsPrevious() : d.store.RedoJoinsNext();
        tp::TextStore::Step s = bUndo ? d.store.PeekUndo() : d.store.PeekRedo();
        d.selFirst = s.start;
        d.selSecond = s.end;
        d.pending = bUndo ? Impl::Undo : Impl::Redo;
        Replace(s.text.c_str());
        d.pending = Impl::None;
        if (!more) break;
    }
}

void CTextDocument::SetModuleInfo(int nID, LPCSTR lpszPath)
{
    m_pStore->moduleId = nID > 0 ? nID : 0;
    m_pStore->modulePath = lpszPath ? lpszPath : "";
}

int CTextDocument::GetModuleID() { return m_pStore->moduleId; }

CString CTextDocument::GetModulePath() { return CString(m_pStore->modulePath.c_str()); }
