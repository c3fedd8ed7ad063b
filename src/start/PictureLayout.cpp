#include "start/PictureLayout.h"

#include <bit>

namespace shell {
namespace {

// An 8-bit channel value placed in a mask's bits, rounded to the nearest step.
std::uint32_t InMask(std::uint32_t value, std::uint32_t mask) {
  const int bits = std::popcount(mask);
  const std::uint32_t largest = bits >= 32 ? 0xffffffffu : (std::uint32_t{1} << bits) - 1;
  const std::uint64_t scaled = (std::uint64_t{value} * largest + 127) / 255;
  return static_cast<std::uint32_t>(scaled << std::countr_zero(mask)) & mask;
}

bool Contiguous(std::uint32_t mask) {
  return mask != 0 && std::has_single_bit((mask >> std::countr_zero(mask)) + 1);
}

}  // namespace

TLaidOutPicture LayOutPicture(const std::vector<std::uint32_t>& pixels, int width, int height,
                              const TPixelLayout& layout) {
  TLaidOutPicture picture;
  const bool writable = (layout.BytesPerPixel == 2 || layout.BytesPerPixel == 4) &&
                        Contiguous(layout.RedMask) && Contiguous(layout.GreenMask) &&
                        Contiguous(layout.BlueMask) && layout.RowPadBytes > 0 && width > 0 &&
                        height > 0 && pixels.size() == static_cast<std::size_t>(width) * height;
  if (!writable) return picture;
  const std::size_t used = static_cast<std::size_t>(width) * layout.BytesPerPixel;
  const auto pad = static_cast<std::size_t>(layout.RowPadBytes);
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
        const int shift = 8 * (layout.BigEndian ? layout.BytesPerPixel - 1 - byte : byte);
        *out++ = static_cast<std::uint8_t>(value >> shift);
      }
    }
  }
  return picture;
}

}  // namespace shell
