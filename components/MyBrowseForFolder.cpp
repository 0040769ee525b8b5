// Running the folder browser with Path preselected and answering its callbacks.
#include "components/MyBrowseForFolder.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

bool TMyBrowseForFolder::Execute() {
  LPITEMIDLIST root = nullptr;
  SHGetSpecialFolderLocation(Application->Handle(), CSIDL_DESKTOP, &root);
  BROWSEINFOA info;
  info.hwndOwner = Application->Handle();
  info.pidlRoot = root;
  info.lpszTitle = Title.empty() ? nullptr : Title.c_str();
  if (!StatusText.empty() && !NewDialogStyle) info.ulFlags |= BIF_STATUSTEXT;
  if (EditBox) info.ulFlags |= BIF_EDITBOX;
  if (NewDialogStyle) {
    info.ulFlags |= BIF_NEWDIALOGSTYLE;
    OleInitialize(nullptr);
  }
  info.lpfn = &TMyBrowseForFolder::BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(this);
  dialog_ = nullptr;
  LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
  if (NewDialogStyle) OleUninitialize();
  if (root) ILFree(root);
  if (!chosen) return false;
  char path[MAX_PATH] = {};
  if (SHGetPathFromIDListA(chosen, path)) Path = path;
  LPMALLOC allocator = nullptr;
  if (SHGetMalloc(&allocator) == S_OK && allocator) {
    allocator->Free(chosen);
    allocator->Release();
  }
  return true;
}

void TMyBrowseForFolder::SetStatusText(const String& Text) {
  if (dialog_ && !StatusText.empty())
    SendMessageA(dialog_, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str()));
}

void TMyBrowseForFolder::SelChanged(const String& /*Path*/, bool& /*EnableOk*/) {}
void TMyBrowseForFolder::SetPosition(int& /*Left*/, int& /*Top*/, int /*Width*/, int /*Height*/) {}

int TMyBrowseForFolder::BrowseCallback(HWND Dialog, UINT Notification, LPARAM Param, LPARAM Data) {
  auto* self = reinterpret_cast<TMyBrowseForFolder*>(Data);
  if (Notification == BFFM_INITIALIZED)
    self->Initialized(Dialog);
  else if (Notification == BFFM_SELCHANGED)
    self->SelectionChanged(Dialog, reinterpret_cast<LPCITEMIDLIST>(Param));
  return 0;
}

void TMyBrowseForFolder::Initialized(HWND Dialog) {
  if (!StatusText.empty()) SendMessageA(Dialog, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(StatusText.c_str()));
  if (!Path.empty()) SendMessageA(Dialog, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(Path.c_str()));
  RECT r{};
  GetWindowRect(Dialog, &r);
  int left = r.left, top = r.top;
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (OnSetPosition) OnSetPosition(this, left, top, width, height);
  SetPosition(left, top, width, height);
  if (left != r.left || top != r.top)
    SetWindowPos(Dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
  if (OnTop) SetWindowPos(Dialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TMyBrowseForFolder::SelectionChanged(HWND Dialog, LPCITEMIDLIST Item) {
  dialog_ = Dialog;
  struct Clear {
    HWND& dialog;
    ~Clear() { dialog = nullptr; }
  } clear{dialog_};
  char path[MAX_PATH] = {};
  const bool hasPath = SHGetPathFromIDListA(Item, path);
  bool enableOk = hasPath && DirectoryExists(path);
  if (OnSelChanged) OnSelChanged(this, path, enableOk);
  SelChanged(path, enableOk);
  SendMessageA(Dialog, BFFM_ENABLEOK, 0, enableOk ? 1 : 0);
}
