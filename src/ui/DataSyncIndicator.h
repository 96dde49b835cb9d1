#pragma once
// Shows that a profile upload runs (work picture) and that it succeeded (done picture).
#include "engine/core/Types.h"
#include "engine/tween/Tween.h"
#include "ui/UIWidgetBase.h"

namespace eng { class Node; }

class DataSyncIndicator : public UIWidgetBase {
    ENG_CLASS(DataSyncIndicator, UIWidgetBase)
public:
    eng::Ref<eng::Node> wipImg;
    eng::Ref<eng::Node> doneImg;
    eng::Vec2 startPosDoneImg;

    void Awake() override;
    void Hide();
    void ShowWIP();
    void ShowDone();

private:
    eng::Sequence doneSeq;
};
