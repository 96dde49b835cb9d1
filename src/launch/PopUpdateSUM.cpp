/*
 * Turns one popup into a maintenance, hard update or soft update notice. Open picks the type from
 * the screen and index and sets the texts and buttons to match; ClickOK and Close then act on that
 * type. The caller's closeAction runs only when a soft notice really closes.
 */
#include "launch/PopUpdateSUM.h"

#include "backend/KSConfig.h"
#include "backend/NetworkCtr.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Os.h"
#include "engine/ui/Label.h"

using namespace eng;

namespace {
void SetText(const Ref<Label>& label, const std::string& text) {
    if (Label* l = label.Get()) l->SetText(text);
}
}  // namespace

void PopUpdateSUM::Open(Screen screen, const std::string& param) {
    int32_t value = 0;
    try {
        // stoi throws on text that does not start with a number and on one out of range; both end
        // as 0, the soft update.
        value = param.empty() ? 0 : std::stoi(param);
    } catch (...) {
        value = 0;
    }
    Open(screen, value);
}

void PopUpdateSUM::Open(Screen screen, int32_t index) {
    PopupBase::Open(screen, index);
    if (screen == Screen::MAINTENANCE_ACTIVE) {
        type = Type::ServerUnderMaintenance;
        SetHeader("MAINTENANCE NOTICE");
        SetText(bodyText, "Our Servers Are Under Maintenance. Inconvenience is Regretted.\n\nPlease Try After Sometime!");
        SetText(confirmBtnText, "QUIT");
        SetCloseButtonVisibility(false);
        // An iPhone app may not quit itself: the notice only stays.
        if (KSConfig::targetOS == KSConfig::TargetOS::iOS)
            if (Node* ok = confirmBtn.Get()) ok->SetActive(false);
        return;
    }
    // Index 1, sent for a hard update, takes away the close button; 0 keeps it.
    type = index > 0 ? Type::UpdateHard : Type::UpdateSoft;
    SetHeader("UPDATE AVAILABLE");
    SetText(confirmBtnText, "UPDATE");
    if (type == Type::UpdateHard) {
        SetText(bodyText, "Please Update the App to Continue!");
        SetCloseButtonVisibility(false);
    } else {
        SetText(bodyText, "An Exciting New Update is Now Available! Check Now?");
        SetCloseButtonVisibility(true);
    }
}

std::string PopUpdateSUM::StoreUrl() {
    NetworkCtr* net = NetworkCtr::Instance();
    return KSConfig::url_appStore(net ? net->BasicParams() : std::string());
}

void PopUpdateSUM::ClickOK() {
    if (type == Type::ServerUnderMaintenance) {
        LOG_INFO("PopUpdateSUM: quitting under maintenance");
        PopupBase::ClickOK();
        eng::Application::RequestQuit(0);
        return;
    }
    // The store page opens; the popup stays, so a hard update still holds the launch.
    eng::Os::OpenUrl(StoreUrl());
}

void PopUpdateSUM::Close() {
    // Only a soft update can be dismissed.
    if (type != Type::UpdateSoft || IsClosing()) return;
    PopupBase::Close();
    if (!IsClosing()) return;  // behind another screen: it closes when it comes back
    // Moved out before the call, so it runs at most once. A moved-from function has no specified
    // content, hence the explicit null.
    if (auto action = std::move(closeAction)) {
        closeAction = nullptr;
        action();
    }
}

// Goes through the type test in Close, so the back key cannot dismiss a hard update or the
// maintenance notice.
void PopUpdateSUM::OnBackKey() { Close(); }
