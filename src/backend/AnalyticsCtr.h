#pragma once
// Reports what the player does, on two channels.
//
// The self-server channel sends every event as a fire-and-forget request to the game's backend
// ("EventLogger.php" with two free-text details, the days since install and a running step
// number); it needs no start and no switch.
//
// The analytics-service channel is our own service: once started (StartService, when the
// backend's status answer arrives and a request has reached a server) it keeps every event with its
// parameters in a local queue in the data folder (kQueueFile, one JSON object a line, the newest
// kMaxQueued kept) and, when the settings name a collector (collectorUrl), posts the queue there in
// batches of at most kBatchSize as a JSON array (the multipart field "events"). A batch leaves the
// queue only once the collector accepted it; a failed batch stays and goes with a later flush.
// Events while the service is off are dropped.
//
// `records` keeps what the game reported in this run, on both channels, whether or not a channel
// took it (at least the newest kMaxRecords), for diagnostics and tests.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"

class AnalyticsCtr : public eng::Behaviour {
    ENG_CLASS(AnalyticsCtr, Behaviour)
public:
    enum class Channel : int32_t { SelfServer = 0, Service = 1 };
    struct Record {
        Channel channel = Channel::Service;
        std::string eventName;
        std::string param1, param2;                     // self-server details
        std::map<std::string, std::string> parameters;  // service parameters
        bool uploadNow = false;
        int32_t step = 0;                               // self-server step before the increase
        bool delivered = false;                         // sent (self-server) or queued (service)
    };

    // A user property as a pair (the forms that take whole properties).
    struct UserProperty {
        std::string key;
        std::string value;
    };

    static constexpr const char* kQueueFile = "analytics-queue.jsonl";
    static constexpr size_t kMaxQueued = 10000;
    static constexpr size_t kBatchSize = 500;
    static constexpr size_t kMaxRecords = 5000;
    // After a batch the collector refused or never answered, the next try waits this long.
    static constexpr double kRetryAfterSeconds = 30;

    static AnalyticsCtr* Instance();

    std::map<std::string, std::string> parameters;  // user properties
    bool didInitialize = false;                     // the service channel is running
    std::string environment;                        // "production" or "staging" once started
    int32_t step = 0;
    std::vector<Record> records;
    int uploadCount = 0;                            // flushes asked for (UploadData calls)

    void Awake() override;

    // Starts the service channel when a backend request has reached a server in this run
    // (NetworkCtr::isNetworkDetected): opens the local queue and sends "GameLaunched". The launch
    // calls it when the status answer arrives; a call without a detected network leaves the channel
    // off (a later call may still start it), a call once it runs does nothing.
    void StartService();

    void LogOnSelfServer(const std::string& eventName, const std::string& param1, const std::string& param2);
    void LogEvent(const std::string& eventName, bool uploadNow);
    void LogEventWithParams(const std::string& eventName, const std::map<std::string, std::string>& params,
                            bool uploadNow);
    // Posts the queue to the collector when the service runs and a collector is configured.
    void UploadData();
    // User properties are attached to every plain service event; a repeated key replaces the value.
    void SetUserProperty(const std::string& propKey, const std::string& propValue, bool uploadNow);
    void SetUserProperty(const UserProperty& property, bool uploadNow);
    void SetUserProperty(const std::vector<UserProperty>& properties, bool uploadNow);

    // Records of one event name, in order.
    std::vector<Record> Find(const std::string& eventName) const;

    // The local queue: JSON objects {"seq", "event", "params", "time", "env"}, oldest first.
    struct Queued {
        int64_t seq = 0;
        std::string json;
    };
    const std::deque<Queued>& Queue() const { return queue; }
    bool BatchInFlight() const { return batchInFlight; }

private:
    void Remember(Record r);
    void Enqueue(const std::string& eventName, const std::map<std::string, std::string>& params);
    void LoadQueue();
    void RewriteQueueFile();
    void PostBatch();
    void BatchDone(bool ok, int64_t lastSeq, const std::string& error);

    std::deque<Queued> queue;
    int64_t nextSeq = 1;
    size_t fileLines = 0;       // lines in the queue file (kept items and those trimmed since)
    bool batchInFlight = false;
    eng::DateTime nextTry;      // no batch before this after a failed one
};
