/*
 * Checks r4::sha256Hex against a table of messages with their expected lowercase hex digests,
 * hashing each message's bytes by pointer and length.
 */
#include "journal/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// FIPS 180-4's examples, the lengths around the padding's one-or-two-block edge, and a
// whole image's size.
TEST(Sha256, KnownDigests) {
    std::string image;
    // Builds 32768 bytes where byte i is i mod 256, so the pattern repeats every 256 bytes; for
    // example, byte 300 holds 44.
    for (int i = 0; i < 32768; ++i) image += static_cast<char>(i % 256);
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {image, "e11360251d1173650cdcd20f111d8f1ca2e412f572e8b36a4dc067121c1799b8"},
    };
    // A failure prints the message's size rather than its text, which tells apart the cases built
    // from repeated 'a' and the binary image.
    for (const auto& c : cases)
        EXPECT_EQ(r4::sha256Hex(c.message.data(), c.message.size()), c.digest)
            << c.message.size() << " bytes";
}

}  // namespace
