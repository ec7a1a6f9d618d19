#ifndef TP_WINBASE_H
#define TP_WINBASE_H
#include "windef.h"
#endif
