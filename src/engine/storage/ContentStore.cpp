/*
 * Turns a request path into a file under one of several roots, and files into shared, typed
 * assets. ParseRequest splits a request, and ResolveLocked matches it against cached folder
 * listings root by root and remembers the answer. LoadErased puts registered assets first, then
 * resolves the file, then looks for an asset already made from it, and only then runs the loader,
 * with the lock dropped. mutex_ covers the caches, loaders, registered assets and canonicalRoots_;
 * roots_ doesn't change after construction, so messages read it without the lock. Resources
 * forwards to whichever store SetCurrent installed.
 */
#include "engine/storage/ContentStore.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <system_error>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/TextUtil.h"

namespace engine {
namespace fs = std::filesystem;

// One item of a folder. The lower-case forms are computed once per listing, so lookups needn't
// fold them again; the on-disk forms decide exact-case matches and build the real paths.
struct ContentStore::Entry {
    std::string name;            // as on disk
    std::string stem;            // name without its last extension, as on disk
    std::string lowerName;
    std::string lowerStem;
    std::string lowerExtension;  // ".json", or ""
    bool isFolder = false;
};

struct ContentStore::Listing {
    std::vector<Entry> entries;
};

namespace {

std::atomic<ContentStore*>& CurrentStore() {
    static std::atomic<ContentStore*> store{nullptr};
    return store;
}

// A request split into components, and its case-folded form "a/b/c" used as a cache key.
struct Request {
    std::vector<std::string> components;
    std::string normalised;
};

// Splits on either separator and drops empty and "." parts: "Charts//./Demo" gives {"Charts",
// "Demo"} and "charts/demo", while "." alone is left with no component and fails.
Result<Request> ParseRequest(std::string_view path) {
    if (path.empty()) return Error{"the path is empty"};
    // ResolveLocked separates the parts of its cache key with '/' and NUL, which works because no
    // component can hold either.
    if (path.find('\0') != std::string_view::npos) return Error{"the path contains a NUL byte"};
    if (path.front() == '/' || path.front() == '\\') return Error{"absolute paths are not allowed"};
    if (path.back() == '/' || path.back() == '\\') return Error{"the path names a folder, not a file"};
    Request request;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") return Error{"'..' components are not allowed"};
        request.components.emplace_back(component);
        if (!request.normalised.empty()) request.normalised.push_back('/');
        request.normalised += AsciiLower(component);
    }
    if (request.components.empty()) return Error{"the path names no file"};
    return request;
}

void LogRefusal(std::string_view path, std::string_view reason) {
    Log::Error("content path " + Quoted(path) + " refused: " + std::string(reason));
}

std::string TypeName(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

// "OGG" becomes ".ogg", the form Entry::lowerExtension has. An empty string stays empty and so
// stands for files with no extension.
std::string NormaliseExtension(std::string_view extension) {
    std::string lower = AsciiLower(extension);
    if (!lower.empty() && lower.front() != '.') lower.insert(lower.begin(), '.');
    return lower;
}

// Compares whole path components, not characters: for root "/data/content", "/data/content2/a"
// differs at the third component, before the root is used up, so it is outside. Both paths should
// already be canonical, since links and ".." are not interpreted here.
bool IsInside(const fs::path& file, const fs::path& root) {
    const auto [rootEnd, fileEnd] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    (void)fileEnd;
    return rootEnd == root.end();
}

// weakly_canonical resolves the part of the path that exists and normalises the rest, so a folder
// not created yet still gets a path. Each error falls back to a less resolved form instead of
// failing.
fs::path CanonicalRoot(const fs::path& root) {
    std::error_code ec;
    fs::path absolute = fs::absolute(root, ec);
    if (ec) absolute = root;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : canonical;
}

std::string DescribeRoots(const std::vector<fs::path>& roots) {
    std::string text;
    for (const fs::path& root : roots) {
        if (!text.empty()) text += ", ";
        text += Quoted(root.string());
    }
    return text.empty() ? "(none)" : text;
}

std::string DescribeExtensions(std::span<const std::string> extensions) {
    if (extensions.empty()) return {};
    std::string text = " (accepting";
    for (const std::string& extension : extensions) text += " " + extension;
    return text + ")";
}

}  // namespace

Result<std::string> ResolvedAsset::ReadText() const {
    Result<std::string> text = ReadFile(file);
    if (text && text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
    return text;
}

Result<std::vector<std::uint8_t>> ResolvedAsset::ReadBytes() const { return ReadFileBytes(file); }

Result<fs::path> ChooseContentRoot(std::span<const fs::path> candidates) {
    std::string tried;
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        if (fs::is_directory(candidate, ec)) return CanonicalRoot(candidate);
        if (!tried.empty()) tried += ", ";
        tried += Quoted(candidate.string());
    }
    return Error{"no content folder found; looked for " + (tried.empty() ? std::string("(no candidates)") : tried) +
                 "; pass --content DIR"};
}

Result<ContentRoots> ChooseContentRoots(const CommandLine& commandLine, std::span<const fs::path> candidates) {
    const auto requireFolder = [](std::string_view option, const std::string& folder) -> Status {
        std::error_code ec;
        if (folder.empty()) return Error{"command-line option --" + std::string(option) + " was given an empty folder name"};
        if (!fs::is_directory(folder, ec)) {
            return Error{"content folder " + Quoted(folder) + " given with --" + std::string(option) +
                         " does not exist or is not a folder"};
        }
        return {};
    };
    Result<std::optional<std::string>> content = commandLine.Value("content");
    if (!content) return Error{content.error()};
    ContentRoots roots;
    if (content->has_value()) {
        // Only the candidates are a search: a folder named on the command line that doesn't exist
        // is an error and doesn't fall back to them.
        if (Status status = requireFolder("content", **content); !status) return Error{status.error()};
        roots.root = CanonicalRoot(**content);
    } else {
        Result<fs::path> root = ChooseContentRoot(candidates);
        if (!root) return Error{root.error()};
        roots.root = *root;
    }
    Result<std::vector<std::string>> overlays = commandLine.Values("content-overlay");
    if (!overlays) return Error{overlays.error()};
    for (const std::string& overlay : *overlays) {
        if (Status status = requireFolder("content-overlay", overlay); !status) return Error{status.error()};
        roots.overlays.push_back(CanonicalRoot(overlay));
    }
    return roots;
}

Result<fs::path> ExecutableFolder() {
    std::error_code ec;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return Error{"cannot find the executable's folder: /proc/self/exe: " + ec.message()};
    return executable.parent_path();
}

ContentStore::ContentStore(ContentRoots roots) {
    // This order is the search order: ResolveLocked walks roots_ from the front, and
    // canonicalRoots_[i] must stay the resolved form of roots_[i].
    roots_ = std::move(roots.overlays);
    roots_.push_back(std::move(roots.root));
    for (const fs::path& root : roots_) canonicalRoots_.push_back(CanonicalRoot(root));
}

ContentStore::ContentStore(fs::path root, std::vector<fs::path> overlays)
    : ContentStore(ContentRoots{std::move(root), std::move(overlays)}) {}

ContentStore::~ContentStore() {
    ContentStore* self = this;
    // Clears the pointer just when it still names this store, in one atomic step, so destroying an
    // old store leaves a newer one installed. The exchange writes to its first argument on a
    // mismatch, hence the local copy of this.
    CurrentStore().compare_exchange_strong(self, nullptr);
}

void ContentStore::SetCurrent(ContentStore* store) { CurrentStore().store(store); }

ContentStore* ContentStore::Current() { return CurrentStore().load(); }

void ContentStore::ClearCache() {
    std::lock_guard lock(mutex_);
    listings_.clear();
    resolved_.clear();
    loaded_.clear();
    // Roots are resolved again because a link may point elsewhere by now, or a folder that was
    // missing may exist; with stale values IsInside could refuse files that belong to the root.
    for (std::size_t i = 0; i < roots_.size(); ++i) canonicalRoots_[i] = CanonicalRoot(roots_[i]);
}

// A count of 1 means the map is the sole owner, and LoadErased can't hand the asset out meanwhile
// because it needs the same lock. If a sprite holds a texture that sorts before it, pass one skips
// the texture (count 2) and drops the sprite, pass two drops the texture and pass three finds
// nothing: 2 is returned. Asset destructors run here with mutex_ held, so they must not call back
// into the store.
std::size_t ContentStore::ReleaseUnused() {
    std::lock_guard lock(mutex_);
    std::size_t released = 0;
    // Releasing one asset can leave another held by nothing but the store: repeat until none.
    for (bool again = true; again;) {
        again = false;
        for (auto it = loaded_.begin(); it != loaded_.end();) {
            if (it->second.use_count() == 1) {
                it = loaded_.erase(it);
                ++released;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return released;
}

// Reads a folder once and keeps the result until ClearCache, even the empty one for a missing
// folder. A missing path or a non-folder isn't logged, since a root need not exist or hold every
// folder.
std::shared_ptr<const ContentStore::Listing> ContentStore::ListFolder(const fs::path& folder) const {
    const std::string key = folder.string();
    if (const auto it = listings_.find(key); it != listings_.end()) return it->second;
    auto listing = std::make_shared<Listing>();
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
        Log::Warning("cannot list content folder " + Quoted(key) + ": " + ec.message());
    }
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code statusError;
        const fs::file_status status = it->status(statusError);  // follows symlinks
        const bool isFolder = fs::is_directory(status);
        // Dangling links, sockets and the like are neither folder nor regular file, so they are
        // left out of the listing.
        if (statusError || (!isFolder && !fs::is_regular_file(status))) continue;
        const fs::path& path = it->path();
        Entry entry;
        entry.name = path.filename().string();
        entry.stem = path.stem().string();
        entry.lowerName = AsciiLower(entry.name);
        entry.lowerStem = AsciiLower(entry.stem);
        entry.lowerExtension = AsciiLower(path.extension().string());
        entry.isFolder = isFolder;
        listing->entries.push_back(std::move(entry));
    }
    listings_.emplace(key, listing);
    return listing;
}

// Needs mutex_ held. For each root it expands the folder components level by level, then picks the
// best file in the folders reached. The first root with a match decides the outcome, even when
// that match is refused; later roots are not tried. Request components are only compared with
// listed names, and the paths are built from the names on disk.
std::optional<ResolvedAsset> ContentStore::ResolveLocked(std::string_view request,
                                                         const std::vector<std::string>& components,
                                                         std::string normalised,
                                                         std::span<const std::string> extensions,
                                                         bool& refused) const {
    refused = false;
    // The choice depends on the request's exact case (rule 1), so the key keeps it.
    std::string cacheKey;
    for (const std::string& component : components) cacheKey += component + '/';
    // The extension list is part of the key, because the same path asked for as ".ogg" or ".json"
    // can have different answers. NUL starts each extension, so it can't run into the path part.
    for (const std::string& extension : extensions) cacheKey += '\0' + extension;
    if (const auto it = resolved_.find(cacheKey); it != resolved_.end()) return it->second;
    const auto remember = [&](std::optional<ResolvedAsset> result) {
        // A failed search is remembered as nullopt too, so a file added later can stay unseen
        // until ClearCache.
        resolved_.emplace(std::move(cacheKey), result);
        return result;
    };
    struct Folder {
        fs::path path;
        std::string relative;  // with a trailing '/', as on disk
        bool exactCase;
    };
    struct Candidate {
        fs::path path;
        std::string relative;
        bool exactCase;
        std::size_t extensionRank;
        std::string extension;
    };
    const std::string& wanted = components.back();
    const std::string wantedLower = AsciiLower(wanted);

    for (std::size_t r = 0; r < roots_.size(); ++r) {
        // A case-sensitive disk may hold both "Neo" and "neo", so all matching folders are carried
        // along: the file may exist in just one of them.
        std::vector<Folder> folders{{roots_[r], {}, true}};
        for (std::size_t c = 0; c + 1 < components.size() && !folders.empty(); ++c) {
            const std::string lower = AsciiLower(components[c]);
            std::vector<Folder> next;
            for (const Folder& folder : folders) {
                // ListFolder's shared_ptr is a temporary that may be gone before the loop body
                // runs; the entries stay alive because listings_ holds them too and mutex_ keeps
                // ClearCache out.
                for (const Entry& entry : ListFolder(folder.path)->entries) {
                    if (!entry.isFolder || entry.lowerName != lower) continue;
                    next.push_back({folder.path / entry.name, folder.relative + entry.name + "/",
                                    folder.exactCase && entry.name == components[c]});
                }
            }
            folders = std::move(next);
        }
        std::optional<Candidate> best;
        for (const Folder& folder : folders) {
            for (const Entry& entry : ListFolder(folder.path)->entries) {
                // The whole last component is compared with the stem, so "Easy.json" doesn't find
                // Easy.json, whose stem is "Easy", but would find Easy.json.txt.
                if (entry.isFolder || entry.lowerStem != wantedLower) continue;
                std::size_t rank = 0;
                if (!extensions.empty()) {
                    const auto found = std::find(extensions.begin(), extensions.end(), entry.lowerExtension);
                    if (found == extensions.end()) continue;
                    rank = static_cast<std::size_t>(found - extensions.begin());
                }
                Candidate candidate{folder.path / entry.name, folder.relative + entry.name,
                                    folder.exactCase && entry.stem == wanted, rank, entry.lowerExtension};
                // Smaller is better, and false sorts before true. For "Neo/a" with {".ogg",
                // ".wav"}, "Neo/a.wav" gives (false, 1, ...) and beats "neo/a.ogg" with (true, 0,
                // ...): exact case outweighs extension rank. The path settles ties, so the order
                // in which the disk lists files has no effect.
                const auto order = [](const Candidate& c) {
                    return std::tuple(!c.exactCase, c.extensionRank, std::string_view(c.relative));
                };
                if (!best || order(candidate) < order(*best)) best = std::move(candidate);
            }
        }
        if (!best) continue;

        std::error_code ec;
        // Links are resolved before the check, since a link inside the root can point out of it.
        const fs::path real = fs::canonical(best->path, ec);
        if (ec) {
            Log::Error("content path " + Quoted(request) + ": cannot resolve " + Quoted(best->path.string()) + ": " +
                       ec.message());
            refused = true;
            return std::nullopt;
        }
        if (!IsInside(real, canonicalRoots_[r])) {
            LogRefusal(request, Quoted(best->path.string()) + " leads to " + Quoted(real.string()) +
                                    ", outside the content root " + Quoted(roots_[r].string()));
            refused = true;
            return std::nullopt;
        }
        // The real path is what gets returned, so two links to one file lead to the same loaded
        // asset.
        return remember(ResolvedAsset{std::move(normalised), real, best->extension});
    }
    return remember(std::nullopt);
}

std::optional<ResolvedAsset> ContentStore::ResolveChecked(std::string_view path, std::span<const std::string> extensions,
                                                          bool& refused) const {
    Result<Request> request = ParseRequest(path);
    if (!request) {
        LogRefusal(path, request.error());
        refused = true;
        return std::nullopt;
    }
    std::vector<std::string> normalisedExtensions;
    for (const std::string& extension : extensions) normalisedExtensions.push_back(NormaliseExtension(extension));
    std::lock_guard lock(mutex_);
    return ResolveLocked(path, request->components, std::move(request->normalised), normalisedExtensions, refused);
}

std::optional<ResolvedAsset> ContentStore::Resolve(std::string_view path, std::span<const std::string> extensions) const {
    bool refused = false;
    return ResolveChecked(path, extensions, refused);
}

std::optional<fs::path> ContentStore::ResolvePath(std::string_view path) const {
    std::optional<ResolvedAsset> asset = Resolve(path);
    if (!asset) return std::nullopt;
    return std::move(asset->file);
}

// Shared body of LoadText and LoadBytes; `read` is the ResolvedAsset member to call. The lock is
// held just during ResolveChecked, so a slow read doesn't block lookups by other threads.
template <class Contents>
std::optional<Contents> ContentStore::LoadContents(std::string_view path, std::string_view kind,
                                                   Result<Contents> (ResolvedAsset::*read)() const) const {
    bool refused = false;
    std::optional<ResolvedAsset> asset = ResolveChecked(path, {}, refused);
    if (!asset) {
        // A refusal has been logged already; a second message saying "not found" would mislead.
        if (!refused) {
            Log::WarningOnce("storage.content.missing." + std::string(kind) + ":" + AsciiLower(path),
                             std::string(kind) + " content " + Quoted(path) + " not found in " + DescribeRoots(roots_));
        }
        return std::nullopt;
    }
    Result<Contents> contents = ((*asset).*read)();
    if (!contents) {
        Log::Error("content " + Quoted(path) + ": " + contents.error());
        return std::nullopt;
    }
    return std::move(*contents);
}

std::optional<std::string> ContentStore::LoadText(std::string_view path) const {
    return LoadContents<std::string>(path, "text", &ResolvedAsset::ReadText);
}

std::optional<std::vector<std::uint8_t>> ContentStore::LoadBytes(std::string_view path) const {
    return LoadContents<std::vector<std::uint8_t>>(path, "binary", &ResolvedAsset::ReadBytes);
}

// Assets made by an earlier loader stay in loaded_, so a replacement takes effect for them only
// after ClearCache or once ReleaseUnused has dropped them.
void ContentStore::RegisterLoaderErased(std::type_index type,
                                        std::function<std::shared_ptr<void>(const ResolvedAsset&)> load,
                                        std::vector<std::string> extensions) {
    for (std::string& extension : extensions) extension = NormaliseExtension(extension);
    std::lock_guard lock(mutex_);
    loaders_.insert_or_assign(type, LoaderEntry{std::move(load), std::move(extensions)});
}

// Registering doesn't touch loaded_: the entry merely hides an asset loaded from a file, which can
// be found again once the registration is removed.
bool ContentStore::RegisterErased(std::type_index type, std::string_view path, std::shared_ptr<void> asset) {
    Result<Request> request = ParseRequest(path);
    if (!request) {
        LogRefusal(path, request.error());
        return false;
    }
    std::lock_guard lock(mutex_);
    AssetKey key{type, std::move(request->normalised)};
    if (asset) {
        registered_.insert_or_assign(std::move(key), std::move(asset));
    } else {
        registered_.erase(key);
    }
    return true;
}

// Type-erased core of Load<T>. The type is half of each key, so the pointer that comes back was
// stored for that same T, which the static cast in Load<T> relies on.
std::shared_ptr<void> ContentStore::LoadErased(std::type_index type, std::string_view path) {
    Result<Request> request = ParseRequest(path);
    if (!request) {
        LogRefusal(path, request.error() + " (loading " + TypeName(type) + ")");
        return nullptr;
    }
    std::unique_lock lock(mutex_);
    const AssetKey key{type, request->normalised};
    if (const auto it = registered_.find(key); it != registered_.end()) return it->second;

    const std::string onceKey = "storage.content.asset:" + TypeName(type) + ":" + key.second;
    const auto loader = loaders_.find(type);
    if (loader == loaders_.end()) {
        Log::WarningOnce(onceKey, "cannot load " + Quoted(path) + " as " + TypeName(type) +
                                      ": no loader is registered for that type");
        return nullptr;
    }
    bool refused = false;
    std::optional<ResolvedAsset> resolved =
        ResolveLocked(path, request->components, key.second, loader->second.extensions, refused);
    if (refused) return nullptr;
    if (!resolved) {
        Log::WarningOnce(onceKey, "asset " + Quoted(path) + " of type " + TypeName(type) + " not found in " +
                                      DescribeRoots(roots_) + DescribeExtensions(loader->second.extensions));
        return nullptr;
    }
    // Loaded assets are kept per file, so every spelling of a path that finds the same file
    // shares one asset, and which file a spelling finds never depends on earlier loads.
    const AssetKey fileKey{type, resolved->file.string()};
    if (const auto it = loaded_.find(fileKey); it != loaded_.end()) return it->second;
    const auto load = loader->second.load;  // a copy, so the loader runs unlocked
    lock.unlock();

    std::shared_ptr<void> asset;
    try {
        asset = load(*resolved);
    } catch (const std::exception& error) {
        Log::Error("loader for " + TypeName(type) + " threw on " + Quoted(resolved->file.string()) + ": " +
                   error.what());
    }
    // Covers both a loader that returned null and one whose exception was caught above. Nothing is
    // stored, so the next Load tries again.
    if (!asset) {
        Log::WarningOnce(onceKey, "asset " + Quoted(path) + " of type " + TypeName(type) + ": the loader made nothing from " +
                                      Quoted(resolved->file.string()));
        return nullptr;
    }
    lock.lock();
    // Two threads may have loaded the same file while the lock was dropped. try_emplace keeps
    // whichever asset was stored first, and the later thread gets that one back instead of its
    // own.
    return loaded_.try_emplace(fileKey, std::move(asset)).first->second;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    ContentStore* store = CurrentOrWarn();
    return store != nullptr ? store->LoadText(path) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path) {
    ContentStore* store = CurrentOrWarn();
    return store != nullptr ? store->LoadBytes(path) : std::nullopt;
}

// May return null after the warning, so each caller must test the result before using it. The key
// is fixed, so all Resources calls share one warning.
ContentStore* Resources::CurrentOrWarn() {
    ContentStore* store = ContentStore::Current();
    if (store == nullptr) {
        Log::WarningOnce("storage.content.none", "Resources was used with no content store installed; nothing is loaded");
    }
    return store;
}

}  // namespace engine
