// The wire encodings under the configured AES key: round trips, and clear failures.
#include <gtest/gtest.h>

#include "backend/Encodings.h"
#include "backend/Settings.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Log.h"

// Runs the Base64, MD5 and AES functions of Encodings against known text. AES reads its key and IV
// from the settings installed by Settings::Set, and failures come back as an empty string.
TEST(Encodings, Base64AndMd5OfText) {
    eng::TestDriver app;
    EXPECT_EQ(Encodings::EncodeBase64("Sam ü"), "U2FtIMO8");
    EXPECT_EQ(Encodings::DecodeBase64("U2FtIMO8"), "Sam ü");
    EXPECT_EQ(Encodings::DecodeBase64("not base64!"), "");
    EXPECT_EQ(Encodings::EncodeMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(Encodings, AesUnderTheConfiguredKey) {
    eng::TestDriver app;
    Settings s;
    s.aesKey = "0123456789abcdefghijABCDEFGHIJ01";
    s.aesIv = "IV0123456789abcd";
    // Has to precede the first AES call, and changes to `s` count only after another Set.
    Settings::Set(s);
    std::string cipher = Encodings::EncodeAES("gold=100");
    ASSERT_FALSE(cipher.empty());
    // Shows that the text was really enciphered and not merely encoded.
    EXPECT_NE(cipher, Encodings::EncodeBase64("gold=100"));
    EXPECT_EQ(Encodings::DecodeAES(cipher), "gold=100");

    eng::Log::StartCapture();
    EXPECT_EQ(Encodings::DecodeAES("bm90IGEgY2lwaGVy"), "");  // Base64, but not a whole block
    EXPECT_TRUE(eng::Log::Contains("does not decrypt", eng::Log::Level::Error));
    s.aesKey = "short";
    Settings::Set(s);
    // A 5-character key is refused before any output is produced.
    EXPECT_EQ(Encodings::EncodeAES("gold=100"), "");
    EXPECT_TRUE(eng::Log::Contains("aesKey must be 32 characters", eng::Log::Level::Error));
    eng::Log::StopCapture();
}
