// The UI layer and the kit's widgets: curtain, FTUE overlay, toasts, narration typing, mini
// dialog, reward popup, attention badges, buttons, and the formatting helpers.
#include "UiTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "profile/PlayerData.h"
#include "services/SoundManager.h"
#include "ui/AttentionBadgeCtr.h"
#include "ui/AttentionPointList.h"
#include "ui/CollectableRequiredListCtr.h"
#include "ui/CommonUtilities.h"
#include "ui/HUDCurrency.h"
#include "ui/KSButton.h"
#include "ui/MiniDialog.h"
#include "ui/PopNarration.h"
#include "ui/RewardContainer.h"
#include "ui/RewardsClaimScreenCtr.h"

using Screen = UIManager::Screen;
using T = Collectable::Type;
using MT = ToastMessageCtr::MessageType;

// overlayRequest holds what is to happen after the running fade: -1 for nothing, 1 for a show.
TEST_F(UiTest, TheCurtainRemembersARequestMadeWhileItFades) {
    KestruneBridgeCtr* b = Bridge();
    auto* cg = b->TransitionOverlayCG.Get();
    // Twice in a row: one fade.
    ui->OverlayCurtain(true, false);
    // This asks for what the running fade already does, so nothing is remembered and the request
    // stays at -1.
    ui->OverlayCurtain(true, false);
    EXPECT_EQ(b->overlayRequest, -1);
    driver->Step(0.4);
    EXPECT_FLOAT_EQ(cg->Alpha(), 1.f);
    EXPECT_TRUE(b->transitionOverlayVisible);
    // Hide, then at once show and hide again: the last differing request is kept.
    ui->OverlayCurtain(false, false);
    ui->OverlayCurtain(true, true);
    EXPECT_EQ(b->overlayRequest, 1);
    // The first step outlasts the hide, at which point the remembered show starts and the request
    // is cleared. Visibility is therefore already true here, while full alpha is checked only
    // after a second step.
    driver->Step(0.35);
    EXPECT_TRUE(b->transitionOverlayVisible) << "the remembered show runs after the hide";
    EXPECT_EQ(b->overlayRequest, -1);
    driver->Step(0.35);
    EXPECT_FLOAT_EQ(cg->Alpha(), 1.f);
    ui->OverlayCurtain(false, false);
    driver->Step(0.4);
    EXPECT_FALSE(cg->GetNode()->ActiveSelf()) << "a hidden curtain is deactivated";
}

// The cases run one after another on the same manager, so each also checks that the one before was
// undone: the touch overlay raised by the fourth must be gone in the fifth. Only None and
// BackTitleCurrency leave the back key on.
TEST_F(UiTest, TheTopBarChoiceSetsTheBackKey) {
    using H = UIManager::HUDMenuType;
    struct Case { H hud; bool backAllowed; bool touchOverlay; };
    const Case cases[] = {{H::None, true, false}, {H::Currency, false, false}, {H::TitleCurrency_NoBack, false, false},
                          {H::TitleCurrency_NonInteractive, false, true}, {H::BackTitleCurrency, true, false}};
    for (const auto& c : cases) {
        ui->SetHUD(c.hud, "T");
        EXPECT_EQ(ui->IsBackKeyAllowed(), c.backAllowed) << static_cast<int>(c.hud);
        EXPECT_EQ(Bridge()->HUDTouchOverlay->ActiveSelf(), c.touchOverlay) << static_cast<int>(c.hud);
    }
}

// While the overlay is up it blocks the back key, so an overlay whose target has vanished would
// leave the player stuck. The overlay takes the target's width, here 200.
TEST_F(UiTest, TheFTUEOverlayHidesItselfAfterItsTargetIsDestroyed) {
    eng::Node* target = eng::Templates::Build("Target", nullptr, [](eng::Node& n) {
        n.SetSizeDelta({200, 120});
        n.AddComponent<eng::Image>("UI/RoundedRect");
        n.AddComponent<eng::Button>();
    });
    ui->FTUEOverlayShow(target);
    EXPECT_FALSE(ui->IsBackKeyAllowed());
    driver->Step(0.3);
    EXPECT_TRUE(Bridge()->IsFTUEOverlayVisible());
    EXPECT_NEAR(Bridge()->FTUE_Overlay->SizeDelta().x, 200, 0.01);
    target->Destroy();
    // The manager gets ten frames to notice the loss. isFTUEOverlayUsed counts down while this
    // goes on and rests below zero when there is nothing left to do.
    for (int i = 0; i < 10; ++i) driver->Frame();
    EXPECT_FALSE(Bridge()->IsFTUEOverlayVisible());
    EXPECT_TRUE(ui->IsBackKeyAllowed());
    EXPECT_LT(ui->isFTUEOverlayUsed, 0) << "the countdown stops";
}

// One tap has to do three things: reach the target's own button through the overlay, raise
// ftueTouched once, and take the overlay down.
TEST_F(UiTest, TouchingTheFTUETargetEndsTheOverlay) {
    int clicks = 0, touched = 0;
    eng::Node* target = eng::Templates::Build("Target", nullptr, [&](eng::Node& n) {
        n.SetSizeDelta({240, 140});
        n.AddComponent<eng::Image>("UI/RoundedRect");
        n.AddComponent<eng::Button>()->onClick.Add([&] { ++clicks; });
    });
    ui->ftueTouched.Add([&] { ++touched; });
    ui->FTUEOverlayShow(target);
    // The frame lets the overlay settle over the target before the tap is aimed at it.
    driver->Frame();
    ASSERT_TRUE(driver->Tap(target));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(touched, 1);
    EXPECT_FALSE(Bridge()->IsFTUEOverlayVisible());
}

// The toast on screen stays at the front of messageList until it has finished, so the sizes
// include it. The list grows as First, Hello, First, Other (4), then two rewards (6), then the
// forced Hello (7).
TEST_F(UiTest, AToastTextWaitingInTheQueueIsNotQueuedAgain) {
    ToastMessageCtr* t = Bridge()->toast.Get();
    ui->ShowMessageToast("First", MT::Normal);
    ASSERT_NE(t->OnScreen(), nullptr);
    ui->ShowMessageToast("Hello", MT::Normal);
    ui->ShowMessageToast("Hello", MT::Good);   // "Hello" is waiting: dropped
    ui->ShowMessageToast("First", MT::Normal); // the one on screen is not waiting: queued
    ui->ShowMessageToast("Other", MT::Normal);
    EXPECT_EQ(t->messageList.size(), 4u);
    t->ShowReward(T::GOLD, 10);
    t->ShowReward(T::GOLD, 10);
    EXPECT_EQ(t->messageList.size(), 6u) << "reward toasts are never dropped";
    t->ShowMessage("Hello", MT::Normal, true);
    EXPECT_EQ(t->messageList.size(), 7u) << "duplicates allowed on request";
    // Each toast stays 2 s plus its 0.15 s fades; then the next one shows.
    const char* order[] = {"First", "Hello", "First", "Other", ToastMessageCtr::kRewardText};
    // A toast takes 2 s plus two fades of 0.15 s, 2.3 s in all. Starting 0.1 s late puts each
    // reading shortly after a new toast has appeared, clear of the change-over.
    driver->Step(0.1);
    for (const char* text : order) {
        EXPECT_EQ(ToastText(), text);
        driver->Step(2.3);
    }
    // Five toasts have passed by now and the second reward is on screen, so the reward container
    // is active. That toast and the last Hello need about 4.5 s more, which the 6 s step covers.
    EXPECT_TRUE(t->rewardContainer->GetNode()->ActiveSelf());
    driver->Step(6);
    EXPECT_TRUE(t->messageList.empty());
    EXPECT_FALSE(t->IsShowing());
}

TEST_F(UiTest, QueuedToastsShowWhenTheWidgetIsEnabledAgain) {
    ToastMessageCtr* t = Bridge()->toast.Get();
    ui->ShowMessageToast("One", MT::Normal);
    // Half a second stops "One" in the middle of its stay. It has not finished, so it remains in
    // the list and the count below is 2, not 1.
    driver->Step(0.5);
    t->GetNode()->SetActive(false);
    ui->ShowMessageToast("Two", MT::Normal);  // queued while off
    driver->Step(3);
    EXPECT_EQ(t->messageList.size(), 2u) << "nothing advances while the widget is off";
    t->GetNode()->SetActive(true);
    driver->Frame();
    EXPECT_EQ(ToastText(), "One") << "the interrupted toast shows again from its start";
    // Just over the 2.3 s of one full showing; had "One" resumed where it was cut off, "Two" would
    // have appeared sooner.
    driver->Step(2.4);
    EXPECT_EQ(ToastText(), "Two");
    driver->Step(2.4);
    EXPECT_TRUE(t->messageList.empty());
    EXPECT_FALSE(t->IsShowing());
}

// The first 8 characters appear at once and 8 more follow after each 60 ms, with the count capped
// at the length of the line: 8, 16, then 20 and not 24.
TEST_F(UiTest, NarrationTypesEightCharactersEvery60ms) {
    auto* pop = dynamic_cast<PopNarration*>(ui->OpenScreen(Screen::NARRATIVE_MINOR, std::string("none")));
    ASSERT_NE(pop, nullptr);
    driver->Step(0.5);  // the unknown conversation closes itself
    // Opening with -1 brings up the dialog without a conversation, so the test can hand in its own
    // lines.
    pop = dynamic_cast<PopNarration*>(ui->OpenScreen(Screen::NARRATIVE_MINOR, -1));
    ASSERT_NE(pop, nullptr);
    NarrationEntry line;
    line.speaker = 2;
    line.text = "abcdefghijklmnopqrst";  // 20 characters
    NarrationEntry second = line;
    second.text = "next line";
    pop->InitWithDialogs({line, second}, nullptr);
    EXPECT_EQ(pop->ShownCharacters(), 8);
    // A single frame is shorter than 60 ms, so the count must not move.
    driver->Frame();
    EXPECT_EQ(pop->ShownCharacters(), 8);
    driver->Step(0.06);
    EXPECT_EQ(pop->ShownCharacters(), 16);
    driver->Step(0.06);
    EXPECT_EQ(pop->ShownCharacters(), 20);
    // Once the line is complete the label's limit is lifted by setting it to -1.
    EXPECT_EQ(pop->bodyText->VisibleCharacters(), -1);
    // A tap during the effect shows the whole line; the next tap moves on.
    driver->Step(0.1);
    // The first line is fully typed by now, so this click moves to step 1 and typing starts again
    // at 8. The next click comes during typing: it completes the 9 characters of "next line" and
    // leaves the step alone. The third goes past the last line and closes the dialog.
    pop->ClickOK();
    EXPECT_EQ(pop->step, 1);
    EXPECT_EQ(pop->ShownCharacters(), 8);
    pop->ClickOK();
    EXPECT_EQ(pop->step, 1);
    EXPECT_EQ(pop->ShownCharacters(), 9);
    pop->ClickOK();
    EXPECT_EQ(ui->GetOpenScreenCount(), 0) << "past the last line it closes";
}

// Curly and square brackets each stand for a fixed colour and are replaced by rich text tags, so
// no bracket is left in the result.
TEST_F(UiTest, NarrationMarksBecomeColours) {
    EXPECT_EQ(PopNarration::FormatText("a {b} c [d]"),
              "a <color=#008EFF>b</color> c <color=#FF008E>d</color>");
    auto* pop = dynamic_cast<PopNarration*>(ui->OpenScreen(Screen::NARRATIVE_MINOR, std::string("LevelComplete_1")));
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->dialogs.size(), 3u);
    EXPECT_EQ(pop->speakerName->Text(), "Chia");
    // The player's name is filled in before the text is shown, so the raw token must be gone,
    // while the marked words have already become a colour tag.
    EXPECT_EQ(pop->currentText.find("$PlayerName"), std::string::npos);
    EXPECT_NE(pop->currentText.find("<color=#008EFF>first win</color>"), std::string::npos);
}

// An unknown id still returns a popup, so a caller gets a valid pointer to a dialog that is about
// to close. The failure is reported twice, in the log and as a toast.
TEST_F(UiTest, ANarrationIdWithoutAConversationToastsAndCloses) {
    // Clearing the capture keeps messages from the set-up from satisfying the log check.
    eng::Log::ClearCapture();
    auto* pop = dynamic_cast<PopNarration*>(ui->OpenScreen(Screen::NARRATIVE_MINOR, std::string("Missing_9")));
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(driver->LogContains("DIALOGS NOT FOUND FOR : Missing_9", eng::Log::Level::Error));
    EXPECT_EQ(Bridge()->toast->messageList.front().message, "DIALOGS NOT FOUND FOR : Missing_9");
    // The close is delayed: after 0.2 s the popup is still counted as open but is fully
    // transparent, and by 0.3 s it has gone.
    driver->Step(0.2);
    EXPECT_EQ(ui->GetOpenScreenCount(), 1);
    EXPECT_FLOAT_EQ(eng::CanvasGroup::EffectiveAlpha(pop->GetNode()), 0.f) << "no empty dialog shows meanwhile";
    driver->Step(0.1);
    EXPECT_EQ(ui->GetOpenScreenCount(), 0);
}

// The second argument is either a speaker's name or a command starting with a dollar sign, which
// changes the entry's type. "Chia" gives speaker 2, and so does a blank name. An unknown name
// gives speaker 0 but is still an ordinary character message, not an error.
TEST_F(UiTest, NarrationEntriesFromScriptText) {
    NarrationEntry a = NarrationEntry::Create("Hi", "Chia", false);
    NarrationEntry b = NarrationEntry::Create("Again", "", true);
    NarrationEntry c = NarrationEntry::Create("msg", "$Broadcast", false);
    NarrationEntry d = NarrationEntry::Create("2", "$HideForDuration", false);
    NarrationEntry e = NarrationEntry::Create("?", "Nobody", false);
    EXPECT_EQ(a.speaker, 2);
    EXPECT_EQ(b.speaker, 2);
    EXPECT_TRUE(b.showUI);
    EXPECT_EQ(c.type, NarrationEntry::Type::BroadcastMessage);
    EXPECT_EQ(d.type, NarrationEntry::Type::HideForDuration);
    EXPECT_EQ(e.speaker, 0);
    EXPECT_EQ(e.type, NarrationEntry::Type::MessageFromCharacter);
}

// The changed event carries the index of the line just shown. The first line raises none, although
// the listener was attached before it appeared, so three lines give 1 and 2. The tap on the last
// line raises the close event instead.
TEST_F(UiTest, TheMiniDialogQueueRaisesItsEvents) {
    MiniDialog* d = ui->miniDialog.Get();
    ASSERT_NE(d, nullptr);
    std::vector<int> changed;
    int closed = 0;
    d->onDialogChanged.Add([&](int i) { changed.push_back(i); });
    d->onDialogClose.Add([&] { ++closed; });
    d->SetText(std::vector<std::string>{"one", "two", "three"});
    EXPECT_TRUE(d->IsVisible());
    driver->Frame();
    ASSERT_TRUE(driver->Tap(d->bgCloseButton.Get()));
    EXPECT_EQ(d->Text(), "two");
    ASSERT_TRUE(driver->Tap(d->bgCloseButton.Get()));
    EXPECT_EQ(d->Text(), "three");
    ASSERT_TRUE(driver->Tap(d->bgCloseButton.Get()));
    EXPECT_EQ(changed, (std::vector<int>{1, 2}));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(d->IsVisible());
}

// A time above zero puts the dialog in charge of its own end: the tap hint is hidden and a tap
// neither closes it nor raises the close event.
TEST_F(UiTest, ATimedMiniDialogHidesItselfAndIgnoresTaps) {
    MiniDialog* d = ui->miniDialog.Get();
    int closed = 0;
    d->onDialogClose.Add([&] { ++closed; });
    d->SetText("Watch the dice", 3);
    driver->Frame();
    EXPECT_FALSE(d->tapHint->ActiveSelf());
    driver->TapAt({0, 300});
    EXPECT_TRUE(d->IsVisible());
    EXPECT_EQ(closed, 0);
    driver->Step(3.1);
    EXPECT_FALSE(d->IsVisible());
    // A new text cancels an earlier timed hide.
    d->SetText("First", 1);
    // If the 1 s timer of the first text were still running, it would hide the second one before
    // the 1.5 s check.
    d->SetText("Second", 0);
    driver->Step(1.5);
    EXPECT_TRUE(d->IsVisible());
}

// Showing the button again under another key adds a listener and does not replace the first, so
// the first click runs both. With "a" removed the second click reaches only b, which ends at 2.
TEST_F(UiTest, MiniDialogButtonsKeepTheirListenersByKey) {
    MiniDialog* d = ui->miniDialog.Get();
    int a = 0, b = 0;
    d->ShowActionButton("a", [&] { ++a; }, "GO");
    d->ShowActionButton("b", [&] { ++b; }, "GO");
    d->OnMainButtonClicked();
    // Passing false removes the listener but leaves the button on screen, as the later check of
    // btnMain shows.
    d->RemoveActionButtonListener("a", false);
    d->OnMainButtonClicked();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(d->btnMain->ActiveSelf());
    // Passing true also drops the remaining listeners: the click that follows is called directly
    // on the dialog and still runs nothing.
    d->HideActionButton(true);
    d->OnMainButtonClicked();
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(d->btnMain->ActiveSelf());
}

// The largest unit that is not zero comes first and the smaller ones follow even when they are
// zero, as in "1h 0m 0s". Hours do not turn into days: 90061 is 25 * 3600 + 61, hence "25h 1m 1s".
TEST(UiFormatting, SecondsToTime) {
    const std::pair<int, const char*> cases[] = {{0, "0s"},        {45, "45s"},          {59, "59s"},
                                                 {60, "1m 0s"},    {125, "2m 5s"},       {3600, "1h 0m 0s"},
                                                 {3725, "1h 2m 5s"}, {7200, "2h 0m 0s"}, {90061, "25h 1m 1s"}};
    for (const auto& [s, text] : cases) EXPECT_EQ(CommonUtilities::SecondsToTime(s), text) << s;
}

// Numbers are cut to one decimal, and a trailing ".0" is dropped: 1049 is 1.049, so "1k". An exact
// half goes to the even digit, so 1.25 gives 1.2 and 2.25 gives 2.2. The unit is chosen before
// rounding, which is why 999999 reads "1000k" and not "1m".
TEST(UiFormatting, MinifyAndCommafy) {
    const std::pair<int64_t, const char*> minify[] = {{999, "999"},   {1000, "1k"},       {1250, "1.2k"},
                                                      {1350, "1.4k"}, {1500, "1.5k"},     {1049, "1k"},
                                                      {2000000, "2m"}, {2250000, "2.2m"}, {999999, "1000k"}};
    for (const auto& [n, text] : minify) EXPECT_EQ(CommonUtilities::MinifyNumber(n), text) << n;
    // The second argument asks for decimals: true prints two of them, false prints none.
    EXPECT_EQ(CommonUtilities::CommafyNumber(1234567, false), "1,234,567");
    EXPECT_EQ(CommonUtilities::CommafyNumber(-1234.5, true), "-1,234.50");
    EXPECT_EQ(CommonUtilities::CommafyNumber(999, false), "999");
}

// Brackets and blanks around the numbers are optional, so both spellings give the same vector.
TEST(UiFormatting, TextConversions) {
    const eng::Vec3 a = CommonUtilities::StringToVector3("(1,2.5,-3)");
    const eng::Vec3 b = CommonUtilities::StringToVector3("1, 2.5, -3");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, eng::Vec3(1, 2.5f, -3));
    // A part that is not a number becomes 0, and so does a missing one: x fails, 1 is read and the
    // third is absent, giving (0, 1, 0).
    EXPECT_EQ(CommonUtilities::StringToVector3("(x,1)"), eng::Vec3(0, 1, 0));
    // Six digits give an opaque colour and eight carry the alpha last, so 80 in hex becomes 128.
    // Colour names work too, while bad digits give the clear colour and no error.
    EXPECT_EQ(CommonUtilities::ColorFromHex("#FF0000"), eng::Color(1, 0, 0, 1));
    EXPECT_EQ(CommonUtilities::ColorFromHex("#00FF0080"), eng::Color::RGBA8(0, 255, 0, 128));
    EXPECT_EQ(CommonUtilities::ColorFromHex("red"), eng::Color(1, 0, 0, 1));
    EXPECT_EQ(CommonUtilities::ColorFromHex("#GG0000"), eng::Color::Clear());
    EXPECT_EQ(CommonUtilities::ColorFromHex(""), eng::Color::Clear());
    // The return type, the namespace and the arguments are stripped, leaving the class and the
    // method.
    EXPECT_EQ(CommonUtilities::CallerFromPretty("void ns::PopNarration::ClickOK(int)"), "PopNarration : ClickOK");
}

// The first argument is the excluded upper end and the second the included lower end, so Rand(6,
// 1) gives 1 to 5. Swapping them at a call site would still compile, which makes the order worth
// pinning.
TEST_F(UiTest, RandTakesTheUpperBoundFirstAndDelayedCallbacksFollowGameTime) {
    for (int i = 0; i < 500; ++i) {
        const int r = CommonUtilities::Rand(6, 1);
        ASSERT_GE(r, 1);
        ASSERT_LT(r, 6);
    }
    int calls = 0;
    // The time scale is shared by the whole program, so it has to go back to 1 before the test
    // ends or later tests would stand still.
    eng::Time::timeScale = 0;
    CommonUtilities::DelayedCallback(1.5f, [&] { ++calls; });
    driver->Step(3);
    EXPECT_EQ(calls, 0) << "paused: frozen";
    eng::Time::timeScale = 1;
    // The paused 3 s do not count. The 1.5 s delay is still ahead at 1.4 s and has passed at 1.6
    // s.
    driver->Step(1.4);
    EXPECT_EQ(calls, 0);
    driver->Step(0.2);
    EXPECT_EQ(calls, 1);
}

// The pulse multiplies the scale the object had at the start by up to about 1.05. A zero would
// stay zero, so it is taken as 1: x peaks at 1.05 and y at 2.1.
TEST_F(UiTest, TheAttentionPulseUsesTheScaleWithZeroReplaced) {
    eng::Node* n = eng::Templates::Build("Pulse", nullptr, [](eng::Node& x) { x.SetLocalScale({0, 2}); });
    CommonUtilities::AnimateObject(n, CommonUtilities::AnimateObjectStyle::Standout, 0.5f);
    driver->Step(0.15);
    EXPECT_NEAR(n->LocalScale().x, 1.05f, 0.02f);
    EXPECT_NEAR(n->LocalScale().y, 2.1f, 0.03f);
    // At 0.32 s the pulse is over and the object rests at the starting scale, with x at the
    // replacement value 1 and not back at 0.
    driver->Step(0.17);
    EXPECT_NEAR(n->LocalScale().x, 1.f, 0.01f);
    EXPECT_NEAR(n->LocalScale().y, 2.f, 0.01f);
}

// The parameter is the number of rewards in the popup.
class RewardPopupTest : public UiTest, public ::testing::WithParamInterface<int> {};

TEST_P(RewardPopupTest, ContainerChoiceAndIntroAnimation) {
    const int n = GetParam();
    const T kinds[] = {T::GOLD, T::GEMS, T::STAR, T::XP, T::BRICK, T::LOOTBOX_SMALL};
    std::vector<CollectableQty> rewards;
    // The amounts run 100, 200, 300 and so on, so a container can be told by its count; the first
    // must read "+100".
    for (int i = 0; i < n; ++i) rewards.emplace_back(kinds[i], 100 * (i + 1));
    ui->ShowRewardsCollected(rewards, "WELL DONE!", UIManager::RewardUIType::Popup);
    auto* pop = dynamic_cast<RewardsClaimScreenCtr*>(ui->GetForegroundScreen());
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->headerText->Text(), "WELL DONE!");
    // More than three rewards switch both the template and the grid cell to the small size, and
    // the two have to change together.
    const bool small = n > 3;
    EXPECT_EQ(pop->usedTemplate, small ? "Kit/RewardContainerSmall" : "Kit/RewardContainer");
    EXPECT_EQ(pop->contentGrid->cellSize, small ? eng::Vec2(100, 100) : eng::Vec2(200, 200));
    const auto containers = pop->Containers();
    ASSERT_EQ(static_cast<int>(containers.size()), n);
    std::vector<int> expected;
    // At most the last four containers are animated. Three rewards give 0, 1, 2; six give 2, 3, 4,
    // 5, and the first two are visible from the start.
    for (int i = std::max(n - 4, 0); i < n; ++i) expected.push_back(i);
    EXPECT_EQ(pop->animatedIndices, expected);
    // Animated ones start transparent and fade in, 0.125 s apart; the rest stay as they are.
    for (int i = 0; i < n; ++i) {
        const float alpha = containers[static_cast<size_t>(i)]->baseCanvasGroup->Alpha();
        EXPECT_EQ(alpha == 0.f, i >= n - 4 || n <= 4) << i;
    }
    EXPECT_EQ(containers[0]->countText->Text(), "+100");
    // With four animated containers the last one starts 0.375 s after the first, so 1.2 s is
    // enough for all of them to reach full alpha and their resting place.
    driver->Step(1.2);
    for (auto* c : containers) EXPECT_FLOAT_EQ(c->baseCanvasGroup->Alpha(), 1.f);
    EXPECT_NEAR(containers.back()->rootNode->AnchoredPosition().y, 0, 0.01);
}
// One value on each side of both limits: 3 keeps the large containers and animates them all, 6
// uses the small ones and animates only some.
INSTANTIATE_TEST_SUITE_P(UiTest, RewardPopupTest, ::testing::Values(3, 6));

// The toast is a preference and not a promise. It is used for one reward of a primary kind; two
// rewards, or a single ticket, open the popup.
TEST_F(UiTest, ASinglePrimaryRewardPrefersAToast) {
    using R = UIManager::RewardUIType;
    ui->ShowRewardsCollected(CollectableQty(T::GOLD, 50), "H", R::ToastPrefered);
    EXPECT_EQ(ui->GetOpenScreenCount(), 0);
    EXPECT_EQ(Bridge()->toast->messageList.back().message, ToastMessageCtr::kRewardText);
    ui->ShowRewardsCollected(std::vector<CollectableQty>{{T::GOLD, 5}, {T::GEMS, 5}}, "TWO", R::ToastPrefered);
    ASSERT_EQ(ui->GetCurrentScreen(), Screen::REWARD_CLAIM_POPUP);
    EXPECT_EQ(static_cast<PopupBase*>(ui->GetForegroundScreen())->headerText->Text(), "TWO");
    // The popup of the second case has to go first, or the check after the third call would pass
    // without a new one being opened.
    ui->RemoveAllScreensAndPopups();
    ui->ShowRewardsCollected(CollectableQty(T::ROULETTE_TICKET, 1), "ONE", R::ToastPrefered);
    EXPECT_EQ(ui->GetCurrentScreen(), Screen::REWARD_CLAIM_POPUP) << "a non-primary item shows the popup";
}

// The result then carries hasData as false and a null object, so callers have to check before
// using it. Asking for the item's info opens nothing either.
TEST_F(UiTest, AnItemWithoutADisplayRowIsReportedNotShown) {
    // The row is removed from the live table, so the lookups below really miss it.
    std::erase_if(dm->uiData.collectableData, [](const CollectableData& r) { return r.type == T::SpellBook; });
    eng::Log::ClearCapture();
    const auto pack = CommonUtilities::CreateCollectableChild(T::SpellBook, Bridge()->UI3DContainer.Get(), false);
    EXPECT_FALSE(pack.hasData);
    EXPECT_EQ(pack.gameObject, nullptr);
    EXPECT_TRUE(driver->LogContains("no display row for item SpellBook", eng::Log::Level::Error));
    ui->ShowCollectableInfoPopup(T::SpellBook);
    EXPECT_EQ(ui->GetOpenScreenCount(), 0);
    // A missing picture logs and draws the placeholder.
    eng::Image* img = Bridge()->BG_Default->GetComponent<eng::Image>();
    // The sprite pointer stays usable after a failed lookup: the image gets a placeholder marked
    // as such, and the name appears in the log.
    img->SetSprite("Icons/DoesNotExist");
    EXPECT_TRUE(img->GetSprite()->placeholder);
    EXPECT_TRUE(driver->LogContains("DoesNotExist", eng::Log::Level::Error));
}

TEST_F(UiTest, ItemInfoShowsThePopupOrAToast) {
    ui->ShowCollectableInfoPopup(T::GOLD);
    ASSERT_EQ(ui->GetCurrentScreen(), Screen::GENERIC_POPUP);
    auto* pop = static_cast<PopupBase*>(ui->GetForegroundScreen());
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // title begins with the colour tag.
    EXPECT_EQ(pop->headerText->Text().rfind("<color=#ff0>", 0), 0u);
}

// A screen already in front needs no call for attention, so registering it is ignored. S2 has a
// row but is not open, so it is accepted.
TEST_F(UiTest, TheAttentionListIgnoresTheScreenInFront) {
    ui->OpenScreen(S1, -1);
    AttentionPointList* list = AttentionPointList::Instance();
    list->RegisterScreen(S1);
    EXPECT_FALSE(list->IsScreenRegistered(S1));
    list->RegisterScreen(S2);
    EXPECT_TRUE(list->IsScreenRegistered(S2));
}

// A badge joins the list during its first frame, and only if it has screens to watch. One without
// screens stays unregistered and hidden whatever the list holds.
TEST_F(UiTest, BadgesShowForListedScreensAndNeverWithoutScreens) {
    AttentionBadgeCtr* withScreen = nullptr;
    AttentionBadgeCtr* without = nullptr;
    eng::Templates::Build("Badges", nullptr, [&](eng::Node& n) {
        for (int i = 0; i < 2; ++i) {
            eng::Node* b = n.CreateChild("Badge" + std::to_string(i));
            auto* badge = b->AddComponent<AttentionBadgeCtr>();
            eng::Node* mark = b->CreateChild("Mark");
            mark->AddComponent<eng::Image>("UI/Circle");
            badge->badgeImage = mark;
            (i == 0 ? withScreen : without) = badge;
        }
        // The screens have to be set before the first frame, as that is when the badge decides
        // whether to register.
        withScreen->screensAssociated.push_back(Screen::DAILY_REWARDS);
    });
    driver->Frame();
    EXPECT_TRUE(withScreen->isRegistered);
    EXPECT_FALSE(without->isRegistered);
    EXPECT_FALSE(withScreen->IsVisible());
    // No frame is stepped between the change and the checks: the badge follows the list at once,
    // both when a screen is added and when it is removed.
    AttentionPointList::Instance()->RegisterScreen(Screen::DAILY_REWARDS);
    EXPECT_TRUE(withScreen->IsVisible());
    EXPECT_FALSE(without->IsVisible());
    AttentionPointList::Instance()->DeregisterScreen(Screen::DAILY_REWARDS);
    EXPECT_FALSE(withScreen->IsVisible());
}

// A greyed button still takes the tap, which is how it can show its message, but both ways of
// listening, the OnClick event and the single callback, are held back. Once it is interactable
// again, one tap runs each of them once.
TEST_F(UiTest, AGreyedButtonShowsItsMessageAndRunsNothing) {
    KSButton* k = nullptr;
    eng::Templates::Build("Btn", nullptr, [&](eng::Node& n) {
        n.SetSizeDelta({120, 80});
        n.AddComponent<eng::Image>("UI/Button");
        k = n.AddComponent<KSButton>();
    });
    int clicks = 0, callbacks = 0;
    k->OnClick.Add([&] { ++clicks; });
    k->callbackOnClick = [&] { ++callbacks; };
    k->MsgOnClickDisable = "Locked for now";
    k->SetInteractionType(KSButton::InteractionType::GreyedWithMessageToast);
    driver->Frame();
    ASSERT_TRUE(driver->Tap(k->GetNode()));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Bridge()->toast->messageList.back().message, "Locked for now");
    k->SetInteractionType(KSButton::InteractionType::Interactable);
    ASSERT_TRUE(driver->Tap(k->GetNode()));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(callbacks, 1);
}

// The same growth in pixels needs a larger factor on a narrow button: 120 wide grows by 8 percent
// and 300 wide by 4. With the handheld setting on, the scale stays at 1.
TEST_F(UiTest, HoverGrowsNarrowButtonsMoreAndNotOnHandhelds) {
    struct Case { float width; int handheld; float expected; };
    const Case cases[] = {{120, 0, 1.08f}, {300, 0, 1.04f}, {120, 1, 1.f}};
    for (const auto& c : cases) {
        KSButton* k = nullptr;
        eng::Templates::Build("Hover", nullptr, [&](eng::Node& n) {
            n.SetSizeDelta({c.width, 80});
            k = n.AddComponent<KSButton>();
        });
        // Set before the pointer event, since the button reacts to that event. The event is handed
        // over directly, so no real pointer position is involved.
        CommonUtilities::handheldOverride = c.handheld;
        eng::PointerEvent e;
        k->OnPointerEnter(e);
        driver->Step(0.3);
        EXPECT_NEAR(k->GetNode()->LocalScale().x, c.expected, 1e-3) << c.width << " " << c.handheld;
        k->GetNode()->Destroy();
    }
}

// Asking for lives as well still shows just the coin and gem pills.
TEST_F(UiTest, TheCurrencyBarShowsCoinsAndGemsOnlyAndAnimatesChangesOnce) {
    HUDCurrency* hud = ui->hudCurrency.Get();
    ASSERT_NE(hud, nullptr);
    hud->Show(HUDCurrency::Items::GOLD_GEMS_LIFE);
    EXPECT_TRUE(HUDCurrency::Pill(hud->textCoin.Get())->ActiveSelf());
    EXPECT_TRUE(HUDCurrency::Pill(hud->textGem.Get())->ActiveSelf());
    EXPECT_FALSE(HUDCurrency::Pill(hud->textLife.Get())->ActiveSelf());
    PlayerData* pd = dm->GetPlayerData();
    ASSERT_NE(pd, nullptr);
    // The new amount is worked out from the count the bar currently shows, which guarantees a
    // difference of 1500 whatever the set-up left there.
    pd->gold = hud->curCountCoin + 1500;
    const int before = hud->coinAnimations;
    hud->SetCoin();
    // The first call starts the count towards the new amount; the second finds the same target and
    // must not start it again, so the counter rises by one.
    hud->SetCoin();
    EXPECT_EQ(hud->coinAnimations, before + 1);
    driver->Step(0.6);
    EXPECT_EQ(hud->textCoin->Text(), CommonUtilities::CommafyNumber(pd->gold, false));
}

// The last requirement goes into the first container: bricks land in slot 0 and gold in slot 1.
// Slots left over are switched off, here the third.
TEST_F(UiTest, ARequirementListFillsFromTheEnd) {
    CollectableRequiredListCtr* list = nullptr;
    eng::Templates::Build("Req", nullptr, [&](eng::Node& n) {
        list = n.AddComponent<CollectableRequiredListCtr>();
        for (int i = 0; i < 3; ++i) {
            eng::Node* c = eng::Templates::Instantiate("Kit/RewardContainer", &n);
            list->rewardContainers.emplace_back(c->GetComponent<RewardContainer>());
        }
        list->noRequirementText = n.CreateChild("None")->AddComponent<eng::Label>("Nothing needed");
    });
    list->SetRequirement(std::vector<CollectableQty>{{T::GOLD, 5000}, {T::BRICK, 3}});
    EXPECT_EQ(list->rewardContainers[0]->rewardType, T::BRICK);
    EXPECT_EQ(list->rewardContainers[1]->rewardType, T::GOLD);
    EXPECT_FALSE(list->rewardContainers[2]->GetNode()->ActiveSelf());
    EXPECT_FALSE(list->noRequirementText->GetNode()->ActiveSelf());
    // Null is a valid argument and means that nothing is required, which brings up the text in
    // place of the containers.
    list->SetRequirement(nullptr);
    EXPECT_TRUE(list->noRequirementText->GetNode()->ActiveSelf());
}

// The loads run as routines on the bridge node and report through callbacks, so the results are
// read only after a step.
TEST_F(UiTest, AFailedAssetLoadToastsOnceAndCallsTheFailure) {
    int fails = 0, oks = 0;
    // Counts the entries still in the queue, including the toast on screen. This works because the
    // whole test takes 0.2 s, far less than one toast.
    auto errorToasts = [this] {
        int n = 0;
        for (const auto& m : Bridge()->toast->messageList) n += m.message == "Error Loading Asset";
        return n;
    };
    eng::StartRoutine(Bridge()->GetNode(), CommonUtilities::LoadAddressableAsset(
                                               "Icons/NoSuchThing", [&](const auto&) { ++oks; }, [&] { ++fails; }));
    // This load leaves out the failure callback, which may be null. It is counted as a success
    // only if the asset really holds a sprite.
    eng::StartRoutine(Bridge()->GetNode(), CommonUtilities::LoadAddressableAsset(
                                               "Icons/GOLD", [&](const auto& a) { oks += a.sprite ? 1 : 0; }, nullptr));
    driver->Step(0.1);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(errorToasts(), 1);
    // An address outside the assets folder is refused: the same failure.
    eng::StartRoutine(Bridge()->GetNode(), CommonUtilities::LoadAddressableAsset(
                                               "../../etc/passwd", [&](const auto&) { ++oks; }, [&] { ++fails; }));
    // The second error toast is accepted although its text is the same, because the first is
    // already on screen and no longer waiting. That is why the count reaches 2.
    driver->Step(0.1);
    EXPECT_EQ(fails, 2);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(errorToasts(), 2);
}
