// The full module name of a document, as the Configurator names it.
#include "ModuleName.h"

CMetaDataCont* g_pMetaData = NULL;

CString GetDocumentModuleName(CDocument* pDoc)
{
    if (pDoc == NULL)
        return CString();
    CString strPath;
    int nID = CConfigCont::DocumentToID(pDoc, strPath);
    if (nID < 1)
        return pDoc->GetPathName();
    CConfigCont::DocumentToPath(pDoc, strPath);
    return GetModuleFullName(nID, strPath, 0, g_pMetaData);
}
