#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/Dialog.h"
#include "ui/Image.h"

// Pictures compiled into the program: the type names and ids they are stored under.
inline constexpr const wchar_t* kImageBlobType = L"IMAGE_BLOB";
inline constexpr std::uint16_t kImageBlobId = 101;
inline constexpr const wchar_t* kImageBlob2Type = L"IMAGE_BLOB2";
inline constexpr std::uint16_t kImageBlob2Id = 102;
inline constexpr const wchar_t* kImageBlob3Type = L"IMAGE_BLOB3";
inline constexpr std::uint16_t kImageBlob3Id = 103;

// An image control of a page: the picture it holds is drawn stretched over the whole control,
// without keeping its proportions. Bytes that are not a picture draw nothing.
class CStaticFromImage {
public:
    // Binds to the image control `controlId` of `dialog`, which must outlive this object's use.
    void Attach(ui::Dialog& dialog, int controlId);
    // Null clears the control.
    void SetImage(std::shared_ptr<const ui::Image> picture);
    // The picture stored under `id` and `type` in this program; a missing or empty one clears
    // the control, without an error.
    void LoadFromResource(std::uint16_t id, const std::wstring& type);

    const std::shared_ptr<const ui::Image>& GetImage() const { return image; }

private:
    void Show();

    ui::Dialog* dialog_ = nullptr;
    int controlId_ = 0;
    std::shared_ptr<const ui::Image> image;
};
