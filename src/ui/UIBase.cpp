/*
 * Gives screens their default handling of parameters, the back key and the background. A text
 * parameter is parsed to an index and passed to the virtual index overload, so a subclass
 * overriding that one serves both.
 */
#include "ui/UIBase.h"

#include <cctype>
#include <charconv>

#include "engine/core/Node.h"

void UIBase::OnBackground(UIBase* /*foregroundScreen*/) { isInBackground = true; }

void UIBase::OnForeground(UIBase* /*backgroundScreen*/, bool /*OnCreate*/) {
    isInBackground = false;
    // The flag is cleared first because a popup's Close only postpones itself while isInBackground
    // is set.
    if (closeOnForeground) Close();
}

void UIBase::OnBackKey() { Close(); }

eng::Node* UIBase::GetPrimaryButton() { return primaryButton.Get(); }

void UIBase::Open(Screen screen, const std::string& message) {
    int32_t value = 0;
    // A text that is not a number opens as "no index" instead of failing.
    if (!TryParseInt(message, value)) value = -1;
    Open(screen, value);
}

void UIBase::Open(Screen /*screen*/, int32_t /*index*/) {}

bool UIBase::TryParseInt(const std::string& text, int32_t& out) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    // std::from_chars does not accept a leading plus sign.
    if (b < e && text[b] == '+') ++b;
    if (b >= e) return false;
    int32_t v = 0;
    auto res = std::from_chars(text.data() + b, text.data() + e, v);
    // Trailing characters as in "12a", or a value beyond 32 bits, fail and leave out unchanged.
    if (res.ec != std::errc() || res.ptr != text.data() + e) return false;
    out = v;
    return true;
}
