#include "localization/LanguageManager.h"

#include <tinyxml2.h>

#include <algorithm>
#include <string_view>

#include "app/ConfigurationManager.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "ui/Dialog.h"
#include "ui/LinkMarkup.h"
#include "ui/MessageBoxes.h"

namespace {

// A text grows by at most this much through references; past it the rest stays as written, so a
// file whose references double at every step cannot fill the memory.
constexpr std::size_t kMaxResolvedTextBytes = 64 * 1024;

// The text that holds the product's name, which other texts refer to as "{PRODUCT_TITLE}".
constexpr const char* kProductTitleKey = "PRODUCT_TITLE";

std::wstring WithArgument(std::wstring_view format, std::wstring_view placeholder,
                          const std::wstring& argument) {
    std::wstring text(format);
    const std::size_t at = text.find(placeholder);
    if (at != std::wstring::npos) text.replace(at, placeholder.size(), argument);
    return text;
}

void ShowMessage(const std::wstring& text) {
    ui::GetMessageBoxes()->Show(text, L"", ui::kMbOk);
}

void ShowParseError(const std::string& reason) {
    ShowMessage(
        WithArgument(kFailedToParseLocaleText, L"%S", platform::DecodeUtf8(reason).value_or(L"?")));
}

std::wstring WideOrEmpty(const std::string& utf8) {
    return platform::DecodeUtf8(utf8).value_or(std::wstring());
}

}  // namespace

std::vector<int> LocaleResourceIds(int wizardType) {
    switch (wizardType) {
        case kWizardTypeDlm:
            return {105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118};
        case kWizardTypeIsv:
            return {101, 102};
        default:
            return {};
    }
}

LanguageManager::LanguageManager(std::shared_ptr<ConfigurationManager> settings)
    : settings_(std::move(settings)) {}

bool LanguageManager::LoadLocaleResource(int id, tinyxml2::XMLDocument& document) {
    const std::shared_ptr<const platform::Resources> resources = platform::GetResources();
    const platform::ResourceHandle resource =
        id < 0 || id > 0xFFFF
            ? nullptr
            : resources->FindResource(nullptr, static_cast<std::uint16_t>(id), kLocaleResourceType);
    if (resource == nullptr) {
        ShowMessage(WithArgument(kFailedToFindLocaleText, L"%d", std::to_wstring(id)));
        return false;
    }
    const std::uint8_t* bytes = resources->LoadResource(nullptr, resource);
    if (bytes == nullptr) {
        ShowMessage(WithArgument(kFailedToLoadLocaleText, L"%d", std::to_wstring(id)));
        return false;
    }
    const std::uint32_t size = resources->SizeofResource(nullptr, resource);
    // A copy: the parser is handed a buffer of its own, the resource stays as it is.
    std::string text;
    if (size != 0 && bytes[0] != 0) text.assign(reinterpret_cast<const char*>(bytes), size);
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        ShowParseError(document.ErrorStr() != nullptr ? document.ErrorStr() : "");
        return false;
    }
    return true;
}

std::wstring LanguageManager::NativeLanguageName(const std::wstring& localeName) {
    const std::shared_ptr<const platform::LocaleInfo> locale = platform::GetLocaleInfo();
    if (std::optional<std::wstring> name = locale->GetNativeLanguageName(localeName)) {
        return *name;
    }
    if (localeName.size() > 2) {
        if (std::optional<std::wstring> name =
                locale->GetNativeLanguageName(localeName.substr(0, 2))) {
            return *name;
        }
    }
    return localeName;
}

void LanguageManager::FillLanguageList(ui::Dialog& page, int comboBoxId) {
    const std::vector<int> ids = LocaleResourceIds(settings_->wizardType);
    if (ids.empty()) ShowMessage(kUnknownWizardTypeLanguagesText);
    idByName_.clear();
    localeByName_.clear();
    page.ResetContent(comboBoxId);

    std::wstring preferred;
    if (const std::optional<std::wstring> userLocale =
            platform::GetLocaleInfo()->GetUserDefaultLocaleName()) {
        preferred = NativeLanguageName(*userLocale);
    }
    if (preferred.empty()) preferred = L"English";

    int selection = -1;
    int count = 0;
    for (const int id : ids) {
        tinyxml2::XMLDocument document;
        if (!LoadLocaleResource(id, document)) continue;
        const tinyxml2::XMLElement* root = document.FirstChildElement("Locale");
        if (root == nullptr) continue;
        const char* name = root->Attribute("name");
        if (name == nullptr) {
            ShowParseError(kNoNameAttribute);
            continue;
        }
        const std::wstring localeName = WideOrEmpty(name);
        const std::wstring displayName = NativeLanguageName(localeName);
        if (displayName == preferred && selection < 0) selection = count;
        page.AddString(comboBoxId, displayName);
        ++count;
        idByName_[displayName] = id;
        localeByName_[displayName] = localeName;
    }
    page.SetCurSel(comboBoxId, selection < 0 ? 0 : selection);
    if (settings_->btPageSet) page.ShowControl(comboBoxId, false);
}

bool LanguageManager::SetLanguage(const std::wstring& displayName) {
    const auto found = idByName_.find(displayName);
    if (found == idByName_.end()) return false;
    tinyxml2::XMLDocument document;
    if (!LoadLocaleResource(found->second, document)) return false;
    LoadTexts(document);
    LocalizePages();
    settings_->languageName = displayName;
    const auto locale = localeByName_.find(displayName);
    settings_->localeCode = locale == localeByName_.end() ? std::wstring() : locale->second;
    return true;
}

bool LanguageManager::TakeTexts(const tinyxml2::XMLElement& root) {
    for (const tinyxml2::XMLElement* element = root.FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        const char* key = element->Name();
        const char* text = element->GetText();
        if (key == nullptr || text == nullptr) {
            ShowParseError(kNoNameOrTextAttribute);
            return false;
        }
        texts_[key] = text;
    }
    return true;
}

bool LanguageManager::LoadTexts(const tinyxml2::XMLDocument& document) {
    const tinyxml2::XMLElement* root = document.FirstChildElement("Locale");
    if (root == nullptr) {
        ShowParseError(kNoLocaleElement);
        return false;
    }
    texts_.clear();
    texts_[kProductTitleKey] = platform::EncodeUtf8(settings_->productName);
    if (settings_->btPageSet) {
        tinyxml2::XMLDocument overlay;
        if (LoadLocaleResource(kBtOverlayResourceId, overlay)) {
            if (const tinyxml2::XMLElement* overlayRoot = overlay.FirstChildElement("Locale")) {
                TakeTexts(*overlayRoot);
            }
        }
    }
    const bool complete = TakeTexts(*root);
    // The product title is plain text, and in the configured page sets the configuration's:
    // where a link control's markup refers to it, it goes in escaped, as the text it is.
    linkMarkupTexts_ = texts_;
    const auto title = linkMarkupTexts_.find(kProductTitleKey);
    title->second = platform::EncodeUtf8(ui::EscapeLinkMarkup(WideOrEmpty(title->second)));
    if (complete) {
        ResolveReferences(texts_);
        ResolveReferences(linkMarkupTexts_);
    }
    return complete;
}

std::wstring LanguageManager::GetText(const std::string& key) const {
    const auto found = texts_.find(key);
    // Text that is not UTF-8 shows as no text: the control keeps what it has.
    return found == texts_.end() ? std::wstring() : WideOrEmpty(found->second);
}

std::wstring LanguageManager::GetLinkMarkup(const std::string& key) const {
    const auto found = linkMarkupTexts_.find(key);
    return found == linkMarkupTexts_.end() ? std::wstring() : WideOrEmpty(found->second);
}

void LanguageManager::RegisterPage(Localizable* page) {
    pages_.push_back(page);
}

void LanguageManager::UnregisterPage(Localizable* page) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
}

void LanguageManager::LocalizePages() {
    // A page may come or go while it localizes itself; the list as it was is walked.
    const std::vector<Localizable*> pages = pages_;
    for (Localizable* page : pages) {
        if (std::find(pages_.begin(), pages_.end(), page) != pages_.end()) page->Localize();
    }
}

void ResolveReferences(std::map<std::string, std::string>& texts) {
    // Where text was inserted for a key: a reference found inside it to that same key would
    // insert it again without end.
    struct Insertion {
        std::size_t start;
        std::size_t end;
        const std::string* key;
    };
    for (auto& [key, value] : texts) {
        std::string text = value;
        std::vector<Insertion> insertions;
        std::size_t position = 0;
        while (true) {
            const std::size_t open = text.find('{', position);
            if (open == std::string::npos) break;
            const std::size_t close = text.find('}', open + 1);
            if (close == std::string::npos) break;
            const std::string candidate = text.substr(open + 1, close - open - 1);
            std::erase_if(insertions, [&](const Insertion& i) { return i.end <= open; });
            const auto found = texts.find(candidate);
            const bool cyclic =
                candidate == key ||
                std::any_of(insertions.begin(), insertions.end(), [&](const Insertion& i) {
                    return i.start <= open && *i.key == candidate;
                });
            const std::size_t spanLength = close - open + 1;
            if (found == texts.end() || cyclic ||
                text.size() - spanLength + found->second.size() > kMaxResolvedTextBytes) {
                position = close + 1;
                continue;
            }
            const std::string replacement = found->second;
            text.replace(open, spanLength, replacement);
            for (Insertion& insertion : insertions) {
                // Every insertion still open holds the reference, or its brace at least.
                insertion.end = close < insertion.end
                                    ? insertion.end - spanLength + replacement.size()
                                    : open + replacement.size();
            }
            insertions.push_back({open, open + replacement.size(), &found->first});
            position = open;
        }
        value = std::move(text);
    }
}
