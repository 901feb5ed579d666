#pragma once
// The change from the selection screen to the play screen lives with the other single-purpose
// scene changes.
#include "shell/SceneTransitions.h"
