#include "app/CStaticFromImage.h"

#include "api/ResourceImage.h"

void CStaticFromImage::Attach(ui::Dialog& dialog, int controlId) {
    dialog_ = &dialog;
    controlId_ = controlId;
    Show();
}

void CStaticFromImage::SetImage(std::shared_ptr<const ui::Image> picture) {
    image = std::move(picture);
    Show();
}

void CStaticFromImage::LoadFromResource(std::uint16_t id, const std::wstring& type) {
    SetImage(LoadImageFromResource(nullptr, id, type));
}

void CStaticFromImage::Show() {
    if (dialog_ != nullptr) dialog_->SetImage(controlId_, image);
}
