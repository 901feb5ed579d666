// The generator makes the same bytes on every run, and the content root holds what it made.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "ContentFiles.h"

using namespace contenttest;

namespace {

// What the manifest records for one file; the hash stays as hex text and is compared as such.
struct Entry {
    std::string hash;
    std::uint64_t size = 0;
};

// Each line is a hash, a size and a path. An unreadable file gives an empty map, which is why the
// tests check the map's size before looping over it.
std::map<std::string, Entry> ParseManifest(const std::string& file) {
    std::ifstream in(file);
    std::map<std::string, Entry> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        Entry e;
        s >> e.hash >> e.size;
        std::string path;
        // Takes the rest of the line so that paths with spaces survive: "ab12 40 Charts/a b.ogg"
        // leaves " Charts/a b.ogg", and the next line drops the separating space.
        std::getline(s, path);
        if (!path.empty() && path[0] == ' ') path.erase(0, 1);
        if (!path.empty()) out[path] = e;
    }
    return out;
}

// Hashes byte by byte, xor first and then a multiplication that wraps at 64 bits. The constants,
// the order and the zero-padded lowercase output must agree with the manifest's hashes, since the
// two are compared as strings.
std::string Fnv(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::uint64_t h = 1469598103934665603ull;
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        // The last read usually comes up short and sets the fail state, but gcount still tells how
        // many bytes arrived, so the tail is hashed before the loop ends.
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            h ^= static_cast<unsigned char>(buf[i]);
            h *= 1099511628211ull;
        }
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

TEST(Generator, ContentRootMatchesTheManifest) {
    const auto manifest = ParseManifest(TOVARIN_CONTENT_MANIFEST);
    // Without a lower bound, an empty manifest would pass the loop below without checking a file.
    ASSERT_GT(manifest.size(), 300u);
    std::uint64_t total = 0;
    for (const auto& [path, e] : manifest) {
        const auto file = ContentRoot() / path;
        // Must stop the test here, because file_size throws on a missing file.
        ASSERT_TRUE(std::filesystem::exists(file)) << path;
        EXPECT_EQ(std::filesystem::file_size(file), e.size) << path;
        EXPECT_EQ(Fnv(file), e.hash) << path;
        total += e.size;
    }
    // The packaged content stays modest.
    EXPECT_LT(total, 150u * 1000 * 1000);
}

TEST(Generator, TwoRunsMakeTheSameBytes) {
    // One song and every other asset, then the song alone on another number of threads: each
    // file must equal the other run's and the build's full run, byte for byte.
    const auto tmp = std::filesystem::temp_directory_path() / ("tovarin-content-" + std::to_string(::getpid()));
    std::filesystem::remove_all(tmp);
    std::map<std::string, Entry> runs[2];
    for (int r = 0; r < 2; ++r) {
        const auto dir = tmp / std::to_string(r);
        // Run 0 makes the song and the assets with two jobs, run 1 the song alone with one. Only
        // standard output is discarded, so the generator's error messages still show.
        const std::string cmd = std::string("'") + TOVARIN_CONTENT_GENERATOR + "' --out " + Quote(dir / "content") + " --manifest " +
                                Quote(dir / "manifest.txt") + " --songs Test/introduction" + (r == 0 ? " --jobs 2" : " --jobs 1 --no-assets") +
                                " > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        runs[r] = ParseManifest((dir / "manifest.txt").string());
    }
    // Both manifests are in memory by now and the comparisons below use their hashes only, so the
    // generated files can go.
    std::filesystem::remove_all(tmp);
    ASSERT_GT(runs[0].size(), 150u);
    EXPECT_TRUE(runs[0].contains("Charts/Test/introduction/audio.ogg"));
    const auto full = ParseManifest(TOVARIN_CONTENT_MANIFEST);
    // Checked in one direction only: the full manifest may list files that this one-song run did
    // not make.
    for (const auto& [path, e] : runs[0]) {
        ASSERT_TRUE(full.contains(path)) << path;
        EXPECT_EQ(full.at(path).hash, e.hash) << path;
    }
    ASSERT_GE(runs[1].size(), 5u);
    for (const auto& [path, e] : runs[1]) {
        // rfind with position 0 matches only at the start, so this asks whether the path begins
        // with one of the two folders a run without assets may write to.
        EXPECT_EQ(path.rfind("Charts/Test/introduction/", 0) == 0 || path.rfind("Languages/zh_hans/Charts/", 0) == 0, true) << path;
        ASSERT_TRUE(runs[0].contains(path)) << path;
        EXPECT_EQ(runs[0][path].hash, e.hash) << path;
    }
}

}  // namespace
