#pragma once
// A folder-selection dialog over the desktop's folder browser: Path is preselected when the dialog opens and
// receives the chosen folder.

#include "platform/rtl/Classes.h"
#include "platform/win/Shell.h"

using TOnSelChanged = TEvent<void(TObject* Sender, const String& Path, bool& EnableOk)>;
using TOnSetPosition = TEvent<void(TObject* Sender, int& Left, int& Top, int Width, int Height)>;

class TMyBrowseForFolder : public TComponent {
 public:
  explicit TMyBrowseForFolder(TComponent* AOwner) : TComponent(AOwner) {}

  String Path;
  String StatusText;
  String Title;
  bool NewDialogStyle = false;
  bool EditBox = false;
  bool OnTop = false;
  TOnSelChanged OnSelChanged;
  TOnSetPosition OnSetPosition;

  // Shows the modal dialog; true when the user confirmed a folder, which is then in Path.
  bool Execute();
  // While a selection change is being reported and StatusText is not empty: shows Text in the status line.
  void SetStatusText(const String& Text);

 protected:
  virtual void SelChanged(const String& Path, bool& EnableOk);
  virtual void SetPosition(int& Left, int& Top, int Width, int Height);

 private:
  static int BrowseCallback(HWND Dialog, UINT Notification, LPARAM Param, LPARAM Data);
  void Initialized(HWND Dialog);
  void SelectionChanged(HWND Dialog, LPCITEMIDLIST Item);

  HWND dialog_ = nullptr;  // only while a selection change is reported
};
