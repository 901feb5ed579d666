/*
 * Runs the content store against a real folder tree with files that differ just in case or
 * extension, two overlay folders and symbolic links that stay inside or lead outside the root. The
 * fixture writes the origin of nearly every file into its contents, so a test can tell from the
 * loaded text which file was chosen. Lookup comes first: case-insensitive matching, tie-breaking,
 * overlay order and refusals. Typed assets build on it, with loaders, a cache, registrations and
 * the release of unused assets. The last tests cover the process-wide current store and the choice
 * of root folders.
 */
#include "engine/storage/ContentStore.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/core/Log.h"
#include "engine/storage/StorageTestUtil.h"
#include "engine/storage/TextUtil.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteRaw;

// Each test gets its own temporary tree, built in SetUp and owned by the TempDir member. Tests may
// add files freely without affecting one another.
class ContentStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Warnings given once are remembered outside the store, so the memory is cleared here;
        // otherwise an earlier test could use up a warning that a later one counts.
        Log::ResetOnce();
        const fs::path root = this->root();
        // Names such as Item.json, item.json and ITEM.bin live side by side, which needs a
        // case-sensitive file system. On another one they would overwrite each other and the
        // tie-breaking tests would lose their meaning.
        for (const char* file : {"Charts/Demo/song/Easy.json", "Charts/Demo/song/Hard.txt", "Charts/Demo/audio.ogg",
                                 "Charts/Demo/audio.json", "NEO/Track.json", "Neo/track.json", "dup/Item.json",
                                 "dup/item.json", "dup/Item.txt", "dup/ITEM.bin", "README", "multi.part.name.txt"}) {
            WriteRaw(root / file, std::string("root:") + file);
        }
        // Three bytes of UTF-8 byte order mark precede five letters, so the file has 8 bytes but
        // its text is "hello".
        WriteRaw(root / "bom.txt", "\xEF\xBB\xBFhello");
        // The overlay uses lower-case names on purpose, so that finding its file for
        // "Charts/Demo/song/Easy" also proves that case is ignored there.
        WriteRaw(overlay() / "charts/demo/song/easy.json", "overlay:easy");
        WriteRaw(dir / "second" / "Charts/Demo/song/Easy.json", "second:easy");
        WriteRaw(dir / "second" / "Charts/Demo/song/Hard.txt", "second:hard");
        WriteRaw(dir / "outside" / "secret.txt", "secret");
        // A relative link target is resolved from the folder that holds the link, so "../outside"
        // leaves the content root but stays within the temporary folder.
        fs::create_symlink("../outside/secret.txt", root / "link.txt");
        fs::create_directory_symlink("../outside", root / "escape");
        fs::create_symlink("Charts/Demo/song/Hard.txt", root / "inner.txt");
    }

    fs::path root() const { return dir / "content"; }
    fs::path overlay() const { return dir / "overlay"; }
    // The file `path` resolves to, relative to the temporary folder; "" when nothing is found.
    std::string Found(const ContentStore& store, std::string_view path,
                      std::span<const std::string> extensions = {}) const {
        // The store must outlive the call, but the result is an owned value that is reduced to
        // text before returning.
        std::optional<ResolvedAsset> asset = store.Resolve(path, extensions);
        if (!asset) return {};
        // lexically_relative compares text without touching the disk, so the base is made
        // canonical to match the resolved path even when the temporary folder is reached through a
        // link.
        return asset->file.lexically_relative(fs::canonical(dir.path())).string();
    }

    TempDir dir;
};

TEST_F(ContentStoreTest, FindsFilesByPathWithoutExtensionIgnoringCase) {
    const ContentStore store(root());
    struct Case {
        const char* request;
        const char* expected;
    };
    // A request names a file without its last extension. "multi.part.name" therefore finds
    // multi.part.name.txt, while "Hard.txt" finds nothing because it would need a further
    // extension. Backslashes, doubled slashes and "." components are normalised away, a folder
    // does not count as a match, and a link inside the root yields the file it points to.
    const Case cases[] = {
        {"Charts/Demo/song/Hard", "content/Charts/Demo/song/Hard.txt"},
        {"charts/DEMO/Song/hARD", "content/Charts/Demo/song/Hard.txt"},
        {"Charts\\Demo\\song\\Hard", "content/Charts/Demo/song/Hard.txt"},
        {"./Charts//Demo/./song/Hard", "content/Charts/Demo/song/Hard.txt"},
        {"README", "content/README"},
        {"multi.part.name", "content/multi.part.name.txt"},
        {"inner", "content/Charts/Demo/song/Hard.txt"},
        {"Charts/Demo/song/Missing", ""},
        {"Charts/Demo/song", ""},
        {"Charts/Demo/song/Hard.txt", ""},
        {"Charts/Demo/song/Hard/x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Found(store, c.request), c.expected) << c.request;
}

TEST_F(ContentStoreTest, ChoosesDeterministicallyAmongCaseAndExtensionTwins) {
    const ContentStore store(root());
    const std::vector<std::string> textFirst = {".txt", ".json"};
    const std::vector<std::string> audio = {"OGG", "wav"};  // normalised to ".ogg", ".wav"
    struct Case {
        const char* request;
        // The spans refer to the vectors above without copying them, so those must live as long as
        // the table. An empty span accepts every extension.
        std::span<const std::string> extensions;
        const char* expected;
    };
    // Three rules apply in order: exact case of the whole path, the position of the extension in
    // the list, then byte order. For "DUP/ITEM" without a list nothing matches exactly and upper
    // case sorts before lower case, so ITEM.bin wins. With the list ".bin" is not accepted and
    // ".txt" comes first, so Item.txt wins.
    const Case cases[] = {
        {"dup/Item", {}, "content/dup/Item.json"},          // exact case, then smaller name
        {"dup/item", {}, "content/dup/item.json"},          // the only exact-case match
        {"DUP/ITEM", {}, "content/dup/ITEM.bin"},           // none exact: smallest by bytes
        {"dup/Item", textFirst, "content/dup/Item.txt"},    // exact case, then extension order
        {"DUP/ITEM", textFirst, "content/dup/Item.txt"},    // extension order before bytes
        {"dup/item", textFirst, "content/dup/item.json"},   // exact case before extension order
        {"Neo/track", {}, "content/Neo/track.json"},        // folders count for exact case
        {"neo/TRACK", {}, "content/NEO/Track.json"},
        {"Charts/Demo/audio", audio, "content/Charts/Demo/audio.ogg"},
    };
    for (const Case& c : cases) EXPECT_EQ(Found(store, c.request, c.extensions), c.expected) << c.request;
}

TEST_F(ContentStoreTest, OverlaysAreSearchedFirstInTheOrderGiven) {
    const ContentStore store(root(), {overlay(), dir / "second"});
    // Folder order outranks exact case: the lower-case overlay file is taken although the second
    // folder has a file spelled exactly as requested.
    EXPECT_EQ(Found(store, "Charts/Demo/song/Easy"), "overlay/charts/demo/song/easy.json");
    // The first overlay has the song folder but no Hard file, so the search moves on to the next
    // folder instead of stopping there.
    EXPECT_EQ(Found(store, "Charts/Demo/song/Hard"), "second/Charts/Demo/song/Hard.txt");
    // Neither overlay has this file, so the root decides, and audio.json comes before audio.ogg by
    // bytes.
    EXPECT_EQ(Found(store, "Charts/Demo/audio"), "content/Charts/Demo/audio.json");
    const ContentStore reversed(root(), {dir / "second", overlay()});
    EXPECT_EQ(Found(reversed, "Charts/Demo/song/Easy"), "second/Charts/Demo/song/Easy.json");
}

TEST_F(ContentStoreTest, RefusesPathsThatLeaveTheRoot) {
    const ContentStore store(root(), {overlay()});
    struct Case {
        // The request is a std::string because one case contains a NUL byte, which a plain C
        // string could not carry past that point.
        std::string request;
        const char* reason;
    };
    // The first seven cases can be refused from the text alone. The two link cases look harmless
    // as text and show up as outside the root once the symbolic link is followed.
    const Case cases[] = {
        {"../outside/secret", "'..' components are not allowed"},
        {"Charts/../../outside/secret", "'..' components are not allowed"},
        {"/etc/passwd", "absolute paths are not allowed"},
        {"\\etc\\passwd", "absolute paths are not allowed"},
        {std::string("Charts\0/x", 9), "NUL byte"},
        {"", "the path is empty"},
        {"Charts/", "names a folder"},
        {"link", "outside the content root"},
        {"escape/secret", "outside the content root"},
    };
    for (const Case& c : cases) {
        // A new capture for each case starts the counts at zero.
        LogCapture log;
        EXPECT_FALSE(store.ResolvePath(c.request).has_value()) << c.request;
        EXPECT_FALSE(store.LoadText(c.request).has_value()) << c.request;
        // Both calls report the refusal, giving two errors: unlike the warning for a file that is
        // not found, this message is not limited to one per path.
        EXPECT_EQ(log.Count(LogLevel::Error), 2) << log.Text();
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "a refusal is not a missing file: " << log.Text();
        EXPECT_TRUE(log.Contains("content path " + Quoted(c.request) + " refused")) << log.Text();
        EXPECT_TRUE(log.Contains(c.reason)) << log.Text();
    }
}

TEST_F(ContentStoreTest, LoadsTextAndBytes) {
    const ContentStore store(root());
    EXPECT_EQ(store.LoadText("Charts/Demo/song/hard"), std::optional<std::string>("root:Charts/Demo/song/Hard.txt"));
    // Reading as text drops the byte order mark, while LoadBytes below returns the full 3 + 5
    // bytes.
    EXPECT_EQ(store.LoadText("bom"), std::optional<std::string>("hello"));
    const std::optional<std::vector<std::uint8_t>> bytes = store.LoadBytes("bom");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), 8u) << "bytes come unchanged";

    LogCapture log;
    EXPECT_FALSE(store.LoadText("Charts/Nope").has_value());
    EXPECT_FALSE(store.LoadText("charts/nope").has_value());
    // The two requests differ just in case and count as the same path for the warning, which
    // quotes the spelling used first.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Text();
    EXPECT_TRUE(log.Contains("'Charts/Nope' not found in '" + root().string() + "'")) << log.Text();
}

TEST_F(ContentStoreTest, ListingsAreCachedUntilCleared) {
    ContentStore store(root());
    // This miss makes the store read and remember the folder listing, so the file created next
    // stays invisible until the cache is cleared.
    EXPECT_EQ(Found(store, "Charts/Demo/song/Normal"), "");
    WriteRaw(root() / "Charts/Demo/song/Normal.json", "{}");
    EXPECT_EQ(Found(store, "Charts/Demo/song/Normal"), "") << "the folder listing was read again";
    store.ClearCache();
    EXPECT_EQ(Found(store, "Charts/Demo/song/Normal"), "content/Charts/Demo/song/Normal.json");
}

// Keeps the text and the extension of the file it came from, so that a test can see both which
// file was read and which extension was chosen.
struct TextAsset {
    std::string text;
    std::string extension;
};
struct Sound {
    std::string file;
};
// No loader is registered for this type in these tests, so an object of it can be obtained solely
// through Register.
struct Unloadable {};

TEST_F(ContentStoreTest, TypedAssetsUseLoadersCachesAndRegistrations) {
    ContentStore store(root());
    int textLoads = 0;
    // The counter records real loader runs, which separates a cached result from a fresh load. The
    // extension list given with the loader is also an order of preference, here ".json" before
    // ".txt".
    store.RegisterLoader<TextAsset>(
        [&textLoads](const ResolvedAsset& asset) -> std::shared_ptr<TextAsset> {
            ++textLoads;
            Result<std::string> text = asset.ReadText();
            if (!text) return nullptr;
            return std::make_shared<TextAsset>(TextAsset{*text, asset.extension});
        },
        {".json", ".txt"});
    store.RegisterLoader<Sound>(
        [](const ResolvedAsset& asset) { return std::make_shared<Sound>(Sound{asset.file.filename().string()}); },
        {".ogg", ".wav", ".flac"});

    const std::shared_ptr<TextAsset> easy = store.Load<TextAsset>("Charts/Demo/song/Easy");
    ASSERT_NE(easy, nullptr);
    EXPECT_EQ(easy->text, "root:Charts/Demo/song/Easy.json");
    EXPECT_EQ(easy->extension, ".json");
    // Comparing the pointers shows that the very same object comes back, not an equal copy.
    EXPECT_EQ(store.Load<TextAsset>("charts/demo/SONG/easy"), easy) << "one cached asset per case-folded path";
    EXPECT_EQ(textLoads, 1);
    // Which file a spelling finds does not depend on what was loaded before.
    EXPECT_EQ(store.Load<TextAsset>("dup/item")->text, "root:dup/item.json");
    // No spelling matches exactly, so the loader's order picks ".json" and byte order puts
    // Item.json before item.json.
    EXPECT_EQ(store.Load<TextAsset>("DUP/ITEM")->text, "root:dup/Item.json");
    // Two spellings that lead to the same file share one object, although the store resolves them
    // by different rules.
    EXPECT_EQ(store.Load<TextAsset>("dup/Item"), store.Load<TextAsset>("DUP/ITEM"));
    // The three runs are Easy.json, item.json and Item.json; the other requests were answered from
    // the cache.
    EXPECT_EQ(textLoads, 3);

    const std::shared_ptr<Sound> audio = store.Load<Sound>("Charts/Demo/audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->file, "audio.ogg") << "the loader's extensions decide between audio.ogg and audio.json";
    EXPECT_EQ(store.Load<TextAsset>("Charts/Demo/audio")->text, "root:Charts/Demo/audio.json");

    // Registered assets win over files and are found by any case of their path.
    auto custom = std::make_shared<TextAsset>(TextAsset{"made in code", ""});
    // The file asset for this path is already cached, so this also proves that a registration
    // takes precedence over the cache.
    EXPECT_TRUE(store.Register<TextAsset>("CHARTS/demo/song/EASY", custom));
    EXPECT_EQ(store.Load<TextAsset>("Charts/Demo/song/Easy"), custom);
    auto generated = std::make_shared<Unloadable>();
    EXPECT_TRUE(store.Register<Unloadable>("Generated/Sprite", generated));
    EXPECT_EQ(store.Load<Unloadable>("generated/sprite"), generated);
    {
        LogCapture log;
        // The path is registered for Unloadable alone, and no file has that name, so the same path
        // yields nothing and a warning for TextAsset.
        EXPECT_EQ(store.Load<TextAsset>("generated/sprite"), nullptr) << "registrations are per type";
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
    // Registering a null pointer removes the registration. The file asset loaded earlier was still
    // cached behind it and comes back.
    EXPECT_TRUE(store.Register<TextAsset>("Charts/Demo/song/Easy", nullptr));
    EXPECT_EQ(store.Load<TextAsset>("Charts/Demo/song/Easy"), easy);

    store.ClearCache();
    // The test still holds the old object, so its address cannot be reused and a different pointer
    // proves a new load.
    EXPECT_NE(store.Load<TextAsset>("Charts/Demo/song/Easy"), easy) << "ClearCache drops loaded assets";
    EXPECT_EQ(store.Load<Unloadable>("generated/sprite"), generated) << "ClearCache keeps registered assets";
    // The fourth run was audio.json above, the fifth is the reload of Easy.json after the cache
    // was cleared.
    EXPECT_EQ(textLoads, 5);
}

TEST_F(ContentStoreTest, FailedLoadsWarnOnceNamingPathAndType) {
    ContentStore store(root());
    int calls = 0;
    // Without an extension list the loader accepts any file, even README, which has no extension.
    // It returns null to stand for a file that cannot be turned into an asset.
    store.RegisterLoader<TextAsset>([&calls](const ResolvedAsset&) -> std::shared_ptr<TextAsset> {
        ++calls;
        return nullptr;
    });
    store.RegisterLoader<Sound>([](const ResolvedAsset&) { return std::make_shared<Sound>(); }, {".ogg"});
    LogCapture log;
    // The three requests fail for three reasons: no file with an accepted extension, no loader for
    // the type, and a loader that returned null. Repeating them separates what is retried from
    // what is reported again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store.Load<Sound>("Charts/Demo/song/Easy"), nullptr);
        EXPECT_EQ(store.Load<Unloadable>("README"), nullptr);
        EXPECT_EQ(store.Load<TextAsset>("README"), nullptr);
    }
    EXPECT_EQ(calls, 3) << "a failed load is not cached";
    // Nine failed loads leave three warnings, one for each combination of path and type.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3) << log.Text();
    EXPECT_TRUE(log.Contains("asset 'Charts/Demo/song/Easy' of type engine::(anonymous namespace)::Sound not found"))
        << log.Text();
    EXPECT_TRUE(log.Contains("(accepting .ogg)")) << log.Text();
    EXPECT_TRUE(log.Contains("cannot load 'README' as engine::(anonymous namespace)::Unloadable: no loader"))
        << log.Text();
    EXPECT_TRUE(log.Contains("the loader made nothing from")) << log.Text();
}

TEST_F(ContentStoreTest, LoadersMayLoadOtherAssets) {
    ContentStore store(root());
    // Storing the asset's path in the object reveals the form the loader receives, which the check
    // at the end shows to be lower case.
    store.RegisterLoader<Sound>([](const ResolvedAsset& a) { return std::make_shared<Sound>(Sound{a.path}); }, {".ogg"});
    store.RegisterLoader<TextAsset>(
        [&store](const ResolvedAsset& asset) {
            // This call enters the store while an outer Load on it is still running, so the store
            // must not hold a lock or an iterator that a nested load would block or invalidate.
            std::shared_ptr<Sound> sound = store.Load<Sound>("Charts/Demo/audio");
            return std::make_shared<TextAsset>(TextAsset{sound ? sound->file : "", asset.extension});
        },
        {".json"});
    const std::shared_ptr<TextAsset> chart = store.Load<TextAsset>("Charts/Demo/song/Easy");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->text, "charts/demo/audio");
}

TEST_F(ContentStoreTest, ReleasingUnusedAssetsFreesWhatOnlyTheStoreHolds) {
    // A chart holds the sound it loaded, as a sprite holds its texture.
    struct Chart {
        std::shared_ptr<Sound> sound;
    };
    ContentStore store(root());
    int soundLoads = 0;
    store.RegisterLoader<Sound>([&soundLoads](const ResolvedAsset& a) {
        ++soundLoads;
        return std::make_shared<Sound>(Sound{a.path});
    }, {".ogg"});
    store.RegisterLoader<Chart>([&store](const ResolvedAsset&) {
        // Both charts ask for the same path, so they share one cached Sound, which then has the
        // cache and the charts as owners.
        return std::make_shared<Chart>(Chart{store.Load<Sound>("Charts/Demo/audio")});
    }, {".json"});
    auto registered = std::make_shared<Sound>(Sound{"registered"});
    store.Register<Sound>("Given", registered);

    std::shared_ptr<Chart> held = store.Load<Chart>("Charts/Demo/song/Easy");
    // Weak pointers let the test observe when the objects die without keeping them alive itself.
    std::weak_ptr<Sound> heldSound = held->sound;
    // The shared pointer returned by Load ends with this statement, leaving the store as the sole
    // owner of this chart.
    std::weak_ptr<Chart> dropped = store.Load<Chart>("NEO/Track");
    // From here the store alone holds the registered sound, the situation in which a cached asset
    // would be released.
    registered.reset();
    EXPECT_EQ(soundLoads, 1) << "one sound shared by both charts";

    // The shared sound survives this call because the chart still held by the test owns it too.
    EXPECT_EQ(store.ReleaseUnused(), 1u) << "only the chart nobody holds";
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(store.Load<Chart>("Charts/Demo/song/Easy"), held) << "a held asset stays cached";
    EXPECT_NE(store.Load<Sound>("Given"), nullptr) << "registrations are not released";

    held.reset();
    // Dropping the chart takes away the sound's last owner outside the cache. One call must
    // therefore look again after releasing something, or it would return 1 and leave the sound
    // behind.
    EXPECT_EQ(store.ReleaseUnused(), 2u) << "the chart, then the sound only it held";
    EXPECT_TRUE(heldSound.expired());
    EXPECT_NE(store.Load<Sound>("Charts/Demo/audio"), nullptr);
    EXPECT_EQ(soundLoads, 2) << "a released asset is read again";
}

TEST_F(ContentStoreTest, ResourcesFacadeUsesTheInstalledStore) {
    LogCapture log;
    // The current store is shared by the whole process, so it is cleared explicitly instead of
    // relying on what ran before.
    ContentStore::SetCurrent(nullptr);
    EXPECT_FALSE(Resources::LoadText("README").has_value());
    EXPECT_EQ(Resources::Load<TextAsset>("README"), nullptr);
    // Two calls without an installed store produce one warning between them.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    {
        // The inner block ends the store's life while it is still installed, which is what the
        // check after the block needs.
        ContentStore store(root());
        store.RegisterLoader<TextAsset>([](const ResolvedAsset& a) { return std::make_shared<TextAsset>(TextAsset{"", a.extension}); });
        // The facade gets a plain pointer and the store stays owned by this block.
        ContentStore::SetCurrent(&store);
        EXPECT_EQ(Resources::LoadText("readme"), std::optional<std::string>("root:README"));
        EXPECT_TRUE(Resources::LoadBytes("readme").has_value());
        ASSERT_NE(Resources::Load<TextAsset>("Charts/Demo/song/Hard"), nullptr);
        EXPECT_EQ(Resources::Load<TextAsset>("Charts/Demo/song/Hard")->extension, ".txt");
    }
    EXPECT_EQ(ContentStore::Current(), nullptr) << "a destroyed store stayed installed";
}

TEST_F(ContentStoreTest, ContentRootsComeFromTheCommandLineOrTheFirstExistingCandidate) {
    // The first candidate does not exist in the tree, so the choice must skip it and stop at the
    // second, although the third exists as well.
    const std::vector<fs::path> candidates = {dir / "build" / "content", root(), overlay()};
    Result<ContentRoots> chosen = ChooseContentRoots(CommandLine(std::vector<std::string>{}), candidates);
    ASSERT_TRUE(chosen.ok()) << chosen.error();
    EXPECT_EQ(chosen->root, fs::canonical(root()));
    EXPECT_TRUE(chosen->overlays.empty());

    // An explicit root wins over the candidates. The overlays keep the order of the command line
    // across both spellings, and the comparison expects canonical paths.
    Result<ContentRoots> given = ChooseContentRoots(
        CommandLine({"--content", overlay().string(), "--content-overlay", (dir / "second").string(),
                     "--content-overlay=" + root().string()}),
        candidates);
    ASSERT_TRUE(given.ok()) << given.error();
    EXPECT_EQ(given->root, fs::canonical(overlay()));
    EXPECT_EQ(given->overlays, (std::vector<fs::path>{fs::canonical(dir / "second"), fs::canonical(root())}));

    // When no candidate exists, the error lists those tried, in order and separated by commas.
    Result<ContentRoots> none = ChooseContentRoots(CommandLine(std::vector<std::string>{}),
                                                   std::vector<fs::path>{dir / "a", dir / "b"});
    ASSERT_FALSE(none.ok());
    EXPECT_NE(none.error().find(Quoted((dir / "a").string()) + ", " + Quoted((dir / "b").string())), std::string::npos)
        << none.error();
    // A folder named explicitly must exist. Falling back to a candidate would hide a mistyped
    // path, and the candidates passed here do include folders that exist.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--content", (dir / "nope").string()},
          std::vector<std::string>{"--content-overlay", (dir / "nope").string()}}) {
        Result<ContentRoots> bad = ChooseContentRoots(CommandLine(args), candidates);
        ASSERT_FALSE(bad.ok());
        // The searched text is also the start of " given with --content-overlay", so one check
        // fits both options.
        EXPECT_NE(bad.error().find(Quoted((dir / "nope").string()) + " given with --content"), std::string::npos)
            << bad.error();
    }
}

}  // namespace
}  // namespace engine
