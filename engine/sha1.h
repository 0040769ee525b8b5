// SHA-1 (FIPS 180-1) and ShaHelperT, which gives the SHA-1 of a text as lower-case hex. Used for the
// fingerprint of the set of available updates, not for security.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/DigestCommon.h"

class Sha1Context {
public:
    static constexpr size_t kDigestLength = 20;
    using Digest = std::array<uint8_t, kDigestLength>;

    Sha1Context() { Reset(); }
    void Reset();
    void Update(const void* data, size_t length);
    // Completes the digest; the context must be Reset before it is used again.
    Digest Final();

private:
    void ProcessBlock(const uint8_t* block);

    std::array<uint32_t, 5> state{};
    BlockBuffer64 blocks;
};

class ShaHelperT {
public:
    static constexpr int kModeSha1 = 1;  // the only supported mode

    // False (and nothing to hash with) for any mode other than 1.
    bool Init(int newMode);
    bool Update(const void* data, size_t length);
    bool Final();
    // The digest of the last Final, "" before one.
    std::string GetDigestHex() const;

    // The digest of the text's bytes as lower-case hex, or "" when the mode is not 1.
    std::string HashString(const std::string& text, int newMode);

private:
    int mode = 0;
    Sha1Context context;
    int digestLength = 0;
    Sha1Context::Digest digest{};
};
