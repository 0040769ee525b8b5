// Resources read as streams.

#include <gtest/gtest.h>

#include "platform/vcl/Graphics.h"
#include "platform/win/Resources.h"
#include "tests/support/gui/Pixels.h"

TEST(ResourceStream, ReadsANamedResourceAndRefusesWritesAndUnknownNames) {
  TResourceStream stream(HInstance, "bbok", RT_BITMAP);  // names are found without case
  HRSRC res = FindResourceA(HInstance, "BBOK", RT_BITMAP);
  ASSERT_NE(res, nullptr);
  ASSERT_EQ(stream.Size(), static_cast<Int64>(SizeofResource(HInstance, res)));
  DWORD headerSize = 0;
  stream.ReadBuffer(&headerSize, sizeof headerSize);
  EXPECT_EQ(headerSize, 40u);  // a bitmap resource starts with its info header
  EXPECT_EQ(stream.Position(), 4);
  EXPECT_THROW(stream.WriteBuffer(&headerSize, sizeof headerSize), EStreamError);
  try {
    TResourceStream missing(HInstance, "NOSUCHTHING", RT_RCDATA);
    FAIL() << "no error";
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource NOSUCHTHING not found");
  }
  EXPECT_THROW(TResourceStream::CreateFromID(HInstance, 4711, RT_RCDATA), EResNotFound);
}
