/* Umbrella header of the Win32 subset. */
#ifndef TP_WINDOWS_H
#define TP_WINDOWS_H
#include "windef.h"
#include "winbase.h"
#include "wingdi.h"
#include "winuser.h"
#include "winuser_controls.h"
#endif
