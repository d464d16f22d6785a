// Thin widget layer over raygui: fonts, style, sized buttons and check boxes
// with click sounds, and a vertical layout.
#pragma once

#include "raylib.h"

#include <cstdint>

namespace tarvok::ui {

enum class UiSound : std::uint8_t { off = 0, normal = 1, echo = 2 };

using Handler = void (*)();

extern Font font_large;
extern Font font_medium;
extern float button_width;
extern float button_height;
extern bool in_vertical_layout;
extern float vertical_layout_x;
extern float vertical_layout_y;
extern float vertical_layout_spacing;

void init();
void loadFonts();
// Loads the raygui style file at `path` when raygui can read and draw with it
// safely, and says whether it did; otherwise raygui's style stays as it was.
bool loadStyle(const char* path);
void setButtonSize(float width, float height);
void startVerticalLayout(float x, float y, float spacing);
void endVerticalLayout();

// Where a control asked for at `bounds` is drawn: the default size applies only
// when width and height are both 0; an open layout replaces x and y and moves
// its next slot down by the control's height plus the spacing.
Rectangle placeControl(Rectangle bounds, float default_width, float default_height);

void button(const char* text, Handler on_click, UiSound sound);
void buttonEx(const char* text, float x, float y, float width, float height, Handler on_click, UiSound sound);
void checkbox(const char* text, bool* checked, Handler on_checked);
void checkboxEx(const char* text, float x, float y, float width, float height, bool* checked, Handler on_checked);

// The look the menu screens share: a title centred across the window, then a
// column of large controls under it.
void drawScreenTitle(const char* text);
void useMenuSizes();
void startMenuLayout();

}  // namespace tarvok::ui
