#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// Something whose texts come from the language resources and must be set again when the
// language changes.
class Localizable {
public:
    virtual ~Localizable() = default;
    virtual void Localize() = 0;
};

// The texts of the current language by key, and the pages that show them.
class LanguageManager {
public:
    // Pages in registration order; a page registers when it is made and leaves when it goes.
    void RegisterPage(Localizable* page);
    // Removes every entry of `page`.
    void UnregisterPage(Localizable* page);
    const std::vector<Localizable*>& Pages() const { return pages_; }

    // The text of `key` in the current language; empty when the language has none.
    std::wstring GetText(const std::string& key) const;

    // Replaces the current language's texts and re-localizes every registered page, shown or
    // hidden, in registration order.
    void SetTexts(std::map<std::string, std::wstring> texts);

private:
    void LocalizePages();

    std::vector<Localizable*> pages_;
    std::map<std::string, std::wstring> texts_;
};
