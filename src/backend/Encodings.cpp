/*
 * Turns text into the wire forms and back by handing the work to eng::Crypto and logging failures
 * here. The AES pair first passes KeyReady, then reads key and iv from Settings::Current() on each
 * call, so no key is kept in this code. Failure is reported only as an empty string.
 */
#include "backend/Encodings.h"

#include "backend/Settings.h"
#include "engine/core/Log.h"
#include "engine/platform/Crypto.h"

std::string Encodings::EncodeBase64(const std::string& inputStr) { return eng::Crypto::Base64Encode(inputStr); }

std::string Encodings::DecodeBase64(const std::string& inputStr) {
    std::string out;
    if (!eng::Crypto::Base64Decode(inputStr, out)) {
        LOG_WARN("Encodings: the text is not Base64");
        return "";
    }
    return out;
}

std::string Encodings::EncodeMD5(const std::string& inputStr) { return eng::Crypto::Md5Hex(inputStr); }

namespace {
bool KeyReady() {
    const Settings& s = Settings::Current();
    // size() counts bytes: 32 give the 256-bit key, 16 the one-block iv, so a non-ASCII character
    // counts more than once.
    if (s.aesKey.size() == 32 && s.aesIv.size() == 16) return true;
    LOG_ERROR("Encodings: aesKey must be 32 characters and aesIv 16 (settings " << Settings::EnvName("aesKey") << ", "
              << Settings::EnvName("aesIv") << ")");
    return false;
}
}  // namespace

std::string Encodings::EncodeAES(const std::string& inputData) {
    if (!KeyReady()) return "";
    const Settings& s = Settings::Current();
    std::string cipher;
    if (!eng::Crypto::AesEncrypt(inputData, s.aesKey, s.aesIv, cipher)) {
        LOG_ERROR("Encodings: AES encryption failed");
        return "";
    }
    return eng::Crypto::Base64Encode(cipher);
}

// Undoes EncodeAES in reverse order, Base64 first. An encrypted empty text also decodes to "", so
// the result alone does not tell it from a failure.
std::string Encodings::DecodeAES(const std::string& inputData) {
    if (!KeyReady()) return "";
    const Settings& s = Settings::Current();
    std::string cipher, plain;
    if (!eng::Crypto::Base64Decode(inputData, cipher)) {
        LOG_ERROR("Encodings: the AES text is not Base64");
        return "";
    }
    if (!eng::Crypto::AesDecrypt(cipher, s.aesKey, s.aesIv, plain)) {
        LOG_ERROR("Encodings: the AES text does not decrypt under the configured key (bad padding)");
        return "";
    }
    return plain;
}
