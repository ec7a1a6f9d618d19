/* BkEnd.dll: the configuration's metadata.
 *
 * Exported: class CMetaDataCont (not a CObject; clients only hold pointers
 * to it) and the function GetMetaData(), which returns the process's one
 * metadata container (never null; empty until a configuration is open). */
#ifndef TP_CONFIGURATOR_BKEND_H
#define TP_CONFIGURATOR_BKEND_H

#include <afx.h>

TP_BEGIN_EXPORTS

namespace tp { class Configuration; struct ModuleInfo; }

class CMetaDataCont
{
public:
    CMetaDataCont();
    ~CMetaDataCont();

    /* Opens a configuration folder; FALSE with a reason when it is not one. */
    BOOL Open(LPCSTR lpszDir, CString& strError);
    void Close();
    BOOL IsOpen();
    CString GetName();
    int GetModuleCount();
    const tp::ModuleInfo* GetModule(int nID);
    const tp::ModuleInfo* FindModule(LPCSTR lpszFullName);
    tp::Configuration& Config();

private:
    tp::Configuration* m_pConfig;
};

CMetaDataCont* GetMetaData();

TP_END_EXPORTS

#endif
