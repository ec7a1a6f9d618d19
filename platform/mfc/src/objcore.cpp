/* CObject, CRuntimeClass and the class lists of the application and its
 * extension modules. */
#include "afx_internal.h"

#include <tp/modules.h>

// Keeps run-time class records in linked lists and answers type questions from them. Records enter
// the application's list through AfxClassInit; AfxInitExtensionModule then moves those of an
// extension module to a list of its own, and a CDynLinkLibrary object makes that list visible to
// CRuntimeClass::FromName. The application's class list and the list of libraries both hang off
// one shared module state. An extension module has to be initialised before its CDynLinkLibrary is
// built, because the constructor copies the head of the class list.
CRuntimeClass CObject::classCObject = {
    "CObject", (int)sizeof(CObject), 0xFFFF, NULL, NULL, NULL };
static AFX_CLASSINIT _init_CObject(&CObject::classCObject);

CObject::CObject() {}
CObject::~CObject() {}
CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }
void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext&) const {}

BOOL CObject::IsSerializable() const
{
    // A schema number of 0xFFFF marks a class that cannot be serialized; CObject itself carries
    // it.
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

CObject* CRuntimeClass::CreateObject()
{
    // A class without a factory function yields NULL, so callers have to test the result.
    if (m_pfnCreateObject == NULL)
        return NULL;
    return (*m_pfnCreateObject)();
}

// Follows the base links upwards and compares record addresses, not names. A class counts as
// derived from itself, and a NULL base matches nothing.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    if (pBaseClass == NULL)
        return FALSE;
    for (const CRuntimeClass* p = this; p != NULL; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

static CRuntimeClass* FindInList(CRuntimeClass* pHead, LPCSTR lpszClassName)
{
    for (CRuntimeClass* p = pHead; p != NULL; p = p->m_pNextClass)
        if (p->m_lpszClassName != NULL && strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    return NULL;
}

// Searches the application's classes first, then the libraries from the latest added to the
// earliest. The first match wins, so a later duplicate of a name stays hidden.
CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == NULL)
        return NULL;
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    if (CRuntimeClass* p = FindInList(pState->m_pClassList, lpszClassName))
        return p;
    for (CDynLinkLibrary* pDLL = pState->m_pLibraryList; pDLL != NULL; pDLL = pDLL->m_pNextDLL)
        if (CRuntimeClass* p = FindInList(pDLL->m_pFirstSharedClass, lpszClassName))
            return p;
    return NULL;
}

void AFXAPI AfxClassInit(CRuntimeClass* pNewClass)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    // Linking a record in twice would close the list into a loop and searches might not end, so a
    // known record stays where it is.
    for (CRuntimeClass* p = pState->m_pClassList; p != NULL; p = p->m_pNextClass)
        if (p == pNewClass)
            return;
    pNewClass->m_pNextClass = pState->m_pClassList;
    pState->m_pClassList = pNewClass;
}

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    if (pObject != NULL && pObject->IsKindOf(pClass))
        return pObject;
    return NULL;
}

/* ---- Module state ------------------------------------------------------ */

AFX_MODULE_STATE* AFXAPI AfxGetModuleState()
{
    /* Constant-initialised, so it is usable from every static constructor. */
    static AFX_MODULE_STATE state = { NULL, NULL, NULL, NULL, FALSE, FALSE, NULL, NULL };
    return &state;
}

AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState() { return AfxGetModuleState(); }
AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState() { return AfxGetModuleState(); }

/* ---- Extension modules --------------------------------------------------- */

BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule)
{
    if (hModule == NULL)
        return FALSE;
    // A repeated call succeeds without moving records again.
    if (state.bInitialized)
        return TRUE;
    state.bInitialized = TRUE;
    state.hModule = hModule;
    state.hResource = hModule;

    /* The records registered by the module's static constructors sit in
     * the application's list; they move to the module's own list. */
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    CRuntimeClass** ppLink = &pState->m_pClassList;
    CRuntimeClass* pShared = state.pFirstSharedClass;
    while (*ppLink != NULL) {
        CRuntimeClass* pClass = *ppLink;
        // A record belongs to the module whose image contains its address. Pushing at the front
        // reverses the order: with X1 and X2 from this module, X2, A, X1 leaves A in the
        // application's list and gives X1, X2 here.
        if (tp::ModuleFromAddress(pClass) == hModule) {
            *ppLink = pClass->m_pNextClass;
            pClass->m_pNextClass = pShared;
            pShared = pClass;
        } else {
            ppLink = &pClass->m_pNextClass;
        }
    }
    state.pFirstSharedClass = pShared;
    return TRUE;
}

void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll)
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    CDynLinkLibrary* pDLL = pState->m_pLibraryList;
    while (pDLL != NULL) {
        // The link is read before the delete, which frees the object holding it. Entries must
        // therefore have been allocated with new.
        CDynLinkLibrary* pNext = pDLL->m_pNextDLL;
        if (bAll || pDLL->m_hModule == state.hModule)
            delete pDLL;   /* unlinks itself */
        pDLL = pNext;
    }
}

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource),
      m_pFirstSharedClass(state.pFirstSharedClass), m_bSystem(bSystem), m_pNextDLL(NULL)
{
    // New libraries go to the front, so FromName asks the latest one first.
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    m_pNextDLL = pState->m_pLibraryList;
    pState->m_pLibraryList = this;
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_pFirstSharedClass(NULL),
      m_bSystem(FALSE), m_pNextDLL(NULL)
{
    // Without a class list this entry adds nothing to FromName.
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    m_pNextDLL = pState->m_pLibraryList;
    pState->m_pLibraryList = this;
}

CDynLinkLibrary::~CDynLinkLibrary()
{
    AFX_MODULE_STATE* pState = AfxGetModuleState();
    // Walking the links rather than the objects removes the head like any other entry. Afterwards
    // FromName no longer reaches the classes of this library.
    for (CDynLinkLibrary** pp = &pState->m_pLibraryList; *pp != NULL; pp = &(*pp)->m_pNextDLL) {
        if (*pp == this) {
            *pp = m_pNextDLL;
            break;
        }
    }
}
