/*
 * Drives a VideoDecoder from a playback clock and copies its pictures into a shared texture.
 * Prepare opens the file, Play starts the clock and Update moves it by the frame's delta; both
 * hand over to Step, which advances the decoder until its current frame matches time_ and deals
 * with the end. Close drops decoder, texture and measured length together and leaves the state
 * flags to its callers. A failure sticks in failed_ until SetUrl clears it.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/ContentStore.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoTexture.h"

namespace engine {
namespace {

// A step far past the end of a very short looping video wraps many times; the whole loops
// beyond this are dropped rather than decoded.
constexpr int kMaxWrapsPerStep = 4;

std::string WithoutVideoExtension(std::string_view path) {
    std::string p(path);
    const auto dot = p.find_last_of('.');
    const auto slash = p.find_last_of("/\\");
    // A dot before the last slash belongs to a folder name: "Clips.v2/Intro" has its dot at 5 and
    // its slash at 8, so it stays whole.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return p;
    std::string ext = p.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto& known = VideoPlayer::Extensions();
    // Only a listed extension is cut: "Intro.MP4" becomes "Intro", while "Intro.v2" keeps its
    // suffix.
    if (std::find(known.begin(), known.end(), ext) != known.end()) p.resize(dot);
    return p;
}

}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::VideoPlayer(std::string url, bool playOnAwakeValue) : playOnAwake(playOnAwakeValue), url_(std::move(url)) {}
VideoPlayer::~VideoPlayer() = default;

const std::vector<std::string>& VideoPlayer::Extensions() {
    static const std::vector<std::string> kExtensions{".mp4", ".webm", ".mkv", ".mov", ".m4v", ".avi", ".ogv"};
    return kExtensions;
}

void VideoPlayer::SetUrl(std::string_view path) {
    if (path == url_) return;
    // Read before Stop clears it, so that a playing video is followed by the new one even with
    // playOnAwake off.
    const bool wasPlaying = playing_;
    Stop();
    url_ = std::string(path);
    failed_ = false;
    error_.clear();
    if (!url_.empty() && (wasPlaying || (playOnAwake && isActiveAndEnabled()))) Play();
}

void VideoPlayer::Fail(std::string message) {
    failed_ = true;
    error_ = std::move(message);
    Log::Error("VideoPlayer on '" + gameObject().name + "': " + error_);
}

bool VideoPlayer::Prepare() {
    if (decoder_) return true;
    // Without this, each Play on a broken url would try to open it and log again.
    if (failed_) return false;
    if (url_.empty()) {
        Fail("no video set (url is empty)");
        return false;
    }
    ContentStore* store = ContentStore::Current();
    if (!store) {
        Fail("cannot play '" + url_ + "': no packaged content is installed");
        return false;
    }
    const std::string request = WithoutVideoExtension(url_);
    auto asset = store->Resolve(request, Extensions());
    if (!asset) {
        Fail("no video '" + url_ + "' in the packaged content");
        return false;
    }
    std::string why;
    decoder_ = VideoDecoder::Open(asset->file, url_, why);
    if (!decoder_) {
        Fail(why);
        return false;
    }
    if (!decoder_->warning().empty())
        Log::Warning("VideoPlayer on '" + gameObject().name + "': video '" + url_ + "': " + decoder_->warning());
    time_ = 0;
    frame_ = -1;
    length_ = 0;
    return true;
}

void VideoPlayer::Play() {
    if (playing_) return;
    if (!Prepare()) return;
    if (ended_) {
        if (!decoder_->Rewind()) {
            // Copied because Close destroys the decoder that holds the text.
            const std::string why = decoder_->warning();
            Close();
            Fail("video '" + url_ + "': " + why);
            return;
        }
        time_ = 0;
        frame_ = -1;
        ended_ = false;
    }
    playing_ = true;
    paused_ = false;
    // Step below shows the picture for the unmoved time_; Update skips this engine frame, so its
    // delta is not added to a clock that has just started.
    resumedOnFrame_ = Time::frameCount();
    Step();
}

void VideoPlayer::Pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void VideoPlayer::Stop() {
    Close();
    playing_ = false;
    paused_ = false;
    ended_ = false;
    time_ = 0;
    frame_ = -1;
}

void VideoPlayer::Close() {
    decoder_.reset();
    texture_.reset();
    length_ = 0;
}

double VideoPlayer::length() const {
    if (length_ > 0) return length_;
    return decoder_ ? decoder_->duration() : 0.0;
}

double VideoPlayer::frameRate() const { return decoder_ ? decoder_->frameRate() : 0.0; }
int VideoPlayer::width() const { return decoder_ ? decoder_->width() : 0; }
int VideoPlayer::height() const { return decoder_ ? decoder_->height() : 0; }
std::shared_ptr<Texture> VideoPlayer::texture() const { return texture_; }

void VideoPlayer::Step() {
    int wraps = 0;
    bool endedNow = false;
    bool shown = false;
    VideoDecoder& d = *decoder_;
    for (;;) {
        // Passes over overdue frames and leaves only the last to be converted: from a fresh start
        // with frames at 0, 0.04 and 0.08 and time_ at 0.09, three Advances end on 0.08.
        while (d.hasNext() && d.nextTime() <= time_) {
            d.Advance();
            shown = true;
        }
        if (shown) frame_ = std::llround(d.currentTime() * d.frameRate());
        if (d.hasNext()) break;
        // The floor keeps end positive, so a wrap always lowers time_ and fmod never divides by
        // zero.
        const double end = std::max(d.currentTime() + d.currentDuration(), 1e-3);
        if (time_ < end) break;
        // length_ is 0 only until the end is first reached after opening, so looping does not
        // repeat the warning.
        if (length_ == 0 && !d.warning().empty())
            Log::Warning("VideoPlayer on '" + gameObject().name + "': video '" + url_ + "': " + d.warning());
        length_ = end;
        if (!isLooping) {
            time_ = end;
            playing_ = false;
            ended_ = true;
            endedNow = true;
            break;
        }
        ++wraps;
        time_ -= end;
        // With end at 0.1 and time_ at 1.05, the fourth subtraction leaves 0.65 and fmod turns
        // that into 0.05, so no fifth wrap follows.
        if (wraps >= kMaxWrapsPerStep) time_ = std::fmod(time_, end);
        if (!d.Rewind()) {
            const std::string why = d.warning();
            Close();
            playing_ = false;
            Fail("video '" + url_ + "': " + why);
            return;
        }
        frame_ = -1;
    }
    if (shown) {
        // Made with the first shown picture and then reused, so holders of texture() see later
        // pictures until Close lets go of it.
        if (!texture_) texture_ = std::make_shared<VideoTexture>(url_, d.width(), d.height());
        if (d.ConvertCurrent(texture_->BeginWrite())) texture_->MarkChanged();
    }
    // Listeners run last: they may stop the player, change its url or destroy it.
    Handle<VideoPlayer> self(this);
    // The counts are locals and self is tested before each call, so a listener that destroys the
    // player ends the loop before a member is touched.
    for (int i = 0; i < wraps + (endedNow ? 1 : 0) && self; ++i) loopPointReached.Invoke(*this);
}

void VideoPlayer::Update() {
    if (!playing_ || !decoder_) return;
    if (Time::frameCount() == resumedOnFrame_) return;
    time_ += Time::deltaTime();
    Step();
}

void VideoPlayer::OnEnable() {
    if (playOnAwake && !url_.empty()) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::OnDestroy() { Stop(); }

}  // namespace engine
