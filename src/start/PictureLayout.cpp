/*
 * Turns 0x00RRGGBB pictures into what an X pixmap holds. LayOutPicture packs each pixel into a
 * layout's channel masks and byte order and pads each row. ScalePicture resamples a picture to a
 * new size by bilinear interpolation. Each gives an empty result when its input sizes or layout do
 * not fit.
 */
#include "start/PictureLayout.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace shell {
namespace {

// An 8-bit channel value placed in a mask's bits, rounded to the nearest step.
std::uint32_t InMask(std::uint32_t value, std::uint32_t mask) {
  // The +127 rounds to the nearest step, e.g. value 200 in mask 0xf800: 5 bits, largest 31,
  // (6200+127)/255 = 24, shifted left by 11 gives 0xc000.
  const int bits = std::popcount(mask);
  const std::uint32_t largest = bits >= 32 ? 0xffffffffu : (std::uint32_t{1} << bits) - 1;
  const std::uint64_t scaled = (std::uint64_t{value} * largest + 127) / 255;
  return static_cast<std::uint32_t>(scaled << std::countr_zero(mask)) & mask;
}

bool Contiguous(std::uint32_t mask) {
  // The mask is moved down to bit 0, and a single run of ones plus one is a power of two: 0x0ff0
  // gives 0xff+1 = 0x100, but 0x0f0f gives 0xf10. Zero is rejected before it is shifted.
  return mask != 0 && std::has_single_bit((mask >> std::countr_zero(mask)) + 1);
}

}  // namespace

TLaidOutPicture LayOutPicture(const std::vector<std::uint32_t>& pixels, int width, int height,
                              const TPixelLayout& layout) {
  TLaidOutPicture picture;
  // Each mask must be one run of bits for InMask to place a channel, and the pixel count must
  // equal width x height for the reads below to stay in pixels.
  const bool writable = (layout.BytesPerPixel == 2 || layout.BytesPerPixel == 4) &&
                        Contiguous(layout.RedMask) && Contiguous(layout.GreenMask) &&
                        Contiguous(layout.BlueMask) && layout.RowPadBytes > 0 && width > 0 &&
                        height > 0 && pixels.size() == static_cast<std::size_t>(width) * height;
  if (!writable) return picture;
  const std::size_t used = static_cast<std::size_t>(width) * layout.BytesPerPixel;
  const auto pad = static_cast<std::size_t>(layout.RowPadBytes);
  // Rounds the row up to a multiple of the pad: 3 pixels at 2 bytes with a pad of 4 gives 6 used
  // bytes and a RowBytes of 8.
  picture.RowBytes = (used + pad - 1) / pad * pad;
  picture.Bytes.assign(picture.RowBytes * height, 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = picture.Bytes.data() + picture.RowBytes * y;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = pixels[static_cast<std::size_t>(y) * width + x];
      const std::uint32_t value = InMask((rgb >> 16) & 0xff, layout.RedMask) |
                                  InMask((rgb >> 8) & 0xff, layout.GreenMask) |
                                  InMask(rgb & 0xff, layout.BlueMask);
      for (int byte = 0; byte < layout.BytesPerPixel; ++byte) {
        // Big-endian writes the most significant byte first: at 4 bytes, byte 0 takes the shift
        // 24.
        const int shift = 8 * (layout.BigEndian ? layout.BytesPerPixel - 1 - byte : byte);
        *out++ = static_cast<std::uint8_t>(value >> shift);
      }
    }
  }
  return picture;
}

std::vector<std::uint32_t> ScalePicture(const std::vector<std::uint32_t>& pixels, int width,
                                        int height, int toWidth, int toHeight) {
  if (width <= 0 || height <= 0 || toWidth <= 0 || toHeight <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * height) {
    return {};
  }
  // Where the centre of a pixel of the new picture falls on the old one: the pixel before it and
  // how far towards the next.
  const auto source = [](int at, int to, int from, int& before, double& towards) {
    const double place =
        std::clamp((at + 0.5) * from / to - 0.5, 0.0, static_cast<double>(from - 1));
    before = std::min(static_cast<int>(place), from - 1);
    towards = place - before;
  };
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(toWidth) * toHeight);
  for (int y = 0; y < toHeight; ++y) {
    int top = 0;
    double down = 0;
    source(y, toHeight, height, top, down);
    // At the last row, or in a picture one pixel high, the row below is the same row, so the read
    // stays inside the picture.
    const int bottom = std::min(top + 1, height - 1);
    for (int x = 0; x < toWidth; ++x) {
      int left = 0;
      double across = 0;
      source(x, toWidth, width, left, across);
      const int right = std::min(left + 1, width - 1);
      const auto at = [&](int px, int py) {
        return pixels[static_cast<std::size_t>(py) * width + px];
      };
      std::uint32_t pixel = 0;
      for (int shift : {16, 8, 0}) {
        const auto channel = [shift](std::uint32_t rgb) {
          return static_cast<double>((rgb >> shift) & 0xff);
        };
        const double upper =
            channel(at(left, top)) * (1 - across) + channel(at(right, top)) * across;
        const double lower =
            channel(at(left, bottom)) * (1 - across) + channel(at(right, bottom)) * across;
        const auto value =
            static_cast<std::uint32_t>(std::lround(upper * (1 - down) + lower * down));
        // The weights add up to 1, so a channel stays within 0..255. The min keeps a channel from
        // spilling into the bits of the next one.
        pixel |= std::min(value, 255u) << shift;
      }
      scaled[static_cast<std::size_t>(y) * toWidth + x] = pixel;
    }
  }
  return scaled;
}

}  // namespace shell
