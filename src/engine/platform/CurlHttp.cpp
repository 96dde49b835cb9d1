// The default transport: libcurl's multi interface, moved on by Http::Poll without blocking.
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include <curl/curl.h>

#include "engine/core/Log.h"
#include "engine/platform/Http.h"

namespace eng {

namespace {

constexpr int kMaxRedirects = 5;

bool SchemeAllowed(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

class CurlHttp final : public Http {
public:
    CurlHttp() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
    }
    ~CurlHttp() override {
        for (auto& [id, t] : transfers) Release(t);
        if (multi) curl_multi_cleanup(multi);
    }

    HttpId Start(HttpRequest request, Callback done) override {
        HttpId id = ++lastId;
        Transfer& t = transfers[id];
        t.request = std::move(request);
        t.done = std::move(done);
        if (!Begin(t, t.request.url)) immediate.push_back(id);
        return id;
    }

    void Poll() override {
        if (transfers.empty()) return;
        std::vector<std::pair<HttpId, HttpResult>> finished;
        for (HttpId id : immediate) {
            auto it = transfers.find(id);
            if (it == transfers.end()) continue;
            finished.emplace_back(id, it->second.result);
        }
        immediate.clear();
        if (multi) {
            int still = 0;
            curl_multi_perform(multi, &still);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                HttpId id = 0;
                for (auto& [tid, t] : transfers) {
                    if (t.easy == msg->easy_handle) { id = tid; break; }
                }
                if (!id) continue;
                Transfer& t = transfers[id];
                if (Finish(t, msg->data.result)) finished.emplace_back(id, t.result);
            }
        }
        // Completions may start (or cancel) transfers; they run once the bookkeeping is done.
        for (auto& [id, result] : finished) {
            auto it = transfers.find(id);
            if (it == transfers.end()) continue;
            Callback done = std::move(it->second.done);
            Release(it->second);
            transfers.erase(it);
            if (done) done(result);
        }
    }

    size_t InFlight() const override { return transfers.size(); }

    void Cancel(HttpId id) override {
        auto it = transfers.find(id);
        if (it == transfers.end()) return;
        Release(it->second);
        transfers.erase(it);
    }

private:
    struct Transfer {
        HttpRequest request;
        Callback done;
        HttpResult result;
        CURL* easy = nullptr;
        curl_mime* mime = nullptr;
        FILE* file = nullptr;
        std::string partPath;
        std::string currentUrl;
        size_t received = 0;
        bool tooLarge = false;
        int redirects = 0;
    };

    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        if (t->received + n > t->request.maxBytes) {
            t->tooLarge = true;
            return 0;  // aborts the transfer
        }
        t->received += n;
        if (t->file) return std::fwrite(data, 1, n, t->file) == n ? n : 0;
        t->result.body.append(data, n);
        return n;
    }

    // Starts (or restarts, for a redirect) the transfer of t to url. False: it failed at once.
    bool Begin(Transfer& t, const std::string& url) {
        t.currentUrl = url;
        t.result = HttpResult{};
        t.received = 0;
        t.tooLarge = false;
        if (url.empty()) return Fail(t, "no address");
        if (!SchemeAllowed(url) || HostOf(url).empty()) return Fail(t, "refused address (only http and https): " + url);
        if (!multi) return Fail(t, "the HTTP client could not be started");
        t.easy = curl_easy_init();
        if (!t.easy) return Fail(t, "the HTTP client could not be started");
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // redirects are checked here, per host
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.request.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.request.totalTimeoutMs);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlHttp::OnData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!t.request.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, t.request.caFile.c_str());
        if (t.request.maxBytes > 0)
            curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.request.maxBytes));
        if (t.request.method == HttpRequest::Method::Post) {
            t.mime = curl_mime_init(e);
            for (const auto& [name, value] : t.request.formFields) {
                curl_mimepart* part = curl_mime_addpart(t.mime);
                curl_mime_name(part, name.c_str());
                curl_mime_data(part, value.data(), value.size());
            }
            curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
        }
        if (!t.request.saveToFile.empty()) {
            std::error_code ec;
            std::filesystem::path target(t.request.saveToFile);
            if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
            t.partPath = t.request.saveToFile + ".part";
            t.file = std::fopen(t.partPath.c_str(), "wb");
            if (!t.file) {
                Release(t);
                return Fail(t, "cannot write " + t.partPath);
            }
        }
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            Release(t);
            return Fail(t, "the transfer could not be started");
        }
        return true;
    }

    bool Fail(Transfer& t, const std::string& error) {
        t.result.ok = false;
        t.result.error = error;
        return false;
    }

    // Completes the transfer of t; false when it went on (a same-host redirect).
    bool Finish(Transfer& t, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        t.result.status = status;
        std::string location;
        if (char* redirect = nullptr; curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
            location = redirect;
        if (t.file) {
            std::fclose(t.file);
            t.file = nullptr;
        }
        if (t.tooLarge) {
            Fail(t, "answer larger than " + std::to_string(t.request.maxBytes) + " bytes from " + t.currentUrl);
        } else if (code == CURLE_FILESIZE_EXCEEDED) {
            Fail(t, "answer larger than " + std::to_string(t.request.maxBytes) + " bytes from " + t.currentUrl);
        } else if (code != CURLE_OK) {
            Fail(t, std::string(curl_easy_strerror(code)) + " (" + t.currentUrl + ")");
        } else if (status >= 300 && status < 400 && !location.empty()) {
            std::string from = HostOf(t.currentUrl), to = HostOf(location);
            if (to != from) {
                Fail(t, "redirect to another host refused: " + from + " -> " + to);
            } else if (t.redirects >= kMaxRedirects) {
                Fail(t, "too many redirects from " + t.request.url);
            } else {
                ++t.redirects;
                Release(t);
                if (Begin(t, location)) return false;
                immediate.push_back(IdOf(t));
                return false;
            }
        } else if (status >= 400) {
            Fail(t, "HTTP " + std::to_string(status) + " from " + t.currentUrl);
        } else {
            t.result.ok = true;
            t.result.error.clear();
        }
        if (!t.partPath.empty()) {
            std::error_code ec;
            if (t.result.ok) {
                std::filesystem::rename(t.partPath, t.request.saveToFile, ec);
                if (ec) Fail(t, "cannot keep " + t.request.saveToFile + ": " + ec.message());
                else t.result.savedPath = t.request.saveToFile;
            }
            if (!t.result.ok) std::filesystem::remove(t.partPath, ec);
            t.partPath.clear();
        }
        if (!t.result.ok) t.result.body.clear();
        return true;
    }

    HttpId IdOf(const Transfer& t) const {
        for (const auto& [id, other] : transfers)
            if (&other == &t) return id;
        return 0;
    }

    void Release(Transfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.mime) {
            curl_mime_free(t.mime);
            t.mime = nullptr;
        }
        if (t.file) {
            std::fclose(t.file);
            t.file = nullptr;
        }
        if (!t.partPath.empty()) {
            std::error_code ec;
            std::filesystem::remove(t.partPath, ec);
            t.partPath.clear();
        }
    }

    CURLM* multi = nullptr;
    std::map<HttpId, Transfer> transfers;
    std::vector<HttpId> immediate;
    HttpId lastId = 0;
};

}  // namespace

std::unique_ptr<Http> Http::CreateCurl() { return std::make_unique<CurlHttp>(); }

}  // namespace eng
