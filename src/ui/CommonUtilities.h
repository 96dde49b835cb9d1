#pragma once
// Small operations every subsystem uses: the delayed callback, random numbers in the game's
// argument order, gated logs, the attention pulse, children of UI containers, text conversions,
// world-to-UI positions, look-at, loading by address, the screenshot share, the review request,
// device facts, and the number and time formatting of counters and rewards.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Types.h"
#include "engine/gfx/Sprite.h"
#include "engine/tween/Tween.h"
#include "backend/Encodings.h"
#include "profile/Collectable.h"
#include "ui/RewIconCtr.h"

namespace eng { class Node; class Label; }

class CommonUtilities {
public:
    enum class AnimateObjectStyle : int32_t { Standout = 0, Subtle = 1 };
    enum class JSONLib : int32_t { InBuilt = 0, NewtonSoft = 1 };

    // What loading by address yields: a picture, or the name of a template to instantiate.
    struct LoadedAsset {
        std::string address;
        eng::SpritePtr sprite;   // set for a picture
        bool isTemplate = false; // a template of that name exists
        bool Ok() const { return sprite != nullptr || isTemplate; }
    };

    // Calls back after delay seconds of scaled game time (frozen while paused); 0 = next tween pass.
    static void DelayedCallback(float delay, std::function<void()> callback);

    // Uniform in [minInc, maxExc) for ints, [minInc, maxExc] for floats. Upper bound first.
    static int Rand(int maxExc, int minInc);
    static float Rand(float maxExc, float minInc);

    // Debug lines, written only when the build shows logs. callerInfo: "Class : Method" (see CU_LOG).
    static void Log(const std::string& inputStr, bool showCallerInfo = false, const std::string& callerInfo = "");
    // An error line, whatever the build shows of the debug lines.
    static void LogError(const std::string& inputStr);
    // "Class : Method" from a compiler's pretty function name ("void A::B::Run(int)" -> "B : Run").
    static std::string CallerFromPretty(const char* prettyFunction);

    // Endless pulse: scale to 1.05x over d, back over d, wait repeatDelay, again (d 0.15 or 0.35 s).
    static eng::Sequence AnimateObject(eng::Node* objectRef, AnimateObjectStyle animStyle, float repeatDelay);

    static void RemoveAllChildren(eng::Node* parent);
    static void AddUIChild(eng::Node* child, eng::Node* parent, bool removeOtherChildrenFromParent);
    static void AddUIChildScaling(eng::Node* child, eng::Node* parent, bool removeOtherChildrenFromParent, float mTop,
                                  float mBottom, float mLeft, float mRight);

    // "(1,2.5,-3)" or "1,2.5,-3": invariant decimal numbers; unreadable parts are 0.
    static eng::Vec3 StringToVector3(const std::string& sVector);
    // "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" or a colour name; anything else: transparent black.
    static eng::Color ColorFromHex(const std::string& hexString);

    // Position relative to the canvas centre of a world position (the UI is drawn in world space).
    static eng::Vec2 WorldToCanvasPosition(eng::Node* canvas, eng::Vec3 worldPos);
    // Window pixel of a world position.
    static eng::Vec2 WorldToCanvasPosition2(eng::Vec3 worldPos);
    // Window pixel of a world position as seen by a camera: a node whose world position is the
    // centre of the view and whose world scale is how much of the world it takes in (2 = twice as
    // much, so everything looks half as big). Without a camera, the main view (as above).
    static eng::Vec2 WorldToCanvasPositionCurCam(eng::Node* camera, eng::Vec3 worldPos);

    // Turns the observer about its own axis over duration so that its up side faces the target.
    static void LookAt(eng::Node* target, eng::Node* observer, float duration);
    static void LookAt(eng::Vec3 targetPosition, eng::Node* observer, float duration);

    // Resumable routines that the caller starts on a node (StartRoutine(node, ...)).
    static eng::Routine LoadAddressableAsset(std::string address, std::function<void(const LoadedAsset&)> callback,
                                             std::function<void()> failCallback);
    static eng::Routine LoadAddressableAssets(std::vector<std::string> keys,
                                              std::function<void(const std::map<std::string, LoadedAsset>&)> callback);
    // Writes the screen to "<data folder>/cache/shared img.png" and offers it to the share layer.
    static eng::Routine TakeScreenshotAndShare(std::function<void()> callbackOnDone, std::string subjectText,
                                               std::string bodyText);
    static std::string ScreenshotSharePath();

    static void RequestForReview(const std::string& initiator);
    static std::string GetInstallerName();
    static std::string GetAppIdentifier();
    static std::string GetBuildVersion();
    static bool OpenURL(const std::string& url);
    // Phones and tablets get no hover feedback. Tests may override (-1 = ask the platform).
    static bool IsHandheld();
    static int handheldOverride;

    // --- formatting
    static std::string SecondsToTime(int64_t seconds);
    static std::string MinifyNumber(int64_t num);
    // Thousands separated by ",", decimals by "." (a fixed format, whatever the device's locale).
    static std::string CommafyNumber(double num, bool hasDecimal);
    // Replaces every "{0}" of format with value.
    // The wire encodings (backend/Encodings.h) under the names the game calls them by.
    static std::string EncodeBase64(const std::string& inputStr) { return Encodings::EncodeBase64(inputStr); }
    static std::string DecodeBase64(const std::string& inputStr) { return Encodings::DecodeBase64(inputStr); }
    static std::string EncodeMD5(const std::string& inputStr) { return Encodings::EncodeMD5(inputStr); }
    static std::string EncodeAES(const std::string& inputData) { return Encodings::EncodeAES(inputData); }
    static std::string DecodeAES(const std::string& inputData) { return Encodings::DecodeAES(inputData); }

    static std::string FormatText(const std::string& format, const std::string& value);
    static eng::Tween AnimatedCounterInt(eng::Label* textObject, int64_t toValue, int64_t fromValue, float duration,
                                         const std::string& format, bool minify,
                                         std::function<void()> callbackOnComplete);

    // --- item display
    static CollectablePackage CreateCollectableChild(Collectable::Type cType, eng::Node* parent,
                                                     bool removeOtherChildrenFromParent);
    static void CreateCollectableContainedList(const std::vector<CollectableQty>& rewards,
                                               const std::string& containerTemplate, eng::Node* parent);
    static std::vector<CollectableQty> RewardsListFromDictionary(const std::map<Collectable::Type, int32_t>& rewardDict);
};

// Logs with the caller's class and method in front.
#define CU_LOG(text) CommonUtilities::Log((text), true, CommonUtilities::CallerFromPretty(__PRETTY_FUNCTION__))
