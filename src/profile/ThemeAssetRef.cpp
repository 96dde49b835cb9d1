/*
 * Binds the two avatar name lists to their JSON fields.
 */
#include "profile/ThemeAssetRef.h"

#include "engine/platform/Json.h"

ENG_JSON_DEFINE(ThemeAssetRef, avatars, botAvatars)
