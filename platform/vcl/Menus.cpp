// Menu items, menus and shortcuts.
#include "platform/vcl/Menus.h"

#include <algorithm>
#include <cctype>

#include "platform/qt/KeyboardState.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ImgList.h"

// ---- Shortcuts and mnemonics ------------------------------------------------------------------------------

namespace {

struct KeyName {
  Word key;
  const char* name;
};

constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},  {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

String KeyText(Word key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return String(1, static_cast<char>(key));
  if (key >= VK_F1 && key <= VK_F1 + 23) return "F" + IntToStr(key - VK_F1 + 1);
  for (const KeyName& k : kKeyNames) {
    if (k.key == key) return k.name;
  }
  return "";
}

Word KeyFromText(const String& text) {
  if (text.size() == 1) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return static_cast<Word>(c);
  }
  for (Word key = 1; key < 256; ++key) {
    const String name = KeyText(key);
    if (!name.empty() && SameText(name, text)) return key;
  }
  return 0;
}

}  // namespace

TShortCut ShortCut(Word Key, bool Shift, bool Ctrl, bool Alt) {
  if (Key & 0xFF00) return 0;
  return static_cast<TShortCut>(Key | (Shift ? scShift : 0) | (Ctrl ? scCtrl : 0) | (Alt ? scAlt : 0));
}

String ShortCutToText(TShortCut Value) {
  const String key = KeyText(Value & 0xFF);
  if (key.empty()) return "";
  String text;
  if (Value & scShift) text += "Shift+";
  if (Value & scCtrl) text += "Ctrl+";
  if (Value & scAlt) text += "Alt+";
  return text + key;
}

TShortCut TextToShortCut(const String& Text) {
  TShortCut shift = 0;
  String rest = Text;
  const struct {
    const char* prefix;
    TShortCut bit;
  } kPrefixes[] = {{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};
  for (bool found = true; found;) {
    found = false;
    for (const auto& p : kPrefixes) {
      const String prefix = p.prefix;
      if (rest.size() > prefix.size() && SameText(rest.substr(0, prefix.size()), prefix)) {
        shift |= p.bit;
        rest = rest.substr(prefix.size());
        found = true;
      }
    }
  }
  const Word key = KeyFromText(rest);
  return key ? static_cast<TShortCut>(key | shift) : 0;
}

String StripHotkey(const String& Text) {
  String out;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '&') {
      out += Text[i];
    } else if (i + 1 < Text.size() && Text[i + 1] == '&') {
      out += '&';
      ++i;
    }
  }
  return out;
}

String GetHotkey(const String& Text) {
  for (std::size_t i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != '&') continue;
    if (Text[i + 1] == '&') {
      ++i;
      continue;
    }
    return UpperCase(Text.substr(i + 1, 1));
  }
  return "";
}

bool IsAccel(Word Key, const String& Caption) {
  const String hotkey = GetHotkey(Caption);
  return !hotkey.empty() && Key < 256 &&
         std::toupper(static_cast<unsigned char>(hotkey[0])) == std::toupper(static_cast<int>(Key));
}

// ---- TMenuItem --------------------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  if (parent_) parent_->Remove(this);
  // An item frees its sub-items; each leaves its owner's list as it goes.
  Clear();
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
  return items_[static_cast<std::size_t>(Index)];
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* root = this;
  while (root->parent_) root = root->parent_;
  return root->menu_;
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(const_cast<TMenuItem*>(this)) : -1; }

void TMenuItem::SetMenuIndex(int Value) {
  if (!parent_) return;
  TMenuItem* p = parent_;
  p->Remove(this);
  p->Insert(std::clamp(Value, 0, p->Count()), this);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->parent_) throw EMenuError("Menu inserted twice");
  if (Index < 0 || Index > Count()) throw EMenuError("Menu index out of range");
  items_.insert(items_.begin() + Index, Item);
  Item->parent_ = this;
  Changed();
}

void TMenuItem::Remove(TMenuItem* Item) {
  const int i = IndexOf(Item);
  if (i < 0) return;
  items_.erase(items_.begin() + i);
  Item->parent_ = nullptr;
  Changed();
}

void TMenuItem::Delete(int Index) { delete Items(Index); }

void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();
}

int TMenuItem::IndexOf(TMenuItem* Item) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == Item) return static_cast<int>(i);
  }
  return -1;
}

TMenuItem* TMenuItem::Find(const String& ACaption) const {
  const String wanted = StripHotkey(ACaption);
  for (TMenuItem* item : items_) {
    if (SameText(StripHotkey(item->caption_), wanted)) return item;
  }
  return nullptr;
}

void TMenuItem::SetCaption(const String& Value) {
  if (caption_ == Value) return;
  caption_ = Value;
  Changed();
}

void TMenuItem::SetEnabled(bool Value) {
  if (enabled_ == Value) return;
  enabled_ = Value;
  Changed();
}

void TMenuItem::SetVisible(bool Value) {
  if (visible_ == Value) return;
  visible_ = Value;
  Changed();
}

void TMenuItem::SetChecked(bool Value) {
  if (checked_ == Value) return;
  checked_ = Value;
  if (Value && radioItem_) UncheckSiblings();
  Changed();
}

void TMenuItem::SetRadioItem(bool Value) {
  if (radioItem_ == Value) return;
  radioItem_ = Value;
  if (Value && checked_) UncheckSiblings();
  Changed();
}

void TMenuItem::UncheckSiblings() {
  if (!parent_) return;
  for (TMenuItem* sibling : parent_->items_) {
    if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_) sibling->checked_ = false;
  }
}

void TMenuItem::SetDefault(bool Value) {
  if (default_ == Value) return;
  if (Value && parent_) {
    for (TMenuItem* sibling : parent_->items_) sibling->default_ = false;
  }
  default_ = Value;
  Changed();
}

TMenuItem* TMenuItem::DefaultItem() const {
  for (TMenuItem* item : items_) {
    if (item->default_) return item;
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (!enabled_) return;
  if (autoCheck_) SetChecked(radioItem_ ? true : !checked_);
  if (OnClick) OnClick(this);
}

TMenuItem* TMenuItem::FindShortCut(TShortCut Value) {
  if (!visible_ || !enabled_ || Value == 0) return nullptr;
  if (shortCut_ == Value && items_.empty()) return this;
  for (TMenuItem* item : items_) {
    if (TMenuItem* found = item->FindShortCut(Value)) return found;
  }
  return nullptr;
}

void TMenuItem::Changed() {
  if (TMenu* menu = GetParentMenu()) menu->MenuChanged(this);
}

// ---- TMenu ------------------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(nullptr)) { items_->menu_ = this; }

TMenu::~TMenu() {
  items_->menu_ = nullptr;
  delete items_;
}

bool TMenu::IsShortCut(TShortCut Value) {
  TMenuItem* item = items_->FindShortCut(Value);
  if (!item) return false;
  item->Click();
  return true;
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

// ---- TPopupMenu -------------------------------------------------------------------------------------------

namespace {

// A right click (or the menu key) on a control that names a pop-up menu shows it for that control.
bool AutoPopupMenu(TControl* Control, TPopupMenu* Menu, TPoint ScreenPos) {
  if (!Menu->AutoPopup()) return false;
  Menu->SetPopupComponent(Control);
  Menu->Popup(ScreenPos.x, ScreenPos.y);
  return true;
}

const bool kAutoPopupRegistered = (SetAutoPopupProc(&AutoPopupMenu), true);

}  // namespace

void TPopupMenu::DoPopup(TObject* Sender) {
  if (OnPopup) OnPopup(Sender);
}

void TPopupMenu::Popup(int X, int Y) {
  (void)kAutoPopupRegistered;
  DoPopup(this);
  TMenuItem* chosen = TrackMenu(Items(), X, Y);
  if (OnClose) OnClose(this);
  if (chosen) chosen->Click();
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (popupComponent_ == Value) return;
  if (popupComponent_) popupComponent_->RemoveFreeNotification(this);
  popupComponent_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == popupComponent_) popupComponent_ = nullptr;
}

TMenuItem* TrackMenu(TMenuItem* Items, int X, int Y, bool FromKeyboard, int* Sideways) {
  if (Sideways) *Sideways = 0;
  // Taken by the first menu of a context-menu key, whoever opens it (the control's pop-up menu, an edit's own).
  const bool contextMenuKey = platform_detail::platform_qt::TakeContextMenuKey();
  if (!Items) return nullptr;
  TModalDialogRequest r;
  r.Kind = TModalDialogKind::PopupMenu;
  r.Menu = Items;
  r.Position = POINT{X, Y};
  r.FromKeyboard = FromKeyboard || contextMenuKey;
  r.InBar = Sideways != nullptr;
  RunModalDialog(r);
  if (Sideways) *Sideways = (r.Sideways > 0) - (r.Sideways < 0);
  // Only an enabled, visible leaf below Items counts as chosen.
  if (!r.Chosen || r.Chosen->Count() > 0) return nullptr;
  for (TMenuItem* p = r.Chosen; p != Items; p = p->Parent()) {
    if (!p || !p->Visible() || !p->Enabled()) return nullptr;
  }
  return r.Chosen;
}
