#pragma once
// Result shape of an action that may fail for want of currency.
#include <cstdint>
#include <string>

#include "profile/Collectable.h"

class ActionResult {
public:
    enum class FailureType : int32_t { None = 0, LowCurrency = 1, InvalidOperation = 2, Overflow = 3 };

    bool didSucceed = false;
    FailureType failureType = FailureType::None;
    Collectable::Type currencyChecked = Collectable::Type::NONE;
    std::string message;
    int32_t resultID = -1;
};
