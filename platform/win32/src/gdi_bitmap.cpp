/* LoadBitmapA: a device-independent bitmap resource (BITMAPINFOHEADER or
 * BITMAPCOREHEADER, 1, 4, 8 bpp with palette, 16, 24 and 32 bpp,
 * uncompressed) decoded into a bitmap. */
#include "gdi_internal.h"

#include <tp/debug.h>
#include <tp/qtgdi.h>

#include <cstring>

namespace tp {
namespace gdi {

namespace {

// Assembles the value byte by byte, low byte first, so the pointer needs no alignment. It checks
// no bounds: the caller must know that four bytes are there.
uint32_t U32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

/* Decodes a packed DIB (header, palette, bits); a null image for anything
 * malformed, truncated, compressed or too large. */
QImage DecodeDib(const unsigned char* data, size_t size) {
    // Twelve bytes is the smallest header accepted, so the size word and the fields of the short
    // form can be read after this test.
    if (!data || size < 12) return QImage();
    const uint32_t hdr = U32(data);
    int64_t w, h;
    int bpp;
    uint32_t compression = BI_RGB, colorsUsed = 0;
    size_t entry;
    if (hdr == 12) {
        w = U16(data + 4);
        h = int16_t(U16(data + 6));
        if (U16(data + 8) != 1) return QImage();
        bpp = U16(data + 10);
        entry = 3;
    } else if (hdr >= 40 && hdr <= size) {
        // The branch condition guarantees 40 readable bytes, which covers every field up to
        // colorsUsed at offset 32.
        w = int32_t(U32(data + 4));
        h = int32_t(U32(data + 8));
        if (U16(data + 12) != 1) return QImage();
        bpp = U16(data + 14);
        compression = U32(data + 16);
        colorsUsed = U32(data + 32);
        entry = 4;
    } else {
        return QImage();
    }
    // A negative height marks rows stored top first. Being 64-bit, h can be negated even for the
    // lowest 32-bit value.
    const bool topDown = h < 0;
    if (topDown) h = -h;
    if (w <= 0 || h <= 0 || w > 32768 || h > 32768) return QImage();
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return QImage();
    if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return QImage();
    size_t offset = hdr;
    // Default layout of 16 bpp pixels: five bits each for red, green and blue.
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bpp == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    if (compression == BI_BITFIELDS) {
        // After a 40-byte header the three masks are separate data, so offset must move past them.
        // Headers of 52 bytes or more hold them inside, at offset 40, and offset stays.
        if (hdr == 40) {
            if (size < offset + 12) return QImage();
            for (int i = 0; i < 3; ++i) masks[i] = U32(data + offset + 4 * i);
            offset += 12;
        } else if (hdr >= 52) {
            for (int i = 0; i < 3; ++i) masks[i] = U32(data + 40 + 4 * i);
        }
    }
    size_t colors = 0;
    // A zero count means a full palette, for example 16 entries at 4 bpp. Above 8 bpp the table
    // colours no pixels but still has to be skipped to reach the bits.
    if (bpp <= 8) colors = colorsUsed ? colorsUsed : (size_t(1) << bpp);
    else colors = colorsUsed;
    if (colors > 256 && bpp <= 8) return QImage();
    if (colors > 4096) return QImage();
    if (size < offset + colors * entry) return QImage();
    std::vector<QRgb> palette(colors);
    for (size_t i = 0; i < colors; ++i) {
        const unsigned char* e = data + offset + i * entry;
        // Entries are stored blue, green, red; a fourth byte, if present, is ignored.
        palette[i] = qRgb(e[2], e[1], e[0]);
    }
    offset += colors * entry;
    // Rows are padded to whole 32-bit units: 10 pixels at 24 bpp are 240 bits, giving 32 bytes
    // instead of 30.
    const size_t stride = ((size_t(w) * size_t(bpp) + 31) / 32) * 4;
    // Dividing avoids the product stride * h, which at the largest dimensions reaches 2^32 and
    // would wrap in a 32-bit size_t.
    if (size < offset || (size - offset) / stride < size_t(h)) return QImage();
    const unsigned char* bits = data + offset;

    // Scales a masked field to 0..255. With mask 0x03E0 the shift is 5 and max is 31, so a field
    // of 16 becomes 131. The early return for an empty mask keeps the shift loop from running
    // without end.
    auto channel = [](uint32_t v, uint32_t mask) -> int {
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        uint32_t max = mask >> shift;
        return int(((v & mask) >> shift) * 255 / max);
    };

    QImage img(int(w), int(h), QImage::Format_RGB32);
    for (int64_t y = 0; y < h; ++y) {
        // Bottom-up data holds the last row first: with h = 3, output row 0 comes from stored row
        // 2.
        const unsigned char* row = bits + size_t(topDown ? y : h - 1 - y) * stride;
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(int(y)));
        for (int64_t x = 0; x < w; ++x) {
            size_t index;
            switch (bpp) {
            // The leftmost pixel sits in the highest bit, and at 4 bpp in the high nibble.
            case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
            case 4: index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F; break;
            case 8: index = row[x]; break;
            case 16: {
                uint32_t v = U16(row + x * 2);
                out[x] = qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
                // Continues the x loop, bypassing the palette lookup below, since index is unset
                // for direct-colour depths.
                continue;
            }
            case 24: out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); continue;
            default: {
                uint32_t v = U32(row + x * 4);
                out[x] = qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
                continue;
            }
            }
            // A palette may be shorter than the depth allows; indexes beyond it become black.
            out[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
        }
    }
    return img;
}

}  // namespace gdi
}  // namespace tp

extern "C" {

/* Loads an RT_BITMAP resource of a module into a new bitmap (delete it with
 * DeleteObject); null for a missing or malformed resource. */
// FIXME: no predefined OBM_ bitmaps (hInstance null): null.
HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
    if (!lpBitmapName) return nullptr;
    if (!hInstance) {
        TP_FIXME("растры OBM_ не поддерживаются");
        return nullptr;
    }
    HRSRC res = FindResourceA(hInstance, lpBitmapName, RT_BITMAP);
    if (!res) return nullptr;
    HGLOBAL mem = LoadResource(hInstance, res);
    const void* data = mem ? LockResource(mem) : nullptr;
    DWORD size = SizeofResource(hInstance, res);
    if (!data || !size) return nullptr;
    QImage img = tp::gdi::DecodeDib(static_cast<const unsigned char*>(data), size);
    if (img.isNull()) {
        TP_WARN("растр ресурса %p не читается", static_cast<const void*>(res));
        return nullptr;
    }
    HBITMAP bmp = tp::ImageToBitmap(img);
    if (tp::gdi::Obj* o = tp::gdi::ObjOf(bmp)) {
        // The decoded image is always 32-bit, so the depth is taken again from the resource
        // header: offset 10 in the 12-byte form, 14 otherwise.
        uint16_t bpp = size >= 16 ? tp::gdi::U16(static_cast<const unsigned char*>(data) +
                                                 (tp::gdi::U32(static_cast<const unsigned char*>(data)) == 12 ? 10 : 14))
                                  : 32;
        o->bitsPixel = bpp;
    }
    return bmp;
}

}  // extern "C"
