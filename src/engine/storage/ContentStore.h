#pragma once
// Packaged content (charts, audio, images, text) looked up by path without extension.
//
// Roots: zero or more overlay roots, searched first in the order given, then the content
// root. The first root holding a match wins.
//
// Matching: a request such as "Charts/Demo/song/Easy" is split on '/' (or '\'); every folder
// component and the file's stem (its name without the last extension) are compared ignoring
// ASCII case, so "NEO/x" and "Neo/X" find the same file, and "Easy" finds Easy.json, easy.txt
// or Easy (no extension). The request itself names no extension. A caller may restrict the
// accepted extensions (typed loaders do, e.g. audio to .ogg/.wav/.flac).
//
// When several files in one root match, the choice is deterministic:
//   1. a file whose folders and stem match the request's case exactly beats one that differs
//      only by case;
//   2. then the extension listed first by the caller wins (no list: all extensions rank equal);
//   3. then the smallest path relative to the root, compared byte by byte with its extension
//      ("Neo/a.json" before "neo/a.json", "a.json" before "a.txt").
//
// Safety: a request containing "..", NUL bytes, or starting with a separator (absolute), and a
// match whose real path (after symlinks) lies outside its root are refused: an error naming
// the request is logged and nothing is returned.
//
// Folder listings and lookup results are read on first use and cached until ClearCache().
//
// Typed assets: Load<T>(path) returns an asset registered in code with Register<T>(path, ...)
// if there is one (registered assets take priority over files, so code can supply or replace
// content; they are found by the case-folded path), else the file found as above for the
// extensions of T's loader, made into an asset by that loader. Loaded assets are cached per
// type and file until ClearCache(): spellings of a path that find the same file share one asset. A missing asset, a missing loader or a failing loader logs one warning naming
// the path and the type, and returns nullptr.
//
// All members may be called from any thread; loaders run without the store's lock held, so a
// loader may itself load other assets.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/storage/CommandLine.h"
#include "engine/storage/Result.h"

namespace engine {

/// A content file found for a request, as handed to loaders.
struct ResolvedAsset {
    std::string path;             ///< the request, case-folded and normalised ("charts/demo/easy")
    std::filesystem::path file;   ///< the file found, symlinks resolved
    std::string extension;        ///< its extension in lower case with the dot (".json"), or ""

    /// The file's contents with a leading UTF-8 byte-order mark removed, or an error naming it.
    [[nodiscard]] Result<std::string> ReadText() const;
    /// The file's contents unchanged, or an error naming it.
    [[nodiscard]] Result<std::vector<std::uint8_t>> ReadBytes() const;
};

/// Makes an asset of type T from a resolved file; returns nullptr (after logging why) on failure.
template <class T>
using AssetLoader = std::function<std::shared_ptr<T>(const ResolvedAsset&)>;

/// The folders a ContentStore searches.
struct ContentRoots {
    std::filesystem::path root;                   ///< searched last
    std::vector<std::filesystem::path> overlays;  ///< searched before root, first first
};

/// The first of `candidates` that is an existing folder, or an error listing every candidate.
Result<std::filesystem::path> ChooseContentRoot(std::span<const std::filesystem::path> candidates);

/// Content roots from the command line: `--content DIR` if given, else ChooseContentRoot of
/// `candidates` (e.g. "content" beside the executable, then the installed data folder); and
/// each `--content-overlay DIR` in the order given. Every folder named must exist.
Result<ContentRoots> ChooseContentRoots(const CommandLine& commandLine,
                                        std::span<const std::filesystem::path> candidates);

/// The folder holding the running executable.
Result<std::filesystem::path> ExecutableFolder();

class ContentStore {
public:
    /// Searches `roots.overlays` in order, then `roots.root`. Folders need not exist (a missing
    /// folder holds nothing).
    explicit ContentStore(ContentRoots roots);
    explicit ContentStore(std::filesystem::path root, std::vector<std::filesystem::path> overlays = {});
    /// Uninstalls the store if it is current.
    ~ContentStore();
    ContentStore(const ContentStore&) = delete;
    ContentStore& operator=(const ContentStore&) = delete;

    /// The file matching `path` (rules above), restricted to `extensions` (lower case, with
    /// the dot, best first) unless empty. nullopt when nothing matches (silently) or the
    /// request is refused (logged).
    [[nodiscard]] std::optional<ResolvedAsset> Resolve(std::string_view path,
                                                       std::span<const std::string> extensions = {}) const;
    /// The file matching `path`, any extension; as Resolve.
    [[nodiscard]] std::optional<std::filesystem::path> ResolvePath(std::string_view path) const;
    /// Contents of the file matching `path`, without a UTF-8 byte-order mark. Missing or
    /// unreadable: a warning naming the path, and nullopt.
    [[nodiscard]] std::optional<std::string> LoadText(std::string_view path) const;
    /// Contents of the file matching `path`, unchanged; as LoadText.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path) const;

    /// Sets how assets of type T are made from files, and which file extensions they accept
    /// (lower case, with the dot, best first; empty accepts any). Replaces an earlier loader.
    template <class T>
    void RegisterLoader(AssetLoader<T> loader, std::vector<std::string> extensions = {}) {
        RegisterLoaderErased(typeid(T),
                             [loader = std::move(loader)](const ResolvedAsset& asset) -> std::shared_ptr<void> {
                                 return loader(asset);
                             },
                             std::move(extensions));
    }

    /// Makes `asset` the asset of type T at `path` (case-insensitive), ahead of any file;
    /// nullptr removes the registration. Returns false (logged) when `path` is refused.
    template <class T>
    bool Register(std::string_view path, std::shared_ptr<T> asset) {
        return RegisterErased(typeid(T), path, std::move(asset));
    }

    /// The asset of type T at `path` (see the rules above), or nullptr with one warning.
    template <class T>
    [[nodiscard]] std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path));
    }

    /// Forgets cached folder listings, lookups and loaded assets (registered assets and loaders stay),
    /// so content changed on disk is seen.
    void ClearCache();

    /// Forgets loaded assets that nothing outside the store holds any more, so a screen's
    /// pictures and sounds are freed once it is gone (the runtime calls it after each scene
    /// load). An asset held only by another released asset (a sprite's texture) goes too.
    /// Returns how many were released. A later Load reads the file again.
    std::size_t ReleaseUnused();

    /// The searched folders, overlays first, as given.
    [[nodiscard]] const std::vector<std::filesystem::path>& SearchRoots() const { return roots_; }

    /// Installs the store the Resources facade uses (nullptr for none). The store must
    /// outlive its installation; its destructor uninstalls it.
    static void SetCurrent(ContentStore* store);
    /// The installed store, or nullptr.
    [[nodiscard]] static ContentStore* Current();

private:
    struct Entry;
    struct Listing;
    struct LoaderEntry {
        std::function<std::shared_ptr<void>(const ResolvedAsset&)> load;
        std::vector<std::string> extensions;
    };
    using AssetKey = std::pair<std::type_index, std::string>;

    void RegisterLoaderErased(std::type_index type, std::function<std::shared_ptr<void>(const ResolvedAsset&)> load,
                              std::vector<std::string> extensions);
    bool RegisterErased(std::type_index type, std::string_view path, std::shared_ptr<void> asset);
    std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
    std::shared_ptr<const Listing> ListFolder(const std::filesystem::path& folder) const;  // needs mutex_
    // Sets `refused` when a match was found but refused (already logged).
    std::optional<ResolvedAsset> ResolveLocked(std::string_view request, const std::vector<std::string>& components,
                                               std::string normalised, std::span<const std::string> extensions,
                                               bool& refused) const;
    // Resolve that also tells a refused request (logged) from a missing file.
    std::optional<ResolvedAsset> ResolveChecked(std::string_view path, std::span<const std::string> extensions,
                                                bool& refused) const;
    template <class Contents>
    std::optional<Contents> LoadContents(std::string_view path, std::string_view kind,
                                         Result<Contents> (ResolvedAsset::*read)() const) const;

    std::vector<std::filesystem::path> roots_;           // overlays first, then the content root
    std::vector<std::filesystem::path> canonicalRoots_;  // the same, symlinks resolved
    mutable std::mutex mutex_;                           // guards the fields below
    mutable std::unordered_map<std::string, std::shared_ptr<const Listing>> listings_;
    // Earlier lookups by request (as written) and extension list: the file found, or nullopt
    // for none. Refused requests are not kept, so each refusal is logged.
    mutable std::unordered_map<std::string, std::optional<ResolvedAsset>> resolved_;
    std::map<std::type_index, LoaderEntry> loaders_;
    std::map<AssetKey, std::shared_ptr<void>> registered_;
    std::map<AssetKey, std::shared_ptr<void>> loaded_;
};

/// The content calls game code makes, forwarded to ContentStore::Current(). Without an
/// installed store they warn once and return nothing.
class Resources {
public:
    /// ContentStore::Load<T> of the current store.
    template <class T>
    [[nodiscard]] static std::shared_ptr<T> Load(std::string_view path) {
        ContentStore* store = CurrentOrWarn();
        return store != nullptr ? store->Load<T>(path) : nullptr;
    }
    /// ContentStore::LoadText of the current store.
    [[nodiscard]] static std::optional<std::string> LoadText(std::string_view path);
    /// ContentStore::LoadBytes of the current store.
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path);

private:
    static ContentStore* CurrentOrWarn();
};

}  // namespace engine
