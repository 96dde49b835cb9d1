/*
 * Turns scripted lines into typed narration entries and holds the conversations in use, loaded
 * from an asset on the first Current or replaced whole by Set. Speaker ids are indexes into one
 * name table, looked up in both directions, with 0 for no speaker.
 */
#include "ui/NarrationData.h"

#include "engine/platform/Json.h"

#include <optional>

#include "engine/core/ResetRegistry.h"

namespace {
std::optional<NarrationData> current;
const char* const kSpeakers[] = {"",       "Rheokan",  "Chia",         "Kinea",    "Skeltor", "SkeltorArmored",
                                 "Scrawler", "KingChroyada", "DevilDog", "Goblin", "Mummy",   "DragonSmall"};
constexpr int32_t kSpeakerCount = static_cast<int32_t>(sizeof kSpeakers / sizeof kSpeakers[0]);
}  // namespace

int32_t NarrationEntry::prevSpeaker = 0;

// Also drops a copy given to Set, so the next Current loads the asset again.
ENG_ON_RESET(NarrationData) {
    current.reset();
    NarrationEntry::prevSpeaker = 0;
}

// Call it in script order. "Chia" gives speaker 2 and a following "" gives 2 again; "$Broadcast"
// in between changes nothing, but an unknown name makes later "" lines speakerless too.
NarrationEntry NarrationEntry::Create(const std::string& text, const std::string& speaker, bool uiVisible) {
    NarrationEntry e;
    e.text = text;
    e.showUI = uiVisible;
    if (speaker.empty()) {
        e.type = Type::MessageFromCharacter;
        e.speaker = prevSpeaker;
    } else if (speaker == "$Broadcast") {
        e.type = Type::BroadcastMessage;
    } else if (speaker == "$HideForDuration") {
        e.type = Type::HideForDuration;
    } else {
        e.type = Type::MessageFromCharacter;
        e.speaker = NarrationData::SpeakerFromName(speaker);
        prevSpeaker = e.speaker;
    }
    return e;
}

const Conversation* NarrationData::Find(const std::string& conversationID) const {
    for (const auto& c : conversations)
        if (c.conversationID == conversationID) return &c;
    return nullptr;
}

NarrationData& NarrationData::Current() {
    if (!current) {
        current.emplace();
        eng::Json::PopulateFromAsset("Data/NarrationData", *current);
    }
    return *current;
}

// Overwrites the data in place, so a pointer got from Find must not be kept across this call.
void NarrationData::Set(const NarrationData& data) { current = data; }

std::string NarrationData::SpeakerName(int32_t speaker) {
    // The table has 12 entries, so ids 1 to 11 give a name.
    return speaker > 0 && speaker < kSpeakerCount ? kSpeakers[speaker] : "";
}

int32_t NarrationData::SpeakerFromName(const std::string& name) {
    for (int32_t i = 1; i < kSpeakerCount; ++i)
        if (name == kSpeakers[i]) return i;
    return 0;
}

ENG_JSON_DEFINE(NarrationEntry, showUI, speaker, text, type)
ENG_JSON_DEFINE(Conversation, conversationID, dialogs)
ENG_JSON_DEFINE(NarrationData, conversations)
