/*
 * Checks that compressing and inflating in memory give back the same bytes, and that bad input is
 * refused with an error naming the cause. SampleText supplies repeatable input, and the refusal
 * test derives its damaged streams from one packed copy of it. The size limit is tried from both
 * sides: a limit equal to the text's length must pass, and one byte less must fail.
 */
#include "engine/storage/Gzip.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

namespace engine {
namespace {

/// Text that compresses about as a stored document does, with some noise in it.
std::string SampleText(std::size_t size) {
    // The fixed seed gives the same text on each run, so sizes and damaged positions repeat.
    std::mt19937 random(7);
    std::string text;
    while (text.size() < size) text += "[" + std::to_string(random() % 100000) + ",\"M\",640.5,310.25],";
    // The loop may overshoot by part of a record; the cut makes the length exact, which the limit
    // checks depend on.
    text.resize(size);
    return text;
}

TEST(Gzip, RoundTripsAnyText) {
    for (const std::string& text : {std::string(), std::string("x"), std::string("a\0b\xff", 4), SampleText(700000)}) {
        const std::string packed = GzipCompress(text);
        EXPECT_TRUE(IsGzip(packed));
        // The exact size as the limit, and the largest limit (no byte past it to test).
        for (const std::size_t limit : {text.size(), std::numeric_limits<std::size_t>::max()}) {
            auto back = GzipInflate(packed, limit);
            ASSERT_TRUE(back.ok()) << back.error();
            EXPECT_EQ(*back, text);
        }
    }
    EXPECT_LT(GzipCompress(SampleText(700000)).size(), 700000u / 2);
    EXPECT_FALSE(IsGzip("{\"format\":1}"));
    // One byte is too short for the two-byte gzip signature, even though it matches the first.
    EXPECT_FALSE(IsGzip("\x1f"));
}

TEST(Gzip, RefusesCutOffDamagedOversizedAndForeignStreams) {
    const std::string text = SampleText(200000);
    const std::string packed = GzipCompress(text);
    std::string flipped = packed;
    // XOR with a nonzero value is sure to change the byte.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5a);
    std::string badChecksum = packed;
    // A gzip stream ends with four CRC bytes and four length bytes, so the sixth byte from the end
    // lies in the CRC. Data and length stay intact, leaving the checksum as the sole mismatch.
    badChecksum[badChecksum.size() - 6] = static_cast<char>(badChecksum[badChecksum.size() - 6] ^ 1);  // the CRC
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t limit;
        const char* expected;
    };
    // The limit for the second stream has room for both texts, 200000 + 4 bytes, so the refusal
    // must come from the extra bytes and not from the size.
    const Case cases[] = {
        {"cut in the middle", packed.substr(0, packed.size() / 2), text.size(), "is cut off"},
        {"cut before the trailer", packed.substr(0, packed.size() - 4), text.size(), "is cut off"},
        {"only the header", packed.substr(0, 10), text.size(), "is cut off"},
        {"a byte changed", flipped, text.size(), "is damaged"},
        {"wrong checksum", badChecksum, text.size(), "is damaged"},
        {"bytes after the end", packed + "tail", text.size(), "other bytes follow"},
        {"a second stream after the end", packed + GzipCompress("more"), text.size() + 4, "other bytes follow"},
        {"not gzip", "{\"a\":1}", 100, "not a compressed"},
        // 64 MiB of zeros pack into a few KB: inflating stops at the limit.
        {"inflates past the limit", GzipCompress(std::string(std::size_t{64} << 20, '\0'), 1), std::size_t{1} << 20,
         "inflates to more than 1 MiB"},
        {"one byte past the limit", packed, text.size() - 1, "inflates to more than"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since the assertions below are shared by the whole
        // table.
        SCOPED_TRACE(c.name);
        auto r = GzipInflate(c.bytes, c.limit);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
    }
}

}  // namespace
}  // namespace engine
