#pragma once
// Digests and ciphers the game puts on the wire: MD5, Base64 and AES-256-CBC with PKCS7 padding.
// The default implementation is OpenSSL's.
#include <string>

namespace eng {

class Crypto {
public:
    // MD5 of the bytes as 32 hex digits, upper case.
    static std::string Md5Hex(const std::string& bytes);
    // Standard alphabet with "=" padding, no line breaks.
    static std::string Base64Encode(const std::string& bytes);
    // False for text that is not whole Base64 (bad characters, wrong length or padding).
    static bool Base64Decode(const std::string& text, std::string& bytes);
    // AES-256-CBC, PKCS7 padding. key must be 32 bytes and iv 16; false otherwise, and when
    // decryption finds a bad padding.
    static bool AesEncrypt(const std::string& plain, const std::string& key, const std::string& iv,
                           std::string& cipher);
    static bool AesDecrypt(const std::string& cipher, const std::string& key, const std::string& iv,
                           std::string& plain);
};

}  // namespace eng
