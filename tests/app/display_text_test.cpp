// The shown copy of texts from packages and servers: direction controls gone, control characters as spaces.
#include <gtest/gtest.h>

#include "app/DisplayText.h"

namespace {

TEST(DisplayText, RemovesDirectionControlsAndShowsControlsAsSpaces) {
  struct Case {
    const char* what;
    std::string text, line, lines;  // the text; as one line; as lines joined by CR LF
  } cases[] = {
      {"plain", "Tool 1.2 (beta)", "Tool 1.2 (beta)", "Tool 1.2 (beta)"},
      {"letters of any script stay", "Caf\u00E9 \u65E5\u672C \U0001F600", "Caf\u00E9 \u65E5\u672C \U0001F600",
       "Caf\u00E9 \u65E5\u672C \U0001F600"},
      {"an override spoofs an extension", "report\u202Etxt.exe", "reporttxt.exe", "reporttxt.exe"},
      {"every embedding and its end", "a\u202Ab\u202Bc\u202Cd\u202De\u202Ef", "abcdef", "abcdef"},
      {"isolates", "\u2066x\u2067y\u2068z\u2069", "xyz", "xyz"},
      {"neighbours of the controls stay", "\u2029\u202F\u2065\u206A", " \u202F\u2065\u206A", " \u202F\u2065\u206A"},
      {"line breaks", "one\ntwo\rthree\r\nfour", "one two three four", "one two three\r\nfour"},
      {"tab, escape, DEL, NUL", std::string("a\tb\x1B[31mc\x7Fz\0e", 13), "a b [31mc z e", "a b [31mc z e"},
      {"C1 controls and separators", "a\xC2\x85z\xC2\x9By\u2028x", "a z y x", "a z y x"},
      {"bytes that are no UTF-8", "a\xFFz\xC3", "a\uFFFDz\uFFFD", "a\uFFFDz\uFFFD"},
      // Removing the control must not join the bytes around it into one.
      {"a control inside a broken sequence", "\xE2\x80\u202E\xAE", "\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD"},
      {"an overlong line break", "a\xE0\x80\x8Az", "a\uFFFD\uFFFD\uFFFDz", "a\uFFFD\uFFFD\uFFFDz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayText(c.text), c.line) << c.what;
    EXPECT_EQ(DisplayLines(c.text), c.lines) << c.what;
    EXPECT_EQ(DisplayText(c.line), c.line) << c.what << ": shown twice, the same";
  }
}

std::string Repeat(const std::string& part, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += part;
  return out;
}

// Texts made to hold up the window are cut where a character ends, with an ellipsis; a character of dozens of code
// points (a letter under endless accents) is cut inside.
TEST(DisplayText, LongTextsAreCutWhereACharacterEnds) {
  const std::string accent = "\u0301", joiner = "\u200D", ellipsis = "\u2026";
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  struct Case {
    const char* what;
    std::string text, shown;
  } cases[] = {
      {"as long as shown", Repeat("a", kShownCharacters), Repeat("a", kShownCharacters)},
      {"one more", Repeat("a", kShownCharacters + 1), Repeat("a", kShownCharacters) + ellipsis},
      {"a megabyte of one wide character", Repeat("\u4E00", 349525), Repeat("\u4E00", kShownCharacters) + ellipsis},
      {"accented letters stay whole", "x" + Repeat("e" + accent, kShownCharacters / 2),
       "x" + Repeat("e" + accent, kShownCharacters / 2 - 1) + ellipsis},
      {"emoji families stay whole", "x" + Repeat(family, kShownCharacters / 5),
       "x" + Repeat(family, kShownCharacters / 5 - 1) + ellipsis},
      {"a letter under half a million accents", "a" + Repeat(accent, 500000),
       "a" + Repeat(accent, kLongestCharacter - 1) + ellipsis},
      {"such a letter after others", "Tool a" + Repeat(accent, 100) + " 2.0",
       "Tool a" + Repeat(accent, kLongestCharacter - 1) + ellipsis},
      {"a flood of zero-width joiners", "a" + Repeat(joiner, 333333),
       "a" + Repeat(joiner, kLongestCharacter - 1) + ellipsis},
      {"the longest character kept", "a" + Repeat(accent, kLongestCharacter - 1),
       "a" + Repeat(accent, kLongestCharacter - 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayText(c.text), c.shown) << c.what;
    EXPECT_EQ(DisplayText(c.shown), c.shown) << c.what << ": shown twice, the same";
  }
  // Lines: a CR LF pair is one character, never cut in two.
  const std::string lines = "x" + Repeat("ab\r\n", kShownCharacters / 4);
  EXPECT_EQ(DisplayLines(lines), "x" + Repeat("ab\r\n", kShownCharacters / 4 - 1) + "ab" + ellipsis);
}

}  // namespace
