// Shared helpers of the GIF tests: byte buffers, images made in memory, and the reference codec.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "components/gif/GIFImage.h"

using Bytes = std::vector<std::uint8_t>;

Bytes Hex(const std::string& text);
Bytes StreamBytes(TMemoryStream& stream);
void SetBytes(TMemoryStream& stream, const Bytes& bytes);

// An indexed picture: what both codecs are compared on.
struct Indexed {
  int width = 0, height = 0;
  bool interlaced = false;
  std::vector<TGIFColor> colors;
  Bytes pixels;
};
Indexed RandomIndexed(std::mt19937& rng, int width, int height, int colors, bool interlaced);

// Our file of one frame with a global colour map.
Bytes SaveOurs(const Indexed& picture, TGIFCompression compression);
// Loads a file with our reader; warnings are collected.
struct Loaded {
  std::unique_ptr<TGIFImage> image;
  std::vector<std::string> warnings;
};
Loaded LoadOurs(const Bytes& file);
// Loading must fail with exactly this GIFException message, leaving the stream where loading began.
void ExpectLoadError(const Bytes& file, const char* message);

// The reference codec.
Indexed DecodeReference(const Bytes& file);
Bytes EncodeReference(const Indexed& picture);

// A little file of two 2 x 2 frames with a loop extension, built byte by byte.
Bytes SmallAnimation();
