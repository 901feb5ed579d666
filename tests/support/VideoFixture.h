#pragma once
// Writes small test videos with FFmpeg's encoders, so no video file is kept in the repository.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace videotest {

struct VideoSpec {
    int width = 32;
    int height = 24;
    int frames = 10;
    int fps = 10;
    const char* codec = "mpeg4";  ///< an FFmpeg encoder name ("mpeg4", "libx264", ...)
};

/// Fills frame `index` (RGBA8, top row first, width × height × 4 bytes).
using FramePainter = std::function<void(int index, std::span<std::uint8_t> rgba)>;

/// Encodes `spec.frames` frames painted by `paint` into `file` (container from its extension).
/// Returns an empty string on success, else what failed.
std::string WriteVideo(const std::filesystem::path& file, const VideoSpec& spec, const FramePainter& paint);

/// The grey level of frame `index` in WriteGreyVideo: far enough apart to tell frames apart
/// after lossy coding.
inline int GreyOf(int index) { return 16 + 18 * (index % 12); }
/// The frame index a grey level read back from a decoded picture stands for.
inline int FrameOfGrey(int grey) { return (grey - 16 + 9) / 18; }

/// A video whose frame i is a flat grey of GreyOf(i).
inline std::string WriteGreyVideo(const std::filesystem::path& file, const VideoSpec& spec) {
    return WriteVideo(file, spec, [](int i, std::span<std::uint8_t> rgba) {
        const auto g = static_cast<std::uint8_t>(GreyOf(i));
        for (std::size_t p = 0; p < rgba.size(); p += 4) {
            rgba[p] = rgba[p + 1] = rgba[p + 2] = g;
            rgba[p + 3] = 255;
        }
    });
}

}  // namespace videotest
