// A form with every standard control, laid out the way the program's two windows are built: it builds, lays
// out, paints and answers its events offscreen.
#include <string>
#include <vector>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ScrollingControls.h"
#include "tests/support/gui/FormTest.h"

class EveryControlForm : public FormTest {};

TEST_F(EveryControlForm, BuildsLaysOutPaintsAndAnswers) {
  form->SetBounds(100, 100, 660, 480);  // the main window's size
  std::vector<std::string> log;
  auto note = [&log](const char* what) { return [&log, what](TObject*) { log.push_back(what); }; };

  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption("&File");
  menu->Items()->Add(file);
  menu->SetForm(form);

  auto* banner = Add<TPanel>(TRect{0, 0, 400, 81});
  banner->SetAlign(alTop);
  banner->SetBevelOuter(bvNone);
  auto* image = Add<TImage>(TRect{300, 8, 364, 72}, banner);
  image->SetCenter(true);
  auto* headline = Add<TLabel>(TRect{100, 8, 290, 30}, banner);
  headline->SetWordWrap(true);
  headline->SetCaption("Trovix checks your programs for updates");
  auto* bannerButton = Add<TBitBtn>(TRect{6, 6, 97, 75}, banner);
  bannerButton->SetLayout(blGlyphTop);
  bannerButton->SetCaption("CHECK NOW");
  bannerButton->OnClick = note("banner");

  auto* status = Add<TStatusBar>(TRect{0, 0, 400, 19});
  status->SetSimplePanel(true);
  status->SetSimpleText("Ready");

  auto* buttons = Add<TPanel>(TRect{0, 0, 400, 32});
  buttons->SetAlign(alBottom);
  auto* check = Add<TButton>(TRect{4, 4, 150, 28}, buttons);
  check->SetCaption("&Check for Updates Now");
  check->OnClick = note("check");

  auto* tabs = Add<TTabControl>(TRect{0, 0, 400, 100});
  tabs->SetAlign(alClient);
  tabs->Tabs()->Add("Installed Packages");
  tabs->Tabs()->Add("Available for Installation");
  tabs->OnChange = note("tab");
  auto* restriction = Add<TPanel>(TRect{0, 0, 100, 21}, tabs);
  restriction->SetAlign(alTop);
  auto* restricted = Add<TCheckBox>(TRect{4, 2, 300, 19}, restriction);
  restricted->SetCaption("Only show updates for specific application directory");
  restricted->OnClick = note("restricted");
  // Bottom-aligned controls keep the order of their places: the lower panel below the splitter.
  Pump();
  const int lowerTop = tabs->ClientHeight() - 113;
  auto* lower = Add<TPanel>(TRect{0, lowerTop, 100, lowerTop + 113}, tabs);
  lower->SetAlign(alBottom);
  auto* splitter = new TSplitter(form);
  splitter->SetAlign(alBottom);
  splitter->SetBounds(0, lowerTop - 2, 100, 2);
  splitter->SetParent(tabs);
  auto* upper = Add<TPanel>(TRect{0, 0, 100, 100}, tabs);
  upper->SetAlign(alClient);
  upper->SetCaption("SCANNING DISK , PLEASE WAIT..");
  auto* info = Add<TMemo>(TRect{0, 0, 100, 100}, lower);
  info->SetAlign(alClient);
  info->SetReadOnly(true);

  // The options dialog's kinds of controls, on a second form-like page set.
  auto* pages = Add<TPageControl>(TRect{0, 0, 380, 260}, upper);
  pages->SetVisible(false);
  auto* general = new TTabSheet(form);
  general->SetCaption("General Options");
  general->SetPageControl(pages);
  auto* group = Add<TGroupBox>(TRect{4, 4, 370, 120}, general);
  group->SetCaption(" Proxy Configuration ");
  auto* proxy = Add<TEdit>(TRect{8, 40, 200, 62}, group);
  proxy->SetText("127.0.0.1:8080");
  auto* password = Add<TEdit>(TRect{8, 70, 200, 92}, group);
  password->SetPasswordChar('*');
  auto* browse = Add<TSpeedButton>(TRect{210, 40, 233, 62}, group);
  browse->OnClick = note("browse");
  auto* radios = Add<TRadioGroup>(TRect{4, 124, 370, 200}, general);
  radios->Items()->Add("Download updates to temp directory and run them automatically (recommended)");
  radios->Items()->Add("Do NOTHING");
  radios->SetItemIndex(0);
  auto* log2 = new TTabSheet(form);
  log2->SetCaption("Network Log");
  log2->SetPageControl(pages);
  auto* history = Add<TRichEdit>(TRect{0, 0, 10, 10}, log2);
  history->SetAlign(alClient);
  auto* extras = Add<TScrollBox>(TRect{0, 0, 100, 50}, general);
  Add<TColorBox>(TRect{0, 0, 120, 22}, extras);
  Add<TRadioButton>(TRect{0, 30, 120, 50}, extras);
  Add<TBevel>(TRect{0, 60, 120, 62}, extras);
  Add<TControlBar>(TRect{0, 70, 120, 100}, extras);

  Pump();

  // Layout: banner on top, buttons and status bar at the bottom, the tab control in between with its lower
  // panel under the splitter.
  const int client = form->ClientHeight();
  EXPECT_EQ(banner->Top(), 0);
  EXPECT_EQ(status->Top() + status->Height(), client);
  EXPECT_EQ(buttons->Top() + buttons->Height(), status->Top());
  EXPECT_EQ(tabs->Top(), 81);
  EXPECT_EQ(tabs->Top() + tabs->Height(), buttons->Top());
  EXPECT_EQ(lower->Height(), 113);
  EXPECT_EQ(splitter->Top() + splitter->Height(), lower->Top());
  EXPECT_EQ(upper->Top() + upper->Height(), splitter->Top());
  EXPECT_EQ(restriction->Top() + restriction->Height(), upper->Top());
  EXPECT_GT(headline->Height(), 13);

  // Events from the user and from code.
  input::Click(check->Handle(), POINT{10, 10});
  Pump();
  restricted->SetChecked(true);
  input::Click(tabs->Handle(), POINT{(tabs->TabRect(1).left + tabs->TabRect(1).right) / 2, tabs->TabRect(1).top + 5});
  Pump();
  tabs->SetTabIndex(0);
  input::Click(bannerButton->Handle(), POINT{40, 30});
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"check", "restricted", "tab", "banner"}));

  info->Lines()->Add("Trovix Program: up to date");
  status->SetSimpleText("Found 3 update file(s) that need checking.");
  pages->SetVisible(true);
  pages->SetActivePage(log2);
  history->Lines()->Add("Initialized");
  Pump();
  EXPECT_EQ(info->Lines()->Count(), 1);
  EXPECT_EQ(history->Lines()->Strings(0), "Initialized");
  EXPECT_EQ(radios->ItemIndex(), 0);
  EXPECT_EQ(proxy->Text(), "127.0.0.1:8080");
}
