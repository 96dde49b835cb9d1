#pragma once
// Conversations of the narration popup ("Data/NarrationData", replaceable by a downloaded copy).
#include <string>
#include <vector>

class NarrationEntry {
public:
    enum class Type : int32_t { None = 0, MessageFromCharacter = 1, MessageGeneric = 2, BroadcastMessage = 3, HideForDuration = 4 };

    bool showUI = false;     // keep the scene's own UI visible during this line
    int32_t speaker = 0;     // character id; 0 = no speaker
    std::string text;
    Type type = Type::MessageFromCharacter;

    // From scripted text: speaker "" = the previous speaker, "$Broadcast", "$HideForDuration", or a
    // character name (unknown names give speaker 0).
    static NarrationEntry Create(const std::string& text, const std::string& speaker, bool uiVisible);
    static int32_t prevSpeaker;  // remembered across entries for the whole run
};

class Conversation {
public:
    std::string conversationID;
    std::vector<NarrationEntry> dialogs;
};

class NarrationData {
public:
    std::vector<Conversation> conversations;

    // First conversation with that id, or null.
    const Conversation* Find(const std::string& conversationID) const;

    // The copy in use this run: the built-in asset unless replaced.
    static NarrationData& Current();
    static void Set(const NarrationData& data);

    // Character names by id (the character catalogue's ids); "" for 0 or an unknown id.
    static std::string SpeakerName(int32_t speaker);
    static int32_t SpeakerFromName(const std::string& name);
};

#include "engine/platform/JsonFwd.h"
ENG_JSON_DECLARE(NarrationEntry);
ENG_JSON_DECLARE(Conversation);
ENG_JSON_DECLARE(NarrationData);
