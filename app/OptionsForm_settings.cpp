// The dialog's part of the settings file: the install choice and the stored options (each under its control's
// name), the proxy password with its secret-store rules, the download folder options, and the lines of the
// extra update files. The main window's load and save call these at their place in the file, so the keys and
// their order stay those of the file.
#include <type_traits>

#include "app/OptionsForm.h"
#include "platform/rtl/IniFiles.h"
#include "platform/win/SecretStore.h"

namespace {

const char* const Settings = "Settings";

// Hands the proxy password to the secret store, where an empty one means none; false when the store did not
// take it.
bool PutInStore(TSecretStore& store, const std::string& key, const std::string& password) {
  return password.empty() ? store.Remove(key) : store.Store(key, "Trovix proxy password", password);
}

// The option controls stored under their own names, in the order of the file, after the install choice.
template <class Visit>
void VisitStoredOptions(TOptionsForm* o, Visit visit) {
  visit(o->EditCustomApp_Downloader);
  visit(o->EditCustomApp_Browser);
  visit(o->CheckBoxUseProxy);
  visit(o->EditProxyUrlAndPort);
  visit(o->EditProxyUsername);
  visit(o->EditProxyPassword);  // its own rules: ReadProxyPassword, WriteProxyPassword
  for (TCheckBox* box : {o->CheckBoxCheckOnStartup, o->CheckBoxStartMinimized, o->CheckBoxPopupOnChanges,
                         o->CheckBoxPopUpAlert, o->CheckBoxCloseToTray})
    visit(box);
}

}  // namespace

void TOptionsForm::ReadSettings(TCustomIniFile* ini, const std::string& passwordKey) {
  RadioGroupHowToHandleUpgrades->SetItemIndex(
      ini->ReadInteger(Settings, "RadioGroupHowToHandleUpgrades", RadioGroupHowToHandleUpgrades->ItemIndex()));
  VisitStoredOptions(this, [&](auto* control) {
    if constexpr (std::is_same_v<decltype(control), TEdit*>) {
      if (control == EditProxyPassword)
        ReadProxyPassword(ini, passwordKey);
      else
        control->SetText(ini->ReadString(Settings, control->Name(), control->Text()));
    } else {
      control->SetChecked(ini->ReadBool(Settings, control->Name(), control->Checked()));
    }
  });
}

void TOptionsForm::WriteSettings(TCustomIniFile* ini, const std::string& passwordKey) {
  ini->WriteInteger(Settings, "RadioGroupHowToHandleUpgrades", RadioGroupHowToHandleUpgrades->ItemIndex());
  VisitStoredOptions(this, [&](auto* control) {
    if constexpr (std::is_same_v<decltype(control), TEdit*>) {
      if (control == EditProxyPassword)
        WriteProxyPassword(ini, passwordKey);
      else
        ini->WriteString(Settings, control->Name(), control->Text());
    } else {
      ini->WriteBool(Settings, control->Name(), control->Checked());
    }
  });
}

void TOptionsForm::ReadDownloadSettings(TCustomIniFile* ini) {
  EditAuxDownloadLocation->SetText(
      ini->ReadString(Settings, "EditAuxDownloadLocation", EditAuxDownloadLocation->Text()));
  for (TCheckBox* check :
       {CheckBoxAddDownloadFileDate, CheckBoxAddDownloadFileVersion, CheckBoxDownloadAllUpdateFilesToAuxDir})
    check->SetChecked(ini->ReadBool(Settings, check->Name(), check->Checked()));
}

void TOptionsForm::WriteDownloadSettings(TCustomIniFile* ini) {
  ini->WriteString(Settings, "EditAuxDownloadLocation", EditAuxDownloadLocation->Text());
  for (TCheckBox* check :
       {CheckBoxAddDownloadFileDate, CheckBoxAddDownloadFileVersion, CheckBoxDownloadAllUpdateFilesToAuxDir})
    ini->WriteBool(Settings, check->Name(), check->Checked());
}

void TOptionsForm::ReadProxyPassword(TCustomIniFile* ini, const std::string& key) {
  TEdit* edit = EditProxyPassword;
  TSecretStore& store = DesktopSecretStore();
  proxyPasswordUnknown_ = false;
  if (ini->ValueExists(Settings, edit->Name())) {
    // A password in the file was written there while the store did not answer (or by an older version): it is
    // the newest one. It moves to the store now; the next save leaves it out of the file.
    const std::string plain = ini->ReadString(Settings, edit->Name(), edit->Text());
    edit->SetText(plain);
    if (store.Available()) PutInStore(store, key, plain);
  } else {
    std::string secret;
    bool found = false;
    if (!store.Lookup(key, secret, found))
      proxyPasswordUnknown_ = true;
    else if (found)
      edit->SetText(secret);
  }
  proxyPasswordAtLoad_ = edit->Text();
}

void TOptionsForm::WriteProxyPassword(TCustomIniFile* ini, const std::string& key) {
  const std::string text = EditProxyPassword->Text();
  proxyPasswordInStore_ = false;
  if (proxyPasswordUnknown_ && text == proxyPasswordAtLoad_) {
    // Never learnt, never changed: whatever the store has stays there, and the file names none.
    proxyPasswordInStore_ = true;
    return;
  }
  TSecretStore& store = DesktopSecretStore();
  if (store.Available() && PutInStore(store, key, text)) {
    proxyPasswordInStore_ = true;
    return;
  }
  // No store on this desktop: the settings file keeps it, readable by its owner only.
  ini->WriteString(Settings, EditProxyPassword->Name(), text);
}

std::vector<std::string> TOptionsForm::UpdateFileLines() const { return RichEditUpdaterFiles->Entries(); }

void TOptionsForm::SetUpdateFileLines(const std::vector<std::string>& text) { RichEditUpdaterFiles->SetEntries(text); }

// ---- The extra update files' edit ----------------------------------------------------------------------------------
std::vector<std::string> TUpdateFilesEdit::Entries() const {
  if (!HandleAllocated()) return waiting_;
  std::vector<std::string> result;
  TStrings* lines = Lines();
  for (int i = 0; i < lines->Count(); ++i) result.push_back(lines->Strings(i));
  return result;
}

void TUpdateFilesEdit::SetEntries(const std::vector<std::string>& entries) {
  if (!HandleAllocated()) {
    waiting_ = entries;
    return;
  }
  TStrings* lines = Lines();
  lines->BeginUpdate();
  lines->Clear();
  for (const std::string& line : entries) lines->Add(line);
  lines->EndUpdate();
}

void TUpdateFilesEdit::CreateWnd() {
  TRichEdit::CreateWnd();
  if (waiting_.empty()) return;
  // The lines it had all along: no edit of the user's.
  const TNotifyEvent change = OnChange;
  OnChange = nullptr;
  std::vector<std::string> entries;
  entries.swap(waiting_);
  SetEntries(entries);
  OnChange = change;
}
