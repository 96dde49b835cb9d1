// The platform's transport against a real local server, and the crypto's known-answer vectors.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform/Crypto.h"
#include "engine/platform/Http.h"
#include "tests/engine/TestHttpServer.h"

using eng::Crypto;
using eng::Http;
using eng::HttpRequest;
using eng::HttpResult;

namespace {

// Checks Crypto against fixed input and output pairs, and Http against a local server that each
// server test's fixture owns. The hex helpers convert between readable vectors and raw bytes. Http
// completes by polling: Start takes a request and a callback, and the callback runs from a later
// Poll, so Transfer starts a request and polls until it has the result. The server tests then
// compare that result with what the server's handler sent and with the requests the server saw.
std::string FromHex(const std::string& hex) {
    std::string out;
    // Two digits make one byte, so "f5" becomes 245. An odd last digit is dropped, and stoi throws
    // on a pair that does not start with a hex digit.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::string ToHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The bytes must be read as unsigned: 0xf5 gives the indices 15 and 5, while a negative char
    // would index before the digits.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Polls until the transfer completed; a bound on the loop, not a timing assertion.
HttpResult Transfer(Http& http, HttpRequest request) {
    HttpResult result;
    bool done = false;
    // The result is copied out because the callback gets just a reference to it.
    http.Start(std::move(request), [&](const HttpResult& r) {
        result = r;
        done = true;
    });
    // With a millisecond of sleep per round this gives a transfer at least a minute. The second
    // check of done skips the sleep once the answer is in.
    for (int i = 0; i < 60000 && !done; ++i) {
        http.Poll();
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // If the bound runs out this records a failure and the caller still gets a default result.
    EXPECT_TRUE(done);
    return result;
}

HttpRequest Get(const std::string& url) {
    HttpRequest r;
    r.url = url;
    return r;
}

}  // namespace

// The digests are expected in upper case, unlike the output of ToHex, and empty input has a digest
// too.
TEST(Crypto, Md5KnownAnswers) {
    EXPECT_EQ(Crypto::Md5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(Crypto::Md5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Crypto::Md5Hex("The quick brown fox jumps over the lazy dog"), "9E107D9D372BB6826BD81D3542A419D6");
}

TEST(Crypto, Base64KnownAnswersBothWays) {
    // The lengths from zero to six cover every remainder of three, and with it no padding, one and
    // two padding signs.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {"\xff\xfe\x00", "//4A"}};
    for (const auto& [plain, encoded] : vectors) {
        std::string p(plain), e(encoded);
        // A string built from a char pointer stops at the zero byte and would hold two bytes, so
        // the three are set with an explicit length.
        if (e == "//4A") p = std::string("\xff\xfe\x00", 3);
        EXPECT_EQ(Crypto::Base64Encode(p), e);
        std::string back;
        EXPECT_TRUE(Crypto::Base64Decode(e, back)) << e;
        EXPECT_EQ(back, p) << e;
    }
}

TEST(Crypto, Base64RefusesWhatIsNotBase64) {
    // These cover wrong lengths, data after padding, too much padding, padding in front, and
    // characters outside the alphabet, including a space.
    for (const char* bad : {"Zg=", "Zg=a", "Z===", "Zm9v!", "Zm 9v", "=Zm9", "Zm9vY"}) {
        std::string out = "kept";
        EXPECT_FALSE(Crypto::Base64Decode(bad, out)) << bad;
        // A refused input must leave the output argument as it was.
        EXPECT_EQ(out, "kept") << bad;
    }
}

TEST(Crypto, AesCbc256KnownAnswerAndPadding) {
    // The published AES-256 CBC example: first block of plaintext under its key and iv.
    std::string key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
    std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    std::string cipher;
    ASSERT_TRUE(Crypto::AesEncrypt(plain, key, iv, cipher));
    ASSERT_EQ(cipher.size(), 32u);  // a whole block of PKCS7 padding follows a whole block
    // In CBC the first cipher block depends on the key, the iv and the first plain block alone, so
    // it matches the known answer whatever padding follows.
    EXPECT_EQ(ToHex(cipher.substr(0, 16)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
    std::string back;
    ASSERT_TRUE(Crypto::AesDecrypt(cipher, key, iv, back));
    EXPECT_EQ(back, plain);

    std::string shortText = "hello";
    ASSERT_TRUE(Crypto::AesEncrypt(shortText, key, iv, cipher));
    // Five bytes are filled up with eleven bytes of padding to one block of 16.
    EXPECT_EQ(cipher.size(), 16u);
    std::string tampered = cipher;
    // Changing one cipher byte scrambles the whole block on decryption, and with it the padding.
    // All inputs are fixed, so the result is the same on every run; a different text or mask could
    // by chance give valid padding.
    tampered.back() = static_cast<char>(tampered.back() ^ 0x5a);
    EXPECT_FALSE(Crypto::AesDecrypt(tampered, key, iv, back));
    // A key of 31 bytes or an iv of 15 is refused, not filled up.
    EXPECT_FALSE(Crypto::AesEncrypt("x", key.substr(0, 31), iv, cipher));
    EXPECT_FALSE(Crypto::AesEncrypt("x", key, iv.substr(0, 15), cipher));
}

TEST(Http, PercentEncodeAndHost) {
    EXPECT_EQ(Http::PercentEncode("aZ09-_.~"), "aZ09-_.~");
    // A space becomes %20 and not a plus sign, and a real plus is encoded as well.
    EXPECT_EQ(Http::PercentEncode("a+b/c==& d"), "a%2Bb%2Fc%3D%3D%26%20d");
    // The host comes back without port, user part or path and in lower case; an address without a
    // scheme gives an empty host.
    EXPECT_EQ(Http::HostOf("http://127.0.0.1:8080/x?y"), "127.0.0.1");
    EXPECT_EQ(Http::HostOf("https://User@Example.COM/p"), "example.com");
    EXPECT_EQ(Http::HostOf("no-scheme"), "");
}

class HttpServerTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the client goes away before the server it talks
    // to.
    TestHttpServer server;
    std::unique_ptr<Http> http = Http::CreateCurl();
};

TEST_F(HttpServerTest, GetAndMultipartPost) {
    server.SetHandler([](const httplib::Request& req, httplib::Response& res) {
        res.set_content("answer:" + req.path, "text/plain");
    });
    HttpResult r = Transfer(*http, Get(server.Base() + "/a/b.php?x=1%2B2"));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "answer:/a/b.php");

    HttpRequest post;
    post.method = HttpRequest::Method::Post;
    post.url = server.Base() + "/set.php";
    post.formFields = {{"sess", ""}, {"d", "eyJhIjoxfQ=="}, {"k", "ABC"}};
    r = Transfer(*http, post);
    EXPECT_TRUE(r.ok) << r.error;
    auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 2u);
    // The server decodes the query once. Getting "1+2" shows that the client sent %2B as given,
    // neither decoding it nor encoding it again.
    EXPECT_EQ(seen[0].params.find("x")->second, "1+2");
    EXPECT_EQ(seen[1].method, "POST");
    // The fields are compared in name order, not in the order sent. The empty one must arrive too.
    std::vector<std::pair<std::string, std::string>> expected = {{"d", "eyJhIjoxfQ=="}, {"k", "ABC"}, {"sess", ""}};
    EXPECT_EQ(seen[1].fields, expected);
}

// Each bad answer is a failed transfer with one line saying why.
TEST_F(HttpServerTest, BadAnswersFail) {
    // This is the same port under the host name localhost, so a redirect that was followed could
    // show up in this server's own count.
    std::string otherHost = "http://localhost:" + std::to_string(server.port) + "/elsewhere";
    server.SetHandler([otherHost](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/500") {
            res.status = 500;
            res.set_content("oops", "text/plain");
        } else if (req.path == "/big") {
            res.set_content(std::string(10 * 1024 * 1024, 'x'), "text/plain");
        } else if (req.path == "/truncated") {
            // The answer announces 1000 bytes. The first call has offset 0 and writes ten, the
            // next has offset 10 and ends it.
            res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;  // drops the connection after 10 of 1000 bytes
                sink.write("0123456789", 10);
                return true;
            });
        } else if (req.path == "/away") {
            res.set_redirect(otherHost);
        } else if (req.path == "/near") {
            res.set_redirect("/landing");
        } else {
            res.set_content("landed", "text/plain");
        }
    });
    struct Case {
        const char* path;
        const char* why;
    };
    // The first letter of "artial" is left out so that either case matches.
    for (const Case& c : {Case{"/500", "HTTP 500"}, Case{"/big", "larger than"}, Case{"/truncated", "artial"},
                          Case{"/away", "redirect to another host refused"}}) {
        HttpResult r = Transfer(*http, Get(server.Base() + c.path));
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_NE(r.error.find(c.why), std::string::npos) << c.path << ": " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.path;
        // What did arrive, such as "oops" or the first ten bytes, must not be handed on as a body.
        EXPECT_TRUE(r.body.empty()) << c.path;
    }
    EXPECT_EQ(server.Count("/elsewhere"), 0u);
    // A redirect within the same host is followed, and /landing falls through to the handler's
    // last branch.
    HttpResult same = Transfer(*http, Get(server.Base() + "/near"));
    EXPECT_TRUE(same.ok) << same.error;
    EXPECT_EQ(same.body, "landed");
}

TEST_F(HttpServerTest, RefusedAddressesFailWithoutNetwork) {
    for (const char* url : {"", "file:///etc/passwd", "ftp://127.0.0.1/x", "http:///nohost"}) {
        bool done = false;
        HttpResult result;
        http->Start(Get(url), [&](const HttpResult& r) {
            result = r;
            done = true;
        });
        EXPECT_FALSE(done) << "completes from Poll, never from Start";
        // One Poll is enough, as a refused address has no transfer to wait for.
        http->Poll();
        EXPECT_TRUE(done) << url;
        EXPECT_FALSE(result.ok) << url;
        EXPECT_EQ(http->InFlight(), 0u);
    }
    EXPECT_TRUE(server.Seen().empty());
}

TEST_F(HttpServerTest, SavesToFileAndDropsPartialFiles) {
    server.SetHandler([](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/pkg") res.set_content("PACKAGE", "application/octet-stream");
        else res.status = 404;
    });
    // The port in the name keeps runs at the same time apart. The test does not create the folder
    // itself, so saving has to.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ludo-http-" + std::to_string(server.port));
    HttpRequest r = Get(server.Base() + "/pkg");
    r.saveToFile = (dir / "p.bin").string();
    HttpResult ok = Transfer(*http, r);
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.savedPath, r.saveToFile);
    std::ifstream in(r.saveToFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "PACKAGE");
    HttpRequest missing = Get(server.Base() + "/none");
    missing.saveToFile = (dir / "q.bin").string();
    EXPECT_FALSE(Transfer(*http, missing).ok);
    EXPECT_FALSE(std::filesystem::exists(missing.saveToFile));
    // Neither the final file nor the temporary one with the .part suffix may remain after a 404.
    EXPECT_FALSE(std::filesystem::exists(missing.saveToFile + ".part"));
    std::filesystem::remove_all(dir);
}

TEST_F(HttpServerTest, ConnectionRefusedFails) {
    // Nothing listens on this port. The error must be present, but its wording is not checked.
    HttpResult r = Transfer(*http, Get("http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()) + "/x"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

// A server that holds its answer past the total time-out: the transfer fails.
TEST_F(HttpServerTest, TimeOutIsAFailedTransfer) {
    server.SetHandler([](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("late", "text/plain");
    });
    HttpRequest r = Get(server.Base() + "/slow");
    // The limit is far below the handler's 1500 ms, so a slow machine does not change the outcome.
    r.totalTimeoutMs = 200;
    HttpResult result = Transfer(*http, r);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("imeout"), std::string::npos) << result.error;
    EXPECT_TRUE(result.body.empty());
}
