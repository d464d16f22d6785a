// The menus driven with the mouse in a real window: page changes, what each
// control starts, the sounds it makes and what it writes to settings.cfg.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "raygui.h"
#include "raylib.h"

#include "game.h"
#include "input_manager.h"
#include "player_manager.h"
#include "state_manager.h"
#include "states/gameplay.h"
#include "states/main_menu.h"
#include "states/pause.h"
#include "support/driver.h"
#include "support/raylib_spy.h"
#include "ui/ui.h"
#include "window.h"

namespace tarvok::test {
namespace {

using state_manager::GameState;
using states::main_menu::MainMenuState;
using states::pause::PauseState;

// Paths of the three sounds the menus and state switches play; spy::soundPlays counts plays per
// path, so these strings must match the paths the game loads.
constexpr const char* kClick = "assets/audio/click.wav";
constexpr const char* kEcho = "assets/audio/click_echo.wav";
constexpr const char* kPauseSound = "assets/audio/pause.wav";

// A pixel position in window coordinates, as Driver::click and Driver::pixel take it.
struct Point {
    int x, y;
};

// Centres of the controls: every column stands at x 50; buttons are 250 by 75
// and check boxes 20 by 20, with their top edges at the listed y.
constexpr Point buttonAt(int top) { return {50 + 250 / 2, top + 75 / 2}; }
// For example boxAt(250) is {60, 260}, the middle of a box spanning x 50 to 70 and y 250 to 270.
constexpr Point boxAt(int top) { return {50 + 10, top + 10}; }

// buttonAt(250) gives {175, 287}: 250 / 2 is 125, and 75 / 2 truncates to 37.
constexpr Point kPlay = buttonAt(250);
constexpr Point kSettings = buttonAt(350);
constexpr Point kExit = buttonAt(450);
// The play page reuses the main page's rows, so kLocal is the same point as kPlay; which control a
// click hits depends only on the page being drawn.
constexpr Point kLocal = buttonAt(250);
constexpr Point kOnline = buttonAt(350);
constexpr Point kBot = buttonAt(450);
constexpr Point kPlayBack = buttonAt(550);
// The settings page puts check boxes 45 pixels apart, then two buttons 100 apart below them.
constexpr Point kFullscreen = boxAt(250);
constexpr Point kVsync = boxAt(295);
constexpr Point kMusic = boxAt(340);
constexpr Point kSoundEffects = boxAt(385);
constexpr Point kControls = buttonAt(430);
constexpr Point kSettingsBack = buttonAt(530);
// The pause page's rows match the main page's rows too.
constexpr Point kResume = buttonAt(250);
constexpr Point kPauseSettings = buttonAt(350);
constexpr Point kMainMenu = buttonAt(450);

// The whole game as the window layer starts it, in the driver's temp dir, with
// `settings_cfg` written there first when given.
Hooks gameHooksWithSettings(std::string settings_cfg = {})
{
    // Starts from the stock game hooks and replaces only `open`, so update, draw and close stay as
    // the game runs them.
    Hooks hooks = gameHooks();
    hooks.open = [settings_cfg] {
        // With an empty string no file is written, so window::init reads whatever settings.cfg the
        // temp dir already holds, or none.
        if (!settings_cfg.empty()) std::ofstream("settings.cfg") << settings_cfg;
        window::init();
    };
    return hooks;
}

// The sounds the menus and the state switches make (footsteps of the idle
// player behind the menu are not theirs).
int uiSoundPlays()
{
    // Only these three paths are summed, so footsteps and other gameplay sounds never move the
    // count; a test expecting 0 or 1 depends on that.
    return spy::soundPlays(kClick) + spy::soundPlays(kEcho) + spy::soundPlays(kPauseSound);
}

std::string readFile(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes exact, so the text can be compared whole with
    // settings_manager::format output. A missing file reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string settingsFileFor(const settings_manager::GameSettings& s)
{
    // The expected file contents for a settings value, from the same formatter the game uses to
    // save.
    return settings_manager::format(s);
}

// A click is a press frame and a release frame (raygui reports it on the
// release); one more frame lets the screen it led to update and draw.
void clickThrough(Driver& driver, Point p)
{
    driver.click(p.x, p.y);
    // Three frames: the press, the release, and one more frame.
    driver.run(3);
}

void pressKey(Driver& driver, int key)
{
    driver.tapKey(key);
    // Two frames: the one in which the tap acts and one more for any state it switched to.
    driver.run(2);
}

// From the main menu into a local round with both players joined.
void startLocalRound(Driver& driver)
{
    clickThrough(driver, kPlay);
    clickThrough(driver, kLocal);
    // An ASSERT inside a void helper ends only the helper, not the test; the test's own checks
    // after the call still run.
    ASSERT_EQ(state_manager::current_state, GameState::gameplay);
    // Space joins slot 1 and K joins slot 2, which is what allPlayersJoined checks next.
    pressKey(driver, KEY_SPACE);
    pressKey(driver, KEY_K);
    ASSERT_TRUE(input_manager::allPlayersJoined());
}

// ------------------------------------------------------------ main menu

TEST(MenuScenario, StartsOnTheMainPageWithPlayerOneIdleAndTheBotOff)
{
    Driver driver(gameHooksWithSettings());
    driver.run(2);
    // Two frames after start the game sits on the main page, with player 1 joined, drawn and
    // ignoring input behind the menu.
    EXPECT_EQ(state_manager::current_state, GameState::main_menu);
    EXPECT_EQ(states::main_menu::state, MainMenuState::main_menu);
    EXPECT_TRUE(input_manager::players_joined[0]);
    EXPECT_TRUE(player_manager::player1.entity->is_being_drawn);
    EXPECT_TRUE(player_manager::player1.disable_input);
    EXPECT_FALSE(player_manager::bot.active);
}

TEST(MenuScenario, PageButtonsMoveBetweenPagesWithAPlainClick)
{
    struct Step {
        const char* button;
        Point at;
        MainMenuState page_after;
    };
    // Each step names the button, where it is clicked and the page expected after it; the second
    // PLAY / BACK pair shows that a page can be entered again after leaving it.
    const Step steps[] = {
        {"PLAY", kPlay, MainMenuState::play},
        {"BACK (play)", kPlayBack, MainMenuState::main_menu},
        {"SETTINGS", kSettings, MainMenuState::settings},
        {"BACK (settings)", kSettingsBack, MainMenuState::main_menu},
        {"PLAY again", kPlay, MainMenuState::play},
        {"BACK again", kPlayBack, MainMenuState::main_menu},
    };
    Driver driver(gameHooksWithSettings());
    driver.run(2);
    // The reset comes after start-up, so the counts below hold only the page buttons' sounds.
    spy::reset();
    int clicks = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        clickThrough(driver, step.at);
        ++clicks;
        EXPECT_EQ(states::main_menu::state, step.page_after);
        EXPECT_EQ(state_manager::current_state, GameState::main_menu);
        // Both counts grow by one per click: each page button plays click.wav and nothing else
        // from kClick, kEcho or kPauseSound.
        EXPECT_EQ(spy::soundPlays(kClick), clicks);
        EXPECT_EQ(uiSoundPlays(), clicks);
    }
}

TEST(MenuScenario, LocalStartsARoundWithBothSlotsFree)
{
    Driver driver(gameHooksWithSettings());
    driver.run(2);
    clickThrough(driver, kPlay);
    // Reset after PLAY, so only LOCAL's sound is counted: one echo click and no plain click.
    spy::reset();
    clickThrough(driver, kLocal);

    EXPECT_EQ(state_manager::current_state, GameState::gameplay);
    EXPECT_EQ(states::main_menu::state, MainMenuState::main_menu);  // the menu reopens on its main page
    // Neither slot is joined at the start of a local round; each player joins later with their own
    // key.
    EXPECT_FALSE(input_manager::players_joined[0]);
    EXPECT_FALSE(input_manager::players_joined[1]);
    EXPECT_FALSE(player_manager::bot.active);
    EXPECT_FALSE(player_manager::player1.disable_input);
    EXPECT_EQ(spy::soundPlays(kEcho), 1);
    EXPECT_EQ(uiSoundPlays(), 1);
}

TEST(MenuScenario, BotStartsARoundWithTheBotHoldingSlotTwo)
{
    Driver driver(gameHooksWithSettings());
    driver.run(2);
    clickThrough(driver, kPlay);
    spy::reset();
    clickThrough(driver, kBot);

    EXPECT_EQ(state_manager::current_state, GameState::gameplay);
    EXPECT_EQ(states::main_menu::state, MainMenuState::main_menu);
    EXPECT_FALSE(input_manager::players_joined[0]);  // player 1 still joins with its jump key
    EXPECT_TRUE(input_manager::players_joined[1]);
    EXPECT_TRUE(player_manager::bot.active);
    // The bot drives player2, whose input is turned off so the keys don't steer it too.
    EXPECT_EQ(player_manager::bot.player, &player_manager::player2);
    EXPECT_TRUE(player_manager::player2.disable_input);
    EXPECT_EQ(spy::soundPlays(kEcho), 1);
    EXPECT_EQ(uiSoundPlays(), 1);

    // Player 1 joins as in a local game; the bot keeps its slot.
    pressKey(driver, KEY_SPACE);
    EXPECT_TRUE(input_manager::allPlayersJoined());
}

TEST(MenuScenario, ExitClosesAfterTheFrameOfTheClick)
{
    Driver driver(gameHooksWithSettings());
    driver.run(2);
    spy::reset();
    // Uses click and single steps instead of clickThrough, to check the state between the press
    // and the release frames.
    driver.click(kExit.x, kExit.y);
    driver.step();  // press: nothing yet
    EXPECT_FALSE(window::shouldClose());
    driver.step();  // release: the handler runs while this frame is drawn
    // Both the flag and the shouldClose query report true, right after the release frame.
    EXPECT_TRUE(window::should_close);
    EXPECT_TRUE(window::shouldClose());
    EXPECT_EQ(spy::soundPlays(kClick), 1);
}

TEST(MenuScenario, OnlineAndControlsDoNothingAndStaySilent)
{
    // The file is written first so the before/after comparison further down compares real
    // contents; without it both reads could be empty and match anyway.
    Driver driver(gameHooksWithSettings("screen_width=1280\nscreen_height=720\nfullscreen=false\nvsync=false\n"
                            "enable_music=true\nenable_sound_effects=true\ngame_speed=1e0\n"));
    driver.run(2);
    clickThrough(driver, kPlay);
    spy::reset();
    // Three clicks in a row on ONLINE: none changes the page, the state or the sound count.
    for (int i = 0; i < 3; ++i) clickThrough(driver, kOnline);
    EXPECT_EQ(states::main_menu::state, MainMenuState::play);
    EXPECT_EQ(state_manager::current_state, GameState::main_menu);
    EXPECT_EQ(uiSoundPlays(), 0);

    clickThrough(driver, kPlayBack);
    clickThrough(driver, kSettings);
    // A full copy of the settings, compared with == below to show CONTROLS changed no field.
    const auto settings_before = game::settings;
    const std::string file_before = readFile("settings.cfg");
    spy::reset();
    for (int i = 0; i < 3; ++i) clickThrough(driver, kControls);
    EXPECT_EQ(states::main_menu::state, MainMenuState::settings);
    EXPECT_EQ(game::settings, settings_before);
    EXPECT_EQ(readFile("settings.cfg"), file_before);
    EXPECT_EQ(uiSoundPlays(), 0);
}

// ------------------------------------------------------------ settings page

// Where the settings page is reached from.
enum class Via { main_menu, pause };

void openSettingsPage(Driver& driver, Via via)
{
    driver.run(2);
    if (via == Via::main_menu) {
        clickThrough(driver, kSettings);
        // The pause path starts a local round, pauses with Escape and opens the settings page from
        // there.
        ASSERT_EQ(states::main_menu::state, MainMenuState::settings);
    } else {
        startLocalRound(driver);
        pressKey(driver, KEY_ESCAPE);
        ASSERT_EQ(state_manager::current_state, GameState::pause);
        clickThrough(driver, kPauseSettings);
        ASSERT_EQ(states::pause::state, PauseState::settings);
    }
}

// Each TEST_P below runs twice, once per Via value, from both the main menu and the pause screen.
class SettingsPage : public testing::TestWithParam<Via> {};

TEST_P(SettingsPage, EveryBoxFlipsItsSettingClicksAndRewritesTheFile)
{
    struct Box {
        const char* caption;
        Point at;
        // A pointer to a bool member of GameSettings, so one loop can read and check whichever
        // setting a box controls.
        bool settings_manager::GameSettings::*field;
    };
    const Box boxes[] = {
        {"VSYNC", kVsync, &settings_manager::GameSettings::vsync},
        {"MUSIC", kMusic, &settings_manager::GameSettings::enable_music},
        {"FULLSCREEN", kFullscreen, &settings_manager::GameSettings::fullscreen},
    };
    // A window size of its own in the file: it applies when leaving full screen.
    const std::string file = "screen_width=1000\nscreen_height=700\nfullscreen=false\nvsync=true\n"
                             "enable_music=true\nenable_sound_effects=true\ngame_speed=1e0\n";
    Driver driver(gameHooksWithSettings(file));
    openSettingsPage(driver, GetParam());
    // The file must be untouched until a box is clicked; a save at start-up would fail this.
    ASSERT_EQ(readFile("settings.cfg"), file);  // nothing saved yet

    for (const Box& box : boxes) {
        // Two clicks per box, each checked against the value read just before it, so the box is
        // shown to flip in both directions.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(testing::Message() << box.caption << " click " << round + 1);
            const bool before = game::settings.*box.field;
            spy::reset();
            clickThrough(driver, box.at);
            // Full screen is checked against the real window instead of only the flag.
            if (box.field == &settings_manager::GameSettings::fullscreen) {
                // The box switches the window, and the flag follows the
                // window's real state; back in a window, it has the file's size.
                EXPECT_EQ(IsWindowFullscreen(), !before);
                EXPECT_EQ(game::settings.fullscreen, IsWindowFullscreen());
                if (!IsWindowFullscreen()) {
                    EXPECT_EQ(GetScreenWidth(), 1000);
                    EXPECT_EQ(GetScreenHeight(), 700);
                }
            } else {
                EXPECT_EQ(game::settings.*box.field, !before);
            }
            // After each click the whole file must equal the formatted current settings, so each
            // toggle saves every field, not just the one it changed.
            EXPECT_EQ(readFile("settings.cfg"), settingsFileFor(game::settings));
            EXPECT_EQ(spy::soundPlays(kClick), 1);
            EXPECT_EQ(uiSoundPlays(), 1);
        }
    }
}

TEST_P(SettingsPage, SoundEffectsBoxIsSilentTurningOffAndClicksTurningOn)
{
    Driver driver(gameHooksWithSettings());
    openSettingsPage(driver, GetParam());

    spy::reset();
    clickThrough(driver, kSoundEffects);
    EXPECT_FALSE(game::settings.enable_sound_effects);
    EXPECT_EQ(uiSoundPlays(), 0);
    // Turning sound effects off plays nothing, as the zero count above shows; the file still
    // records the new value.
    EXPECT_NE(readFile("settings.cfg").find("enable_sound_effects=false\n"), std::string::npos);

    clickThrough(driver, kSoundEffects);
    EXPECT_TRUE(game::settings.enable_sound_effects);
    // Turning them back on plays the click, so the sound follows the new setting, not the old one.
    EXPECT_EQ(spy::soundPlays(kClick), 1);
    EXPECT_EQ(uiSoundPlays(), 1);
    EXPECT_NE(readFile("settings.cfg").find("enable_sound_effects=true\n"), std::string::npos);
}

TEST_P(SettingsPage, VsyncOffRemovesTheFrameCapAndOnRestoresIt)
{
    // Set before the Driver is built, so the window sees a 60 Hz monitor from its first frame.
    spy::fakeMonitorRefreshRate(60);
    Driver driver(gameHooksWithSettings());
    openSettingsPage(driver, GetParam());
    ASSERT_TRUE(game::settings.vsync);

    spy::reset();
    clickThrough(driver, kVsync);
    EXPECT_FALSE(game::settings.vsync);
    // Exactly one SetTargetFPS call per toggle: 0 (no cap) when vsync goes off and the monitor's
    // 60 when it comes back on.
    EXPECT_EQ(spy::targetFpsCalls(), std::vector<int>{0});
    EXPECT_NE(readFile("settings.cfg").find("vsync=false\n"), std::string::npos);

    spy::reset();
    clickThrough(driver, kVsync);
    EXPECT_TRUE(game::settings.vsync);
    EXPECT_EQ(spy::targetFpsCalls(), std::vector<int>{60});
    EXPECT_NE(readFile("settings.cfg").find("vsync=true\n"), std::string::npos);
}

TEST_P(SettingsPage, CaptionClickTogglesItsBox)
{
    Driver driver(gameHooksWithSettings());
    openSettingsPage(driver, GetParam());
    // Right of the box, past the 20 pixel gap, on the caption's row.
    clickThrough(driver, {kMusic.x + 10 + 20 + 30, kMusic.y});
    EXPECT_FALSE(game::settings.enable_music);
    // Same point again: the box spans x 50 to 70, the caption begins 20 pixels after it at 90, and
    // x = 60 + 10 + 20 + 30 = 120 lies 30 pixels into the caption.
    clickThrough(driver, {kMusic.x + 10 + 20 + 30, kMusic.y});
    EXPECT_TRUE(game::settings.enable_music);
}

INSTANTIATE_TEST_SUITE_P(FromBothScreens, SettingsPage, testing::Values(Via::main_menu, Via::pause),
                         [](const testing::TestParamInfo<Via>& info) {
                             // Gives the two instantiations readable names in test output instead
                             // of index numbers.
                             return info.param == Via::main_menu ? "MainMenu" : "Pause";
                         });

TEST(MenuScenario, CheckBoxesShowTheSettingsReadAtStartUp)
{
    // Music is off in the file, so the first click can only turn it on if the box started by
    // showing the file's value.
    Driver driver(gameHooksWithSettings("screen_width=1280\nscreen_height=720\nfullscreen=false\nvsync=false\n"
                            "enable_music=false\nenable_sound_effects=true\ngame_speed=1e0\n"));
    openSettingsPage(driver, Via::main_menu);
    clickThrough(driver, kMusic);
    EXPECT_TRUE(game::settings.enable_music);  // it showed false, so the click turned it on
    EXPECT_NE(readFile("settings.cfg").find("enable_music=true\n"), std::string::npos);
}

// ------------------------------------------------------------ pause screen

TEST(PauseScenario, ResumeAndEscapeEachPlayOneEchoClick)
{
    Driver driver(gameHooksWithSettings());
    driver.run(2);
    startLocalRound(driver);

    spy::reset();
    pressKey(driver, KEY_ESCAPE);
    EXPECT_EQ(state_manager::current_state, GameState::pause);
    // Pausing plays pause.wav, not a click.
    EXPECT_EQ(spy::soundPlays(kPauseSound), 1);

    spy::reset();
    clickThrough(driver, kResume);
    EXPECT_EQ(state_manager::current_state, GameState::gameplay);
    EXPECT_EQ(spy::soundPlays(kEcho), 1);
    EXPECT_EQ(uiSoundPlays(), 1);
    EXPECT_TRUE(input_manager::allPlayersJoined());  // the round goes on

    // The first Escape pauses again; the reset after it means only the second Escape, which
    // resumes, is counted.
    pressKey(driver, KEY_ESCAPE);
    spy::reset();
    pressKey(driver, KEY_ESCAPE);
    EXPECT_EQ(state_manager::current_state, GameState::gameplay);
    EXPECT_EQ(spy::soundPlays(kEcho), 1);
    EXPECT_EQ(uiSoundPlays(), 1);
}

// The pause screen remembers which page it last showed when play resumes.
TEST(PauseScenario, SettingsPageIsKeptWhenThePauseScreenIsLeft)
{
    Driver driver(gameHooksWithSettings());
    driver.run(2);
    startLocalRound(driver);
    pressKey(driver, KEY_ESCAPE);
    clickThrough(driver, kPauseSettings);
    ASSERT_EQ(states::pause::state, PauseState::settings);

    pressKey(driver, KEY_ESCAPE);  // leaves from the settings page
    EXPECT_EQ(state_manager::current_state, GameState::gameplay);
    pressKey(driver, KEY_ESCAPE);
    EXPECT_EQ(state_manager::current_state, GameState::pause);
    EXPECT_EQ(states::pause::state, PauseState::settings);

    // What is drawn is the settings page: its BACK button leads to the pause page.
    spy::reset();
    clickThrough(driver, kSettingsBack);
    EXPECT_EQ(states::pause::state, PauseState::pause);
    EXPECT_EQ(spy::soundPlays(kClick), 1);
}

TEST(PauseScenario, MainMenuResetsTheRoundAndOpensTheMainPage)
{
    Driver driver(gameHooksWithSettings());
    driver.run(2);
    startLocalRound(driver);
    // Thirty frames of play make the round clock positive, so the reset back to 0 below can be
    // seen.
    driver.run(30);
    ASSERT_GT(states::gameplay::time_since_round_start, 0.0);
    pressKey(driver, KEY_ESCAPE);

    spy::reset();
    clickThrough(driver, kMainMenu);
    EXPECT_EQ(state_manager::current_state, GameState::main_menu);
    EXPECT_EQ(states::main_menu::state, MainMenuState::main_menu);
    // The pause screen is also set back to its first page, unlike a plain resume.
    EXPECT_EQ(states::pause::state, PauseState::pause);
    EXPECT_EQ(states::gameplay::time_since_round_start, 0.0);
    // Both players have 3 lives again after the round is reset.
    EXPECT_EQ(player_manager::player1.lives, 3);
    EXPECT_EQ(player_manager::player2.lives, 3);
    EXPECT_TRUE(input_manager::players_joined[0]);
    EXPECT_TRUE(player_manager::player1.entity->is_being_drawn);
    EXPECT_TRUE(player_manager::player1.disable_input);
    EXPECT_FALSE(player_manager::bot.active);
    EXPECT_EQ(spy::soundPlays(kEcho), 1);
    EXPECT_EQ(uiSoundPlays(), 1);

    // The menu is live again: PLAY leads to the play page.
    clickThrough(driver, kPlay);
    EXPECT_EQ(states::main_menu::state, MainMenuState::play);
}

// ------------------------------------------------------------ assets

// Replaces the driver's assets link by a directory that links everything but
// the GUI font and style file, which it copies (to be damaged) or leaves out.
void replaceGuiAssets(bool copy)
{
    namespace fs = std::filesystem;
    // The real directory is resolved before the link is removed; after the remove the name
    // "assets" no longer leads to it.
    const fs::path source = fs::canonical("assets");
    // Removing a symlink deletes only the link, so the shared assets it points to stay intact.
    fs::remove("assets");
    fs::create_directory("assets");
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        const fs::path target = fs::path("assets") / name;
        // Every entry except the fonts folder and ui_theme.rgs is linked. Those two are copied
        // when `copy` is set, so damage done to them never reaches the shared files; otherwise
        // they are left out.
        if (name != "fonts" && name != "ui_theme.rgs") fs::create_directory_symlink(entry.path(), target);
        else if (copy) fs::copy(entry.path(), target, fs::copy_options::recursive);
    }
}

void hideGuiAssets()
{
    replaceGuiAssets(false);
}

TEST(MenuAssets, GameFontAndStyleAreInUse)
{
    Driver driver(gameHooksWithSettings());
    driver.run(2);
    EXPECT_NE(ui::font_medium.texture.id, GetFontDefault().texture.id);
    // The game loads its medium and large fonts at base sizes 64 and 128.
    EXPECT_EQ(ui::font_medium.baseSize, 64);
    EXPECT_EQ(ui::font_large.baseSize, 128);
    EXPECT_EQ(GuiGetFont().texture.id, ui::font_medium.texture.id);
    // The check-box text padding of 20 is what the caption-click test's offsets rely on.
    EXPECT_EQ(GuiGetStyle(CHECKBOX, TEXT_PADDING), 20);
    // The style file's button border, not raygui's built-in one.
    EXPECT_NE(GuiGetStyle(BUTTON, BORDER_WIDTH), 2);
}

TEST(MenuAssets, MissingFontAndStyleFallBackToRaylibsDefaults)
{
    Hooks hooks = gameHooksWithSettings();
    // The assets are swapped inside `open`, after the driver has set up its temp dir and before
    // window::init loads anything.
    hooks.open = [] {
        hideGuiAssets();
        window::init();
    };
    Driver driver(std::move(hooks));
    driver.run(2);
    // With the files gone, both game fonts and raygui's font are raylib's default font.
    EXPECT_EQ(ui::font_medium.texture.id, GetFontDefault().texture.id);
    EXPECT_EQ(ui::font_large.texture.id, GetFontDefault().texture.id);
    EXPECT_EQ(GuiGetFont().texture.id, GetFontDefault().texture.id);
    EXPECT_EQ(GuiGetStyle(BUTTON, BORDER_WIDTH), 2);  // raygui's built-in style
    // The check-box padding is still 20 without the style file.
    EXPECT_EQ(GuiGetStyle(CHECKBOX, TEXT_PADDING), 20);

    // The menus still draw and work: the PLAY button is there to be clicked.
    driver.stepAndCapture();
    // The button's normal base color, as a packed color from the style, turned into a Color to
    // compare with a drawn pixel.
    const Color base = GetColor(static_cast<unsigned int>(GuiGetStyle(BUTTON, BASE_COLOR_NORMAL)));
    // The point (65, 317) lies inside the PLAY button (x 50 to 300, y 250 to 325), near its bottom
    // left and away from the centred caption.
    const Color inside = driver.pixel(kPlay.x - 110, kPlay.y + 30);
    EXPECT_EQ(inside.r, base.r);
    EXPECT_EQ(inside.g, base.g);
    EXPECT_EQ(inside.b, base.b);
    clickThrough(driver, kPlay);
    EXPECT_EQ(states::main_menu::state, MainMenuState::play);
}

// Damaged GUI files are left alone as missing ones are: raylib's default
// font and raygui's default style, with the check-box padding still set.
struct DamagedGuiFile {
    // Test name, also used as the instance name in output.
    const char* name;
    // Runs in the temp dir after the GUI files are copied there, and spoils one of them.
    void (*damage)();
};

// A path inside the copied assets, so the damage changes only the test's own copy.
constexpr const char* kFontFile = "assets/fonts/GloriaHallelujah-Regular.ttf";

void overwriteAt(const char* path, std::streamoff at, const std::string& bytes)
{
    // Opened for reading and writing without truncation, so only the given range is overwritten
    // and the rest of the file stays.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(at);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t be32At(const char* path, std::streamoff at)
{
    std::ifstream file(path, std::ios::binary);
    file.seekg(at);
    unsigned char b[4] = {};
    file.read(reinterpret_cast<char*>(b), 4);
    // Big-endian read: bytes 00 00 01 00 give 256. Bytes not read stay 0.
    return (std::uint32_t{b[0]} << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

const DamagedGuiFile kDamagedGuiFiles[] = {
    {"FontOfRandomBytes",
        [] {
            // A fixed seed and a fixed length give the same noise on every run.
            std::string noise(33432, '\0');
            std::uint32_t state = 12345;
            // Each step is a linear congruential update, state = state * 1664525 + 1013904223 mod
            // 2^32, and the top byte of the new state becomes the next byte.
            for (char& c : noise) c = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
            std::ofstream(kFontFile, std::ios::binary | std::ios::trunc) << noise;
        }},
    {"FontTruncated", [] { std::filesystem::resize_file(kFontFile, 16000); }},
    // Every table in place, but no outline left: the font loads and draws nothing.
    {"FontWithoutOutlines",
        [] {
            std::ifstream file(kFontFile, std::ios::binary);
            char header[12] = {};
            file.read(header, 12);
            // In the font file's offset table, bytes 4 and 5 hold the number of tables,
            // big-endian; table records of 16 bytes each follow from byte 12.
            const int tables = (static_cast<unsigned char>(header[4]) << 8) | static_cast<unsigned char>(header[5]);
            for (int i = 0; i < tables; ++i) {
                const std::streamoff record = 12 + 16 * i;
                char tag[4] = {};
                file.seekg(record);
                file.read(tag, 4);
                // Only the glyf table, which holds the glyph outlines, is touched; every other
                // table keeps its bytes.
                if (std::string(tag, 4) != "glyf") continue;
                const std::uint32_t offset = be32At(kFontFile, record + 8);
                const std::uint32_t length = be32At(kFontFile, record + 12);
                // Each record keeps the table's offset at +8 and its length at +12; the whole
                // table is zeroed in place, so the file keeps its size and layout.
                overwriteAt(kFontFile, offset, std::string(length, '\0'));
            }
        }},
    {"StyleEntryOutsideTheTable", [] { std::ofstream("assets/ui_theme.rgs", std::ios::app) << "p 100000 0 0x00000001\n"; }},
};

// Lets googletest print a parameter by its name in failure messages instead of as raw bytes.
void PrintTo(const DamagedGuiFile& file, std::ostream* out)
{
    *out << file.name;
}

class DamagedGuiAssets : public ::testing::TestWithParam<DamagedGuiFile> {};

TEST_P(DamagedGuiAssets, FallBackAsForAMissingFile)
{
    // Only the entry whose name starts with "Style" damages the style file; the rest damage the
    // font.
    const bool style_damaged = std::string(GetParam().name).starts_with("Style");
    Hooks hooks = gameHooksWithSettings();
    // The lambda needs no capture: GetParam is static in googletest's WithParamInterface and still
    // gives this run's parameter when the Driver calls `open`.
    hooks.open = [] {
        replaceGuiAssets(true);
        GetParam().damage();
        window::init();
    };
    Driver driver(std::move(hooks));
    driver.run(2);
    // A bad style file leaves the game font in use but drops to raygui's built-in style; a bad
    // font does the opposite, keeping the style file's border.
    if (style_damaged) {
        EXPECT_NE(ui::font_medium.texture.id, GetFontDefault().texture.id);
        EXPECT_EQ(GuiGetStyle(BUTTON, BORDER_WIDTH), 2);  // raygui's built-in style
    } else {
        EXPECT_EQ(ui::font_medium.texture.id, GetFontDefault().texture.id);
        EXPECT_EQ(ui::font_large.texture.id, GetFontDefault().texture.id);
        EXPECT_EQ(GuiGetFont().texture.id, GetFontDefault().texture.id);
        EXPECT_NE(GuiGetStyle(BUTTON, BORDER_WIDTH), 2);  // the style file's
    }
    // The padding of 20 holds in every case, and the PLAY click below shows the menu still works.
    EXPECT_EQ(GuiGetStyle(CHECKBOX, TEXT_PADDING), 20);
    clickThrough(driver, kPlay);
    EXPECT_EQ(states::main_menu::state, MainMenuState::play);
}

// One instance per entry of kDamagedGuiFiles, named by its name field.
INSTANTIATE_TEST_SUITE_P(MenuAssets, DamagedGuiAssets, ::testing::ValuesIn(kDamagedGuiFiles),
    [](const ::testing::TestParamInfo<DamagedGuiFile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvok::test
