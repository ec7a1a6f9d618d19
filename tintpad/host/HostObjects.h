// How the plug-in finds its way among the Configurator's objects. The
// Configurator's classes are known by the names of their run-time classes:
// their class records are not declared to the plug-in.
#ifndef TINTPAD_HOSTOBJECTS_H
#define TINTPAD_HOSTOBJECTS_H

#include <afxwin.h>

#include <string.h>

// True when pObject is an object whose run-time class is named exactly
// pszName (a derived class of another name does not count).
inline bool IsClassNamed(const CObject* pObject, const char* pszName)
{
    return pObject != NULL && strcmp(pObject->GetRuntimeClass()->m_lpszClassName, pszName) == 0;
}

// The document's first view (the editor, for a text document), or null.
inline CView* FirstView(CDocument* pDoc)
{
    POSITION pos = pDoc != NULL ? pDoc->GetFirstViewPosition() : NULL;
    return pos != NULL ? pDoc->GetNextView(pos) : NULL;
}

#endif
