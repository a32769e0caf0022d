#include "localization/LanguageManager.h"

#include <algorithm>

void LanguageManager::RegisterPage(Localizable* page) {
    pages_.push_back(page);
}

void LanguageManager::UnregisterPage(Localizable* page) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
}

std::wstring LanguageManager::GetText(const std::string& key) const {
    const auto found = texts_.find(key);
    return found == texts_.end() ? std::wstring() : found->second;
}

void LanguageManager::SetTexts(std::map<std::string, std::wstring> texts) {
    texts_ = std::move(texts);
    LocalizePages();
}

void LanguageManager::LocalizePages() {
    // A page may come or go while it localizes itself; the list as it was is walked.
    const std::vector<Localizable*> pages = pages_;
    for (Localizable* page : pages) {
        if (std::find(pages_.begin(), pages_.end(), page) != pages_.end()) page->Localize();
    }
}
