// The widget helpers on their own, in a real window: when a click counts, what
// it sounds like and in which order the flag, the sound and the handler come.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "raygui.h"
#include "raylib.h"

#include "audio_manager.h"
#include "support/driver.h"
#include "support/raylib_spy.h"
#include "ui/ui.h"

namespace tarvok::test {
namespace {

constexpr const char* kClick = "assets/audio/click.wav";
constexpr const char* kEcho = "assets/audio/click_echo.wav";

constexpr Rectangle kButton{100, 100, 200, 60};
constexpr Rectangle kBox{100, 300, 20, 20};

// What the handlers saw; handlers are plain function pointers, so they report
// through module state.
int handler_calls = 0;
int sounds_seen_by_handler = -1;
bool flag = false;
bool flag_seen_by_handler = false;

void countingHandler()
{
    ++handler_calls;
    sounds_seen_by_handler = spy::allSoundPlays();
}

void flagHandler()
{
    ++handler_calls;
    sounds_seen_by_handler = spy::allSoundPlays();
    flag_seen_by_handler = flag;
}

// A bare window with the sound effects loaded, drawing `controls` every frame.
Hooks widgetHooks(std::function<void()> controls)
{
    Hooks hooks = plainWindowHooks({}, std::move(controls));
    hooks.open = [] {
        openPlainWindow();
        ui::init();
        audio_manager::init();
    };
    hooks.close = [] {
        audio_manager::deinit();
        closePlainWindow();
    };
    return hooks;
}

void clickCentreOf(Driver& driver, Rectangle r)
{
    driver.click(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
    driver.run(2);
}

TEST(WidgetScenario, ButtonSoundsThenRunsItsHandlerOnlyWhenItHasOne)
{
    struct Case {
        const char* name;
        ui::UiSound sound;
        ui::Handler handler;
        int clicks, echoes;
    };
    const Case cases[] = {
        {"plain click with handler", ui::UiSound::normal, countingHandler, 1, 0},
        {"echo click with handler", ui::UiSound::echo, countingHandler, 0, 1},
        {"silent with handler", ui::UiSound::off, countingHandler, 0, 0},
        {"plain without handler", ui::UiSound::normal, nullptr, 0, 0},
        {"echo without handler", ui::UiSound::echo, nullptr, 0, 0},
    };
    const Case* current = &cases[0];
    Driver driver(widgetHooks([&] {
        ui::buttonEx("B", kButton.x, kButton.y, kButton.width, kButton.height, current->handler, current->sound);
    }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        handler_calls = 0;
        sounds_seen_by_handler = -1;
        spy::reset();
        clickCentreOf(driver, kButton);
        EXPECT_EQ(handler_calls, c.handler ? 1 : 0);
        EXPECT_EQ(spy::soundPlays(kClick), c.clicks);
        EXPECT_EQ(spy::soundPlays(kEcho), c.echoes);
        EXPECT_EQ(spy::allSoundPlays(), c.clicks + c.echoes);
        // The sound was started before the handler ran.
        if (c.handler) {
            EXPECT_EQ(sounds_seen_by_handler, c.clicks + c.echoes);
        }
    }
}

TEST(WidgetScenario, AClickCountsOnceOnTheReleaseOverTheButton)
{
    Driver driver(widgetHooks([] {
        ui::buttonEx("B", kButton.x, kButton.y, kButton.width, kButton.height, countingHandler, ui::UiSound::normal);
    }));
    handler_calls = 0;
    driver.mouseMove(150, 130);
    driver.mouseDown();
    driver.run(5);  // held over the button: nothing yet
    EXPECT_EQ(handler_calls, 0);
    driver.mouseUp();
    driver.run(5);
    EXPECT_EQ(handler_calls, 1);

    // Released outside the button: no click.
    driver.mouseDown();
    driver.step();
    driver.mouseMove(600, 600);
    driver.mouseUp();
    driver.run(2);
    EXPECT_EQ(handler_calls, 1);
}

TEST(WidgetScenario, CheckBoxFlipsItsFlagBeforeTheSoundAndTheHandler)
{
    ui::Handler handler = flagHandler;
    Driver driver(widgetHooks([&] { ui::checkboxEx("CAPTION", kBox.x, kBox.y, kBox.width, kBox.height, &flag, handler); }));

    for (bool expected : {true, false}) {
        SCOPED_TRACE(expected);
        handler_calls = 0;
        spy::reset();
        clickCentreOf(driver, kBox);
        EXPECT_EQ(flag, expected);
        EXPECT_EQ(handler_calls, 1);
        EXPECT_EQ(flag_seen_by_handler, expected);
        EXPECT_EQ(sounds_seen_by_handler, 1);
        EXPECT_EQ(spy::soundPlays(kClick), 1);  // always the plain click
    }

    // Without a handler the flag still flips, silently.
    handler = nullptr;
    handler_calls = 0;
    spy::reset();
    clickCentreOf(driver, kBox);
    EXPECT_TRUE(flag);
    EXPECT_EQ(handler_calls, 0);
    EXPECT_EQ(spy::allSoundPlays(), 0);
}

TEST(WidgetScenario, CheckBoxCaptionIsPartOfItsTarget)
{
    Driver driver(widgetHooks([] {
        GuiSetStyle(DEFAULT, TEXT_SIZE, 64);
        ui::checkboxEx("SOUND EFFECTS", kBox.x, kBox.y, kBox.width, kBox.height, &flag, nullptr);
    }));
    flag = false;
    const int row = static_cast<int>(kBox.y + kBox.height / 2);
    // Into the caption, which starts 20 pixels right of the box.
    for (int x : {static_cast<int>(kBox.x + kBox.width) + 25, static_cast<int>(kBox.x + kBox.width) + 200}) {
        SCOPED_TRACE(x);
        const bool before = flag;
        driver.click(x, row);
        driver.run(2);
        EXPECT_EQ(flag, !before);
    }
    // Beyond the caption's end nothing happens.
    driver.click(1200, row);
    driver.run(2);
    EXPECT_FALSE(flag);
}

}  // namespace
}  // namespace tarvok::test
