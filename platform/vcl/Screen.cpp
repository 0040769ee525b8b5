// TScreen: screen metrics, the cursor table and the application-wide cursor, fonts, and the forms.

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "platform/qt/HostWidget.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/StockCursors.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace {

TScreen* g_screen = nullptr;

HCURSOR Stock(const char* id) { return LoadCursorA(nullptr, id); }

HCURSOR BuiltIn(int index) {
  using platform_detail::platform_qt::StockCursor;
  switch (index) {
    case crDefault:
    case crArrow: return Stock(IDC_ARROW);
    case crNone: return StockCursor(platform_detail::platform_qt::kCursorNone);
    case crCross: return Stock(IDC_CROSS);
    case crIBeam: return Stock(IDC_IBEAM);
    case crSizeNESW: return Stock(IDC_SIZENESW);
    case crSizeNS: return Stock(IDC_SIZENS);
    case crSizeNWSE: return Stock(IDC_SIZENWSE);
    case crSizeWE: return Stock(IDC_SIZEWE);
    case crUpArrow: return Stock(IDC_UPARROW);
    case crHourGlass:
    case crSQLWait: return Stock(IDC_WAIT);
    case crDrag:
    case crMultiDrag: return StockCursor(platform_detail::platform_qt::kCursorDrag);
    case crNoDrop:
    case crNo: return Stock(IDC_NO);
    case crHSplit: return StockCursor(platform_detail::platform_qt::kCursorHSplit);
    case crVSplit: return StockCursor(platform_detail::platform_qt::kCursorVSplit);
    case crAppStart: return Stock(IDC_APPSTARTING);
    case crHelp: return Stock(IDC_HELP);
    case crHandPoint: return Stock(IDC_HAND);
    case crSizeAll: return Stock(IDC_SIZEALL);
    default: return nullptr;
  }
}

TRect ToRect(const QRect& r) { return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

}  // namespace

namespace forms_internal {
TScreen* ExistingScreen() { return g_screen; }
}  // namespace forms_internal

TScreen* TScreenRef::Get() {
  if (!g_screen) g_screen = new TScreen(nullptr);  // lives as long as the process
  return g_screen;
}

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner),
      hintFont_(std::make_unique<TFont>()),
      iconFont_(std::make_unique<TFont>()),
      menuFont_(std::make_unique<TFont>()) {
  hintFont_->SetColor(clInfoText);
}

TScreen::~TScreen() {
  while (!cursors_.empty()) SetCursors(cursors_.back().first, nullptr);
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreen::DesktopRect() const {
  platform_detail::platform_qt::EnsureApplication();
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? ToRect(s->virtualGeometry()) : Rect(0, 0, Width(), Height());
}

int TScreen::DesktopLeft() const { return DesktopRect().left; }
int TScreen::DesktopTop() const { return DesktopRect().top; }
int TScreen::DesktopWidth() const { return DesktopRect().right - DesktopRect().left; }
int TScreen::DesktopHeight() const { return DesktopRect().bottom - DesktopRect().top; }

TRect TScreen::WorkAreaRect() const {
  RECT r;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

HCURSOR TScreen::Cursors(int Index) {
  for (const auto& [index, handle] : cursors_) {
    if (index == Index) return handle;
  }
  if (HCURSOR builtIn = BuiltIn(Index)) return builtIn;
  return BuiltIn(crDefault);
}

// The screen owns the cursors registered with it: one that is replaced or removed is destroyed.
void TScreen::SetCursors(int Index, HCURSOR Handle) {
  auto it = std::find_if(cursors_.begin(), cursors_.end(), [&](const auto& e) { return e.first == Index; });
  if (it != cursors_.end()) {
    const HCURSOR old = it->second;
    cursors_.erase(it);
    const bool stillUsed =
        old == Handle || std::any_of(cursors_.begin(), cursors_.end(), [&](const auto& e) { return e.second == old; });
    if (!stillUsed) DestroyCursor(old);
  }
  if (Handle) cursors_.emplace_back(Index, Handle);
}

// Shown over every window through the toolkit's override cursor; crDefault gives each window its own back.
void TScreen::SetCursor(TCursor Value) {
  if (cursor_ == Value) return;
  cursor_ = Value;
  platform_detail::platform_qt::EnsureApplication();
  if (Value == crDefault) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    return;
  }
  const QCursor shape = platform_detail::platform_qt::ToQCursor(Cursors(Value));
  if (QGuiApplication::overrideCursor()) {
    QGuiApplication::changeOverrideCursor(shape);
  } else {
    QGuiApplication::setOverrideCursor(shape);
  }
}

TStrings* TScreen::Fonts() {
  if (!fonts_) {
    platform_detail::platform_qt::EnsureApplication();
    fonts_ = std::make_unique<TStringList>();
    for (const QString& family : QFontDatabase::families()) fonts_->Add(family.toUtf8().toStdString());
    fonts_->Sort();
  }
  return fonts_.get();
}

int TScreen::FormCount() const {
  return static_cast<int>(std::count_if(customForms_.begin(), customForms_.end(),
                                        [](TCustomForm* f) { return dynamic_cast<TForm*>(f) != nullptr; }));
}

TForm* TScreen::Forms(int Index) const {
  int n = 0;
  for (TCustomForm* f : customForms_) {
    if (auto* form = dynamic_cast<TForm*>(f)) {
      if (n++ == Index) return form;
    }
  }
  ListError(rtlmsg::ListIndexError, Index);
}

TCustomForm* TScreen::CustomForms(int Index) const {
  if (Index < 0 || Index >= CustomFormCount()) ListError(rtlmsg::ListIndexError, Index);
  return customForms_[static_cast<std::size_t>(Index)];
}

void TScreen::AddForm(TCustomForm* Form) { customForms_.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  std::erase(customForms_, Form);
  if (activeCustomForm_ == Form) activeCustomForm_ = nullptr;
  if (activeForm_ == Form) activeForm_ = nullptr;
  if (focusedForm_ == Form) focusedForm_ = nullptr;
}

void TScreen::FormFocused(TCustomForm* Form, TWinControl* Control) {
  const bool formChanged = activeCustomForm_ != Form;
  const bool controlChanged = activeControl_ != Control;
  activeControl_ = Control;
  activeCustomForm_ = Form;
  activeForm_ = dynamic_cast<TForm*>(Form);
  std::erase(customForms_, Form);
  customForms_.insert(customForms_.begin(), Form);
  if (controlChanged && OnActiveControlChange) OnActiveControlChange(this);
  if (formChanged && OnActiveFormChange) OnActiveFormChange(this);
}
