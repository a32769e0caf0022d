#include "api/Sha256Checksum.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Digest.h"

namespace {

const std::string kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

std::vector<std::uint8_t> DigestOf(const std::string& text) {
    return platform::ComputeHash(platform::HashAlgorithm::Sha256, text);
}

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Exactly 64 hexadecimal digits, in any case, make a checksum; anything else makes one that
// is there but matches nothing, so it can never be mistaken for no checksum at all.
TEST(Sha256ChecksumTest, OnlySixtyFourHexadecimalDigitsAreUsable) {
    const struct {
        const char* name;
        std::string text;
        bool usable;
    } cases[] = {
        {"lower case", kAbc, true},
        {"upper case", Upper(kAbc), true},
        {"mixed case", Upper(kAbc.substr(0, 32)) + kAbc.substr(32), true},
        {"empty", "", false},
        {"one digit short", kAbc.substr(1), false},
        {"one digit more", kAbc + "0", false},
        {"a letter past f", "g" + kAbc.substr(1), false},
        {"a space inside", kAbc.substr(0, 31) + " " + kAbc.substr(32), false},
        {"surrounded by spaces", " " + kAbc.substr(2) + " ", false},
        {"with a 0x prefix", "0x" + kAbc.substr(2), false},
        {"a NUL inside", kAbc.substr(0, 10) + std::string(1, '\0') + kAbc.substr(11), false},
        {"the digest in base 64", "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=", false},
        {"a SHA-1 digest", "a9993e364706816aba3e25717850c26c9cd0d89d", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sha256Checksum checksum = Sha256Checksum::FromHex(c.text);
        EXPECT_TRUE(checksum.IsPresent());
        EXPECT_EQ(checksum.IsUsable(), c.usable);
        EXPECT_EQ(checksum.Matches(DigestOf("abc")), c.usable);
    }
}

TEST(Sha256ChecksumTest, MatchesOnlyItsOwnDigest) {
    const Sha256Checksum checksum = Sha256Checksum::FromHex(kAbc);
    EXPECT_TRUE(checksum.Matches(DigestOf("abc")));
    EXPECT_FALSE(checksum.Matches(DigestOf("abd")));
    // A digest cut short or run long is not the same digest, even where its bytes agree.
    std::vector<std::uint8_t> digest = DigestOf("abc");
    digest.pop_back();
    EXPECT_FALSE(checksum.Matches(digest));
    digest = DigestOf("abc");
    digest.push_back(0);
    EXPECT_FALSE(checksum.Matches(digest));
    EXPECT_FALSE(checksum.Matches({}));
}

TEST(Sha256ChecksumTest, NoChecksumIsNeitherPresentNorMatching) {
    const Sha256Checksum none;
    EXPECT_FALSE(none.IsPresent());
    EXPECT_FALSE(none.IsUsable());
    EXPECT_FALSE(none.Matches(DigestOf("abc")));
    EXPECT_NE(none, Sha256Checksum::FromHex(""));
}

}  // namespace
