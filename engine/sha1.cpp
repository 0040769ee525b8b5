// The SHA-1 rounds and the helper that hashes a text to hex.
#include "engine/sha1.h"

void Sha1Context::Reset() {
    state = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    blocks.Reset();
}

void Sha1Context::ProcessBlock(const uint8_t* block) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) w[i] = ReadBigEndian32(block + 4 * i);
    for (int i = 16; i < 80; ++i) w[i] = RotateLeft32(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const uint32_t t = RotateLeft32(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = RotateLeft32(b, 30);
        b = a;
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

void Sha1Context::Update(const void* data, size_t length) {
    blocks.Update(data, length, [this](const uint8_t* block) { ProcessBlock(block); });
}

Sha1Context::Digest Sha1Context::Final() {
    blocks.Finish([this](const uint8_t* block) { ProcessBlock(block); });
    Digest out;
    for (size_t i = 0; i < state.size(); ++i) WriteBigEndian32(state[i], out.data() + 4 * i);
    return out;
}

bool ShaHelperT::Init(int newMode) {
    mode = newMode;
    digestLength = 0;
    if (mode != kModeSha1) return false;
    context.Reset();
    return true;
}

bool ShaHelperT::Update(const void* data, size_t length) {
    if (mode == kModeSha1 && length > 0) context.Update(data, length);
    return true;
}

bool ShaHelperT::Final() {
    if (mode != kModeSha1) return false;
    digest = context.Final();
    digestLength = static_cast<int>(Sha1Context::kDigestLength);
    return true;
}

std::string ShaHelperT::GetDigestHex() const { return DigestToHex(digest.data(), static_cast<size_t>(digestLength)); }

std::string ShaHelperT::HashString(const std::string& text, int newMode) {
    if (!Init(newMode)) return "";
    Update(text.data(), text.size());
    Final();
    return GetDigestHex();
}
