#pragma once
// Reports what the player does. Until the analytics channels are built this stand-in records
// every call in memory (oldest first) so tests can check what was logged.
#include <map>
#include <string>
#include <vector>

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
    };

    // A user property as a pair (the forms that take whole properties).
    struct UserProperty {
        std::string key;
        std::string value;
    };

    static AnalyticsCtr* Instance();

    std::map<std::string, std::string> parameters;  // user properties
    bool didInitialize = false;
    int32_t step = 0;
    std::vector<Record> records;
    int uploadCount = 0;

    void LogOnSelfServer(const std::string& eventName, const std::string& param1, const std::string& param2);
    void LogEvent(const std::string& eventName, bool uploadNow);
    void LogEventWithParams(const std::string& eventName, const std::map<std::string, std::string>& params,
                            bool uploadNow);
    void UploadData() { ++uploadCount; }
    // User properties are attached to every plain service event; a repeated key replaces the value.
    void SetUserProperty(const std::string& propKey, const std::string& propValue, bool uploadNow);
    void SetUserProperty(const UserProperty& property, bool uploadNow);
    void SetUserProperty(const std::vector<UserProperty>& properties, bool uploadNow);

    // Records of one event name, in order.
    std::vector<Record> Find(const std::string& eventName) const;
};
