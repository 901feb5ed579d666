#pragma once
// SDL key symbols to the engine's key codes.

#include <SDL_keycode.h>

#include "engine/core/Input.h"

namespace engine {

/// The engine key for an SDL key symbol; KeyCode::None for keys the engine does not name.
KeyCode KeyFromSdl(SDL_Keycode sym);

}  // namespace engine
