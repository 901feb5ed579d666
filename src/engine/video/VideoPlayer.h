#pragma once
// A component that plays a packaged video into a texture, frame by frame, on the engine's
// game time: each Update adds Time::deltaTime to the playback time and shows the last frame
// whose start time has been reached. Headless runs use virtual time, so the same run shows
// the same frames; decoding needs no GPU.
//
// Decisions, so game code can rely on them:
//  - url is a packaged content path without extension ("Videos/Intro"); a trailing ".mp4",
//    ".webm", ".mkv", ".mov", ".avi" or ".ogv" is ignored. The file is found through the
//    current ContentStore, so it can never lie outside the content root.
//  - playOnAwake (default true): the video plays whenever the player becomes active and
//    enabled with a url set; disabling or deactivating it stops it.
//  - Play shows the first frame at once; playback time starts moving with the next frame.
//    Play on a paused video resumes it; on one that has ended, starts it again.
//  - Pause keeps the picture and position. Stop drops the picture (texture() is null) and
//    closes the file; the next Play starts from the beginning.
//  - At the end of the video loopPointReached is invoked. Looping, the playback time wraps by
//    the video's length and playing goes on from the first frame; otherwise the last frame
//    stays, isPlaying turns false and endReached() turns true (until Play or Stop).
//  - A video that cannot be opened or decoded logs one error naming the url, leaves no
//    picture and never plays; error() says why. Setting a new url tries again.
//  - Setting a new url while playing plays the new video.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class VideoDecoder;
class VideoTexture;

class VideoPlayer : public Component {
public:
    VideoPlayer();
    explicit VideoPlayer(std::string url, bool playOnAwake = true);
    ~VideoPlayer() override;

    /// Extensions a packaged video may have, best first.
    static const std::vector<std::string>& Extensions();

    /// Wraps to the start at the end instead of stopping.
    bool isLooping = false;
    bool playOnAwake = true;
    /// Invoked each time the end of the video is reached (every wrap when looping).
    UIEvent<VideoPlayer&> loopPointReached;

    [[nodiscard]] const std::string& url() const { return url_; }
    void SetUrl(std::string_view path);

    /// Opens the video and shows nothing yet; false (logged once per url) when it cannot.
    bool Prepare();
    [[nodiscard]] bool isPrepared() const { return decoder_ != nullptr; }
    void Play();
    void Pause();
    void Stop();
    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] bool isPaused() const { return paused_; }
    /// The non-looping video played to its end.
    [[nodiscard]] bool endReached() const { return ended_; }

    /// Playback position in seconds (within the current loop).
    [[nodiscard]] double time() const { return time_; }
    /// Index in the file of the frame shown (its start time × the frame rate, rounded); -1
    /// when none is shown.
    [[nodiscard]] std::int64_t frame() const { return frame_; }
    /// Seconds: the end of the last frame once it has been reached, else the file's declared
    /// duration (0 when unknown or not prepared).
    [[nodiscard]] double length() const;
    [[nodiscard]] double frameRate() const;
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    /// The current picture (RGBA8, bottom row first); null until a frame is shown.
    [[nodiscard]] std::shared_ptr<Texture> texture() const;
    /// Why the video cannot play; empty when it can (or has not been tried).
    [[nodiscard]] const std::string& error() const { return error_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Close();
    // Shows the frame for time_, wrapping or ending at the end of the video.
    void Step();
    void Fail(std::string message);

    std::string url_;
    std::unique_ptr<VideoDecoder> decoder_;
    std::shared_ptr<VideoTexture> texture_;
    double time_ = 0;
    double length_ = 0;
    std::int64_t frame_ = -1;
    std::int64_t resumedOnFrame_ = -1;  // engine frame of the last Play; time moves from the next
    bool playing_ = false;
    bool paused_ = false;
    bool ended_ = false;
    bool failed_ = false;
    std::string error_;
};

}  // namespace engine
