#include "engine/storage/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace engine {
namespace {

// zlib's window bits for a gzip header and trailer instead of a zlib one.
constexpr int kGzipWindowBits = 15 + 16;
// zlib counts in uInt; larger buffers are fed in pieces of this size.
constexpr std::size_t kMaxPiece = std::numeric_limits<uInt>::max() / 2;

std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

bool IsGzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f && static_cast<unsigned char>(bytes[1]) == 0x8b;
}

std::string GzipCompress(std::string_view text, int level) {
    z_stream z{};
    if (deflateInit2(&z, std::clamp(level, 1, 9), Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    std::string out(deflateBound(&z, static_cast<uLong>(std::min(text.size(), kMaxPiece))) + 64, '\0');
    std::size_t done = 0;  // input consumed
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        const std::size_t piece = std::min(text.size() - done, kMaxPiece);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + done));
        z.avail_in = static_cast<uInt>(piece);
        if (z.total_out >= out.size()) out.resize(out.size() * 2);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
        z.avail_out = static_cast<uInt>(std::min(out.size() - z.total_out, kMaxPiece));
        rc = deflate(&z, done + piece == text.size() ? Z_FINISH : Z_NO_FLUSH);
        done += piece - z.avail_in;
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            deflateEnd(&z);
            throw std::bad_alloc();  // only a failed allocation inside zlib gets here
        }
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Result<std::string> GzipInflate(std::string_view bytes, std::size_t maxSize) {
    if (!IsGzip(bytes)) return Error{"is not a compressed (gzip) stream"};
    z_stream z{};
    if (inflateInit2(&z, kGzipWindowBits) != Z_OK) return Error{"cannot be inflated (out of memory)"};
    std::string out;
    // Grown as the stream fills it, to one byte past the limit: that byte tells "too large". The
    // largest limit has no byte past it (and no string can reach it).
    const std::size_t room = maxSize == std::numeric_limits<std::size_t>::max() ? maxSize : maxSize + 1;
    out.resize(std::min<std::size_t>(std::max<std::size_t>(bytes.size() * 4, 4096), room));
    std::size_t done = 0;
    int rc = Z_OK;
    std::string problem;
    while (true) {
        const std::size_t piece = std::min(bytes.size() - done, kMaxPiece);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + done));
        z.avail_in = static_cast<uInt>(piece);
        if (z.total_out == out.size()) {
            if (out.size() > maxSize) {
                problem = "inflates to more than " + SizeText(maxSize) + ", more than any such file can hold";
                break;
            }
            out.resize(out.size() > room / 2 ? room : out.size() * 2);
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
        z.avail_out = static_cast<uInt>(std::min(out.size() - z.total_out, kMaxPiece));
        rc = inflate(&z, Z_NO_FLUSH);
        done += piece - z.avail_in;
        if (rc == Z_STREAM_END) break;
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR) {
            problem = std::string("is damaged (") + (z.msg ? z.msg : "bad compressed data") + ")";
            break;
        }
        if (rc == Z_MEM_ERROR) {
            problem = "cannot be inflated (out of memory)";
            break;
        }
        // Z_OK or Z_BUF_ERROR: more room was needed, or the input ran out before the end.
        if (done == bytes.size() && z.avail_out > 0) {
            problem = "is cut off (the compressed stream ends early)";
            break;
        }
    }
    if (problem.empty() && z.total_out > maxSize)
        problem = "inflates to more than " + SizeText(maxSize) + ", more than any such file can hold";
    if (problem.empty() && done != bytes.size()) problem = "is damaged (other bytes follow the compressed stream)";
    out.resize(z.total_out);
    inflateEnd(&z);
    if (!problem.empty()) return Error{problem};
    return out;
}

}  // namespace engine
