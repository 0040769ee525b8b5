// What SHA-1 and SHA-256 share: input cut into 64-byte blocks, the same closing padding (0x80, zeros, the
// message length in bits as a big-endian 64-bit number), and the lower-case hex form of a digest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class BlockBuffer64 {
public:
    void Reset() {
        buffered = 0;
        totalBytes = 0;
    }

    // Hands every completed 64-byte block to process(const uint8_t* block).
    template <class Process>
    void Update(const void* data, size_t length, Process&& process) {
        const auto* in = static_cast<const uint8_t*>(data);
        totalBytes += length;
        while (length > 0) {
            if (buffered == 0 && length >= sizeof block) {
                process(in);
                in += sizeof block;
                length -= sizeof block;
                continue;
            }
            size_t take = sizeof block - buffered;
            if (take > length) take = length;
            std::memcpy(block + buffered, in, take);
            buffered += take;
            in += take;
            length -= take;
            if (buffered == sizeof block) {
                process(block);
                buffered = 0;
            }
        }
    }

    // Appends the padding and hands over the last one or two blocks.
    template <class Process>
    void Finish(Process&& process) {
        const uint64_t bits = totalBytes * 8;
        block[buffered++] = 0x80;
        if (buffered > sizeof block - 8) {
            std::memset(block + buffered, 0, sizeof block - buffered);
            process(block);
            buffered = 0;
        }
        std::memset(block + buffered, 0, sizeof block - 8 - buffered);
        for (int i = 0; i < 8; ++i) block[sizeof block - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
        process(block);
        buffered = 0;
    }

private:
    uint8_t block[64] = {};
    size_t buffered = 0;
    uint64_t totalBytes = 0;
};

inline uint32_t RotateLeft32(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }
inline uint32_t RotateRight32(uint32_t value, int bits) { return (value >> bits) | (value << (32 - bits)); }
inline uint32_t ReadBigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
inline void WriteBigEndian32(uint32_t value, uint8_t* p) {
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

std::string DigestToHex(const uint8_t* bytes, size_t length);
