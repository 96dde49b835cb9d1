#pragma once
// Shows a notification to the player outside the game's window. The desktop implementation goes
// through libnotify (DesktopNotifier); headless runs and tests use NullNotifier, which records.
// Channels are what a phone groups notifications by; a notice names the channel it belongs to and
// a notifier refuses a notice on a channel nobody registered.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Notifier {
public:
    enum class Importance : int32_t { Low = 0, Default = 1, High = 2 };
    struct Channel {
        std::string id;
        std::string name;
        std::string description;
        Importance importance = Importance::Default;
    };
    struct Notice {
        std::string channelId;
        std::string title;
        std::string body;
        std::string smallIcon;      // icon names; the desktop uses the large one when it has it
        std::string largeIcon;
        uint32_t color = 0x0000FFFF;  // RGBA accent
        bool showTimestamp = true;
        bool showInForeground = true;
    };

    virtual ~Notifier() = default;
    // Registers (or re-registers, replacing name and description) a channel.
    void RegisterChannel(const Channel& channel);
    const std::vector<Channel>& Channels() const { return channels; }
    bool HasChannel(const std::string& id) const;
    // Shows the notice now. False (with a log line) for an unregistered channel or when the
    // system refused it.
    bool Show(const Notice& notice);
    // Removes every notice of the game still on screen.
    virtual void CancelAllShown() {}

protected:
    virtual bool ShowNow(const Notice& notice) = 0;

private:
    std::vector<Channel> channels;
};

}  // namespace eng
