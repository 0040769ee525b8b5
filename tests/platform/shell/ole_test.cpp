// The OLE GUID calls: new GUIDs, and the braced text both ways.
#include "platform/win/Ole.h"

#include <gtest/gtest.h>

namespace {

TEST(OleGuids, BracedTextOnlyAnyCase) {
  GUID a, b;
  ASSERT_EQ(CoCreateGuid(&a), S_OK);
  ASSERT_EQ(CoCreateGuid(&b), S_OK);
  EXPECT_NE(a, b);
  String text;
  ASSERT_EQ(StringFromCLSID(a, &text), S_OK);
  CLSID back;
  ASSERT_EQ(CLSIDFromString(text, &back), S_OK);
  EXPECT_EQ(back, a);
  for (const String bad : {"", "{}", "abc", " {01234567-89AB-CDEF-0123-456789ABCDEF}",
                           "{01234567-89AB-CDEF-0123-456789ABCDEG}", "Some.ProgramId"}) {
    CLSID kept = a;
    EXPECT_EQ(CLSIDFromString(bad, &kept), CO_E_CLASSSTRING) << bad;
    EXPECT_EQ(kept, a) << "a refused text leaves the GUID alone";
  }
  EXPECT_EQ(CLSIDFromString("{0123abcd-89AB-cdef-0123-456789ABCDEF}", &back), S_OK);
  EXPECT_EQ(back.D1, 0x0123ABCDu);
}

}  // namespace
