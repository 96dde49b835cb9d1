/*
 * Collects static helpers shared by the UI: tween shortcuts, child node handling, text parsing and
 * formatting, coordinate conversion, asset loading and calls to the platform. They are largely
 * independent of each other, and the one piece of mutable state defined here is the handheld
 * override. The text parsers answer unreadable input with a neutral value, 0 or a clear colour,
 * rather than an error. Loading and screenshot sharing are coroutines that spread over frames and
 * report through callbacks, so their results are not there when the call returns.
 */
#include "ui/CommonUtilities.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "backend/KSConfig.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Screen.h"
#include "engine/core/Templates.h"
#include "engine/gfx/Renderer.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Device.h"
#include "engine/platform/Os.h"
#include "engine/ui/Label.h"
#include "backend/AnalyticsCtr.h"
#include "ui/RewardContainer.h"
#include "ui/UIManager.h"

using namespace eng;

// A negative value lets IsHandheld ask the platform, 0 forces "not handheld" and a positive value
// forces "handheld".
int CommonUtilities::handheldOverride = -1;
ENG_ON_RESET(CommonUtilities) { CommonUtilities::handheldOverride = -1; }

void CommonUtilities::DelayedCallback(float delay, std::function<void()> callback) {
    Tw::DelayedCall(delay, std::move(callback), false);
}

// The upper bound comes first here, the reverse of Random::Int: Rand(50, 30) draws from 30 up to
// 50.
int CommonUtilities::Rand(int maxExc, int minInc) { return Random::Int(minInc, maxExc); }
float CommonUtilities::Rand(float maxExc, float minInc) { return Random::Float(minInc, maxExc); }

void CommonUtilities::Log(const std::string& inputStr, bool showCallerInfo, const std::string& callerInfo) {
    if (!KSConfig::showLog()) return;
    if (showCallerInfo && !callerInfo.empty()) eng::Log::Info(callerInfo + " >> " + inputStr);
    else eng::Log::Info(inputStr);
}

void CommonUtilities::LogError(const std::string& inputStr) {
    // Errors are never silenced: showLog gates the debug lines only.
    eng::Log::Error(inputStr);
}

// Shortens a compiler-style signature to class and method: "void ui::Shop::Open(int)" loses its
// parameters, then its return type, then the outer scope, and ends as "Shop : Open". A free
// function such as "int main()" gives just "main", and null gives an empty string.
std::string CommonUtilities::CallerFromPretty(const char* prettyFunction) {
    std::string s = prettyFunction ? prettyFunction : "";
    const size_t paren = s.find('(');
    if (paren != std::string::npos) s.resize(paren);
    const size_t space = s.rfind(' ');
    if (space != std::string::npos) s = s.substr(space + 1);
    const size_t lastSep = s.rfind("::");
    if (lastSep == std::string::npos) return s;
    const std::string method = s.substr(lastSep + 2);
    std::string cls = s.substr(0, lastSep);
    const size_t prevSep = cls.rfind("::");
    if (prevSep != std::string::npos) cls = cls.substr(prevSep + 2);
    return cls + " : " + method;
}

// Pulses the node by 5 percent in an endless loop, so the caller needs the returned sequence to
// stop it. With a repeatDelay of 2, one Standout cycle takes 0.15 + 0.15 + 2 = 2.3 seconds, and
// other styles take 2.7.
Sequence CommonUtilities::AnimateObject(Node* objectRef, AnimateObjectStyle animStyle, float repeatDelay) {
    if (!objectRef) return {};
    const float d = animStyle == AnimateObjectStyle::Standout ? 0.15f : 0.35f;
    Vec2 base = objectRef->LocalScale();
    // A node hidden by a zero scale would otherwise pulse between 0 and 0 and never appear.
    if (base.x <= 0) base.x = 1;
    if (base.y <= 0) base.y = 1;
    Sequence s = Tw::NewSequence();
    s.Append(Tw::Scale(objectRef, base * 1.05f, d))
        .Append(Tw::Scale(objectRef, base, d))
        .AppendInterval(repeatDelay)
        .SetLoops(-1, LoopType::Restart)
        .SetTarget(objectRef);
    return s;
}

void CommonUtilities::RemoveAllChildren(Node* parent) {
    if (!parent) return;
    // Counting upwards relies on Destroy leaving the child in the list for now. If it were taken
    // out at once, every second child would be skipped.
    for (size_t i = 0; i < parent->ChildCount(); ++i) parent->Child(i)->Destroy();
}

void CommonUtilities::AddUIChild(Node* child, Node* parent, bool removeOtherChildrenFromParent) {
    if (!child || !parent) return;
    // The child may already sit under this parent, so it is spared while its siblings go.
    if (removeOtherChildrenFromParent)
        for (size_t i = 0; i < parent->ChildCount(); ++i)
            if (parent->Child(i) != child) parent->Child(i)->Destroy();
    // Reparenting comes first, because the local values reset below are relative to the new
    // parent.
    child->SetParent(parent, false);
    child->SetLocalPosition({0, 0});
    child->SetAnchoredPosition({0, 0});
    child->SetLocalScale(1.f);
    child->SetRotation(0);
}

void CommonUtilities::AddUIChildScaling(Node* child, Node* parent, bool removeOtherChildrenFromParent, float mTop,
                                        float mBottom, float mLeft, float mRight) {
    if (!child || !parent) return;
    if (removeOtherChildrenFromParent)
        for (size_t i = 0; i < parent->ChildCount(); ++i)
            if (parent->Child(i) != child) parent->Child(i)->Destroy();
    child->SetParent(parent, false);
    // The margins change order here: this method takes top, bottom, left, right, while SetStretch
    // is given left, bottom, right, top.
    child->SetStretch(mLeft, mBottom, mRight, mTop);
    child->SetLocalScale(1.f);
    child->SetRotation(0);
}

namespace {

// Text of nothing but whitespace gives an empty string. The casts matter because std::isspace is
// undefined for negative char values, which bytes above 127 can be.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Invariant decimal number; 0 when unreadable.
float ReadFloat(const std::string& text) {
    std::string t = Trim(text);
    // std::from_chars does not accept a leading plus sign, so "+1.5" would read as 0 without this.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    float v = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text has to be a number: "1.5f" stops before the end and gives 0. The finite test
    // catches "inf" and "nan", which std::from_chars accepts.
    if (res.ec != std::errc() || res.ptr != t.data() + t.size() || !std::isfinite(v)) return 0;
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Reads up to three comma-separated numbers with or without round brackets. "(1, 2.5, 3)" gives 1,
// 2.5, 3, while "4,5" gives 4, 5, 0 and "1,x,3" gives 1, 0, 3. Text after a third comma is
// ignored.
Vec3 CommonUtilities::StringToVector3(const std::string& sVector) {
    std::string s = Trim(sVector);
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
    float xyz[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = s.find(',', start);
        const std::string part = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        xyz[i] = ReadFloat(part);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return {xyz[0], xyz[1], xyz[2]};
}

// Takes a colour name in upper or lower case, or "#" followed by 3, 4, 6 or 8 hex digits with
// alpha last. Everything else gives the clear colour.
Color CommonUtilities::ColorFromHex(const std::string& hexString) {
    static const std::map<std::string, Color> names = {
        {"red", {1, 0, 0, 1}},        {"cyan", {0, 1, 1, 1}},     {"blue", {0, 0, 1, 1}},
        {"darkblue", {0, 0, 0.627f, 1}}, {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
        {"purple", {0.502f, 0, 0.502f, 1}}, {"yellow", {1, 1, 0, 1}}, {"lime", {0, 1, 0, 1}},
        {"fuchsia", {1, 0, 1, 1}},    {"magenta", {1, 0, 1, 1}},  {"white", {1, 1, 1, 1}},
        {"silver", {0.753f, 0.753f, 0.753f, 1}}, {"grey", {0.502f, 0.502f, 0.502f, 1}},
        {"gray", {0.502f, 0.502f, 0.502f, 1}}, {"black", {0, 0, 0, 1}}, {"orange", {1, 0.647f, 0, 1}},
        {"brown", {0.647f, 0.165f, 0.165f, 1}}, {"maroon", {0.502f, 0, 0, 1}}, {"green", {0, 0.502f, 0, 1}},
        {"olive", {0.502f, 0.502f, 0, 1}}, {"navy", {0, 0, 0.502f, 1}}, {"teal", {0, 0.502f, 0.502f, 1}},
        {"aqua", {0, 1, 1, 1}},
    };
    const std::string s = Trim(hexString);
    if (s.empty()) return Color::Clear();
    if (s[0] != '#') {
        std::string lower;
        for (char c : s) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto it = names.find(lower);
        return it != names.end() ? it->second : Color::Clear();
    }
    const std::string h = s.substr(1);
    // Each digit is checked up front, so the decoders below never work with the -1 that HexDigit
    // returns for other characters.
    for (char c : h)
        if (HexDigit(c) < 0) return Color::Clear();
    auto byteAt = [&](size_t i) { return static_cast<uint8_t>(HexDigit(h[i]) * 16 + HexDigit(h[i + 1])); };
    // Multiplying by 17 doubles the digit: "a" is 10 and becomes 170, the same as "aa".
    auto nibbleAt = [&](size_t i) { return static_cast<uint8_t>(HexDigit(h[i]) * 17); };
    switch (h.size()) {
        case 3: return Color::RGBA8(nibbleAt(0), nibbleAt(1), nibbleAt(2));
        case 4: return Color::RGBA8(nibbleAt(0), nibbleAt(1), nibbleAt(2), nibbleAt(3));
        case 6: return Color::RGBA8(byteAt(0), byteAt(2), byteAt(4));
        case 8: return Color::RGBA8(byteAt(0), byteAt(2), byteAt(4), byteAt(6));
        default: return Color::Clear();
    }
}

// Rescales a point from the screen canvas to another canvas, both centred on 0. On a 1000 by 500
// screen, (250, -125) is the viewport point (0.75, 0.25), which on a 2000 by 1000 canvas becomes
// (500, -250). A screen size that is not positive gives (0, 0) instead of a division by zero.
Vec2 CommonUtilities::WorldToCanvasPosition(Node* canvas, Vec3 worldPos) {
    const Vec2 screen = Screen::canvasSize;
    if (screen.x <= 0 || screen.y <= 0) return {0, 0};
    // Viewport point of the position: the world is the canvas, centred on the screen.
    const Vec2 v{(worldPos.x + screen.x / 2) / screen.x, (worldPos.y + screen.y / 2) / screen.y};
    const Vec2 size = canvas ? canvas->Size() : screen;
    return {v.x * size.x - size.x / 2, v.y * size.y - size.y / 2};
}

Vec2 CommonUtilities::WorldToCanvasPosition2(Vec3 worldPos) { return Screen::CanvasToPixel(worldPos.xy()); }

// Undoes the camera's position and then its scale before converting to pixels. With the camera at
// x = 100 and scale 2, a point at x = 300 is 200 away and lands at canvas x = 100. A zero scale
// counts as 1 to avoid dividing by it.
Vec2 CommonUtilities::WorldToCanvasPositionCurCam(Node* camera, Vec3 worldPos) {
    if (!camera) return WorldToCanvasPosition2(worldPos);
    const Vec2 centre = camera->WorldPosition();
    Vec2 zoom = camera->WorldScale();
    if (zoom.x == 0) zoom.x = 1;
    if (zoom.y == 0) zoom.y = 1;
    const Vec2 rel = worldPos.xy() - centre;
    return Screen::CanvasToPixel({rel.x / zoom.x, rel.y / zoom.y});
}

void CommonUtilities::LookAt(Node* target, Node* observer, float duration) {
    if (!target) return;
    const Vec2 p = target->WorldPosition();
    LookAt(Vec3(p.x, p.y, 0), observer, duration);
}

// For a target straight to the right, atan2 gives 0 and the goal is -90 degrees. An observer now
// at 170 would have to turn by -260, so 360 is added and it turns by 100 to reach 270.
void CommonUtilities::LookAt(Vec3 targetPosition, Node* observer, float duration) {
    if (!observer) return;
    const Vec2 d = targetPosition.xy() - observer->WorldPosition();
    // With both at the same spot there is no direction, so the current angle is kept.
    if (d.x == 0 && d.y == 0) return;
    // The observer's up side (+y) turns towards the target; rotation is about z only.
    float degrees = std::atan2(d.y, d.x) * 180.f / Mathf::PI - 90.f;
    // Take the short way round from the current angle.
    const float cur = observer->Rotation();
    while (degrees - cur > 180.f) degrees -= 360.f;
    while (degrees - cur < -180.f) degrees += 360.f;
    Tw::Rotate(observer, degrees, duration);
}

namespace {

// Addresses name assets inside the assets folder: no absolute paths, no "..", no backslashes.
bool IsSafeAddress(const std::string& address) {
    if (address.empty() || address[0] == '/' || address.find('\\') != std::string::npos) return false;
    if (address.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // The start may equal the length, so that the empty part after a trailing slash is still
    // examined and "a/" is refused.
    while (start <= address.size()) {
        const size_t slash = address.find('/', start);
        const std::string part = address.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

// Finds an address at once, trying templates before sprites, so a template wins when both exist.
// Failure is logged and returned as an asset whose Ok is false.
CommonUtilities::LoadedAsset LoadNow(const std::string& address) {
    CommonUtilities::LoadedAsset a;
    a.address = address;
    if (!IsSafeAddress(address)) {
        LOG_ERROR("LoadAddressableAsset: refused address '" << address << "' (outside the assets folder)");
        return a;
    }
    if (Templates::Has(address)) {
        a.isTemplate = true;
        return a;
    }
    if (!Assets::Resolve("Sprites/" + address, {".svg", ".png"}).empty()) {
        SpritePtr s = Sprite::Load(address);
        // A placeholder picture counts as not found, otherwise a failed load would be reported as
        // success.
        if (s && !s->placeholder) a.sprite = s;
    }
    if (!a.Ok()) LOG_ERROR("LoadAddressableAsset: no asset at '" << address << "'");
    return a;
}

}  // namespace

// The parameters are taken by value because the coroutine goes on after the caller's statement has
// ended, when references to temporaries would dangle.
Routine CommonUtilities::LoadAddressableAsset(std::string address, std::function<void(const LoadedAsset&)> callback,
                                              std::function<void()> failCallback) {
    co_await NextFrame();  // loads complete on a later frame, as with a real loading service
    LoadedAsset a = LoadNow(address);
    if (a.Ok()) {
        if (callback) callback(a);
    } else {
        // The player sees the toast whether or not a failCallback was given.
        if (UIManager* ui = UIManager::Instance())
            ui->ShowMessageToast("Error Loading Asset", ToastMessageCtr::MessageType::Normal);
        if (failCallback) failCallback();
    }
}

// Loads one key per frame to spread the work. Failed keys are in the map too, so the callback has
// to test Ok on each entry, and unlike the single load no toast is shown. A repeated key is loaded
// again but keeps one entry.
Routine CommonUtilities::LoadAddressableAssets(std::vector<std::string> keys,
                                               std::function<void(const std::map<std::string, LoadedAsset>&)> callback) {
    std::map<std::string, LoadedAsset> loaded;
    for (const auto& key : keys) {
        co_await NextFrame();
        loaded[key] = LoadNow(key);
    }
    if (callback) callback(loaded);
}

std::string CommonUtilities::ScreenshotSharePath() {
    std::string dir = Application::Options().dataDir;
    if (dir.empty()) dir = Application::DefaultDataDir();
    return (std::filesystem::path(dir) / "cache" / "shared img.png").string();
}

Routine CommonUtilities::TakeScreenshotAndShare(std::function<void()> callbackOnDone, std::string subjectText,
                                                std::string bodyText) {
    co_await NextFrame();  // the frame being built is complete
    const std::string path = ScreenshotSharePath();
    // With an error code create_directories reports failure here instead of throwing, and a folder
    // that already exists is not an error.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    Renderer* r = Application::GetRenderer();
    bool written = !ec && r && r->SaveScreenshot(path);
    if (!written) LOG_ERROR("TakeScreenshotAndShare: could not write '" << path << "'");
    std::string shared;
    // An empty subject is left out together with its line break, so the text does not begin with a
    // blank line.
    if (written) shared = Os::Share(path, subjectText.empty() ? bodyText : subjectText + "\n" + bodyText);
    // Runs after a failed write as well, so a caller waiting on it is always released.
    if (callbackOnDone) callbackOnDone();
    // The desktop share reports at once; its target is the desktop itself.
    if (!shared.empty())
        if (AnalyticsCtr* a = AnalyticsCtr::Instance())
            a->LogEvent("ScreenShotShared_" + std::string("Desktop") + "::" + subjectText, true);
}

void CommonUtilities::RequestForReview(const std::string& initiator) {
    if (KSConfig::targetOS != KSConfig::TargetOS::Android) return;
    LOG_DEBUG("RequestForReview from " << initiator);
    Os::RequestReview();
}

std::string CommonUtilities::GetInstallerName() { return Device::Platform(); }
std::string CommonUtilities::GetAppIdentifier() { return "com.ludo.game"; }
std::string CommonUtilities::GetBuildVersion() { return Device::AppVersion(); }
bool CommonUtilities::OpenURL(const std::string& url) { return Os::OpenUrl(url); }

bool CommonUtilities::IsHandheld() {
    if (handheldOverride >= 0) return handheldOverride != 0;
    const std::string p = Device::Platform();
    return p == "Android" || p == "iOS";
}

std::string CommonUtilities::SecondsToTime(int64_t seconds) {
    const int64_t h = seconds / 3600, m = (seconds % 3600) / 60, s = seconds % 60;
    std::string text = std::to_string(s) + "s";
    // Minutes appear from 60 seconds on and stay once there are hours, even when zero: 59 gives
    // "59s", 65 gives "1m 5s" and 3605 gives "1h 0m 5s".
    if (seconds % 3600 >= 60 || seconds >= 3600) text = std::to_string(m) + "m " + text;
    if (h > 0) text = std::to_string(h) + "h " + text;
    return text;
}

// 1250 is 12 tenths with 50 left over, an exact half, and stays at the even 12 for "1.2k"; 1350
// goes from 13 up to 14 for "1.4k". A zero tenth is dropped, so 2000 is "2k". Numbers below 1000,
// negatives included, are written in full.
std::string CommonUtilities::MinifyNumber(int64_t num) {
    auto shortForm = [](int64_t value, int64_t unit, const char* suffix) {
        // Tenths of the unit, halves to the even tenth, in exact integer arithmetic.
        const int64_t step = unit / 10;
        int64_t tenths = value / step;
        const int64_t rest = value % step;
        if (rest * 2 > step || (rest * 2 == step && tenths % 2 != 0)) ++tenths;
        std::string text = std::to_string(tenths / 10);
        if (tenths % 10 != 0) text.append(".").append(std::to_string(tenths % 10));
        return text + suffix;
    };
    if (num >= 1000000) return shortForm(num, 1000000, "m");
    if (num >= 1000) return shortForm(num, 1000, "k");
    return std::to_string(num);
}

std::string CommonUtilities::CommafyNumber(double num, bool hasDecimal) {
    if (!std::isfinite(num)) return "0";
    const int decimals = hasDecimal ? 2 : 0;
    const double scale = hasDecimal ? 100.0 : 1.0;
    // Away from zero at the half, as the usual number format rounds.
    const double scaled = std::round(std::fabs(num) * scale);
    // The sign depends on the rounded value, so -0.004 with decimals reads "0.00" and not "-0.00".
    const bool negative = num < 0 && scaled > 0;
    // Splitting after rounding lets the carry reach the whole part: 1.999 becomes 200 hundredths
    // and reads "2.00".
    const auto whole = static_cast<unsigned long long>(scaled / scale);
    const auto frac = static_cast<unsigned long long>(scaled - static_cast<double>(whole) * scale);
    std::string digits = std::to_string(whole);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three; for 1234567 that
        // is before the 2 and before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    if (decimals > 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%02llu", frac);
        grouped += buf;
    }
    return negative ? "-" + grouped : grouped;
}

std::string CommonUtilities::FormatText(const std::string& format, const std::string& value) {
    std::string out;
    size_t pos = 0;
    while (true) {
        const size_t at = format.find("{0}", pos);
        if (at == std::string::npos) { out += format.substr(pos); break; }
        out += format.substr(pos, at - pos) + value;
        // The search goes on in the format and never in the output, so a "{0}" inside the value is
        // not replaced again.
        pos = at + 3;
    }
    return out;
}

Tween CommonUtilities::AnimatedCounterInt(Label* textObject, int64_t toValue, int64_t fromValue, float duration,
                                          const std::string& format, bool minify,
                                          std::function<void()> callbackOnComplete) {
    if (!textObject) return {};
    Ref<Label> label(textObject);
    auto text = [format, minify](int64_t v) {
        // Here minify selects comma grouping, not the "k" and "m" short form of MinifyNumber.
        return FormatText(format, minify ? CommafyNumber(static_cast<double>(v), false) : std::to_string(v));
    };
    // The tween runs a progress from 0 to 1; the shown value is interpolated between the two
    // integers in double precision (exact up to 2^53) and rounded to the nearest, halves to even.
    const double span = static_cast<double>(toValue) - static_cast<double>(fromValue);
    // The getter and setter are separate lambdas that outlive this call, so they share the
    // progress through one heap value.
    auto progress = std::make_shared<float>(0.f);
    return Tw::To([progress] { return *progress; },
                  [progress, label, text, fromValue, span](float t) {
                      *progress = t;
                      const double v = static_cast<double>(fromValue) + span * static_cast<double>(t);
                      if (Label* l = label.Get()) l->SetText(text(static_cast<int64_t>(std::nearbyint(v))));
                  },
                  1.f, duration, textObject)
        .SetEase(Ease::Linear)
        .OnComplete([label, text, toValue, callbackOnComplete] {
            // Writes the target integer itself, since the interpolated value can be slightly off
            // for numbers beyond 2^53.
            if (Label* l = label.Get()) l->SetText(text(toValue));
            if (callbackOnComplete) callbackOnComplete();
        });
}

// Callers should test hasData: an item without a display row gives an empty package and leaves the
// parent's children as they were. With a null parent the icon is created but not placed.
CollectablePackage CommonUtilities::CreateCollectableChild(Collectable::Type cType, Node* parent,
                                                           bool removeOtherChildrenFromParent) {
    CollectablePackage pack;
    const CollectableData* row = UIManager::GetCollectableData(cType);
    if (!row) {
        LOG_ERROR("CreateCollectableChild: no display row for item " << Collectable::TypeName(cType));
        return pack;
    }
    pack.data = *row;
    pack.hasData = true;
    // Clearing waits until the row is found, so a failed lookup does not empty the container.
    if (parent && removeOtherChildrenFromParent) RemoveAllChildren(parent);
    Node* icon = Templates::Instantiate(row->UIIcon, parent);
    pack.gameObject = icon;
    if (icon && parent) AddUIChild(icon, parent, false);
    return pack;
}

// Rebuilds the parent's content, one container per reward in list order. An empty list just clears
// it, and a template that yields no node is skipped.
void CommonUtilities::CreateCollectableContainedList(const std::vector<CollectableQty>& rewards,
                                                     const std::string& containerTemplate, Node* parent) {
    if (!parent) return;
    RemoveAllChildren(parent);
    for (const auto& reward : rewards) {
        Node* n = Templates::Instantiate(containerTemplate, parent);
        if (!n) continue;
        if (auto* rc = n->GetComponent<RewardContainer>()) rc->SetReward(reward, true);
        AddUIChild(n, parent, false);
    }
}

std::vector<CollectableQty> CommonUtilities::RewardsListFromDictionary(
    const std::map<Collectable::Type, int32_t>& rewardDict) {
    std::vector<CollectableQty> out;
    // Iterating the map puts the result in ascending order of type, and entries with a count of 0
    // are kept.
    for (const auto& [type, count] : rewardDict) out.emplace_back(type, count);
    return out;
}
