/*
 * Makes X.509 certificates with OpenSSL: the constructor builds a self-signed authority and writes
 * out its certificate, and Issue signs server certificates with the authority key kept in memory.
 * Both take the same path through the helpers: a fresh key, a bare certificate, the issuer name,
 * the extensions, the signature, then the PEM file. The signature comes after the names and
 * extensions because it covers them. Issue refuses to work unless every step of the constructor
 * succeeded, and both draw from one serial counter, so no two certificates of an authority share a
 * number.
 */
#include "tests/server/TestPki.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace {

EVP_PKEY* NewKey() { return EVP_EC_gen("P-256"); }

// The context hands OpenSSL both certificates because values such as "hash" and "keyid:always" are
// computed from them; the keys must be set first. X509_add_ext stores a copy, so ext is freed here
// either way.
bool AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) return false;
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

X509* NewCertificate(EVP_PKEY* key, const std::string& commonName, long serial) {
    X509* cert = X509_new();
    if (!cert) return nullptr;
    // The field counts from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from an hour ago, so a slightly slow clock does not find it not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24L * 3600L);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    return cert;
}

// Writes the certificate if there is one, otherwise the key, unencrypted. fclose stands first in
// the result so the file is closed even after a failed write, and a failed flush counts as
// failure.
bool WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = cert ? PEM_write_X509(f, cert) == 1
                              : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return std::fclose(f) == 0 && written;
}

}  // namespace

TestPki::TestPki(const std::string& folder, const std::string& fileStem, const std::string& commonName)
    : dir(folder), caFile(folder + "/" + fileStem + "-ca.pem") {
    caKey = NewKey();
    if (!caKey) return;
    caCert = NewCertificate(caKey, commonName, serial++);
    if (!caCert) return;
    X509_set_issuer_name(caCert, X509_get_subject_name(caCert));
    ok = AddExtension(caCert, caCert, NID_basic_constraints, "critical,CA:TRUE") &&
         AddExtension(caCert, caCert, NID_key_usage, "critical,keyCertSign,cRLSign") &&
         AddExtension(caCert, caCert, NID_subject_key_identifier, "hash") &&
         X509_sign(caCert, caKey, EVP_sha256()) > 0 && WritePem(caFile, caCert, nullptr);
}

TestPki::~TestPki() {
    X509_free(caCert);
    EVP_PKEY_free(caKey);
}

bool TestPki::Issue(const std::string& stem, const std::vector<std::string>& dnsNames, const std::vector<std::string>& ips,
                    std::string& certFile, std::string& keyFile) {
    if (!ok) return false;
    EVP_PKEY* key = NewKey();
    if (!key) return false;
    X509* cert = NewCertificate(key, dnsNames.empty() ? "server" : dnsNames.front(), serial++);
    std::string names;
    for (const auto& n : dnsNames) names += (names.empty() ? "" : ",") + std::string("DNS:") + n;
    for (const auto& ip : ips) names += (names.empty() ? "" : ",") + std::string("IP:") + ip;
    certFile = dir + "/" + stem + ".pem";
    keyFile = dir + "/" + stem + "-key.pem";
    // The chain stops at the first failure, a null cert included; the frees below accept null.
    const bool done = cert && X509_set_issuer_name(cert, X509_get_subject_name(caCert)) == 1 &&
                      AddExtension(cert, caCert, NID_basic_constraints, "critical,CA:FALSE") &&
                      AddExtension(cert, caCert, NID_ext_key_usage, "serverAuth") &&
                      AddExtension(cert, caCert, NID_authority_key_identifier, "keyid:always") &&
                      (names.empty() || AddExtension(cert, caCert, NID_subject_alt_name, names)) &&
                      X509_sign(cert, caKey, EVP_sha256()) > 0 && WritePem(certFile, cert, nullptr) &&
                      WritePem(keyFile, nullptr, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return done;
}
