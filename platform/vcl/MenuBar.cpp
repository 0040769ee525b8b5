// The main menu's bar: it takes a strip of the form's non-client area above the client area, paints the
// entries there and drops them down on a click or Alt and their mnemonic.
#include <algorithm>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {

constexpr int kEntryPadding = 7;

// The client area in the window's own coordinates (0, 0 = the window's top-left corner).
RECT ClientInWindow(HWND window) {
  RECT w;
  GetWindowRect(window, &w);
  RECT c;
  GetClientRect(window, &c);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&c), 2);
  OffsetRect(&c, -w.left, -w.top);
  return c;
}

}  // namespace

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

TMainMenu::~TMainMenu() { SetForm(nullptr); }

int TMainMenu::BarHeight() const { return GetSystemMetrics(SM_CYMENU); }

void TMainMenu::SetForm(TWinControl* Form) {
  if (form_ == Form) return;
  if (TWinControl* old = form_) {
    old->WindowProc = oldWndProc_;
    old->RemoveFreeNotification(this);
    form_ = nullptr;
    oldWndProc_ = nullptr;
    if (old->HandleAllocated() && !old->ComponentState().Contains(csDestroying)) {
      SetWindowPos(old->Handle(), nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // A form that showed this as its Menu forgets it (the menu goes, or shows on another form now).
    if (auto* f = dynamic_cast<TCustomForm*>(old); f && f->Menu() == this) f->SetMenu(nullptr);
  }
  form_ = Form;
  if (!Form) return;
  Form->FreeNotification(this);
  oldWndProc_ = Form->WindowProc;
  Form->WindowProc = TWndMethod(this, &TMainMenu::FormWndProc);
  if (Form->HandleAllocated()) {
    SetWindowPos(Form->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

void TMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == form_) {
    form_ = nullptr;
    oldWndProc_ = nullptr;
  }
}

TRect TMainMenu::BarRect() {
  const RECT client = ClientInWindow(form_->Handle());
  return TRect{client.left, client.top - BarHeight(), client.right, client.top};
}

TRect TMainMenu::EntryRect(int Index) {
  if (!form_ || !form_->HandleAllocated() || Index < 0 || Index >= Items()->Count()) return TRect{};
  const TRect bar = BarRect();
  HDC dc = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, Screen->MenuFont()->Handle());
  int x = bar.left;
  TRect result{};
  for (int i = 0; i <= Index; ++i) {
    TMenuItem* entry = Items()->Items(i);
    if (!entry->Visible()) continue;
    const String text = StripHotkey(entry->Caption());
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    const int width = size.cx + 2 * kEntryPadding;
    if (i == Index) result = TRect{x, bar.top, x + width, bar.bottom};
    x += width;
  }
  SelectObject(dc, oldFont);
  ReleaseDC(nullptr, dc);
  return result;
}

void TMainMenu::PaintBar() {
  if (!form_ || !form_->HandleAllocated()) return;
  HWND window = form_->Handle();
  const TRect bar = BarRect();
  if (bar.bottom <= bar.top) return;
  HDC dc = GetDCEx(window, nullptr, DCX_WINDOW | DCX_CLIPCHILDREN);  // the frame only
  HBRUSH face = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clBtnFace)));
  FillRect(dc, &bar, face);
  DeleteObject(face);
  HGDIOBJ oldFont = SelectObject(dc, Screen->MenuFont()->Handle());
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < Items()->Count(); ++i) {
    TMenuItem* entry = Items()->Items(i);
    if (!entry->Visible()) continue;
    TRect r = EntryRect(i);
    if (i == hot_) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(entry->Enabled() ? clMenuText : clGrayText)));
    const String caption = entry->Caption();
    DrawTextA(dc, caption.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, oldFont);
  ReleaseDC(window, dc);
}

// The entry shows pressed while its menu is open, and no longer: the chosen item runs after the bar is drawn
// plain again, so a dialog it opens does not sit under a pressed entry. Left and Right at the top level of the menu
// go on to the neighbouring entry that drops down, round the bar's ends, whose menu opens as one opened with a key.
void TMainMenu::DropDownEntry(int Index, bool FromKeyboard) {
  TMenuItem* chosen = nullptr;
  while (Index >= 0 && Index < Items()->Count() && form_) {
    TMenuItem* entry = Items()->Items(Index);
    if (!entry->Visible() || !entry->Enabled()) break;
    if (entry->Count() == 0) {
      chosen = entry;
      break;
    }
    const TRect r = EntryRect(Index);
    RECT w;
    GetWindowRect(form_->Handle(), &w);
    hot_ = Index;
    PaintBar();
    int sideways = 0;
    chosen = TrackMenu(entry, w.left + r.left, w.top + r.bottom, FromKeyboard, &sideways);
    if (chosen || sideways == 0) break;
    Index = NeighbourEntry(Index, sideways);
    FromKeyboard = true;
  }
  hot_ = -1;
  if (form_) PaintBar();
  if (chosen) chosen->Click();
}

int TMainMenu::NeighbourEntry(int Index, int Way) const {
  const int count = Items()->Count();
  // The last step comes back to Index itself: a bar of one menu opens it again.
  for (int step = 1; step <= count; ++step) {
    const int i = ((Index + step * Way) % count + count) % count;
    TMenuItem* entry = Items()->Items(i);
    if (entry->Visible() && entry->Enabled() && entry->Count() > 0) return i;
  }
  return -1;
}

TMenuItem* TMainMenu::FindMnemonic(Word Key) const {
  for (int i = 0; i < Items()->Count(); ++i) {
    TMenuItem* entry = Items()->Items(i);
    if (entry->Visible() && entry->Enabled() && IsAccel(Key, entry->Caption())) return entry;
  }
  return nullptr;
}

TMenuItem* TMainMenu::FirstEntry() const {
  for (int i = 0; i < Items()->Count(); ++i) {
    TMenuItem* entry = Items()->Items(i);
    if (entry->Visible() && entry->Enabled()) return entry;
  }
  return nullptr;
}

void TMainMenu::MenuChanged(TMenuItem*) {
  // The bar is drawn again with the form's frame at the next paint round: several changes in a row draw it once,
  // and a form that is not shown yet draws nothing.
  if (form_ && form_->HandleAllocated()) {
    const RECT none{0, 0, 0, 0};
    RedrawWindow(form_->Handle(), &none, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
  if (OnChange) OnChange(this);
}

void TMainMenu::FormWndProc(TMessage& m) {
  TWndMethod old = oldWndProc_;
  switch (m.Msg) {
    case WM_NCCALCSIZE: {
      old(m);
      RECT& r = MessageAs<TWMNCCalcSize>(m).CalcSize_Params()->rgrc[0];
      r.top = std::min<LONG>(r.top + BarHeight(), r.bottom);
      return;
    }
    case WM_NCPAINT:
      old(m);
      PaintBar();
      return;
    case WM_NCHITTEST: {
      old(m);
      RECT w;
      GetWindowRect(form_->Handle(), &w);
      TRect bar = BarRect();
      OffsetRect(&bar, w.left, w.top);
      if (PtInRect(&bar, MessageAs<TWMNCHitTest>(m).Pos())) m.Result = HTMENU;
      return;
    }
    case WM_NCLBUTTONDOWN:
      if (static_cast<LRESULT>(m.WParam) == HTMENU) {
        RECT w;
        GetWindowRect(form_->Handle(), &w);
        const auto& hit = MessageAs<TWMNCHitMessage>(m);
        const POINT p{hit.XCursor() - w.left, hit.YCursor() - w.top};
        for (int i = 0; i < Items()->Count(); ++i) {
          const TRect r = EntryRect(i);
          if (PtInRect(&r, p)) {
            DropDownEntry(i, false);
            break;
          }
        }
        m.Result = 0;
        return;
      }
      break;
    case WM_SYSCOMMAND:
      // Alt and a letter: the entry with that mnemonic drops down; F10 (no letter): the first entry.
      if ((m.WParam & 0xFFF0) == SC_KEYMENU) {
        if (TMenuItem* entry = m.LParam ? FindMnemonic(static_cast<Word>(m.LParam)) : FirstEntry()) {
          DropDownEntry(entry->MenuIndex(), true);
          m.Result = 0;
          return;
        }
      }
      break;
    case CM_CHILDKEY: {
      const Word key = static_cast<Word>(m.WParam);
      const TShortCut shortCut =
          ShortCut(key, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0);
      if (IsShortCut(shortCut)) {
        m.Result = 1;
        return;
      }
      break;
    }
    default: break;
  }
  old(m);
}
