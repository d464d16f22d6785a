// Placeholder: the module's behaviour lands with its own change.
#include "bot.h"

namespace tarvok::bot {

void Bot::update() {}

}  // namespace tarvok::bot
