/*
 * Resolves packaged paths against the content root and decodes what they name. Find does the
 * lookup, one directory level per path part; the text, JSON and sound readers start from it, and
 * SongFolders reads the catalogue through ReadJson. A missing text or malformed JSON records a
 * test failure and still returns a value, while the sound readers return nullopt and leave the
 * verdict to the caller. Nothing is cached, so each call walks the directories again.
 */
#include "ContentFiles.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace contenttest {

namespace {
// The size test comes first because this form of std::equal reads as many characters from b as a
// has. The casts matter too: std::tolower is undefined for a negative char, which UTF-8 bytes can
// be.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

std::filesystem::path ContentRoot() { return TOVARIN_CONTENT_DIR; }

std::optional<std::filesystem::path> Find(const std::string& path) {
    std::filesystem::path dir = ContentRoot();
    std::stringstream parts(path);
    std::vector<std::string> names;
    for (std::string p; std::getline(parts, p, '/');) names.push_back(p);
    // For "Charts/Song/Easy", the first two parts must match directories by full name and the last
    // a regular file by its stem, so "easy.json" fits. A folder called "Easy" does not satisfy the
    // last part.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        std::optional<std::filesystem::path> next;
        std::error_code ec;
        // With the error code, a directory that cannot be opened gives an empty range, so the
        // lookup ends in nullopt instead of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().string();
            if (!last && entry.is_directory() && SameIgnoringCase(name, names[i])) next = entry.path();
            if (last && entry.is_regular_file() && SameIgnoringCase(entry.path().stem().string(), names[i])) next = entry.path();
            if (next) break;
        }
        if (!next) return std::nullopt;
        dir = *next;
    }
    return dir;
}

std::string ReadText(const std::string& path) {
    const auto file = Find(path);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so only compiles in
    // void functions.
    EXPECT_TRUE(file.has_value()) << "missing packaged file " << path;
    if (!file) return {};
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Json ReadJson(const std::string& path) {
    const std::string text = ReadText(path);
    // Exceptions are off, so bad text gives a discarded value that the next check can report with
    // its path. A missing file therefore records two failures: one in ReadText, one here.
    Json j = Json::parse(text, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << path << " is not JSON";
    return j;
}

std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    if (!object.is_object()) return keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

std::optional<Sound> ReadSound(const std::string& path) {
    const auto file = Find(path);
    if (!file) return std::nullopt;
    SF_INFO info{};
    SNDFILE* f = sf_open(file->string().c_str(), SFM_READ, &info);
    if (!f) return std::nullopt;
    Sound s;
    s.sampleRate = info.samplerate;
    s.channels = info.channels;
    // The buffer holds frames times channels floats, since sf_readf_float counts in frames: 100
    // stereo frames need 200 floats. The max keeps a negative frame count from turning into a huge
    // size.
    std::vector<float> all(static_cast<std::size_t>(std::max<sf_count_t>(0, info.frames)) * static_cast<std::size_t>(info.channels));
    const sf_count_t got = all.empty() ? 0 : sf_readf_float(f, all.data(), info.frames);
    // Sized by what was decoded, which may be less than the header's frame count.
    s.mono.resize(static_cast<std::size_t>(std::max<sf_count_t>(0, got)));
    const float* in = all.data();
    for (float& v : s.mono) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c) sum += *in++;
        v = sum / static_cast<float>(info.channels);
    }
    sf_close(f);
    return s;
}

std::optional<SoundWindows> ReadSoundWindows(const std::string& path, const std::vector<double>& at, double seconds) {
    const auto file = Find(path);
    if (!file) return std::nullopt;
    SF_INFO info{};
    SNDFILE* f = sf_open(file->string().c_str(), SFM_READ, &info);
    if (!f) return std::nullopt;
    SoundWindows w;
    w.sampleRate = info.samplerate;
    w.channels = info.channels;
    w.frames = info.frames;
    const auto want = static_cast<sf_count_t>(seconds * info.samplerate);
    std::vector<float> buf(static_cast<std::size_t>(want) * static_cast<std::size_t>(info.channels));
    for (double a : at) {
        std::vector<float> mono;
        // A failed seek still pushes an empty window below, so windows[i] keeps belonging to
        // at[i]. A start near the end gives a shorter window, because only the frames read are
        // mixed.
        if (sf_seek(f, static_cast<sf_count_t>(a * static_cast<double>(info.frames)), SEEK_SET) >= 0) {
            const sf_count_t got = sf_readf_float(f, buf.data(), want);
            for (sf_count_t i = 0; i < got; ++i) {
                float sum = 0;
                for (int c = 0; c < info.channels; ++c) sum += buf[static_cast<std::size_t>(i * info.channels + c)];
                mono.push_back(sum / static_cast<float>(info.channels));
            }
        }
        w.windows.push_back(std::move(mono));
    }
    sf_close(f);
    return w;
}

std::vector<std::string> SongFolders() {
    std::vector<std::string> out;
    const Json list = ReadJson("ChapterList");
    for (const auto& s : list["SongInfos"]) out.push_back(s["FilePath"].get<std::string>());
    return out;
}

}  // namespace contenttest
