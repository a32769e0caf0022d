#include "platform/Files.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FilePath.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "support/DeletionBlocker.h"
#include "support/Links.h"
#include "support/TempFolder.h"

namespace {

// The file calls of the platform the tests were built for, in a folder of the test's.
class FilesTest : public ::testing::Test {
protected:
    std::wstring PathOf(const std::wstring& name) const {
        return folder_.Path() + platform::kPathSeparator + name;
    }
    void Write(const std::wstring& name, const std::string& bytes) const {
        std::ofstream(folder_.FsPath() / name, std::ios::binary) << bytes;
    }

    testing_support::TempFolder folder_;
    std::shared_ptr<const platform::Files> files_ = platform::GetFiles();
};

TEST_F(FilesTest, ReadFileStartGivesTheFirstBytesOfAFile) {
    const std::string large(200000, 'x');
    const struct {
        const char* why;
        std::string content;
        std::size_t count;
        std::string expected;
    } cases[] = {
        {"the first bytes", "MZ\x90 program", 2, "MZ"},
        {"a shorter file whole", "PK\x03", 6, "PK\x03"},
        {"an empty file", "", 6, ""},
        {"NUL, Ctrl+Z and CR LF as they are", std::string("\0\xff\x1a\r\n", 5), 5,
         std::string("\0\xff\x1a\r\n", 5)},
        {"none asked for", "content", 0, ""},
        {"more than one read may return", large + "tail", large.size() + 2, large + "ta"},
    };
    for (const auto& c : cases) {
        Write(L"download.bin", c.content);
        EXPECT_EQ(files_->ReadFileStart(PathOf(L"download.bin"), c.count),
                  std::optional<std::string>(c.expected))
            << c.why;
    }
}

TEST_F(FilesTest, ReadFileStartReadsAFileOthersStillWrite) {
    std::ofstream writer(folder_.FsPath() / "download.bin", std::ios::binary);
    writer << "PK\x03\x04 more to come";
    writer.flush();
    EXPECT_EQ(files_->ReadFileStart(PathOf(L"download.bin"), 4),
              std::optional<std::string>("PK\x03\x04"));
}

TEST_F(FilesTest, ReadFileStartGivesNothingForWhatIsNoReadableFile) {
    std::filesystem::create_directory(folder_.FsPath() / "folder");
    EXPECT_EQ(files_->ReadFileStart(PathOf(L"missing.bin"), 6), std::nullopt);
    EXPECT_EQ(files_->ReadFileStart(PathOf(L"folder"), 6), std::nullopt);
}

TEST_F(FilesTest, CreateDirectoryMakesOneFolder) {
    ASSERT_TRUE(files_->CreateDirectory(PathOf(L"offer")));
    EXPECT_TRUE(std::filesystem::is_directory(folder_.FsPath() / "offer"));
    ASSERT_TRUE(files_->CreateDirectory(PathOf(L"offer") + platform::kPathSeparator + L"inner"));
    EXPECT_TRUE(std::filesystem::is_directory(folder_.FsPath() / "offer" / "inner"));
}

// Every case fails; only a name already taken, by a folder or a file, says so by its code.
TEST_F(FilesTest, CreateDirectoryTellsANameAlreadyTakenFromOtherFailures) {
    std::filesystem::create_directory(folder_.FsPath() / "folder");
    Write(L"file", "content");
    const struct {
        std::wstring path;
        bool alreadyExists;
    } cases[] = {
        {PathOf(L"folder"), true},
        {PathOf(L"file"), true},
        {PathOf(L"missing") + platform::kPathSeparator + L"offer", false},
        {PathOf(L"what?"), false},
        {PathOf(L"any*"), false},
        {PathOf(L"a|b"), false},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(files_->CreateDirectory(c.path)) << platform::EncodeUtf8(c.path);
        EXPECT_EQ(files_->IsAlreadyExists(files_->GetLastError()), c.alreadyExists)
            << platform::EncodeUtf8(c.path);
    }
    EXPECT_EQ(files_->ReadFileStart(PathOf(L"file"), 16), std::optional<std::string>("content"))
        << "the file in the way is left as it was";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.FsPath()),
                            std::filesystem::directory_iterator()),
              2)
        << "no folder of a refused name";
}

// A file is only ever made new: whatever has its name already stays as it was, and nothing is
// made or written where a link of that name points.
TEST_F(FilesTest, CreateFileMakesOnlyNewFiles) {
    const std::filesystem::path outside = folder_.FsPath() / "outside";
    std::filesystem::create_directory(outside);
    std::ofstream(outside / "thesis.docx") << "the user's";
    std::filesystem::create_directory(folder_.FsPath() / "folder");
    Write(L"file", "previous");
    const struct {
        const char* what;
        std::wstring name;
        // Where a link of that name points; none: no link.
        std::optional<std::filesystem::path> linkTarget;
    } cases[] = {
        {"a file", L"file", std::nullopt},
        {"a folder", L"folder", std::nullopt},
        {"a link to a file", L"to-file", outside / "thesis.docx"},
        {"a link to nothing", L"to-nothing", outside / "made-through-the-link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.linkTarget &&
            !testing_support::MakeFileLink(*c.linkTarget, folder_.FsPath() / c.name)) {
            std::cout << "this system makes no links here: not tried with " << c.what << "\n";
            continue;
        }
        EXPECT_EQ(files_->CreateFile(PathOf(c.name)), nullptr);
        EXPECT_TRUE(files_->IsAlreadyExists(files_->GetLastError()));
    }
    EXPECT_EQ(files_->ReadFileStart(PathOf(L"file"), 16), std::optional<std::string>("previous"));
    EXPECT_EQ(files_->ReadFileStart(platform::FromFsPath(outside / "thesis.docx"), 16),
              std::optional<std::string>("the user's"));
    EXPECT_FALSE(std::filesystem::exists(outside / "made-through-the-link"));

    std::unique_ptr<platform::WritableFile> file = files_->CreateFile(PathOf(L"new.exe"));
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->Write("program", 7));
    ASSERT_TRUE(file->Close());
    EXPECT_EQ(files_->ReadFileStart(PathOf(L"new.exe"), 16), std::optional<std::string>("program"));
}

// A folder with things in it, beside a folder of the user's that links in it point to.
class DeleteTreeTest : public FilesTest {
protected:
    std::filesystem::path Tree() const { return folder_.FsPath() / "tree"; }
    std::filesystem::path Outside() const { return folder_.FsPath() / "outside"; }
    static void WriteAt(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    void SetUp() override {
        WriteAt(Tree() / "setup.exe");
        WriteAt(Tree() / "offer" / "installer.exe");
        WriteAt(Tree() / "offer" / "unpacked" / "deep" / "file.dll");
        std::filesystem::create_directories(Tree() / "empty");
        WriteAt(Outside() / "thesis.docx");
        WriteAt(Outside() / "chapters" / "one.docx");
    }
    void ExpectOutsideIntact() const {
        EXPECT_TRUE(std::filesystem::exists(Outside() / "thesis.docx"));
        EXPECT_TRUE(std::filesystem::exists(Outside() / "chapters" / "one.docx"));
    }
};

TEST_F(DeleteTreeTest, DeletesTheFolderWithEverythingInIt) {
    const std::optional<platform::TreeDeletion> deletion =
        files_->DeleteTree(platform::FromFsPath(Tree()));
    ASSERT_TRUE(deletion.has_value());
    EXPECT_TRUE(deletion->removed);
    EXPECT_TRUE(deletion->failures.empty());
    EXPECT_FALSE(std::filesystem::exists(Tree()));
    ExpectOutsideIntact();
}

// Links at any depth go as links; nothing is deleted, and nothing made, where they point.
TEST_F(DeleteTreeTest, RemovesLinksAsLinks) {
    const struct {
        std::filesystem::path link;
        std::filesystem::path target;
        bool toFolder;
    } links[] = {
        {Tree() / "linked-folder", Outside(), true},
        {Tree() / "offer" / "unpacked" / "deep" / "linked-folder", Outside() / "chapters", true},
        {Tree() / "offer" / "linked-file", Outside() / "thesis.docx", false},
        {Tree() / "dangling", Outside() / "missing.docx", false},
    };
    for (const auto& l : links) {
        const bool made = l.toFolder ? testing_support::MakeFolderLink(l.target, l.link)
                                     : testing_support::MakeFileLink(l.target, l.link);
        if (!made) GTEST_SKIP() << "this system makes no links here";
    }
    const std::optional<platform::TreeDeletion> deletion =
        files_->DeleteTree(platform::FromFsPath(Tree()));
    ASSERT_TRUE(deletion.has_value());
    EXPECT_TRUE(deletion->removed);
    EXPECT_TRUE(deletion->failures.empty());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Tree())));
    ExpectOutsideIntact();
    EXPECT_FALSE(std::filesystem::exists(Outside() / "missing.docx"));
}

// Only a folder is deleted; a link that has a folder's name is not that folder.
TEST_F(DeleteTreeTest, DoesNothingToWhatIsNoFolder) {
    const bool linked = testing_support::MakeFolderLink(Outside(), folder_.FsPath() / "link");
    const struct {
        const char* what;
        std::filesystem::path path;
    } cases[] = {
        {"nothing", folder_.FsPath() / "missing"},
        {"a file", Tree() / "setup.exe"},
        {"a link to a folder", folder_.FsPath() / "link"},
    };
    for (const auto& c : cases) {
        if (!linked && c.path.filename() == "link") continue;
        EXPECT_EQ(files_->DeleteTree(platform::FromFsPath(c.path)), std::nullopt) << c.what;
    }
    EXPECT_TRUE(std::filesystem::exists(Tree() / "setup.exe"));
    if (linked) {
        EXPECT_TRUE(testing_support::IsLink(folder_.FsPath() / "link"));
    }
    ExpectOutsideIntact();
}

// What cannot be deleted now is reported with the system's reason, and its folders with theirs;
// everything else goes.
TEST_F(DeleteTreeTest, ReportsWhatCannotBeDeleted) {
    const std::filesystem::path locked = Tree() / "offer" / "installer.exe";
    // Where the whole folder is kept, nothing else is in it.
    std::filesystem::rename(Tree() / "offer" / "unpacked", folder_.FsPath() / "unpacked");
    std::optional<platform::TreeDeletion> deletion;
    {
        const testing_support::DeletionBlocker blocker(locked);
        if (!blocker.Blocking()) GTEST_SKIP() << "nothing keeps a file here";
        deletion = files_->DeleteTree(platform::FromFsPath(Tree()));
    }
    ASSERT_TRUE(deletion.has_value());
    EXPECT_FALSE(deletion->removed);
    ASSERT_EQ(deletion->failures.size(), 2u);
    EXPECT_EQ(deletion->failures[0].path, platform::FromFsPath(locked));
    EXPECT_TRUE(files_->IsDeniedOrInUse(deletion->failures[0].error));
    EXPECT_EQ(deletion->failures[1].path, platform::FromFsPath(Tree() / "offer"))
        << "the folder that holds it, after it";
    EXPECT_TRUE(std::filesystem::exists(locked));
    EXPECT_FALSE(std::filesystem::exists(Tree() / "setup.exe"));
    EXPECT_FALSE(std::filesystem::exists(Tree() / "empty"));
}

}  // namespace
