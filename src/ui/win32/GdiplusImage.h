#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/Image.h"
#include "ui/win32/Win32Handles.h"

// GDI+ needs the system headers before it.
#include <gdiplus.h>

namespace ui::win32 {

// GDI+ from start-up to shutdown. The backend holds it, and so does everything that holds GDI+
// objects, so that the library ends after the last of them is released.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

    bool Started() const { return token_ != 0; }

private:
    ULONG_PTR token_ = 0;
};

struct GdipImageDeleter {
    void operator()(Gdiplus::GpImage* image) const;
};
using UniqueGpBitmap = std::unique_ptr<Gdiplus::GpBitmap, GdipImageDeleter>;

// A picture decoded by GDI+, with the stream it was decoded from: GDI+ may read it again while
// the bitmap lives.
class DecodedImage {
public:
    // Null when GDI+ cannot decode `bytes`.
    static std::shared_ptr<const DecodedImage> Decode(std::shared_ptr<GdiplusSession> session,
                                                      const std::vector<std::uint8_t>& bytes);

    Gdiplus::GpBitmap* Bitmap() const { return bitmap_.get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }

    DecodedImage(std::shared_ptr<GdiplusSession> session, UniqueStream stream,
                 UniqueGpBitmap bitmap, int width, int height);

private:
    // Declared first: released last.
    std::shared_ptr<GdiplusSession> session_;
    UniqueStream stream_;
    UniqueGpBitmap bitmap_;
    int width_;
    int height_;
};

// Decodes each ui::Image once, however many controls and windows show it, for as long as the
// image lives. Images that are not pictures are remembered as such.
class ImageCache {
public:
    explicit ImageCache(std::shared_ptr<GdiplusSession> session) : session_(std::move(session)) {}

    std::shared_ptr<const DecodedImage> Decode(const std::shared_ptr<const Image>& image);

private:
    struct Entry {
        std::weak_ptr<const Image> image;
        std::shared_ptr<const DecodedImage> decoded;
    };
    std::shared_ptr<GdiplusSession> session_;
    std::map<const Image*, Entry> entries_;
};

// Draws `image` stretched over `target`, its aspect ratio not kept, resampled smoothly.
void DrawStretched(HDC dc, const DecodedImage& image, const RECT& target);

// An icon of `size` × `size` pixels from `image`; null when GDI+ cannot make one.
UniqueIcon MakeIcon(const DecodedImage& image, int size);

// Writes a device-dependent bitmap to `path` as PNG; false with the reason in `error`.
bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path, std::string& error);

}  // namespace ui::win32
