/*
 * Records game events and sends them along two paths. LogOnSelfServer hands an event to the game's
 * own backend at once. The LogEvent calls put it in a queue mirrored to a file, one JSON object
 * per line; PostBatch posts that queue in batches to the collector and BatchDone removes what was
 * accepted. StartService must have succeeded before the second path accepts anything. Sequence
 * numbers rise along the queue and tie a sent batch to its entries, and both paths also leave a
 * Record in a bounded history.
 */
#include "backend/AnalyticsCtr.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "backend/KSConfig.h"
#include "backend/NetworkCtr.h"
#include "backend/ServerAPI.h"
#include "backend/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/platform/Http.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"

namespace {

// Moves the transfers on while this service's batch is out (the transport's own poll may not be
// running when no backend request is).
eng::Routine PollWhileBatchOut(eng::Ref<AnalyticsCtr> self) {
    // The Ref is asked again after each frame, because the component may have been destroyed while
    // the routine was suspended.
    while (AnalyticsCtr* a = self.Get()) {
        if (!a->BatchInFlight()) break;
        eng::Http::Instance().Poll();
        co_await eng::NextFrame();
    }
}

std::string QueuePath() {
    const std::string folder = eng::Prefs::Folder();
    return folder.empty() ? std::string() : (std::filesystem::path(folder) / AnalyticsCtr::kQueueFile).string();
}

}  // namespace

AnalyticsCtr* AnalyticsCtr::Instance() { return eng::Singleton<AnalyticsCtr>::Instance(); }

void AnalyticsCtr::Awake() {}

// The history behind Find, separate from the send queue. With a limit of 100, say, it grows to 125
// and the next record cuts it back to the newest 100.
void AnalyticsCtr::Remember(Record r) {
    records.push_back(std::move(r));
    // Trimmed a quarter at a time, so a long run does not shift the whole list at every event.
    if (records.size() > kMaxRecords + kMaxRecords / 4)
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(records.size() - kMaxRecords));
}

void AnalyticsCtr::StartService() {
    if (didInitialize) return;
    if (!NetworkCtr::isNetworkDetected) {
        LOG_DEBUG("AnalyticsCtr: no backend request has reached a server; the analytics service stays off");
        return;
    }
    environment = KSConfig::hasProductionEnvFlag() ? "production" : "staging";
    didInitialize = true;
    // Has to run before the first event: it clears the queue and moves nextSeq past the stored
    // numbers. didInitialize is already set, or LogEvent below would drop GameLaunched.
    LoadQueue();
    LOG_INFO("AnalyticsCtr: analytics service started (" << environment << ", " << queue.size() << " events queued"
             << (Settings::Current().collectorUrl.empty() ? ", no collector: kept locally" : "") << ")");
    LogEvent("GameLaunched", true);
}

void AnalyticsCtr::LogOnSelfServer(const std::string& eventName, const std::string& param1,
                                   const std::string& param2) {
    DataManager* dm = DataManager::Exists() ? DataManager::Instance() : nullptr;
    const PlayerData* pData = dm ? dm->GetPlayerData() : nullptr;
    const int32_t daysSinceInstall = pData ? pData->gameInstallDays : -1;
    Record r;
    r.channel = Channel::SelfServer;
    r.eventName = eventName;
    r.param1 = param1;
    r.param2 = param2;
    r.step = step++;
    // Fire-and-forget: the answer, or its absence, changes nothing here.
    ServerAPI::EventLogger(eventName, param1, param2, daysSinceInstall, r.step);
    // Delivered here means handed over; no answer is awaited.
    r.delivered = true;
    Remember(std::move(r));
}

void AnalyticsCtr::LogEvent(const std::string& eventName, bool uploadNow) {
    // Sends the properties gathered by SetUserProperty; LogEventWithParams called directly uses
    // just the map it is given.
    LogEventWithParams(eventName, parameters, uploadNow);
}

void AnalyticsCtr::LogEventWithParams(const std::string& eventName, const std::map<std::string, std::string>& params,
                                      bool uploadNow) {
    Record r;
    r.channel = Channel::Service;
    r.eventName = eventName;
    r.parameters = params;
    r.uploadNow = uploadNow;
    r.delivered = didInitialize;
    Remember(std::move(r));
    if (!didInitialize) return;  // the service is off: dropped
    Enqueue(eventName, params);
    if (uploadNow) UploadData();
    LOG_DEBUG("Logging Event: " << eventName);
}

void AnalyticsCtr::UploadData() {
    ++uploadCount;
    if (didInitialize) PostBatch();
}

void AnalyticsCtr::SetUserProperty(const std::string& propKey, const std::string& propValue, bool uploadNow) {
    // A repeated key overwrites. Events already queued keep their old values, since Enqueue has
    // turned them into text.
    parameters[propKey] = propValue;
    if (uploadNow) UploadData();
}

void AnalyticsCtr::SetUserProperty(const UserProperty& property, bool uploadNow) {
    SetUserProperty(property.key, property.value, uploadNow);
}

void AnalyticsCtr::SetUserProperty(const std::vector<UserProperty>& properties, bool uploadNow) {
    for (const auto& p : properties) parameters[p.key] = p.value;
    if (uploadNow) UploadData();
}

std::vector<AnalyticsCtr::Record> AnalyticsCtr::Find(const std::string& eventName) const {
    std::vector<Record> out;
    for (const auto& r : records)
        if (r.eventName == eventName) out.push_back(r);
    return out;
}

void AnalyticsCtr::Enqueue(const std::string& eventName, const std::map<std::string, std::string>& params) {
    eng::Json::Value j = eng::Json::Value::object();
    j["seq"] = nextSeq;
    j["event"] = eventName;
    eng::Json::Value p = eng::Json::Value::object();
    for (const auto& [k, v] : params) p[k] = v;
    j["params"] = std::move(p);
    j["time"] = eng::Clock::Now().ToIso();
    j["env"] = environment;
    // An indent of -1 keeps the object on one line, which the line-based file relies on; the
    // replace handler substitutes invalid UTF-8 where the default would throw.
    Queued q{nextSeq++, j.dump(-1, ' ', false, eng::Json::Value::error_handler_t::replace)};
    queue.push_back(q);
    while (queue.size() > kMaxQueued) queue.pop_front();

    const std::string path = QueuePath();
    if (path.empty()) return;  // no data folder: the queue lives in memory
    // Appending costs one line; the file is rewritten with only the kept events once the trimmed
    // ones make up a tenth of it.
    if (fileLines + 1 > kMaxQueued + kMaxQueued / 10) {
        // The new event is already in the queue, so the rewrite saves it too. With a limit of 100,
        // this happens once the file holds 110 lines.
        RewriteQueueFile();
        return;
    }
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << q.json << '\n';
    out.flush();
    if (!out) {
        LOG_WARN("AnalyticsCtr: could not add to " << path << "; the event is kept for this run only");
        return;
    }
    ++fileLines;
}

void AnalyticsCtr::LoadQueue() {
    queue.clear();
    fileLines = 0;
    const std::string path = QueuePath();
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string line;
    size_t skipped = 0;
    while (std::getline(in, line)) {
        ++fileLines;
        const auto j = eng::Json::Value::parse(line, nullptr, false);
        auto seq = j.is_object() ? j.find("seq") : j.end();
        if (!j.is_object() || seq == j.end() || !seq->is_number_integer() || !j.contains("event")) {
            ++skipped;  // a line cut short by a killed process, or not ours
            continue;
        }
        const int64_t s = seq->get<int64_t>();
        queue.push_back({s, line});
        // If the highest stored number is 41, the next event gets 42, keeping the rising order
        // that BatchDone depends on.
        if (s >= nextSeq) nextSeq = s + 1;
        while (queue.size() > kMaxQueued) queue.pop_front();
    }
    if (skipped) LOG_WARN("AnalyticsCtr: " << skipped << " unreadable lines in " << path << " were dropped");
    if (skipped || fileLines > queue.size()) RewriteQueueFile();
}

void AnalyticsCtr::RewriteQueueFile() {
    if (QueuePath().empty()) return;
    std::string text;
    for (const auto& q : queue) {
        text += q.json;
        text += '\n';
    }
    // When the write fails the count keeps describing the old file, so a later Enqueue past the
    // limit tries again.
    if (eng::Prefs::WriteFileBeside(kQueueFile, text)) fileLines = queue.size();
}

void AnalyticsCtr::PostBatch() {
    const Settings& settings = Settings::Current();
    if (settings.collectorUrl.empty() || batchInFlight || queue.empty()) return;
    if (eng::Clock::Now() < nextTry) return;
    std::string batch = "[";
    size_t n = 0;
    int64_t lastSeq = 0;
    for (const auto& q : queue) {
        if (n == kBatchSize) break;
        if (n++) batch += ',';
        batch += q.json;
        lastSeq = q.seq;
    }
    batch += ']';
    eng::HttpRequest req;
    req.method = eng::HttpRequest::Method::Post;
    req.url = settings.collectorUrl;
    req.formFields = {{"events", std::move(batch)}};
    req.caFile = settings.caFile;
    // Set before Start, so a completion reported from inside Start would not be overwritten.
    batchInFlight = true;
    eng::Ref<AnalyticsCtr> self(this);
    // The callback holds a Ref rather than this, as the answer may arrive after the component is
    // gone.
    eng::Http::Instance().Start(std::move(req), [self, lastSeq](const eng::HttpResult& res) {
        if (AnalyticsCtr* a = self.Get()) a->BatchDone(res.ok, lastSeq, res.error);
    });
    eng::StartRoutine(GetNode(), PollWhileBatchOut(self));
}

void AnalyticsCtr::BatchDone(bool ok, int64_t lastSeq, const std::string& error) {
    batchInFlight = false;
    if (!ok) {
        LOG_WARN("AnalyticsCtr: the collector did not take " << queue.size() << " queued events (" << error
                 << "); they stay queued");
        // Nothing is scheduled here: the retry waits for an UploadData call made after this time.
        nextTry = eng::Clock::Now().AddSeconds(kRetryAfterSeconds);
        return;
    }
    size_t sent = 0;
    // Compares numbers instead of counting, as the queue may have changed meanwhile. If 5 to 9
    // were sent, 5 and 6 were trimmed and 10 was added, then 7, 8 and 9 go and 10 stays.
    while (!queue.empty() && queue.front().seq <= lastSeq) {
        queue.pop_front();
        ++sent;
    }
    // Brings the file in line with the queue, so that accepted events are not loaded and sent
    // again at the next start.
    RewriteQueueFile();
    LOG_DEBUG("AnalyticsCtr: " << sent << " events posted to the collector");
    // Goes on with what is left: with batches of 100, say, 250 events take three posts.
    if (!queue.empty()) PostBatch();
}
