#ifndef TP_WINUSER_CONTROLS_H
#define TP_WINUSER_CONTROLS_H
#include "windef.h"
#endif
