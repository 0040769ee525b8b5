// SHA-1 (the fingerprint of available updates) and SHA-256 (verification of downloaded update files).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/sha1.h"
#include "engine/sha256.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The first n bytes of a repeating "0123456789abcdef": lengths around the 56-byte padding edge and the
// 64-byte block edge are where the closing block logic goes wrong.
std::string Pattern(size_t n) {
    std::string text;
    while (text.size() < n) text += "0123456789abcdef";
    text.resize(n);
    return text;
}

struct DigestCase {
    const char* name;
    std::string text;
    const char* sha1;
    const char* sha256;
};

const std::string kNist448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

std::vector<DigestCase> DigestCases() {
    return {
        {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"nist_448_bits", kNist448, "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"bytes_55", Pattern(55), "accfa188bccab15065e9feaf805d00217e958ec0",
         "72fa96f64bf2dd082aafb08cf80ed17f5b3d2c6cd527c4b138b69506f5e5c173"},
        {"bytes_56", Pattern(56), "edc9055eaab6e86d803e41dd99272b3da1468595",
         "67e4026bfbe6f1cd3f40518f324bcdf4426ae00faf5a0cddeae67a0e60ecf665"},
        {"bytes_63", Pattern(63), "ef717286343f6da3f4e6f68c6de02a5148a801c4",
         "057ee79ece0b9a849552ab8d3c335fe9a5f1c46ef5f1d9b190c295728628299c"},
        {"bytes_64", Pattern(64), "ce4303f6b22257d9c9cf314ef1dee4707c6e1c13",
         "a8ae6e6ee929abea3afcfc5258c8ccd6f85273e0d4626d26c7279f3250f77c8e"},
        {"bytes_65", Pattern(65), "98b35fe4c45011220f509ebb5546d3889b55a891",
         "2a6ad82f3620d3ebe9d678c812ae12312699d673240d5be8fac0910a70000d93"},
        {"bytes_120", Pattern(120), "a534577204e839be47c092aad08e78b57421e2ac",
         "b55c6052a3c9b52cfe373d8a12149b45d01df4477a91ad7c7925b0a02d8f2a30"},
        // A NUL and bytes of 128 and above are hashed like any other byte.
        {"binary_bytes",
         std::string("a\0\xff\x80"
                     "b",
                     5),
         "7fd120fc476e2947f5e56338024c7f73b829237d",
         "ef99b1fb1a25e916fe62152b8add753b15e30256fd119e446cd4cadd3f24966c"},
        {"million_a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
}

class DigestVectors : public ::testing::TestWithParam<DigestCase> {};

TEST_P(DigestVectors, ShaHelperGivesLowerCaseSha1) {
    ShaHelperT helper;
    EXPECT_EQ(helper.HashString(GetParam().text, 1), GetParam().sha1);
}

TEST_P(DigestVectors, Sha256OfTextMatches) { EXPECT_EQ(Sha256OfText(GetParam().text), GetParam().sha256); }

// Input handed over in uneven pieces must give the same digest as in one piece.
TEST_P(DigestVectors, PiecewiseUpdatesMatchOneShot) {
    const std::string& text = GetParam().text;
    ShaHelperT helper;
    Sha256Context sha256;
    ASSERT_TRUE(helper.Init(1));
    size_t at = 0, step = 1;
    while (at < text.size()) {
        const size_t take = std::min(step, text.size() - at);
        EXPECT_TRUE(helper.Update(text.data() + at, take));
        sha256.Update(text.data() + at, take);
        at += take;
        step = step * 3 % 97 + 1;
    }
    ASSERT_TRUE(helper.Final());
    EXPECT_EQ(helper.GetDigestHex(), GetParam().sha1);
    const auto digest = sha256.Final();
    EXPECT_EQ(DigestToHex(digest.data(), digest.size()), GetParam().sha256);
}

INSTANTIATE_TEST_SUITE_P(Sha, DigestVectors, ::testing::ValuesIn(DigestCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShaHelperT, FingerprintTextsAndModes) {
    ShaHelperT helper;
    EXPECT_EQ(helper.HashString("trovixhash", 1), "823d7de2198ed3f25dadf65fa85088af5329278f");
    EXPECT_EQ(helper.HashString("trovixhash|Editor:2.1|Viewer:5.0.3", 1), "c91b98397bbe09f778268eb577e4f4d3eab1f468");
    // The helper is reused for every fingerprint: each use starts from a fresh state.
    EXPECT_EQ(helper.HashString("trovixhash", 1), "823d7de2198ed3f25dadf65fa85088af5329278f");

    // Only mode 1 exists; any other gives no digest, also after a good one.
    for (int mode : {0, 2, -1, 256}) {
        EXPECT_EQ(helper.HashString("trovixhash", mode), "") << mode;
        EXPECT_FALSE(helper.Init(mode)) << mode;
        EXPECT_TRUE(helper.Update("x", 1));
        EXPECT_FALSE(helper.Final()) << mode;
        EXPECT_EQ(helper.GetDigestHex(), "") << mode;
    }
}

// A private folder per test, removed afterwards.
class Sha256File : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    TempDir temp;
    const fs::path dir{temp.path()};
};

TEST_F(Sha256File, HashesTheWholeFile) {
    EXPECT_EQ(Sha256OfFile(Write("empty.bin", "")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256OfFile(Write("abc.bin", "abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256OfFile(Write("million.bin", std::string(1000000, 'a'))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // Larger than one read and not a multiple of it, with every byte value.
    std::string mixed;
    for (size_t i = 0; i < 200003; ++i) mixed += static_cast<char>(i * 7 + (i >> 9));
    EXPECT_EQ(Sha256OfFile(Write("mixed.bin", mixed)), Sha256OfText(mixed));
}

TEST_F(Sha256File, WhatCannotBeReadGivesEmptyText) {
    EXPECT_EQ(Sha256OfFile((dir / "missing.bin").string()), "");
    EXPECT_EQ(Sha256OfFile(""), "");
    EXPECT_EQ(Sha256OfFile(dir.string()), "");  // a folder
    // A pipe never delivers a file; it must not hold the caller up either.
    const std::string fifo = (dir / "pipe.bin").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(Sha256OfFile(fifo), "");
}

}  // namespace
