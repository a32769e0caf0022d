#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "download/InstallerExecution.h"
#include "platform/FilePath.h"
#include "support/PackageFixture.h"
#include "support/TempFolder.h"
#include "support/ZipMaker.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ZipEntry;

// The eight options in the order the pages store them: options page 1 to 3, configurations
// page 1 to 5.
std::array<bool, 8> Options(const std::string& bits) {
    std::array<bool, 8> options{};
    for (std::size_t i = 0; i < options.size(); ++i) options[i] = bits[i] == '1';
    return options;
}

TEST(OptionStringTest, EachOptionGoesWhereTheInstallerReadsIt) {
    const struct {
        const char* name;
        const char* options;  // options 1-3, configurations 1-5
        const wchar_t* expected;
    } cases[] = {
        {"all checked", "11111111", L"/S /FORCEINSTALL 1110010101111110"},
        {"none checked", "00000000", L"/S /FORCEINSTALL 0000000101000000"},
        {"configurations only", "00011111", L"/S /FORCEINSTALL 1110010101110000"},
        {"configuration 3 appears twice", "00000100", L"/S /FORCEINSTALL 1000000101010000"},
        {"option 1 is near the end", "10000000", L"/S /FORCEINSTALL 0000000101000010"},
        {"configuration 1", "00010000", L"/S /FORCEINSTALL 0010000101000000"},
        {"configuration 2", "00001000", L"/S /FORCEINSTALL 0000010101000000"},
        {"configuration 4", "00000010", L"/S /FORCEINSTALL 0100000101000000"},
        {"configuration 5", "00000001", L"/S /FORCEINSTALL 0000000101100000"},
        {"options 2 and 3", "01100000", L"/S /FORCEINSTALL 0000000101001100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BtClassicOptionString(Options(c.options)), c.expected);
    }
}

class InstallerExecutionTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = {s.tempFolder, s.downloadFolder, s.reservedText, s.btClassicOptions, s.btOptions};
        s.reservedText = L"";
        s.btClassicOptions = false;
        s.btOptions = Options("11111111");
    }
    void TearDown() override {
        s.tempFolder = saved_.tempFolder;
        s.downloadFolder = saved_.downloadFolder;
        s.reservedText = saved_.reservedText;
        s.btClassicOptions = saved_.btClassicOptions;
        s.btOptions = saved_.btOptions;
    }

    InstallEntry Entry(bool isMain, const std::string& installArgs, const fs::path& path = {}) {
        auto package = testing_support::MakeOffer(testing_support::OfferFixture("plain"));
        package->isMain = isMain;
        package->installArgs = installArgs;
        return {package, platform::FromFsPath(path)};
    }

    static std::wstring Wide(const fs::path& path) { return platform::FromFsPath(path); }

    testing_support::ScopedPackageSettings settings_;
    ConfigurationManager& s = settings_.settings();
    testing_support::TempFolder temp_;

private:
    struct Saved {
        std::wstring tempFolder, downloadFolder, reservedText;
        bool btClassicOptions = false;
        std::array<bool, 8> btOptions{};
    } saved_;
};

// The product's installer in the installer page set gets the option string only when the user
// chose options; any other main product its reserved text; an offer its own arguments.
TEST_F(InstallerExecutionTest, EachInstallerGetsItsArguments) {
    EXPECT_EQ(InstallArguments(Entry(false, "--quiet {x}"), s, true), L"--quiet {x}");
    EXPECT_EQ(InstallArguments(Entry(true, "--quiet"), s, true), L"");
    EXPECT_EQ(InstallArguments(Entry(true, ""), s, false), L"");
    s.btClassicOptions = true;
    EXPECT_EQ(InstallArguments(Entry(true, ""), s, true), L"/S /FORCEINSTALL 1110010101111110");
    EXPECT_EQ(InstallArguments(Entry(true, ""), s, false), L"") << "the download manager";
    EXPECT_EQ(InstallArguments(Entry(false, "-o"), s, true), L"-o") << "an offer";
    EXPECT_TRUE(PrepareInstall(Entry(true, ""), s, true).wait);
    EXPECT_FALSE(PrepareInstall(Entry(false, ""), s, true).wait);
}

// A ZIP is unpacked into a folder of its own below the run's folder (the installer's download
// folder in that page set) and the program in it runs; a 7-Zip archive and a plain program run
// as they are.
TEST_F(InstallerExecutionTest, ArchivesAreUnpackedOrRunAsTheyAre) {
    if (!testing_support::CanMakeZip()) GTEST_SKIP() << "no libzip in this build";
    const fs::path downloads = temp_.FsPath() / "downloads";
    const fs::path run = temp_.FsPath() / "run";
    fs::create_directories(downloads);
    fs::create_directories(run);
    const fs::path zip = downloads / "offer.zip";
    ASSERT_TRUE(
        testing_support::MakeZip(zip, {ZipEntry{"readme.txt", "r"}, ZipEntry{"setup.exe", "MZ"}}));
    const fs::path sevenZip = downloads / "offer7.exe";
    std::ofstream(sevenZip, std::ios::binary) << std::string("\x37\x7A\xBC\xAF\x27\x1C\x00\x04", 8);
    const fs::path plain = downloads / "plain.exe";
    std::ofstream(plain, std::ios::binary) << "MZ plain";

    s.tempFolder = Wide(run);
    s.downloadFolder = Wide(downloads);
    EXPECT_EQ(PrepareInstall(Entry(false, "", zip), s, false).path,
              Wide(run / "offer" / "setup.exe"));
    EXPECT_EQ(s.tempFolder, Wide(run)) << "the download manager keeps its run folder";
    EXPECT_EQ(PrepareInstall(Entry(false, "", zip), s, true).path,
              Wide(downloads / "offer" / "setup.exe"));
    EXPECT_EQ(s.tempFolder, Wide(downloads)) << "the installer's run folder is its download folder";
    EXPECT_EQ(PrepareInstall(Entry(false, "", sevenZip), s, false).path, Wide(sevenZip));
    EXPECT_EQ(PrepareInstall(Entry(false, "", plain), s, false).path, Wide(plain));
    EXPECT_FALSE(fs::exists(run / "offer7")) << "nothing is unpacked for a 7-Zip archive";
}

TEST(ExecFailedTextTest, TheMessageFollowsThePrefixAsUtf8) {
    EXPECT_EQ(ExecFailedText(L"exit code = 1"), "EXEC FAILED: exit code = 1");
    EXPECT_EQ(ExecFailedText(L"Error launching executable: 2 - Datei nicht gefunden \u00e4"),
              "EXEC FAILED: Error launching executable: 2 - Datei nicht gefunden \xc3\xa4");
}

}  // namespace
