// Patch records in a shared object of their own (see PatchProbe.cpp).
#ifndef TINTPAD_TESTS_PATCHPROBE_H
#define TINTPAD_TESTS_PATCHPROBE_H

#include "../plugin/PatchRecord.h"

const int kProbeRecords = 8;
extern PatchRecord g_aProbeRecords[kProbeRecords];

// Registers the probe's shared object as "PatchProbe.dll", so that a test
// can give it exports of its own.
HMODULE RegisterProbeModule();

#endif
