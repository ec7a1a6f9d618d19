/* The extension-DLL frame: AFX_EXTENSION_MODULE, AfxInitExtensionModule,
 * CDynLinkLibrary and AfxTermExtensionModule (declared with the window
 * classes). An extension module's entry point includes this header. */
#ifndef TP_AFXDLLX_H
#define TP_AFXDLLX_H

#include "afxwin.h"

TP_BEGIN_EXPORTS

TP_END_EXPORTS

#endif /* TP_AFXDLLX_H */
