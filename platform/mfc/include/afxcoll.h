/* The non-template collections: lists, arrays and maps of pointers,
 * strings, objects and numbers. */
#ifndef TP_AFXCOLL_H
#define TP_AFXCOLL_H

#include "afx.h"
#include "afxtempl.h"

/* Turns fixed instantiations of CList, CArray and CMap into named, exported classes. A typedef
   first fixes the stored and argument types, because the commas of a template argument list would
   otherwise be split into extra macro arguments; a macro then derives the class, adding run-time
   class information and a constructor. List and map constructors pass a block size to the base,
   array constructors take none. */
TP_BEGIN_EXPORTS

#define TP_AFX_COLLECTION(name, base) \
    class AFX_EXT_CLASS name : public base { \
        DECLARE_DYNAMIC(name) \
    public: \
        explicit name(int nBlockSize = 10) : base(nBlockSize) {} \
    };
#define TP_AFX_ARRAY(name, base) \
    class AFX_EXT_CLASS name : public base { \
        DECLARE_DYNAMIC(name) \
    public: \
        name() {} \
    };

typedef CList<void*, void*> _TpCPtrListBase;
TP_AFX_COLLECTION(CPtrList, _TpCPtrListBase)
typedef CList<CObject*, CObject*> _TpCObListBase;
/* Removing an element or destroying the list frees the node, not the CObject it points to; whoever
   created the object still has to delete it. */
TP_AFX_COLLECTION(CObList, _TpCObListBase)
typedef CList<CString, LPCTSTR> _TpCStringListBase;
TP_AFX_COLLECTION(CStringList, _TpCStringListBase)

typedef CArray<void*, void*> _TpCPtrArrayBase;
TP_AFX_ARRAY(CPtrArray, _TpCPtrArrayBase)
typedef CArray<CObject*, CObject*> _TpCObArrayBase;
TP_AFX_ARRAY(CObArray, _TpCObArrayBase)
typedef CArray<CString, LPCTSTR> _TpCStringArrayBase;
TP_AFX_ARRAY(CStringArray, _TpCStringArrayBase)
typedef CArray<DWORD, DWORD> _TpCDWordArrayBase;
TP_AFX_ARRAY(CDWordArray, _TpCDWordArrayBase)
typedef CArray<UINT, UINT> _TpCUIntArrayBase;
TP_AFX_ARRAY(CUIntArray, _TpCUIntArrayBase)
typedef CArray<WORD, WORD> _TpCWordArrayBase;
TP_AFX_ARRAY(CWordArray, _TpCWordArrayBase)
typedef CArray<BYTE, BYTE> _TpCByteArrayBase;
TP_AFX_ARRAY(CByteArray, _TpCByteArrayBase)

typedef CMap<CString, LPCTSTR, void*, void*> _TpCMapStringToPtrBase;
/* LPCTSTR as the argument type selects the string form of HashKey, so keys are hashed by their
   characters and not by their address. */
TP_AFX_COLLECTION(CMapStringToPtr, _TpCMapStringToPtrBase)
typedef CMap<CString, LPCTSTR, CObject*, CObject*> _TpCMapStringToObBase;
TP_AFX_COLLECTION(CMapStringToOb, _TpCMapStringToObBase)
typedef CMap<CString, LPCTSTR, CString, LPCTSTR> _TpCMapStringToStringBase;
TP_AFX_COLLECTION(CMapStringToString, _TpCMapStringToStringBase)
typedef CMap<void*, void*, void*, void*> _TpCMapPtrToPtrBase;
TP_AFX_COLLECTION(CMapPtrToPtr, _TpCMapPtrToPtrBase)
typedef CMap<WORD, WORD, void*, void*> _TpCMapWordToPtrBase;
TP_AFX_COLLECTION(CMapWordToPtr, _TpCMapWordToPtrBase)

#undef TP_AFX_COLLECTION
#undef TP_AFX_ARRAY

TP_END_EXPORTS

#endif /* TP_AFXCOLL_H */
