// Device contexts: clipping, saved states, origins, focus rectangles, regions, contexts over any image.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/qt/GdiBackend.h"
#include "tests/support/gui/Pixels.h"

namespace {

TEST(Clipping, AnExcludedRectangleStaysUntouched) {
  Surface s(30, 30);
  ExcludeClipRect(s.dc(), 10, 10, 20, 20);
  RECT all{0, 0, 30, 30};
  FillRect(s.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(s.CountNot(0xFFFFFF, 10, 10, 20, 20), 0);
  EXPECT_EQ(s.CountNot(0x000000, 0, 0, 30, 10), 0);
  EXPECT_EQ(s.at(20, 15), 0x000000u);
  RECT box;
  EXPECT_EQ(GetClipBox(s.dc(), &box), COMPLEXREGION);
  EXPECT_EQ(box.right, 30);
}

TEST(Clipping, ARegionLimitsDrawingAndSaveRestoreBringsBackTheOldState) {
  Surface s(40, 40);
  HRGN ellipse = CreateEllipticRgn(0, 0, 40, 40);
  const int saved = SaveDC(s.dc());
  SelectClipRgn(s.dc(), ellipse);
  SetTextColor(s.dc(), RGB(1, 2, 3));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 40, 40};
  FillRect(s.dc(), &all, red);
  EXPECT_EQ(s.at(20, 20), RGB(255, 0, 0));
  EXPECT_EQ(s.at(0, 0), RGB(255, 255, 255)) << "the corner is outside the ellipse";
  ASSERT_TRUE(RestoreDC(s.dc(), saved));
  EXPECT_EQ(GetTextColor(s.dc()), RGB(0, 0, 0));
  FillRect(s.dc(), &all, red);
  EXPECT_EQ(s.at(0, 0), RGB(255, 0, 0)) << "the clip went with the restored state";
  EXPECT_FALSE(RestoreDC(s.dc(), saved)) << "a level can be restored once";
  DeleteObject(red);
  DeleteObject(ellipse);
}

TEST(Clipping, RegionsCombineAndAnswerHitTests) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(r, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(r, 12, 12));
  EXPECT_FALSE(PtInRegion(r, 12, 2));
  EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), SIMPLEREGION);
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
  const POINT tri[3] = {{0, 0}, {20, 0}, {0, 20}};
  HRGN t = CreatePolygonRgn(tri, 3, WINDING);
  EXPECT_TRUE(PtInRegion(t, 2, 2));
  EXPECT_FALSE(PtInRegion(t, 18, 18));
  for (HRGN h : {a, b, r, t}) DeleteObject(h);
}

// A clipping call narrows the clip the context has, it never starts over from the whole surface: after two calls
// only what both let through is drawn, and the clip box says so. Each call is in the coordinates of its time.
TEST(Clipping, ASecondCallNarrowsWhatTheFirstLeft) {
  const auto rectRegion = [](HDC dc, int l, int t, int r, int b, int mode) {
    HRGN rgn = CreateRectRgn(l, t, r, b);
    ExtSelectClipRgn(dc, rgn, mode);
    DeleteObject(rgn);
  };
  const struct {
    const char* what;
    std::function<void(HDC)> first, second;
    RECT box;  // in the logical coordinates the context has at the end
    int kind;
  } cases[] = {
      {"intersect, then intersect",
       [](HDC dc) { IntersectClipRect(dc, 2, 3, 20, 15); },
       [](HDC dc) { IntersectClipRect(dc, 8, 1, 30, 12); },
       {8, 3, 20, 12},
       SIMPLEREGION},
      {"intersect, then intersect apart",
       [](HDC dc) { IntersectClipRect(dc, 2, 3, 20, 15); },
       [](HDC dc) { IntersectClipRect(dc, 22, 18, 30, 25); },
       {0, 0, 0, 0},
       NULLREGION},
      {"exclude, then intersect",
       [](HDC dc) { ExcludeClipRect(dc, 0, 0, 30, 10); },
       [](HDC dc) { IntersectClipRect(dc, 5, 4, 25, 22); },
       {5, 10, 25, 22},
       SIMPLEREGION},
      {"a region, then intersect",
       [&](HDC dc) { rectRegion(dc, 0, 0, 15, 30, RGN_COPY); },
       [](HDC dc) { IntersectClipRect(dc, 5, 12, 30, 20); },
       {5, 12, 15, 20},
       SIMPLEREGION},
      {"intersect, then a region anded",
       [](HDC dc) { IntersectClipRect(dc, 2, 3, 20, 15); },
       [&](HDC dc) { rectRegion(dc, 11, 0, 30, 30, RGN_AND); },
       {11, 3, 20, 15},
       SIMPLEREGION},
      {"intersect, then intersect with the origin moved",
       [](HDC dc) { IntersectClipRect(dc, 0, 0, 20, 20); },
       [](HDC dc) {
         SetWindowOrgEx(dc, -10, -6, nullptr);
         IntersectClipRect(dc, 0, 0, 20, 20);
       },
       {0, 0, 10, 14},
       SIMPLEREGION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Surface s(30, 30);
    c.first(s.dc());
    c.second(s.dc());
    RECT box{-1, -1, -1, -1};
    EXPECT_EQ(GetClipBox(s.dc(), &box), c.kind);
    EXPECT_EQ((std::vector<LONG>{box.left, box.top, box.right, box.bottom}),
              (std::vector<LONG>{c.box.left, c.box.top, c.box.right, c.box.bottom}));
    // Drawing obeys the same clip: exactly the box's pixels turn black.
    SetWindowOrgEx(s.dc(), 0, 0, nullptr);
    const RECT all{0, 0, 30, 30};
    FillRect(s.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const int area = (c.box.right - c.box.left) * (c.box.bottom - c.box.top);
    EXPECT_EQ(s.CountNot(0xFFFFFF, 0, 0, 30, 30), area);
  }
}

TEST(Origins, WindowOriginShiftsDrawingAndBrushOriginShiftsPatterns) {
  Surface s(20, 20);
  SetWindowOrgEx(s.dc(), -5, -5, nullptr);
  SetPixel(s.dc(), 0, 0, RGB(255, 0, 0));
  EXPECT_EQ(s.at(0, 0), RGB(255, 0, 0)) << "GetPixel uses the same origin";
  SetWindowOrgEx(s.dc(), 0, 0, nullptr);
  EXPECT_EQ(s.at(5, 5), RGB(255, 0, 0));

  // A 2 × 1 pattern of black and white moved by the brush origin.
  HBITMAP pattern = CreateBitmap(2, 1, 1, 32, nullptr);
  HDC p = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(p, pattern);
  SetPixel(p, 0, 0, RGB(0, 0, 0));
  SetPixel(p, 1, 0, RGB(255, 255, 255));
  SelectObject(p, old);
  DeleteDC(p);
  HBRUSH brush = CreatePatternBrush(pattern);
  RECT row{0, 10, 4, 11};
  FillRect(s.dc(), &row, brush);
  EXPECT_EQ(s.at(0, 10), 0x000000u);
  SetBrushOrgEx(s.dc(), 1, 0, nullptr);
  FillRect(s.dc(), &row, brush);
  EXPECT_EQ(s.at(0, 10), 0xFFFFFFu);
  DeleteObject(brush);
  DeleteObject(pattern);
}

TEST(FocusRect, DrawnTwiceRestoresTheImageExactly) {
  Surface s(30, 20, RGB(212, 208, 200));
  HBRUSH b = CreateSolidBrush(RGB(10, 36, 106));
  RECT half{0, 0, 15, 20};
  FillRect(s.dc(), &half, b);
  DeleteObject(b);
  const std::string before = s.Snapshot();
  RECT r{3, 4, 27, 16};
  DrawFocusRect(s.dc(), &r);
  EXPECT_NE(s.Snapshot(), before);
  EXPECT_EQ(s.at(10, 10), RGB(10, 36, 106)) << "the inside is not touched";
  EXPECT_NE(s.at(3, 4), RGB(10, 36, 106)) << "dotted: the first pixel is inverted";
  EXPECT_EQ(s.at(4, 4), RGB(10, 36, 106)) << "dotted: its neighbour is not";
  DrawFocusRect(s.dc(), &r);
  EXPECT_EQ(s.Snapshot(), before);
}

TEST(Objects, SelectedObjectsSurviveDeletionUntilReleased) {
  Surface s(10, 10);
  HBRUSH b = CreateSolidBrush(RGB(0, 128, 0));
  HGDIOBJ old = SelectObject(s.dc(), b);
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_EQ(GetObjectType(b), static_cast<DWORD>(OBJ_BRUSH)) << "still selected, so still alive";
  PatBlt(s.dc(), 0, 0, 10, 10, PATCOPY);
  EXPECT_EQ(s.at(5, 5), RGB(0, 128, 0));
  SelectObject(s.dc(), old);
  EXPECT_EQ(GetObjectType(b), 0u) << "freed when let go";
  EXPECT_FALSE(DeleteObject(b));
  EXPECT_EQ(SelectObject(s.dc(), b), nullptr) << "a dead handle is refused";
}

TEST(Objects, GetObjectDescribesEachKind) {
  HPEN pen = CreatePen(PS_DOT, 3, RGB(1, 2, 3));
  LOGPEN lp;
  ASSERT_EQ(GetObject(pen, sizeof(lp), &lp), static_cast<int>(sizeof(lp)));
  EXPECT_EQ(lp.lopnStyle, PS_DOT);
  EXPECT_EQ(lp.lopnWidth.x, 3);
  HBITMAP bmp = CreateBitmap(7, 5, 1, 8, nullptr);
  BITMAP bm;
  GetObject(bmp, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 7);
  EXPECT_EQ(bm.bmBitsPixel, 8);
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(dc)), static_cast<DWORD>(OBJ_MEMDC));
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  // A memory context still holding its first bitmap makes monochrome compatible bitmaps.
  HBITMAP compat = CreateCompatibleBitmap(dc, 4, 4);
  GetObject(compat, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(compat);
  DeleteDC(dc);
  DeleteObject(pen);
  DeleteObject(bmp);
}

TEST(ImageContexts, DrawAtTheirOriginInsideTheirVisibleArea) {
  QImage backing(50, 50, QImage::Format_ARGB32_Premultiplied);
  backing.fill(Qt::white);
  QRect drawn;
  HDC dc = platform_detail::gdi::CreateImageDC(&backing, QPoint(10, 20), QRegion(10, 20, 20, 10),
                                               [&](const QRect& r) { drawn |= r; });
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(backing.pixel(10, 20), qRgb(0, 0, 0));
  EXPECT_EQ(backing.pixel(29, 29), qRgb(0, 0, 0));
  EXPECT_EQ(backing.pixel(30, 20), qRgb(255, 255, 255));
  EXPECT_EQ(backing.pixel(9, 20), qRgb(255, 255, 255));
  EXPECT_EQ(drawn, QRect(10, 20, 20, 10)) << "the owner hears where pixels changed";
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 20);
  DeleteDC(dc);
}

// The clip a context worked out for one drawing is used for the next only while nothing it came from changed:
// the clip region (replaced or moved in place), the visible area, the origin, the image's size.
TEST(ImageContexts, EachDrawingTakesTheClipAsItIsThen) {
  QImage backing(40, 20, QImage::Format_RGB32);
  backing.fill(Qt::white);
  HDC dc = platform_detail::gdi::CreateImageDC(&backing);
  const RECT all{0, 0, 40, 20};
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  auto fillWith = [&](QRgb colour) {
    backing.fill(Qt::white);
    HBRUSH brush = CreateSolidBrush(RGB(qRed(colour), qGreen(colour), qBlue(colour)));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  };
  IntersectClipRect(dc, 0, 0, 10, 10);
  fillWith(qRgb(0, 0, 0));
  EXPECT_EQ(backing.pixel(5, 5), qRgb(0, 0, 0));
  EXPECT_EQ(backing.pixel(15, 5), qRgb(255, 255, 255));
  OffsetClipRgn(dc, 10, 0);
  fillWith(qRgb(0, 0, 0));
  EXPECT_EQ(backing.pixel(5, 5), qRgb(255, 255, 255));
  EXPECT_EQ(backing.pixel(15, 5), qRgb(0, 0, 0));
  HRGN right = CreateRectRgn(30, 0, 40, 20);
  SelectClipRgn(dc, right);
  DeleteObject(right);
  fillWith(qRgb(0, 0, 0));
  EXPECT_EQ(backing.pixel(15, 5), qRgb(255, 255, 255));
  EXPECT_EQ(backing.pixel(35, 15), qRgb(0, 0, 0));
  dc->visible = QRegion(0, 0, 34, 20);
  fillWith(qRgb(0, 0, 0));
  EXPECT_EQ(backing.pixel(35, 15), qRgb(255, 255, 255));
  EXPECT_EQ(backing.pixel(32, 15), qRgb(0, 0, 0));
  backing = QImage(31, 20, QImage::Format_RGB32);
  fillWith(qRgb(0, 0, 0));
  EXPECT_EQ(backing.pixel(30, 15), qRgb(0, 0, 0));
  SelectClipRgn(dc, nullptr);
  FillRect(dc, &all, black);
  EXPECT_EQ(backing.pixel(0, 0), qRgb(0, 0, 0));
  DeleteDC(dc);
}

// Texts are drawn from the glyphs their first shaping kept: pixel for pixel what the painter draws of the text,
// the first time and the next, in plain, bold, italic and unsmoothed fonts and in scripts that shape and run
// right to left inside a line; and their widths are what the font's metrics measure.
TEST(ImageContexts, TextDrawnAgainIsThePaintersTextPixelForPixel) {
  const char* const texts[] = {"Archive Archive 229",
                               "Version on the Web",
                               "  spaced  out  ",
                               "office ffi fl",
                               "na\u00efve caf\u00e9 \u2014 \u00bd",
                               "\u05e9\u05dc\u05d5\u05dd abc 12",
                               "\u0645\u0631\u062d\u0628\u0627 x",
                               "Wy\u0301 Tj AV",
                               "done \u2713 \u2192 \u2605 \u0416\u0437",
                               "soft\u00adhyphen\u00ad",
                               "tail_ "};
  struct Face {
    const char* name;
    int height, weight;
    BYTE italic, quality;
  } faces[] = {{"Tahoma", -11, FW_NORMAL, 0, DEFAULT_QUALITY},
               {"Tahoma", -11, FW_BOLD, 0, DEFAULT_QUALITY},
               {"DejaVu Sans", -13, FW_NORMAL, 1, DEFAULT_QUALITY},
               {"Tahoma", -12, FW_NORMAL, 0, NONANTIALIASED_QUALITY}};
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    for (const Face& face : faces) {
      LOGFONTA lf;
      lf.lfHeight = face.height;
      lf.lfWeight = face.weight;
      lf.lfItalic = face.italic;
      lf.lfQuality = face.quality;
      std::strncpy(lf.lfFaceName, face.name, LF_FACESIZE - 1);
      HFONT font = CreateFontIndirectA(&lf);
      for (const char* text : texts) {
        QImage expected(240, 24, format);
        expected.fill(Qt::white);
        {
          const QFont& qfont = platform_detail::gdi::QtFont(font);
          QPainter p(&expected);
          p.setRenderHint(QPainter::TextAntialiasing, qfont.styleStrategy() != QFont::NoAntialias);
          p.setClipRect(QRect(3, 2, 237, 22));
          p.translate(3, 2);
          p.setFont(qfont);
          p.setPen(QColor(20, 40, 60));
          p.drawText(QPointF(0, QFontMetrics(qfont).ascent()), QString::fromUtf8(text));
        }
        for (int time = 0; time < 2; ++time) {
          QImage drawn(240, 24, format);
          drawn.fill(Qt::white);
          HDC dc = platform_detail::gdi::CreateImageDC(&drawn);
          HGDIOBJ old = SelectObject(dc, font);
          SetBkMode(dc, TRANSPARENT);
          SetTextColor(dc, RGB(20, 40, 60));
          RECT r{3, 2, 240, 24};
          DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_NOPREFIX);
          SIZE size;
          GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
          EXPECT_EQ(size.cx,
                    QFontMetrics(platform_detail::gdi::QtFont(font)).horizontalAdvance(QString::fromUtf8(text)))
              << face.name << " " << text;
          SelectObject(dc, old);
          DeleteDC(dc);
          EXPECT_TRUE(drawn == expected) << face.name << " " << face.weight << " " << text << " time " << time;
        }
      }
      DeleteObject(font);
    }
  }
}

}  // namespace
