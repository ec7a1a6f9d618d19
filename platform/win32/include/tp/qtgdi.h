/* Platform-internal bridge between the GDI subset and Qt images. */
#ifndef TP_QTGDI_H
#define TP_QTGDI_H

#include <windows.h>
#include <QImage>

namespace tp {
TP_BEGIN_EXPORTS

/* A copy of a bitmap's pixels (RGB32); a null image for a handle that is not
 * a bitmap. */
QImage BitmapToImage(HBITMAP bitmap);
/* A new bitmap holding a copy of the image; the caller deletes it with
 * DeleteObject. */
HBITMAP ImageToBitmap(const QImage& image);

TP_END_EXPORTS
}  // namespace tp

#endif
