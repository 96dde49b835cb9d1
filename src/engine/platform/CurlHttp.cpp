// The default transport: libcurl's multi interface, moved on by Http::Poll without blocking.
//
// libcurl (with the two dozen libraries it brings) is opened on the first transfer, not when the
// program starts: a game that plays offline never loads it, and a start does not pay for it.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <type_traits>

#include <curl/curl.h>

#include "engine/core/Log.h"
#include "engine/platform/Http.h"

namespace eng {

namespace {

// Counted over the whole life of a transfer: five redirects are followed and the sixth fails.
constexpr int kMaxRedirects = 5;

bool SchemeAllowed(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}


// The libcurl entry points this transport uses, looked up once in the shared library.
struct CurlLib {
    // True only when every function below was found and the global initialisation succeeded. The
    // pointers may be called only then; a non-null CurlHttp::multi implies it.
    bool ok = false;
    CURLcode (*global_init)(long);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    curl_mime* (*mime_init)(CURL*);
    curl_mimepart* (*mime_addpart)(curl_mime*);
    CURLcode (*mime_name)(curl_mimepart*, const char*);
    CURLcode (*mime_data)(curl_mimepart*, const char*, size_t);
    void (*mime_free)(curl_mime*);
    curl_version_info_data* (*version_info)(CURLversion);
};

const CurlLib& Curl() {
    // A function-local static runs this once, even with several threads calling. A failure is kept
    // too: libcurl is not tried again until the program restarts.
    static const CurlLib lib = [] {
        CurlLib l{};
        void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            LOG_ERROR("Http: libcurl could not be opened (" << dlerror() << "); transfers fail");
            return l;
        }
        bool all = true;
        auto get = [&](auto& fn, const char* name) {
            // fn is a reference to one of the struct's pointers, so its type without the reference
            // is the exact function type to cast to. A missing name clears "all" but the lookups
            // go on.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
            if (!fn) all = false;
        };
        get(l.global_init, "curl_global_init");
        get(l.multi_init, "curl_multi_init");
        get(l.multi_cleanup, "curl_multi_cleanup");
        get(l.multi_perform, "curl_multi_perform");
        get(l.multi_info_read, "curl_multi_info_read");
        get(l.multi_add_handle, "curl_multi_add_handle");
        get(l.multi_remove_handle, "curl_multi_remove_handle");
        get(l.easy_init, "curl_easy_init");
        get(l.easy_cleanup, "curl_easy_cleanup");
        get(l.easy_setopt, "curl_easy_setopt");
        get(l.easy_getinfo, "curl_easy_getinfo");
        get(l.easy_strerror, "curl_easy_strerror");
        get(l.mime_init, "curl_mime_init");
        get(l.mime_addpart, "curl_mime_addpart");
        get(l.mime_name, "curl_mime_name");
        get(l.mime_data, "curl_mime_data");
        get(l.mime_free, "curl_mime_free");
        get(l.version_info, "curl_version_info");
        if (!all) {
            LOG_ERROR("Http: this libcurl lacks a function the transport needs; transfers fail");
            return l;
        }
        l.ok = l.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!l.ok) LOG_ERROR("Http: libcurl could not be initialised; transfers fail");
        return l;
    }();
    return lib;
}

// Keeps every transfer in a map from Start until its callback is due or it is cancelled. Callbacks
// run only from Poll, also for a transfer that fails inside Start, so a caller has its id before
// hearing the outcome. libcurl holds raw pointers to the Transfer objects; the map's nodes do not
// move when others are added or erased, which keeps those pointers valid.
class CurlHttp final : public Http {
public:
    CurlHttp() = default;
    ~CurlHttp() override {
        // The handles must leave the multi handle before it is cleaned up. With no transfer ever
        // begun, neither line calls Curl(), so shutting down does not load libcurl. Pending
        // callbacks are not run.
        for (auto& [id, t] : transfers) Release(t);
        if (multi) Curl().multi_cleanup(multi);
    }

    HttpId Start(HttpRequest request, Callback done) override {
        HttpId id = ++lastId;
        Transfer& t = transfers[id];
        t.request = std::move(request);
        t.done = std::move(done);
        // The error is already in t.result; the id waits here for the next Poll to deliver it.
        if (!Begin(t, t.request.url)) immediate.push_back(id);
        return id;
    }

    void Poll() override {
        if (transfers.empty()) return;
        // Holds copies of the results, because the Transfer objects are erased before their
        // callbacks run.
        std::vector<std::pair<HttpId, HttpResult>> finished;
        for (HttpId id : immediate) {
            auto it = transfers.find(id);
            // Cancelled after it had failed but before this Poll.
            if (it == transfers.end()) continue;
            finished.emplace_back(id, it->second.result);
        }
        // Must be emptied before the loop below, where a failed redirect can add an id that is
        // meant for the next Poll.
        immediate.clear();
        if (multi) {
            int still = 0;
            Curl().multi_perform(multi, &still);
            int left = 0;
            while (CURLMsg* msg = Curl().multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                HttpId id = 0;
                // The message names only the easy handle, so the owning transfer is found by
                // comparing handles. Ids start at 1, which leaves 0 free to mean "none".
                for (auto& [tid, t] : transfers) {
                    if (t.easy == msg->easy_handle) { id = tid; break; }
                }
                if (!id) continue;
                Transfer& t = transfers[id];
                // The result code is passed by value because Finish can release the easy handle on
                // a redirect, and the message does not outlive that. A transfer that goes on adds
                // nothing to finished.
                if (Finish(t, msg->data.result)) finished.emplace_back(id, t.result);
            }
        }
        // Completions may start (or cancel) transfers; they run once the bookkeeping is done.
        for (auto& [id, result] : finished) {
            auto it = transfers.find(id);
            // An earlier callback in this loop may have cancelled this one; its callback is then
            // dropped.
            if (it == transfers.end()) continue;
            // The callback is moved out and the entry erased first, so that the callback can start
            // or cancel transfers freely, and InFlight no longer counts this one.
            Callback done = std::move(it->second.done);
            Release(it->second);
            transfers.erase(it);
            if (done) done(result);
        }
    }

    // Includes transfers that have already failed and are waiting for Poll to report them.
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
        // Non-empty while a ".part" file belongs to this transfer; Release then deletes that file.
        // Finish clears it once the file has been renamed or removed.
        std::string partPath;
        // The address of the current hop; request.url keeps the one first asked for.
        std::string currentUrl;
        size_t received = 0;
        bool tooLarge = false;
        int redirects = 0;
        char errorText[CURL_ERROR_SIZE] = {};  // libcurl's detail of a failure (the certificate check's reason)
    };

    // The system's authorities followed by the extra file's, read once per file (and again when the
    // file changes); nullptr when the extra file cannot be read.
    const std::string* CaBundle(const std::string& extraFile) {
        std::error_code ec;
        const auto stamp = std::filesystem::last_write_time(extraFile, ec);
        if (ec) return nullptr;
        CaCache& cached = caBundles[extraFile];
        // An empty pem marks an entry that was never filled, since operator[] above creates one on
        // the first request.
        if (!cached.pem.empty() && cached.stamp == stamp) return &cached.pem;
        std::string extra;
        if (!ReadWhole(extraFile, extra) || extra.empty()) return nullptr;
        std::string pem;
        const curl_version_info_data* info = Curl().version_info(CURLVERSION_NOW);
        // An unreadable system bundle only costs a warning: the extra file's authorities are then
        // used alone.
        if (info && info->cainfo && !ReadWhole(info->cainfo, pem))
            LOG_WARN("Http: the system's certificate authorities (" << info->cainfo << ") could not be read");
        // Without a line break, the last END line of one bundle and the first BEGIN line of the
        // next would run together and spoil both certificates.
        if (!pem.empty() && pem.back() != '\n') pem += '\n';
        pem += extra;
        cached.pem = std::move(pem);
        cached.stamp = stamp;
        // Points into the cache, so it holds only until this file is read again after a change.
        return &cached.pem;
    }
    static bool ReadWhole(const std::string& path, std::string& out) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return false;
        char buf[16384];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        const bool ok = !std::ferror(f);
        std::fclose(f);
        return ok;
    }
    struct CaCache {
        std::string pem;
        std::filesystem::file_time_type stamp{};
    };
    std::map<std::string, CaCache> caBundles;

    // Called by libcurl for each piece of the body. Returning anything other than the number of
    // bytes offered makes libcurl stop with a write error, which is how both the size limit and a
    // failed disk write end a transfer.
    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        // Tested before storing: with a limit of 100 and 90 received, a piece of 20 is dropped
        // whole and the 90 stay as they are.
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
        // Clears what the previous hop left. The redirect count is deliberately not reset here, or
        // the limit would never be reached.
        t.result = HttpResult{};
        t.received = 0;
        t.tooLarge = false;
        if (url.empty()) return Fail(t, "no address");
        if (!SchemeAllowed(url) || HostOf(url).empty()) return Fail(t, "refused address (only http and https): " + url);
        if (!multi && Curl().ok) multi = Curl().multi_init();  // the first transfer opens libcurl
        if (!multi) return Fail(t, "the HTTP client could not be started");
        t.easy = Curl().easy_init();
        if (!t.easy) return Fail(t, "the HTTP client could not be started");
        CURL* e = t.easy;
        Curl().easy_setopt(e, CURLOPT_URL, url.c_str());
        Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // redirects are checked here, per host
        // Keeps libcurl from using signals for its timeouts, since signal handlers are shared by
        // the whole process.
        Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.request.connectTimeoutMs);
        Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, t.request.totalTimeoutMs);
        Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlHttp::OnData);
        Curl().easy_setopt(e, CURLOPT_WRITEDATA, &t);
        Curl().easy_setopt(e, CURLOPT_PRIVATE, &t);
        t.errorText[0] = '\0';
        Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
        Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!t.request.caFile.empty()) {
            // The blob replaces libcurl's default authority file, so the bundle has to contain the
            // system's authorities as well.
            const std::string* bundle = CaBundle(t.request.caFile);
            if (!bundle) {
                Release(t);
                return Fail(t, "cannot read the certificate authority file " + t.request.caFile);
            }
            // libcurl makes its own copy, so a later reload of the cache cannot pull the data from
            // under a running transfer.
            curl_blob blob{const_cast<char*>(bundle->data()), bundle->size(), CURL_BLOB_COPY};
            Curl().easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
        }
        // Refuses an answer as soon as its announced length is over the limit; OnData counts the
        // bytes for answers that announce none.
        if (t.request.maxBytes > 0)
            Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.request.maxBytes));
        if (t.request.method == HttpRequest::Method::Post) {
            t.mime = Curl().mime_init(e);
            for (const auto& [name, value] : t.request.formFields) {
                curl_mimepart* part = Curl().mime_addpart(t.mime);
                Curl().mime_name(part, name.c_str());
                // The explicit size lets a value contain zero bytes.
                Curl().mime_data(part, value.data(), value.size());
            }
            Curl().easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
        }
        if (!t.request.saveToFile.empty()) {
            std::error_code ec;
            std::filesystem::path target(t.request.saveToFile);
            if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
            // The body goes to a neighbouring ".part" file, so the target name appears only after
            // a complete transfer and an earlier file there survives a failure.
            t.partPath = t.request.saveToFile + ".part";
            t.file = std::fopen(t.partPath.c_str(), "wb");
            if (!t.file) {
                Release(t);
                return Fail(t, "cannot write " + t.partPath);
            }
        }
        // Only queues the transfer; the data moves during later Poll calls.
        if (Curl().multi_add_handle(multi, e) != CURLM_OK) {
            Release(t);
            return Fail(t, "the transfer could not be started");
        }
        return true;
    }

    // Records the error and returns false so that Begin can leave with "return Fail(...)". It
    // frees nothing: callers that already hold handles call Release first.
    bool Fail(Transfer& t, const std::string& error) {
        t.result.ok = false;
        t.result.error = error;
        return false;
    }

    // Completes the transfer of t; false when it went on (a same-host redirect).
    bool Finish(Transfer& t, CURLcode code) {
        long status = 0;
        Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        t.result.status = status;
        // Copied because the pointer belongs to the easy handle, which Release frees before Begin
        // uses the address.
        std::string location;
        if (char* redirect = nullptr; Curl().easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
            location = redirect;
        // Closing writes out the buffered bytes, and has to come before the rename below.
        if (t.file) {
            std::fclose(t.file);
            t.file = nullptr;
        }
        // Comes before the general error case: stopping in OnData reaches this point as a plain
        // write error, which would hide the real reason.
        if (t.tooLarge) {
            Fail(t, "answer larger than " + std::to_string(t.request.maxBytes) + " bytes from " + t.currentUrl);
        } else if (code == CURLE_FILESIZE_EXCEEDED) {
            Fail(t, "answer larger than " + std::to_string(t.request.maxBytes) + " bytes from " + t.currentUrl);
        } else if (code != CURLE_OK) {
            std::string why = Curl().easy_strerror(code);
            if (t.errorText[0] && why != t.errorText) why += ": " + std::string(t.errorText);
            Fail(t, why + " (" + t.currentUrl + ")");
        } else if (status >= 300 && status < 400 && !location.empty()) {
            std::string from = HostOf(t.currentUrl), to = HostOf(location);
            if (to != from) {
                Fail(t, "redirect to another host refused: " + from + " -> " + to);
            } else if (t.redirects >= kMaxRedirects) {
                Fail(t, "too many redirects from " + t.request.url);
            } else {
                ++t.redirects;
                // Drops the old handle, form and part file; Begin then builds all of them anew for
                // the next hop, with the same method and fields.
                Release(t);
                if (Begin(t, location)) return false;
                // Begin has stored the error, and the next Poll delivers it. Returning false keeps
                // this Poll from reporting the transfer as well.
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
        // A failed transfer keeps its status and error text but never a partial body or an error
        // page.
        if (!t.result.ok) t.result.body.clear();
        return true;
    }

    // Compares addresses, so t must be the object inside the map, not a copy.
    HttpId IdOf(const Transfer& t) const {
        for (const auto& [id, other] : transfers)
            if (&other == &t) return id;
        return 0;
    }

    // Frees whatever the transfer still holds and resets each field, so calling it twice is
    // harmless. The easy handle leaves the multi handle before its cleanup, and the form and file
    // go after it because libcurl may use them until then.
    void Release(Transfer& t) {
        if (t.easy) {
            Curl().multi_remove_handle(multi, t.easy);
            Curl().easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.mime) {
            Curl().mime_free(t.mime);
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
    // Ids of transfers that failed without libcurl reporting them; Poll turns them into callbacks.
    std::vector<HttpId> immediate;
    HttpId lastId = 0;
};

}  // namespace

std::unique_ptr<Http> Http::CreateCurl() { return std::make_unique<CurlHttp>(); }

}  // namespace eng
