#include "ContentFiles.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace contenttest {

namespace {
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
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        std::optional<std::filesystem::path> next;
        std::error_code ec;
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
    EXPECT_TRUE(file.has_value()) << "missing packaged file " << path;
    if (!file) return {};
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Json ReadJson(const std::string& path) {
    const std::string text = ReadText(path);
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
    std::vector<float> buf(4096 * static_cast<std::size_t>(info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(f, buf.data(), 4096);
        if (got <= 0) break;
        for (sf_count_t i = 0; i < got; ++i) {
            float v = 0;
            for (int c = 0; c < info.channels; ++c) v += buf[static_cast<std::size_t>(i * info.channels + c)];
            s.mono.push_back(v / static_cast<float>(info.channels));
        }
    }
    sf_close(f);
    return s;
}

std::vector<std::string> SongFolders() {
    std::vector<std::string> out;
    const Json list = ReadJson("ChapterList");
    for (const auto& s : list["SongInfos"]) out.push_back(s["FilePath"].get<std::string>());
    return out;
}

}  // namespace contenttest
