#pragma once
// The update and maintenance popup, opened as APP_UPDATE (parameter 0 or less: a soft update that
// can be closed; above 0: a hard update that cannot) or MAINTENANCE_ACTIVE (quits on confirm).
#include <functional>

#include "ui/PopupBase.h"

class PopUpdateSUM : public PopupBase {
    ENG_CLASS(PopUpdateSUM, PopupBase)
public:
    enum class Type : int32_t { UpdateSoft = 0, UpdateHard = 1, ServerUnderMaintenance = 2 };

    Type type = Type::UpdateSoft;
    // Runs once when a soft update is closed (the launch goes on to home).
    std::function<void()> closeAction;

    void Open(Screen screen, int32_t index) override;
    void Open(Screen screen, const std::string& param) override;
    void ClickOK() override;
    void Close() override;
    void OnBackKey() override;

    // The store page the update buttons open.
    static std::string StoreUrl();
};
