#pragma once
// Dialogs: the common dialogs (open, save, picture, colour, folder), message boxes and MessageBeep.
//
// Every modal dialog of the program (and the pop-up menus of Menus.h) is shown through one replaceable hook.
// Without a hook the desktop's own dialogs run; a test installs a hook and answers the request instead of a
// person. On the offscreen platform, where no one could answer, an unanswered request takes its default
// answer (the default button, or Cancel) instead of waiting forever.

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Winuser.h"

class TMenuItem;

// ---- The modal-dialog hook --------------------------------------------------------------------------------
enum class TModalDialogKind { MessageBox, OpenFile, SaveFile, Color, Folder, PopupMenu };

struct TModalDialogRequest {
  TModalDialogKind Kind = TModalDialogKind::MessageBox;
  HWND Owner = nullptr;  // the window the dialog belongs to (none: the active one)
  String Caption;        // the window title
  String Text;           // a message box's text; the folder dialog's instruction

  // Message boxes: the buttons offered (IDOK, IDCANCEL, IDYES, ... in order), the default one and the MB_ icon.
  std::vector<int> Buttons;
  int DefaultButton = IDOK;
  UINT Icon = 0;

  // File and folder dialogs: where to start and what to offer.
  String InitialDir;
  String FileName;
  String Filter;  // "Text files (*.txt)|*.txt|All files (*.*)|*.*"
  int FilterIndex = 1;
  String DefaultExt;  // without the dot
  bool MultiSelect = false;
  bool MustExist = false;        // open: the file (save: its folder) has to exist
  bool OverwritePrompt = false;  // save: ask before replacing an existing file

  // Colour dialogs: the colour offered.
  TColor Color = clBlack;

  // Pop-up menus: the item whose visible sub-items are shown, at a screen point.
  TMenuItem* Menu = nullptr;
  POINT Position;
  bool FromKeyboard = false;  // opened with a key: the first item shows selected, ready for the arrows and Enter
  bool InBar = false;         // a menu of a bar: Left and Right at its top level close it to go along the bar

  // ---- The answer ----
  int Result = IDCANCEL;      // the button pressed; IDOK or IDCANCEL for the other kinds
  std::vector<String> Files;  // file dialogs: the chosen files; folder dialogs: the chosen folder
  TMenuItem* Chosen = nullptr;
  int Sideways = 0;  // a bar's menu closed by Left (-1) or Right (1) at its top level; 0 otherwise
};

using TModalDialogHook = std::function<void(TModalDialogRequest& Request)>;
// Installs the hook (an empty one brings the desktop's dialogs back); answers the previous one.
TModalDialogHook SetModalDialogHook(TModalDialogHook Hook);
// Shows the request through the hook, or the desktop's dialog, and fills in its answer.
void RunModalDialog(TModalDialogRequest& Request);
// The desktop's dialog for a request (what runs when no hook is installed).
void RunDesktopDialog(TModalDialogRequest& Request);

// ---- Common dialogs ---------------------------------------------------------------------------------------
class TCommonDialog : public TComponent {
 public:
  explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
  // Shows the dialog; true when the user confirmed it.
  virtual bool Execute() = 0;
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int Value) { helpContext_ = Value; }

  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

 protected:
  virtual void DoShow() {
    if (OnShow) OnShow(this);
  }
  virtual void DoClose() {
    if (OnClose) OnClose(this);
  }

 private:
  int helpContext_ = 0;
};

enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
  ofDontAddToRecent,
  ofForceShowHidden
};
using TOpenOptions = Set<TOpenOption>;

class TOpenDialog : public TCommonDialog {
 public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;
  bool Execute() override;

  const String& Title() const { return title_; }
  void SetTitle(const String& Value) { title_ = Value; }
  const String& InitialDir() const { return initialDir_; }
  void SetInitialDir(const String& Value) { initialDir_ = Value; }
  // The chosen file (the first of several); set before Execute to propose one.
  const String& FileName() const { return fileName_; }
  void SetFileName(const String& Value) { fileName_ = Value; }
  // Every chosen file.
  TStrings* Files() const { return files_.get(); }
  const String& Filter() const { return filter_; }
  void SetFilter(const String& Value) { filter_ = Value; }
  // 1-based, as the class library counts filters.
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int Value) { filterIndex_ = Value; }
  // Added to a chosen name that has no extension; a leading '.' is ignored.
  const String& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const String& Value) { defaultExt_ = Value; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions Value) { options_ = Value; }

 protected:
  virtual TModalDialogKind Kind() const { return TModalDialogKind::OpenFile; }

 private:
  String title_, initialDir_, fileName_, filter_, defaultExt_;
  int filterIndex_ = 1;
  TOpenOptions options_{ofHideReadOnly, ofEnableSizing};
  std::unique_ptr<TStringList> files_;
};

class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

 protected:
  TModalDialogKind Kind() const override { return TModalDialogKind::SaveFile; }
};

// An open dialog whose filter lists the picture formats the program reads.
class TOpenPictureDialog : public TOpenDialog {
 public:
  explicit TOpenPictureDialog(TComponent* AOwner);
};

class TSavePictureDialog : public TSaveDialog {
 public:
  explicit TSavePictureDialog(TComponent* AOwner);
};

enum TColorDialogOption { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = Set<TColorDialogOption>;

class TColorDialog : public TCommonDialog {
 public:
  explicit TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  bool Execute() override;
  TColor Color() const { return color_; }
  void SetColor(TColor Value) { color_ = Value; }
  TColorDialogOptions Options() const { return options_; }
  void SetOptions(TColorDialogOptions Value) { options_ = Value; }

 private:
  TColor color_ = clBlack;
  TColorDialogOptions options_;
};

enum TSelectDirExtOpt { sdNewFolder, sdShowEdit, sdShowShares, sdNewUI, sdShowFiles, sdValidateDir };
using TSelectDirExtOpts = Set<TSelectDirExtOpt>;
// Asks for a folder below Root (empty: anywhere), starting at Directory when that names an existing folder.
// True when one was chosen; Directory then holds it.
bool SelectDirectory(const String& Caption, const String& Root, String& Directory,
                     TSelectDirExtOpts Options = TSelectDirExtOpts{sdNewUI});

// ---- Message boxes ----------------------------------------------------------------------------------------
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = Set<TMsgDlgBtn>;
inline const TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// A message box with the application's title, the type's icon and the buttons; answers the button's modal
// result. The first button is the default.
int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);
// A message box with only OK, titled with the application's title.
void ShowMessage(const String& Msg);
// A message box as MessageBoxA asks for it: MB_ button set, default button and icon from `type`.
int ShowMessageBox(const String& Text, const String& Caption, UINT Type, HWND Owner = nullptr);
