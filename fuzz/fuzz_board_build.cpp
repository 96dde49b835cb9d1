// Fuzzes building a board from its description: reading, linking the cells and checking that
// every colour has what a match needs. The first byte picks the game (even: Ludo, odd: Snakes and
// Ladders), the rest is the description. Any text builds a board or is refused with a message;
// on a built board every walk of up to a whole lap from any cell stays on the board.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/TestDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "match/LudoBoard.h"
#include "match/LudoCell.h"
#include "match/MatchTemplates.h"
#include "profile/MatchOptions.h"

namespace {

eng::TestDriver& Driver() {
    static eng::TestDriver driver([] {
        eng::TestDriverOptions o;
        o.memoryStore = true;
        return o;
    }());
    static bool ready = [] {
        match::RegisterMatchTemplates();  // the cells are built from their template
        eng::Log::StopCapture();  // the log is not kept across a whole run
        eng::Log::ClearCapture();
        eng::Log::debugEnabled = false;
        return true;
    }();
    (void)ready;
    return driver;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::TestDriver& driver = Driver();
    if (size == 0) return 0;
    static GameMode mode = GameMode::Ludo;
    mode = data[0] % 2 == 0 ? GameMode::Ludo : GameMode::SnL;
    MatchOptions::RegisterRunning(&mode);
    eng::Node* host = eng::World::SceneRoot()->CreateChild("Board");
    host->SetSizeDelta({1000, 1000});
    LudoBoard* board = host->AddComponent<LudoBoard>();
    board->jsonText.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (board->jsonText.empty()) board->jsonText = " ";  // an empty text would read the shipped asset
    const bool built = board->Build();
    if (built != board->IsBuilt()) __builtin_trap();
    if (!built && board->BuildError().empty()) __builtin_trap();  // a refusal says why
    if (built) {
        for (LudoCell* cell : board->cellsList)
            for (LudoColor c : {LudoColor::Red, LudoColor::Blue, LudoColor::Green, LudoColor::Yellow})
                for (int steps : {1, 6, 60}) {
                    LudoCell* ahead = board->GetCellAhead(steps, cell, c);
                    if (ahead && board->GetCellByID(ahead->id) != ahead) __builtin_trap();
                }
    }
    eng::Destroy(host);
    driver.Frame();
    MatchOptions::WithdrawRunning(&mode);
    return 0;
}
