// GDI: device caps, painting a window through BeginPaint and reading the
// pixels back, memory DCs and bitmaps, fonts and text metrics, and bitmap
// resources decoded by LoadBitmapA.
#include <windows.h>
#include <tp/modules.h>
#include <tp/qtgdi.h>
#include <tp/qtwin.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <cstring>
#include <map>
#include <vector>

namespace {

// Update rectangle of the last WM_PAINT that PaintProc handled, kept so that a test can check it
// after grabbing the window.
RECT g_paintRect;
// Paints a white ground, then red text, then a blue outline, in that order because the fill would
// cover anything drawn before it. The pixel test below depends on these exact colours and
// positions.
LRESULT CALLBACK PaintProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_PAINT) return DefWindowProcA(h, m, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    g_paintRect = ps.rcPaint;
    FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 10, 10, "\xD2\xE5\xF1\xF2", 4);  // "Тест"
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The null brush keeps Rectangle from filling its inside, so the white ground still shows at
    // (120, 25). Stock objects need no deletion, so the brush it replaces is not saved.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 100, 10, 140, 40);
    // The old pen and font go back first, because an object should not be deleted while a DC still
    // has it selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    DeleteObject(pen);
    DeleteObject(font);
    EndPaint(h, &ps);
    return 0;
}

class Gdi : public ::testing::Test {
protected:
    void SetUp() override {
        tp::EnsureApplication();
        WNDCLASSA wc{};
        // SetUp runs before each test, but a class name can be registered only once per process,
        // so the class is looked up first.
        if (!GetClassInfoA(nullptr, "TestPaint", &wc)) {
            wc.lpfnWndProc = PaintProc;
            wc.lpszClassName = "TestPaint";
            ASSERT_NE(RegisterClassA(&wc), 0);
        }
    }
};

TEST_F(Gdi, DeviceCapsAnswerAsADisplay) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    QRect s = QGuiApplication::primaryScreen()->geometry();
    // The memory DC must report the same figures as the screen DC it was made from, although its
    // own bitmap is not screen-sized.
    for (HDC dc : {screen, mem}) {
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), s.width());
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), s.height());
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    }
    EXPECT_EQ(GetDeviceCaps(reinterpret_cast<HDC>(0x1234), LOGPIXELSY), 0) << "not a DC";
    // 10 * 96 / 72 is 13.33, which MulDiv rounds to the nearest integer, 13.
    EXPECT_EQ(MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72), 13) << "10 pt in pixels";
    DeleteDC(mem);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0) << "released twice";
}

TEST_F(Gdi, PaintedWindowShowsTheTextAndShapesDrawn) {
    HWND h = CreateWindowExA(0, "TestPaint", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 60, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    // Once the grab returns, PaintProc has run and g_paintRect is filled, so the checks on it must
    // come after this line.
    QImage img = tp::GrabWindow(h).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), QSize(200, 60));
    EXPECT_EQ(g_paintRect.right, 200);
    EXPECT_EQ(g_paintRect.bottom, 60);

    HDC dc = GetDC(h);
    // The same font as in PaintProc, so the measured extent fits whatever face and metrics the
    // font lookup gives, with no fixed pixel sizes in the test.
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    SelectObject(dc, font);
    SIZE ext;
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "\xD2\xE5\xF1\xF2", 4, &ext));
    ReleaseDC(h, dc);
    DeleteObject(font);

    QRect text(10, 10, ext.cx, ext.cy);
    int redInside = 0, redOutside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QColor c = img.pixelColor(x, y);
            // Counts only strongly red pixels. A half-covered, smoothed edge is about (255, 128,
            // 128) and fails the green and blue limits, as white does; the blue outline fails the
            // red one.
            bool red = c.red() > 150 && c.green() < 100 && c.blue() < 100;
            if (red) (text.contains(x, y) ? redInside : redOutside)++;
        }
    EXPECT_GT(redInside, 30) << "the text is drawn in red";
    EXPECT_EQ(redOutside, 0) << "and only within its extent";

    // The outline covers 100..139 and 10..39: right and bottom edges excluded.
    EXPECT_EQ(img.pixelColor(100, 20), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(139, 20), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(120, 39), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(140, 20), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(120, 40), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(120, 25), QColor(255, 255, 255)) << "hollow brush";
    DestroyWindow(h);
}

// Fills pixels 0 to 9 in both directions with black and returns with the paint still open, so
// pixel (5, 5) shows whether the drawing reached the window.
LRESULT CALLBACK ForgetfulProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_PAINT) return DefWindowProcA(h, m, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc{0, 0, 10, 10};
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return 0;  // no EndPaint
}

TEST_F(Gdi, APaintWithoutEndPaintIsClosedWithItsEvent) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ForgetfulProc;
    wc.lpszClassName = "TestForgetful";
    RegisterClassA(&wc);
    HWND h = CreateWindowExA(0, "TestForgetful", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                             nullptr, nullptr);
    // The second round matters most: it shows that the paint left open in the first one does not
    // block the next BeginPaint on the same window.
    for (int i = 0; i < 2; ++i) {
        QImage img = tp::GrabWindow(h);
        EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::black)) << "round " << i;
    }
    DestroyWindow(h);
}

// Paint counts and last update rectangles by window, filled by CountingProc. Only the counts are
// cleared between cases, so a rectangle means something only for a window that has painted since.
std::map<HWND, int> g_paints;
std::map<HWND, RECT> g_painted;
// Draws nothing and only records. BeginPaint and EndPaint still have to be called, since they
// validate the window; otherwise WM_PAINT would stay due and the counts would mean nothing.
LRESULT CALLBACK CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_PAINT) return DefWindowProcA(h, m, w, l);
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    ++g_paints[h];
    g_painted[h] = ps.rcPaint;
    EndPaint(h, &ps);
    return 0;
}

// InvalidateRect of a parent and its child windows, as Win32 has them: with
// WS_CLIPCHILDREN the children are left out of the parent's update region
// and do not repaint; without it, an area entirely under one child repaints
// neither window, and children in a larger area repaint with the parent.
TEST_F(Gdi, InvalidatingAParentRepaintsItsChildrenAsWin32Does) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "TestCountingPaint";
    RegisterClassA(&wc);
    // The covering child reaches 2 pixels past the parent on each side, so no strip of the parent
    // is left to paint. The half child takes x from 0 to 149; with clipping the parent's update
    // region therefore starts at 150, without it at 0.
    const struct {
        const char* name;
        DWORD parentStyle;
        RECT child;  // in the parent's 300 x 200 client area
        bool parentPaints, childPaints;
        LONG paintedFrom;  // left edge of the parent's painted rectangle
    } cases[] = {
        {"child covering all, no clip", 0, {-2, -2, 302, 202}, false, false, 0},
        {"child covering all, clip", WS_CLIPCHILDREN, {-2, -2, 302, 202}, false, false, 0},
        {"child on the left half, no clip", 0, {0, 0, 150, 200}, true, true, 0},
        {"child on the left half, clip", WS_CLIPCHILDREN, {0, 0, 150, 200}, true, false, 150},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        HWND parent = CreateWindowExA(0, "TestCountingPaint", "", WS_POPUP | WS_VISIBLE | k.parentStyle, 0, 0, 300,
                                      200, nullptr, nullptr, nullptr, nullptr);
        HWND child = CreateWindowExA(0, "TestCountingPaint", "", WS_CHILD | WS_VISIBLE, k.child.left, k.child.top,
                                     k.child.right - k.child.left, k.child.bottom - k.child.top, parent, nullptr,
                                     nullptr, nullptr);
        // Lets the first paints of the new windows happen now, so that the counts cleared next
        // cover only the InvalidateRect call.
        tp::ProcessPendingMessages();
        g_paints.clear();
        InvalidateRect(parent, nullptr, TRUE);
        tp::ProcessPendingMessages();
        // Tests for at least one paint, not an exact number. Indexing the map gives 0 for a window
        // that never painted.
        EXPECT_EQ(g_paints[parent] > 0, k.parentPaints);
        EXPECT_EQ(g_paints[child] > 0, k.childPaints);
        if (k.parentPaints) {
            EXPECT_EQ(g_painted[parent].left, k.paintedFrom);
        }
        // Destroying the parent destroys its child too; the messages this leaves are then handled
        // before the next case creates its windows.
        DestroyWindow(parent);
        tp::ProcessPendingMessages();
    }
}

TEST_F(Gdi, MemoryDcDrawsOnItsBitmapAndBlits) {
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(mem, 20, 10);
    // A new memory DC already holds a default bitmap. It is kept because selecting it again is the
    // way to release bmp later.
    HGDIOBJ old = SelectObject(mem, bmp);
    ASSERT_NE(old, nullptr);
    RECT all{0, 0, 20, 10};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    EXPECT_TRUE(FillRect(mem, &all, blue));
    // FillRect leaves out the right and bottom edges, so (19, 9) is the last pixel filled and also
    // the last of the bitmap; x = 20 lies outside and reads as CLR_INVALID.
    EXPECT_EQ(GetPixel(mem, 19, 9), RGB(0, 0, 255));
    SetPixel(mem, 3, 4, RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(mem, 3, 4), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(mem, 20, 0), CLR_INVALID);

    BITMAP bm{};
    EXPECT_EQ(GetObjectA(bmp, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 20);
    EXPECT_EQ(bm.bmHeight, 10);

    HDC other = CreateCompatibleDC(nullptr);
    HBITMAP copy = CreateCompatibleBitmap(other, 5, 5);
    SelectObject(other, copy);
    // bmp is still selected into mem, so this call fails and leaves copy in place. The blit below
    // then lands in copy, which BitmapToImage confirms.
    EXPECT_EQ(SelectObject(other, bmp), nullptr) << "a bitmap is selected into one DC at a time";
    // The source starts at (2, 3), so the marked pixel (3, 4) arrives at (1, 1), and (0, 0)
    // receives the blue of (2, 3).
    ASSERT_TRUE(BitBlt(other, 0, 0, 5, 5, mem, 2, 3, SRCCOPY));
    EXPECT_EQ(GetPixel(other, 1, 1), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(other, 0, 0), RGB(0, 0, 255));
    QImage image = tp::BitmapToImage(copy);
    EXPECT_EQ(image.pixelColor(1, 1), QColor(10, 20, 30));

    // Deleting a selected bitmap waits until it is deselected.
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_EQ(GetObjectA(bmp, sizeof bm, &bm), int(sizeof bm));
    // Deselecting bmp completes the delayed delete: its handle is dead from here on, so GetObjectA
    // returns 0 and a second DeleteObject fails.
    SelectObject(mem, old);
    EXPECT_EQ(GetObjectA(bmp, sizeof bm, &bm), 0);
    EXPECT_FALSE(DeleteObject(bmp));
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))) << "stock objects are not harmed";
    EXPECT_NE(GetObjectType(GetStockObject(BLACK_PEN)), 0u);
    // The DC goes first because copy is still selected into it; after that the bitmap can be
    // deleted at once.
    DeleteDC(other);
    DeleteObject(copy);
    DeleteDC(mem);
    DeleteObject(blue);
}

TEST_F(Gdi, FontsAndTextMetrics) {
    HDC dc = GetDC(nullptr);
    HFONT prop = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                             "DejaVu Sans");
    HFONT fixed = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN,
                              "DejaVu Sans Mono");
    TEXTMETRICA tm;
    SIZE ii, ww;

    SelectObject(dc, prop);
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_GE(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    // Internal leading is the part of the cell above the character height: a cell of 24 pixels for
    // a height of -20 would give 4.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 20) << "a negative height is the character height";
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) << "set for variable pitch";
    GetTextExtentPoint32A(dc, "iii", 3, &ii);
    GetTextExtentPoint32A(dc, "WWW", 3, &ww);
    EXPECT_LT(ii.cx, ww.cx);

    // From here on tm and ii describe the fixed-pitch font, and the DrawTextA checks further down
    // compare against them.
    SelectObject(dc, fixed);
    GetTextMetricsA(dc, &tm);
    EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
    GetTextExtentPoint32A(dc, "iii", 3, &ii);
    GetTextExtentPoint32A(dc, "\xC6\xC6\xC6", 3, &ww);  // "ЖЖЖ"
    EXPECT_EQ(ii.cx, ww.cx);

    LOGFONTA lf{};
    // GetObjectA gives back the font as it was requested, so the height is still negative and not
    // the resolved cell height.
    EXPECT_EQ(GetObjectA(fixed, sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans Mono");

    // DT_CALCRECT measures: one line widens the rectangle, word breaks lengthen it.
    RECT one{0, 0, 10, 10};
    EXPECT_EQ(DrawTextA(dc, "iii", -1, &one, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);
    EXPECT_EQ(one.right, ii.cx);
    // Room for six characters of the fixed font. "iii iii" needs seven, so the text has to break
    // at least once.
    RECT wrapped{0, 0, ii.cx * 2, 0};
    int h = DrawTextA(dc, "iii iii iii", -1, &wrapped, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GE(h, 2 * tm.tmHeight);
    // Selecting a stock font releases the fixed one, so it can be deleted before the DC is
    // released.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(prop);
    DeleteObject(fixed);
    ReleaseDC(nullptr, dc);
}

// A .res image: the empty first record, then RT_BITMAP records.
std::vector<unsigned char> MakeRes(const std::vector<std::pair<WORD, std::vector<unsigned char>>>& bitmaps) {
    std::vector<unsigned char> out;
    // Writes the low byte first, as the format needs: 32 becomes 20 00 00 00 in hex.
    auto dword = [&](DWORD v) { for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF); };
    auto word = [&](WORD v) { out.push_back(v & 0xFF); out.push_back(v >> 8); };
    // Appends one record: data size, header size, type, name, then the remaining fields. 0xFFFF
    // says that a numeric id follows instead of a string. The header takes 32 bytes: 8 for the
    // sizes, 8 for type and name, 16 for the rest.
    auto record = [&](WORD type, WORD name, const std::vector<unsigned char>& data) {
        dword(DWORD(data.size()));
        dword(32);
        word(0xFFFF);
        word(type);
        word(0xFFFF);
        word(name);
        dword(0);
        word(0x30);
        word(0x0409);
        dword(0);
        dword(0);
        // The size written above leaves out the padding that follows. Each record must start on a
        // 4-byte boundary, so 41 bytes of data would be followed by three zeros.
        out.insert(out.end(), data.begin(), data.end());
        while (out.size() % 4) out.push_back(0);
    };
    record(0, 0, {});
    for (const auto& b : bitmaps) record(2, b.first, b.second);
    return out;
}

// Builds a packed DIB as a bitmap resource stores it: header, palette, bits, with no file header.
// A negative h means top-down rows. The caller must pad each row in bits to 4 bytes. A clrUsed of
// 0 stands for the full palette of the depth, 16 entries at 4 bpp.
std::vector<unsigned char> Dib(LONG w, LONG h, WORD bpp, const std::vector<RGBQUAD>& palette,
                               const std::vector<unsigned char>& bits, DWORD clrUsed = 0) {
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = bpp;
    bi.biClrUsed = clrUsed;
    std::vector<unsigned char> out(sizeof bi);
    std::memcpy(out.data(), &bi, sizeof bi);
    for (const RGBQUAD& q : palette) {
        const auto* p = reinterpret_cast<const unsigned char*>(&q);
        out.insert(out.end(), p, p + 4);
    }
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

TEST_F(Gdi, LoadBitmapDecodesDibResources) {
    // RGBQUAD holds blue, green, red and a reserved byte, in that order, which is why red is {0,
    // 0, 255, 0}.
    std::vector<RGBQUAD> pal16(16, RGBQUAD{0, 0, 0, 0});
    pal16[1] = RGBQUAD{0, 0, 255, 0};      // red
    pal16[2] = RGBQUAD{0, 255, 0, 0};      // green
    pal16[3] = RGBQUAD{255, 0, 0, 0};      // blue
    pal16[15] = RGBQUAD{255, 255, 255, 0}; // white
    // 3x2 at 4 bpp, bottom-up: the bottom row (black, white, red) comes first.
    auto four = Dib(3, 2, 4, pal16, {0x0F, 0x10, 0, 0, 0x12, 0x30, 0, 0});
    // 2x1 at 24 bpp, top-down (negative height): blue, yellow.
    auto rgb = Dib(2, -1, 24, {}, {255, 0, 0, 0, 255, 255, 0, 0});
    // 2x2 at 1 bpp with a two-colour palette.
    auto mono = Dib(2, 2, 1, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}}, {0x80, 0, 0, 0, 0x40, 0, 0, 0});
    // 8 bpp claiming 4x4 pixels with only one row of bits.
    auto cut = Dib(4, 4, 8, std::vector<RGBQUAD>(2), {0, 1, 0, 1}, 2);
    // Both are static: the buffer whose address is registered stays in place until the process
    // ends, and registration happens once even if the test is repeated.
    static std::vector<unsigned char> res = MakeRes({{201, four}, {202, rgb}, {203, mono}, {204, cut}});
    static bool registered = tp::RegisterModuleResources(&res, res.data(), res.size());
    ASSERT_TRUE(registered);
    HMODULE self = GetModuleHandleA(nullptr);

    HBITMAP b4 = LoadBitmapA(self, MAKEINTRESOURCEA(201));
    ASSERT_NE(b4, nullptr);
    QImage i4 = tp::BitmapToImage(b4);
    ASSERT_EQ(i4.size(), QSize(3, 2));
    // The second stored row, 0x12 0x30, holds the palette indices 1, 2, 3, one per half byte, high
    // half first. Stored bottom-up, it is the top row of the image.
    EXPECT_EQ(i4.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(i4.pixelColor(1, 0), QColor(0, 255, 0));
    EXPECT_EQ(i4.pixelColor(2, 0), QColor(0, 0, 255));
    EXPECT_EQ(i4.pixelColor(0, 1), QColor(0, 0, 0));
    EXPECT_EQ(i4.pixelColor(1, 1), QColor(255, 255, 255));
    EXPECT_EQ(i4.pixelColor(2, 1), QColor(255, 0, 0));
    BITMAP bm{};
    GetObjectA(b4, sizeof bm, &bm);
    // The bitmap reports the depth of the resource, not the 32 bits of the display.
    EXPECT_EQ(bm.bmBitsPixel, 4);

    HBITMAP b24 = LoadBitmapA(self, MAKEINTRESOURCEA(202));
    QImage i24 = tp::BitmapToImage(b24);
    ASSERT_EQ(i24.size(), QSize(2, 1));
    // Pixels at 24 bpp are stored blue, green, red: 255, 0, 0 is blue and 0, 255, 255 is yellow.
    // The last two bytes only pad the row from 6 to 8.
    EXPECT_EQ(i24.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(i24.pixelColor(1, 0), QColor(255, 255, 0));

    HBITMAP b1 = LoadBitmapA(self, MAKEINTRESOURCEA(203));
    QImage i1 = tp::BitmapToImage(b1);
    ASSERT_EQ(i1.size(), QSize(2, 2));
    // The highest bit is the leftmost pixel: 0x80 sets x = 0 in the bottom row, 0x40 sets x = 1 in
    // the top row.
    EXPECT_EQ(i1.pixelColor(0, 1), QColor(255, 255, 255)) << "first stored row is the bottom one";
    EXPECT_EQ(i1.pixelColor(1, 0), QColor(255, 255, 255));
    EXPECT_EQ(i1.pixelColor(0, 0), QColor(0, 0, 0));

    // Four rows of 4 bytes need 16 bytes and only 4 are there. The colour count of 2 matches the
    // short palette, so it is the bits that fall short.
    EXPECT_EQ(LoadBitmapA(self, MAKEINTRESOURCEA(204)), nullptr) << "truncated bits";
    EXPECT_EQ(LoadBitmapA(self, MAKEINTRESOURCEA(299)), nullptr) << "no such resource";
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(32754)), nullptr);
    EXPECT_TRUE(tp::BitmapToImage(reinterpret_cast<HBITMAP>(0x999)).isNull());
    for (HBITMAP b : {b4, b24, b1}) EXPECT_TRUE(DeleteObject(b));
}

}  // namespace
