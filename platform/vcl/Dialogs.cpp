// The common dialogs and message boxes: each fills a modal-dialog request and reads the answer back.
#include "platform/vcl/Dialogs.h"

#include "platform/rtl/SysUtils.h"

namespace {

TModalDialogHook& Hook() {
  static TModalDialogHook hook;
  return hook;
}

String WithoutDot(const String& ext) { return !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext; }

// The class library adds the default extension only to a name that has none.
String WithDefaultExt(const String& name, const String& ext) {
  if (ext.empty() || !ExtractFileExt(name).empty()) return name;
  return name + "." + ext;
}

}  // namespace

TModalDialogHook SetModalDialogHook(TModalDialogHook NewHook) {
  TModalDialogHook previous = std::move(Hook());
  Hook() = std::move(NewHook);
  return previous;
}

void RunModalDialog(TModalDialogRequest& Request) {
  if (Hook()) {
    // Copy first: a hook may replace itself while it runs.
    TModalDialogHook hook = Hook();
    hook(Request);
  } else {
    RunDesktopDialog(Request);
  }
}

// ---- File dialogs -----------------------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), files_(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
  TModalDialogRequest r;
  r.Kind = Kind();
  r.Caption = title_;
  r.InitialDir = initialDir_;
  r.FileName = fileName_;
  r.Filter = filter_;
  r.FilterIndex = filterIndex_;
  r.DefaultExt = WithoutDot(defaultExt_);
  r.MultiSelect = options_.Contains(ofAllowMultiSelect);
  r.MustExist = options_.Contains(ofFileMustExist) || options_.Contains(ofPathMustExist);
  r.OverwritePrompt = options_.Contains(ofOverwritePrompt);
  DoShow();
  RunModalDialog(r);
  DoClose();
  if (r.Result != IDOK || r.Files.empty()) return false;
  files_->Clear();
  for (const String& f : r.Files) files_->Add(WithDefaultExt(f, r.DefaultExt));
  fileName_ = files_->Strings(0);
  filterIndex_ = r.FilterIndex;
  return true;
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  SetFilter(GraphicFilter(TGraphicClass::Of<TBitmap>()));
}

TSavePictureDialog::TSavePictureDialog(TComponent* AOwner) : TSaveDialog(AOwner) {
  SetFilter(GraphicFilter(TGraphicClass::Of<TBitmap>()));
}

bool TColorDialog::Execute() {
  TModalDialogRequest r;
  r.Kind = TModalDialogKind::Color;
  r.Color = color_;
  DoShow();
  RunModalDialog(r);
  DoClose();
  if (r.Result != IDOK) return false;
  color_ = r.Color;
  return true;
}

bool SelectDirectory(const String& Caption, const String& Root, String& Directory, TSelectDirExtOpts) {
  TModalDialogRequest r;
  r.Kind = TModalDialogKind::Folder;
  r.Text = Caption;
  r.InitialDir = DirectoryExists(Directory) ? Directory : Root;
  RunModalDialog(r);
  if (r.Result != IDOK || r.Files.empty() || r.Files.front().empty()) return false;
  Directory = r.Files.front();
  return true;
}

// ---- Message boxes ----------------------------------------------------------------------------------------

int ShowMessageBox(const String& Text, const String& Caption, UINT Type, HWND Owner) {
  TModalDialogRequest r;
  r.Kind = TModalDialogKind::MessageBox;
  r.Owner = Owner;
  r.Text = Text;
  r.Caption = Caption;
  r.Icon = Type & 0xF0;
  switch (Type & 0xF) {
    case MB_OKCANCEL: r.Buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: r.Buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: r.Buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: r.Buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: r.Buttons = {IDRETRY, IDCANCEL}; break;
    default: r.Buttons = {IDOK}; break;
  }
  const std::size_t defaultIndex = (Type & 0xF00) >> 8;
  r.DefaultButton = r.Buttons[defaultIndex < r.Buttons.size() ? defaultIndex : 0];
  // A box closed without a button answers Cancel when it has one, else its only button.
  r.Result = r.Buttons.size() == 1 ? r.Buttons[0] : IDCANCEL;
  RunModalDialog(r);
  return r.Result;
}

int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
  static const TModalResult kResults[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                          mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};
  TModalDialogRequest r;
  r.Kind = TModalDialogKind::MessageBox;
  r.Text = Msg;
  r.Caption = Application->Title();
  static const UINT kIcons[] = {MB_ICONWARNING, MB_ICONERROR, MB_ICONINFORMATION, MB_ICONQUESTION, 0};
  r.Icon = kIcons[DlgType];
  for (int b = mbYes; b <= mbYesToAll; ++b) {
    if (Buttons.Contains(static_cast<TMsgDlgBtn>(b))) r.Buttons.push_back(kResults[b]);
  }
  if (r.Buttons.empty()) r.Buttons.push_back(mrOk);
  r.DefaultButton = r.Buttons.front();
  r.Result = Buttons.Contains(mbCancel) ? mrCancel : (Buttons.Contains(mbNo) ? mrNo : r.Buttons.front());
  RunModalDialog(r);
  return r.Result;
}

void ShowMessage(const String& Msg) { MessageDlg(Msg, mtCustom, TMsgDlgButtons{mbOK}, 0); }
