#pragma once
// Which decoder turns a file's bytes into a clip, chosen by the file's extension. WAV is built
// in; an area that links a codec registers more (ogg, flac, ...) at start-up without this
// area knowing about it. The registry is safe to use from any thread; decoding runs outside
// its lock, so a slow decoder does not block others.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Decodes `bytes`; `name` is used for the clip and in error messages.
using AudioDecodeFn = std::function<ClipLoadResult(std::span<const std::uint8_t> bytes, std::string_view name)>;

class AudioDecoders {
public:
    /// Makes `decoder` handle files ending in `extension` ("ogg" or ".ogg", any case),
    /// replacing an earlier one. An empty extension or decoder is logged and ignored.
    static void Register(std::string_view extension, AudioDecodeFn decoder);
    /// Whether a decoder handles `extension` (same spelling rules as Register).
    [[nodiscard]] static bool IsRegistered(std::string_view extension);
    /// The registered extensions, lower case without the dot, sorted.
    [[nodiscard]] static std::vector<std::string> Extensions();

    /// Decodes `bytes` with the decoder for the extension of `fileName`; the clip is named by
    /// the file's stem. Fails, naming the file, for an unknown extension or a decoder error.
    static ClipLoadResult Decode(std::string_view fileName, std::span<const std::uint8_t> bytes);
    /// Reads and decodes a file; fails, naming it, when it cannot be read.
    static ClipLoadResult LoadFile(const std::filesystem::path& path);
};

}  // namespace engine
