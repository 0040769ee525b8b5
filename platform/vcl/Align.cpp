// Alignment: children with an Align value share the client area (less AdjustClientRect's margins) in the
// order top, bottom, left, right, client, custom; children left unaligned keep their anchored distances
// when the client area changes size. Aligning needs the parent's window (its client area is known then).

#include <algorithm>
#include <climits>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace {

bool DefaultAnchors(TAnchors a) { return a == TAnchors{akLeft, akTop}; }

// Whether `a` goes before `b` among the controls aligned to `align`: nearer its side first.
bool Before(const TControl* a, const TControl* b, TAlign align) {
  switch (align) {
    case alTop: return a->Top() < b->Top();
    case alBottom: return a->Top() + a->Height() >= b->Top() + b->Height();
    case alLeft: return a->Left() < b->Left();
    case alRight: return a->Left() + a->Width() >= b->Left() + b->Width();
    default: return false;
  }
}

}  // namespace

void TWinControl::DisableAlign() { ++alignLevel_; }

void TWinControl::EnableAlign() {
  if (alignLevel_ > 0) --alignLevel_;
  if (alignLevel_ == 0 && ControlState().Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* AControl) {
  if (!handle_ || ComponentState().Contains(csDestroying)) return;
  if (alignLevel_ != 0) {
    SetControlState(ControlState() + TControlState{csAlignmentNeeded});
    return;
  }
  DisableAlign();
  const TRect client = GetClientRect();
  TRect r = client;
  AlignControls(AControl, r);
  // The pass ends by holding the control to its constraints: a form the desktop made smaller than its least size
  // grows back to it. Its children were placed for the size it no longer has, and are placed again (once: the size
  // is within the constraints now).
  if (!(GetClientRect() == client)) {
    r = GetClientRect();
    AlignControls(nullptr, r);
  }
  // Requests the moves above made while aligning are answered by this pass.
  SetControlState(ControlState() - TControlState{csAlignmentNeeded});
  EnableAlign();
}

void TWinControl::AdjustClientRect(TRect&) {}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  const bool any = std::any_of(graphics_.begin(), graphics_.end(),
                               [](TControl* c) { return c->Align() != alNone || !DefaultAnchors(c->Anchors()); }) ||
                   std::any_of(windows_.begin(), windows_.end(),
                               [](TControl* c) { return c->Align() != alNone || !DefaultAnchors(c->Anchors()); });
  if (any) {
    AdjustClientRect(Rect);
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient, alCustom, alNone}) {
      // The control that asked goes first (it keeps the place it was moved to); the others follow by
      // their distance from the side they are aligned to.
      std::vector<TControl*> order;
      if (AControl && AControl->Align() == align && (align == alNone || AControl->Visible())) order.push_back(AControl);
      for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c == AControl || c->Align() != align || (align != alNone && !c->Visible())) continue;
        auto at = std::find_if(order.begin(), order.end(), [&](TControl* o) { return Before(c, o, align); });
        order.insert(at, c);
      }
      for (TControl* c : order) {
        if (align == alNone) {
          // Unaligned controls follow their anchors.
          if (DefaultAnchors(c->Anchors()) || c->originalParentSize_.x == 0 || c->originalParentSize_.y == 0) continue;
          const TRect client = GetClientRect();
          int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
          auto follow = [](bool nearSide, bool farSide, int rule, int original, int now, int& pos, int& size) {
            if (farSide) {
              if (nearSide)
                size = now - (original - rule);
              else
                pos = now - (original - rule);
            } else if (!nearSide) {
              pos = MulDiv(rule, now, original) - size / 2;
            }
          };
          const TAnchors a = c->Anchors();
          follow(a.Contains(akLeft), a.Contains(akRight), c->anchorRules_.x, c->originalParentSize_.x, client.right, l,
                 w);
          follow(a.Contains(akTop), a.Contains(akBottom), c->anchorRules_.y, c->originalParentSize_.y, client.bottom, t,
                 h);
          c->anchorMove_ = true;
          c->SetBounds(l, t, w, h);
          c->anchorMove_ = false;
          continue;
        }
        int w = Rect.right - Rect.left;
        if (w < 0 || align == alLeft || align == alRight || align == alCustom) w = c->Width();
        int h = Rect.bottom - Rect.top;
        if (h < 0 || align == alTop || align == alBottom || align == alCustom) h = c->Height();
        int l = Rect.left;
        int t = Rect.top;
        if (align == alCustom) {
          l = c->Left();
          t = c->Top();
        }
        switch (align) {
          case alTop: Rect.top += h; break;
          case alBottom:
            Rect.bottom -= h;
            t = Rect.bottom;
            break;
          case alLeft: Rect.left += w; break;
          case alRight:
            Rect.right -= w;
            l = Rect.right;
            break;
          default: break;
        }
        c->anchorMove_ = true;
        c->SetBounds(l, t, w, h);
        c->anchorMove_ = false;
        // A control that kept another size (its constraints) gives the difference back to the rest.
        const int dw = w - c->Width();
        const int dh = h - c->Height();
        if (dw != 0 || dh != 0) {
          switch (align) {
            case alTop: Rect.top -= dh; break;
            case alBottom: Rect.bottom += dh; break;
            case alLeft: Rect.left -= dw; break;
            case alRight: Rect.right += dw; break;
            case alClient:
              Rect.right += dw;
              Rect.bottom += dh;
              break;
            default: break;
          }
        }
      }
    }
    ControlsAligned();
  }
  if (showing_) AdjustSize();
}

// Auto size for a container: just large enough for its visible children.
bool TWinControl::CanAutoSize(int& NewWidth, int& NewHeight) {
  if (Align() == alClient || ControlCount() == 0) return true;
  int right = 0;
  int bottom = 0;
  bool found = false;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    found = true;
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  if (!found) return true;
  const TRect client = GetClientRect();
  const int frameW = Width() - client.right;
  const int frameH = Height() - client.bottom;
  if (Align() != alTop && Align() != alBottom) NewWidth = right + frameW;
  if (Align() != alLeft && Align() != alRight) NewHeight = bottom + frameH;
  return true;
}
