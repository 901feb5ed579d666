/*
 * Decodes the video stream of a file into RGBA pictures, always holding one frame of look-ahead.
 * Open checks the file and decodes the first frame into the next slot; Advance makes that frame
 * current and refills the slot, so there is no current frame until the first Advance.
 * ConvertCurrent writes the current frame to the caller's buffer, and Rewind seeks back and
 * returns to the state after Open. Later decoding problems do not stop playback by themselves but
 * are kept as a warning.
 */
#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg reads the file only through these; nothing else is opened on its behalf.
int ReadPacket(void* opaque, std::uint8_t* buf, int size) {
    auto* file = static_cast<std::FILE*>(opaque);
    const std::size_t n = std::fread(buf, 1, static_cast<std::size_t>(size), file);
    // Zero bytes means either an error or the end, and FFmpeg expects a distinct negative code for
    // each. A short read is passed on as it is.
    if (n == 0) return std::ferror(file) ? AVERROR(EIO) : AVERROR_EOF;
    return static_cast<int>(n);
}

std::int64_t SeekFile(void* opaque, std::int64_t offset, int whence) {
    auto* file = static_cast<std::FILE*>(opaque);
    // A question for the file size, not a move, so the old position is put back afterwards.
    if (whence & AVSEEK_SIZE) {
        const off_t here = ftello(file);
        if (fseeko(file, 0, SEEK_END) != 0) return -1;
        const off_t size = ftello(file);
        fseeko(file, here, SEEK_SET);
        return size;
    }
    // This flag is FFmpeg's own and would make whence invalid for fseeko.
    whence &= ~AVSEEK_FORCE;
    if (fseeko(file, static_cast<off_t>(offset), whence) != 0) return -1;
    return ftello(file);
}

// Installed as io_open, so a container that refers to further files gets a permission error
// instead of having them opened.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// FFmpeg's own messages go to the engine log; only its errors, since ours say what failed.
void ForwardLog(void* avcl, int level, const char* format, va_list args) {
    // FFmpeg's level numbers grow as messages become less severe.
    if (level > AV_LOG_ERROR) return;
    char line[1024];
    // Being local, it makes each call start as a new line with its context prefix.
    int prefix = 1;
    av_log_format_line2(avcl, level, format, args, line, sizeof line, &prefix);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) Log::Warning("FFmpeg: " + text);
}

// Names of the FFmpeg demuxers that may be used; opening fails for a file of another format.
constexpr const char* kFormats = "mov,matroska,avi,ogg,nut,mpegts";
constexpr int kIoBufferSize = 1 << 16;

// Duration in units of the stream's time base. The field has a different name in older libavutil
// versions.
std::int64_t FrameDuration(const AVFrame* f) {
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
    return f->duration;
#else
    return f->pkt_duration;
#endif
}

}  // namespace

// Owns the file and the FFmpeg objects. The pointers start as null, so the destructor can clean up
// wherever Open gives up.
struct VideoDecoder::Impl {
    std::string name;
    std::FILE* file = nullptr;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* current = nullptr;
    AVFrame* next = nullptr;
    SwsContext* sws = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1};
    // Frames per second; this default stays when the stream states no usable rate.
    double rate = 25.0;
    // In seconds, 0 when the container does not state it.
    double duration = 0;
    int width = 0;
    int height = 0;

    std::int64_t origin = AV_NOPTS_VALUE;  // timestamp of the first frame since opening or rewinding
    // Set once the decoder has been told that no more packets come; only Rewind clears it.
    bool draining = false;
    bool hasCurrent = false;
    bool hasNext = false;
    // Seconds from the first frame; a negative time means there is no current frame.
    double currentTime = -1, currentDuration = 0;
    double nextTime = 0, nextDuration = 0;
    std::string warning;

    // Closing the format leaves a custom io alone, so it is freed separately, and the file goes
    // last because io reads through it. The buffer is taken from io because FFmpeg may have
    // replaced the one it was given.
    ~Impl() {
        sws_freeContext(sws);
        av_frame_free(&current);
        av_frame_free(&next);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (file) std::fclose(file);
    }

    // Decodes the next frame in presentation order into `f`; false at the end of the stream.
    bool DecodeInto(AVFrame* f) {
        // The decoder is asked first, since one packet can yield several frames or none. Only when
        // it has nothing ready is another packet read.
        for (;;) {
            int r = avcodec_receive_frame(codec, f);
            if (r == 0) return true;
            if (r == AVERROR_EOF) return false;
            // EAGAIN just means that more input is needed. Other errors are noted and decoding
            // goes on with the next packet.
            if (r != AVERROR(EAGAIN)) warning = "a frame could not be decoded (" + AvError(r) + ")";
            if (draining) return false;
            r = av_read_frame(format, packet);
            if (r < 0) {
                if (r != AVERROR_EOF) warning = "reading stopped early (" + AvError(r) + ")";
                // Decoders hold frames back for reordering and threading; the null packet makes
                // them hand these out, until AVERROR_EOF ends the loop.
                avcodec_send_packet(codec, nullptr);  // drain the frames still inside the decoder
                draining = true;
                continue;
            }
            if (packet->stream_index == stream) {
                r = avcodec_send_packet(codec, packet);
                if (r < 0 && r != AVERROR(EAGAIN)) warning = "a damaged packet was skipped (" + AvError(r) + ")";
            }
            // Needed for packets of other streams too, or their data would leak.
            av_packet_unref(packet);
        }
    }

    // Fills the look-ahead slot and works out its time.
    void DecodeNext() {
        // Must run after currentTime and currentDuration are set, because they place a frame whose
        // own timestamp is missing or out of order.
        hasNext = DecodeInto(next);
        if (!hasNext) return;
        const double step = 1.0 / rate;
        const std::int64_t ts = next->best_effort_timestamp;
        const double after = currentTime >= 0 ? currentTime + currentDuration : 0.0;
        double t = after;
        if (ts != AV_NOPTS_VALUE) {
            // The first timestamp becomes time zero: in a time base of 1/1000 with origin 5000,
            // timestamp 5040 is 0.04 s.
            if (origin == AV_NOPTS_VALUE) origin = ts;
            t = static_cast<double>(ts - origin) * av_q2d(timeBase);
        }
        // Presentation order is decoding order here; broken timestamps must not reverse it.
        if (currentTime >= 0 && t <= currentTime) t = after;
        // With the current frame at 2.00 s for 0.04 s, a timestamp of 1.50 s has become 2.04 by
        // now. The maximum keeps the time from going negative.
        nextTime = std::max(t, 0.0);
        const std::int64_t d = FrameDuration(next);
        // Without a stated duration the frame lasts one step of the frame rate, such as 0.04 s at
        // 25.
        nextDuration = d > 0 ? static_cast<double>(d) * av_q2d(timeBase) : step;
    }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here because destroying the unique_ptr needs the complete Impl.
VideoDecoder::~VideoDecoder() = default;

// On failure returns null with the reason in error; whatever was acquired by then is released with
// d.
std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& file, std::string_view name,
                                                 std::string& error) {
    // The callback is global to the process, so it is set once and not for every decoder.
    static std::once_flag logOnce;
    std::call_once(logOnce, [] { av_log_set_callback(&ForwardLog); });
    auto d = std::make_unique<Impl>();
    d->name = std::string(name);
    const std::string pre = "video '" + d->name + "': ";
    d->file = std::fopen(file.c_str(), "rb");
    if (!d->file) {
        error = pre + "the file cannot be opened";
        return nullptr;
    }
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    // The 0 and the null write callback make the context read-only.
    d->io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, d->file, &ReadPacket, nullptr, &SeekFile) : nullptr;
    d->format = avformat_alloc_context();
    d->packet = av_packet_alloc();
    d->current = av_frame_alloc();
    d->next = av_frame_alloc();
    // Without a context the buffer still belongs to this function; otherwise the destructor frees
    // it through io.
    if (!d->io) av_free(buffer);
    if (!d->io || !d->format || !d->packet || !d->current || !d->next) {
        error = pre + "out of memory";
        return nullptr;
    }
    d->format->pb = d->io;
    d->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Copied with FFmpeg's allocator because the format context frees this string itself.
    d->format->format_whitelist = av_strdup(kFormats);
    d->format->io_open = &RefuseNestedOpen;
    int r = avformat_open_input(&d->format, "", nullptr, nullptr);
    if (r < 0) {
        d->format = nullptr;  // freed by FFmpeg on failure
        error = pre + "not a video file that can be read (" + AvError(r) + ")";
        return nullptr;
    }
    r = avformat_find_stream_info(d->format, nullptr);
    if (r < 0) {
        error = pre + "the streams cannot be read (" + AvError(r) + ")";
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d->stream < 0 || !decoder) {
        error = pre + (d->stream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its video codec" : "no video stream");
        return nullptr;
    }
    // Lets the demuxer drop audio and other streams early; DecodeInto still checks the stream
    // index.
    for (unsigned i = 0; i < d->format->nb_streams; ++i)
        if (static_cast<int>(i) != d->stream) d->format->streams[i]->discard = AVDISCARD_ALL;
    AVStream* st = d->format->streams[d->stream];
    d->width = st->codecpar->width;
    d->height = st->codecpar->height;
    // This size is fixed for the decoder's life and sets the buffer size in ConvertCurrent, so it
    // is limited here.
    if (d->width <= 0 || d->height <= 0 || d->width > kMaxSide || d->height > kMaxSide) {
        error = pre + "unsupported picture size " + std::to_string(d->width) + "x" + std::to_string(d->height);
        return nullptr;
    }
    d->timeBase = st->time_base;
    // The average rate is preferred, with r_frame_rate as the fallback.
    AVRational fr = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
    // 30000/1001 gives about 29.97; a rate such as 90000/1 is ignored and the default stays.
    if (fr.num > 0 && fr.den > 0 && av_q2d(fr) > 0 && av_q2d(fr) < 1000) d->rate = av_q2d(fr);
    // The container counts in microseconds: 12500000 is 12.5 s.
    if (d->format->duration > 0) d->duration = static_cast<double>(d->format->duration) / AV_TIME_BASE;

    d->codec = avcodec_alloc_context3(decoder);
    if (!d->codec) {
        error = pre + "out of memory";
        return nullptr;
    }
    r = avcodec_parameters_to_context(d->codec, st->codecpar);
    if (r >= 0) {
        // hardware_concurrency may return 0 when unknown, which becomes 1; 16 cores give 4
        // threads.
        d->codec->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        r = avcodec_open2(d->codec, decoder, nullptr);
    }
    if (r < 0) {
        error = pre + "the " + decoder->name + " decoder cannot be started (" + AvError(r) + ")";
        return nullptr;
    }
    // Decoding one frame now makes a file without any usable picture fail here rather than during
    // playback.
    d->DecodeNext();
    if (!d->hasNext) {
        error = pre + "no frame could be decoded" + (d->warning.empty() ? "" : " (" + d->warning + ")");
        return nullptr;
    }
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(d)));
}

int VideoDecoder::width() const { return impl_->width; }
int VideoDecoder::height() const { return impl_->height; }
double VideoDecoder::frameRate() const { return impl_->rate; }
double VideoDecoder::duration() const { return impl_->duration; }
bool VideoDecoder::hasNext() const { return impl_->hasNext; }
double VideoDecoder::nextTime() const { return impl_->nextTime; }
double VideoDecoder::nextDuration() const { return impl_->nextDuration; }
// Before the first Advance and after a rewind, the time reads -1 and the duration 0.
double VideoDecoder::currentTime() const { return impl_->hasCurrent ? impl_->currentTime : -1.0; }
double VideoDecoder::currentDuration() const { return impl_->hasCurrent ? impl_->currentDuration : 0.0; }
const std::string& VideoDecoder::warning() const { return impl_->warning; }

void VideoDecoder::Advance() {
    Impl& d = *impl_;
    if (!d.hasNext) return;
    // Swaps pointers, so no pixels are copied; the old current frame is then released and its slot
    // reused. After the last frame, current stays as it is and further calls do nothing.
    std::swap(d.current, d.next);
    d.hasCurrent = true;
    d.currentTime = d.nextTime;
    d.currentDuration = d.nextDuration;
    av_frame_unref(d.next);
    d.DecodeNext();
}

bool VideoDecoder::ConvertCurrent(std::span<std::uint8_t> out) {
    Impl& d = *impl_;
    const std::size_t stride = static_cast<std::size_t>(d.width) * 4;
    // The buffer must fit exactly: 640x360 needs 2560 * 360 = 921600 bytes.
    if (!d.hasCurrent || out.size() != stride * static_cast<std::size_t>(d.height)) return false;
    const AVFrame* f = d.current;
    if (f->width <= 0 || f->height <= 0) return false;
    // A stream that changes size midway is scaled to the size it opened with.
    d.sws = sws_getCachedContext(d.sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), d.width, d.height,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.sws) {
        d.warning = "its pixel format cannot be converted";
        return false;
    }
    // Rows bottom first, as textures hold them: write from the last row up.
    std::uint8_t* dst[4] = {out.data() + stride * static_cast<std::size_t>(d.height - 1), nullptr, nullptr, nullptr};
    // A negative stride makes the scaler step upwards: at 640x360 the top row goes to offset
    // 919040 and each later row 2560 bytes before it.
    int dstStride[4] = {-static_cast<int>(stride), 0, 0, 0};
    sws_scale(d.sws, f->data, f->linesize, 0, f->height, dst, dstStride);
    return true;
}

bool VideoDecoder::Rewind() {
    Impl& d = *impl_;
    AVStream* st = d.format->streams[d.stream];
    // Streams need not start at 0; the value is in the stream's time base, as the seek expects.
    const std::int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // With start as both target and upper limit, the seek cannot land after the first frame.
    int r = avformat_seek_file(d.format, d.stream, INT64_MIN, start, start, AVSEEK_FLAG_BACKWARD);
    // If seeking by time fails, go to byte 0 of the file. If that fails too, the frames and times
    // are left untouched.
    if (r < 0) r = av_seek_frame(d.format, -1, 0, AVSEEK_FLAG_BYTE);
    if (r < 0) {
        d.warning = "cannot go back to the start (" + AvError(r) + ")";
        return false;
    }
    // Drops frames from before the seek, and lets a drained decoder accept packets again.
    avcodec_flush_buffers(d.codec);
    av_frame_unref(d.current);
    av_frame_unref(d.next);
    d.draining = false;
    d.hasCurrent = false;
    // Reset before DecodeNext, or the first frame would seem to run backwards and be placed after
    // the old current one.
    d.currentTime = -1;
    d.currentDuration = 0;
    // The next frame decoded sets the origin anew, so time starts at 0 again.
    d.origin = AV_NOPTS_VALUE;
    d.DecodeNext();
    if (!d.hasNext) d.warning = "no frame after going back to the start";
    return d.hasNext;
}

}  // namespace engine
