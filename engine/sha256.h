// SHA-256 (FIPS 180-4), used to verify a downloaded update file against the digest its version file names.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/DigestCommon.h"

class Sha256Context {
public:
    static constexpr size_t kDigestLength = 32;
    using Digest = std::array<uint8_t, kDigestLength>;

    Sha256Context() { Reset(); }
    void Reset();
    void Update(const void* data, size_t length);
    // Completes the digest; the context must be Reset before it is used again.
    Digest Final();

private:
    void ProcessBlock(const uint8_t* block);

    std::array<uint32_t, 8> state{};
    BlockBuffer64 blocks;
};

// Lower-case hex digest of the text's bytes.
std::string Sha256OfText(const std::string& text);
// Lower-case hex digest of the file's bytes, or "" when it is not a readable regular file. With `stop`, the file is
// read block by block only while the flag is down: raised, the digest ends at the next block with "".
std::string Sha256OfFile(const std::string& path, const std::atomic<bool>* stop = nullptr);
