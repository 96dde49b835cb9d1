/*
 * Wraps OpenSSL's EVP calls, with std::string as a byte container, so zero bytes in the data are
 * kept. Md5Hex and Base64Encode return an empty string when OpenSSL reports a failure, while
 * Base64Decode and the two AES methods return false and leave the caller's output as it was. Both
 * AES directions run through one helper that takes a direction flag.
 */
#include "engine/platform/Crypto.h"

#include <memory>

#include <openssl/evp.h>

namespace eng {

std::string Crypto::Md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return "";
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The high four bits come first: byte 0x3F gives "3F".
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string Crypto::Base64Encode(const std::string& bytes) {
    // Each started group of three bytes takes four characters: 4 bytes need 4 * ((4 + 2) / 3) = 8.
    // OpenSSL also writes a closing zero, which lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

bool Crypto::Base64Decode(const std::string& text, std::string& bytes) {
    // Empty text passes this test and decodes to no bytes.
    if (text.size() % 4 != 0) return false;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (c == '=') {
            if (i + 2 < text.size()) return false;  // padding only in the last two places
            ++padding;
        } else if (!alpha || padding > 0) {
            return false;
        }
    }
    std::string out(text.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return false;
    // OpenSSL counts padding as decoded zero bytes: "TQ==" gives n = 3, and less its 2 padding
    // characters leaves 1 byte, "M".
    out.resize(static_cast<size_t>(n) - padding);
    bytes = std::move(out);
    return true;
}

namespace {
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

bool Aes(bool encrypt, const std::string& in, const std::string& key, const std::string& iv, std::string& out) {
    if (key.size() != 32 || iv.size() != 16) return false;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1) return false;
    // Padding adds between 1 and 16 bytes when encrypting (5 bytes become 16, and 16 become 32),
    // so 32 spare bytes are enough.
    std::string buffer(in.size() + 32, '\0');
    int written = 0, last = 0;
    auto* b = reinterpret_cast<unsigned char*>(buffer.data());
    if (EVP_CipherUpdate(ctx.get(), b, &written, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1)
        return false;
    if (EVP_CipherFinal_ex(ctx.get(), b + written, &last) != 1) return false;  // bad padding
    buffer.resize(static_cast<size_t>(written + last));
    // Handed over only after the final step has passed, so a failed call never leaves partly
    // decrypted bytes with the caller.
    out = std::move(buffer);
    return true;
}
}  // namespace

bool Crypto::AesEncrypt(const std::string& plain, const std::string& key, const std::string& iv, std::string& cipher) {
    return Aes(true, plain, key, iv, cipher);
}

bool Crypto::AesDecrypt(const std::string& cipher, const std::string& key, const std::string& iv, std::string& plain) {
    return Aes(false, cipher, key, iv, plain);
}

}  // namespace eng
