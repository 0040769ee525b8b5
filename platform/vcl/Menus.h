#pragma once
// Menus: the item tree (TMenuItem), the main menu of a form and pop-up menus, shortcuts and '&' mnemonics.
//
// A pop-up menu is modal: Popup shows it at a screen point and returns once an item was chosen (its Click has
// run) or the menu was dismissed. The display goes through the modal-dialog hook of Dialogs.h, so a test
// answers a menu the way it answers a message box.

#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/win/Winuser.h"

class TMenu;
class TCustomImageList;
class TWinControl;

// A key with its shift bits: scShift, scCtrl, scAlt above a virtual-key code.
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;

TShortCut ShortCut(Word Key, bool Shift, bool Ctrl, bool Alt);
// "Ctrl+S", "Shift+F10", "Alt+Enter"; "" for no shortcut.
String ShortCutToText(TShortCut ShortCut);
// The inverse; 0 for text that names no shortcut.
TShortCut TextToShortCut(const String& Text);

// The caption without its '&' marks ("E&xit" -> "Exit"; "&&" stands for one '&').
String StripHotkey(const String& Text);
// The mnemonic of a caption in upper case ("E&xit" -> "X"), or "" when it has none.
String GetHotkey(const String& Text);
// Whether the character is the mnemonic of the caption (compared without case).
bool IsAccel(Word Key, const String& Caption);

constexpr const char* cLineCaption = "-";

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  // ---- Tree ----
  int Count() const { return static_cast<int>(items_.size()); }
  // Raises EMenuError for an index out of range.
  TMenuItem* Items(int Index) const;
  TMenuItem* operator[](int Index) const { return Items(Index); }
  TMenuItem* Parent() const { return parent_; }
  // The menu the tree belongs to (through the root item), or null.
  TMenu* GetParentMenu() const;
  int MenuIndex() const;
  void SetMenuIndex(int Value);
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  // Takes the item out of this one without freeing it.
  void Remove(TMenuItem* Item);
  // Frees the item at Index.
  void Delete(int Index);
  // Frees every sub-item.
  void Clear();
  int IndexOf(TMenuItem* Item) const;
  // The sub-item whose caption, without '&', matches (without case); null when none.
  TMenuItem* Find(const String& ACaption) const;

  // ---- Properties ----
  const String& Caption() const { return caption_; }
  void SetCaption(const String& Value);
  // A caption of "-" makes the item a separator line.
  bool IsLine() const { return caption_ == cLineCaption; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  bool Checked() const { return checked_; }
  // Checking a radio item unchecks the other radio items of its group in the same parent.
  void SetChecked(bool Value);
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool Value) { autoCheck_ = Value; }
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool Value);
  Byte GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(Byte Value) { groupIndex_ = Value; }
  bool Default() const { return default_; }
  // One default item per parent: setting it clears the others.
  void SetDefault(bool Value);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut Value) { shortCut_ = Value; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value) { imageIndex_ = Value; }
  const String& Hint() const { return hint_; }
  void SetHint(const String& Value) { hint_ = Value; }
  // The default item among the sub-items, or null.
  TMenuItem* DefaultItem() const;

  // What choosing the item does: AutoCheck toggles Checked (a radio item only checks), then OnClick.
  virtual void Click();
  // The item under this one (itself included) whose shortcut is ShortCut, enabled and visible on its way.
  TMenuItem* FindShortCut(TShortCut Value);

  TNotifyEvent OnClick;

 private:
  friend class TMenu;
  void Changed();
  void UncheckSiblings();

  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on root items only
  String caption_;
  String hint_;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  bool autoCheck_ = false;
  bool radioItem_ = false;
  bool default_ = false;
  Byte groupIndex_ = 0;
  TShortCut shortCut_ = 0;
  int imageIndex_ = -1;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;

  // The root item; its sub-items are the menu's entries.
  TMenuItem* Items() const { return items_; }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value) { images_ = Value; }
  // Runs the item that has the shortcut; answers whether one ran.
  bool IsShortCut(TShortCut Value);
  // Changes to the items call this; a main menu redraws its bar.
  virtual void MenuChanged(TMenuItem* /*Item*/) {}

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TMenuItem* items_;
  TCustomImageList* images_ = nullptr;
};

// The bar of a form: its sub-items are the bar's entries, each with a drop-down of its own. The bar sits in the
// form's non-client area above the client area, as a window's menu does: a click on an entry drops it down,
// Alt and the entry's mnemonic (WM_SYSCOMMAND SC_KEYMENU) too, F10 the first entry, and the items' shortcuts run
// them. Left and Right in a dropped-down menu's top level walk along the bar to the neighbouring menu.
class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* AOwner);
  ~TMainMenu() override;

  // Shows the bar on the form (null takes it off again). The form's window messages pass through the menu
  // first while it is shown.
  void SetForm(TWinControl* Form);
  TWinControl* Form() const { return form_; }
  // The height the bar takes from the form's window.
  int BarHeight() const;
  // Where entry Index of the bar is, in the form's window coordinates (empty for a hidden entry).
  TRect EntryRect(int Index);
  // The entry of the bar whose mnemonic is Key (Alt+letter), visible and enabled; null when none.
  TMenuItem* FindMnemonic(Word Key) const;
  // The first visible and enabled entry of the bar (F10 drops it down); null when none.
  TMenuItem* FirstEntry() const;
  void MenuChanged(TMenuItem* Item) override;

  // Told when the items change, so the bar that shows this menu redraws.
  TNotifyEvent OnChange;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void FormWndProc(TMessage& Message);
  TRect BarRect();
  void PaintBar();
  void DropDownEntry(int Index, bool FromKeyboard);
  // The next entry from Index that drops down a menu, going Way (-1 left, 1 right) round the bar's ends; -1 for none.
  int NeighbourEntry(int Index, int Way) const;
  TWinControl* form_ = nullptr;
  TWndMethod oldWndProc_;
  int hot_ = -1;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

  // OnPopup runs first (it may change the items); then the visible items are shown at the screen point and
  // the chosen item's Click runs before Popup returns.
  virtual void Popup(int X, int Y);
  // The component (usually a control) that the menu was last shown for.
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* Value);
  // Whether a right click (or the menu key) on a control that names this menu shows it.
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool Value) { autoPopup_ = Value; }
  TPopupAlignment Alignment() const { return alignment_; }
  void SetAlignment(TPopupAlignment Value) { alignment_ = Value; }

  TNotifyEvent OnPopup;
  TNotifyEvent OnClose;

 protected:
  virtual void DoPopup(TObject* Sender);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TComponent* popupComponent_ = nullptr;
  bool autoPopup_ = true;
  TPopupAlignment alignment_ = paLeft;
};

// Shows the visible sub-items of Items at a screen point and answers the chosen one (its Click has not run),
// or null when the menu was dismissed. Goes through the modal-dialog hook. A menu opened with a key shows its
// first item selected: one asked for with FromKeyboard, and the first one opened while the key that asks for a
// context menu (Shift+F10, the menu key) is handled. With Sideways (a menu of a bar) Left and Right at the menu's
// top level close it and set Sideways to -1 or 1, the way along the bar; else it is 0.
TMenuItem* TrackMenu(TMenuItem* Items, int X, int Y, bool FromKeyboard = false, int* Sideways = nullptr);

TROVIX_EXCEPTION(EMenuError, Exception);
