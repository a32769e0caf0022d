#include "platform/Digest.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::HashAlgorithm;
using platform::Hasher;

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

// A digest fed in pieces is the digest of the whole, however the pieces fall: one at a time,
// empty pieces among them, pieces that split a 64-byte block anywhere.
TEST(DigestTest, PiecesGiveTheDigestOfTheWhole) {
    const std::string million(1'000'000, 'a');
    const struct {
        const char* name;
        HashAlgorithm algorithm;
        std::string text;
        std::size_t piece;  // 0: one Update with everything
        const char* digest;
    } cases[] = {
        {"SHA-256 of nothing, no piece", HashAlgorithm::Sha256, "", 0,
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"SHA-256 of abc", HashAlgorithm::Sha256, "abc", 0,
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"SHA-256 of abc byte by byte", HashAlgorithm::Sha256, "abc", 1,
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"SHA-256, two blocks in pieces of 7", HashAlgorithm::Sha256,
         "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 7,
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"SHA-256 of a million a in pieces of 4096", HashAlgorithm::Sha256, million, 4096,
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"SHA-256 of a million a in pieces of 65", HashAlgorithm::Sha256, million, 65,
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"MD5 of message digest in pieces of 3", HashAlgorithm::Md5, "message digest", 3,
         "f96b697d7cb7938d525a2f31aaf161d0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Hasher hasher(c.algorithm);
        if (c.piece == 0) {
            hasher.Update(c.text);
        } else {
            for (std::size_t at = 0; at < c.text.size(); at += c.piece) {
                hasher.Update(std::string_view(c.text).substr(at, c.piece));
                hasher.Update({});
            }
        }
        EXPECT_EQ(Hex(hasher.Finish()), c.digest);
        EXPECT_EQ(Hex(platform::ComputeHash(c.algorithm, c.text)), c.digest);
    }
}

// Each hasher has its own state: two at once do not mix.
TEST(DigestTest, HashersAreIndependent) {
    Hasher first(HashAlgorithm::Sha256);
    Hasher second(HashAlgorithm::Sha256);
    first.Update("a");
    second.Update("x");
    first.Update("bc");
    EXPECT_EQ(Hex(first.Finish()),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Hex(second.Finish()), Hex(platform::ComputeHash(HashAlgorithm::Sha256, "x")));
}

}  // namespace
