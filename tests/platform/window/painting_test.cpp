// Painting into the backing image: update regions, drawing outside WM_PAINT, scrolling, graphic controls,
// double buffering and a parent painting a child's background into a given context.

#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/qt/HostWidget.h"
#include "platform/qt/WindowObject.h"
#include "tests/support/gui/FormTest.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

class Painting : public FormTest {};

// A colour of its own for every 3 x 2 cell of a 100 x 80 client area, so a pixel that lands one off is seen.
void PaintCells(HWND window) {
  HDC dc = GetDC(window);
  for (int y = 0; y < 80; y += 2) {
    for (int x = 0; x < 100; x += 3) {
      const RECT cell{x, y, x + 3, y + 2};
      HBRUSH brush = CreateSolidBrush(RGB(x * 2, y * 3, (x + y) % 256));
      FillRect(dc, &cell, brush);
      DeleteObject(brush);
    }
  }
  ReleaseDC(window, dc);
}

// A window gets its picture when something is drawn into it or it shows, not when it is made or laid out: a
// window that is sized over and over before it shows, or only measures text, costs no picture. What it shows then
// is white where nothing was drawn, and a picture kept through a resize keeps what was drawn.
TEST_F(Painting, AWindowGetsItsPictureWhenFirstDrawnIntoAndKeepsItThroughAResize) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(HInstance, "PlainWindow", &wc)) {
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PlainWindow";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  HWND hidden =
      CreateWindowExA(0, "PlainWindow", "", WS_CHILD, 10, 10, 120, 90, form->Handle(), nullptr, HInstance, nullptr);
  ASSERT_TRUE(hidden);
  for (int width : {60, 200, 140}) SetWindowPos(hidden, nullptr, 0, 0, width, 90, SWP_NOMOVE | SWP_NOZORDER);
  HDC dc = GetDC(hidden);
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "Measured", 8, &extent));
  EXPECT_GT(extent.cx, 0);
  EXPECT_TRUE(platform_detail::wnd::Live(hidden)->image.isNull()) << "measuring drew nothing";

  const RECT corner{0, 0, 10, 10};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(dc, &corner, red);
  DeleteObject(red);
  ReleaseDC(hidden, dc);
  const QImage& made = platform_detail::wnd::Live(hidden)->image;
  ASSERT_EQ(made.size(), QSize(140, 90)) << "the size the window has when it first draws";
  EXPECT_EQ(made.pixel(5, 5), QColor(Qt::red).rgb());
  EXPECT_EQ(made.pixel(100, 50), QColor(Qt::white).rgb());

  SetWindowPos(hidden, nullptr, 0, 0, 150, 100, SWP_NOMOVE | SWP_NOZORDER);
  const QImage& resized = platform_detail::wnd::Live(hidden)->image;
  ASSERT_EQ(resized.size(), QSize(150, 100));
  EXPECT_EQ(resized.pixel(5, 5), QColor(Qt::red).rgb()) << "kept through the resize";
  EXPECT_EQ(resized.pixel(145, 95), QColor(Qt::white).rgb());
  DestroyWindow(hidden);
}

// The colour the form shows on the screen at a point of a window's client area.
COLORREF OnScreen(TForm* form, HWND window, int x, int y) {
  QWidget* top = form->Handle()->host;
  const QPoint at = window->host->mapTo(top, QPoint(x, y));
  const QRgb shown = QGuiApplication::primaryScreen()->grabWindow(top->winId()).toImage().pixel(at);
  return RGB(qRed(shown), qGreen(shown), qBlue(shown));
}

// A window keeps a picture of what its children leave uncovered and no more: what lies under them never shows. A
// child that hides leaves its parent to paint what it uncovered, and one that covers it whole leaves it no picture.
TEST_F(Painting, AWindowKeepsAPictureOnlyOfWhatItsChildrenLeaveUncovered) {
  form->SetColor(clBlue);
  TRecorder* lower = AddRecorder("lower", Rect(0, 120, 400, 300));
  lower->PaintColor = clRed;
  lower->Invalidate();
  form->Invalidate();
  Pump();
  HWND__* f = platform_detail::wnd::Live(form->Handle());
  HWND__* l = platform_detail::wnd::Live(lower->Handle());
  const QPoint client = f->client.topLeft();
  EXPECT_EQ(f->imageRect, QRect(client, QSize(400, 120))) << "the part above the child";
  EXPECT_EQ(f->image.size(), QSize(400, 120));
  EXPECT_EQ(l->image.size(), QSize(400, 180)) << "the child lies outside its parent's picture: it keeps its own";
  EXPECT_EQ(OnScreen(form, form->Handle(), 200, 60), kBlue);
  EXPECT_EQ(OnScreen(form, form->Handle(), 200, 200), kRed);

  lower->SetVisible(false);
  Pump();
  EXPECT_EQ(f->image.size(), f->rect.size());
  EXPECT_EQ(OnScreen(form, form->Handle(), 200, 200), kBlue) << "the form paints what the child uncovered";
  EXPECT_EQ(OnScreen(form, form->Handle(), 200, 60), kBlue) << "kept through the change";

  lower->SetBoundsRect(Rect(0, 0, 400, 300));
  lower->SetVisible(true);
  Pump();
  EXPECT_EQ(f->imageRect.size(), f->rect.size() - QSize(400, 300)) << "only the frame, if the form has one";
  EXPECT_EQ(OnScreen(form, form->Handle(), 200, 60), kRed);
}

// A child that lies whole inside the part of its parent's picture (within a frame its parent draws around it) draws
// into that picture instead of keeping one of its own; so does a child of that child. The parent paints around them
// and not over them, paints what one uncovers as it hides or moves, and one that moves partly outside its parent
// keeps a picture of its own again.
TEST_F(Painting, ChildrenInsideTheirParentsPictureDrawIntoIt) {
  form->SetColor(clWhite);
  TRecorder* frame = AddRecorder("frame", Rect(10, 10, 210, 110));
  frame->PaintColor = clBlue;
  frame->Invalidate();
  auto* inner = new TRecorder(form, "inner", log);
  inner->PaintColor = clRed;
  inner->SetBoundsRect(Rect(10, 10, 190, 90));
  inner->SetParent(frame);
  auto* core = new TRecorder(form, "core", log);
  core->PaintColor = clGreen;
  core->SetBoundsRect(Rect(60, 20, 120, 60));
  core->SetParent(inner);
  Pump();
  HWND__* f = platform_detail::wnd::Live(frame->Handle());
  HWND__* i = platform_detail::wnd::Live(inner->Handle());
  HWND__* c = platform_detail::wnd::Live(core->Handle());
  HWND__* top = platform_detail::wnd::Live(form->Handle());
  EXPECT_EQ(platform_detail::wnd::PlaceOf(c).owner, top);
  EXPECT_EQ(platform_detail::wnd::PlaceOf(i).owner, top);
  EXPECT_TRUE(f->image.isNull() && i->image.isNull() && c->image.isNull()) << "one picture for them all";
  EXPECT_EQ(OnScreen(form, frame->Handle(), 5, 5), kBlue);
  EXPECT_EQ(OnScreen(form, frame->Handle(), 20, 20), kRed);
  EXPECT_EQ(OnScreen(form, frame->Handle(), 100, 50), kGreen);
  EXPECT_EQ(PixelAt(frame->Handle(), 100, 50), 0xFFFFFFFF) << "the frame's own context does not reach its children";

  frame->PaintClips.clear();
  inner->SetVisible(false);
  Pump();
  ASSERT_FALSE(frame->PaintClips.empty()) << "the frame paints what the child uncovered";
  EXPECT_EQ(frame->PaintClips.back(), Rect(10, 10, 190, 90));
  EXPECT_EQ(OnScreen(form, frame->Handle(), 100, 50), kBlue);

  inner->SetVisible(true);
  Pump();
  EXPECT_EQ(OnScreen(form, frame->Handle(), 20, 20), kRed);
  EXPECT_EQ(OnScreen(form, frame->Handle(), 100, 50), kGreen);

  inner->SetBoundsRect(Rect(100, 10, 280, 90));
  Pump();
  EXPECT_FALSE(i->image.isNull()) << "partly outside its parent, the child keeps a picture of its own again";
  EXPECT_EQ(OnScreen(form, frame->Handle(), 50, 50), kBlue) << "what the child uncovered";
  EXPECT_EQ(OnScreen(form, frame->Handle(), 120, 20), kRed);
  EXPECT_EQ(OnScreen(form, inner->Handle(), 80, 30), kGreen) << "its own child moved with it";
}

TEST_F(Painting, OnlyTheInvalidatedRectangleIsRepainted) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 80));
  ASSERT_EQ(PixelAt(a->Handle(), 50, 30), kWhite);
  a->PaintClips.clear();
  a->PaintColor = clRed;
  const RECT part{20, 10, 40, 30};
  InvalidateRect(a->Handle(), &part, FALSE);
  Pump();
  ASSERT_EQ(a->PaintClips.size(), 1u);
  EXPECT_EQ(a->PaintClips[0], Rect(20, 10, 40, 30));
  EXPECT_EQ(PixelAt(a->Handle(), 25, 15), kRed);
  EXPECT_EQ(PixelAt(a->Handle(), 39, 29), kRed);
  EXPECT_EQ(PixelAt(a->Handle(), 40, 15), kWhite) << "the right edge is outside";
  EXPECT_EQ(PixelAt(a->Handle(), 50, 50), kWhite);
}

TEST_F(Painting, InvalidationsCollectUntilThePaint) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 80));
  const int before = a->Paints;
  const RECT one{0, 0, 10, 10};
  const RECT two{50, 50, 60, 60};
  InvalidateRect(a->Handle(), &one, FALSE);
  InvalidateRect(a->Handle(), &two, FALSE);
  RECT pending;
  EXPECT_TRUE(GetUpdateRect(a->Handle(), &pending, FALSE));
  EXPECT_EQ(pending, (RECT{0, 0, 60, 60}));
  Pump();
  EXPECT_EQ(a->Paints, before + 1) << "one WM_PAINT for both";
  EXPECT_FALSE(GetUpdateRect(a->Handle(), &pending, FALSE));
  ValidateRect(a->Handle(), nullptr);
  InvalidateRect(a->Handle(), &one, FALSE);
  ValidateRect(a->Handle(), &one);
  Pump();
  EXPECT_EQ(a->Paints, before + 1) << "validated again before the loop came round";
}

TEST_F(Painting, AnInvertedLineDrawnTwiceThroughGetDCVanishes) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 80));
  auto dragLine = [&] {
    HDC dc = GetDC(a->Handle());
    SetROP2(dc, R2_NOT);
    MoveToEx(dc, 10, 5, nullptr);
    LineTo(dc, 10, 60);
    ReleaseDC(a->Handle(), dc);
  };
  dragLine();
  EXPECT_EQ(PixelAt(a->Handle(), 10, 30), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(a->Handle(), 11, 30), kWhite);
  dragLine();
  EXPECT_EQ(PixelAt(a->Handle(), 10, 30), kWhite);
  EXPECT_EQ(a->Paints, 1) << "drawing outside a paint asks for no paint";
}

TEST_F(Painting, ScrollWindowExMovesThePixelsAndInvalidatesTheStrip) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 90));
  a->AnswerErase = true;
  {
    HDC dc = GetDC(a->Handle());
    const RECT band{0, 20, 100, 30};
    HBRUSH blue = CreateSolidBrush(kBlue);
    FillRect(dc, &band, blue);
    DeleteObject(blue);
    ReleaseDC(a->Handle(), dc);
  }
  RECT uncovered;
  const int kind = ScrollWindowEx(a->Handle(), 0, -10, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE);
  EXPECT_EQ(kind, SIMPLEREGION);
  EXPECT_EQ(uncovered, (RECT{0, 70, 100, 80}));
  EXPECT_EQ(PixelAt(a->Handle(), 50, 12), kBlue) << "the band moved up by 10";
  EXPECT_EQ(PixelAt(a->Handle(), 50, 22), kWhite);
  RECT pending;
  ASSERT_TRUE(GetUpdateRect(a->Handle(), &pending, FALSE));
  EXPECT_EQ(pending, (RECT{0, 70, 100, 80}));
  a->PaintColor = clRed;
  a->PaintClips.clear();
  Pump();
  ASSERT_EQ(a->PaintClips.size(), 1u);
  EXPECT_EQ(a->PaintClips[0], Rect(0, 70, 100, 80));
  EXPECT_EQ(PixelAt(a->Handle(), 50, 75), kRed);
  EXPECT_EQ(PixelAt(a->Handle(), 50, 12), kBlue);
}

TEST_F(Painting, ScrollingWithinAClipKeepsTheRestAndMovesPendingInvalidation) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 90));
  const RECT stale{0, 40, 100, 50};
  InvalidateRect(a->Handle(), &stale, FALSE);
  // Only the top 60 rows scroll; what moves out of them at the top is gone, the strip they leave at their
  // bottom is uncovered.
  const RECT part{0, 0, 100, 60};
  ScrollWindowEx(a->Handle(), 0, -10, &part, &part, nullptr, nullptr, SW_INVALIDATE);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(a->Handle(), update, FALSE);
  EXPECT_TRUE(PtInRegion(update, 5, 35)) << "the stale strip moved with the content";
  EXPECT_FALSE(PtInRegion(update, 5, 45));
  EXPECT_TRUE(PtInRegion(update, 5, 55)) << "uncovered at the bottom of the scrolled part";
  EXPECT_FALSE(PtInRegion(update, 5, 65)) << "below the scrolled part nothing changed";
  DeleteObject(update);
}

// Every direction moves every pixel of the scrolled part by the offset, rows and columns overlapping their old
// places included; what lies outside the part keeps its pixels.
TEST_F(Painting, ScrollingMovesEveryPixelByTheOffsetInEachDirection) {
  const struct { int dx, dy; } offsets[] = {{7, 0}, {-7, 0}, {0, 9}, {0, -9}, {5, -3}, {-4, 6}, {1, 1}};
  const RECT part{10, 8, 90, 70};
  const auto inside = [](const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  };
  for (const auto& o : offsets) {
    SCOPED_TRACE(std::to_string(o.dx) + ", " + std::to_string(o.dy));
    TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 90));
    Pump();
    PaintCells(a->Handle());
    const auto pixels = [&] {
      std::vector<std::vector<COLORREF>> all(80, std::vector<COLORREF>(100));
      HDC read = GetDC(a->Handle());
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) all[y][x] = GetPixel(read, x, y);
      ReleaseDC(a->Handle(), read);
      return all;
    };
    const std::vector<std::vector<COLORREF>> before = pixels();
    ScrollWindowEx(a->Handle(), o.dx, o.dy, &part, &part, nullptr, nullptr, 0);
    const std::vector<std::vector<COLORREF>> after = pixels();
    int wrong = 0;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 100; ++x) {
        const bool moved = inside(part, x, y) && inside(part, x - o.dx, y - o.dy);
        const bool kept = !inside(part, x, y);
        if (!moved && !kept) continue;  // uncovered: left for the paint
        const COLORREF want = moved ? before[y - o.dy][x - o.dx] : before[y][x];
        if (after[y][x] != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    delete a;
  }
}

// What reaches the screen follows the window's picture through scrolls in every direction, with the strips
// they uncover painted: the screen is read back where the window shows on it.
TEST_F(Painting, TheScreenShowsTheScrolledPicture) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 90));
  a->PaintColor = clRed;
  Pump();
  PaintCells(a->Handle());
  Pump();
  const RECT part{10, 8, 90, 70};
  const struct { int dx, dy; } offsets[] = {{0, -9}, {0, 9}, {7, 0}, {-7, 0}, {5, -3}, {0, -9}, {0, -9}};
  for (const auto& o : offsets) {
    ScrollWindowEx(a->Handle(), o.dx, o.dy, &part, &part, nullptr, nullptr, SW_INVALIDATE);
    // A second scroll before the picture reached the screen carries the part still waiting with it.
    ScrollWindowEx(a->Handle(), o.dx, o.dy, &part, &part, nullptr, nullptr, SW_INVALIDATE);
    Pump();
  }
  QWidget* top = form->Handle()->host;
  ASSERT_NE(top, nullptr);
  const QPoint at = a->Handle()->host->mapTo(top, QPoint(0, 0));
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(top->winId()).toImage();
  ASSERT_FALSE(screen.isNull());
  HDC read = GetDC(a->Handle());
  int wrong = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 100; ++x) {
      const QRgb shown = screen.pixel(at.x() + x, at.y() + y);
      if (RGB(qRed(shown), qGreen(shown), qBlue(shown)) != GetPixel(read, x, y)) ++wrong;
    }
  }
  ReleaseDC(a->Handle(), read);
  EXPECT_EQ(wrong, 0);
}

TEST_F(Painting, TheParentPaintsItsGraphicControls) {
  form->SetColor(clWhite);
  auto* g = new TGraphicRecorder(form, "g", log);
  g->SetBounds(30, 40, 20, 10);
  g->SetParent(form);
  Pump();
  EXPECT_EQ(PixelAt(form->Handle(), 35, 45), kBlue);
  EXPECT_EQ(PixelAt(form->Handle(), 29, 45), kWhite);
  EXPECT_EQ(PixelAt(form->Handle(), 50, 45), kWhite);
  // Moving it repaints both places.
  g->SetLeft(100);
  Pump();
  EXPECT_EQ(PixelAt(form->Handle(), 35, 45), kWhite);
  EXPECT_EQ(PixelAt(form->Handle(), 105, 45), kBlue);
  g->SetVisible(false);
  Pump();
  EXPECT_EQ(PixelAt(form->Handle(), 105, 45), kWhite);
}

TEST_F(Painting, AnOpaqueGraphicControlIsLeftOutOfItsParentsPainting) {
  // The form paints red everywhere it may; the opaque control's rectangle is clipped out of that.
  form->OnPaint = [&](TObject*) {
    form->Canvas()->Brush()->SetColor(clRed);
    form->Canvas()->FillRect(form->ClientRect());
  };
  auto* g = new TGraphicRecorder(form, "g", log);
  g->SetControlStyle(g->ControlStyle() + TControlStyle{csOpaque});
  g->PaintColor = clGreen;
  g->SetBounds(30, 40, 20, 10);
  g->SetParent(form);
  form->Invalidate();
  log.Clear();
  Pump();
  EXPECT_EQ(PixelAt(form->Handle(), 35, 45), kGreen);
  EXPECT_EQ(PixelAt(form->Handle(), 10, 10), kRed);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"g:Paint"}));
}

TEST_F(Painting, DoubleBufferedPaintingGivesTheSamePicture) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 80), {WM_ERASEBKGND});
  a->SetDoubleBuffered(true);
  a->PaintColor = clRed;
  log.Clear();
  a->Repaint();
  EXPECT_EQ(PixelAt(a->Handle(), 50, 40), kRed);
  // The erase happens in the memory bitmap (the message carries its context twice).
  EXPECT_EQ(log.Only({"a:WM_ERASEBKGND"}).size(), 2u);
}

TEST_F(Painting, AParentPaintsAChildsBackgroundIntoAContext) {
  form->SetColor(clWhite);
  form->OnPaint = [&](TObject*) {
    form->Canvas()->Brush()->SetColor(clBlue);
    form->Canvas()->FillRect(Rect(40, 40, 60, 60));
  };
  TRecorder* child = AddRecorder("child", Rect(30, 30, 90, 90));
  // What a transparent control does: shift the origin to its place in the parent and let the parent
  // erase and paint there.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 60);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const int saved = SaveDC(memory);
  SetWindowOrgEx(memory, child->Left(), child->Top(), nullptr);
  form->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), reinterpret_cast<LPARAM>(memory));
  form->Perform(WM_PAINT, reinterpret_cast<WPARAM>(memory), 0);
  RestoreDC(memory, saved);
  EXPECT_EQ(GetPixel(memory, 2, 2), kWhite);
  EXPECT_EQ(GetPixel(memory, 15, 15), kBlue) << "(40, 40) of the form is (10, 10) of the child";
  EXPECT_EQ(GetPixel(memory, 35, 35), kWhite);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

TEST_F(Painting, BorderWidthIsARingOfTheControlsColour) {
  TRecorder* a = AddRecorder("a", Rect(10, 10, 110, 80));
  a->SetColor(clBlue);
  a->SetBorderWidth(3);
  Pump();
  EXPECT_EQ(a->ClientWidth(), 94);
  EXPECT_EQ(a->ClientHeight(), 64);
  HDC dc = GetWindowDC(a->Handle());
  EXPECT_EQ(GetPixel(dc, 1, 1), kBlue);
  EXPECT_EQ(GetPixel(dc, 3, 30), kWhite) << "the client area begins after the ring";
  ReleaseDC(a->Handle(), dc);
}

}  // namespace
