#pragma once
// The connectivity-error popup (screen NO_INTERNET), opened for a critical request that failed:
// "RETRY" sends every failed request again and closes it, "QUIT" quits the game.
#include "ui/PopupBase.h"

class PopConnectivityErr : public PopupBase {
    ENG_CLASS(PopConnectivityErr, PopupBase)
public:
    static constexpr const char* kOfflineText =
        "YOU SEEM TO BE OFFLINE!\n\nPLEASE CHECK YOUR INTERNET CONNECTIVITY AND TRY AGAIN!";

    using PopupBase::Open;
    void Open(Screen screen, int32_t index) override;
    void ClickOK() override;
    void ClickClose();
};
