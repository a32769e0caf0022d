#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <memory>
#include <string>

#include "ui/Colour.h"
#include "ui/Image.h"

namespace ui::qt {

inline QString ToQString(const std::wstring& text) {
    return QString::fromStdWString(text);
}
inline std::wstring ToWString(const QString& text) {
    return text.toStdWString();
}
inline QColor ToQColor(Colour colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

// The picture the image's bytes encode; a null pixmap when there is no image or its bytes are
// not one Qt can read.
QPixmap DecodeImage(const std::shared_ptr<const Image>& image);

}  // namespace ui::qt
