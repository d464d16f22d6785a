// The one translation unit that compiles raygui.
#define RAYGUI_IMPLEMENTATION
#include "raygui.h"
