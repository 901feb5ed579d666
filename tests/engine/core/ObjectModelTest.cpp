/*
 * Covers the object model through a real engine on a headless backend: component life cycle,
 * activation, handles, destruction, lookup, transforms, and scene loading. Recorder components
 * append "id.Hook" to one shared log as the scene calls them, so most order checks compare that
 * log with an expected list. Creation and activation act at once, while Destroy and scene loads
 * requested during play take effect at the end of a frame, so tests check state both before and
 * after calling Frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Shared by the tests in this file; the fixture empties it, and some tests clear it again to look
// at a later phase alone.
std::vector<std::string> g_log;

class Recorder : public Component {
public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}
    void Awake() override { g_log.push_back(id_ + ".Awake"); }
    void OnEnable() override { g_log.push_back(id_ + ".OnEnable"); }
    void Start() override { g_log.push_back(id_ + ".Start"); }
    void Update() override { g_log.push_back(id_ + ".Update"); }
    void LateUpdate() override { g_log.push_back(id_ + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(id_ + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(id_ + ".OnDestroy"); }

private:
    std::string id_;
};

// Records, in Awake, whether its sibling object already exists.
class SeesSibling : public Component {
public:
    bool sawSibling = false;
    // The parent is tested first, since an object at the root has none. "Second" is created after
    // this component is added, so the search succeeds only if Awake was put off.
    void Awake() override { sawSibling = transform().parent() && transform().parent()->Find("Second") != nullptr; }
};

struct EngineFixture : ::testing::Test {
    EngineFixture() : eng(std::make_unique<HeadlessBackend>()) { g_log.clear(); }
    // Looks up the active scene on each call, so after a scene load it gives the new scene; a
    // Scene reference kept across a load would not follow.
    Scene& scene() { return eng.activeScene(); }
    Engine eng;
};

using ObjectModel = EngineFixture;

TEST_F(ObjectModel, LifeCycleRunsInOrderAcrossFrames) {
    GameObject& g = scene().CreateGameObject("A");
    g.AddComponent<Recorder>("a");
    // Awake and OnEnable run inside AddComponent, before any frame; Start waits for the first
    // frame and runs once, ahead of Update.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    eng.Frame();
    eng.Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                               "a.Update", "a.LateUpdate"}));
    g_log.clear();
    scene().Destroy(g);
    EXPECT_TRUE(g.IsAlive()) << "destruction waits for the end of the frame";
    eng.Frame();
    // An object marked for destruction still gets its Update and LateUpdate in that frame, then
    // OnDisable before OnDestroy.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(ObjectModel, InactiveObjectsWakeWhenFirstActivated) {
    GameObject& parent = scene().CreateGameObject("P");
    parent.SetActive(false);
    GameObject& child = scene().CreateGameObject("C", &parent.transform());
    child.AddComponent<Recorder>("c");
    EXPECT_TRUE(g_log.empty());
    // The child's own flag stays true; it is inactive only through its parent, and that is enough
    // to hold back Awake.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    eng.Frame();
    EXPECT_TRUE(g_log.empty()) << "inactive components get no calls";
    parent.SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    // Toggling before any frame shows that Awake is not repeated and that Start still waits for
    // the next frame, where it runs once.
    parent.SetActive(false);
    parent.SetActive(true);
    eng.Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start",
                                               "c.Update", "c.LateUpdate"}));
}

TEST_F(ObjectModel, DisabledComponentWakesButDoesNotEnableOrStart) {
    GameObject& g = scene().CreateGameObject("A");
    // Construction mode puts off Awake and OnEnable until EndConstruction. Without it AddComponent
    // would enable the component at once, before SetEnabled(false) could apply.
    scene().BeginConstruction();
    auto& r = g.AddComponent<Recorder>("a");
    r.SetEnabled(false);
    scene().EndConstruction();
    eng.Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake"}));
    r.SetEnabled(true);
    eng.Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(ObjectModel, InstantiateWakesComponentsOnlyAfterTheWholeHierarchyExists) {
    // The builder fills in the root it is given. It adds the probing component before creating
    // "Second", so waking components at once would leave sawSibling false.
    Template tmpl{"Holder", [](GameObject& root) {
                      GameObject& first = root.scene().CreateGameObject("First", &root.transform());
                      first.AddComponent<SeesSibling>();
                      root.scene().CreateGameObject("Second", &root.transform());
                  }};
    GameObject& parent = scene().CreateGameObject("Parent");
    GameObject& copy = scene().Instantiate(tmpl, &parent.transform());
    EXPECT_EQ(copy.name, "Holder");
    EXPECT_EQ(copy.transform().parent(), &parent.transform());
    auto* probe = copy.GetComponentInChildren<SeesSibling>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->sawSibling);
}

TEST_F(ObjectModel, HandlesTestFalseOnceTheObjectIsGone) {
    GameObject& g = scene().CreateGameObject("A");
    GameObject& child = scene().CreateGameObject("B", &g.transform());
    Handle<GameObject> hg(&g);
    Handle<Recorder> hc(&child.AddComponent<Recorder>("b"));
    scene().Destroy(g);
    // Destroy only schedules the removal, so both handles stay valid until the frame runs.
    EXPECT_TRUE(hg);
    EXPECT_TRUE(hc);
    eng.Frame();
    EXPECT_FALSE(hg);
    EXPECT_FALSE(hc) << "children go with their parent";
    EXPECT_EQ(hc.Get(), nullptr);
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

TEST_F(ObjectModel, DelayedDestroyWaitsForGameTime) {
    eng.SetTargetFrameRate(100);
    GameObject& g = scene().CreateGameObject("A");
    Handle<GameObject> h(&g);
    // At 0.01 s per frame the object is due at frame 50. The test looks after frame 49 (0.49 s)
    // and frame 51 (0.51 s), which leaves room for rounding in the summed time.
    scene().Destroy(g, 0.5f);
    eng.RunFrames(49);
    EXPECT_TRUE(h);
    eng.RunFrames(2);
    EXPECT_FALSE(h);
}

TEST_F(ObjectModel, DestroyingAComponentLeavesItsObject) {
    GameObject& g = scene().CreateGameObject("A");
    Handle<Recorder> h(&g.AddComponent<Recorder>("a"));
    eng.Frame();
    g_log.clear();
    // Passing a component removes just that component; passing a GameObject removes the object
    // with its children.
    scene().Destroy(*h);
    eng.Frame();
    EXPECT_FALSE(h);
    EXPECT_TRUE(g.IsAlive());
    EXPECT_EQ(g.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(ObjectModel, FindByNameAndPathSeesOnlyActiveObjectsUnlessAsked) {
    GameObject& canvas = scene().CreateGameObject("Canvas");
    GameObject& panel = scene().CreateGameObject("Panel", &canvas.transform());
    GameObject& title = scene().CreateGameObject("TitleOfSong", &panel.transform());
    // Scene lookup has two forms: a name with no slash is found at any depth, while a path is
    // followed from a root object, with or without a leading slash.
    EXPECT_EQ(scene().Find("Canvas/Panel/TitleOfSong"), &title);
    EXPECT_EQ(scene().Find("/Canvas/Panel"), &panel);
    EXPECT_EQ(scene().Find("TitleOfSong"), &title);
    EXPECT_EQ(scene().Find("Panel/TitleOfSong"), nullptr) << "a path starts at a root";
    EXPECT_EQ(canvas.transform().Find("Panel/TitleOfSong"), &title.transform());
    // The title's own flag is untouched; its inactive parent is enough to hide it from the scene's
    // Find.
    panel.SetActive(false);
    EXPECT_EQ(scene().Find("TitleOfSong"), nullptr);
    EXPECT_EQ(scene().Find("Canvas/Panel/TitleOfSong"), nullptr);
    EXPECT_EQ(scene().FindIncludingInactive("Canvas/Panel/TitleOfSong"), &title);
    EXPECT_EQ(canvas.transform().Find("Panel/TitleOfSong"), &title.transform()) << "transform paths include inactive";
    EXPECT_EQ(scene().Find(""), nullptr);
    EXPECT_EQ(scene().Find("Nothing"), nullptr);
}

TEST_F(ObjectModel, GetComponentsInChildrenIsDepthFirstInChildOrder) {
    // root(0) -> a(1) -> a1(2), a2(3); b(4, inactive) -> b1(5); c(6)
    GameObject& root = scene().CreateGameObject("root");
    auto make = [&](const char* n, GameObject& p) -> GameObject& { return scene().CreateGameObject(n, &p.transform()); };
    GameObject& a = make("a", root);
    make("a1", a);
    make("a2", a);
    GameObject& b = make("b", root);
    make("b1", b);
    make("c", root);
    // Leaving out inactive objects drops the whole branch: b1 is missing from the second list
    // though its own flag is still on.
    b.SetActive(false);
    auto names = [](const std::vector<Transform*>& ts) {
        std::string s;
        for (auto* t : ts) s += t->gameObject().name + " ";
        return s;
    };
    EXPECT_EQ(names(root.GetComponentsInChildren<Transform>(true)), "root a a1 a2 b b1 c ");
    EXPECT_EQ(names(root.GetComponentsInChildren<Transform>(false)), "root a a1 a2 c ");
    // Moves b in front of a, and its child b1 moves along, since the walk follows the sibling
    // order.
    b.transform().SetSiblingIndex(0);
    EXPECT_EQ(names(root.GetComponentsInChildren<Transform>(true)), "root b b1 a a1 a2 c ");
}

TEST_F(ObjectModel, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        int updates = 0;
        void Update() override {
            // The counter limits this to the first Update; otherwise a new Recorder would be added
            // each frame.
            if (updates++ == 0) gameObject().AddComponent<Recorder>("late");
        }
    };
    GameObject& g = scene().CreateGameObject("A");
    g.AddComponent<Spawner>();
    eng.Frame();  // Spawner starts and, in its first Update, adds the Recorder
    // The new component wakes and is enabled inside Update, but gets no Start, Update or
    // LateUpdate in the rest of that frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    eng.Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "late.Update",
                                               "late.LateUpdate"}));
}

TEST_F(ObjectModel, SetParentKeepsWorldPlacementOrLocalValues) {
    GameObject& p = scene().CreateGameObject("P");
    p.transform().SetLocalPosition({10, 0, 0});
    p.transform().SetLocalScale({2, 2, 2});
    GameObject& c = scene().CreateGameObject("C");
    c.transform().SetLocalPosition({4, 0, 0});
    // By default the world placement is kept, so the local values are recomputed: (4 - 10) / 2 =
    // -3 for x, and 1 / 2 = 0.5 for the scale.
    c.transform().SetParent(&p.transform());
    EXPECT_NEAR(c.transform().position().x, 4, 1e-5);
    EXPECT_NEAR(c.transform().localPosition().x, -3, 1e-5);
    EXPECT_NEAR(c.transform().localScale().x, 0.5, 1e-6);
    // With false the local values are kept instead, so local x = -3 now becomes world x = -3.
    c.transform().SetParent(nullptr, false);
    EXPECT_NEAR(c.transform().position().x, -3, 1e-5);
    EXPECT_EQ(scene().RootTransforms().size(), 2u);
    // P becomes a child of C first, so the next call would put C below its own child; C must stay
    // a root.
    p.transform().SetParent(&c.transform());
    c.transform().SetParent(&p.transform());  // would make a cycle: refused
    EXPECT_EQ(c.transform().parent(), nullptr);
}

struct ScenesFixture : EngineFixture {
    ScenesFixture() {
        // Registered without an index, the scenes are numbered in order: "First" is 0 and "Second"
        // is 1.
        eng.scenes().Register("First", [](Scene& s) { s.CreateGameObject("One").AddComponent<Recorder>("one"); });
        eng.scenes().Register("Second", [](Scene& s) { s.CreateGameObject("Two").AddComponent<Recorder>("two"); });
    }
};

using SceneLoading = ScenesFixture;

TEST_F(SceneLoading, LoadByNameOrIndexReplacesEveryObjectAtTheEndOfTheFrame) {
    ASSERT_TRUE(eng.scenes().LoadNow("First"));
    EXPECT_EQ(scene().name(), "First");
    EXPECT_EQ(scene().buildIndex(), 0);
    // Kept as a handle because the load destroys this object, and a plain reference could not be
    // tested afterwards.
    Handle<GameObject> one(scene().Find("One"));
    eng.Frame();
    g_log.clear();
    EXPECT_TRUE(Scenes::LoadScene(1));
    EXPECT_EQ(scene().name(), "First") << "the load waits for the end of the frame";
    eng.Frame();
    EXPECT_FALSE(one);
    EXPECT_EQ(scene().name(), "Second");
    EXPECT_EQ(scene().buildIndex(), 1);
    EXPECT_EQ(scene().Find("One"), nullptr);
    ASSERT_NE(scene().Find("Two"), nullptr);
    // The old scene still gets its full frame and is torn down before the new scene's objects
    // wake. "Two" has no Start yet; that belongs to the next frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"one.Update", "one.LateUpdate", "one.OnDisable", "one.OnDestroy",
                                               "two.Awake", "two.OnEnable"}));
}

TEST_F(SceneLoading, UnknownScenesAreRefusedWithAMessage) {
    LogCapture log;
    EXPECT_FALSE(Scenes::LoadScene("Missing"));
    // Only indices 0 and 1 exist here. A refused request returns false, leaves no load pending and
    // names the scene or index in the log.
    EXPECT_FALSE(Scenes::LoadScene(7));
    EXPECT_FALSE(eng.scenes().hasPendingLoad());
    EXPECT_TRUE(log.Contains("\"Missing\""));
    EXPECT_TRUE(log.Contains("build index 7"));
}

TEST_F(SceneLoading, ShutdownDestroysTheSceneOnce) {
    ASSERT_TRUE(eng.scenes().LoadNow("First"));
    g_log.clear();
    eng.Shutdown();
    // The second call must add nothing to the log. No frame has run, so the list holds no Start or
    // Update either.
    eng.Shutdown();
    EXPECT_EQ(g_log, (std::vector<std::string>{"one.OnDisable", "one.OnDestroy"}));
}

}  // namespace

namespace {

TEST_F(ObjectModel, AnInactiveComponentActivatedDuringATemplateBuildWakesWhenTheBuildEnds) {
    GameObject& waiting = scene().CreateGameObject("Waiting");
    waiting.SetActive(false);
    waiting.AddComponent<Recorder>("w");
    // Activates an object outside the template while the build is in progress. Its waking must be
    // neither lost nor doubled: one Awake and one OnEnable are in the log once Instantiate
    // returns.
    Template tmpl{"Opener", [&waiting](GameObject&) { waiting.SetActive(true); }};
    scene().Instantiate(tmpl);
    EXPECT_EQ(g_log, (std::vector<std::string>{"w.Awake", "w.OnEnable"}));
}

}  // namespace

namespace {

struct LoadsNowFromUpdate : Component {
    void Update() override {
        Engine::Current().scenes().LoadNow("Second");  // must not destroy this component now
        // Uses this component after the load call, so the load must not have destroyed it; the
        // logged name shows which scene is still active.
        g_log.push_back("after-load-call:" + scene().name());
    }
};

TEST_F(SceneLoading, LoadNowDuringAFrameWaitsForTheEndOfTheFrame) {
    ASSERT_TRUE(eng.scenes().LoadNow("First"));
    // Added after "First" is loaded, so the loader belongs to the scene that its own Update asks
    // to replace.
    scene().CreateGameObject("loader").AddComponent<LoadsNowFromUpdate>();
    g_log.clear();
    LogCapture log;
    eng.Frame();
    EXPECT_EQ(scene().name(), "Second");
    // Searches for one entry because the log also holds the Recorder events of both scenes.
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "after-load-call:First"), g_log.end());
    EXPECT_TRUE(log.Contains("end of the frame"));
}

}  // namespace
