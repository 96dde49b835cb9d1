/*
 * Labels the popup's buttons, fills in the offline text for NO_INTERNET, and maps the OK button to
 * a retry and the close button to quitting.
 */
#include "ui/PopConnectivityErr.h"

#include "backend/Localization.h"
#include "backend/NetworkCtr.h"
#include "engine/ui/Label.h"
#include "ui/UIManager.h"

void PopConnectivityErr::Open(Screen screen, int32_t index) {
    PopupBase::Open(screen, index);
    if (eng::Label* l = confirmBtnText.Get()) l->SetText(Localization::GetString("RETRY"));
    if (eng::Label* l = closeBtnText.Get()) l->SetText(Localization::GetString("QUIT"));
    if (screen == Screen::NO_INTERNET) {
        if (eng::Label* l = bodyText.Get()) l->SetText(kOfflineText);
    }
}

void PopConnectivityErr::ClickOK() {
    // A second tap while the popup is closing must not send the failed requests again.
    if (IsClosing()) return;
    if (NetworkCtr* net = NetworkCtr::Instance()) net->RetryFailedAPIRequests();
    PopupBase::ClickOK();
}

void PopConnectivityErr::ClickClose() {
    if (IsClosing()) return;
    if (UIManager* ui = UIManager::Instance()) ui->QuitApplication();
}
