#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/Image.h"

// A picture from the network (the product's icon, an offer's image), or null when its first
// bytes are not those of a PNG, JPEG, GIF, BMP or ICO file: the image decoders are handed only
// the formats the wizard shows, never whatever a server sends. No picture is what a failed
// download gives too, and the pages show none.
std::shared_ptr<ui::Image> DownloadedPicture(std::vector<std::uint8_t> bytes);
