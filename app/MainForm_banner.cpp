// The banner across the top of the main window: what the packages are doing, counted from the engine's
// entries, shown as a mode (the big button's caption, glyph and click) and a kind (the animation), with a
// headline and an information text.
#include "app/Kxutils_dpi.h"
#include "app/MainForm.h"
#include "components/ButtonsNew.h"
#include "components/gif/GIFImage.h"
#include "controls/Gscollection.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "util/Kxutils.h"
#include "util/Kxutils_mini.h"

namespace {

struct BannerModeLook {
  const char* caption;
  const char* glyph;
  const char* status;  // null: the status bar keeps its text
};

// By mode, bmCheck to bmNothingToDo.
constexpr BannerModeLook ModeLooks[6] = {
    {"CHECK NOW", "ButtonGo1.bmp", "Ready to check for updates."},
    {"UPDATE NOW", "ButtonInstall1.bmp", "Ready to download updates."},
    {"INSTALL NOW", "ButtonInstallNew1.bmp", "Ready to install."},
    {"CANCEL", "ButtonCancel1.bmp", nullptr},
    {"EXIT", "ButtonExit1.bmp", ""},
    {"EXIT", "ButtonExit1.bmp", ""},
};

// By kind, baChecking to baReading.
constexpr const char* AnimationFiles[6] = {"AniChecking1.gif", "AniInstalling1.gif", "Blank.gif",
                                           "Blank.gif",        "Blank.gif",          "AniChecking1.gif"};

std::string Packages(int n) { return KX_SingularOrPlural(n, 1, "package", "packages"); }
std::string IsAre(int n) { return KX_SingularOrPlural(n, 1, "is", "are"); }
std::string NeedsNeed(int n) { return KX_SingularOrPlural(n, 1, "needs", "need"); }
// "There is 1 package" / "There are 3 packages".
std::string ThereAre(int n) { return "There " + IsAre(n) + " " + KX_IntToString(n) + " " + Packages(n); }

}  // namespace

void TMainForm::UpdateBanner() {
  // The engine keeps the counts as the entries change: a beat of the timers costs the same at any number of
  // packages.
  const KxEntryCounts counts = Manager ? Manager->GetEntryCounts() : KxEntryCounts{};
  CountShown = counts.shown;
  CountFailed = counts.failed;
  CountNeedUpdate = counts.needUpdate;
  CountVersionFileBusy = counts.versionFileBusy;
  CountUpdateBusy = counts.updateBusy;
  CountUndetermined = counts.undetermined;
  CountNotInstalled = counts.notInstalled;
  // A batch whose last package ended without news (an install begun, a download aborted) ends here.
  if (counts.updateBusy == 0) EndDownloadBatch();
  const int oldMode = BannerMode, oldKind = BannerAnimationKind;
  BannerMode = bmNone;
  BannerAnimationKind = baNone;
  const bool busy = counts.busy > 0, needUpd = CountNeedUpdate > 0, verBusy = CountVersionFileBusy > 0,
             updBusy = CountUpdateBusy > 0, undet = CountUndetermined > 0, notInst = CountNotInstalled > 0,
             any = CountShown > 0;

  ButtonInterrupt->SetEnabled(busy);
  MenuItemAbortDownloading->SetEnabled(busy);
  if (busy) BannerMode = bmCancel;
  const TBannerMode candidate = needUpd                      ? bmUpdate
                                : undet                      ? bmCheck
                                : notInst && OfferInstallNew ? bmInstallNew
                                                             : bmNothingToDo;
  ButtonInstallAll->SetEnabled(needUpd);
  MenuItemDownloadAll->SetEnabled(needUpd);
  if (BannerMode == bmNone) BannerMode = candidate;
  if (!any) BannerMode = bmNoPackages;
  // While a rescan runs, the packages it finds are still being read.
  const bool reading = Manager && Manager->GetPassKind() == KxPassKind::Rescan;
  BannerAnimationKind = reading   ? baReading
                        : !any    ? baNoPackages
                        : updBusy ? baInstalling
                        : verBusy ? baChecking
                        : undet   ? baUndetermined
                                  : baIdle;

  if (BannerMode != oldMode) UpdateBannerButton();
  if (BannerAnimationKind != oldKind) UpdateBannerAnimation();
  UpdateBannerTexts();
}

void TMainForm::UpdateBannerButton() {
  if (BannerMode < bmCheck || BannerMode > bmNothingToDo) return;
  const BannerModeLook& look = ModeLooks[BannerMode - bmCheck];
  // Where the last download went is news the log alone would keep otherwise: the end of the batch that made it
  // (the banner's "Ready to download updates.") does not wipe it, new work does. A failure stays through downloads
  // begun after it, until a check begins (or a newer failure is told).
  if (BannerMode == bmCancel) status_.WorkBegins(CountVersionFileBusy > 0);
  SayBannerStatus();
  TBitmap* glyph = ButtonBanner->GetGlyph();
  // A missing or unreadable file leaves the button without a glyph; the banner works on.
  try {
    glyph->LoadFromFile(DataFolder + "Animations/" + look.glyph);
    KX_ResizeGraphic(glyph, KX_ScaleByDpi(48), KX_ScaleByDpi(48));
  } catch (const Exception&) {
    glyph->SetSize(0, 0);
  }
  ButtonBanner->SetCaption(look.caption);
  bannerRoleAt_ = GetTickCount64();
  ResortGrid();
}

void TMainForm::SayBannerStatus() {
  if (BannerMode < bmCheck || BannerMode > bmNothingToDo) return;
  const char* status = ModeLooks[BannerMode - bmCheck].status;
  if (status) SayUnlessNews(status);
}

void TMainForm::UpdateBannerAnimation() {
  if (BannerAnimationKind < baChecking || BannerAnimationKind > baReading) return;
  TPicture* picture = ImageAnimation->Picture();
  // A missing or broken animation leaves the place blank.
  try {
    picture->LoadFromFile(DataFolder + "Animations/" + AnimationFiles[BannerAnimationKind - baChecking]);
  } catch (const Exception&) {
    picture->SetGraphic(nullptr);
  }
  AnimationGraphic = picture->Graphic();
  if (auto* gif = dynamic_cast<TGIFImage*>(AnimationGraphic)) gif->SetDrawOptions(gif->DrawOptions() << goDirectDraw);
}

void TMainForm::UpdateBannerTexts() {
  std::string headline, info;
  switch (BannerAnimationKind) {
    case baChecking:
      headline = "Checking for updates to your software..";
      info =
          "Waiting for info from " + KX_IntToString(CountVersionFileBusy) + " " + Packages(CountVersionFileBusy) + "..";
      break;
    case baInstalling:
      headline = "Downloading and installing updates..";
      LabelBannerInfo->SetCaption("");
      info = "Retrieving installation files for " + KX_IntToString(CountUpdateBusy) + " " + Packages(CountUpdateBusy) +
             "..";
      break;
    case baNoPackages: headline = "Nothing to do."; break;
    case baReading: {
      headline = "Looking for your packages..";
      const int found = Manager ? Manager->GetEntryCount() : 0;
      const int read = Manager ? Manager->GetReadEntryCount() : 0;
      info = read < found
                 ? "Reading their update files: " + KX_IntToString(read) + " of " + KX_IntToString(found) + ".."
                 : "Searching the folders..";
      break;
    }
    default:
      if (BannerMode == bmCheck) {
        headline = "Ready to check for updates.";
        info = ThereAre(CountUndetermined) + " that " + NeedsNeed(CountUndetermined) + " checking..";
      } else if (BannerMode == bmUpdate) {
        headline = "Ready to download and install updates.";
        info = ThereAre(CountNeedUpdate) + " that " + NeedsNeed(CountNeedUpdate) + " to be updated..";
      } else if (BannerMode == bmInstallNew) {
        headline = "Ready to install new packages.";
        info = ThereAre(CountNotInstalled) + " that " + IsAre(CountNotInstalled) +
               " ready to be installed..\r\n (right-click entryand choose from options).";
      } else if (CountNotInstalled > 0) {
        headline = "Greetings!";
        info = ThereAre(CountNotInstalled) +
               " that can be installed if desired\r\n (right-click on entry to choose options)..";
      } else {
        headline = BannerAnimationKind == baUndetermined ? "Nothing to do." : "Operations Complete.";
        info = "No updates are needed.  You may now exit this program.";
      }
  }
  LabelBannerHeadline->SetCaption(headline);
  LabelBannerInfo->SetCaption(info);
}

// The button takes a new role as soon as a check ends, and a check of local packages ends well within a double
// click: a second click would download what the first only checked, or quit. The button itself makes one click of
// a double click (IgnoreDoubleClicks) and of a held key; a click that still comes within the desktop's
// double-click time of the change of role was meant for the role before and does nothing.
void TMainForm::ButtonBannerClick(TObject*) {
  const bool meantBefore = bannerRoleAt_ && GetTickCount64() - *bannerRoleAt_ < GetDoubleClickTime();
  if (!meantBefore) DoBannerAction();
}

void TMainForm::DoBannerAction() {
  if (Quitting) return;
  switch (BannerMode) {
    case bmCheck: CheckUpdatesNow(true); break;
    case bmUpdate:
    case bmInstallNew: InstallAll(true); break;
    case bmCancel: AbortDownloads(true); break;
    case bmNoPackages:
    case bmNothingToDo: Quit(false); break;
  }
}
