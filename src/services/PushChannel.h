#pragma once
// One notification channel of the game: what the system groups its notices by, with the icons a
// notice on it carries.
#include <string>

struct PushChannel {
    std::string id;
    std::string name;
    std::string desc;
    std::string andIconSmall = "andPushIcon_small01";
    std::string andIconBig = "andPushIcon_big01";
};
