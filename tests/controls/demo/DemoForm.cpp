#include "DemoForm.h"

#include "platform/rtl/SysUtils.h"

namespace {

struct TGroup {
  TPageBuilder Build;
  TRect Area;
};

struct TPageSpec {
  const char* Name;
  std::vector<TGroup> Groups;
};

// One page per suite issue; a page's groups share its sheet side by side.
std::vector<TPageSpec> PageSpecs() {
  return {
      {"Base", {{AddScrollingItems, Rect(8, 8, 360, 540)}, {AddDrawingItems, Rect(370, 4, 970, 560)}}},
      {"Editors",
       {{AddEditorButtonItems, Rect(8, 8, 490, 480)},
        {AddEditorEditItems, Rect(510, 8, 950, 540)},
        {AddEditorPaletteItems, Rect(8, 490, 490, 560)}}},
      {"Standalone A",
       {{AddStandaloneRoutineItems, Rect(8, 8, 600, 300)},
        {AddStandaloneFlipItems, Rect(610, 8, 950, 340)},
        {AddStandaloneLabelItems, Rect(8, 320, 420, 460)},
        {AddStandaloneHeaderItems, Rect(430, 320, 600, 460)},
        {AddStandaloneGlyphItems, Rect(8, 470, 600, 540)},
        {AddStandaloneFloatItems, Rect(610, 360, 950, 560)}}},
      {"Standalone B",
       {{AddStandaloneSimpleItems, Rect(8, 4, 420, 600)}, {AddStandalonePanelItems, Rect(436, 4, 970, 600)}}},
      {"Popups", {{AddPopupEditItems, Rect(8, 8, 470, 560)}, {AddPopupPickerItems, Rect(490, 8, 970, 560)}}},
  };
}

}  // namespace

bool ShowHintWindow = false;

TLabel* Caption(TTabSheet* Sheet, int X, int Y, const String& Text) {
  auto* label = new TLabel(Sheet);
  label->SetParent(Sheet);
  label->SetLeft(X);
  label->SetTop(Y);
  label->SetCaption(Text);
  return label;
}

TControlsDemoForm::TControlsDemoForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Trovix controls");
  SetBounds(40, 30, 980, 620);
  pages_ = new TPageControl(this);
  pages_->SetParent(this);
  pages_->SetAlign(alClient);
  const std::vector<TPageSpec> specs = PageSpecs();
  demoPages_.resize(specs.size());
  for (std::size_t i = 0; i < specs.size(); ++i) {
    auto* sheet = new TTabSheet(this);
    sheet->SetPageControl(pages_);
    sheet->SetCaption(specs[i].Name);
    demoPages_[i].Name = specs[i].Name;
    for (const TGroup& group : specs[i].Groups) group.Build(sheet, group.Area, demoPages_[i]);
  }
}

bool TControlsDemoForm::ShowPage(const String& Name) {
  for (int i = 0; i < pages_->PageCount(); ++i) {
    if (SameText(pages_->Pages(i)->Caption(), Name)) {
      pages_->SetActivePageIndex(i);
      return true;
    }
  }
  return false;
}

void TControlsDemoForm::OpenForScreenshot() {
  const int index = pages_->ActivePageIndex();
  if (index < 0 || index >= static_cast<int>(demoPages_.size())) return;
  for (const auto& open : demoPages_[index].OpenForScreenshot) open();
}

bool TControlsDemoForm::OpenPopup(const String& Name) {
  const int index = pages_->ActivePageIndex();
  if (index < 0 || index >= static_cast<int>(demoPages_.size())) return false;
  const auto& popups = demoPages_[index].Popups;
  auto it = popups.find(Name);
  if (it == popups.end()) return false;
  it->second();
  return true;
}
