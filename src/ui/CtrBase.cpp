/*
 * Keeps track of the scene controller that is currently open and its type. Awake registers the
 * controller with the data manager, turns off its own event system node when the UI layer has one,
 * and later fits its containers to the UI layer's insets. Start then announces the scene, and
 * OnDestroy gives up the registration.
 */
#include "ui/CtrBase.h"

#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "profile/DataManager.h"
#include "ui/CommonUtilities.h"
#include "ui/KestruneBridgeCtr.h"
#include "ui/UIManager.h"

using namespace eng;

namespace {
Ref<CtrBase> current;
CtrBase::Type currentType = CtrBase::Type::NONE;
}  // namespace

ENG_ON_RESET(CtrBase) {
    current.Reset();
    currentType = CtrBase::Type::NONE;
    CtrBase::sceneInitialised.Clear();
}

Event<CtrBase*> CtrBase::sceneInitialised;

CtrBase* CtrBase::Current() { return current.Get(); }
// The stored type counts only while the reference still resolves, so a destroyed controller reads
// as NONE.
CtrBase::Type CtrBase::CurrentType() { return current ? currentType : Type::NONE; }

void CtrBase::Awake() {
    current = Ref<CtrBase>(this);
    currentType = type;
    if (DataManager::Exists())
        if (DataManager* dm = DataManager::Instance()) dm->SetCurBaseCtr(this, type);
    if (UIManager::Exists()) {
        UIManager* ui = UIManager::Instance();
        KestruneBridgeCtr* bridge = ui->ABridge.Get();
        if (Node* own = eventSystemNode.Get())
            if (bridge && bridge->eventSystemNode) own->SetActive(false);
        Ref<CtrBase> self(this);
        // The insets are read when the callback runs, not now, and the reference is checked again
        // because the scene may close within the half second.
        CommonUtilities::DelayedCallback(0.5f, [self] {
            CtrBase* c = self.Get();
            if (!c || !UIManager::Exists()) return;
            if (KestruneBridgeCtr* b = UIManager::Instance()->ABridge.Get()) {
                const KestruneBridgeCtr::Insets& in = b->containerInsets;
                c->ApplyInsets(in.top, in.right, in.bottom, in.left);
            }
        });
    }
    OnAwake();
}

void CtrBase::Start() { sceneInitialised.Invoke(this); }

void CtrBase::OnDestroy() {
    // If another controller has already registered itself, its entry must survive the old one's
    // destruction.
    if (current.Get() == this || !current) {
        current.Reset();
        currentType = Type::NONE;
    }
}

void CtrBase::OnBackKey() {
    if (UIManager* ui = UIManager::Instance())
        ui->ShowMessageToast("Back Key Not Allowed!", ToastMessageCtr::MessageType::Normal);
}

Node* CtrBase::GetObjectForTag(const std::string& tag) {
    for (const auto& p : specialPoints)
        if (p.tag == tag) return p.node.Get();
    return nullptr;
}

void CtrBase::ApplyInsets(float top, float right, float bottom, float left) {
    // SetStretch takes left, bottom, right, top, which differs from this method's own order.
    for (auto& c : containers)
        if (Node* n = c.Get()) n->SetStretch(left, bottom, right, top);
}
