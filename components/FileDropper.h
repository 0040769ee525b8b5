#pragma once
// Turns a windowed control (its DropSite) into a target for files and folders dragged from the desktop and
// reports every dropped name, or the names found by walking dropped folders, through OnDrop.

#include "platform/rtl/Classes.h"
#include "platform/win/Shell.h"

class TWinControl;

using TOnDrop = TEvent<void(TObject* Sender, String Filename)>;

class TFileDropper : public TComponent {
 public:
  explicit TFileDropper(TComponent* AOwner) : TComponent(AOwner) {}
  ~TFileDropper() override;

  TWinControl* DropSite = nullptr;
  TOnDrop OnDrop;
  bool AllowDir = true;
  bool RecurseAllSubFolders = false;
  bool RecurseOneSubFolder = false;
  bool OnlyDirs = false;
  bool OnlyLeafs = false;
  int MultiDropIndex = 0;
  int MultiDropTotal = 0;
  String FileMaskText;

  // Stops accepting drops and gives the site its window procedure back; again, it does nothing.
  void Uninitialize();
  // Unhooks and hooks the current DropSite again.
  void Reinitialize();
  void DropFile(HDROP Drop);
  // Reports a name as if it had been dropped.
  void Add(const String& Name);
  void AddFolder(const String& Folder);
  // A folder, or a name whose attributes cannot be read.
  static bool IsDirectory(const String& Name);

 protected:
  void Loaded() override;
  void DoInitialize();

 private:
  void DoDrop(const String& Name);
  void HookProc(TMessage& Message);

  HWND hooked_ = nullptr;
  WNDPROC previous_ = nullptr;
  WNDPROC hook_ = nullptr;
};
