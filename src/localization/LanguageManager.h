#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2
namespace ui {
class Dialog;
}
class ConfigurationManager;

// Something whose texts come from the language resources and must be set again when the
// language changes.
class Localizable {
public:
    virtual ~Localizable() = default;
    virtual void Localize() = 0;
};

// Messages of the language files' loading; each is shown in a box and the wizard goes on.
inline constexpr const wchar_t* kFailedToFindLocaleText = L"Failed to find resource with id: %d";
inline constexpr const wchar_t* kFailedToLoadLocaleText = L"Failed to load resource with id: %d";
inline constexpr const wchar_t* kFailedToParseLocaleText =
    L"Failed to parse language xml file, error code: %S";
inline constexpr const wchar_t* kUnknownWizardTypeLanguagesText =
    L"Unknown wizard type (language manager";
inline constexpr const char* kNoNameAttribute = "No name attribute";
inline constexpr const char* kNoNameOrTextAttribute = "No name or text attribute";
inline constexpr const char* kNoLocaleElement = "No Locale element";

// The resource type of the language files and the ids of the two page sets, in offering order.
inline constexpr const wchar_t* kLocaleResourceType = L"LOCALE";
inline constexpr int kBtOverlayResourceId = 120;
std::vector<int> LocaleResourceIds(int wizardType);

// The languages of the running page set, the texts of the chosen one by key, and the pages
// that show them. One per wizard window, shared by its pages; used on the window's thread.
class LanguageManager {
public:
    explicit LanguageManager(std::shared_ptr<ConfigurationManager> settings);

    // Parses the language file stored as resource `id`. False after one message box when the
    // resource is missing, cannot be loaded or is no well-formed XML.
    static bool LoadLocaleResource(int id, tinyxml2::XMLDocument& document);

    // Fills the combo box `comboBoxId` of `page` with the page set's languages by their native
    // names, selects the user's language (or the first), and hides the box for the BT pages.
    void FillLanguageList(ui::Dialog& page, int comboBoxId);

    // Loads the language of that display name, re-localizes every page and records the choice
    // in the settings. False when the name is not one of the list's or its file fails.
    bool SetLanguage(const std::wstring& displayName);

    // Rebuilds the texts from a parsed language file, product title and (BT) overlay first,
    // then resolves the references between texts. False when the file is not a language file
    // or an element lacks its text; texts read before that stay.
    bool LoadTexts(const tinyxml2::XMLDocument& document);

    // The text of `key` in the current language; empty when there is none.
    std::wstring GetText(const std::string& key) const;
    // The same for a link control, whose text is link markup: the product title, a plain
    // text, stands escaped where the text refers to it (see ui::EscapeLinkMarkup).
    std::wstring GetLinkMarkup(const std::string& key) const;

    // The name of a locale's language in itself ("Deutsch" for "de-DE"); for a name the
    // platform does not know, that of its first two characters, else the name as given.
    static std::wstring NativeLanguageName(const std::wstring& localeName);

    // Pages in registration order; a page registers when it is made and leaves when it goes.
    void RegisterPage(Localizable* page);
    // Removes every entry of `page`.
    void UnregisterPage(Localizable* page);
    const std::vector<Localizable*>& Pages() const { return pages_; }

private:
    // Takes the elements under `root` into the texts; false after a message at an element
    // without a name or text.
    bool TakeTexts(const tinyxml2::XMLElement& root);
    void LocalizePages();

    std::shared_ptr<ConfigurationManager> settings_;
    std::map<std::wstring, int> idByName_;
    std::map<std::wstring, std::wstring> localeByName_;
    std::vector<Localizable*> pages_;
    std::map<std::string, std::string> texts_;
    // The texts again, as GetLinkMarkup gives them.
    std::map<std::string, std::string> linkMarkupTexts_;
};

// Replaces each "{KEY}" whose KEY has a text by that text, in key order and again inside what
// was inserted, leaving unknown references as written. A reference back to a text it sits in
// is left as written too, so texts that refer to themselves, directly or in a cycle, end.
void ResolveReferences(std::map<std::string, std::string>& texts);
