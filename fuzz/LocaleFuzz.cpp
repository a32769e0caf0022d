// A language file loaded as the wizard loads one: parsed, its texts taken with the product title
// first, and the references between them resolved. Loading must end for every file and title,
// and no text may grow without bound.
//
// Input: the product title, a 0x01 byte, then the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <tinyxml2.h>

#include "app/ConfigurationManager.h"
#include "localization/LanguageManager.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "support/FakeSystem.h"
#include "ui/MessageBoxes.h"

namespace {

class SilentBoxes : public ui::MessageBoxes {
public:
    int Show(const std::wstring&, const std::wstring&, unsigned) override { return 1; }
};

std::shared_ptr<ConfigurationManager> Settings() {
    static const std::shared_ptr<ConfigurationManager> settings = [] {
        ui::InstallMessageBoxes(std::make_shared<SilentBoxes>());
        return std::make_shared<ConfigurationManager>(
            L"DLM", std::make_shared<testing_support::FakeSystem>());
    }();
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\x01');
    if (split == std::string::npos) return 0;
    const std::shared_ptr<ConfigurationManager> settings = Settings();
    settings->productName = platform::DecodeUtf8(input.substr(0, split)).value_or(L"");
    settings->btPageSet = false;

    tinyxml2::XMLDocument document;
    const std::string file = input.substr(split + 1);
    if (document.Parse(file.data(), file.size()) != tinyxml2::XML_SUCCESS) return 0;
    LanguageManager languages(settings);
    languages.LoadTexts(document);

    // Each text is at most the resolution limit plus one reference's worth beyond it.
    const tinyxml2::XMLElement* root = document.FirstChildElement("Locale");
    for (const tinyxml2::XMLElement* element = root ? root->FirstChildElement() : nullptr;
         element != nullptr; element = element->NextSiblingElement()) {
        if (languages.GetText(element->Name()).size() > 64 * 1024 + file.size() + split) {
            std::abort();
        }
    }
    return 0;
}
