#include "api/ZipEntryPath.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ZipEntryPathTest, NamesThatStayInTheFolderBecomeTheirSteps) {
    const struct {
        std::string name;
        ZipEntryPath path;
    } cases[] = {
        {"setup.exe", {{L"setup.exe"}, false}},
        {"folder/setup.exe", {{L"folder", L"setup.exe"}, false}},
        {"folder\\sub\\a.txt", {{L"folder", L"sub", L"a.txt"}, false}},
        {"./a.txt", {{L"a.txt"}, false}},
        {"a//b/./c", {{L"a", L"b", L"c"}, false}},
        {"folder/", {{L"folder"}, true}},
        {"./", {{}, true}},
        {"Ünïcödé/ファイル.exe", {{L"Ünïcödé", L"ファイル.exe"}, false}},
        // Names that only look like the refused ones.
        {".hidden", {{L".hidden"}, false}},
        {"name with spaces.txt", {{L"name with spaces.txt"}, false}},
        {"CONSOLE.txt", {{L"CONSOLE.txt"}, false}},
        {"auxiliary/NULL", {{L"auxiliary", L"NULL"}, false}},
        {"COM10.log", {{L"COM10.log"}, false}},
        {"LPT.txt", {{L"LPT.txt"}, false}},
        {"con1", {{L"con1"}, false}},
        {"x.CON", {{L"x.CON"}, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToZipEntryPath(c.name), std::optional<ZipEntryPath>(c.path)) << c.name;
    }
}

TEST(ZipEntryPathTest, NamesWindowsWouldNotKeepAsWrittenAreRefused) {
    const struct {
        const char* why;
        std::string name;
    } cases[] = {
        {"empty", ""},
        {"only a current-folder step for a file", "."},
        {"absolute", "/tmp/evil.exe"},
        {"absolute with a backslash", "\\evil.exe"},
        {"a drive", "C:\\evil.exe"},
        {"a drive's current folder", "C:evil.exe"},
        {"climbing out", "../evil.exe"},
        {"climbing out further in", "inner/../../evil.exe"},
        {"only climbing", ".."},
        {"a named stream", "setup.exe:Zone.Identifier"},
        {"a colon in a folder", "dir:x/setup.exe"},
        {"a control character", "set\x01up.exe"},
        {"a tab", "set\tup.exe"},
        {"a line feed", "setup.exe\n"},
        {"DEL", "setup\x7f.exe"},
        {"a C1 control character", "setup\xc2\x85.exe"},
        {"a control character in a folder",
         "fol\x1b"
         "der/setup.exe"},
        {"less than", "a<b.exe"},
        {"greater than", "a>b.exe"},
        {"a quote", "a\"b.exe"},
        {"a bar", "a|b.exe"},
        {"a question mark", "a?.exe"},
        {"an asterisk", "*.exe"},
        {"a trailing dot", "setup.exe."},
        {"a trailing space", "setup.exe "},
        {"a folder with a trailing dot", "folder./setup.exe"},
        {"a folder with a trailing space", "folder /setup.exe"},
        {"dots only", "..."},
        {"a space only", "a/ /b"},
        {"CON", "CON"},
        {"con in lower case", "con"},
        {"PRN with an extension", "Prn.txt"},
        {"AUX with two extensions", "aux.tar.gz"},
        {"NUL as a folder", "folder/NUL/setup.exe"},
        {"NUL as a folder with an extension", "nul.d/setup.exe"},
        {"COM1", "COM1"},
        {"COM9 with an extension", "com9.log"},
        {"COM0", "COM0"},
        {"LPT1", "LPT1.txt"},
        {"LPT9", "lpt9"},
        {"COM with a superscript one", "COM\xc2\xb9"},
        {"LPT with a superscript three", "lpt\xc2\xb3.txt"},
        {"a device with spaces before the extension", "CON  .txt"},
        {"the console's input", "CONIN$"},
        {"the console's output", "conout$.txt"},
        {"no UTF-8", "setup\xff.exe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToZipEntryPath(c.name), std::nullopt) << c.why;
    }
}

}  // namespace
