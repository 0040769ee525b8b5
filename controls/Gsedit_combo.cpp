// The combo box (completion, incremental search, keys and wheel over its list) and the font combo box.

#include "controls/Gsclasses.h"
#include "controls/Gsedit.h"
#include "controls/Gspopupcontrol.h"
#include "controls/Gssharedcommon.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypedCharacter.h"
#include "platform/win/WinTimers.h"

namespace Gsedit {

namespace {

bool StartsWithNoCase(const String& Text, const String& Prefix) {
  return Prefix.size() <= Text.size() && AnsiSameText(Text.substr(0, Prefix.size()), Prefix);
}

// Drops the last whole character of a UTF-8 text.
void DropLastCharacter(String& Text) {
  size_t at = Text.size();
  while (at > 0 && (static_cast<unsigned char>(Text[at - 1]) & 0xC0) == 0x80) --at;
  if (at > 0) --at;
  Text.erase(at);
}

// Where the character before byte Pos begins.
size_t PreviousCharacter(const String& Text, size_t Pos) {
  if (Pos == 0) return 0;
  --Pos;
  while (Pos > 0 && (static_cast<unsigned char>(Text[Pos]) & 0xC0) == 0x80) --Pos;
  return Pos;
}

}  // namespace

// ---- TGsComboBox ----

TGsComboBox::TGsComboBox(TComponent* AOwner, TGsPopupControlClass PopupClass)
    : TGsPopupEdit(AOwner, PopupClass ? PopupClass : Gspopupcontrol::NewPopupList),
      items_(std::make_unique<TStringList>()) {}

TGsComboBox::~TGsComboBox() { items_->Clear(); }

Gspopupcontrol::TGsPopupList* TGsComboBox::PopupList() const {
  return static_cast<Gspopupcontrol::TGsPopupList*>(PopupControl());
}

bool TGsComboBox::IndexInRange(int Index) { return items_->Count() > 0 && Index >= 0 && Index < items_->Count(); }

void TGsComboBox::SetItemIndex(int Index) {
  itemIndex_ = Index;
  if (!ComponentState().Contains(csLoading)) SetTextFromItemIndex();
  PopupList()->SetItemIndex(Index);
  if (ShowPreview()) RefreshPreview();
}

void TGsComboBox::SetTextFromItemIndex() {
  if (!IndexInRange(itemIndex_)) return;
  const String item = items_->Strings(itemIndex_);
  switch (DisplayMode) {
    case dmDefault: SetText(item); break;
    case dmNameList: {
      const size_t eq = item.find('=');
      SetText(eq == String::npos ? String() : item.substr(0, eq));
      break;
    }
    case dmValueList:
    case dmIndentList: SetText(Gsclasses::ValueFromIndex(items_.get(), itemIndex_)); break;
  }
}

void TGsComboBox::Loaded() {
  TGsPopupEdit::Loaded();
  SetTextFromItemIndex();
}

void TGsComboBox::SetStyle(TDropDownStyle Value) {
  TGsPopupEdit::SetStyle(Value);
  if (Value == dsDropDownList) SetItemIndex(itemIndex_);
}

String TGsComboBox::GetItemName() {
  if (!IndexInRange(itemIndex_)) return String();
  const String item = items_->Strings(itemIndex_);
  const size_t eq = item.find('=');
  return eq == String::npos ? String() : item.substr(0, eq);
}

String TGsComboBox::GetItemValue() {
  return IndexInRange(itemIndex_) ? Gsclasses::ValueFromIndex(items_.get(), itemIndex_) : String();
}

String TGsComboBox::GetValueFromIndex(int Index) {
  if (Index < 0) return String();
  const String item = items_->Strings(Index);
  const size_t eq = item.find('=');
  const size_t name = eq == String::npos ? 0 : eq;
  const size_t from = DisplayMode == dmDefault ? name : name + 1;
  return from <= item.size() ? item.substr(from) : String();
}

int TGsComboBox::LocateKey(char Key) {
  auto startsWith = [Key](const String& Item) {
    return !Item.empty() && AnsiSameText(Item.substr(0, 1), String(1, Key));
  };
  const int start = IndexInRange(itemIndex_) && startsWith(items_->Strings(itemIndex_)) ? itemIndex_ + 1 : 0;
  for (int i = start; i < items_->Count(); ++i)
    if (startsWith(items_->Strings(i))) return i;
  return -1;
}

int TGsComboBox::SearchFor(const String& Text) {
  int best = -1;
  size_t bestLength = 0;
  for (int i = 0; i < items_->Count(); ++i) {
    const String item = items_->Strings(i);
    size_t n = 0;
    while (n < item.size() && n < Text.size() && item[n] == Text[n]) ++n;
    if (n > bestLength) {
      best = i;
      bestLength = n;
    }
  }
  return best;
}

bool TGsComboBox::SelectItem(const String& Text) {
  if (Text.empty()) {
    SetItemIndex(-1);
    Change();
    return false;
  }
  auto shown = [this](int Index) {
    return DisplayMode == dmValueList ? GetValueFromIndex(Index) : items_->Strings(Index);
  };
  int found = -1;
  for (int i = 0; i < items_->Count() && found < 0; ++i)
    if (StartsWithNoCase(shown(i), Text)) found = i;
  if (found < 0) return false;
  const bool changed = found != itemIndex_;
  SetItemIndex(found);
  if (DisplayMode == dmDefault || DisplayMode == dmValueList) {
    const String full = shown(found);
    const String prefix = full.substr(0, Text.size());
    if (Style() == dsDropDownList) {
      SetItemIndex(found);
      searchText_ = prefix;
    } else {
      SetText(full);
      SetSelStart(static_cast<int>(prefix.size()));
      SetSelLength(static_cast<int>(full.size() - prefix.size()));
    }
  }
  if (changed) {
    Click();
    if (OnSelect)
      OnSelect(this);
    else
      Change();
  }
  return true;
}

void TGsComboBox::BeforeDrop(TPoint& Point) {
  TGsPopupEdit::BeforeDrop(Point);
  Gspopupcontrol::TGsPopupList* list = PopupList();
  list->SetDropDownColor(dropDownColor_);
  list->SetDropDownCount(dropDownCount_);
  list->SetHighlightTextColor(highlightTextColor_);
  list->SetDisplayMode(DisplayMode);
  list->DrawingOptions = DrawingOptions();
  list->SetItems(items_.get());
  list->SetImages(images_);
  list->SetItemHeight(itemHeight_);
  list->SetSelectionColor(selectionColor_);
  list->SetShowImages(images_ != nullptr);
  list->OnDrawItem = TGsDrawItemEvent(this, &TGsComboBox::DoDrawItem);
  list->SetWidth(std::max(listWidth_ > 0 ? listWidth_ : Width(), Width()));
  const int count = items_->Count();
  list->SetClientHeight((count <= dropDownCount_ ? count : dropDownCount_) * itemHeight_ + 4);
  list->BeforePopup();
  list->SetItemIndex(itemIndex_);
}

void TGsComboBox::DoDropDownInput(TObject* Sender, const String& Text) {
  SetItemIndex(PopupList()->ItemIndex());
  TGsPopupEdit::DoDropDownInput(Sender, Text);
}

void TGsComboBox::DoDrawItem(TObject* Sender, int Index, const TRect& Rect, TGsItemState State) {
  (void)Sender;
  if (OnDrawItem) OnDrawItem(this, Index, Rect, State);
}

void TGsComboBox::DoTextChange() {
  TGsPopupEdit::DoTextChange();
  if (DisplayMode == dmDefault && items_->IndexOf(Text()) < 0) itemIndex_ = -1;
}

void TGsComboBox::PaintPreview(TCanvas* Canvas, const TRect& Rect) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(GetFillColor());
  Canvas->FillRect(Rect);
  if (images_) images_->Draw(Canvas, Rect.left + 1, ClientHeight() / 2 - images_->Height() / 2, itemIndex_, true);
  TGsPopupEdit::PaintPreview(Canvas, Rect);
}

void TGsComboBox::Wheel(int Delta) {
  if (DroppedDown()) {
    PopupList()->VertScrollBar()->MoveBy(Delta);
    return;
  }
  if (IndexInRange(itemIndex_ + Delta)) SetItemIndex(itemIndex_ + Delta);
}

bool TGsComboBox::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  (void)Shift;
  (void)MousePos;
  if (!InplaceEditor()) Wheel(1);
  return true;
}

bool TGsComboBox::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  (void)Shift;
  (void)MousePos;
  if (!InplaceEditor()) Wheel(-1);
  return true;
}

void TGsComboBox::KeyDown(Word& Key, TShiftState Shift) {
  TGsPopupEdit::KeyDown(Key, Shift);
  if (Shift.Contains(ssAlt)) return;
  const int last = items_->Count() - 1;
  if (DroppedDown()) {
    const int row = PopupList()->HoverIndex();
    if (Key == VK_UP && row >= 1)
      SetItemIndex(row - 1);
    else if (Key == VK_DOWN && row < last)
      SetItemIndex(row + 1);
  } else if (!InplaceEditor()) {
    if (Key == VK_UP && itemIndex_ >= 1)
      SetItemIndex(itemIndex_ - 1);
    else if (Key == VK_DOWN && itemIndex_ < last)
      SetItemIndex(itemIndex_ + 1);
  }
}

void TGsComboBox::KeyPress(char& Key) {
  TGsPopupEdit::KeyPress(Key);
  if (Key == 0) return;
  if (Style() == dsDropDownList) {
    const unsigned now = GetTickCount();
    if (now - lastKeyTime_ >= autoCompleteDelay_) searchText_.clear();
    lastKeyTime_ = now;
  } else {
    searchText_ = Text();
  }
  switch (Key) {
    case VK_BACK: {
      if (!AutoComplete) return;
      const String text = Text();
      if (Style() == dsDropDown && SelLength() > 0) {
        // The completed tail goes here; the edit's own Backspace then takes the last typed character.
        const int start = SelStart();
        SetText(text.substr(0, start) + text.substr(start + SelLength()));
        SetSelLength(0);
        SetSelStart(start);
        return;
      }
      if (Style() == dsDropDown && !text.empty()) {
        const size_t caret = static_cast<size_t>(SelStart());
        if (caret > 0) {
          const size_t from = PreviousCharacter(text, caret);
          const String rest = text.substr(0, from) + text.substr(caret);
          SetSelLength(0);
          SetText(rest);
          SetSelStart(static_cast<int>(from));
          searchText_ = rest;
        }
      } else {
        DropLastCharacter(searchText_);
      }
      Key = 0;
      Change();
      return;
    }
    case VK_TAB:
      if (AutoDropDown && DroppedDown()) SetDroppedDown(false);
      return;
    case VK_RETURN:
    case VK_ESCAPE: return;
    default: break;
  }
  if (AutoDropDown) SetDroppedDown(true);
  if (!AutoComplete) return;
  const String candidate = Style() == dsDropDown && SelLength() > 0
                               ? searchText_.substr(0, static_cast<size_t>(SelStart())) + TypedCharacter(Key)
                               : searchText_ + TypedCharacter(Key);
  if (SelectItem(candidate)) Key = 0;
}

// ---- TGsFontComboBox ----

TGsFontComboBox::TGsFontComboBox(TComponent* AOwner) : TGsComboBox(AOwner, Gspopupcontrol::NewFontPopup) {
  Items()->Assign(Screen->Fonts());
}

void TGsFontComboBox::BeforeDrop(TPoint& Point) {
  TGsComboBox::BeforeDrop(Point);
  PopupList()->SetItems(Items());
}

void TGsFontComboBox::PaintPreview(TCanvas* Canvas, const TRect& Rect) {
  TGsComboBox::PaintPreview(Canvas, Rect);
  Gssharedcommon::TDisplayProvider::DrawFontPreview(Canvas, Rect, Text());
  Canvas->Font()->Assign(Font());
}

}  // namespace Gsedit
