#include "ui/win32/GdiplusImage.h"

#include <cstring>

namespace ui::win32 {

namespace gp = Gdiplus::DllExports;

namespace {

struct GraphicsDeleter {
    void operator()(Gdiplus::GpGraphics* graphics) const { gp::GdipDeleteGraphics(graphics); }
};
using UniqueGraphics = std::unique_ptr<Gdiplus::GpGraphics, GraphicsDeleter>;

struct ImageAttributesDeleter {
    void operator()(Gdiplus::GpImageAttributes* attributes) const {
        gp::GdipDisposeImageAttributes(attributes);
    }
};
using UniqueImageAttributes = std::unique_ptr<Gdiplus::GpImageAttributes, ImageAttributesDeleter>;

// Draws the whole of `image` into the rectangle of `graphics`, smoothly resampled. The edge
// pixels are mirrored outward, so that resampling at the border does not blend in transparency
// and leave a pale rim.
void DrawImageInto(Gdiplus::GpGraphics* graphics, const DecodedImage& image, int x, int y,
                   int width, int height) {
    gp::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
    gp::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHighQuality);
    Gdiplus::GpImageAttributes* rawAttributes = nullptr;
    gp::GdipCreateImageAttributes(&rawAttributes);
    const UniqueImageAttributes attributes(rawAttributes);
    if (attributes) {
        gp::GdipSetImageAttributesWrapMode(attributes.get(), Gdiplus::WrapModeTileFlipXY, 0, FALSE);
    }
    gp::GdipDrawImageRectRectI(graphics, image.Bitmap(), x, y, width, height, 0, 0, image.Width(),
                               image.Height(), Gdiplus::UnitPixel, attributes.get(), nullptr,
                               nullptr);
}

}  // namespace

GdiplusSession::GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) token_ = token;
}

GdiplusSession::~GdiplusSession() {
    if (token_ != 0) Gdiplus::GdiplusShutdown(token_);
}

void GdipImageDeleter::operator()(Gdiplus::GpImage* image) const {
    if (image != nullptr) gp::GdipDisposeImage(image);
}

DecodedImage::DecodedImage(std::shared_ptr<GdiplusSession> session, UniqueStream stream,
                           UniqueGpBitmap bitmap, int width, int height)
    : session_(std::move(session)),
      stream_(std::move(stream)),
      bitmap_(std::move(bitmap)),
      width_(width),
      height_(height) {}

std::shared_ptr<const DecodedImage> DecodedImage::Decode(std::shared_ptr<GdiplusSession> session,
                                                         const std::vector<std::uint8_t>& bytes) {
    if (!session || !session->Started() || bytes.empty() || bytes.size() > 0x7FFFFFFF) {
        return nullptr;
    }
    // The stream holds its own copy of the bytes.
    UniqueStream stream(::SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
    if (!stream) return nullptr;
    Gdiplus::GpBitmap* raw = nullptr;
    if (gp::GdipCreateBitmapFromStream(stream.get(), &raw) != Gdiplus::Ok) return nullptr;
    UniqueGpBitmap bitmap(raw);
    UINT width = 0;
    UINT height = 0;
    if (gp::GdipGetImageWidth(bitmap.get(), &width) != Gdiplus::Ok ||
        gp::GdipGetImageHeight(bitmap.get(), &height) != Gdiplus::Ok || width == 0 || height == 0) {
        return nullptr;
    }
    return std::make_shared<const DecodedImage>(std::move(session), std::move(stream),
                                                std::move(bitmap), static_cast<int>(width),
                                                static_cast<int>(height));
}

std::shared_ptr<const DecodedImage> ImageCache::Decode(const std::shared_ptr<const Image>& image) {
    // Pictures that are gone leave their entries; an address may come back for another image.
    std::erase_if(entries_, [](const auto& entry) { return entry.second.image.expired(); });
    if (!image) return nullptr;
    const auto found = entries_.find(image.get());
    if (found != entries_.end()) return found->second.decoded;
    std::shared_ptr<const DecodedImage> decoded = DecodedImage::Decode(session_, image->Bytes());
    entries_.emplace(image.get(), Entry{image, decoded});
    return decoded;
}

void DrawStretched(HDC dc, const DecodedImage& image, const RECT& target) {
    Gdiplus::GpGraphics* raw = nullptr;
    if (gp::GdipCreateFromHDC(dc, &raw) != Gdiplus::Ok) return;
    const UniqueGraphics graphics(raw);
    DrawImageInto(graphics.get(), image, target.left, target.top, target.right - target.left,
                  target.bottom - target.top);
}

UniqueIcon MakeIcon(const DecodedImage& image, int size) {
    if (size <= 0) return nullptr;
    Gdiplus::GpBitmap* rawBitmap = nullptr;
    if (gp::GdipCreateBitmapFromScan0(size, size, 0, PixelFormat32bppARGB, nullptr, &rawBitmap) !=
        Gdiplus::Ok) {
        return nullptr;
    }
    const UniqueGpBitmap scaled(rawBitmap);
    {
        Gdiplus::GpGraphics* rawGraphics = nullptr;
        if (gp::GdipGetImageGraphicsContext(scaled.get(), &rawGraphics) != Gdiplus::Ok) {
            return nullptr;
        }
        const UniqueGraphics graphics(rawGraphics);
        DrawImageInto(graphics.get(), image, 0, 0, size, size);
    }
    HICON icon = nullptr;
    if (gp::GdipCreateHICONFromBitmap(scaled.get(), &icon) != Gdiplus::Ok) return nullptr;
    return UniqueIcon(icon);
}

bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path, std::string& error) {
    UINT count = 0;
    UINT size = 0;
    if (gp::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0) {
        error = "GDI+ has no image encoders";
        return false;
    }
    // The codec records are followed by the strings they point to, in the same block.
    std::vector<Gdiplus::ImageCodecInfo> codecs(size / sizeof(Gdiplus::ImageCodecInfo) + 1);
    if (gp::GdipGetImageEncoders(count, size, codecs.data()) != Gdiplus::Ok) {
        error = "GDI+ did not list its image encoders";
        return false;
    }
    const Gdiplus::ImageCodecInfo* png = nullptr;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType != nullptr && std::wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            png = &codecs[i];
        }
    }
    if (png == nullptr) {
        error = "GDI+ has no PNG encoder";
        return false;
    }
    Gdiplus::GpBitmap* raw = nullptr;
    if (gp::GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &raw) != Gdiplus::Ok) {
        error = "GDI+ could not read the captured bitmap";
        return false;
    }
    const UniqueGpBitmap image(raw);
    const Gdiplus::GpStatus status =
        gp::GdipSaveImageToFile(image.get(), path.c_str(), &png->Clsid, nullptr);
    if (status != Gdiplus::Ok) {
        error = "GDI+ could not write the PNG file (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

}  // namespace ui::win32
