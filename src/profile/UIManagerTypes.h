#pragma once
// The screen ids and display kinds the screen manager works with. They live with the data because
// the profile and the configuration store them (numbers and names are part of the stored format);
// UIManager takes them from this base, so they read UIManager::Screen and so on everywhere.
#include <cstdint>

class UIManagerTypes {
public:
    // Stored in data and parsed from scripts by name: numbers and names are part of the format.
    enum class Screen : int32_t {
        NONE = 0, HOME = 1, TAB_SHOP_GOLD = 2, TAB_SHOP_GEM = 3, TAB_SHOP_ENERGY = 4, SETTINGS = 5,
        LEADERBOARD_WEEKLY = 6, REWARDS_LOOTBOX = 7, DAILY_REWARDS = 8, OFFER_PACK = 9, PLAYER_LOGIN = 10,
        PLAYER_PROFILE = 11, SEASON_PURCHASE = 12, SEASON_CHALLENGES = 13, SEASON_REWARDS = 14,
        OFFLINE_EARNING = 15, MAILBOX = 16, ExitConfirm = 17, SinglePlayerPlayConfirm = 18,
        PLAYER_NAME_EDIT_POP = 19, REWARD_CLAIM_POPUP = 20, GENERIC_POPUP = 21, RATE_THE_APP = 22,
        APP_UPDATE = 23, MAINTENANCE_ACTIVE = 24, ERROR_POPUP = 25, LEVEL_UP = 26, TIER_UP = 27,
        NO_INTERNET = 28, BUY_BUILDING = 29, RESULT_SCREEN = 30, STAGES_LIST = 31, RESOURCE_LOW_POPUP = 32,
        MG_CARD_SELECTOR = 33, MG_ROULETTE = 34, MG_3 = 35, MG_4 = 36, MG_5 = 37, MG_6 = 38,
        DAILY_CHALLENGES = 39, STAGE_UNLOCKED = 40, CHEATS = 41, NARRATIVE_MINOR = 42,
        NARRATIVE_FULLSCREEN_UNUSED = 43, COMBAT_ISLAND = 44, COMBAT_MULTIPLAYER_UNUSED = 45,
        COMBAT_CLAN_UNUSED = 46, COMBAT_TEAM_EDIT = 47, TRANSPORT_SHIP_EDIT = 48, UPGRADE_CONFIRM = 49,
        UPGRADED_FXSCREEN = 50, FRIENDS = 51, PAUSE = 52, AdMidroll = 53, TutorialScreenLudo = 54,
        TutorialScreenSnL = 55, STORE_TAB_BOARD_LUDO = 56, STORE_TAB_BOARD_SnL = 57, STORE_TAB_DICE = 58,
        STORE_TAB_TOKEN = 59, STORE_TAB_BACKGROUND_LUDO = 60, STORE_TAB_BACKGROUND_SnL = 61,
        REWARDED_ADS_VIEW_POPUP = 200, MAX = 201,
    };
    enum class RewardUIType : int32_t { None = 0, Popup = 1, ToastPrefered = 2 };

    enum class ScreenType : int32_t { NONE = 0, SCREEN = 1, POPUP = 2 };
    enum class HUDMenuType : int32_t {
        None = 0, BackTitleCurrency = 1, TitleCurrency_NoBack = 2, TitleCurrency_NonInteractive = 3, Currency = 4
    };
    enum class MenuScreenBG : int32_t { None = 0, Default = 1, TransparentTouchBlock = 2 };
};
