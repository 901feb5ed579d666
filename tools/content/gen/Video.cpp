/*
 * Turns painted RGBA frames into the bytes of an MP4 file: each frame is painted into one reused
 * buffer, converted to YUV 4:2:0, encoded and muxed into a scratch file, which is read back whole
 * and then deleted. The libav calls depend on their order: codec options before the encoder opens,
 * stream parameters before the header, then frames, a flush and the trailer. Encoder holds the
 * libav objects, so a throw at any step releases what exists by then.
 */
#include "Video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

namespace contentgen {
namespace {

// Owns everything one encoding run allocates.
struct Encoder {
    AVFormatContext* out = nullptr;
    AVCodecContext* ctx = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    // Belongs to `out` and is freed with it, so the destructor leaves it alone.
    AVStream* stream = nullptr;

    ~Encoder() {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&ctx);
        if (out) {
            // Freeing the format context does not close its file, so that comes first.
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    }

    // Sends `f` (null to flush) and writes every packet that comes out.
    void Send(AVFrame* f) {
        if (avcodec_send_frame(ctx, f) < 0) throw std::runtime_error("video: encoding failed");
        for (;;) {
            const int r = avcodec_receive_packet(ctx, packet);
            // EAGAIN means the encoder wants another frame; EOF means the flush has drained it.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
            if (r < 0) throw std::runtime_error("video: encoding failed");
            // One tick of the codec time base is one frame, so this must precede the rescaling.
            if (packet->duration <= 0) packet->duration = 1;
            // Writing the header may change the stream's time base: at 24 fps, pts 5 becomes 2560
            // if the stream counts in 1/12288 s.
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(out, packet) < 0) throw std::runtime_error("video: writing a packet failed");
        }
    }
};

void Encode(const std::string& path, const VideoSize& size, const FramePainter& paint) {
    Encoder e;
    if (avformat_alloc_output_context2(&e.out, nullptr, "mp4", path.c_str()) < 0 || !e.out)
        throw std::runtime_error("video: no MP4 muxer");
    e.out->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) throw std::runtime_error("video: no MPEG-4 encoder");
    e.stream = avformat_new_stream(e.out, nullptr);
    e.ctx = avcodec_alloc_context3(codec);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.stream || !e.ctx || !e.frame || !e.packet) throw std::runtime_error("video: out of memory");
    e.ctx->width = size.width;
    e.ctx->height = size.height;
    e.ctx->time_base = {1, size.fps};
    e.ctx->framerate = {size.fps, 1};
    e.ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    e.ctx->gop_size = size.fps;
    // Without B-frames, packets leave in display order.
    e.ctx->max_b_frames = 0;
    e.ctx->thread_count = 1;
    e.ctx->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
    // With the QSCALE flag this fixes the quantiser at 4 instead of aiming for a bit rate.
    e.ctx->global_quality = FF_QP2LAMBDA * 4;
    // Has to be set before the encoder opens, which is when it puts its headers in extradata for
    // the muxer.
    if (e.out->oformat->flags & AVFMT_GLOBALHEADER) e.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.ctx, codec, nullptr) < 0) throw std::runtime_error("video: cannot open the encoder");
    if (avcodec_parameters_from_context(e.stream->codecpar, e.ctx) < 0) throw std::runtime_error("video: parameters");
    e.stream->time_base = e.ctx->time_base;
    if (avio_open(&e.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) throw std::runtime_error("video: cannot write " + path);
    if (avformat_write_header(e.out, nullptr) < 0) throw std::runtime_error("video: cannot write the header");

    e.frame->format = e.ctx->pix_fmt;
    e.frame->width = size.width;
    e.frame->height = size.height;
    if (av_frame_get_buffer(e.frame, 0) < 0) throw std::runtime_error("video: out of memory");
    e.sws = sws_getContext(size.width, size.height, AV_PIX_FMT_RGBA, size.width, size.height, AV_PIX_FMT_YUV420P,
                           SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!e.sws) throw std::runtime_error("video: no converter");
    // The cast makes the product size_t, not int. Pixels persist between frames, so a painter sees
    // its previous picture until it overwrites it.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.width) * size.height * 4);
    for (int i = 0; i < size.frames; ++i) {
        paint(i, rgba);
        // The encoder may still hold a reference to the last picture; this gives the frame its own
        // buffer in that case.
        if (av_frame_make_writable(e.frame) < 0) throw std::runtime_error("video: frame not writable");
        const std::uint8_t* src[1] = {rgba.data()};
        const int stride[1] = {size.width * 4};
        sws_scale(e.sws, src, stride, 0, size.height, e.frame->data, e.frame->linesize);
        // Counted in 1/fps ticks: frame 36 at 24 fps shows at 1.5 s.
        e.frame->pts = i;
        e.Send(e.frame);
    }
    e.Send(nullptr);
    if (av_write_trailer(e.out) < 0) throw std::runtime_error("video: cannot write the trailer");
}

}  // namespace

std::vector<std::uint8_t> EncodeVideo(const VideoSize& size, const FramePainter& paint) {
    // The muxer seeks back to finish the file, so it writes a scratch file that is read back.
    static std::atomic<int> counter{0};
    const auto path = std::filesystem::temp_directory_path() /
                      ("tovarin-content-video-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".mp4");
    // Constructed before encoding starts, so a partial file is also removed when Encode throws.
    // The error_code overload reports failure without throwing from the destructor.
    struct Remove {
        std::filesystem::path p;
        ~Remove() {
            std::error_code ec;
            std::filesystem::remove(p, ec);
        }
    } remove{path};
    // The Encoder inside is destroyed on return, closing the file, so buffered bytes are written
    // out before the read below.
    Encode(path.string(), size, paint);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace contentgen
