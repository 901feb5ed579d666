/*
 * Passes a test's input event, taken by value, on to the headless backend.
 */
#include "UITestWorld.h"

namespace engine::testing {

void UIWorld::Send(InputEvent event) { backend->Inject(std::move(event)); }

}  // namespace engine::testing
