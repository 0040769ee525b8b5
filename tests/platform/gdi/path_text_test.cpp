// A path fitted to a box as a canvas's font measures it: the rule the notices and the status bar share.
#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/Graphics.h"

namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

// Each step down in width gives up the least it must, at the exact width its text needs: whole, then whole folders
// from the middle (the later ones kept longer), then the name alone, then the name cut at its end.
TEST(FitPathText, OneLineGivesUpTheLeastItMustAtEachWidth) {
  TBitmap measure;
  TCanvas* canvas = measure.Canvas();
  canvas->Font()->SetName("Arial");
  canvas->Font()->SetHeight(-12);
  const std::string path = "/home/ann/Downloads/atlas-2.0.zip";
  const std::string steps[] = {
      path,
      "/home/" + kEllipsis + "/Downloads/atlas-2.0.zip",
      kEllipsis + "/Downloads/atlas-2.0.zip",
      kEllipsis + "/atlas-2.0.zip",
      "atlas-2.0.zip",
  };
  for (const std::string& step : steps) {
    SCOPED_TRACE(step);
    const int width = canvas->TextWidth(step);
    EXPECT_EQ(FitPathText(canvas, path, width), step);
    EXPECT_NE(FitPathText(canvas, path, width - 1), step) << "one pixel less does not hold it";
  }
  // Narrower than the name: its longest beginning that fits with the ellipsis, never a folder.
  const std::string cut = FitPathText(canvas, path, canvas->TextWidth("atlas-2.0.zip") - 1);
  ASSERT_GT(cut.size(), kEllipsis.size());
  EXPECT_EQ(cut.substr(cut.size() - kEllipsis.size()), kEllipsis);
  EXPECT_EQ(std::string("atlas-2.0.zip").rfind(cut.substr(0, cut.size() - kEllipsis.size()), 0), 0u) << cut;
  EXPECT_LE(canvas->TextWidth(cut), canvas->TextWidth("atlas-2.0.zip") - 1);
}

// Several lines: the path breaks between folders where it can, and leaves folders out only when the lines are full.
TEST(FitPathText, LinesBreakBetweenFoldersBeforeAnyIsLeftOut) {
  TBitmap measure;
  TCanvas* canvas = measure.Canvas();
  canvas->Font()->SetName("Arial");
  canvas->Font()->SetHeight(-12);
  const std::string path = "/home/ann/Downloads/atlas-2.0.zip";
  const int width = canvas->TextWidth("/home/ann/Downloads/");
  EXPECT_EQ(FitPathText(canvas, path, width, 2), "/home/ann/Downloads/\r\natlas-2.0.zip");
  const std::string one = FitPathText(canvas, path, width, 1);
  EXPECT_EQ(one.find("\r\n"), std::string::npos) << one;
  EXPECT_NE(one.find(kEllipsis), std::string::npos) << one;
  EXPECT_EQ(one.substr(one.size() - std::string("/atlas-2.0.zip").size()), "/atlas-2.0.zip") << one;
  EXPECT_EQ(FitPathText(canvas, "", width), "");
}

// A text cut at its end keeps a beginning, in whole characters, that fits with the ellipsis, as long as the halving
// finds: whole when it fits, the ellipsis alone when no beginning does; a character of several bytes is never split.
TEST(CutTextToFit, ABeginningInWholeCharactersThatFits) {
  TBitmap measure;
  TCanvas* canvas = measure.Canvas();
  canvas->Font()->SetName("Arial");
  canvas->Font()->SetHeight(-12);
  std::string text = "Not verified:";
  for (int i = 0; i < 8; ++i) text += " \xC3\xA9t\xC3\xA9 \xE2\x82\xAC";  // " été €"
  const auto within = [&](int width) {
    return [=](const std::string& shown) { return canvas->TextWidth(shown) <= width; };
  };
  EXPECT_EQ(CutTextToFit(text, within(canvas->TextWidth(text))), text);
  EXPECT_EQ(CutTextToFit(text, within(0)), kEllipsis);
  for (int width = canvas->TextWidth("N" + kEllipsis); width < canvas->TextWidth(text); ++width) {
    SCOPED_TRACE(width);
    const std::string cut = CutTextToFit(text, within(width));
    ASSERT_GT(cut.size(), kEllipsis.size());
    EXPECT_LE(canvas->TextWidth(cut), width) << cut;
    const std::string beginning = cut.substr(0, cut.size() - kEllipsis.size());
    EXPECT_EQ(cut.substr(beginning.size()), kEllipsis) << cut;
    EXPECT_EQ(text.rfind(beginning, 0), 0u) << cut;
    EXPECT_NE(static_cast<unsigned char>(text[beginning.size()]) & 0xC0, 0x80) << "a character split: " << cut;
    // Wider by the next character and the ellipsis, a longer beginning shows.
    EXPECT_GT(CutTextToFit(text, within(width + canvas->TextWidth("\xC3\xA9" + kEllipsis))).size(), cut.size());
  }
}

}  // namespace
