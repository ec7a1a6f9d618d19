// BkEnd.dll: the metadata container over the configuration model.
#include "BkEnd.h"

#include "tp/configmodel.h"

#include <tp/modules.h>

namespace {
// Constructing the global registers the name during static initialisation, so no start-up code has
// to call it.
struct BkEndModule {
    BkEndModule() { tp::RegisterModule("BkEnd.dll", this); }
} g_bkEndModule;
}  // namespace

CMetaDataCont::CMetaDataCont() : m_pConfig(new tp::Configuration) {}

CMetaDataCont::~CMetaDataCont() { delete m_pConfig; }

BOOL CMetaDataCont::Open(LPCSTR lpszDir, CString& strError)
{
    std::string err;
    // A null folder becomes an empty string, which is no directory, so Open fails with a message.
    if (!m_pConfig->Open(lpszDir ? lpszDir : "", &err)) {
        strError = err.c_str();
        return FALSE;
    }
    strError.Empty();
    return TRUE;
}

void CMetaDataCont::Close() { m_pConfig->Close(); }

BOOL CMetaDataCont::IsOpen() { return m_pConfig->IsOpen(); }

CString CMetaDataCont::GetName() { return CString(m_pConfig->Name().c_str()); }

int CMetaDataCont::GetModuleCount() { return (int)m_pConfig->Modules().size(); }

// The pointer leads into the configuration's own list, so the next Open or Close invalidates it.
const tp::ModuleInfo* CMetaDataCont::GetModule(int nID) { return m_pConfig->FindById(nID); }

const tp::ModuleInfo* CMetaDataCont::FindModule(LPCSTR lpszFullName)
{
    return lpszFullName ? m_pConfig->FindByName(lpszFullName) : nullptr;
}

tp::Configuration& CMetaDataCont::Config() { return *m_pConfig; }

CMetaDataCont* GetMetaData()
{
    // Built on the first call and shared by every caller, who must not delete it.
    static CMetaDataCont s_metaData;
    return &s_metaData;
}
