#include "api/DownloadedPicture.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Only what begins as a PNG, JPEG, GIF, BMP or ICO file is handed on to be drawn; the bytes
// stay as they came.
TEST(DownloadedPictureTest, OnlyTheShownFormatsMakeAPicture) {
    const struct {
        const char* name;
        std::string bytes;
        bool picture;
    } cases[] = {
        {"PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
        {"JPEG", "\xff\xd8\xff\xe0\0\x10JFIF", true},
        {"GIF 87a", "GIF87a\x01\0\x01\0", true},
        {"GIF 89a", "GIF89a\x01\0\x01\0", true},
        {"BMP", "BM\x36\0\0\0", true},
        {"ICO", std::string("\0\0\1\0\1\0\x10\x10", 8), true},
        {"nothing", "", false},
        {"text", "hello\n", false},
        {"an HTML error page", "<!DOCTYPE html><title>404</title>", false},
        {"a PNG cut inside its signature", "\x89PNG\r\n\x1a", false},
        {"a PNG signature with a wrong byte", "\x89PNG\r\n\x1a\r", false},
        {"JPEG's first two bytes only", "\xff\xd8", false},
        {"GIF of an unknown version", "GIF90a", false},
        {"a cursor, not an icon", std::string("\0\0\2\0\1\0", 6), false},
        {"TIFF", "II*\0", false},
        {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", false},
        {"WebP", "RIFF\x10\0\0\0WEBPVP8 ", false},
        {"a signature later in the file", " \x89PNG\r\n\x1a\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<ui::Image> picture = DownloadedPicture(Bytes(c.bytes));
        ASSERT_EQ(picture != nullptr, c.picture);
        if (picture) {
            EXPECT_EQ(picture->Bytes(), Bytes(c.bytes));
        }
    }
}

}  // namespace
