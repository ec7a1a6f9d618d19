/* Core of the MFC 4.2 subset: run-time classes, CObject, CString.
 * Single inheritance throughout; CObject's table of virtual functions
 * starts with GetRuntimeClass, then the destructor. */
#ifndef TP_AFX_H
#define TP_AFX_H

#include <windows.h>
#include <stdarg.h>
#include <string.h>

#include <type_traits>
#include <utility>

TP_BEGIN_EXPORTS

/* Linkage and calling-convention words of MFC code; none has a meaning on
 * this target except the export of extension classes. */
#define AFX_EXT_CLASS __attribute__((visibility("default")))
#define AFX_EXT_API
#define AFX_EXT_DATA
#define AFX_EXT_DATADEF
#define AFX_CORE_DATA
#define AFX_DATA
#define AFX_DATADEF
#define AFX_API_EXPORT
#define AFX_CLASS_EXPORT
#define AFXAPI
#define AFX_CDECL
#define AFX_MSG_CALL
#define AFX_STATIC static
#define AFX_STATIC_DATA static
#define AFX_INLINE inline
#define AFX_NOVTABLE
#define afx_msg

/* The release forms of the diagnostic macros. */
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(pOb) ((void)0)
#define ASSERT_KINDOF(class_name, object) ((void)0)
#define DEBUG_ONLY(f) ((void)0)
#define UNUSED(x)
#define UNUSED_ALWAYS(x) ((void)(x))
inline void AfxTrace(const char*, ...) {}
#define TRACE 1 ? (void)0 : ::AfxTrace
#define TRACE0(sz) ((void)0)
#define TRACE1(sz, p1) ((void)0)
#define TRACE2(sz, p1, p2) ((void)0)
#define TRACE3(sz, p1, p2, p3) ((void)0)

/* Whether a member function was called through a NULL object pointer (the
 * "safe" accessors of MFC answer NULL then). The barrier keeps the compiler
 * from assuming that this is never NULL. */
inline bool _AfxIsNullThis(const void* p)
{
    __asm__("" : "+r"(p));
    return p == NULL;
}

inline BOOL AfxIsValidAddress(const void* lp, UINT = 1, BOOL = TRUE) { return lp != NULL; }
inline BOOL AfxIsValidString(LPCSTR lpsz, int = -1) { return lpsz != NULL; }

/* An abstract iteration position of the collections. */
struct __POSITION {};
typedef __POSITION* POSITION;
#define BEFORE_START_POSITION ((POSITION)-1L)

class CObject;
class CArchive;
class CDumpContext;
class CString;

/* The run-time class record. A plain aggregate, so that a client can also
 * define one by hand ({ name, size, schema, create, base, NULL }). */
struct AFX_EXT_CLASS CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                           /* 0xFFFF: not serialisable */
    CObject* (PASCAL* m_pfnCreateObject)();   /* NULL: not dynamically creatable */
    CRuntimeClass* m_pBaseClass;

    /* A new object of the class, or NULL when the class has no create function. */
    CObject* CreateObject();
    /* Whether this record is pBaseClass or has it among its bases (by address). */
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    /* The registered record of that name (case-sensitive), searched in the
     * application's classes, then in each extension module's. */
    static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);

    CRuntimeClass* m_pNextClass;              /* link in its module's class list */
};

/* Registers a record in the list of the module that holds it (run by the
 * IMPLEMENT_ macros while the module's statics are constructed). */
void AFXAPI AfxClassInit(CRuntimeClass* pNewClass);
struct AFX_EXT_CLASS AFX_CLASSINIT {
    AFX_CLASSINIT(CRuntimeClass* pNewClass) { AfxClassInit(pNewClass); }
};

class AFX_EXT_CLASS CObject {
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject();

protected:
    CObject();

private:
    CObject(const CObject&);
    void operator=(const CObject&);

public:
    BOOL IsSerializable() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    static CRuntimeClass classCObject;
};

#define RUNTIME_CLASS(class_name) ((CRuntimeClass*)(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name) \
public: \
    static CRuntimeClass class##class_name; \
    virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name) \
    static CObject* PASCAL CreateObject();

#define DECLARE_SERIAL(class_name) \
    DECLARE_DYNCREATE(class_name)

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew) \
    CRuntimeClass class_name::class##class_name = { \
        #class_name, (int)sizeof(class class_name), (UINT)(wSchema), pfnNew, \
        RUNTIME_CLASS(base_class_name), NULL }; \
    static AFX_CLASSINIT _init_##class_name(&class_name::class##class_name); \
    CRuntimeClass* class_name::GetRuntimeClass() const \
        { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, NULL)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
    CObject* PASCAL class_name::CreateObject() { return new class_name; } \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema) \
    CObject* PASCAL class_name::CreateObject() { return new class_name; } \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)

/* Downcasts: the static one trusts the caller, the dynamic one answers NULL
 * when the object is not of the class. */
CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
#define DYNAMIC_DOWNCAST(class_name, object) \
    ((class_name*)AfxDynamicDownCast(RUNTIME_CLASS(class_name), (CObject*)(object)))
#define STATIC_DOWNCAST(class_name, object) ((class_name*)(object))

/* A byte string (Windows-1251 text). The object is exactly one pointer, to
 * the characters; length and capacity sit in a header before them. */
struct CStringData {
    long nRefs;
    int nDataLength;
    int nAllocLength;
    TCHAR* data() { return (TCHAR*)(this + 1); }
};

class AFX_EXT_CLASS CString {
public:
    CString();
    CString(const CString& stringSrc);
    CString(TCHAR ch, int nRepeat = 1);
    CString(LPCSTR lpsz);
    CString(LPCSTR lpch, int nLength);
    CString(const unsigned char* psz);
    ~CString();

    int GetLength() const { return GetData()->nDataLength; }
    BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
    void Empty();

    /* Out of range (and at the length): '\0'. */
    TCHAR GetAt(int nIndex) const { return (nIndex >= 0 && nIndex < GetLength()) ? m_pchData[nIndex] : '\0'; }
    TCHAR operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, TCHAR ch);
    operator LPCTSTR() const { return m_pchData; }

    const CString& operator=(const CString& stringSrc);
    const CString& operator=(TCHAR ch);
    const CString& operator=(LPCSTR lpsz);
    const CString& operator=(const unsigned char* psz);

    const CString& operator+=(const CString& string);
    const CString& operator+=(TCHAR ch);
    const CString& operator+=(LPCTSTR lpsz);

    friend AFX_EXT_CLASS CString AFXAPI operator+(const CString& string1, const CString& string2);
    friend AFX_EXT_CLASS CString AFXAPI operator+(const CString& string, TCHAR ch);
    friend AFX_EXT_CLASS CString AFXAPI operator+(TCHAR ch, const CString& string);
    friend AFX_EXT_CLASS CString AFXAPI operator+(const CString& string, LPCTSTR lpsz);
    friend AFX_EXT_CLASS CString AFXAPI operator+(LPCTSTR lpsz, const CString& string);

    /* Byte-wise comparison of the unsigned bytes. */
    int Compare(LPCTSTR lpsz) const;
    /* Comparison after folding Latin and Cyrillic (Windows-1251) letters to lower case. */
    int CompareNoCase(LPCTSTR lpsz) const;
    int Collate(LPCTSTR lpsz) const { return Compare(lpsz); }
    int CollateNoCase(LPCTSTR lpsz) const { return CompareNoCase(lpsz); }

    CString Mid(int nFirst, int nCount) const;
    CString Mid(int nFirst) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR lpszCharSet) const;
    CString SpanExcluding(LPCTSTR lpszCharSet) const;

    /* Case mapping of Latin and Windows-1251 Cyrillic letters. */
    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    int Replace(TCHAR chOld, TCHAR chNew);
    int Replace(LPCTSTR lpszOld, LPCTSTR lpszNew);
    int Remove(TCHAR chRemove);
    int Insert(int nIndex, TCHAR ch);
    int Insert(int nIndex, LPCTSTR pstr);
    int Delete(int nIndex, int nCount = 1);

    /* White space: space, tab, CR, LF, vertical tab, form feed. */
    void TrimRight();
    void TrimRight(TCHAR chTarget);
    void TrimRight(LPCTSTR lpszTargets);
    void TrimLeft();
    void TrimLeft(TCHAR chTarget);
    void TrimLeft(LPCTSTR lpszTargets);

    int Find(TCHAR ch) const;
    int Find(TCHAR ch, int nStart) const;
    int Find(LPCTSTR lpszSub) const;
    int Find(LPCTSTR lpszSub, int nStart) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR lpszCharSet) const;

    /* printf formatting. A CString argument stands for its text (as the
     * one-pointer string does when passed through "..."). */
    template<class... Args>
    void Format(LPCTSTR lpszFormat, Args&&... args)
    {
        FormatImpl(lpszFormat, _FormatArg(std::forward<Args>(args))...);
    }
    /* The format is the string resource nFormatID. */
    template<class... Args>
    void Format(UINT nFormatID, Args&&... args)
    {
        FormatIdImpl(nFormatID, _FormatArg(std::forward<Args>(args))...);
    }
    void FormatV(LPCTSTR lpszFormat, va_list argList);

    /* The string-table text of nID, searched through the resource chain. */
    BOOL LoadString(UINT nID);

    LPTSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPTSTR GetBufferSetLength(int nNewLength);
    void FreeExtra();
    LPTSTR LockBuffer() { return m_pchData; }
    void UnlockBuffer() {}
    int GetAllocLength() const { return GetData()->nAllocLength; }

protected:
    LPTSTR m_pchData;

    template<class T>
    static decltype(auto) _FormatArg(T&& arg)
    {
        if constexpr (std::is_base_of<CString, typename std::decay<T>::type>::value)
            return (LPCTSTR)arg;
        else
            return std::forward<T>(arg);
    }
    void FormatImpl(LPCTSTR lpszFormat, ...);
    void FormatIdImpl(UINT nFormatID, ...);

    CStringData* GetData() const { return ((CStringData*)m_pchData) - 1; }
    void Init();
    void AllocBuffer(int nLen);
    void AssignCopy(int nSrcLen, LPCTSTR lpszSrcData);
    void ConcatInPlace(int nSrcLen, LPCTSTR lpszSrcData);
    void ConcatCopy(int nSrc1Len, LPCTSTR lpszSrc1Data, int nSrc2Len, LPCTSTR lpszSrc2Data);
    void AllocBeforeWrite(int nLen);
    void Release();
    static void FreeData(CStringData* pData);
};

AFX_EXT_CLASS extern const CString& afxEmptyString;

inline bool operator==(const CString& s1, const CString& s2) { return s1.Compare(s2) == 0; }
inline bool operator==(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) == 0; }
inline bool operator==(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) == 0; }
inline bool operator!=(const CString& s1, const CString& s2) { return s1.Compare(s2) != 0; }
inline bool operator!=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) != 0; }
inline bool operator!=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) != 0; }
inline bool operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
inline bool operator<(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) < 0; }
inline bool operator<(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) > 0; }
inline bool operator>(const CString& s1, const CString& s2) { return s1.Compare(s2) > 0; }
inline bool operator>(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) > 0; }
inline bool operator>(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) < 0; }
inline bool operator<=(const CString& s1, const CString& s2) { return s1.Compare(s2) <= 0; }
inline bool operator<=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) <= 0; }
inline bool operator<=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) >= 0; }
inline bool operator>=(const CString& s1, const CString& s2) { return s1.Compare(s2) >= 0; }
inline bool operator>=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) >= 0; }
inline bool operator>=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) <= 0; }

TP_END_EXPORTS

#endif /* TP_AFX_H */
