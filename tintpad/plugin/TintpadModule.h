// CTintpadModule: the plug-in's module, attached to the Configurator at
// startup; its message map receives the settings command.
#ifndef TINTPAD_TINTPADMODULE_H
#define TINTPAD_TINTPADMODULE_H

#include "HostInterface.h"

class CTintpadModule : public CModule7
{
public:
    CTintpadModule();
    virtual ~CTintpadModule();

protected:
    afx_msg void OnSettings();
    afx_msg void OnEditorOptions();
    DECLARE_MESSAGE_MAP()
};

#endif
