#pragma once
// One video stream of a file, decoded with FFmpeg frame by frame in presentation order and
// converted to RGBA8 pictures. Knows nothing of time: VideoPlayer decides which frame to show.
//
// Safety: the file is read through our own I/O callbacks (FFmpeg opens no file or URL of its
// own, so a playlist or reference movie cannot reach outside the file given), and only the
// common container formats are accepted (MP4/MOV, Matroska/WebM, AVI, Ogg, NUT, MPEG-TS).
// Corrupt packets are skipped; a stream with no decodable frame fails to open.
//
// Times are seconds from the first frame, so a file whose timestamps start late still starts
// at 0; frames without timestamps are spaced by the frame rate.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class VideoDecoder {
public:
    /// Largest picture side accepted.
    static constexpr int kMaxSide = 8192;

    /// Opens `file`'s best video stream and decodes its first frame into the look-ahead slot.
    /// Null, with `error` naming `name` and the reason, when that fails.
    static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file, std::string_view name,
                                              std::string& error);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    /// Frames per second declared by the stream (25 when it declares none).
    [[nodiscard]] double frameRate() const;
    /// The container's duration in seconds, 0 when unknown.
    [[nodiscard]] double duration() const;

    /// Whether the look-ahead slot holds a frame (false at the end of the stream).
    [[nodiscard]] bool hasNext() const;
    /// Start time and duration, in seconds, of the look-ahead frame.
    [[nodiscard]] double nextTime() const;
    [[nodiscard]] double nextDuration() const;
    /// Makes the look-ahead frame current and decodes the one after it.
    void Advance();
    /// Start time and duration of the current frame (-1 and 0 before the first Advance).
    [[nodiscard]] double currentTime() const;
    [[nodiscard]] double currentDuration() const;
    /// Converts the current frame to RGBA8, bottom row first (width × height × 4 bytes in
    /// `out`); false when there is no current frame or the size does not match.
    bool ConvertCurrent(std::span<std::uint8_t> out);
    /// Goes back to the first frame (in the look-ahead slot, nothing current); false when the
    /// file cannot be rewound.
    bool Rewind();

    /// The last decoding problem (skipped packets, a failed rewind); empty when none.
    [[nodiscard]] const std::string& warning() const;

private:
    struct Impl;
    explicit VideoDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
