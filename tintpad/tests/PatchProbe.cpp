// Patch records as the plug-in keeps them: static objects of a shared
// object, which the loader maps within reach of the host's shared objects.
// The records of the patch tests live here rather than in the test program,
// whose image lies far from the shared objects.
#include "PatchProbe.h"

#include <tp/modules.h>

PatchRecord g_aProbeRecords[kProbeRecords];

HMODULE RegisterProbeModule()
{
    return tp::RegisterModule("PatchProbe.dll", g_aProbeRecords);
}
