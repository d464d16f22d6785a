// Entry point of the desktop game.
#include "window.h"

int main()
{
    tarvok::window::init();
    while (!tarvok::window::shouldClose()) tarvok::window::update();
    tarvok::window::deinit();
    return 0;
}
