#pragma once
// The theme asset table ("Data/ThemeAssetRef"): avatar pictures of players and bots, by sprite name.
#include <string>
#include <vector>

#include "engine/gfx/Sprite.h"
#include "engine/platform/JsonFwd.h"

class ThemeAssetRef {
public:
    std::vector<std::string> avatars;     // player and friend avatars, by icon index
    std::vector<std::string> botAvatars;  // built-in bot avatars, by icon index

    // The picture at that index, or null when the index is outside the list.
    eng::SpritePtr Avatar(int index) const { return Pick(avatars, index); }
    eng::SpritePtr BotAvatar(int index) const { return Pick(botAvatars, index); }

private:
    static eng::SpritePtr Pick(const std::vector<std::string>& list, int index) {
        if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
        return eng::Sprite::Load(list[static_cast<size_t>(index)]);
    }
};

ENG_JSON_DECLARE(ThemeAssetRef);
