// The start window's picture in an X server's pixel layouts: each channel in its mask's bits,
// rounded, in the server's byte order, rows padded; layouts it cannot write give nothing.
#include "start/PictureLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace shell {
namespace {

constexpr TPixelLayout kRgb888Lsb{0xff0000, 0xff00, 0xff, 4, false, 4};
constexpr TPixelLayout kRgb565Lsb{0xf800, 0x7e0, 0x1f, 2, false, 4};

TEST(PictureLayoutTest, EachPixelInTheServersLayout) {
  const struct {
    const char* name;
    TPixelLayout layout;
    std::uint32_t pixel;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"24-bit colour, least significant byte first", kRgb888Lsb, 0x123456, {0x56, 0x34, 0x12, 0}},
      {"24-bit colour, most significant byte first",
       {0xff0000, 0xff00, 0xff, 4, true, 4},
       0x123456,
       {0, 0x12, 0x34, 0x56}},
      {"blue and red swapped",
       {0xff, 0xff00, 0xff0000, 4, false, 4},
       0x123456,
       {0x12, 0x34, 0x56, 0}},
      {"16-bit white", kRgb565Lsb, 0xffffff, {0xff, 0xff}},
      {"16-bit red", kRgb565Lsb, 0xff0000, {0x00, 0xf8}},
      // 0x80 is 16 of 31 and 32 of 63 steps, rounded: 0x8410.
      {"16-bit grey, rounded", kRgb565Lsb, 0x808080, {0x10, 0x84}},
      {"16-bit, most significant byte first",
       {0xf800, 0x7e0, 0x1f, 2, true, 4},
       0x00ff00,
       {0x07, 0xe0}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    // Two pixels a row: both in the row, and the row padded to four bytes.
    const TLaidOutPicture picture = LayOutPicture({each.pixel, each.pixel}, 2, 1, each.layout);
    std::vector<std::uint8_t> expected = each.bytes;
    expected.insert(expected.end(), each.bytes.begin(), each.bytes.end());
    expected.resize(picture.RowBytes, 0);
    EXPECT_EQ(picture.RowBytes, 2u * each.bytes.size() < 4 ? 4u : 2u * each.bytes.size());
    EXPECT_EQ(picture.Bytes, expected);
  }
}

TEST(PictureLayoutTest, RowsArePaddedAsTheServerAsks) {
  // Three 16-bit pixels are six bytes: a row of eight with a pad of four, of six with a pad of two.
  const std::vector<std::uint32_t> pixels(6, 0xffffff);
  TPixelLayout padded = kRgb565Lsb;
  const TLaidOutPicture byFour = LayOutPicture(pixels, 3, 2, padded);
  EXPECT_EQ(byFour.RowBytes, 8u);
  ASSERT_EQ(byFour.Bytes.size(), 16u);
  EXPECT_EQ(byFour.Bytes[6], 0);     // the pad, after the row's three pixels
  EXPECT_EQ(byFour.Bytes[8], 0xff);  // the next row
  padded.RowPadBytes = 2;
  EXPECT_EQ(LayOutPicture(pixels, 3, 2, padded).RowBytes, 6u);
}

TEST(PictureLayoutTest, LayoutsItCannotWriteGiveNothing) {
  const std::vector<std::uint32_t> pixel{0xffffff};
  TPixelLayout threeBytes = kRgb888Lsb;
  threeBytes.BytesPerPixel = 3;
  TPixelLayout noRed = kRgb888Lsb;
  noRed.RedMask = 0;
  TPixelLayout splitGreen = kRgb888Lsb;
  splitGreen.GreenMask = 0xf00f;
  const TPixelLayout layouts[] = {threeBytes, noRed, splitGreen};
  for (const TPixelLayout& layout : layouts) {
    EXPECT_TRUE(LayOutPicture(pixel, 1, 1, layout).Bytes.empty());
  }
  EXPECT_TRUE(LayOutPicture(pixel, 2, 1, kRgb888Lsb).Bytes.empty()) << "fewer pixels than asked";
}

TEST(PictureLayoutTest, ScaledEachChannelBetweenTheNearestPixels) {
  constexpr std::uint32_t kRed = 0xff0000, kBlue = 0x0000ff, kBlack = 0, kWhite = 0xffffff;
  // The same size gives the same picture.
  const std::vector<std::uint32_t> four{kRed, kBlue, kBlack, kWhite};
  EXPECT_EQ(ScalePicture(four, 2, 2, 2, 2), four);
  // Halved, each new pixel lies half-way between two old ones: each channel their mean, rounded.
  EXPECT_EQ(ScalePicture({kRed, kBlue, kBlack, kWhite}, 4, 1, 2, 1),
            (std::vector<std::uint32_t>{0x800080, 0x808080}));
  // Doubled, the corners keep their colours and the pixels between them are mixed.
  const std::vector<std::uint32_t> doubled = ScalePicture({kBlack, kWhite}, 2, 1, 4, 2);
  ASSERT_EQ(doubled.size(), 8u);
  EXPECT_EQ(doubled[0], kBlack);
  EXPECT_EQ(doubled[3], kWhite);
  EXPECT_EQ(doubled[1], 0x404040u);  // a quarter of the way
  EXPECT_EQ(doubled[2], 0xbfbfbfu);
  EXPECT_EQ(doubled[5], doubled[1]) << "every row alike";
  // What it cannot scale gives nothing.
  EXPECT_TRUE(ScalePicture(four, 3, 2, 4, 4).empty());
  EXPECT_TRUE(ScalePicture(four, 2, 2, 0, 4).empty());
}

}  // namespace
}  // namespace shell
