/*
 * Turns painted RGBA pictures into a video file: each is converted to planar YUV, given to an
 * encoder, and the packets that come out go to the container's muxer. One Encoder owns the FFmpeg
 * objects of a run, so WriteVideo can return an error text from any step and leave the release to
 * the destructor. The order matters: options before the codec opens, stream parameters after it,
 * the header before the first packet, then a flush and the trailer.
 */
#include "support/VideoFixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <vector>

namespace videotest {
namespace {

// Owns everything one encoding run allocates.
struct Encoder {
    AVFormatContext* out = nullptr;
    AVCodecContext* ctx = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    AVStream* stream = nullptr;

    // The free calls accept null, so a run that stopped halfway is released the same way. The
    // output file is closed first because its handle lives in the container, which also frees the
    // stream.
    ~Encoder() {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&ctx);
        if (out) {
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    }

    // Sends `f` (null to flush) and writes every packet that comes out.
    bool Send(AVFrame* f) {
        // One frame may give no packet or several, since B-frames wait for later pictures; EAGAIN
        // therefore counts as success.
        if (avcodec_send_frame(ctx, f) < 0) return false;
        for (;;) {
            const int r = avcodec_receive_packet(ctx, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            if (packet->duration <= 0) packet->duration = 1;  // one frame; lets the muxer end the last one right
            // Writing the header may change the stream's time base, so ticks are converted: 5 at
            // 1/10 s becomes 500 at 1/1000 s.
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(out, packet) < 0) return false;
        }
    }
};

}  // namespace

std::string WriteVideo(const std::filesystem::path& file, const VideoSpec& spec, const FramePainter& paint) {
    Encoder e;
    const std::string path = file.string();
    if (avformat_alloc_output_context2(&e.out, nullptr, nullptr, path.c_str()) < 0 || !e.out)
        return "no container for " + path;
    const AVCodec* codec = avcodec_find_encoder_by_name(spec.codec);
    if (!codec) return std::string("no encoder ") + spec.codec;
    e.stream = avformat_new_stream(e.out, nullptr);
    e.ctx = avcodec_alloc_context3(codec);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.stream || !e.ctx || !e.frame || !e.packet) return "out of memory";
    e.ctx->width = spec.width;
    e.ctx->height = spec.height;
    e.ctx->time_base = {1, spec.fps};
    e.ctx->framerate = {spec.fps, 1};
    e.ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    e.ctx->gop_size = 12;
    e.ctx->max_b_frames = 2;
    if (std::string(spec.codec) == "libx264") {
        av_opt_set(e.ctx->priv_data, "preset", "fast", 0);
        av_opt_set(e.ctx->priv_data, "crf", "23", 0);
    } else {
        e.ctx->flags |= AV_CODEC_FLAG_QSCALE;
        // With the QSCALE flag the quality is given in lambda units, here a constant quantiser of
        // 2.
        e.ctx->global_quality = FF_QP2LAMBDA * 2;
    }
    // Has to be set before the codec opens, because the encoder then puts its headers into
    // extradata for the container.
    if (e.out->oformat->flags & AVFMT_GLOBALHEADER) e.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.ctx, codec, nullptr) < 0) return "cannot open the encoder";
    if (avcodec_parameters_from_context(e.stream->codecpar, e.ctx) < 0) return "cannot copy the parameters";
    e.stream->time_base = e.ctx->time_base;
    if (avio_open(&e.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return "cannot write " + path;
    if (avformat_write_header(e.out, nullptr) < 0) return "cannot write the header";

    e.frame->format = e.ctx->pix_fmt;
    e.frame->width = spec.width;
    e.frame->height = spec.height;
    if (av_frame_get_buffer(e.frame, 0) < 0) return "out of memory";
    e.sws = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGBA, spec.width, spec.height, AV_PIX_FMT_YUV420P,
                           SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!e.sws) return "no converter";
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(spec.width) * spec.height * 4);
    for (int i = 0; i < spec.frames; ++i) {
        paint(i, rgba);
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame its own copy before it is overwritten.
        if (av_frame_make_writable(e.frame) < 0) return "frame not writable";
        const std::uint8_t* src[1] = {rgba.data()};
        const int srcStride[1] = {spec.width * 4};
        sws_scale(e.sws, src, srcStride, 0, spec.height, e.frame->data, e.frame->linesize);
        e.frame->pts = i;
        if (!e.Send(e.frame)) return "encoding frame " + std::to_string(i) + " failed";
    }
    // Delivers the pictures the encoder still holds back; without it the video would lose its last
    // frames.
    if (!e.Send(nullptr)) return "flushing the encoder failed";
    if (av_write_trailer(e.out) < 0) return "cannot write the trailer";
    return {};
}

}  // namespace videotest
