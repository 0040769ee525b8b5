// GUIDs: random version-4 values and the braced text form.
#include <set>

#include "platform/rtl/Guid.h"
#include "rtl_support.h"

namespace {

TEST(Guid, NewGuidsAreRandomVersionFour) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const TGUID g = CreateGUID();
        const std::string text = GUIDToString(g);
        ASSERT_EQ(text.size(), 38u);
        EXPECT_EQ(text[15], '4') << text;                                          // version
        EXPECT_NE(std::string("89AB").find(text[20]), std::string::npos) << text;  // variant
        EXPECT_TRUE(seen.insert(text).second);
        EXPECT_EQ(StringToGUID(text), g);
    }
}

TEST(Guid, TextIsUpperCaseBracedGroupsAndOnlyThatIsRead) {
    TGUID g;
    g.D1 = 0x01234567;
    g.D2 = 0x89AB;
    g.D3 = 0xCDEF;
    g.D4 = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(GUIDToString(g), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    EXPECT_EQ(StringToGUID("{01234567-89ab-cdef-0123-456789abcdef}"), g);
    const char* bad[] = {"",
                         "01234567-89AB-CDEF-0123-456789ABCDEF",
                         "{01234567-89AB-CDEF-0123-456789ABCDEF",
                         "{01234567-89AB-CDEF-0123-456789ABCDEG}",
                         "{0123456789AB-CDEF-0123-456789ABCDEF-}",
                         " {01234567-89AB-CDEF-0123-456789ABCDEF}",
                         "{01234567-89AB-CDEF-0123-456789ABCDEF}x"};
    for (const char* b : bad)
        ExpectRaises<EConvertError>([&] { StringToGUID(b); }, "'" + std::string(b) + "' is not a valid GUID value");
}

}  // namespace
