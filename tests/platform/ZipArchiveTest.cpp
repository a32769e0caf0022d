// The ZIP port against each reader this build has: the one it unpacks installers with and the
// project's own. The archives are written byte by byte (support/ZipBytes), so that each field
// can be damaged on its own, and an archive a reader cannot read must be refused rather than
// misread.

#include "platform/ZipArchive.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FilePath.h"
#include "support/TempFolder.h"
#include "support/ZipBytes.h"
#include "support/ZipReaders.h"

namespace {

using namespace testing_support;

// Info-ZIP's Unicode path field for an entry stored under `stored`.
std::string UnicodePathField(std::string_view stored, std::string_view name, char version = 1) {
    std::string data(1, version);
    Put32(data, Crc32(stored));
    data += name;
    return ExtraField(0x7075, data);
}

// Thirty numbered lines, and the same deflated with Huffman codes (zlib, level 9).
std::string NumberedLines() {
    std::string text;
    for (int line = 1; line <= 30; ++line) {
        text += "line " + std::to_string(line) + ": the wizard unpacks what it downloaded\n";
    }
    return text;
}
const std::string kNumberedLinesDeflated(
    "\x95\xd3\x4b\x0a\x02\x31\x14\x05\xd1\xb9\xab\x78\x4b\xf0\xde\xf6"
    "\xbf\x9b\x60\x02\x1d\x0c\x69\xd1\x48\x83\xab\x17\x77\xd0\x35\xaf"
    "\xd9\xa1\x5a\xed\x25\x74\x8b\x31\x97\x58\xeb\x37\xbd\x72\x7c\xfa"
    "\x33\xdd\x1f\xef\x58\xe7\x34\xa2\x8e\xc8\xcb\xda\xdb\x92\x72\xc9"
    "\xbb\xf6\xaf\x8d\xea\x09\xd5\x07\x54\x1f\x51\x7d\x42\xf5\x19\xd5"
    "\x17\x54\x5f\x51\xad\x3d\xcb\x99\xa6\x18\xa7\x98\xa7\x18\xa8\x98"
    "\xa8\x18\xa9\x98\xa9\x18\xaa\x98\xaa\x99\xaa\xe1\xa3\x4c\xd5\x4c"
    "\xd5\x4c\xd5\x4c\xd5\x4c\xd5\x4c\xd5\x4c\xd5\x4c\x75\xda\xac\xfa"
    "\x03",
    129);

// Bytes that do not compress, the same on every run.
std::string Noise(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245 + 12345;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

// Every byte of an entry, or nothing when the port cannot read it.
std::optional<std::string> ReadAll(const platform::ZipArchive& archive, std::uint64_t index) {
    std::string content;
    if (!archive.ReadEntry(index, [&content](const char* data, std::size_t size) {
            content.append(data, size);
            return true;
        })) {
        return std::nullopt;
    }
    return content;
}

class ZipArchiveTest : public ::testing::TestWithParam<ZipReader> {
protected:
    std::unique_ptr<platform::ZipArchive> Open(const std::string& bytes) {
        const std::filesystem::path path = temp_.FsPath() / ("archive" + std::to_string(++count_));
        std::ofstream(path, std::ios::binary) << bytes;
        return GetParam().open(platform::FromFsPath(path));
    }

private:
    testing_support::TempFolder temp_;
    int count_ = 0;
};

TEST_P(ZipArchiveTest, StoredAndDeflatedEntriesAreReadInFull) {
    const std::string big = Noise(200000);
    Member described = Deflated("described.txt", NumberedLines(), kNumberedLinesDeflated);
    described.flags = kDataDescriptor;
    const struct {
        Member member;
        const char* why;
    } cases[] = {
        {Stored("readme.txt", "read me"), "stored"},
        {Stored("data/", ""), "a folder"},
        {Deflated("data/setup.exe", NumberedLines(), kNumberedLinesDeflated), "Huffman codes"},
        {Deflated("big.bin", big, DeflateInStoredBlocks(big)), "deflated, over several blocks"},
        {Stored("stored.bin", big), "stored, larger than one read"},
        {Stored("empty.txt", ""), "an empty file"},
        {Deflated("empty-deflated.txt", "", DeflateInStoredBlocks("")), "deflated empty file"},
        {Deflated("no-bytes.txt", "", ""), "deflated without a byte stored"},
        {described, "sums in a data descriptor after the data"},
    };
    std::vector<Member> members;
    for (const auto& c : cases) members.push_back(c.member);
    const Archive built = Build(members);
    const auto archive = Open(built.bytes);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(archive->GetEntryCount(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(archive->GetEntryName(i), cases[i].member.name) << cases[i].why;
        EXPECT_EQ(archive->GetEntrySize(i), cases[i].member.content.size()) << cases[i].why;
        EXPECT_EQ(ReadAll(*archive, i), cases[i].member.content) << cases[i].why;
        EXPECT_EQ(ReadAll(*archive, i), cases[i].member.content) << cases[i].why << ", again";
    }
}

TEST_P(ZipArchiveTest, AnArchiveIsFoundBehindAProgramAndBeforeAComment) {
    const struct {
        const char* why;
        std::string prefix;
        std::string comment;
    } cases[] = {
        {"a program before it", "MZ" + Noise(3000), ""},
        {"a comment", "", "made for the tests"},
        {"a comment holding an end signature", "",
         std::string("PK\x05\x06", 4) + std::string(18, '\xFF') + "more comment"},
        {"both", "MZ" + Noise(100), "comment"},
    };
    for (const auto& c : cases) {
        const Archive built =
            Build({Stored("setup.exe", "program"),
                   Deflated("notes.txt", NumberedLines(), kNumberedLinesDeflated)},
                  c.comment, c.prefix);
        const auto archive = Open(built.bytes);
        ASSERT_NE(archive, nullptr) << c.why;
        ASSERT_EQ(archive->GetEntryCount(), 2u) << c.why;
        EXPECT_EQ(archive->GetEntryName(0), "setup.exe") << c.why;
        EXPECT_EQ(ReadAll(*archive, 0), "program") << c.why;
        EXPECT_EQ(ReadAll(*archive, 1), NumberedLines()) << c.why;
    }
}

TEST_P(ZipArchiveTest, NamesAreReadAsUtf8) {
    std::string upperHalf;
    for (int byte = 0x80; byte <= 0xFF; ++byte) upperHalf += static_cast<char>(byte);
    const struct {
        const char* why;
        std::string stored;
        std::uint16_t flags;
        std::string extra;
        std::string expected;
    } cases[] = {
        {"ASCII", "folder/setup.exe", 0, "", "folder/setup.exe"},
        {"marked as UTF-8", "Ünïcödé/ファイル.exe", kUtf8Name, "", "Ünïcödé/ファイル.exe"},
        {"UTF-8 without the mark", "Ünïcödé/ファイル.exe", 0, "", "Ünïcödé/ファイル.exe"},
        {"code page 437", "\x8e\x84\x99\x81.txt", 0, "", "ÄäÖü.txt"},
        {"code page 437, upper half", upperHalf, 0, "",
         "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫"
         "╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0"},
        {"control characters are pictures in code page 437", "\x01\x1f\x7f", 0, "", "☺▼⌂"},
        {"tab and line ends are ASCII", "a\tb\r\n", 0, "", "a\tb\r\n"},
        {"...but pictures in a code page 437 name", "\x81\t", 0, "", "ü○"},
        {"a NUL becomes a space", std::string("a\0b.txt", 7), 0, "", "a b.txt"},
        {"empty", "", 0, "", ""},
        {"Unicode path field", "setup?.exe", 0, UnicodePathField("setup?.exe", "setup€.exe"),
         "setup€.exe"},
        {"Unicode path field after another field", "setup?.exe", 0,
         ExtraField(0x5455, std::string("\x01\x00\x00\x00\x00", 5)) +
             UnicodePathField("setup?.exe", "setup€.exe"),
         "setup€.exe"},
        {"Unicode path field of another name", "setup?.exe", 0,
         UnicodePathField("renamed.exe", "setup€.exe"), "setup?.exe"},
        {"Unicode path field of an unknown version", "setup?.exe", 0,
         UnicodePathField("setup?.exe", "setup€.exe", 2), "setup?.exe"},
        {"Unicode path field that is no UTF-8", "setup?.exe", 0,
         UnicodePathField("setup?.exe", "setup\x80.exe"), "setup?.exe"},
        {"Unicode path field without a name", "setup?.exe", 0, UnicodePathField("setup?.exe", ""),
         "setup?.exe"},
    };
    for (const auto& c : cases) {
        Member member = Stored(c.stored, "content");
        member.flags = c.flags;
        member.extra = c.extra;
        const auto archive = Open(Build({member}).bytes);
        ASSERT_NE(archive, nullptr) << c.why;
        EXPECT_EQ(archive->GetEntryName(0), c.expected) << c.why;
        EXPECT_EQ(ReadAll(*archive, 0), "content") << c.why;
    }
}

TEST_P(ZipArchiveTest, DamagedArchivesAreNotOpened) {
    Member withExtra = Stored("setup.exe", "program");
    withExtra.extra = ExtraField(0xCAFE, "abcd");
    const Archive good = Build({withExtra, Stored("readme.txt", "read me")});
    ASSERT_NE(Open(good.bytes), nullptr);
    const std::size_t end = good.endRecord;
    const std::size_t first = good.centralRecords[0];
    const std::size_t last = good.centralRecords[1];
    const struct {
        const char* why;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"cut in half", [](std::string& b) { b.resize(b.size() / 2); }},
        {"end record cut short", [](std::string& b) { b.resize(b.size() - 5); }},
        {"no end record", [&](std::string& b) { b[end] = 'X'; }},
        {"on a second disk", [&](std::string& b) { Set16(b, end + kEndThisDisk, 1); }},
        {"directory on another disk",
         [&](std::string& b) { Set16(b, end + kEndDirectoryDisk, 1); }},
        {"entries here differ from all entries",
         [&](std::string& b) { Set16(b, end + kEndEntriesHere, 1); }},
        {"more entries recorded than there are",
         [&](std::string& b) {
             Set16(b, end + kEndEntriesHere, 3);
             Set16(b, end + kEndEntries, 3);
         }},
        {"fewer entries recorded than there are",
         [&](std::string& b) {
             Set16(b, end + kEndEntriesHere, 1);
             Set16(b, end + kEndEntries, 1);
         }},
        {"directory runs into the end record",
         [&](std::string& b) {
             Set32(b, end + kEndDirectorySize, Get32(b, end + kEndDirectorySize) + 1);
         }},
        {"directory offset off by one",
         [&](std::string& b) {
             Set32(b, end + kEndDirectoryOffset, Get32(b, end + kEndDirectoryOffset) + 1);
         }},
        {"directory record without its signature", [&](std::string& b) { b[last] = 'X'; }},
        {"name runs past the directory",
         [&](std::string& b) { Set16(b, last + kCentralNameLength, 40); }},
        {"comment longer than what follows",
         [&](std::string& b) { Set16(b, end + kEndCommentLength, 10); }},
        {"extra field longer than its space",
         [&](std::string& b) { Set16(b, first + 46 + 9 + 2, 5); }},
        {"size in a ZIP64 field that is not there",
         [&](std::string& b) { Set32(b, last + kCentralSize, 0xFFFFFFFF); }},
        {"offset in a ZIP64 field that is not there",
         [&](std::string& b) { Set32(b, last + kCentralLocalOffset, 0xFFFFFFFF); }},
    };
    for (const auto& c : cases) {
        std::string bytes = good.bytes;
        c.damage(bytes);
        EXPECT_EQ(Open(bytes), nullptr) << c.why;
    }

    Member misnamed = Stored(
        "\x81"
        "ber.txt",
        "content");
    misnamed.flags = kUtf8Name;
    EXPECT_EQ(Open(Build({misnamed}).bytes), nullptr) << "a name marked as UTF-8 that is not";
    EXPECT_EQ(Open(std::string(21, '\0')), nullptr) << "shorter than an end record";
    EXPECT_EQ(Open("MZ" + Noise(5000)), nullptr) << "a program";
}

TEST_P(ZipArchiveTest, DamagedEntriesAreNotReadAndTheOthersAre) {
    const std::string big = Noise(100000);
    const Archive good = Build({Stored("readme.txt", "read me"),
                                Stored("setup.exe", "first half of the program|second half"),
                                Deflated("notes.txt", NumberedLines(), kNumberedLinesDeflated),
                                Deflated("big.bin", big, DeflateInStoredBlocks(big))});
    const std::size_t stored = good.centralRecords[1];
    const std::size_t deflated = good.centralRecords[2];
    const std::size_t blocks = good.centralRecords[3];
    const struct {
        const char* why;
        std::size_t entry;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"a stored byte changed", 1, [&](std::string& b) { b[good.data[1] + 20] ^= 0x20; }},
        {"a deflated byte changed", 2, [&](std::string& b) { b[good.data[2] + 60] ^= 0x01; }},
        {"an invalid deflate block", 2, [&](std::string& b) { b[good.data[2]] = '\x07'; }},
        {"a byte changed in a later block", 3,
         [&](std::string& b) { b[good.data[3] + 90000] ^= 0x01; }},
        {"checksum recorded wrong", 1,
         [&](std::string& b) {
             Set32(b, stored + kCentralCrc, Get32(b, stored + kCentralCrc) ^ 1);
         }},
        {"stored size recorded larger", 1,
         [&](std::string& b) {
             Set32(b, stored + kCentralSize, Get32(b, stored + kCentralSize) + 1);
         }},
        {"stored size recorded smaller", 1,
         [&](std::string& b) {
             Set32(b, stored + kCentralSize, Get32(b, stored + kCentralSize) - 1);
         }},
        {"deflate stream cut short", 3,
         [&](std::string& b) { Set32(b, blocks + kCentralCompressedSize, 70000); }},
        {"stored bytes past the end of the file", 1,
         [&](std::string& b) {
             Set32(b, stored + kCentralCompressedSize, 0x7FFFFFF0);
             Set32(b, stored + kCentralSize, 0x7FFFFFF0);
         }},
        {"local header elsewhere", 1,
         [&](std::string& b) { Set32(b, stored + kCentralLocalOffset, good.data[1]); }},
        {"local name longer than the central one", 1,
         [&](std::string& b) { Set16(b, good.localHeaders[1] + kLocalNameLength, 14); }},
        {"bzip2, which the wizard does not read", 1,
         [&](std::string& b) { Set16(b, stored + kCentralMethod, 12); }},
        {"Deflate64, which the wizard does not read", 2,
         [&](std::string& b) { Set16(b, deflated + kCentralMethod, 9); }},
        {"encrypted", 1, [&](std::string& b) { Set16(b, stored + kCentralFlags, 1); }},
        {"encrypted, deflated", 2, [&](std::string& b) { Set16(b, deflated + kCentralFlags, 1); }},
    };
    for (const auto& c : cases) {
        std::string bytes = good.bytes;
        c.damage(bytes);
        const auto archive = Open(bytes);
        ASSERT_NE(archive, nullptr) << c.why;
        EXPECT_EQ(ReadAll(*archive, c.entry), std::nullopt) << c.why;
        EXPECT_EQ(ReadAll(*archive, 0), "read me") << c.why << ": the other entries still read";
    }
}

// Of a deflated entry, libzip checks the checksum only; the project's reader checks the size
// as well. Either way the bytes that come out are the entry's, whole.
TEST_P(ZipArchiveTest, ADeflatedEntryRecordedWithAnotherSizeIsRefusedOrReadWhole) {
    for (const int difference : {-1, 1, 1000}) {
        Archive built = Build({Deflated("notes.txt", NumberedLines(), kNumberedLinesDeflated)});
        const std::size_t size = built.centralRecords[0] + kCentralSize;
        Set32(built.bytes, size, Get32(built.bytes, size) + difference);
        const auto archive = Open(built.bytes);
        ASSERT_NE(archive, nullptr) << difference;
        const std::optional<std::string> content = ReadAll(*archive, 0);
        if (content) {
            EXPECT_EQ(*content, NumberedLines()) << difference;
        }
    }
}

TEST_P(ZipArchiveTest, ReadingStopsWhenTheSinkRefuses) {
    const std::string big = Noise(300000);
    const auto archive = Open(Build({Stored("stored.bin", big),
                                     Deflated("deflated.bin", big, DeflateInStoredBlocks(big))})
                                  .bytes);
    ASSERT_NE(archive, nullptr);
    for (std::uint64_t index = 0; index < 2; ++index) {
        for (const int refusedCall : {1, 2}) {
            int calls = 0;
            std::string passed;
            EXPECT_FALSE(archive->ReadEntry(index, [&](const char* data, std::size_t size) {
                passed.append(data, size);
                return ++calls < refusedCall;
            })) << index;
            EXPECT_EQ(calls, refusedCall) << index;
            EXPECT_EQ(passed, big.substr(0, passed.size())) << index << ": in order";
        }
    }
}

TEST_P(ZipArchiveTest, IndexesPastTheLastEntryGiveNothing) {
    const auto archive = Open(Build({Stored("setup.exe", "program")}).bytes);
    ASSERT_NE(archive, nullptr);
    for (const std::uint64_t index : {std::uint64_t{1}, std::uint64_t{1} << 32}) {
        EXPECT_EQ(archive->GetEntryName(index), std::nullopt) << index;
        EXPECT_EQ(archive->GetEntrySize(index), std::nullopt) << index;
        EXPECT_FALSE(archive->ReadEntry(index, [](const char*, std::size_t) { return true; }))
            << index;
    }
}

// A one-entry archive in the forms of ZIP64: the entry's sizes and offset in its ZIP64 field
// when `inField`, the directory found through a ZIP64 end record when `zip64End` (as Info-ZIP's
// zip writes what it reads from a pipe), and where the records start.
struct Zip64Archive {
    std::string bytes;
    std::size_t centralRecord = 0;
    std::size_t zip64End = 0;
    std::size_t locator = 0;
};

constexpr std::size_t kZip64EndEntriesHere = 24;
constexpr std::size_t kZip64EndEntries = 32;
constexpr std::size_t kZip64EndDirectorySize = 40;
constexpr std::size_t kLocatorDisk = 4;
constexpr std::size_t kLocatorOffset = 8;

Zip64Archive BuildZip64(const std::string& content, bool inField, bool zip64End) {
    Zip64Archive archive;
    std::string& out = archive.bytes;
    const std::uint32_t recorded =
        inField ? 0xFFFFFFFF : static_cast<std::uint32_t>(content.size());
    std::string localSizes;
    Put64(localSizes, content.size());
    Put64(localSizes, content.size());
    const std::string localExtra = inField ? ExtraField(0x0001, localSizes) : "";
    Put32(out, 0x04034b50);
    Put16(out, 45);
    Put16(out, 0);
    Put16(out, kStored);
    Put32(out, 0x00210000);
    Put32(out, Crc32(content));
    Put32(out, recorded);
    Put32(out, recorded);
    Put16(out, 9);
    Put16(out, static_cast<std::uint32_t>(localExtra.size()));
    out += "setup.exe";
    out += localExtra;
    out += content;

    std::string centralValues;
    Put64(centralValues, content.size());
    Put64(centralValues, content.size());
    Put64(centralValues, 0);
    const std::string centralExtra = inField ? ExtraField(0x0001, centralValues) : "";
    const std::size_t directory = out.size();
    archive.centralRecord = out.size();
    Put32(out, 0x02014b50);
    Put16(out, 45);
    Put16(out, 45);
    Put16(out, 0);
    Put16(out, kStored);
    Put32(out, 0x00210000);
    Put32(out, Crc32(content));
    Put32(out, recorded);
    Put32(out, recorded);
    Put16(out, 9);
    Put16(out, static_cast<std::uint32_t>(centralExtra.size()));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, 0);
    Put32(out, inField ? 0xFFFFFFFF : 0);
    out += "setup.exe";
    out += centralExtra;
    const std::size_t directorySize = out.size() - directory;

    if (zip64End) {
        archive.zip64End = out.size();
        Put32(out, 0x06064b50);
        Put64(out, 44);
        Put16(out, 45);
        Put16(out, 45);
        Put32(out, 0);
        Put32(out, 0);
        Put64(out, 1);
        Put64(out, 1);
        Put64(out, directorySize);
        Put64(out, directory);
        archive.locator = out.size();
        Put32(out, 0x07064b50);
        Put32(out, 0);
        Put64(out, archive.zip64End);
        Put32(out, 1);
    }
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, zip64End ? 0xFFFF : 1);
    Put16(out, zip64End ? 0xFFFF : 1);
    Put32(out, zip64End ? 0xFFFFFFFF : static_cast<std::uint32_t>(directorySize));
    Put32(out, zip64End ? 0xFFFFFFFF : static_cast<std::uint32_t>(directory));
    Put16(out, 0);
    return archive;
}

TEST_P(ZipArchiveTest, Zip64RecordsAreRead) {
    const struct {
        const char* why;
        bool inField;
        bool zip64End;
    } cases[] = {
        {"ZIP64 end record, values in the directory record", false, true},
        {"values in the ZIP64 field, classic end record", true, false},
        {"both", true, true},
    };
    for (const auto& c : cases) {
        const auto archive = Open(BuildZip64("program", c.inField, c.zip64End).bytes);
        ASSERT_NE(archive, nullptr) << c.why;
        ASSERT_EQ(archive->GetEntryCount(), 1u) << c.why;
        EXPECT_EQ(archive->GetEntryName(0), "setup.exe") << c.why;
        EXPECT_EQ(ReadAll(*archive, 0), "program") << c.why;
    }
}

TEST_P(ZipArchiveTest, DamagedZip64RecordsAreNotOpened) {
    const Zip64Archive good = BuildZip64("program", true, true);
    ASSERT_NE(Open(good.bytes), nullptr);
    const struct {
        const char* why;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"ZIP64 end record without its signature", [&](std::string& b) { b[good.zip64End] = 'X'; }},
        {"locator points past itself",
         [&](std::string& b) {
             Set32(b, good.locator + kLocatorOffset, static_cast<std::uint32_t>(good.locator));
         }},
        {"ZIP64 end record on another disk",
         [&](std::string& b) { Set32(b, good.locator + kLocatorDisk, 1); }},
        {"entries here differ from all entries",
         [&](std::string& b) { Set32(b, good.zip64End + kZip64EndEntriesHere, 2); }},
        {"more entries recorded than there are",
         [&](std::string& b) {
             Set32(b, good.zip64End + kZip64EndEntriesHere, 2);
             Set32(b, good.zip64End + kZip64EndEntries, 2);
         }},
        {"directory runs into the ZIP64 end record",
         [&](std::string& b) {
             Set32(b, good.zip64End + kZip64EndDirectorySize,
                   Get32(b, good.zip64End + kZip64EndDirectorySize) + 1);
         }},
        {"no ZIP64 field for the values left to it",
         [&](std::string& b) { Set16(b, good.centralRecord + 46 + 9, 0x0002); }},
    };
    for (const auto& c : cases) {
        std::string bytes = good.bytes;
        c.damage(bytes);
        EXPECT_EQ(Open(bytes), nullptr) << c.why;
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ZipArchiveTest, ::testing::ValuesIn(ZipReaders()),
                         [](const ::testing::TestParamInfo<ZipReader>& reader) {
                             return reader.param.name;
                         });

}  // namespace
