#include "tests/support/gui/Pixels.h"

#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Winuser.h"

Surface::Surface(int width, int height, COLORREF fill) : width_(width), height_(height) {
  dc_ = CreateCompatibleDC(nullptr);
  bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
  old_ = SelectObject(dc_, bitmap_);
  Fill(fill);
}

Surface::~Surface() {
  SelectObject(dc_, old_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

COLORREF Surface::at(int x, int y) const {
  const int saved = SaveDC(dc_);
  SelectClipRgn(dc_, nullptr);
  const COLORREF c = GetPixel(dc_, x, y);
  RestoreDC(dc_, saved);
  return c;
}

void Surface::Fill(COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  RECT r{0, 0, width_, height_};
  FillRect(dc_, &r, b);
  DeleteObject(b);
}

std::string Surface::Snapshot() const {
  std::string s;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) s += std::to_string(at(x, y)) + ",";
  return s;
}

int Surface::CountNot(COLORREF c, int l, int t, int r, int b) const {
  int n = 0;
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x)
      if (at(x, y) != c) ++n;
  return n;
}

std::unique_ptr<Surface> Capture(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  auto picture = std::make_unique<Surface>(r.right, r.bottom);
  HDC dc = GetDC(window);
  BitBlt(picture->dc(), 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
  ReleaseDC(window, dc);
  return picture;
}

COLORREF PixelAt(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}

COLORREF WindowPixelAt(HWND window, int x, int y) {
  HDC dc = GetWindowDC(window);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}

int FirstInkColumn(HWND window, COLORREF background, int top, int bottom) {
  RECT client;
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  int found = -1;
  for (int x = 0; x < client.right && found < 0; ++x) {
    for (int y = top; y < bottom; ++y) {
      if (GetPixel(dc, x, y) != background) {
        found = x;
        break;
      }
    }
  }
  ReleaseDC(window, dc);
  return found;
}

POINT MapPoint(HWND from, HWND to, POINT p) {
  MapWindowPoints(from, to, &p, 1);
  return p;
}

namespace {

// Where a radio button of a given size, font and state shows its mark: the pixels in which two such buttons, drawn
// checked and unchecked, differ, with the colour of each.
struct Mark {
  int width = 0, height = 0;
  struct Pixel {
    int x, y;
    COLORREF off, on;
  };
  std::vector<Pixel> pixels;
};

Mark MarkOf(TRadioButton* button) {
  Mark mark{button->Width(), button->Height(), {}};
  // The two models stand on a hidden panel of the button's form, so they neither show nor take the keyboard; on one
  // parent, checking one leaves the other unchecked.
  TPanel models(nullptr);
  models.SetVisible(false);
  models.SetBevelOuter(bvNone);
  models.SetColor(button->Parent()->Color());
  models.SetParent(GetParentForm(button));
  std::unique_ptr<Surface> drawn[2];
  for (const bool checked : {false, true}) {
    auto* model = new TRadioButton(&models);
    model->SetParent(&models);
    model->SetBounds(0, 0, mark.width, mark.height);
    model->Font()->Assign(button->Font());
    model->SetColor(button->Color());
    model->SetEnabled(button->Enabled());
    model->SetBiDiMode(button->BiDiMode());
    model->SetAlignment(button->Alignment());
    model->SetChecked(checked);
    model->HandleNeeded();
    drawn[checked] = std::make_unique<Surface>(mark.width, mark.height);
    model->PaintTo(drawn[checked]->dc(), 0, 0);
  }
  for (int y = 0; y < mark.height; ++y) {
    for (int x = 0; x < mark.width; ++x) {
      const COLORREF off = drawn[0]->at(x, y), on = drawn[1]->at(x, y);
      if (off != on) mark.pixels.push_back({x, y, off, on});
    }
  }
  return mark;
}

std::string DrawnAs(TRadioButton* button, const Mark& mark) {
  const std::unique_ptr<Surface> shown = Capture(button->Handle());
  if (mark.pixels.empty() || shown->width() != mark.width || shown->height() != mark.height) return "neither";
  std::size_t asChecked = 0, asUnchecked = 0;
  for (const Mark::Pixel& p : mark.pixels) {
    const COLORREF c = shown->at(p.x, p.y);
    asChecked += c == p.on;
    asUnchecked += c == p.off;
  }
  return asChecked == mark.pixels.size() ? "checked" : asUnchecked == mark.pixels.size() ? "unchecked" : "neither";
}

}  // namespace

std::string DrawnCheck(TRadioButton* button) { return DrawnAs(button, MarkOf(button)); }

std::string DrawnChoice(TCustomRadioGroup* group) {
  std::string choice;
  const int count = group->Items()->Count();
  if (count == 0) return choice;
  // The group's buttons share one size, font and state: one mark serves them all.
  const Mark mark = MarkOf(group->Buttons(0));
  for (int i = 0; i < count; ++i) {
    const std::string drawn = DrawnAs(group->Buttons(i), mark);
    if (drawn == "unchecked") continue;
    if (!choice.empty()) choice += ' ';
    choice += (drawn == "checked" ? "" : "?") + std::to_string(i);
  }
  return choice;
}
