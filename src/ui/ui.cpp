// Placeholder: the module's behaviour lands with its own change.
#include "ui/ui.h"

namespace tarvok::ui {

Font font_large{};
Font font_medium{};
float button_width = 0.0f;
float button_height = 0.0f;
bool in_vertical_layout = false;
float vertical_layout_x = 0.0f;
float vertical_layout_y = 0.0f;
float vertical_layout_spacing = 0.0f;

void init() {}
void loadFonts() {}
void setButtonSize(float, float) {}
void startVerticalLayout(float, float, float) {}
void endVerticalLayout() {}
void button(const char*, Handler, UiSound) {}
void buttonEx(const char*, float, float, float, float, Handler, UiSound) {}
void checkbox(const char*, bool*, Handler) {}
void checkboxEx(const char*, float, float, float, float, bool*, Handler) {}

}  // namespace tarvok::ui
