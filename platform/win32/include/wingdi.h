#ifndef TP_WINGDI_H
#define TP_WINGDI_H
#include "windef.h"
#endif
