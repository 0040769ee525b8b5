// Modal forms: while one is up, the application's other windows take no input, the keys held as it opened do
// nothing in it, and the application's loop runs until the form's ModalResult is set.

#include <vector>

#include "platform/qt/KeyboardState.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace {

// The visible, enabled top-level windows other than `keep` (the list starts with `keep`).
std::vector<HWND> OtherEnabledWindows(HWND keep) {
  std::vector<HWND> disabled{keep};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM param) -> BOOL {
        auto* list = reinterpret_cast<std::vector<HWND>*>(param);
        if (w != list->front() && IsWindowVisible(w) && IsWindowEnabled(w)) list->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&disabled));
  return disabled;
}

void EnableAgain(const std::vector<HWND>& windows) {
  for (std::size_t i = 1; i < windows.size(); ++i) {
    if (IsWindow(windows[i])) EnableWindow(windows[i], TRUE);
  }
}

}  // namespace

int TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || formState_.Contains(fsModal) || formStyle_ == fsMDIChild) {
    throw EInvalidOperation(formsmsg::CannotShowModal);
  }
  if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  formState_ << fsModal;
  // Enter that chose the item opening this form, held on, presses none of its buttons; see KeysHeldAtOpen.
  const platform_detail::platform_qt::KeysHeldAtOpen held;
  HWND previousActive = GetActiveWindow();
  const TCursor savedCursor = Screen->Cursor();
  Screen->SetCursor(crDefault);
  std::vector<HWND> others{Handle()};
  const std::vector<HWND> found = OtherEnabledWindows(Handle());
  others.insert(others.end(), found.begin() + 1, found.end());
  for (std::size_t i = 1; i < others.size(); ++i) EnableWindow(others[i], FALSE);
  auto finish = [&] {
    EnableAgain(others);
    if (previousActive && IsWindow(previousActive)) SetActiveWindow(previousActive);
    formState_ >> fsModal;
    Screen->SetCursor(savedCursor);
  };
  int result = mrNone;
  try {
    Show();
    SendMessageA(Handle(), CM_ACTIVATE, 0, 0);
    modalResult_ = mrNone;
    do {
      Application->HandleMessage();
      if (Application->Terminated()) {
        modalResult_ = mrCancel;
      } else if (modalResult_ != mrNone) {
        CloseModal();
      }
    } while (modalResult_ == mrNone);
    result = modalResult_;
    SendMessageA(Handle(), CM_DEACTIVATE, 0, 0);
    if (GetActiveWindow() != Handle()) previousActive = nullptr;
    Hide();
  } catch (...) {
    if (Visible()) Hide();
    finish();
    throw;
  }
  finish();
  return result;
}

void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  if (action == caNone) {
    modalResult_ = mrNone;
  } else if (action == caFree) {
    Release();
  }
}
