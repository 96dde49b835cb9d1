#include "content/SnLScene.h"

#include "backend/KSConfig.h"
#include "content/MatchScene.h"
#include "engine/app/FramePacing.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "match/LudoBoard.h"
#include "match/SnLGameManager.h"
#include "match/SnLTransporter.h"

namespace content {

void BuildSnLMatchScene(eng::Node& root) {
    BuildMatchScene(root, [](eng::Node& match) -> LudoGameManager* { return match.AddComponent<SnLGameManager>(); });
    eng::Node* boardNode = root.Find("Board");
    auto* board = boardNode ? boardNode->GetComponent<LudoBoard>() : nullptr;
    if (!board) return;
    board->jsonFile = "Boards/SnL";
    if (board->boardImage) board->boardImage->SetSprite("Board/SnLBoard");
    // The Ludo board's slab has the Ludo board's proportions; the numbered board has its own frame.
    if (eng::Node* depth = boardNode->Find("BoardDepth")) depth->SetActive(false);
    board->boardDepthImg = board->boardImage;
}

void RegisterSnLMatchScene() {
    RegisterMatchScene();  // the match's and the UI kit's templates
    SnLTransporter::RegisterTemplates();
    // The manager's frames as for the Ludo match: ten a second while a seat waits for its roll (the
    // turn clock keeps exact), every frame while dice roll and tokens move, none after game over.
    eng::FramePacing::SetPolicy("SnLGameManager", [](const eng::Behaviour& b) {
        switch (static_cast<const SnLGameManager&>(b).gameState) {
            case GameState::GAME_OVER: return eng::FramePacing::kOnEvents;
            case GameState::AWAITING_DICE_ROLL: return eng::FramePacing::kKeepTime;
            default: return eng::FramePacing::kEveryFrame;
        }
    });
    eng::SceneManager::Register(KSConfig::scene_playSnL, [](eng::Node& root) { BuildSnLMatchScene(root); });
}

}  // namespace content
