/*
 * Keeps the registered channels and lets a notice reach the subclass's ShowNow only when its
 * channel id is among them, so channels must be registered before showing.
 */
#include "engine/platform/Notifier.h"

#include "engine/core/Log.h"

namespace eng {

void Notifier::RegisterChannel(const Channel& channel) {
    for (auto& c : channels)
        if (c.id == channel.id) {
            // Replaced in place, so ids stay unique.
            c = channel;
            return;
        }
    channels.push_back(channel);
}

bool Notifier::HasChannel(const std::string& id) const {
    for (const auto& c : channels)
        if (c.id == id) return true;
    return false;
}

bool Notifier::Show(const Notice& notice) {
    if (!HasChannel(notice.channelId)) {
        LOG_WARN("Notifier: no channel '" << notice.channelId << "' is registered; not showing '" << notice.title << "'");
        return false;
    }
    return ShowNow(notice);
}

}  // namespace eng
