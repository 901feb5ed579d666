#pragma once
// Reading and checking dialogue thread files.

#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Result.h"
#include "story/Thread.h"

namespace Tovarin::Dialogue {

/// Deepest JSON nesting a thread file may have. Choices nest events in options in events, and
/// reading follows the nesting; the limit keeps a hostile file from exhausting the stack.
inline constexpr int kMaxThreadNesting = 200;

/// "Languages/zh_hans/" + the plot's FilePath (the language of dialogue is always zh_hans).
std::string ThreadPath(std::string_view plotFilePath);

/// Parses a thread document; errors name `sourceName` and the key path, or the nesting limit.
engine::Result<Thread> ParseThread(std::string_view text, std::string_view sourceName);

/// What in `thread` the dialogue player cannot play, one message each with its key path:
/// missing `Sounds`, `Characters`, curtain texts, speaker names or contents, no curtain or no
/// event, a character without pictures, sound and picture indices out of range, tween arrays
/// that are too short or name an ease outside 0..3, and a curtain's first event that waits on
/// a timer or offers choices. Empty when the thread is sound.
std::vector<std::string> ValidateThread(const Thread& thread);

}  // namespace Tovarin::Dialogue
