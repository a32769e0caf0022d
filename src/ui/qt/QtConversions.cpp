/*
 * Turns an image's encoded bytes into a pixmap; when the image is absent, empty or undecodable,
 * the pixmap is null.
 */
#include "ui/qt/QtConversions.h"

#include <QImage>

namespace ui::qt {

QPixmap DecodeImage(const std::shared_ptr<const Image>& image) {
    if (!image || image->Bytes().empty()) return {};
    const QImage decoded =
        QImage::fromData(image->Bytes().data(), static_cast<int>(image->Bytes().size()));
    if (decoded.isNull()) return {};
    return QPixmap::fromImage(decoded);
}

}  // namespace ui::qt
