#pragma once
// Registers every scene and template of the game.
namespace content {
void RegisterAll();
}
