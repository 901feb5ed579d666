// Feeds arbitrary bytes to the replay file reader, as a file of its own and compressed. Besides
// crashes, hangs, sanitizer reports and unbounded memory it checks that every error names the
// file, that an accepted replay has frames, and that an accepted replay written out again (plain
// and compressed) reads back to the same document.

#include <cstdint>
#include <string>

#include "app/Replay.h"
#include "engine/storage/Gzip.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Check(std::string_view bytes) {
    using namespace tovarin::app;
    auto replay = DecodeReplayFile(bytes, "fuzz.replay");
    if (!replay.ok()) {
        tovarin::fuzz::Check(replay.error().rfind("fuzz.replay: ", 0) == 0, "error without the file name", replay.error());
        return;
    }
    tovarin::fuzz::Check(!replay->frames.empty(), "a replay without frames accepted");
    const std::string text = ReplayToText(*replay);
    for (const std::string& again : {text, EncodeReplayFile(*replay)}) {
        auto back = DecodeReplayFile(again, "again.replay");
        if (!back.ok()) tovarin::fuzz::Fail("a written replay does not read back", back.error() + "\n" + text);
        if (ReplayToText(*back) != text) tovarin::fuzz::Fail("a replay changed on the way back", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = tovarin::fuzz::Input(data, size);
    Check(input);
    // The same bytes as the text of a compressed file, so the document's checks are reached
    // through the inflating path too.
    if (!engine::IsGzip(input)) Check(engine::GzipCompress(input, 1));
    return 0;
}
