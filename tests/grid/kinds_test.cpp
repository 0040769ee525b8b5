// The column kinds: defaults, draw texts, key rules, editor set-up, Assign, the link lists; and the markup and
// link plays.
#include <functional>
#include <memory>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "tests/grid/columns_support.h"
#include "tests/support/TempDir.h"

namespace grid_test {
namespace {

String DrawText(TGsCustomColumn* Column, const TCellInfo& Info) {
  String text;
  Column->GetDrawText(Info, text);
  return text;
}

TCellInfo Text(const String& S) {
  TCellInfo info;
  info.AsString = S;
  return info;
}
TCellInfo Float(double V) {
  TCellInfo info;
  info.AsFloat = V;
  return info;
}
TCellInfo Date(TDateTime V) {
  TCellInfo info;
  info.AsDateTime = V;
  return info;
}
TCellInfo Int(int V) {
  TCellInfo info;
  info.AsInteger = V;
  return info;
}

TEST(KindsTest, ConstructorDefaults) {
  struct Case {
    const char* Name;
    std::function<TGsCustomColumn*()> Make;
    TColumnType Type;
    TSortType Sort;
    String Default;
    TColumnStyle Style;
    bool DisplayOptions;
    bool HasEditor;
    bool HasPlay;
  };
  const TColumnStyle text{csCanEdit, csFitToLargest, csTextFitHint};
  const Case kCases[] = {
      {"text", [] { return new TGsTextColumn(nullptr); }, ctString, stAlphabetic, "", text, true, true, false},
      {"time", [] { return new TGsTimeColumn(nullptr); }, ctDate, stDate, "", text, true, true, false},
      {"custom number", [] { return new TGsCustomNumberColumn(nullptr); }, ctFloat, stNumeric, "0", text, false, false,
       false},
      {"number", [] { return new TGsNumberColumn(nullptr); }, ctFloat, stNumeric, "0", text, false, true, false},
      {"calculator", [] { return new TGsCalcColumn(nullptr); }, ctFloat, stNumeric, "0", text, false, true, false},
      {"check box", [] { return new TGsCheckBoxColumn(nullptr); }, ctBoolean, stBoolean, "",
       TColumnStyle{csClickable, csCanEdit, csFitToLargest}, false, false, true},
      {"image", [] { return new TGsImageColumn(nullptr); }, ctInteger, stNumeric, "0", TColumnStyle{csFitToLargest},
       false, false, false},
      {"progress", [] { return new TGsProgressColumn(nullptr); }, ctFloat, stNumeric, "0", TColumnStyle{}, false, false,
       false},
      {"rate", [] { return new TGsRateColumn(nullptr); }, ctInteger, stNumeric, "0", TColumnStyle{csFitToLargest},
       false, false, true},
      {"graphic", [] { return new TGsGraphicColumn(nullptr); }, ctGraphic, stAlphabetic, "", TColumnStyle{}, false,
       false, false},
      {"increment", [] { return new TGsIncrementColumn(nullptr); }, ctAutoInc, stAlphabetic, "",
       TColumnStyle{csFitToLargest, csTextFitHint}, false, false, false},
      {"tree", [] { return new TGsTreeColumn(nullptr); }, ctString, stAlphabetic, "",
       TColumnStyle{csClickable, csCanEdit, csDisableSorting, csFitToLargest}, false, true, true},
      {"html", [] { return new TGsHtmlColumn(nullptr); }, ctString, stAlphabetic, "", TColumnStyle{}, false, false,
       true},
      {"hyperlink", [] { return new TGsHyperlinkColumn(nullptr); }, ctString, stAlphabetic, "", TColumnStyle{}, false,
       false, true},
  };
  for (const Case& c : kCases) {
    std::unique_ptr<TGsCustomColumn> column(c.Make());
    EXPECT_EQ(column->ColumnType(), c.Type) << c.Name;
    EXPECT_EQ(column->SortType(), c.Sort) << c.Name;
    EXPECT_EQ(column->DefaultValue(), c.Default) << c.Name;
    EXPECT_EQ(column->GetColumnStyle(), c.Style) << c.Name;
    EXPECT_EQ(column->GetDisplayOptions(), c.DisplayOptions) << c.Name;
    EXPECT_EQ(column->Editor() != nullptr, c.HasEditor) << c.Name;
    EXPECT_EQ(column->Play() != nullptr, c.HasPlay) << c.Name;
  }
  TGsTextColumn text_column(nullptr);
  EXPECT_TRUE(text_column.Options().Contains(coShowTextFitHint));
  TGsNumberColumn number(nullptr);
  EXPECT_EQ(number.Alignment(), taRightJustify);
  EXPECT_NE(dynamic_cast<Gsedit::TGsSpinEdit*>(number.Editor()), nullptr);
  TGsCalcColumn calc(nullptr);
  EXPECT_NE(dynamic_cast<Gsedit::TGsCalcEdit*>(calc.Editor()), nullptr);
  EXPECT_EQ(calc.Alignment(), TGsCustomNumberColumn(nullptr).Alignment()) << "only the spin kind right-justifies";
  TGsTimeColumn time(nullptr);
  EXPECT_NE(dynamic_cast<Gsedit::TGsTimeEdit*>(time.Editor()), nullptr);
  TGsProgressColumn progress(nullptr);
  EXPECT_EQ(progress.BorderColor(), static_cast<TColor>(0x808080));
  EXPECT_EQ(progress.ProgressStyle(), TProgressStyle::psSolid);
  EXPECT_EQ(progress.TextPosition(), tpBeside);
  EXPECT_EQ(progress.HighValueColor(), clHighlight);
  TGsHyperlinkColumn link(nullptr);
  EXPECT_TRUE(link.Options().Contains(coEditing));
  EXPECT_EQ(link.Font()->Color(), static_cast<TColor>(0xB36600));
  EXPECT_TRUE(link.Font()->Style().Contains(fsUnderline));
  EXPECT_FALSE(link.ParentFont());
  EXPECT_EQ(link.VisitedLinkColor(), static_cast<TColor>(0x990066));
}

TEST(KindsTest, DrawTexts) {
  TGsTextColumn text(nullptr);
  text.SetTextBefore("(");
  text.SetTextAfter(")");
  TGsTimeColumn time(nullptr);
  time.SetEmptyCaption("none");
  TGsNumberColumn number(nullptr);
  number.SetTextBefore("$");
  TGsIncrementColumn increment(nullptr);
  const TDateTime noon = EncodeTime(12, 0, 0, 0);

  struct Case {
    std::function<void()> Set;
    TGsCustomColumn* Column;
    TCellInfo Info;
    String Expected;
  };
  const Case kCases[] = {
      {[] {}, &text, Text("abc"), "(abc)"},
      {[&] { text.SetPasswordChar('*'); }, &text, Text("abc"), "*****"},
      {[] {}, &time, Date(noon), FormatDateTime(LongTimeFormat, noon)},
      {[] {}, &time, Date(0), FormatDateTime(LongTimeFormat, 0)},
      {[&] { time.SetHideWhenEmpty(true); }, &time, Date(0), "none"},
      {[&] { time.SetFormatMask("hh:nn"); }, &time, Date(noon), "12:00"},
      {[] {}, &number, Float(2.5), "$2.5"},
      {[&] { number.SetFormatMask("0.00"); }, &number, Float(2.5), "$2.50"},
      {[&] {
         number.SetHideWhenEmpty(true);
         number.SetEmptyCaption("-");
       },
       &number, Float(0), "-"},
      {[] {}, &increment, Int(0), "1"},
      {[] {}, &increment, Int(41), "42"},
  };
  for (const Case& c : kCases) {
    c.Set();
    EXPECT_EQ(DrawText(c.Column, c.Info), c.Expected) << c.Expected;
  }
}

TEST(KindsTest, KeysThatStartAnEdit) {
  TGsTextColumn text(nullptr);
  TGsNumberColumn number(nullptr);
  TGsTreeColumn tree(nullptr);
  TGsCheckBoxColumn check(nullptr);
  const char decimal = DecimalSeparator;
  struct Case {
    TGsCustomColumn* Column;
    char Key;
    bool Valid;
  };
  const Case kCases[] = {
      {&text, 'a', true},       {&text, ' ', false},   {&text, '\r', false},  {&number, '7', true},
      {&number, decimal, true}, {&number, '-', false}, {&number, 'a', false}, {&tree, 'x', true},
      {&tree, ' ', false},      {&check, 'a', false},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.Column->IsKeyValid(c.Key), c.Valid) << c.Key;
  EXPECT_TRUE(ValidNumberKey('+', {eoAllowSigns}));
  EXPECT_FALSE(ValidNumberKey(decimal, {eoAllowSigns}));

  TStringList items;
  items.Add("");
  items.Add("apple");
  items.Add("Banana");
  EXPECT_EQ(LocateKey('b', &items), 2);
  EXPECT_EQ(LocateKey('A', &items), 1);
  EXPECT_EQ(LocateKey('c', &items), -1);
}

TEST(KindsTest, EditorsTakeTheColumnsSettings) {
  TGsTextColumn text(nullptr);
  text.SetMaxLength(7);
  text.SetPasswordChar('#');
  text.BeginEditing();
  EXPECT_TRUE(text.Editor()->InplaceEditor());
  EXPECT_EQ(text.Editor()->MaxLength(), 7);
  EXPECT_EQ(text.Editor()->PasswordChar(), '#');

  TGsNumberColumn number(nullptr);
  number.SetIncrement(0.5);
  number.SetMax(10);
  number.SetMin(-2);
  number.SetSpinButtons(false);
  number.SetPrecision(2);
  number.SetEditOptions({eoAllowSigns});
  int clicks = 0;
  number.OnButtonClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &number);
    ++clicks;
  };
  number.BeginEditing();
  number.UpdateEdit();
  auto* spin = static_cast<Gsedit::TGsSpinEdit*>(number.Editor());
  EXPECT_EQ(spin->Increment(), 0.5);
  EXPECT_EQ(spin->Max(), 10);
  EXPECT_EQ(spin->Min(), -2);
  EXPECT_FALSE(spin->SpinButtons());
  EXPECT_EQ(spin->Precision(), 2);
  EXPECT_EQ(spin->Options(), (TGsNumberEditOptions{eoAllowSigns}));
  spin->OnButtonClick(spin);
  EXPECT_EQ(clicks, 1);

  // The calculator edit takes the range alone: its own options stay as they were.
  TGsCalcColumn calc(nullptr);
  calc.SetMax(99.5);
  calc.SetMin(-0.25);
  calc.SetEditOptions({eoAllowSigns});
  auto* calc_edit = static_cast<Gsedit::TGsCalcEdit*>(calc.Editor());
  const TGsNumberEditOptions calc_options = calc_edit->Options();
  calc.BeginEditing();
  EXPECT_EQ(calc_edit->Max(), 99.5);
  EXPECT_EQ(calc_edit->Min(), -0.25);
  EXPECT_EQ(calc_edit->Options(), calc_options);

  TGsTimeColumn time(nullptr);
  time.SetFormatMask("hh:nn");
  time.Editor()->SetAsDateTime(EncodeTime(9, 30, 0, 0));
  time.UpdateEdit();
  EXPECT_EQ(time.Editor()->Text(), "09:30");
}

TEST(KindsTest, AssignCopiesTheKindsOwnSettings) {
  TGsTextColumn text(nullptr);
  text.SetTextBefore("<");
  text.SetMaxLength(3);
  text.SetPasswordChar('*');
  TGsTextColumn text_copy(nullptr);
  text_copy.Assign(&text);
  EXPECT_EQ(text_copy.TextBefore(), "<");
  EXPECT_EQ(text_copy.MaxLength(), 3);
  EXPECT_EQ(text_copy.PasswordChar(), '*');

  TGsNumberColumn number(nullptr);
  number.SetFormatMask("0.0");
  number.SetMax(9);
  number.SetIncrement(3);
  TGsNumberColumn number_copy(nullptr);
  number_copy.Assign(&number);
  EXPECT_EQ(number_copy.FormatMask(), "0.0");
  EXPECT_EQ(number_copy.Max(), 9);
  EXPECT_EQ(number_copy.Increment(), 3);

  TGsCalcColumn calc(nullptr);
  calc.SetMax(12);
  calc.SetMin(-3);
  calc.SetTextAfter(" kB");
  TGsCalcColumn calc_copy(nullptr);
  calc_copy.Assign(&calc);
  EXPECT_EQ(calc_copy.Max(), 12);
  EXPECT_EQ(calc_copy.Min(), -3);
  EXPECT_EQ(calc_copy.TextAfter(), " kB");
  // Between the number kinds the shared number settings travel both ways.
  number_copy.Assign(&calc);
  EXPECT_EQ(number_copy.Min(), -3);
  EXPECT_EQ(number_copy.Increment(), 3) << "a calculator column has no step to give";

  TGsProgressColumn progress(nullptr);
  progress.SetMax(50);
  progress.SetProgressStyle(TProgressStyle::psBoxes);
  progress.SetHighValueBound(7);
  TGsProgressColumn progress_copy(nullptr);
  progress_copy.Assign(&progress);
  EXPECT_EQ(progress_copy.Max(), 50);
  EXPECT_EQ(progress_copy.ProgressStyle(), TProgressStyle::psBoxes);
  EXPECT_EQ(progress_copy.HighValueBound(), 0) << "the bounds are not among the copied settings";

  TGsRateColumn rate(nullptr);
  rate.SetMax(9);
  rate.SetTransparent(true);
  TGsRateColumn rate_copy(nullptr);
  rate_copy.Assign(&rate);
  EXPECT_EQ(rate_copy.Max(), 9);
  EXPECT_TRUE(rate_copy.Transparent());

  // A different kind: only the base settings.
  TGsCheckBoxColumn check(nullptr);
  check.SetWidth(33);
  text_copy.Assign(&check);
  EXPECT_EQ(text_copy.Width(), 33);
  EXPECT_EQ(text_copy.TextBefore(), "<");
}

TEST(KindsTest, TreeAndHtmlTexts) {
  TGsTreeColumn tree(nullptr);
  tree.SetPadding(3);
  TRect r{0, 0, 100, 20};
  tree.AdjustEditRect(2, r);
  EXPECT_EQ(r.left, 2 * 19 + 16 + 3);
  tree.SetSorted(true);
  EXPECT_FALSE(tree.Sorted()) << "csDisableSorting";

  TGsHtmlColumn html(nullptr);
  String hint;
  html.GetHintText("<b>Hi</b> there", hint);
  EXPECT_EQ(hint, "Hi there");
}

// ---- Link lists ----------------------------------------------------------------------------------------------

TEST(KindsTest, LinkListsSortedWithoutDuplicatesAndCrLfFiles) {
  TGsHyperlinkColumn column(nullptr);
  column.AddInvalidatedHyperlink("b");
  column.AddVisitedHyperlink("B");
  EXPECT_FALSE(column.HyperlinkHasBeenInvalidated("b")) << "visiting removes it from the invalidated list";
  EXPECT_TRUE(column.HyperlinkHasBeenVisited("b"));
  column.AddVisitedHyperlink("a");
  column.AddVisitedHyperlink("A");
  EXPECT_EQ(column.VisitedHyperlinks()->Count(), 2);
  EXPECT_EQ(column.VisitedHyperlinks()->Strings(0), "a");

  TStringStream stream;
  column.SaveVisitedHyperlinksToStream(&stream);
  EXPECT_EQ(stream.DataString(), "a\r\nB\r\n");

  TempDir dir;
  const String file = dir / "visited.txt";
  column.SaveVisitedHyperlinksToFile(file);
  column.ClearVisitedHyperlinks();
  EXPECT_FALSE(column.HyperlinkHasBeenVisited("a"));
  column.LoadVisitedHyperlinksFromFile(file);
  EXPECT_TRUE(column.HyperlinkHasBeenVisited("A"));
  EXPECT_TRUE(column.HyperlinkHasBeenVisited("b"));

  TStringStream unix_lines("x\ny\nx\n");
  column.LoadInvalidatedHyperlinksFromStream(&unix_lines);
  EXPECT_EQ(column.InvalidatedHyperlinks()->Count(), 2);
  column.RemoveInvalidatedHyperlink("X");
  EXPECT_FALSE(column.HyperlinkHasBeenInvalidated("x"));
  EXPECT_TRUE(column.HyperlinkHasBeenInvalidated("y"));
}

// ---- Markup and link plays -----------------------------------------------------------------------------------

class PlayTest : public ::testing::Test {
 protected:
  PlayTest() {
    bitmap_.SetPixelFormat(pf24bit);
    bitmap_.SetSize(200, 20);
  }
  void Load(TColumnPlay* Play) {
    Play->Canvas = bitmap_.Canvas();
    Play->ClientRect = TRect{50, 40, 250, 60};
  }
  TBitmap bitmap_;
};

TEST_F(PlayTest, HtmlLinksSetTheCursorAndClick) {
  TGsHtmlColumn column(nullptr);
  std::vector<String> clicked;
  column.OnClick = [&](TObject*, const String& Href) { clicked.push_back(Href); };
  TColumnPlay* play = column.Play();
  Load(play);
  play->AsString = "<a href=\"go\">link</a> plain text";
  play->MouseMove({}, 6, 8);
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  play->MouseUp(mbLeft, {}, 6, 8);
  play->MouseMove({}, 150, 8);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  play->MouseUp(mbLeft, {}, 150, 8);
  EXPECT_EQ(clicked, std::vector<String>{"go"});
  play->MouseMove({}, 6, 8);
  play->MouseLeave();
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(PlayTest, HyperlinkOverItsOwnText) {
  TGsHyperlinkColumn column(nullptr);
  std::vector<String> clicked;
  column.OnClick = [&](TObject*, int ACol, int ARow, const String& Link) {
    clicked.push_back(IntToStr(ACol) + "," + IntToStr(ARow) + " " + Link);
  };
  auto* play = static_cast<THyperlinkColumnPlay*>(column.Play());
  Load(play);
  play->SetCol(3);
  play->SetRow(4);
  // The display last drew a much longer text; the play measures its own.
  column.Display()->AsString = "a much longer text from another row";
  play->AsString = "ab";
  const int width = bitmap_.Canvas()->TextWidth("ab");
  EXPECT_TRUE(play->MouseIsOverHyperlink(0, 0));
  EXPECT_TRUE(play->MouseIsOverHyperlink(width - 1, 19));
  EXPECT_FALSE(play->MouseIsOverHyperlink(width, 5));
  EXPECT_FALSE(play->MouseIsOverHyperlink(1, 20));
  play->MouseMove({}, 1, 5);
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  play->MouseUp(mbLeft, {}, 1, 5);
  play->MouseUp(mbLeft, {}, width + 5, 5);
  play->MouseLeave();
  EXPECT_EQ(Screen->Cursor(), crDefault);
  play->AsString = "";
  play->MouseMove({}, 1, 5);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  play->MouseUp(mbLeft, {}, 1, 5);
  EXPECT_EQ(clicked, std::vector<String>{"3,4 ab"});
}

}  // namespace
}  // namespace grid_test
