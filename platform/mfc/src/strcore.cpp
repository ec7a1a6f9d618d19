/* CString: byte strings in Windows-1251. Each string owns its buffer (no
 * sharing between copies); the empty string points at one static buffer. */
#include "afx_internal.h"

#include <tp/cp1251.h>

#include <stdio.h>
#include <stdlib.h>

// Implements CString, a single pointer to the characters, with a CStringData header in front of
// them that holds the length and the allocated size. Assignment goes through AssignCopy, appending
// through ConcatInPlace, and the plus operators through ConcatCopy, while trimming, Delete and
// Remove edit the buffer in place and then set the length. GetBuffer lends the raw buffer to a
// caller, who hands it back with ReleaseBuffer. Throughout, the byte at nDataLength is zero,
// nDataLength stays within nAllocLength, and the static empty buffer is neither written nor freed.
static_assert(sizeof(CString) == sizeof(void*), "a CString is one pointer");

namespace {
// Laid out like a heap buffer of capacity 0: the header, then the terminating zero in ch. An empty
// string can thus be read as a C string without an allocation. The initializer is constant, so
// strings built during static initialization in other files find it ready.
struct NilString {
    CStringData data;
    TCHAR ch;
};
NilString g_nil = { { -1, 0, 0 }, 0 };
LPTSTR NilChars() { return g_nil.data.data(); }
const char kWhiteSpace[] = " \t\r\n\v\f";
}  // namespace

static CString g_emptyString;
const CString& afxEmptyString = g_emptyString;

/* ---- Storage ----------------------------------------------------------- */

void CString::Init() { m_pchData = NilChars(); }

// Allocates the header and the characters as one block, with one byte more than nLen for the
// terminator. The length starts at 0 whatever the capacity, so the caller must set nDataLength and
// the final zero after filling the buffer.
static CStringData* NewData(int nLen)
{
    BYTE* p = new BYTE[sizeof(CStringData) + nLen + 1];
    CStringData* pData = (CStringData*)p;
    pData->nRefs = 1;
    pData->nDataLength = 0;
    pData->nAllocLength = nLen;
    pData->data()[0] = '\0';
    return pData;
}

// The static empty buffer did not come from the heap, hence the test. The cast matches the BYTE
// array that NewData allocated.
void CString::FreeData(CStringData* pData)
{
    if (pData != &g_nil.data)
        delete[] (BYTE*)pData;
}

// Points the string at a new buffer without freeing the old one, so the caller must have released
// it or hold a fresh string. The characters are not filled in, though the length is already nLen.
void CString::AllocBuffer(int nLen)
{
    if (nLen <= 0) {
        Init();
        return;
    }
    CStringData* pData = NewData(nLen);
    pData->nDataLength = nLen;
    pData->data()[nLen] = '\0';
    m_pchData = pData->data();
}

void CString::Release()
{
    FreeData(GetData());
    Init();
}

// Makes room for nLen characters that will be overwritten. When the buffer has to grow, the old
// text is dropped, not copied.
void CString::AllocBeforeWrite(int nLen)
{
    if (nLen > GetData()->nAllocLength || GetData() == &g_nil.data) {
        Release();
        AllocBuffer(nLen);
    }
}

// Replaces the text and reuses the buffer when it is large enough. Since the empty buffer has
// capacity 0, a source of one character or more takes the allocating branch there, and the static
// buffer is not written.
void CString::AssignCopy(int nSrcLen, LPCTSTR lpszSrcData)
{
    if (nSrcLen <= 0) {
        Empty();
        return;
    }
    if (nSrcLen > GetData()->nAllocLength) {
        /* The source may lie in the old buffer: copy before freeing it. */
        CStringData* pNew = NewData(nSrcLen);
        memcpy(pNew->data(), lpszSrcData, nSrcLen);
        FreeData(GetData());
        m_pchData = pNew->data();
    } else {
        // The source may be part of this same string, so the ranges can overlap and memcpy would
        // not do.
        memmove(m_pchData, lpszSrcData, nSrcLen);
    }
    GetData()->nDataLength = nSrcLen;
    m_pchData[nSrcLen] = '\0';
}

// Joins two pieces into a string that must still be empty: m_pchData is overwritten without being
// freed. A piece of length 0 is not read, so its pointer may be NULL.
void CString::ConcatCopy(int nSrc1Len, LPCTSTR lpszSrc1Data, int nSrc2Len, LPCTSTR lpszSrc2Data)
{
    int nNewLen = nSrc1Len + nSrc2Len;
    if (nNewLen <= 0) {
        Init();
        return;
    }
    AllocBuffer(nNewLen);
    if (nSrc1Len > 0)
        memcpy(m_pchData, lpszSrc1Data, nSrc1Len);
    if (nSrc2Len > 0)
        memcpy(m_pchData + nSrc1Len, lpszSrc2Data, nSrc2Len);
}

// Appends, growing the buffer if needed. The source may lie in this string's own buffer, as in s
// += s, so both parts are copied before the old block is freed.
void CString::ConcatInPlace(int nSrcLen, LPCTSTR lpszSrcData)
{
    if (nSrcLen <= 0)
        return;
    CStringData* pOld = GetData();
    int nOldLen = pOld->nDataLength;
    int nNewLen = nOldLen + nSrcLen;
    if (nNewLen > pOld->nAllocLength || pOld == &g_nil.data) {
        // Doubling keeps repeated appends from reallocating each time. With capacity 10 and length
        // 8, adding 5 characters needs 13 and allocates 20; adding 30 needs 38, more than 20, and
        // allocates 38.
        int nAlloc = pOld->nAllocLength * 2;
        if (nAlloc < nNewLen)
            nAlloc = nNewLen;
        CStringData* pNew = NewData(nAlloc);
        memcpy(pNew->data(), m_pchData, nOldLen);
        memcpy(pNew->data() + nOldLen, lpszSrcData, nSrcLen);
        FreeData(pOld);
        m_pchData = pNew->data();
    } else {
        memmove(m_pchData + nOldLen, lpszSrcData, nSrcLen);
    }
    GetData()->nDataLength = nNewLen;
    m_pchData[nNewLen] = '\0';
}

/* ---- Construction -------------------------------------------------------- */

CString::CString() { Init(); }

CString::CString(const CString& stringSrc)
{
    // AssignCopy reads the header of the current buffer, so the pointer must be valid before the
    // call.
    Init();
    AssignCopy(stringSrc.GetLength(), stringSrc.m_pchData);
}

CString::CString(TCHAR ch, int nRepeat)
{
    Init();
    if (nRepeat > 0) {
        AllocBuffer(nRepeat);
        memset(m_pchData, ch, nRepeat);
    }
}

/* A pointer whose high bits are zero is a string resource id. */
CString::CString(LPCSTR lpsz)
{
    Init();
    if (lpsz != NULL && IS_INTRESOURCE(lpsz))
        LoadString(LOWORD((UINT_PTR)lpsz));
    else if (lpsz != NULL)
        AssignCopy((int)strlen(lpsz), lpsz);
}

CString::CString(LPCSTR lpch, int nLength)
{
    Init();
    if (lpch != NULL && nLength > 0)
        AssignCopy(nLength, lpch);
}

CString::CString(const unsigned char* psz)
{
    Init();
    if (psz != NULL)
        AssignCopy((int)strlen((const char*)psz), (const char*)psz);
}

CString::~CString() { FreeData(GetData()); }

void CString::Empty()
{
    Release();
}

void CString::SetAt(int nIndex, TCHAR ch)
{
    // An index outside the text is ignored. This also protects the static buffer, because an empty
    // string has no valid index.
    if (nIndex >= 0 && nIndex < GetLength())
        m_pchData[nIndex] = ch;
}

/* ---- Assignment and concatenation --------------------------------------- */

const CString& CString::operator=(const CString& stringSrc)
{
    if (this != &stringSrc)
        AssignCopy(stringSrc.GetLength(), stringSrc.m_pchData);
    return *this;
}

const CString& CString::operator=(TCHAR ch)
{
    // The character's address serves as a source of length 1; no terminator is needed, as
    // AssignCopy adds its own.
    AssignCopy(1, &ch);
    return *this;
}

const CString& CString::operator=(LPCSTR lpsz)
{
    if (lpsz == NULL)
        Empty();
    else
        AssignCopy((int)strlen(lpsz), lpsz);
    return *this;
}

const CString& CString::operator=(const unsigned char* psz)
{
    // Goes through the LPCSTR assignment, so NULL empties the string here too.
    return *this = (LPCSTR)psz;
}

const CString& CString::operator+=(const CString& string)
{
    ConcatInPlace(string.GetLength(), string.m_pchData);
    return *this;
}

const CString& CString::operator+=(TCHAR ch)
{
    ConcatInPlace(1, &ch);
    return *this;
}

const CString& CString::operator+=(LPCTSTR lpsz)
{
    if (lpsz != NULL)
        ConcatInPlace((int)strlen(lpsz), lpsz);
    return *this;
}

CString AFXAPI operator+(const CString& string1, const CString& string2)
{
    CString s;
    // The local string has just been constructed and owns no buffer, which is what ConcatCopy
    // requires.
    s.ConcatCopy(string1.GetLength(), string1.m_pchData, string2.GetLength(), string2.m_pchData);
    return s;
}

CString AFXAPI operator+(const CString& string, TCHAR ch)
{
    CString s;
    s.ConcatCopy(string.GetLength(), string.m_pchData, 1, &ch);
    return s;
}

CString AFXAPI operator+(TCHAR ch, const CString& string)
{
    CString s;
    s.ConcatCopy(1, &ch, string.GetLength(), string.m_pchData);
    return s;
}

CString AFXAPI operator+(const CString& string, LPCTSTR lpsz)
{
    CString s;
    // A NULL pointer counts as an empty text: its length is passed as 0 and the pointer is not
    // read.
    s.ConcatCopy(string.GetLength(), string.m_pchData, lpsz ? (int)strlen(lpsz) : 0, lpsz);
    return s;
}

CString AFXAPI operator+(LPCTSTR lpsz, const CString& string)
{
    CString s;
    s.ConcatCopy(lpsz ? (int)strlen(lpsz) : 0, lpsz, string.GetLength(), string.m_pchData);
    return s;
}

/* ---- Comparison ---------------------------------------------------------- */

int CString::Compare(LPCTSTR lpsz) const
{
    // Compares byte values, so case matters and the result does not follow any language's
    // alphabet. NULL compares as the empty string.
    return strcmp(m_pchData, lpsz ? lpsz : "");
}

int CString::CompareNoCase(LPCTSTR lpsz) const
{
    // The bytes are read as unsigned so that Cyrillic letters, whose codes lie above 127, sort
    // after the ASCII ones instead of turning negative.
    const BYTE* a = (const BYTE*)m_pchData;
    const BYTE* b = (const BYTE*)(lpsz ? lpsz : "");
    for (;; a++, b++) {
        BYTE ca = tp::Cp1251Lower(*a), cb = tp::Cp1251Lower(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

/* ---- Extraction ----------------------------------------------------------- */

CString CString::Mid(int nFirst) const
{
    // If nFirst lies past the end, the count comes out negative and the other overload turns it
    // into 0, giving an empty string.
    return Mid(nFirst, GetLength() - nFirst);
}

CString CString::Mid(int nFirst, int nCount) const
{
    int nLen = GetLength();
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (nFirst > nLen)
        nFirst = nLen;
    // With a text of 6 characters, Mid(4, 10) leaves room for 6 - 4 = 2 and returns the last two.
    // Comparing with the remainder avoids adding nFirst and nCount, which could overflow.
    if (nCount > nLen - nFirst)
        nCount = nLen - nFirst;
    return CString(m_pchData + nFirst, nCount);
}

CString CString::Left(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount > GetLength())
        nCount = GetLength();
    return CString(m_pchData, nCount);
}

CString CString::Right(int nCount) const
{
    int nLen = GetLength();
    if (nCount < 0)
        nCount = 0;
    if (nCount > nLen)
        nCount = nLen;
    return CString(m_pchData + nLen - nCount, nCount);
}

CString CString::SpanIncluding(LPCTSTR lpszCharSet) const
{
    // Takes the longest prefix made up of characters from the set: "12ab" with the set
    // "0123456789" gives "12". A NULL set gives an empty string.
    return Left((int)strspn(m_pchData, lpszCharSet ? lpszCharSet : ""));
}

CString CString::SpanExcluding(LPCTSTR lpszCharSet) const
{
    // Takes the prefix before the first character of the set. With a NULL set nothing stops the
    // scan, so the whole text up to its terminator is returned.
    return Left((int)strcspn(m_pchData, lpszCharSet ? lpszCharSet : ""));
}

/* ---- In-place changes ----------------------------------------------------- */

void CString::MakeUpper()
{
    // For an empty string the loop ends before its first write, so the static buffer is left
    // alone.
    for (BYTE* p = (BYTE*)m_pchData; *p; p++)
        *p = tp::Cp1251Upper(*p);
}

void CString::MakeLower()
{
    for (BYTE* p = (BYTE*)m_pchData; *p; p++)
        *p = tp::Cp1251Lower(*p);
}

void CString::MakeReverse()
{
    int n = GetLength();
    for (int i = 0, j = n - 1; i < j; i++, j--) {
        TCHAR c = m_pchData[i];
        m_pchData[i] = m_pchData[j];
        m_pchData[j] = c;
    }
}

int CString::Replace(TCHAR chOld, TCHAR chNew)
{
    int nCount = 0;
    if (chOld == chNew || chOld == '\0')
        return 0;
    for (int i = 0; i < GetLength(); i++) {
        if (m_pchData[i] == chOld) {
            m_pchData[i] = chNew;
            nCount++;
        }
    }
    return nCount;
}

// Builds the new text in a separate string, so both arguments may point into this one. Without a
// match nothing is assigned and the buffer stays as it was.
int CString::Replace(LPCTSTR lpszOld, LPCTSTR lpszNew)
{
    int nOldLen = lpszOld ? (int)strlen(lpszOld) : 0;
    if (nOldLen == 0)
        return 0;
    int nNewLen = lpszNew ? (int)strlen(lpszNew) : 0;
    CString result;
    int nCount = 0;
    LPCTSTR p = m_pchData;
    for (;;) {
        LPCTSTR q = strstr(p, lpszOld);
        if (q == NULL)
            break;
        result.ConcatInPlace((int)(q - p), p);
        result.ConcatInPlace(nNewLen, lpszNew);
        // The search goes on behind the match and does not look at inserted text. Replacing "aa"
        // by "b" in "aaa" matches once, at 0, and gives "ba".
        p = q + nOldLen;
        nCount++;
    }
    if (nCount > 0) {
        result.ConcatInPlace((int)strlen(p), p);
        *this = result;
    }
    return nCount;
}

int CString::Remove(TCHAR chRemove)
{
    int nLen = GetLength();
    // j is the write position and never runs ahead of i, so the kept characters can be moved down
    // within the same buffer.
    int j = 0;
    for (int i = 0; i < nLen; i++)
        if (m_pchData[i] != chRemove)
            m_pchData[j++] = m_pchData[i];
    // Writes the terminator just when something was removed, which cannot be the case for the
    // static empty buffer.
    if (j != nLen) {
        m_pchData[j] = '\0';
        GetData()->nDataLength = j;
    }
    return nLen - j;
}

int CString::Insert(int nIndex, TCHAR ch)
{
    TCHAR sz[2] = { ch, '\0' };
    if (ch == '\0')
        return GetLength();
    return Insert(nIndex, sz);
}

int CString::Insert(int nIndex, LPCTSTR pstr)
{
    int nLen = GetLength();
    int nInsert = pstr ? (int)strlen(pstr) : 0;
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex > nLen)
        nIndex = nLen;
    if (nInsert > 0) {
        CString result;
        // The result is assembled apart from this string, so pstr may point into it. Inserting
        // "XY" at 1 into "abc" joins "a" and "XY", then appends "bc"; the return value is the new
        // length, 5.
        result.ConcatCopy(nIndex, m_pchData, nInsert, pstr);
        result.ConcatInPlace(nLen - nIndex, m_pchData + nIndex);
        *this = result;
    }
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    int nLen = GetLength();
    if (nIndex < 0)
        nIndex = 0;
    if (nCount > 0 && nIndex < nLen) {
        if (nCount > nLen - nIndex)
            nCount = nLen - nIndex;
        // The extra 1 moves the terminator along. Delete(2, 3) on "abcdef" moves 6 - 2 - 3 + 1 = 2
        // bytes, the "f" and the zero, and leaves "abf".
        memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, nLen - nIndex - nCount + 1);
        GetData()->nDataLength = nLen - nCount;
    }
    return GetLength();
}

void CString::TrimRight() { TrimRight(kWhiteSpace); }
void CString::TrimLeft() { TrimLeft(kWhiteSpace); }

void CString::TrimRight(TCHAR chTarget)
{
    TCHAR sz[2] = { chTarget, '\0' };
    if (chTarget != '\0')
        TrimRight(sz);
}

void CString::TrimLeft(TCHAR chTarget)
{
    TCHAR sz[2] = { chTarget, '\0' };
    if (chTarget != '\0')
        TrimLeft(sz);
}

void CString::TrimRight(LPCTSTR lpszTargets)
{
    if (lpszTargets == NULL || GetLength() == 0)
        return;
    int n = GetLength();
    // strchr also finds the terminator of the set, so zero bytes inside the counted length at the
    // end are trimmed as well.
    while (n > 0 && strchr(lpszTargets, m_pchData[n - 1]) != NULL)
        n--;
    if (n != GetLength()) {
        m_pchData[n] = '\0';
        GetData()->nDataLength = n;
    }
}

void CString::TrimLeft(LPCTSTR lpszTargets)
{
    if (lpszTargets == NULL || GetLength() == 0)
        return;
    int nLen = GetLength();
    int i = 0;
    while (i < nLen && strchr(lpszTargets, m_pchData[i]) != NULL)
        i++;
    if (i > 0) {
        // Shifts the rest down together with its terminator, hence the extra 1.
        memmove(m_pchData, m_pchData + i, nLen - i + 1);
        GetData()->nDataLength = nLen - i;
    }
}

/* ---- Searching ------------------------------------------------------------ */

int CString::Find(TCHAR ch) const { return Find(ch, 0); }

int CString::Find(TCHAR ch, int nStart) const
{
    if (nStart < 0)
        nStart = 0;
    // strchr would find the terminator when asked for a zero character, so that case is answered
    // beforehand.
    if (nStart >= GetLength() || ch == '\0')
        return -1;
    LPCTSTR p = strchr(m_pchData + nStart, ch);
    return p == NULL ? -1 : (int)(p - m_pchData);
}

int CString::Find(LPCTSTR lpszSub) const { return Find(lpszSub, 0); }

int CString::Find(LPCTSTR lpszSub, int nStart) const
{
    if (lpszSub == NULL)
        return -1;
    if (nStart < 0)
        nStart = 0;
    // A start equal to the length is still allowed, so an empty search text is found there. The
    // index returned counts from the start of the string, not from nStart.
    if (nStart > GetLength())
        return -1;
    LPCTSTR p = strstr(m_pchData + nStart, lpszSub);
    return p == NULL ? -1 : (int)(p - m_pchData);
}

int CString::ReverseFind(TCHAR ch) const
{
    if (ch == '\0')
        return -1;
    LPCTSTR p = strrchr(m_pchData, ch);
    return p == NULL ? -1 : (int)(p - m_pchData);
}

int CString::FindOneOf(LPCTSTR lpszCharSet) const
{
    if (lpszCharSet == NULL)
        return -1;
    LPCTSTR p = strpbrk(m_pchData, lpszCharSet);
    return p == NULL ? -1 : (int)(p - m_pchData);
}

/* ---- Formatting ----------------------------------------------------------- */

void CString::FormatV(LPCTSTR lpszFormat, va_list argList)
{
    if (lpszFormat == NULL) {
        Empty();
        return;
    }
    va_list args;
    va_copy(args, argList);
    // The first pass only measures. Each pass needs its own copy of the argument list, because
    // vsnprintf uses it up. A negative result, a formatting error, empties the string just as an
    // empty result does.
    int n = vsnprintf(NULL, 0, lpszFormat, args);
    va_end(args);
    if (n <= 0) {
        Empty();
        return;
    }
    CStringData* pNew = NewData(n);
    va_copy(args, argList);
    vsnprintf(pNew->data(), (size_t)n + 1, lpszFormat, args);
    va_end(args);
    pNew->nDataLength = n;
    // The old buffer is freed after formatting, so an argument may point at this string's own
    // text.
    FreeData(GetData());
    m_pchData = pNew->data();
}

void CString::FormatImpl(LPCTSTR lpszFormat, ...)
{
    va_list argList;
    va_start(argList, lpszFormat);
    FormatV(lpszFormat, argList);
    va_end(argList);
}

void CString::FormatIdImpl(UINT nFormatID, ...)
{
    CString strFormat;
    strFormat.LoadString(nFormatID);
    va_list argList;
    va_start(argList, nFormatID);
    // If no text was loaded, the format is empty and FormatV empties this string.
    FormatV(strFormat, argList);
    va_end(argList);
}

BOOL CString::LoadString(UINT nID)
{
    TCHAR szTemp[256];
    int nLen = AfxLoadString(nID, szTemp, sizeof(szTemp));
    // A result of 255 fills the buffer and may be a cut text, so only shorter results are accepted
    // here.
    if (nLen < (int)sizeof(szTemp) - 1) {
        AssignCopy(nLen, szTemp);
        return nLen > 0;
    }
    /* A longer text: grow until it fits. */
    for (int nSize = 512;; nSize *= 2) {
        // GetBuffer adds the byte for the terminator itself, so asking for nSize - 1 characters
        // gives a block that holds nSize.
        LPTSTR p = GetBuffer(nSize - 1);
        nLen = AfxLoadString(nID, p, nSize);
        // The size doubles from 512 until the text leaves a spare character. At 1 << 20 bytes the
        // loop stops growing and accepts what it has.
        if (nLen < nSize - 1 || nSize >= (1 << 20)) {
            ReleaseBuffer(nLen);
            return nLen > 0;
        }
    }
}

/* ---- Buffer access ---------------------------------------------------------- */

LPTSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength < 0)
        nMinBufLength = 0;
    CStringData* pOld = GetData();
    // The static buffer is replaced even when 0 characters are asked for, so the caller gets
    // memory it may write to. The current text is kept, and a buffer that is already large enough
    // is returned as it is.
    if (pOld == &g_nil.data || nMinBufLength > pOld->nAllocLength) {
        int nOldLen = pOld->nDataLength;
        int nAlloc = nMinBufLength > nOldLen ? nMinBufLength : nOldLen;
        CStringData* pNew = NewData(nAlloc);
        memcpy(pNew->data(), m_pchData, nOldLen + 1);
        pNew->nDataLength = nOldLen;
        FreeData(pOld);
        m_pchData = pNew->data();
    }
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    CStringData* pData = GetData();
    if (pData == &g_nil.data)
        return;
    if (nNewLength < 0) {
        // With a negative length the text is measured up to its first zero. The zero written at
        // the end of the allocation stops strlen there if the caller left no terminator.
        m_pchData[pData->nAllocLength] = '\0';
        nNewLength = (int)strlen(m_pchData);
    }
    if (nNewLength > pData->nAllocLength)
        nNewLength = pData->nAllocLength;
    pData->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
}

LPTSTR CString::GetBufferSetLength(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = 0;
    // After this call the string owns a heap buffer, so the writes below do not touch the static
    // one. Characters beyond the old text are not initialized.
    GetBuffer(nNewLength);
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
    return m_pchData;
}

void CString::FreeExtra()
{
    CStringData* pData = GetData();
    if (pData == &g_nil.data || pData->nDataLength == pData->nAllocLength)
        return;
    // The copy is allocated to the exact length. Releasing first leaves no capacity to reuse, so
    // the assignment back allocates exactly as well.
    CString copy(*this);
    Release();
    *this = copy;
}
