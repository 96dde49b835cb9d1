#include "backend/AnalyticsCtr.h"

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"

AnalyticsCtr* AnalyticsCtr::Instance() { return eng::Singleton<AnalyticsCtr>::Instance(); }

void AnalyticsCtr::LogOnSelfServer(const std::string& eventName, const std::string& param1,
                                   const std::string& param2) {
    Record r;
    r.channel = Channel::SelfServer;
    r.eventName = eventName;
    r.param1 = param1;
    r.param2 = param2;
    r.step = step++;
    records.push_back(std::move(r));
}

void AnalyticsCtr::LogEvent(const std::string& eventName, bool uploadNow) {
    LogEventWithParams(eventName, parameters, uploadNow);
}

void AnalyticsCtr::LogEventWithParams(const std::string& eventName, const std::map<std::string, std::string>& params,
                                      bool uploadNow) {
    Record r;
    r.channel = Channel::Service;
    r.eventName = eventName;
    r.parameters = params;
    r.uploadNow = uploadNow;
    records.push_back(std::move(r));
    if (uploadNow) UploadData();
    LOG_DEBUG("Logging Event: " << eventName);
}

void AnalyticsCtr::SetUserProperty(const std::string& propKey, const std::string& propValue, bool uploadNow) {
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
