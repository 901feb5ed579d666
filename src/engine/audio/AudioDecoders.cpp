/*
 * Picks a decoder by file extension and runs it on the file's bytes. LoadFile reads the whole file
 * and passes it to Decode, which looks up the function and calls it with the file's stem as the
 * clip name. Registration and lookup share one mutex-guarded table and the same extension
 * normalization.
 */
#include "engine/audio/AudioDecoders.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, AudioDecodeFn, std::less<>> decoders;

    // WAV is entered while the table is being constructed, so it is there before any lookup, and a
    // later registration for "wav" replaces it.
    Registry() { decoders.emplace("wav", [](std::span<const std::uint8_t> b, std::string_view n) { return LoadWav(b, n); }); }
};

// Constructed on first use, exactly once even with several threads, so registering from another
// source file's static initialisers does not depend on their order.
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

// Strips one leading dot and lowers the case, so ".OGG" and "ogg" share an entry.
std::string NormalizeExtension(std::string_view ext) {
    if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
    std::string out(ext);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Returns a copy so the lock is released before the decoder runs, and replacing the entry
// meanwhile does not disturb a call in progress.
AudioDecodeFn FindDecoder(const std::string& ext) {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.decoders.find(ext);
    return it == r.decoders.end() ? AudioDecodeFn{} : it->second;
}

}  // namespace

void AudioDecoders::Register(std::string_view extension, AudioDecodeFn decoder) {
    std::string ext = NormalizeExtension(extension);
    if (ext.empty() || !decoder) {
        Log::Error("AudioDecoders::Register: ignored a registration with " +
                   std::string(ext.empty() ? "an empty extension" : "no decoder for '" + ext + "'"));
        return;
    }
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    r.decoders[ext] = std::move(decoder);
}

bool AudioDecoders::IsRegistered(std::string_view extension) {
    return static_cast<bool>(FindDecoder(NormalizeExtension(extension)));
}

std::vector<std::string> AudioDecoders::Extensions() {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    // The map iterates in key order, which is what makes the result sorted.
    for (const auto& [ext, fn] : r.decoders) out.push_back(ext);
    return out;
}

// "Music.OGG" selects the "ogg" decoder and passes "Music" as the clip name.
ClipLoadResult AudioDecoders::Decode(std::string_view fileName, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path path{std::string(fileName)};
    const std::string ext = NormalizeExtension(path.extension().string());
    AudioDecodeFn decoder = FindDecoder(ext);
    if (!decoder)
        return ClipLoadResult::Fail("audio file '" + std::string(fileName) + "': no decoder for extension '" + ext +
                                    "'");
    ClipLoadResult result = decoder(bytes, path.stem().string());
    // Gives callers a message to show even when the decoder returned no clip and no reason.
    if (!result.ok() && result.error.empty())
        result.error = "audio file '" + std::string(fileName) + "': the '" + ext + "' decoder failed without a reason";
    return result;
}

ClipLoadResult AudioDecoders::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return ClipLoadResult::Fail("audio file '" + path.string() + "' cannot be opened");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return ClipLoadResult::Fail("audio file '" + path.string() + "' could not be read");
    // Only the file name is passed on, so errors from Decode omit the directory, unlike the two
    // above.
    return Decode(path.filename().string(), bytes);
}

}  // namespace engine
