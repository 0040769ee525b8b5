// TBitmap: pixel formats and their conversions, scan lines, BMP files, transparency and change events.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/vcl/Graphics.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/Pixels.h"

namespace {

std::unique_ptr<TBitmap> Sample(TPixelFormat format) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(format);
  b->SetSize(6, 4);
  // Colours every format can hold: black, white, and the primaries of the 16-colour table.
  const TColor colours[] = {clBlack, clWhite, clRed, clLime, clBlue, clYellow};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) b->Canvas()->SetPixels(x, y, colours[(x + y) % 6]);
  return b;
}

TEST(BitmapFormats, ConversionsKeepColoursTheNewDepthCanHold) {
  struct Step {
    TPixelFormat from, to;
    bool mono;
  };
  for (const Step& s : {Step{pf24bit, pf8bit, false}, Step{pf32bit, pf4bit, false}, Step{pf8bit, pf24bit, false},
                        Step{pf4bit, pf32bit, false}, Step{pf24bit, pf15bit, false}, Step{pf24bit, pf1bit, true}}) {
    auto b = Sample(s.from);
    b->SetPixelFormat(s.to);
    EXPECT_EQ(b->PixelFormat(), s.to);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x) {
        const TColor expected = [&] {
          const TColor colours[] = {clBlack, clWhite, clRed, clLime, clBlue, clYellow};
          const TColor c = colours[(x + y) % 6];
          if (!s.mono) return c;
          return c == clWhite || c == clYellow ? clWhite : clBlack;  // whichever of the two is nearer
        }();
        ASSERT_EQ(b->Canvas()->Pixels(x, y), expected) << s.from << "->" << s.to << " at " << x << "," << y;
      }
    }
  }
}

TEST(BitmapFormats, ScanLinesRunTopDownInTheFormatsOwnLayout) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(3, 2);
  auto* top = static_cast<Byte*>(b.ScanLine(0));
  top[0] = 0x30;  // blue
  top[1] = 0x20;  // green
  top[2] = 0x10;  // red
  auto* bottom = static_cast<Byte*>(b.ScanLine(1));
  bottom[3 * 2 + 2] = 0xFF;
  EXPECT_EQ(b.Canvas()->Pixels(0, 0), static_cast<TColor>(RGB(0x10, 0x20, 0x30)));
  EXPECT_EQ(b.Canvas()->Pixels(2, 1) & 0xFF, 0xFF);

  // Drawing after a scan-line write sees it, and a later scan line sees the drawing.
  b.Canvas()->SetPixels(1, 0, clBlue);
  auto* again = static_cast<Byte*>(b.ScanLine(0));
  EXPECT_EQ(again[3], 0xFF) << "BGR order: blue first";
  EXPECT_EQ(again[0], 0x30);

  TBitmap argb;
  argb.SetPixelFormat(pf32bit);
  argb.SetSize(2, 2);
  auto* px = static_cast<Byte*>(argb.ScanLine(1));
  px[0] = 1;
  px[1] = 2;
  px[2] = 3;
  px[3] = 128;
  EXPECT_EQ(static_cast<Byte*>(argb.ScanLine(1))[3], 128) << "the alpha byte is kept";
  EXPECT_THROW(argb.ScanLine(2), EInvalidGraphicOperation);
  EXPECT_THROW(argb.ScanLine(-1), EInvalidGraphicOperation);
}

TEST(BitmapFiles, SaveAndLoadRoundTripEveryDepth) {
  TempDir dir;
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit}) {
    auto b = Sample(f == pf16bit ? pf24bit : f);
    if (f == pf16bit) b->SetPixelFormat(pf16bit);
    const std::string file = dir.file("round.bmp");
    b->SaveToFile(file);
    TBitmap back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Width(), 6);
    EXPECT_EQ(back.Height(), 4);
    EXPECT_EQ(back.PixelFormat(), f);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(back.Canvas()->Pixels(x, y), b->Canvas()->Pixels(x, y)) << f;
  }
}

TEST(BitmapFiles, DamagedDataIsRefusedWithTheGraphicError) {
  auto b = Sample(pf24bit);
  TMemoryStream good;
  b->SaveToStream(&good);
  const std::string bytes(static_cast<const char*>(good.Memory()), static_cast<size_t>(good.Size()));

  auto load = [](const std::string& data) {
    TMemoryStream s;
    s.WriteBuffer(data.data(), static_cast<Int64>(data.size()));
    s.SetPosition(0);
    TBitmap t;
    t.LoadFromStream(&s);
  };
  EXPECT_NO_THROW(load(bytes));
  EXPECT_THROW(load(bytes.substr(0, bytes.size() - 10)), EInvalidGraphic) << "truncated pixels";
  EXPECT_THROW(load("XX" + bytes.substr(2)), EInvalidGraphic) << "not a bitmap";
  std::string huge = bytes;
  const std::int32_t width = 100000;
  std::memcpy(&huge[18], &width, 4);
  EXPECT_THROW(load(huge), EInvalidGraphic) << "absurd size";
  std::string zeroDepth = bytes;
  zeroDepth[28] = 7;
  EXPECT_THROW(load(zeroDepth), EInvalidGraphic) << "unknown depth";
  EXPECT_THROW(load(""), EInvalidGraphic);
}

TEST(BitmapTransparency, BottomLeftPixelIsTheDefaultKeyAndDrawLeavesItOut) {
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(4, 4);
  glyph.Canvas()->Brush()->SetColor(clLime);
  glyph.Canvas()->FillRect(Rect(0, 0, 4, 4));
  glyph.Canvas()->SetPixels(1, 1, clRed);
  EXPECT_EQ(glyph.TransparentColor(), clLime);
  EXPECT_EQ(glyph.TransparentMode(), tmAuto);
  glyph.SetTransparent(true);

  TBitmap target;
  target.SetPixelFormat(pf24bit);
  target.SetSize(8, 8);
  target.Canvas()->Brush()->SetColor(clNavy);
  target.Canvas()->FillRect(Rect(0, 0, 8, 8));
  target.Canvas()->Draw(2, 2, &glyph);
  EXPECT_EQ(target.Canvas()->Pixels(2, 2), clNavy);
  EXPECT_EQ(target.Canvas()->Pixels(3, 3), clRed);

  glyph.SetTransparentColor(clRed);
  EXPECT_EQ(glyph.TransparentMode(), tmFixed);
  target.Canvas()->Draw(2, 2, &glyph);
  EXPECT_EQ(target.Canvas()->Pixels(2, 2), clLime);

  // The mask is white where the key colour is.
  HBITMAP mask = glyph.MaskHandle();
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, mask);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST(BitmapEvents, OnChangeFiresOnlyForRealChanges) {
  TBitmap b;
  int changes = 0;
  b.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  b.SetSize(5, 5);
  EXPECT_EQ(changes, 1);
  b.SetWidth(5);
  b.SetPixelFormat(b.PixelFormat());
  b.SetTransparent(false);
  b.SetTransparentMode(tmAuto);
  EXPECT_EQ(changes, 1) << "setting a value it already has changes nothing";
  b.Canvas()->FillRect(Rect(0, 0, 2, 2));
  EXPECT_EQ(changes, 2) << "drawing on the canvas is a change";
  b.SetTransparent(true);
  EXPECT_EQ(changes, 3);
}

TEST(BitmapAssign, CopiesPixelsFormatAndTransparency) {
  auto a = Sample(pf8bit);
  a->SetTransparentColor(clRed);
  TBitmap b;
  b.Assign(a.get());
  EXPECT_EQ(b.PixelFormat(), pf8bit);
  EXPECT_EQ(b.TransparentColor(), clRed);
  a->Canvas()->SetPixels(0, 0, clWhite);
  EXPECT_EQ(b.Canvas()->Pixels(0, 0), clBlack) << "a copy, not a shared image";
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
}

TEST(BitmapMonochrome, MaskTurnsTheKeyColourWhite) {
  auto b = Sample(pf24bit);
  b->Mask(clRed);
  EXPECT_TRUE(b->Monochrome());
  EXPECT_EQ(b->Canvas()->Pixels(2, 0), clWhite);  // (2 + 0) % 6 = red
  EXPECT_EQ(b->Canvas()->Pixels(1, 0), clBlack);  // white becomes black: it is not the key
}

TEST(CanvasOps, CopyRectReadsBackAndStretchDrawScales) {
  auto src = Sample(pf24bit);
  TBitmap dst;
  dst.SetPixelFormat(pf24bit);
  dst.SetSize(12, 8);
  dst.Canvas()->CopyRect(Rect(0, 0, 6, 4), src->Canvas(), Rect(0, 0, 6, 4));
  EXPECT_EQ(dst.Canvas()->Pixels(2, 0), clRed);
  dst.Canvas()->StretchDraw(Rect(0, 0, 12, 8), src.get());
  EXPECT_EQ(dst.Canvas()->Pixels(4, 0), clRed);
  EXPECT_EQ(dst.Canvas()->Pixels(5, 1), clRed);
  dst.Canvas()->SetCopyMode(cmDstInvert);
  dst.Canvas()->CopyRect(Rect(0, 0, 1, 1), src->Canvas(), Rect(0, 0, 1, 1));
  EXPECT_EQ(dst.Canvas()->Pixels(0, 0), static_cast<TColor>(0xFFFFFF & ~ColorToRGB(clBlack)));
}

TEST(CanvasOps, PenModesAndTextHelpers) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(40, 20);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, 40, 20));
  c->Pen()->SetMode(pmNotXor);
  c->Pen()->SetColor(clBlack);
  c->MoveTo(0, 5);
  c->LineTo(30, 5);
  EXPECT_EQ(c->Pixels(3, 5), clBlack);
  c->MoveTo(0, 5);
  c->LineTo(30, 5);
  EXPECT_EQ(c->Pixels(3, 5), clWhite);
  c->Font()->SetName("Arial");
  c->Font()->SetHeight(-12);
  EXPECT_EQ(c->Font()->Size(), 9);
  EXPECT_GT(c->TextWidth("Wide"), c->TextWidth("I"));
  EXPECT_EQ(c->TextHeight("x"), c->TextExtent("Anything").cy);
}

TEST(CanvasOps, AFontGivenTheSameDescriptionKeepsItsHandle) {
  TFont source;
  source.SetName("Arial");
  source.SetHeight(-12);
  source.SetColor(clRed);
  TFont font;
  int changes = 0;
  font.OnChange = [&](TObject*) { ++changes; };
  font.Assign(&source);
  const HFONT handle = font.Handle();
  // Selected, a dropped handle would live on: a new one could not take its address.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, handle);
  // The colour is no part of the handle: still a change, the same handle.
  source.SetColor(clBlue);
  font.Assign(&source);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(font.Color(), clBlue);
  EXPECT_EQ(font.Handle(), handle);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Any other attribute makes a handle that describes it.
  source.SetStyle(TFontStyles() << fsBold);
  font.Assign(&source);
  EXPECT_EQ(changes, 3);
  LOGFONTA lf;
  ASSERT_EQ(GetObjectA(font.Handle(), sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfHeight, -12);
}

TEST(ColorValues, SystemColoursAndNames) {
  EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<std::int32_t>(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
  EXPECT_EQ(ColorToRGB(clNone), 0x1FFFFFFF);
  EXPECT_EQ(ColorToString(clSkyBlue), "clSkyBlue");
  EXPECT_EQ(ColorToString(0x123456), "$00123456");
  EXPECT_EQ(StringToColor("clbtnface"), clBtnFace);
  EXPECT_EQ(StringToColor("$00FF00"), clLime);
  EXPECT_THROW(StringToColor("not a colour"), EConvertError);
}

TEST(PatternBitmaps, ACheckerboardOfTheTwoColoursSharedPerPair) {
  TBitmap* a = AllocPatternBitmap(clWhite, clBlue);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Width(), 8);
  EXPECT_EQ(a->Height(), 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(a->Canvas()->Pixels(x, y), (x + y) % 2 ? clBlue : clWhite) << x << "," << y;
  EXPECT_EQ(AllocPatternBitmap(clWhite, clBlue), a);
  EXPECT_NE(AllocPatternBitmap(clBlue, clWhite), a);
  // A brush of it fills with the pattern.
  Surface s(4, 2);
  TCanvas canvas;
  canvas.SetHandle(s.dc());
  canvas.Brush()->SetBitmap(a);
  canvas.FillRect(Rect(0, 0, 4, 2));
  canvas.SetHandle(nullptr);
  EXPECT_EQ(s.at(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(s.at(1, 0), RGB(0, 0, 255));
  EXPECT_EQ(s.at(0, 1), RGB(0, 0, 255));
}

}  // namespace
