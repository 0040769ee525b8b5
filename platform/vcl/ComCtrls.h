#pragma once
// The class library's common controls: the rich edit and the log made of one, tab controls and page controls, the
// status bar, and the common-controls start-up call with the rich edit's messages and notifications.

#include <memory>
#include <vector>

#include "platform/vcl/StdCtrls.h"

namespace platform_detail::platform_qt {
class NativeTabs;
}  // namespace platform_detail::platform_qt

// ---- Common controls ---------------------------------------------------------------------------------------------
struct INITCOMMONCONTROLSEX {
  DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
  DWORD dwICC = 0;
};
constexpr DWORD ICC_LISTVIEW_CLASSES = 0x1, ICC_TREEVIEW_CLASSES = 0x2, ICC_BAR_CLASSES = 0x4, ICC_TAB_CLASSES = 0x8,
                ICC_UPDOWN_CLASS = 0x10, ICC_PROGRESS_CLASS = 0x20, ICC_HOTKEY_CLASS = 0x40, ICC_ANIMATE_CLASS = 0x80,
                ICC_WIN95_CLASSES = 0xFF, ICC_DATE_CLASSES = 0x100, ICC_USEREX_CLASSES = 0x200,
                ICC_COOL_CLASSES = 0x400, ICC_STANDARD_CLASSES = 0x4000;
// Every control class is always there; the call only checks its argument (FALSE for a null one or a size
// other than the structure's).
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc);

// ---- Rich edit messages ------------------------------------------------------------------------------------------
constexpr UINT EM_EXGETSEL = WM_USER + 52, EM_EXSETSEL = WM_USER + 55, EM_GETEVENTMASK = WM_USER + 59,
               EM_SETEVENTMASK = WM_USER + 69, EM_AUTOURLDETECT = WM_USER + 91;
constexpr DWORD ENM_NONE = 0, ENM_CHANGE = 0x00000001, ENM_UPDATE = 0x00000002, ENM_SELCHANGE = 0x00080000,
                ENM_LINK = 0x04000000;
constexpr UINT EN_LINK = 0x070B;

// A range of the text: byte offsets, cpMax -1 meaning the end.
struct CHARRANGE {
  LONG cpMin = 0;
  LONG cpMax = 0;
};
using TCharRange = CHARRANGE;
// EN_LINK: the mouse message that happened over a web address, and where the address is.
struct ENLINK {
  NMHDR nmhdr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  CHARRANGE chrg;
};
using TENLink = ENLINK;

// ---- Rich edit -----------------------------------------------------------------------------------------------------
class TCustomRichEdit;
namespace platform_testing {
int LaidOutLines(TCustomRichEdit* edit);
int DocumentLines(TCustomRichEdit* edit);
}  // namespace platform_testing

// Where a tree node goes when it is moved relative to a destination node.
enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

enum TAttributeType { atSelected, atDefaultText };

// The look of the selected text (or of the text typed at the caret), or of the whole text by default.
class TTextAttributes : public TPersistent {
 public:
  TTextAttributes(TCustomRichEdit* RichEdit, TAttributeType Type) : richEdit_(RichEdit), type_(Type) {}
  TColor Color() const;
  void SetColor(TColor Value);
  void Assign(TPersistent* Source) override;

 private:
  TCustomRichEdit* richEdit_;
  TAttributeType type_;
};

class TCustomRichEdit : public TCustomMemo {
 public:
  explicit TCustomRichEdit(TComponent* AOwner);
  ~TCustomRichEdit() override;

  TTextAttributes* SelAttributes() const { return selAttributes_.get(); }
  void SetSelAttributes(TTextAttributes* Value) { selAttributes_->Assign(Value); }
  TTextAttributes* DefAttributes() const { return defAttributes_.get(); }
  // Rich text files are read and written as plain text here; the flag is kept for the forms that set it.
  bool PlainText() const { return plainText_; }
  void SetPlainText(bool Value) { plainText_ = Value; }
  // Lines kept at most: past them the first lines go as new ones are added (0, the default: no limit). A log
  // that runs for weeks stays bounded.
  int LineLimit() const { return lineLimit_; }
  void SetLineLimit(int Value);
  void DefaultHandler(TMessage& Message) override;

 protected:
  friend class TTextAttributes;
  friend int platform_testing::LaidOutLines(TCustomRichEdit* edit);
  friend int platform_testing::DocumentLines(TCustomRichEdit* edit);
  void CreateWnd() override;
  std::unique_ptr<platform_detail::platform_qt::NativeEdit> CreateNative(DWORD Style) const override;

 private:
  // EN_LINK for a mouse message over a web address; answers whether the control's handler took it.
  bool NotifyLink(const TMessage& Message);

  std::unique_ptr<TTextAttributes> selAttributes_;
  std::unique_ptr<TTextAttributes> defAttributes_;
  bool plainText_ = false;
  DWORD eventMask_ = 0;
  int lineLimit_ = 0;
};

class TRichEdit : public TCustomRichEdit {
 public:
  explicit TRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {}
};

// A rich edit that is a log from its start: its lines come one by one at the end (AppendLine), and it keeps them as
// a log does: a line costs its bytes, shown or not, and a paint the lines in view (see NativeLog.h). It reads,
// selects, copies and scrolls as a rich edit holding the same lines does. Its text changes only by its lines and by
// a text set whole (Clear, SetText: the text's lines, in the font's colour); it takes no edit of a part of it
// (typing, pasting, SelText, Lines()->Add or Delete, a colour for the selection), which leaves it as it is, and so
// it is read-only from the start.
class TRichEditLog : public TRichEdit {
 public:
  explicit TRichEditLog(TComponent* AOwner) : TRichEdit(AOwner) { SetReadOnly(true); }
  // Adds a line at the end in Color, the caret after it and the view at it.
  void AppendLine(const String& Line, TColor Color);

 protected:
  // A log, which AppendLine reaches.
  std::unique_ptr<platform_detail::platform_qt::NativeEdit> CreateNative(DWORD Style) const final;
};

// ---- Tab controls --------------------------------------------------------------------------------------------------
using TTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;
enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

// A row of tabs over a framed page area. OnChanging (which can refuse) and OnChange follow the user's
// changes only: setting the index in code raises neither.
class TCustomTabControl : public TWinControl {
 public:
  explicit TCustomTabControl(TComponent* AOwner);
  ~TCustomTabControl() override;

  // The page area inside the frame, client coordinates.
  TRect DisplayRect();
  // The tab under a client point, or -1.
  int IndexOfTabAt(int X, int Y);
  TRect TabRect(int Index);
  // Several rows of tabs instead of one that scrolls; the desktop's tab row scrolls in either case.
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool Value) { multiLine_ = Value; }
  bool RaggedRight() const { return raggedRight_; }
  void SetRaggedRight(bool Value) { raggedRight_ = Value; }
  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool Value) { hotTrack_ = Value; }
  TTabPosition TabPosition() const { return tabPosition_; }
  void SetTabPosition(TTabPosition Value) { tabPosition_ = Value; }
  void DefaultHandler(TMessage& Message) override;

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void AdjustClientRect(TRect& Rect) override;
  virtual bool CanChange();
  virtual void Change();
  // The user picked a tab (by a click or the arrow keys).
  virtual void TabClicked(int Index) = 0;
  // The captions of the tabs and the one shown as selected.
  virtual std::vector<String> TabCaptions() = 0;
  virtual int CurrentTab() = 0;
  // Shows the tabs as they are now and lays the pages out again.
  void UpdateTabs();

 private:
  std::unique_ptr<platform_detail::platform_qt::NativeTabs> native_;
  bool multiLine_ = false;
  bool raggedRight_ = false;
  bool hotTrack_ = false;
  TTabPosition tabPosition_ = tpTop;
};

class TTabControl : public TCustomTabControl {
 public:
  explicit TTabControl(TComponent* AOwner);
  ~TTabControl() override;
  TStrings* Tabs() const { return tabs_.get(); }
  void SetTabs(TStrings* Value) { tabs_->Assign(Value); }
  // -1 when there are no tabs. Setting it raises no event.
  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int Value);

 protected:
  void TabClicked(int Index) override;
  std::vector<String> TabCaptions() override;
  int CurrentTab() override { return tabIndex_; }

 private:
  void TabsChanged(TObject* Sender);
  std::unique_ptr<TStringList> tabs_;
  int tabIndex_ = -1;
};

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* Value);
  int PageIndex();
  void SetPageIndex(int Value);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool Value);
  // Index among the visible tabs, or -1.
  int TabIndex();
  void Dispatch(TMessage& Message) override;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

class TPageControl : public TCustomTabControl {
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int Index) const;
  TTabSheet* ActivePage() const { return activePage_; }
  // Shows the page (and hides the others). Setting it raises no event.
  void SetActivePage(TTabSheet* Page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);
  // The next (or previous) visible page after Current, wrapping around.
  TTabSheet* FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible);
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true);
  void Dispatch(TMessage& Message) override;

 protected:
  friend class TTabSheet;
  void TabClicked(int Index) override;
  std::vector<String> TabCaptions() override;
  int CurrentTab() override;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void PageChanged();

 private:
  std::vector<TTabSheet*> VisibleTabs() const;
  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
};

// ---- Status bar ----------------------------------------------------------------------------------------------------
enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusPanel : public TCollectionItem {
 public:
  explicit TStatusPanel(TCollection* Collection);
  const String& Text() const { return text_; }
  void SetText(const String& Value);
  int Width() const { return width_; }
  void SetWidth(int Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TStatusPanelBevel Bevel() const { return bevel_; }
  void SetBevel(TStatusPanelBevel Value);
  TStatusPanelStyle Style() const { return style_; }
  void SetStyle(TStatusPanelStyle Value);
  void Assign(TPersistent* Source) override;

 private:
  String text_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  TStatusPanelBevel bevel_ = pbLowered;
  TStatusPanelStyle style_ = psText;
};

class TStatusBar;

class TStatusPanels : public TCollection {
 public:
  explicit TStatusPanels(TStatusBar* StatusBar);
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(int Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }
  TStatusPanel* operator[](int Index) const { return Items(Index); }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TStatusBar* statusBar_;
};

using TDrawPanelEvent = TEvent<void(class TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TWinControl {
 public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return panels_.get(); }
  void SetPanels(TStatusPanels* Value) { panels_->Assign(Value); }
  // One panel across the whole bar, showing SimpleText ('&' shows as typed).
  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool Value);
  const String& SimpleText() const { return simpleText_; }
  void SetSimpleText(const String& Value);
  bool SizeGrip() const { return sizeGrip_; }
  void SetSizeGrip(bool Value);
  TCanvas* Canvas() const { return canvas_.get(); }
  // The rectangle of panel Index (client coordinates); the last panel reaches the end of the bar.
  TRect PanelRect(int Index);
  void DefaultHandler(TMessage& Message) override;

  TDrawPanelEvent OnDrawPanel;

 protected:
  void CreateParams(TCreateParams& Params) override;
  virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);

 private:
  void PaintBar(HDC DC);
  std::unique_ptr<TStatusPanels> panels_;
  std::unique_ptr<TCanvas> canvas_;
  bool simplePanel_ = false;
  String simpleText_;
  bool sizeGrip_ = true;
};
