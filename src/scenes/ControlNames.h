// The names of the game's controls, as the scene builders give them to their objects. Input
// scripts click them by these names (`click PlayButton`), so they are part of the game's
// interface: tools and tests find a control by its name here.
#pragma once

namespace scenes::controls {

inline constexpr const char* kPlay = "PlayButton";  // the menu's
inline constexpr const char* kSound = "SoundButton";
inline constexpr const char* kVibrate = "VibrateButton";
inline constexpr const char* kRestart = "RestartButton";
inline constexpr const char* kUndo = "UndoButton";
inline constexpr const char* kRedo = "RedoButton";
inline constexpr const char* kHint = "HintButton";
inline constexpr const char* kNext = "NextButton";    // on the win card
inline constexpr const char* kGoOn = "GoOnButton";    // under the word that a level could not be shown
inline constexpr const char* kRetry = "RetryButton";  // on the lose card
inline constexpr const char* kExitBoss = "ExitBossButton";
inline constexpr const char* kBossPlay = "BossPlayButton";  // the boss offer's two answers
inline constexpr const char* kNoThanks = "NoThanksButton";
inline constexpr const char* kDaily = "DailyButton";        // the menu's
inline constexpr const char* kWinDaily = "WinDailyButton";  // the win card's, after a level
inline constexpr const char* kShare = "ShareButton";        // on the daily's win card
inline constexpr const char* kBoardCode = "BoardCodeButton";  // on every win card: opens the code's card
inline constexpr const char* kCopyCode = "CopyCodeButton";    // the code's card's, where there is a clipboard
inline constexpr const char* kCodeClose = "CodeCloseButton";
inline constexpr const char* kSettings = "SettingsButton";  // the menu's; the panel's own follow
inline constexpr const char* kGear = "GearButton";          // on the board: the same panel
inline constexpr const char* kSettingsSound = "SettingsSound";
inline constexpr const char* kSettingsVolumeDown = "SettingsVolumeDown";
inline constexpr const char* kSettingsVolumeUp = "SettingsVolumeUp";
inline constexpr const char* kSettingsVolume = "SettingsVolume";  // the caption between them
inline constexpr const char* kSettingsVibration = "SettingsVibration";
inline constexpr const char* kSettingsAfterLast = "SettingsAfterLast";
inline constexpr const char* kSettingsReset = "SettingsReset";
inline constexpr const char* kSettingsResetYes = "SettingsResetYes";
inline constexpr const char* kSettingsClose = "SettingsClose";
inline constexpr const char* kSettingsLanguage = "SettingsLanguage";
inline constexpr const char* kSettingsMotion = "SettingsMotion";
inline constexpr const char* kStatistics = "StatisticsButton";  // the menu's
inline constexpr const char* kStatisticsClose = "StatisticsClose";
inline constexpr const char* kLevels = "LevelsButton";  // the menu's; opens the level select
inline constexpr const char* kLevelsClose = "LevelsClose";
// A tile of the level select is named after the level it shows: "LevelTile3", "BossTile2".
inline constexpr const char* kLevelTilePrefix = "LevelTile";
inline constexpr const char* kBossTilePrefix = "BossTile";
// The walkthrough's closing word's button: a walkthrough pop-up's button is named after the
// pop-up ("Closing") and "Button".
inline constexpr const char* kClosingPopUp = "Closing";
inline constexpr const char* kClosing = "ClosingButton";

}  // namespace scenes::controls
