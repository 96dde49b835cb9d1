#pragma once
// The encodings used on the wire: Base64 of UTF-8 text, the MD5 digest (upper-case hex) and AES-256-CBC
// with PKCS7 padding under the configured key and initialisation vector (Settings aesKey, aesIv).
#include <string>

class Encodings {
public:
    static std::string EncodeBase64(const std::string& inputStr);
    // "" (with a warning) for text that is not Base64.
    static std::string DecodeBase64(const std::string& inputStr);
    static std::string EncodeMD5(const std::string& inputStr);
    // The Base64 text of the ciphertext; "" with an error line when the key or iv is not set or
    // not 32 / 16 characters.
    static std::string EncodeAES(const std::string& inputData);
    // Base64 in, plain text out; "" with an error line for a bad text, key or padding.
    static std::string DecodeAES(const std::string& inputData);
};
