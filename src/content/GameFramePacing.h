#pragma once
// When the game's behaviours need a frame in the window loop (see eng::FramePacing): the classes
// whose Update only follows what changed in the same frame sleep until an event, the match's clocks
// step ten times a second while a seat waits for its roll, what moves asks for every frame.
// A class not named here gets every frame. Registered by content::RegisterAll.

namespace content {
void RegisterFramePacing();
}  // namespace content
