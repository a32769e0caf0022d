// The language files as the wizard finds them: read through the resource port from the
// program's own resources and parsed with tinyxml2, the way the language manager reads them.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Resources.h"

namespace {

constexpr const char* kDeclaration = "<?xml version='1.0' encoding='utf-8'?>";

// One LOCALE resource as stored and as parsed.
struct LocaleFile {
    bool found = false;
    std::string raw;
    std::string parseError;  // empty when the bytes parsed
    std::string rootName;    // tag of the root element
    bool hasName = false;
    std::string name;  // its "name" attribute
    // Child elements in document order: tag and text (empty when the element has none).
    std::vector<std::pair<std::string, std::string>> entries;
    std::map<std::string, std::string> texts;
    std::vector<std::string> shapeFaults;  // nested elements, attributes, duplicate keys
};

LocaleFile ReadLocale(std::uint16_t id) {
    LocaleFile file;
    const auto resources = platform::GetResources();
    const platform::ResourceHandle resource = resources->FindResource(nullptr, id, L"LOCALE");
    if (resource == nullptr) return file;
    const std::uint8_t* bytes = resources->LoadResource(nullptr, resource);
    const std::uint32_t size = resources->SizeofResource(nullptr, resource);
    if (bytes == nullptr) return file;
    file.found = true;
    file.raw.assign(reinterpret_cast<const char*>(bytes), size);

    tinyxml2::XMLDocument document;
    if (document.Parse(file.raw.data(), file.raw.size()) != tinyxml2::XML_SUCCESS) {
        file.parseError = document.ErrorStr();
        return file;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root == nullptr) return file;
    file.rootName = root->Name();
    if (const char* name = root->Attribute("name")) {
        file.hasName = true;
        file.name = name;
    }
    for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const std::string key = child->Name();
        const char* text = child->GetText();
        file.entries.emplace_back(key, text != nullptr ? text : "");
        if (child->FirstChildElement() != nullptr) {
            file.shapeFaults.push_back(key + " holds an element");
        }
        if (child->FirstAttribute() != nullptr) {
            file.shapeFaults.push_back(key + " has an attribute");
        }
        if (!file.texts.emplace(key, text != nullptr ? text : "").second) {
            file.shapeFaults.push_back(key + " appears twice");
        }
    }
    return file;
}

// Each resource is read once; the tests below only look at it.
const LocaleFile& Locale(std::uint16_t id) {
    static std::map<std::uint16_t, LocaleFile> cache;
    auto found = cache.find(id);
    if (found == cache.end()) found = cache.emplace(id, ReadLocale(id)).first;
    return found->second;
}

std::set<std::string> KeysOf(const LocaleFile& file) {
    std::set<std::string> keys;
    for (const auto& [key, text] : file.texts) keys.insert(key);
    return keys;
}

// What the XML parser makes of a stored text: the escapes the files use, undone.
std::string Unescape(const std::string& stored) {
    static const std::pair<const char*, const char*> kEscapes[] = {
        {"&lt;", "<"},   {"&gt;", ">"},   {"&amp;", "&"},  {"&quot;", "\""},
        {"&apos;", "'"}, {"&#13;", "\r"}, {"&#10;", "\n"},
    };
    std::string text;
    for (std::size_t at = 0; at < stored.size();) {
        bool replaced = false;
        for (const auto& [escape, character] : kEscapes) {
            if (stored.compare(at, std::char_traits<char>::length(escape), escape) == 0) {
                text += character;
                at += std::char_traits<char>::length(escape);
                replaced = true;
                break;
            }
        }
        if (!replaced) text += stored[at++];
    }
    return text;
}

// Characters, not bytes, of a UTF-8 text.
std::size_t CodePoints(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool IsValidUtf8(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        if (length == 0 || at + length > text.size()) return false;
        for (std::size_t next = 1; next < length; ++next) {
            if ((static_cast<unsigned char>(text[at + next]) & 0xC0) != 0x80) return false;
        }
        at += length;
    }
    return true;
}

// The parts of a text that code or the parser act on: references to other texts, the offer's
// and the product's markers, link elements, line breaks and the progress placeholder.
std::vector<std::string> Markup(const std::string& text) {
    static const std::regex kMarkup(
        R"(\{[A-Z0-9_]+\}|\[[A-Z0-9_]+\]|<a href="[^"]*">|</a>|\r\n|\$percent\$)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kMarkup);
         it != std::sregex_iterator(); ++it) {
        found.push_back(it->str());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> References(const std::string& text) {
    static const std::regex kReference(R"(\{([A-Z0-9_]+)\})");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kReference);
         it != std::sregex_iterator(); ++it) {
        found.push_back((*it)[1].str());
    }
    return found;
}

// --- What exists -------------------------------------------------------------------------------

struct Resource {
    std::uint16_t id;
    const char* name;
};

// Every LOCALE resource of the program with the name its root element carries.
constexpr Resource kResources[] = {
    {101, "en_US"}, {102, "es"}, {105, "en_US"}, {106, "es"}, {107, "pt_BR"}, {108, "pl"},
    {109, "cs"},    {110, "da"}, {111, "de"},    {112, "fi"}, {113, "fr"},    {114, "it"},
    {115, "nl"},    {116, "pl"}, {117, "ru"},    {118, "tr"}, {120, "en_US"},
};

// The translated files, the English file they follow and the quotation marks of the language,
// which stand where the English text has straight double quotes.
struct Translation {
    std::uint16_t id;
    std::uint16_t english;
    const char* open;
    const char* close;
};

constexpr Translation kTranslations[] = {
    {102, 101, "«", "»"},
    {106, 105, "«", "»"},
    {107, 105, "“", "”"},
    {108, 105, "„", "”"},
    {109, 105, "„", "“"},
    {110, 105, "»", "«"},
    {111, 105, "„", "“"},
    {112, 105, "”", "”"},
    // French guillemets hold the quoted words between non-breaking spaces.
    {113, 105, "«\u00A0", "\u00A0»"},
    {114, 105, "«", "»"},
    {115, 105, "“", "”"},
    {116, 105, "„", "”"},
    {117, 105, "«", "»"},
    {118, 105, "“", "”"},
};

constexpr std::uint16_t kBtOverlay = 120;

// --- The English texts, as stored (escapes included) ------------------------------------------

const std::map<std::string, std::string> kDlmEnglish = {
    {"SPLASH_TEXT",
     R"(To continue, please select your preferred language, and click "{BUTTON_NEXT}".)"},
    {"WELCOME_TITLE", "Welcome to"},
    {"WELCOME_TEXT",
     R"(This will download {PRODUCT_TITLE} on your computer. Click "{BUTTON_NEXT}" to continue.)"},
    {"PRIVACY_LINK", "Privacy Policy"},
    {"SDK_LINK", "License"},
    {"PROGRESS_TITLE", "Downloading"},
    {"PROGRESS_DESC", "Downloading {PRODUCT_TITLE}, sit back and relax"},
    {"PROGRESS_STAT_TEXT", "out of"},
    {"PROGRESS_STATUS", "$percent$ Completed"},
    {"PROGRESS_STATUS_START", "0% Completed"},
    {"PRODUCT_DISCLAIMER",
     R"(When you click "{BUTTON_ACCEPT}", you agree to the installation of "[PACKAGE_NAME]" and )"
     R"(that you have read the &lt;a href="[PACKAGE_PRIVACY_URL]"&gt;{PRIVACY_LINK}&lt;/a&gt; )"
     R"(and agree to the terms of its &lt;a href="[PACKAGE_EULA_URL]"&gt;{TOS_LINK}&lt;/a&gt;. )"
     R"(Check "Add/Remove Programs" to uninstall.)"},
    {"PAGE_FINISH_TITLE", "Thank you.&#13;&#10;You have successfully downloaded {PRODUCT_TITLE}."},
    {"PAGE_FINISH_TEXT",
     R"(To install the software on your machine, click "{LAUNCH_RADIO}"&#13;&#10;)"
     R"(Click the "{BUTTON_FINISH}" button to exit the Setup Wizard)"},
    {"BUTTON_DECLINE", "Decline"},
    {"BUTTON_CLOSE", "Close"},
    {"BUTTON_ACCEPT", "Accept"},
    {"BUTTON_NEXT", "Next"},
    {"BUTTON_RETRY", "Retry"},
    {"BUTTON_FINISH", "Finish"},
    {"BUTTON_SKIP_ALL", "Skip All"},
    {"MSG_EXIT", "Are you sure you want to exit the installer?"},
    {"PROGRESS_QUIT",
     "Some installer processes are already running in the background and will finish "
     "momentarily. Are you sure you would like to exit?"},
    {"TOS_LINK", "End User License Agreement"},
    {"LAUNCH_RADIO", "Launch"},
    {"OPEN_FOLDER_RADIO", "Open Folder"},
    {"OPEN_PRODUCT_SITE_CHECKBOX", "open product's site"},
    {"PAGE_DOWNLOAD_ERROR_TITLE", "Error in downloading"},
    {"PAGE_DOWNLOAD_ERROR_DESC", "Please try to download later"},
    {"PAGE_CONFIGURATION_ERROR_TITLE", "Something went wrong"},
    {"PAGE_CONFIGURATION_ERROR_DESC", "Please try to download later"},
};

const std::map<std::string, std::string> kIsvEnglish = {
    {"SPLASH_TEXT",
     R"(To continue, please select your preferred language, and click "{BUTTON_NEXT}".)"},
    {"WELCOME_TITLE", "Welcome to"},
    {"WELCOME_TEXT",
     R"(This will install {PRODUCT_TITLE} on your computer. Click "{BUTTON_NEXT}" to continue.)"},
    {"PRIVACY_LINK", "Privacy Policy"},
    {"EULA_LINK", "End User License Agreement"},
    {"SDK_LINK", "License"},
    {"PROGRESS_TITLE", "Installation Status"},
    {"PROGRESS_DESC",
     "Please wait while the installer wizard downloads and optimizes necessary packages."},
    {"PROGRESS_STAT_TEXT", "out of"},
    {"PROGRESS_STAT_INSTALLING", "Installing..."},
    {"PROGRESS_STAT_FINISHED",
     R"(Installation completed. Please click "{BUTTON_FINISH}" to continue.)"},
    {"PROGRESS_STATUS_MAIN", "Installing {PRODUCT_TITLE}"},
    {"PROGRESS_STATUS", "$percent$ Completed"},
    {"PROGRESS_STATUS_START", "0% Completed"},
    {"PRODUCT_DISCLAIMER",
     R"(When you click "{BUTTON_ACCEPT}", you agree to the installation of "[PACKAGE_NAME]" and )"
     R"(that you have read the &lt;a href="[PACKAGE_PRIVACY_URL]"&gt;{PRIVACY_LINK}&lt;/a&gt; )"
     R"(and agree to the terms of its &lt;a href="[PACKAGE_EULA_URL]"&gt;{EULA_LINK}&lt;/a&gt;. )"
     R"(Check "Add/Remove Programs" to uninstall.)"},
    {"PAGE_FINISH_TITLE", "Thank you.&#13;&#10;Your installation is complete."},
    {"PAGE_FINISH_TEXT",
     R"(You have successfully installed {PRODUCT_TITLE}. Click "{BUTTON_FINISH}" to proceed.)"},
    {"LAUNCH_CHECKBOX", "Launch the application on exit"},
    {"UNINSTALL_TEXT",
     R"(&#13;&#10;To uninstall all softwares installed during this installation process, )"
     R"(please go to "Add/Remove Programs" and click "{PRODUCT_TITLE} Packages".)"},
    {"PAGE_ERROR_TITLE", "Error occurred while installing {PRODUCT_TITLE}."},
    {"PAGE_ERROR_TEXT", R"(Click on "{BUTTON_CLOSE}" and try again later.)"},
    {"BUTTON_DECLINE", "Decline"},
    {"BUTTON_CLOSE", "Close"},
    {"BUTTON_ACCEPT", "Accept"},
    {"BUTTON_NEXT", "Next"},
    {"BUTTON_RETRY", "Retry"},
    {"BUTTON_FINISH", "Finish"},
    {"BUTTON_SKIP_ALL", "Skip All"},
    {"BUTTON_AGREE", "Agree"},
    {"BUTTON_BACK", "Back"},
    {"MSG_EXIT", "Are you sure you want to exit the installer?"},
    {"PROGRESS_QUIT",
     "Some installer processes are already running in the background and will finish "
     "momentarily. Are you sure you would like to exit?"},
};

// The BT pages' keys with the most characters their controls show on one line ({PRODUCT_TITLE}
// counted as written); 0 where the control has room for several lines.
const std::map<std::string, std::size_t> kBtKeys = {
    {"SPLASH_TITLE_BT", 40},
    {"SPLASH_TEXT_BT", 0},
    {"LICENSE_TITLE", 40},
    {"LICENSE_TEXT", 60},  // one line above the license box
    {"LICENSE_EULA", 0},
    {"LICENSE_DISCLAIMER", 0},
    {"WARNING_TITLE", 40},
    {"WARNING_SUBTITLE", 50},
    {"WARNING_TEXT", 0},
    {"OPTIONS_TITLE", 40},
    {"OPTIONS_CHECK_1", 30},  // check boxes 142 dialog units wide
    {"OPTIONS_CHECK_2", 30},
    {"OPTIONS_CHECK_3", 30},
    {"CONFIGURATIONS_TITLE", 40},
    {"CONFIGURATIONS_SUBTITLE_1", 50},
    {"CONFIGURATIONS_TEXT_1", 0},
    {"CONFIGURATIONS_CHECK_1", 0},   // a label of its own, three lines high
    {"CONFIGURATIONS_CHECK_2", 50},  // check boxes 270 dialog units wide
    {"CONFIGURATIONS_SUBTITLE_2", 50},
    {"CONFIGURATIONS_TEXT_2", 0},
    {"CONFIGURATIONS_CHECK_3", 50},
    {"CONFIGURATIONS_CHECK_4", 50},
    {"CONFIGURATIONS_CHECK_5", 50},
};

// --- Tests -------------------------------------------------------------------------------------

TEST(LocaleFiles, EveryResourceParsesWithTheDeclarationAndItsLocaleName) {
    for (const Resource& resource : kResources) {
        SCOPED_TRACE(resource.id);
        const LocaleFile& file = Locale(resource.id);
        ASSERT_TRUE(file.found) << "no LOCALE resource";
        // The declaration opens the file: no byte order mark, single quotes.
        const std::string declaration = kDeclaration;
        EXPECT_EQ(file.raw.substr(0, declaration.size()), declaration);
        const char after = file.raw.size() > declaration.size() ? file.raw[declaration.size()] : 0;
        EXPECT_TRUE(after == '\n' || after == '\r') << "the declaration is a line of its own";
        EXPECT_EQ(file.parseError, "");
        EXPECT_EQ(file.rootName, "Locale");
        EXPECT_TRUE(file.hasName);
        EXPECT_EQ(file.name, resource.name);
    }
}

TEST(LocaleFiles, EachFileIsAFlatListOfDistinctKeysWithText) {
    static const std::regex kKey("[A-Z][A-Z0-9_]*");
    for (const Resource& resource : kResources) {
        SCOPED_TRACE(resource.id);
        const LocaleFile& file = Locale(resource.id);
        EXPECT_FALSE(file.entries.empty());
        EXPECT_EQ(file.shapeFaults, std::vector<std::string>{});
        for (const auto& [key, text] : file.entries) {
            EXPECT_TRUE(std::regex_match(key, kKey)) << key;
            // An empty element stops the language manager in the middle of the file.
            EXPECT_NE(text, "") << key;
        }
    }
}

TEST(LocaleFiles, StoredBytesAreUtf8WithOnlyTheLineBreakReferences) {
    static const char* const kAllowed[] = {"&lt;",   "&gt;",  "&amp;", "&quot;",
                                           "&apos;", "&#13;", "&#10;"};
    for (const Resource& resource : kResources) {
        SCOPED_TRACE(resource.id);
        const std::string& raw = Locale(resource.id).raw;
        EXPECT_TRUE(IsValidUtf8(raw));
        // Letters are written as UTF-8; an ampersand only opens one of the escapes the files use
        // (tinyxml2 would pass any other through as written).
        for (std::size_t at = raw.find('&'); at != std::string::npos; at = raw.find('&', at + 1)) {
            const bool allowed =
                std::any_of(std::begin(kAllowed), std::end(kAllowed), [&](const char* escape) {
                    return raw.compare(at, std::strlen(escape), escape) == 0;
                });
            EXPECT_TRUE(allowed) << raw.substr(at, 12);
        }
    }
}

TEST(LocaleFiles, LineBreaksAreCarriageReturnLineFeedPairs) {
    // A line break typed into the file reaches the controls as a lone line feed, which a static
    // control does not break at; the files write &#13;&#10;.
    for (const Resource& resource : kResources) {
        for (const auto& [key, text] : Locale(resource.id).texts) {
            for (std::size_t at = 0; at < text.size(); ++at) {
                if (text[at] == '\n') {
                    EXPECT_TRUE(at > 0 && text[at - 1] == '\r') << resource.id << " " << key;
                }
                if (text[at] == '\r') {
                    EXPECT_TRUE(at + 1 < text.size() && text[at + 1] == '\n')
                        << resource.id << " " << key;
                }
            }
        }
    }
}

TEST(LocaleFiles, EnglishTextsAreExactlyTheOnesThePagesShow) {
    const struct {
        std::uint16_t id;
        const std::map<std::string, std::string>* expected;
    } sets[] = {{105, &kDlmEnglish}, {101, &kIsvEnglish}};
    for (const auto& set : sets) {
        SCOPED_TRACE(set.id);
        const LocaleFile& file = Locale(set.id);
        std::set<std::string> expectedKeys;
        for (const auto& [key, stored] : *set.expected) {
            expectedKeys.insert(key);
            const auto found = file.texts.find(key);
            ASSERT_NE(found, file.texts.end()) << key;
            EXPECT_EQ(found->second, Unescape(stored)) << key;
            // Stored with the same escapes, so the file reads like the table of texts.
            const std::string element = "<" + key + ">" + stored + "</" + key + ">";
            EXPECT_NE(file.raw.find(element), std::string::npos) << element;
        }
        EXPECT_EQ(KeysOf(file), expectedKeys);
    }
}

TEST(LocaleFiles, EachSetsFilesCarryTheKeysOfItsEnglishFile) {
    const std::set<std::string> dlm = KeysOf(Locale(105));
    const std::set<std::string> isv = KeysOf(Locale(101));
    std::set<std::string> isvWithoutLicenseButtons = isv;
    isvWithoutLicenseButtons.erase("BUTTON_AGREE");
    isvWithoutLicenseButtons.erase("BUTTON_BACK");
    ASSERT_NE(isvWithoutLicenseButtons, isv) << "the English ISV file has both license buttons";
    for (const Translation& translation : kTranslations) {
        const std::set<std::string>& expected =
            translation.english == 105 ? dlm : isvWithoutLicenseButtons;
        EXPECT_EQ(KeysOf(Locale(translation.id)), expected) << translation.id;
    }
}

TEST(LocaleFiles, TheSecondPolishEntryIsTheSameFileAsTheFirst) {
    ASSERT_TRUE(Locale(108).found && Locale(116).found);
    // Compared whole; a difference is reported without the two files' bytes.
    EXPECT_TRUE(Locale(116).raw == Locale(108).raw) << "116 differs from 108";
}

TEST(LocaleFiles, TranslationsKeepReferencesMarkersLinksLineBreaksAndPlaceholders) {
    for (const Translation& translation : kTranslations) {
        const LocaleFile& english = Locale(translation.english);
        for (const auto& [key, text] : Locale(translation.id).texts) {
            const auto source = english.texts.find(key);
            if (source == english.texts.end()) continue;  // reported by the key-set test
            EXPECT_EQ(Markup(text), Markup(source->second)) << translation.id << " " << key;
        }
    }
}

// How often `part` occurs in `text`.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(LocaleFiles, TranslationsQuoteWithTheMarksOfTheirLanguage) {
    static const std::regex kQuotedMarkup(R"re("(\{[A-Z0-9_]+\}|\[[A-Z0-9_]+\])")re");
    static const std::regex kHref(R"re(href="[^"]*")re");
    for (const Translation& translation : kTranslations) {
        const LocaleFile& english = Locale(translation.english);
        for (const auto& [key, text] : Locale(translation.id).texts) {
            SCOPED_TRACE(std::to_string(translation.id) + " " + key);
            // Straight quotes belong to the link markup only.
            const std::string words = std::regex_replace(text, kHref, "");
            EXPECT_EQ(words.find('"'), std::string::npos) << text;
            const auto source = english.texts.find(key);
            if (source == english.texts.end()) continue;
            // What the English text quotes (button names, the offer's name), the translation
            // quotes wherever it names it.
            const std::string englishWords = std::regex_replace(source->second, kHref, "");
            for (auto it =
                     std::sregex_iterator(englishWords.begin(), englishWords.end(), kQuotedMarkup);
                 it != std::sregex_iterator(); ++it) {
                const std::string markup = (*it)[1].str();
                const std::string quoted = translation.open + markup + translation.close;
                EXPECT_GT(Occurrences(words, markup), 0u) << markup;
                EXPECT_EQ(Occurrences(words, quoted), Occurrences(words, markup))
                    << markup << " in " << text;
            }
        }
    }
}

TEST(LocaleFiles, LongTextsAreTranslated) {
    // A text left in English is a forgotten translation; a few short words may be the same.
    for (const Translation& translation : kTranslations) {
        const LocaleFile& english = Locale(translation.english);
        for (const auto& [key, text] : Locale(translation.id).texts) {
            const auto source = english.texts.find(key);
            if (source == english.texts.end() || source->second.size() <= 12) continue;
            EXPECT_NE(text, source->second) << translation.id << " " << key;
        }
    }
}

TEST(LocaleFiles, ButtonTextsFitTheirButtons) {
    // Push buttons are 71 dialog units wide: about 17 characters of the dialog font.
    for (const Resource& resource : kResources) {
        for (const auto& [key, text] : Locale(resource.id).texts) {
            if (key.rfind("BUTTON_", 0) != 0) continue;
            EXPECT_LE(CodePoints(text), 17u) << resource.id << " " << key << ": " << text;
        }
    }
}

TEST(LocaleFiles, LinksAreClosedBeforeTheNextOneOpens) {
    static const std::regex kLinkTag(R"(<a href="[^"]*">|</a>|<)");
    for (const Resource& resource : kResources) {
        for (const auto& [key, text] : Locale(resource.id).texts) {
            bool open = false;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), kLinkTag);
                 it != std::sregex_iterator(); ++it) {
                const std::string tag = it->str();
                if (tag == "<") {
                    ADD_FAILURE() << resource.id << " " << key << ": a '<' that is no link tag";
                } else if (tag == "</a>") {
                    EXPECT_TRUE(open) << resource.id << " " << key;
                    open = false;
                } else {
                    EXPECT_FALSE(open) << resource.id << " " << key;
                    open = true;
                }
            }
            EXPECT_FALSE(open) << resource.id << " " << key;
        }
    }
}

TEST(LocaleFiles, ReferencesNameTextsThatTheLanguageHas) {
    // An unknown reference stays on screen as written, braces and all. The BT overlay is loaded
    // together with any language of either set, so it may refer only to texts all of them have.
    std::set<std::string> inEverySet;
    const std::set<std::string> dlm = KeysOf(Locale(105));
    for (const std::string& key : KeysOf(Locale(102))) {
        if (dlm.count(key) != 0) inEverySet.insert(key);
    }
    for (const Resource& resource : kResources) {
        const LocaleFile& file = Locale(resource.id);
        for (const auto& [key, text] : file.texts) {
            for (const std::string& reference : References(text)) {
                const bool known = reference == "PRODUCT_TITLE" ||
                                   file.texts.count(reference) != 0 ||
                                   (resource.id == kBtOverlay && inEverySet.count(reference) != 0);
                EXPECT_TRUE(known) << resource.id << " " << key << " refers to " << reference;
            }
        }
    }
}

TEST(LocaleFiles, BtOverlayHoldsTheTextsOfTheBtPages) {
    const LocaleFile& overlay = Locale(kBtOverlay);
    std::set<std::string> expected;
    for (const auto& [key, limit] : kBtKeys) expected.insert(key);
    EXPECT_EQ(KeysOf(overlay), expected);

    // The language files are loaded after the overlay: a key in both would hide its text.
    for (const std::uint16_t id : {101, 105}) {
        for (const std::string& key : KeysOf(Locale(id))) {
            EXPECT_EQ(overlay.texts.count(key), 0u) << key << " is also in " << id;
        }
    }

    for (const auto& [key, limit] : kBtKeys) {
        const auto found = overlay.texts.find(key);
        if (found == overlay.texts.end() || limit == 0) continue;
        EXPECT_LE(CodePoints(found->second), limit) << key << ": " << found->second;
        EXPECT_EQ(found->second.find('\n'), std::string::npos) << key << " is one line";
    }
}

TEST(LocaleFiles, BtLicenseTextsCarryTheProductsLinks) {
    const LocaleFile& overlay = Locale(kBtOverlay);
    const auto disclaimer = overlay.texts.find("LICENSE_DISCLAIMER");
    ASSERT_NE(disclaimer, overlay.texts.end());
    // The license page puts the product's URLs in place of the markers inside the links.
    std::vector<std::string> links = Markup(disclaimer->second);
    links.erase(std::remove_if(links.begin(), links.end(),
                               [](const std::string& part) { return part[0] != '<'; }),
                links.end());
    const std::vector<std::string> expected = {"</a>", "</a>", "<a href=\"[LICENSE_PRIVACY_URL]\">",
                                               "<a href=\"[LICENSE_TOS_URL]\">"};
    EXPECT_EQ(links, expected) << "exactly two links, one to each of the product's pages";

    const auto eula = overlay.texts.find("LICENSE_EULA");
    ASSERT_NE(eula, overlay.texts.end());
    EXPECT_NE(eula->second.find("https://"), std::string::npos) << "the box detects URLs";
    EXPECT_NE(eula->second.find("\r\n\r\n"), std::string::npos) << "paragraphs";
}

}  // namespace
