#ifndef TP_WINUSER_H
#define TP_WINUSER_H
#include "windef.h"
#endif
