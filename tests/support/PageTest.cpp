#include "support/PageTest.h"

#include <tinyxml2.h>

namespace testing_support {

void PageTest::LoadLanguageFile(int resourceId) {
    tinyxml2::XMLDocument document;
    ASSERT_TRUE(LanguageManager::LoadLocaleResource(resourceId, document));
    ASSERT_TRUE(languages->LoadTexts(document));
}

void PageTest::LoadLanguage(const char* localeXml) {
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(localeXml), tinyxml2::XML_SUCCESS);
    ASSERT_TRUE(languages->LoadTexts(document));
}

}  // namespace testing_support
