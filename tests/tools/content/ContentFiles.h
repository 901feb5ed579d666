#pragma once
// Reading the generated content root in tests: files found by path without extension (folders
// and stems compared ignoring ASCII case, as the game's lookup does), JSON documents kept in key
// order, and decoded sounds.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace contenttest {

using Json = nlohmann::ordered_json;

std::filesystem::path ContentRoot();

/// The file that the packaged path `path` ("Charts/Song/Easy") names, if any.
std::optional<std::filesystem::path> Find(const std::string& path);

/// The text of the packaged document at `path`; fails the test (empty string) when missing.
std::string ReadText(const std::string& path);
Json ReadJson(const std::string& path);

/// The keys of a JSON object in document order.
std::vector<std::string> Keys(const Json& object);

struct Sound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> mono;  ///< channels averaged
    double Seconds() const { return sampleRate ? static_cast<double>(mono.size()) / sampleRate : 0; }
};
/// Decodes the sound at `path` (nullopt when missing or undecodable).
std::optional<Sound> ReadSound(const std::string& path);

/// Decodes `count` window(s) of `seconds` each, starting at the fractions `at` of the sound's
/// length, without decoding the rest; `frames` receives the sound's whole length in frames.
struct SoundWindows {
    int sampleRate = 0;
    int channels = 0;
    long long frames = 0;
    std::vector<std::vector<float>> windows;  ///< mono, one per requested start
    double Seconds() const { return sampleRate ? static_cast<double>(frames) / sampleRate : 0; }
};
std::optional<SoundWindows> ReadSoundWindows(const std::string& path, const std::vector<double>& at, double seconds);

/// Every song's folder, from the catalogue.
std::vector<std::string> SongFolders();

inline constexpr const char* kDifficultyFiles[5] = {"Easy", "Normal", "Ultra", "Extreme", "NEO"};

}  // namespace contenttest
