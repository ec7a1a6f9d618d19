// Reaches the plug-in's GetDocumentModuleName from a test whose other
// sources see the Configurator's own headers.
#include "ModuleName.h"

CString ProbeModuleName(CDocument* pDoc)
{
    return GetDocumentModuleName(pDoc);
}

// What the startup does before names can be computed.
void ProbeTakeMetaData()
{
    g_pMetaData = GetMetaData();
}
