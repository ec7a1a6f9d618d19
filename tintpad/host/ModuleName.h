// The full module name of a document, as the Configurator names it: the
// key of a module's saved view state and the source of the extension that
// chooses the language profile.
#ifndef TINTPAD_MODULENAME_H
#define TINTPAD_MODULENAME_H

#include "HostInterface.h"

// The configuration's metadata, taken at startup; the module names are
// asked of it.
extern CMetaDataCont* g_pMetaData;

// A document of the configuration: its full module name; any other
// document: its path name; null: an empty name.
CString GetDocumentModuleName(CDocument* pDoc);

#endif
