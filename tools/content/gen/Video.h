#pragma once
// Encodes a short video (MPEG-4 part 2 in an MP4 file) from painted RGBA frames, with FFmpeg's
// bit-exact settings on one thread, so the same frames give the same bytes on every run.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace contentgen {

struct VideoSize {
    int width = 480;
    int height = 270;
    int frames = 72;
    int fps = 24;
};

/// Fills frame `index` (RGBA8, top row first, width × height × 4 bytes).
using FramePainter = std::function<void(int index, std::span<std::uint8_t> rgba)>;

/// The encoded file's bytes; throws std::runtime_error naming what failed.
std::vector<std::uint8_t> EncodeVideo(const VideoSize& size, const FramePainter& paint);

}  // namespace contentgen
