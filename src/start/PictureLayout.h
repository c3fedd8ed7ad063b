// The start window's picture in the bytes of an X server's pixmap: true colour of any channel
// masks, two or four bytes a pixel, in the server's byte order, each row padded as it asks; and at
// the size of the display's scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace shell {

struct TPixelLayout {
  std::uint32_t RedMask = 0;
  std::uint32_t GreenMask = 0;
  std::uint32_t BlueMask = 0;
  int BytesPerPixel = 4;
  bool BigEndian = false;
  int RowPadBytes = 4;  // each row's length is a multiple of this
};

struct TLaidOutPicture {
  std::vector<std::uint8_t> Bytes;  // empty: the layout is not one this can write
  std::size_t RowBytes = 0;
};

// The picture (width x height pixels 0x00RRGGBB, row by row) in the layout. Each channel is
// scaled to its mask's bits.
TLaidOutPicture LayOutPicture(const std::vector<std::uint32_t>& pixels, int width, int height,
                              const TPixelLayout& layout);

// The picture (width x height pixels 0x00RRGGBB) resampled to toWidth x toHeight, each channel
// interpolated between the four nearest pixels: for a display scale between those the picture was
// drawn at.
std::vector<std::uint32_t> ScalePicture(const std::vector<std::uint32_t>& pixels, int width,
                                        int height, int toWidth, int toHeight);

}  // namespace shell
