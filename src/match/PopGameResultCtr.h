#pragma once
// The plain result popup: the ranking of the finished match and a way back home. (The full result
// screen with rewards replaces it.)
#include "engine/core/Component.h"
#include "ui/UIManager.h"

namespace eng { class Node; }

class PopGameResultCtr : public eng::Component {
    ENG_CLASS(PopGameResultCtr, Component)
public:
    static constexpr UIManager::Screen RESULT_SCREEN = UIManager::Screen::RESULT_SCREEN;
    eng::Node* list = nullptr;               // rows are made under it
    eng::Node* homeButton = nullptr;
    eng::Node* window = nullptr;             // pops in when the popup opens
    int openedWith = -1;                     // the parameter of the last Open (-1: not opened)

    void Open(UIManager::Screen screen, int param);
    bool IsOpen() const;

    void Awake() override;
};
