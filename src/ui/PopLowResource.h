#pragma once
// The resource-low popup: tells which item ran short. Its offers arrive with the store screens.
#include "profile/Collectable.h"
#include "ui/PopupBase.h"

class PopLowResource : public PopupBase {
    ENG_CLASS(PopLowResource, PopupBase)
public:
    Collectable::Type resource = Collectable::Type::NONE;
    virtual void OpenForResource(Collectable::Type collectable);
};
