/*
 * Writes images to PNG and reads them back, and checks how bad input is reported and how float
 * channels become bytes. Failed reads and writes give a false result and a log line, so those
 * cases run under a LogCapture.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/FileSystem.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "support/TempFolder.h"

namespace {

TEST(ImageTest, PngRoundTripKeepsEveryPixelAndTheRowOrder) {
    TestSupport::TempFolder folder;
    Engine::Image image = Engine::Image::Filled(3, 2, {1.0f, 0.0f, 0.0f, 1.0f});
    // Row 1, column 2 of a 3 pixel wide image with 4 bytes per pixel: byte offset (1 * 3 + 2) * 4
    // = 20. One odd pixel in a corner shows up swapped rows or columns.
    uint8_t* bottomRight = image.pixels.data() + (1 * 3 + 2) * 4;
    bottomRight[0] = 0;
    bottomRight[2] = 200;
    const auto path = folder.path / "shot.png";
    ASSERT_TRUE(Engine::WritePng(image, path));
    std::optional<Engine::Image> read = Engine::ReadPng(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width, 3);
    EXPECT_EQ(read->height, 2);
    EXPECT_EQ(read->pixels, image.pixels);

    // The marked pixel moves from row 1 to row 0 and the plain red one takes its place.
    image.FlipVertically();
    EXPECT_EQ(image.Pixel(2, 0)[2], 200);
    EXPECT_EQ(image.Pixel(2, 1)[2], 0);
}

TEST(ImageTest, BrokenFilesAndEmptyImagesAreReported) {
    TestSupport::TempFolder folder;
    const auto path = folder.path / "broken.png";
    ASSERT_TRUE(Engine::FileSystem::WriteTextAtomically(path, "\x89PNG but not really"));
    Engine::LogCapture log;
    EXPECT_FALSE(Engine::ReadPng(path));
    EXPECT_FALSE(Engine::ReadPng(folder.path / "missing.png"));
    EXPECT_FALSE(Engine::WritePng(Engine::Image{}, folder.path / "empty.png"));
    // One line each for the broken and the missing file; the failed write is reported in other
    // words.
    EXPECT_EQ(log.CountContaining("Failed to read image"), 2u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "the image is empty"));
}

TEST(ImageTest, ChannelsRoundAndClamp) {
    // 0.5 * 255 = 127.5 rounds up.
    EXPECT_EQ(Engine::ToByte(0.5f), 128);
    EXPECT_EQ(Engine::ToByte(-1.0f), 0);
    EXPECT_EQ(Engine::ToByte(2.0f), 255);
    // NaN needs a case of its own: converting it straight to an integer is undefined in C++.
    EXPECT_EQ(Engine::ToByte(std::nanf("")), 0);
}

}  // namespace
