// Hooking the drop site's window, reading the dropped names and walking dropped folders for OnDrop.
#include "components/FileDropper.h"

#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"

namespace {

bool IsDotName(const String& name) { return !name.empty() && name[0] == '.'; }

// The entries of a folder matching a mask, sorted by name, without dot names. A link to a folder is listed
// as what it is (not a folder), so a walk never follows it: a link loop would never end.
std::vector<TSearchRec> Entries(const String& folder, const String& mask) {
  std::vector<TSearchRec> entries;
  TSearchRec rec;
  for (int found = FindFirst(folder + "/" + mask, faAnyFile, rec); found == 0; found = FindNext(rec))
    if (!IsDotName(rec.Name)) entries.push_back(rec);
  FindClose(rec);
  return entries;
}

}  // namespace

TFileDropper::~TFileDropper() { Uninitialize(); }

void TFileDropper::Loaded() {
  TComponent::Loaded();
  if (!ComponentState().Contains(csDesigning) && DropSite) DoInitialize();
}

void TFileDropper::DoInitialize() {
  if (!DropSite) return;
  hooked_ = DropSite->Handle();
  hook_ = MakeObjectInstance(TWndMethod(this, &TFileDropper::HookProc));
  previous_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hooked_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(hook_)));
  DragAcceptFiles(hooked_, TRUE);
}

void TFileDropper::Uninitialize() {
  if (ComponentState().Contains(csDesigning) || !hooked_) return;
  DragAcceptFiles(hooked_, FALSE);
  SetWindowLongPtrA(hooked_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
  FreeObjectInstance(hook_);
  hook_ = nullptr;
  previous_ = nullptr;
  hooked_ = nullptr;
  DropSite = nullptr;
}

void TFileDropper::Reinitialize() {
  TWinControl* site = DropSite;
  Uninitialize();
  DropSite = site;
  DoInitialize();
}

void TFileDropper::HookProc(TMessage& Message) {
  if (Message.Msg == WM_DROPFILES) {
    DropFile(reinterpret_cast<HDROP>(Message.WParam));
    Message.Result = 0;
    return;
  }
  Message.Result = CallWindowProcA(previous_, hooked_, Message.Msg, Message.WParam, Message.LParam);
}

void TFileDropper::DropFile(HDROP Drop) {
  MultiDropTotal = int(DragQueryFileA(Drop, 0xFFFFFFFF, nullptr, 0));
  for (int i = 0; i < MultiDropTotal; ++i) {
    MultiDropIndex = i;
    // Each name is taken whole: a name cut to a fixed buffer can name a parent folder or another file.
    const UINT length = DragQueryFileA(Drop, UINT(i), nullptr, 0);
    String name(length + 1, '\0');
    name.resize(DragQueryFileA(Drop, UINT(i), name.data(), length + 1));
    Add(name);
  }
  DragFinish(Drop);
}

bool TFileDropper::IsDirectory(const String& Name) { return DirectoryExists(Name) || !FileExists(Name); }

void TFileDropper::DoDrop(const String& Name) {
  if (OnDrop) OnDrop(this, Name);
}

void TFileDropper::Add(const String& Name) {
  if (!IsDirectory(Name)) {
    if (!OnlyDirs) DoDrop(Name);
    return;
  }
  if (!AllowDir) return;
  if (!RecurseAllSubFolders && !RecurseOneSubFolder) {
    DoDrop(Name);
    return;
  }
  if (OnlyDirs && !OnlyLeafs) DoDrop(Name);
  AddFolder(Name);
}

void TFileDropper::AddFolder(const String& Folder) {
  const String mask = FileMaskText.empty() ? "*.*" : FileMaskText;
  bool hasSubFolder = false;
  if (OnlyLeafs) {
    for (const TSearchRec& e : Entries(Folder, "*.*"))
      if (e.Attr & faDirectory) hasSubFolder = true;
    if (!hasSubFolder && OnlyDirs) DoDrop(Folder);
  }
  for (const TSearchRec& e : Entries(Folder, mask))
    if (!(e.Attr & faDirectory) && !OnlyDirs && !hasSubFolder) DoDrop(Folder + "/" + e.Name);
  if (!RecurseAllSubFolders) return;
  for (const TSearchRec& e : Entries(Folder, "*.*")) {
    if (!(e.Attr & faDirectory)) continue;
    if (OnlyDirs && !OnlyLeafs) DoDrop(Folder + "/" + e.Name);
    AddFolder(Folder + "/" + e.Name);
  }
}
