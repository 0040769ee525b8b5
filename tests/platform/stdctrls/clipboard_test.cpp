// The clipboard: text, formats registered by name, bitmaps, and the sets of formats written together.
#include <cstring>

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/gui/FormTest.h"

namespace {

HGLOBAL BlockOf(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

std::string BytesOf(HANDLE block) {
  const auto* p = static_cast<const char*>(GlobalLock(block));
  std::string bytes(p, GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

}  // namespace

TEST(Clipboard, TextRoundTripsAndReplacesWhatWasThere) {
  const UINT gif = RegisterClipboardFormat("GIF Image");
  Clipboard()->SetAsHandle(gif, BlockOf("GIF89a"));
  Clipboard()->SetAsText("Grüße & more");
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_FALSE(Clipboard()->HasFormat(gif));
  EXPECT_EQ(Clipboard()->AsText(), "Grüße & more");
}

TEST(Clipboard, RegisteredNamesShareOneNumberAndAMimeType) {
  const UINT gif = RegisterClipboardFormat("GIF Image");
  EXPECT_GE(gif, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("gif image"), gif);
  EXPECT_NE(RegisterClipboardFormat("Another Format"), gif);
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
  // GIF data is a file type the desktop knows; other names travel privately.
  EXPECT_EQ(ClipboardFormatMimeType(gif), "image/gif");
  EXPECT_EQ(ClipboardFormatMimeType(RegisterClipboardFormat("Another Format")), "application/x-trovix-another-format");
  char name[32];
  EXPECT_EQ(GetClipboardFormatName(gif, name, sizeof(name)), 9);
  EXPECT_STREQ(name, "GIF Image");
}

TEST(Clipboard, BinaryDataOfARegisteredFormatArrivesWhole) {
  const UINT gif = RegisterClipboardFormat("GIF Image");
  const std::string data("GIF89a\0\x01\xFF", 9);
  Clipboard()->SetAsHandle(gif, BlockOf(data));
  ASSERT_TRUE(Clipboard()->HasFormat(gif));
  HANDLE h = Clipboard()->GetAsHandle(gif);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(BytesOf(h), data);
}

TEST(Clipboard, FormatsWrittenWhileOpenArriveTogether) {
  const UINT gif = RegisterClipboardFormat("GIF Image");
  Clipboard()->Open();
  Clipboard()->SetAsText("caption");
  Clipboard()->SetAsHandle(gif, BlockOf("GIF87a"));
  Clipboard()->Close();
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_TRUE(Clipboard()->HasFormat(gif));
  EXPECT_EQ(Clipboard()->AsText(), "caption");
  EXPECT_EQ(BytesOf(Clipboard()->GetAsHandle(gif)), "GIF87a");
}

TEST(Clipboard, ABitmapComesBackWithItsPixels) {
  TBitmap source;
  source.SetSize(4, 3);
  source.Canvas()->Brush()->SetColor(clRed);
  source.Canvas()->FillRect(Rect(0, 0, 4, 3));
  source.Canvas()->SetPixels(1, 2, clBlue);
  Clipboard()->Assign(&source);
  ASSERT_TRUE(Clipboard()->HasFormat(CF_BITMAP));

  TBitmap copy;
  copy.Assign(Clipboard());
  ASSERT_EQ(copy.Width(), 4);
  ASSERT_EQ(copy.Height(), 3);
  EXPECT_EQ(copy.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(copy.Canvas()->Pixels(1, 2), clBlue);
}

TEST(Clipboard, ClearingLeavesNothing) {
  Clipboard()->SetAsText("x");
  Clipboard()->Clear();
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_EQ(Clipboard()->AsText(), "");
  EXPECT_EQ(Clipboard()->GetAsHandle(CF_TEXT), nullptr);
}

TEST(GlobalMemory, ForeignAndFreedHandlesAreRefused) {
  int local = 0;
  EXPECT_EQ(GlobalLock(&local), nullptr);
  EXPECT_EQ(GlobalFree(&local), &local);
  HGLOBAL block = GlobalAlloc(GHND, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 16u);
  EXPECT_EQ(static_cast<const char*>(GlobalLock(block))[15], 0);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);  // also: the clipboard is not open
}
