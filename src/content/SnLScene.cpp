#include "content/SnLScene.h"

#include "backend/KSConfig.h"
#include "content/MatchScene.h"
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
    eng::SceneManager::Register(KSConfig::scene_playSnL, [](eng::Node& root) { BuildSnLMatchScene(root); });
}

}  // namespace content
