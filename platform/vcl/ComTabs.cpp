// Tab controls and page controls.
#include <algorithm>

#include "platform/qt/NativeTabs.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"

using platform_detail::platform_qt::NativeTabs;

// ---- TCustomTabControl --------------------------------------------------------------------------------------------

TCustomTabControl::TCustomTabControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(TControlStyle{csAcceptsControls, csDoubleClicks});
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
}

TCustomTabControl::~TCustomTabControl() = default;

void TCustomTabControl::CreateWnd() {
  TWinControl::CreateWnd();
  native_ = NativeTabs::Create();
  native_->Attach(Handle());
  native_->SetFont(Font()->Handle());
  const TRect client = ClientRect();
  native_->Resize(client.right, client.bottom);
  UpdateTabs();
}

void TCustomTabControl::DestroyWnd() {
  native_.reset();
  TWinControl::DestroyWnd();
}

void TCustomTabControl::UpdateTabs() {
  if (!native_) return;
  native_->SetTabs(TabCaptions());
  native_->SetCurrent(CurrentTab());
  Realign();
}

TRect TCustomTabControl::DisplayRect() {
  HandleNeeded();
  return native_->DisplayRect();
}

int TCustomTabControl::IndexOfTabAt(int X, int Y) {
  HandleNeeded();
  return native_->TabAt(X, Y);
}

TRect TCustomTabControl::TabRect(int Index) {
  HandleNeeded();
  return native_->TabRect(Index);
}

void TCustomTabControl::AdjustClientRect(TRect& Rect) {
  TWinControl::AdjustClientRect(Rect);
  if (native_) {
    const TRect display = native_->DisplayRect();
    IntersectRect(&Rect, &Rect, &display);
  }
}

bool TCustomTabControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

void TCustomTabControl::DefaultHandler(TMessage& m) {
  if (!native_) {
    TWinControl::DefaultHandler(m);
    return;
  }
  switch (m.Msg) {
    case WM_PAINT:
      if (m.WParam)
        native_->Paint(reinterpret_cast<HDC>(m.WParam));
      else
        native_->PaintWindow();
      m.Result = 0;
      return;
    case WM_ERASEBKGND: m.Result = 1; return;
    case WM_SIZE:
      native_->Resize(LOWORD(static_cast<UINT_PTR>(m.LParam)), HIWORD(static_cast<UINT_PTR>(m.LParam)));
      break;
    case WM_SETFONT:
      native_->SetFont(reinterpret_cast<HFONT>(m.WParam));
      Realign();
      break;
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS; return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: native_->Focus(m.Msg == WM_SETFOCUS); break;
    case WM_LBUTTONDOWN: {
      const int tab = native_->TabAt(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
      if (tab < 0) break;
      if (TabStop() && CanFocus() && !Focused()) SetFocus();
      if (tab != CurrentTab()) TabClicked(tab);
      return;
    }
    case WM_KEYDOWN: {
      const int count = static_cast<int>(TabCaptions().size());
      const bool ctrlTab = m.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0;
      int step = 0;
      if (m.WParam == VK_LEFT || m.WParam == VK_UP) step = -1;
      if (m.WParam == VK_RIGHT || m.WParam == VK_DOWN) step = 1;
      if (ctrlTab) step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
      if (step == 0 || count == 0) break;
      const int current = CurrentTab();
      const int next = ctrlTab ? (current + step + count) % count : std::clamp(current + step, 0, count - 1);
      if (next != current) TabClicked(next);
      return;
    }
    default: break;
  }
  TWinControl::DefaultHandler(m);
}

// ---- TTabControl --------------------------------------------------------------------------------------------------

TTabControl::TTabControl(TComponent* AOwner) : TCustomTabControl(AOwner), tabs_(std::make_unique<TStringList>()) {
  tabs_->OnChange = TNotifyEvent(this, &TTabControl::TabsChanged);
}

TTabControl::~TTabControl() { tabs_->OnChange = nullptr; }

void TTabControl::TabsChanged(TObject*) {
  // The first tab added is selected; an index past the last tab moves to the last.
  const int count = tabs_->Count();
  if (count == 0)
    tabIndex_ = -1;
  else if (tabIndex_ < 0)
    tabIndex_ = 0;
  else if (tabIndex_ >= count)
    tabIndex_ = count - 1;
  UpdateTabs();
}

std::vector<String> TTabControl::TabCaptions() {
  std::vector<String> captions;
  for (int i = 0; i < tabs_->Count(); ++i) captions.push_back(tabs_->Strings(i));
  return captions;
}

void TTabControl::SetTabIndex(int Value) {
  if (Value < -1 || Value >= tabs_->Count() || Value == tabIndex_) return;
  tabIndex_ = Value;
  UpdateTabs();
}

void TTabControl::TabClicked(int Index) {
  if (!CanChange()) return;
  SetTabIndex(Index);
  Change();
}

// ---- TTabSheet ----------------------------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(TControlStyle{csAcceptsControls, csClickEvents, csSetCaption, csDoubleClicks});
  SetAlign(alClient);
  SetVisible(false);
}

TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (pageControl_ == Value) return;
  if (pageControl_) pageControl_->RemovePage(this);
  SetParent(Value);
  if (Value) Value->InsertPage(this);
}

int TTabSheet::PageIndex() {
  if (!pageControl_) return -1;
  const auto& pages = pageControl_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (!pageControl_) return;
  auto& pages = pageControl_->pages_;
  pages.erase(std::find(pages.begin(), pages.end(), this));
  pages.insert(pages.begin() + std::clamp<int>(Value, 0, static_cast<int>(pages.size())), this);
  pageControl_->PageChanged();
}

void TTabSheet::SetTabVisible(bool Value) {
  if (tabVisible_ == Value) return;
  tabVisible_ = Value;
  if (pageControl_) pageControl_->PageChanged();
}

int TTabSheet::TabIndex() {
  if (!pageControl_ || !tabVisible_) return -1;
  const std::vector<TTabSheet*> tabs = pageControl_->VisibleTabs();
  auto it = std::find(tabs.begin(), tabs.end(), this);
  return it == tabs.end() ? -1 : static_cast<int>(it - tabs.begin());
}

void TTabSheet::Dispatch(TMessage& Message) {
  TWinControl::Dispatch(Message);
  if (Message.Msg == CM_TEXTCHANGED && pageControl_) pageControl_->PageChanged();
}

// ---- TPageControl -------------------------------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}

TPageControl::~TPageControl() {
  // Pages that outlive the page control (they belong to the form) forget it.
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount()) ListError(rtlmsg::ListIndexError, Index);
  return pages_[static_cast<std::size_t>(Index)];
}

std::vector<TTabSheet*> TPageControl::VisibleTabs() const {
  std::vector<TTabSheet*> tabs;
  for (TTabSheet* page : pages_) {
    if (page->TabVisible()) tabs.push_back(page);
  }
  return tabs;
}

void TPageControl::InsertPage(TTabSheet* Page) {
  pages_.push_back(Page);
  Page->pageControl_ = this;
  if (!activePage_)
    SetActivePage(Page);
  else
    PageChanged();
}

void TPageControl::RemovePage(TTabSheet* Page) {
  TTabSheet* next = activePage_ == Page ? FindNextPage(Page, true, true) : activePage_;
  if (next == Page) next = nullptr;
  pages_.erase(std::remove(pages_.begin(), pages_.end(), Page), pages_.end());
  Page->pageControl_ = nullptr;
  SetActivePage(next);
  PageChanged();
}

void TPageControl::PageChanged() { UpdateTabs(); }

// A page change that hides the focused control takes the keyboard along: to the new page's first tab stop, or to
// the tabs when that page has none, so that the keys (Ctrl+Tab among them) keep reaching something shown.
void TPageControl::SetActivePage(TTabSheet* Page) {
  if (Page && Page->PageControl() != this) return;
  TTabSheet* old = activePage_;
  TCustomForm* form = GetParentForm(this);
  const bool focusOnOld =
      form && old && old != Page && form->ActiveControl() && old->ContainsControl(form->ActiveControl());
  activePage_ = Page;
  if (Page) {
    Page->BringToFront();
    Page->SetVisible(true);
  }
  if (focusOnOld) {
    TWinControl* first = Page ? Page->FindNextControl(nullptr, true, true, false) : nullptr;
    if (!first && CanFocus()) first = this;
    if (first) form->SetActiveControl(first);
  }
  for (TTabSheet* p : pages_) {
    if (p != Page) p->SetVisible(false);
  }
  UpdateTabs();
}

int TPageControl::ActivePageIndex() const {
  auto it = std::find(pages_.begin(), pages_.end(), activePage_);
  return activePage_ && it != pages_.end() ? static_cast<int>(it - pages_.begin()) : -1;
}

void TPageControl::SetActivePageIndex(int Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? pages_[static_cast<std::size_t>(Value)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) {
  if (pages_.empty()) return nullptr;
  auto it = std::find(pages_.begin(), pages_.end(), Current);
  int start = it == pages_.end() ? (GoForward ? -1 : 0) : static_cast<int>(it - pages_.begin());
  const int count = PageCount();
  for (int step = 1; step <= count; ++step) {
    const int i = ((start + (GoForward ? step : -step)) % count + count) % count;
    TTabSheet* page = pages_[static_cast<std::size_t>(i)];
    if (!CheckTabVisible || page->TabVisible()) return page;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* page = FindNextPage(activePage_, GoForward, CheckTabVisible);
  if (page && page != activePage_ && CanChange()) {
    SetActivePage(page);
    Change();
  }
}

// Ctrl+Tab and Ctrl+Page Down go to the next page, with Shift or Page Up to the previous one, from whichever
// control on the pages has the focus (the form offers them as dialog keys), and from the tabs themselves.
void TPageControl::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY) {
    const auto& key = MessageAs<TWMKey>(Message);
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    const bool mine = Focused() || (HandleAllocated() && IsChild(Handle(), GetFocus()));
    const Word code = key.CharCode();
    if (ctrl && mine && GetKeyState(VK_MENU) >= 0 && (code == VK_TAB || code == VK_NEXT || code == VK_PRIOR)) {
      SelectNextPage(code == VK_TAB ? !shift : code == VK_NEXT);
      Message.Result = 1;
      return;
    }
  }
  TCustomTabControl::Dispatch(Message);
}

std::vector<String> TPageControl::TabCaptions() {
  std::vector<String> captions;
  for (TTabSheet* page : VisibleTabs()) captions.push_back(page->Caption());
  return captions;
}

int TPageControl::CurrentTab() { return activePage_ ? activePage_->TabIndex() : -1; }

void TPageControl::TabClicked(int Index) {
  const std::vector<TTabSheet*> tabs = VisibleTabs();
  if (Index < 0 || Index >= static_cast<int>(tabs.size()) || !CanChange()) return;
  SetActivePage(tabs[static_cast<std::size_t>(Index)]);
  Change();
}
