// The kinds with a button or a drop-down editor, and the item-list display.
#include <memory>
#include <type_traits>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "tests/grid/columns_support.h"

namespace grid_test {
namespace {

// The bases supply no drop-down editor of their own: only their descendants are made.
static_assert(!std::is_constructible_v<TGsPopupColumn, TComponent*>);
static_assert(!std::is_constructible_v<TGsStringsColumn, TComponent*>);

String Draw(TGsCustomColumn* Column, int Integer, TDateTime Date = 0) {
  TCellInfo info;
  info.AsInteger = Integer;
  info.AsDateTime = Date;
  String text;
  Column->GetDrawText(info, text);
  return text;
}

TEST(PopupKindsTest, DefaultsAndEditors) {
  TGsButtonColumn button(nullptr);
  EXPECT_NE(dynamic_cast<Gsedit::TGsButtonEdit*>(button.Editor()), nullptr);
  EXPECT_EQ(button.ButtonWidth(), 21);
  EXPECT_TRUE(button.ShowButton());
  TGsMemoColumn memo(nullptr);
  EXPECT_NE(dynamic_cast<Gsedit::TGsMemoInplaceEdit*>(memo.Editor()), nullptr);
  EXPECT_TRUE(memo.GetColumnStyle().Contains(csWantReturns));
  EXPECT_TRUE(TColumnDisplayClass::Of<TMemoColumnDisplay>().IsClassOf(memo.Display()));
  TGsComboBoxColumn combo(nullptr);
  EXPECT_NE(dynamic_cast<Gsedit::TGsComboBox*>(combo.Editor()), nullptr);
  EXPECT_EQ(combo.ColumnType(), ctString);
  EXPECT_EQ(combo.DropDownCount(), 8);
  TGsListColumn list(nullptr);
  EXPECT_EQ(list.ColumnType(), ctInteger);
  EXPECT_EQ(list.SortType(), stNumeric);
  EXPECT_EQ(list.DefaultValue(), "0");
  TGsDateColumn date(nullptr);
  EXPECT_NE(dynamic_cast<Gsedit::TGsDatePicker*>(date.Editor()), nullptr);
  EXPECT_EQ(date.ColumnType(), ctDate);
  EXPECT_EQ(date.DefaultValue(), DateToStr(Date()));
  EXPECT_EQ(date.TodayCaption(), "Today");
  EXPECT_EQ(date.NoneCaption(), "None");
}

TEST(PopupKindsTest, ListAndDateTexts) {
  TGsListColumn list(nullptr);
  list.Items()->Add("zero");
  list.Items()->Add("one");
  list.Items()->Add("two");
  EXPECT_EQ(Draw(&list, 5), "");
  EXPECT_EQ(Draw(&list, -1), "");
  EXPECT_EQ(Draw(&list, 1), "one");
  list.SetInputValue("2");
  String input;
  list.GetInputDrawText(input);
  EXPECT_EQ(input, "two");
  list.SetInputValue("x");
  list.GetInputValue(input);
  EXPECT_EQ(input, "");
  EXPECT_TRUE(list.IsKeyValid('T'));
  EXPECT_FALSE(list.IsKeyValid('q'));

  // The list's own Sorted orders its items; the column's sort state is another thing.
  list.SetSorted(true);
  TGsCustomColumn* base = &list;
  EXPECT_FALSE(base->Sorted());
  base->SetSorted(true);
  list.SetSorted(false);
  EXPECT_TRUE(base->Sorted());

  TGsDateColumn date(nullptr);
  date.SetEmptyCaption("never");
  const TDateTime day = EncodeDate(2024, 3, 9);
  EXPECT_EQ(Draw(&date, 0, day), DateToStr(day)) << "midnight: the date only";
  EXPECT_EQ(Draw(&date, 0, 0), DateTimeToStr(0));
  date.SetHideWhenEmpty(true);
  EXPECT_EQ(Draw(&date, 0, 0), "never");
  date.SetFormatMask("yyyy-mm-dd");
  date.SetTextBefore("on ");
  EXPECT_EQ(Draw(&date, 0, day), "on 2024-03-09");
  EXPECT_TRUE(date.IsKeyValid('/'));
  EXPECT_TRUE(date.IsKeyValid('3'));
  EXPECT_FALSE(date.IsKeyValid('.'));
}

TEST(PopupKindsTest, ComboKeysAndEditing) {
  TGsComboBoxColumn combo(nullptr);
  combo.Items()->Add("apple");
  combo.Items()->Add("Banana");
  EXPECT_TRUE(combo.IsKeyValid('x')) << "drop-down: any printable key";
  combo.SetStyle(cbsDropDownList);
  EXPECT_TRUE(combo.IsKeyValid('b'));
  EXPECT_TRUE(combo.IsKeyValid('B'));
  EXPECT_FALSE(combo.IsKeyValid('x'));
  combo.SetAutoDropDown(true);
  EXPECT_TRUE(combo.IsKeyValid('x'));

  combo.SetDisplayMode(dmTextAndImage);
  combo.SetDropDownCount(3);
  combo.BeginEditing();
  auto* edit = static_cast<Gsedit::TGsComboBox*>(combo.Editor());
  EXPECT_EQ(edit->Items()->Count(), 2);
  EXPECT_EQ(edit->DropDownCount(), 3);
  EXPECT_EQ(edit->Style(), Gsedit::dsDropDownList);
  EXPECT_TRUE(edit->ShowPreview());
  EXPECT_FALSE(edit->PreviewBorder());

  TGsListColumn list(nullptr);
  list.Items()->Add("a");
  list.Items()->Add("b");
  list.BeginEditing();
  auto* list_edit = static_cast<Gsedit::TGsComboBox*>(list.Editor());
  list_edit->SetItemIndex(1);
  String value;
  list.ApplyEditing(value);
  EXPECT_EQ(value, "1");
  TGsEdit other(nullptr);
  list.SetInplaceEdit(&other);
  value = "kept";
  list.ApplyEditing(value);
  EXPECT_EQ(value, "kept") << "another editor class: nothing";
}

TEST(PopupKindsTest, ButtonClicksAndGlyph) {
  TGsButtonColumn button(nullptr);
  int clicks = 0;
  button.OnButtonClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &button);
    ++clicks;
  };
  auto* edit = static_cast<Gsedit::TGsButtonEdit*>(button.Editor());
  edit->OnButtonClick(edit);
  EXPECT_EQ(clicks, 1);
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(8, 8);
  glyph.Canvas()->Brush()->SetColor(clLime);
  glyph.Canvas()->FillRect(TRect{0, 0, 8, 8});
  button.SetGlyph(&glyph);
  EXPECT_TRUE(button.Glyph()->Transparent());
  EXPECT_EQ(ColorToRGB(button.Glyph()->TransparentColor()), ColorToRGB(clLime));
  button.SetButtonCaption("...");
  button.BeginEditing();
  EXPECT_EQ(edit->ButtonCaption(), "...");
}

// ---- The item-list display ------------------------------------------------------------------------------------

class StringsDisplayTest : public ::testing::Test {
 protected:
  StringsDisplayTest() {
    bitmap_.SetPixelFormat(pf24bit);
    bitmap_.SetSize(120, 20);
    Clear();
    blue_.SetPixelFormat(pf24bit);
    blue_.SetSize(8, 8);
    blue_.Canvas()->Brush()->SetColor(clBlue);
    blue_.Canvas()->FillRect(TRect{0, 0, 8, 8});
    images_->Add(&blue_, nullptr);
    combo_.Items()->Add("first");
    combo_.SetImages(images_.get());
    combo_.Display()->Canvas = bitmap_.Canvas();
    combo_.Display()->ClientRect = TRect{0, 0, 120, 20};
    bitmap_.Canvas()->Font()->SetColor(clBlack);
  }
  void Clear() {
    bitmap_.Canvas()->Brush()->SetColor(clWhite);
    bitmap_.Canvas()->FillRect(TRect{0, 0, 120, 20});
  }
  TColor At(int X, int Y) { return ColorToRGB(bitmap_.Canvas()->Pixels(X, Y)); }
  bool Inked(int From, int To) {
    for (int y = 0; y < 20; ++y) {
      for (int x = From; x < To; ++x) {
        if (At(x, y) != ColorToRGB(clWhite)) return true;
      }
    }
    return false;
  }
  TBitmap bitmap_;
  TBitmap blue_;
  std::unique_ptr<TCustomImageList> images_ = std::make_unique<TCustomImageList>(nullptr, 8, 8);
  TGsComboBoxColumn combo_{nullptr};
};

TEST_F(StringsDisplayTest, ImageAndTextByDisplayMode) {
  TColumnDisplay* display = combo_.Display();
  display->AsString = "first";
  combo_.SetDisplayMode(dmTextAndImage);
  display->Paint();
  EXPECT_EQ(At(2, 6), ColorToRGB(clBlue));
  EXPECT_FALSE(Inked(11, 14)) << "the text starts after the image and 4 pixels";
  EXPECT_TRUE(Inked(14, 120));
  EXPECT_EQ(display->GetContentWidth(), 8 + bitmap_.Canvas()->TextWidth("first") + 4);

  Clear();
  display->AsString = "not an item";
  display->Paint();
  EXPECT_NE(At(2, 6), ColorToRGB(clBlue)) << "index -1: no image";
  EXPECT_TRUE(Inked(14, 120)) << "the text still";

  Clear();
  combo_.SetDisplayMode(dmTextOnly);
  display->AsString = "first";
  display->Paint();
  EXPECT_NE(At(2, 6), ColorToRGB(clBlue));
  EXPECT_TRUE(Inked(2, 10));

  Clear();
  combo_.SetDisplayMode(dmImageOnly);
  combo_.SetImages(nullptr);
  display->Paint();
  EXPECT_FALSE(Inked(0, 120));
  EXPECT_EQ(display->GetContentWidth(), 0);

  // A freed list is forgotten.
  combo_.SetImages(images_.get());
  images_.reset();
  EXPECT_EQ(combo_.Images(), nullptr);
}

TEST_F(StringsDisplayTest, ColourSwatches) {
  TGsColorColumn colour(nullptr);
  EXPECT_NE(dynamic_cast<Gsedit::TGsColorPicker*>(colour.Editor()), nullptr);
  TColumnDisplay* display = colour.Display();
  display->Canvas = bitmap_.Canvas();
  display->ClientRect = TRect{0, 0, 120, 20};
  const std::pair<String, TColor> kCases[] = {
      {"clRed", clRed}, {"255", static_cast<TColor>(255)}, {"nonsense", clBlack}};
  for (const auto& [text, expected] : kCases) {
    Clear();
    display->AsString = text;
    display->Paint();
    EXPECT_EQ(At(1, 1), ColorToRGB(static_cast<TColor>(0x808080))) << text;
    EXPECT_EQ(At(10, 10), ColorToRGB(expected)) << text;
    EXPECT_EQ(At(21, 10), ColorToRGB(clWhite)) << text;
    EXPECT_TRUE(Inked(28, 120)) << "the text after the swatch";
  }
  Clear();
  display->AsString = "";
  display->Paint();
  EXPECT_EQ(At(1, 1), ColorToRGB(static_cast<TColor>(0x808080)));
  EXPECT_EQ(At(2, 2), ColorToRGB(clRed));
  EXPECT_EQ(At(6, 14), ColorToRGB(clWhite));
  colour.SetFullSize(true);
  Clear();
  display->AsString = "clRed";
  display->Paint();
  EXPECT_EQ(At(110, 10), ColorToRGB(clRed));
}

}  // namespace
}  // namespace grid_test
