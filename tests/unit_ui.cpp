// Placement of menu controls: default sizes and the vertical layout.
#include <gtest/gtest.h>

#include "ui/ui.h"

namespace tarvok::ui {
namespace {

// Default button size passed to setButtonSize, which sets button_width and button_height.
constexpr float kButtonW = 250.0f;
constexpr float kButtonH = 75.0f;

// Every test starts from the module's start-up values.
class Placement : public testing::Test {
protected:
    void SetUp() override
    {
        // The layout and size are module-wide state, so a layout left open by an earlier test is
        // closed before the values are zeroed.
        endVerticalLayout();
        button_width = 0.0f;
        button_height = 0.0f;
        vertical_layout_x = 0.0f;
        vertical_layout_y = 0.0f;
        vertical_layout_spacing = 0.0f;
    }
};

void expectRect(const Rectangle& got, Rectangle want)
{
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.width, want.width);
    EXPECT_FLOAT_EQ(got.height, want.height);
}

TEST_F(Placement, DefaultSizeOnlyWhenWidthAndHeightAreBothZero)
{
    struct Case {
        const char* name;
        Rectangle asked;
        Rectangle placed;
    };
    // The default applies only when both sizes are zero. -0.0f == 0.0f, so negative zeros also get
    // it.
    const Case cases[] = {
        {"both zero take the default", {10, 20, 0, 0}, {10, 20, kButtonW, kButtonH}},
        {"zero height keeps its width", {10, 20, 300, 0}, {10, 20, 300, 0}},
        {"zero width keeps its height", {10, 20, 0, 40}, {10, 20, 0, 40}},
        {"a full size is kept", {10, 20, 120, 40}, {10, 20, 120, 40}},
        {"negative zero counts as zero", {10, 20, -0.0f, -0.0f}, {10, 20, kButtonW, kButtonH}},
    };
    setButtonSize(kButtonW, kButtonH);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(placeControl(c.asked, button_width, button_height), c.placed);
    }
}

TEST_F(Placement, ButtonBeforeAnySizeIsSetIsZeroByZero)
{
    // After SetUp the default size is zero, so a control given 0 x 0 stays 0 x 0.
    expectRect(placeControl({5, 6, 0, 0}, button_width, button_height), {5, 6, 0, 0});
}

TEST_F(Placement, LayoutStacksControlsAndIgnoresTheirPosition)
{
    setButtonSize(kButtonW, kButtonH);
    startVerticalLayout(50, 250, 25);
    // Each step is the height plus the spacing, 75 + 25 = 100, so the cursor ends at 550 after
    // three buttons.
    const float ys[] = {250, 350, 450};
    for (float y : ys) {
        SCOPED_TRACE(y);
        expectRect(placeControl({999, 999, 0, 0}, button_width, button_height), {50, y, kButtonW, kButtonH});
    }
    EXPECT_FLOAT_EQ(vertical_layout_y, 550);

    // The settings page: check boxes 20 high sit 45 apart, then a button.
    startVerticalLayout(50, 250, 25);
    // Check boxes advance by 20 + 25 = 45. The first button then sits at 430, and the next at 430
    // + 75 + 25 = 530.
    for (float y : {250.0f, 295.0f, 340.0f, 385.0f}) expectRect(placeControl({0, 0, 0, 0}, 20, 20), {50, y, 20, 20});
    expectRect(placeControl({0, 0, 0, 0}, button_width, button_height), {50, 430, kButtonW, kButtonH});
    expectRect(placeControl({0, 0, 0, 0}, button_width, button_height), {50, 530, kButtonW, kButtonH});
}

TEST_F(Placement, OutsideALayoutThePositionIsKeptAndTheLayoutUntouched)
{
    startVerticalLayout(50, 250, 25);
    endVerticalLayout();
    // Outside a layout the asked position and size are kept. Ending the layout clears only
    // in_vertical_layout, and x, y and spacing keep their last values.
    expectRect(placeControl({70, 80, 10, 10}, 0, 0), {70, 80, 10, 10});
    EXPECT_FALSE(in_vertical_layout);
    EXPECT_FLOAT_EQ(vertical_layout_x, 50);
    EXPECT_FLOAT_EQ(vertical_layout_y, 250);
    EXPECT_FLOAT_EQ(vertical_layout_spacing, 25);

    // Ending a layout that is not open changes nothing.
    endVerticalLayout();
    EXPECT_FALSE(in_vertical_layout);
    EXPECT_FLOAT_EQ(vertical_layout_y, 250);
}

}  // namespace
}  // namespace tarvok::ui
