#pragma once
// A notifier that shows nothing and keeps every notice it was asked to show, for headless runs
// and tests.
#include <vector>

#include "engine/platform/Notifier.h"

namespace eng {

class NullNotifier : public Notifier {
public:
    std::vector<Notice> shown;  // oldest first
    int cancelCount = 0;
    void CancelAllShown() override { ++cancelCount; }

protected:
    bool ShowNow(const Notice& notice) override {
        shown.push_back(notice);
        return true;
    }
};

}  // namespace eng
