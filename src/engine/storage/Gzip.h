#pragma once
// Whole-buffer gzip streams (RFC 1952) for stored files that are large and compress well.
//
// GzipInflate treats its input as untrusted: it stops as soon as the inflated text would pass
// the caller's limit (a small file cannot make it allocate without bound), and refuses a stream
// that is cut off, damaged (bad data or checksum) or followed by other bytes.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/storage/Result.h"

namespace engine {

/// True when `bytes` begin with the two bytes every gzip stream starts with.
[[nodiscard]] bool IsGzip(std::string_view bytes);

/// `text` as one gzip stream; `level` is zlib's 1 (fastest) to 9 (smallest).
[[nodiscard]] std::string GzipCompress(std::string_view text, int level = 6);

/// The text of the gzip stream `bytes`, at most `maxSize` bytes long. The error is a phrase
/// for the caller to put after the input's name ("is cut off", "inflates to more than ...").
Result<std::string> GzipInflate(std::string_view bytes, std::size_t maxSize);

}  // namespace engine
