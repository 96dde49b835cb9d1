#pragma once
// A throw-away certificate authority and the server certificates it issues, made at run time
// (EC P-256 keys, PEM files in a folder), so the TLS tests need no committed key material.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>
#include <vector>

class TestPki {
public:
    // A new authority named commonName; its certificate is written to <dir>/<fileStem>-ca.pem.
    TestPki(const std::string& dir, const std::string& fileStem, const std::string& commonName);
    ~TestPki();
    TestPki(const TestPki&) = delete;
    TestPki& operator=(const TestPki&) = delete;

    bool Ok() const { return ok; }
    const std::string& CaFile() const { return caFile; }
    // A server certificate for these DNS names and IP addresses (the subject alternative names),
    // signed by this authority: <dir>/<stem>.pem (leaf) and <dir>/<stem>-key.pem. False on failure.
    bool Issue(const std::string& stem, const std::vector<std::string>& dnsNames, const std::vector<std::string>& ips,
               std::string& certFile, std::string& keyFile);

private:
    std::string dir;
    std::string caFile;
    EVP_PKEY* caKey = nullptr;
    X509* caCert = nullptr;
    bool ok = false;
    long serial = 1;
};
