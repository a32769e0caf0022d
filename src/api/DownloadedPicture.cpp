#include "api/DownloadedPicture.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// How each format's files begin.
constexpr std::array<std::string_view, 6> kSignatures = {
    "\x89PNG\r\n\x1a\n"sv,  // PNG
    "\xff\xd8\xff"sv,       // JPEG
    "GIF87a"sv,             // GIF
    "GIF89a"sv,             // GIF
    "BM"sv,                 // BMP
    "\0\0\1\0"sv,           // ICO
};

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::string_view signature) {
    return bytes.size() >= signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

std::shared_ptr<ui::Image> DownloadedPicture(std::vector<std::uint8_t> bytes) {
    const bool known =
        std::any_of(kSignatures.begin(), kSignatures.end(),
                    [&](std::string_view signature) { return StartsWith(bytes, signature); });
    if (!known) return nullptr;
    return std::make_shared<ui::Image>(std::move(bytes));
}
