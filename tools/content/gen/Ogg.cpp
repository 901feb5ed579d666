/*
 * Encodes interleaved stereo samples into an Ogg Vorbis stream held in memory. Samples go to the
 * analysis state in chunks, come back as blocks, become packets and are collected into pages that
 * AppendPage copies out. The three header packets must precede any audio, and a final write of
 * zero samples ends the stream.
 */
#include "Ogg.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <stdexcept>

namespace contentgen {

namespace {
void AppendPage(const ogg_page& page, std::vector<std::uint8_t>& out) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

std::vector<std::uint8_t> EncodeOgg(const Recording& rec, float quality, std::uint32_t serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, rec.sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis: unsupported encoder settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "tovarin-content");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask keeps the serial non-negative as an int.
    ogg_stream_init(&os, static_cast<int>(serial & 0x7fffffff));

    std::vector<std::uint8_t> out;
    out.reserve(rec.Frames() / 3);
    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) AppendPage(page, out);

    const std::size_t frames = rec.Frames();
    constexpr std::size_t kChunk = 2048;
    bool eos = false;
    for (std::size_t pos = 0; !eos;) {
        // pos never passes frames, so the unsigned difference cannot wrap. For 5000 frames the
        // counts are 2048, 2048, 904 and then 0.
        const std::size_t count = std::min(kChunk, frames - pos);
        if (count == 0) {
            // Zero samples tell libvorbis that the input has ended, so it releases the remaining
            // blocks and marks the last packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(count));
            for (std::size_t i = 0; i < count; ++i) {
                buffer[0][i] = rec.interleaved[2 * (pos + i)];
                buffer[1][i] = rec.interleaved[2 * (pos + i) + 1];
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(count));
            pos += count;
        }
        // One chunk may yield no block or several, so everything ready is drained before more
        // samples go in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                // pageout hands over only pages that are full enough; other packets wait in the
                // stream state for later ones.
                while (!eos && ogg_stream_pageout(&os, &page) != 0) {
                    AppendPage(page, out);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (count == 0) {
            // Everything is flushed once the end-of-stream page is out.
            while (ogg_stream_flush(&os, &page) != 0) AppendPage(page, out);
            eos = true;
        }
    }
    // The info struct goes last because the analysis state was set up from it and refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace contentgen
