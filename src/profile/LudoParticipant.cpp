/*
 * Lists the two seat fields kept in JSON.
 */
#include "profile/LudoParticipant.h"

#include "engine/platform/Json.h"

ENG_JSON_DEFINE(LudoParticipant, control, id)
