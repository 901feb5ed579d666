/*
 * Turns the play screen's art into templates, whose build functions add renderers, colliders and
 * scripts to a root object. Make works in order of need: the art, then bursts and markers, then
 * the note that refers to them, then the triangle that refers to the note, its target and the
 * tempo line. The build functions capture shared pointers, which keep alive what they use. Get
 * shares one finished set per content store.
 */
#include "scenes/PlayingAssets.h"

#include "chart/TriangleLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "judge/Hit.h"
#include "judge/HitParticle.h"
#include "judge/NoteCollider.h"
#include "judge/NoteScript.h"
#include "scenes/PlayingAnimations.h"
#include "scenes/PlayingGeometry.h"

namespace tovarin::scenes {
namespace {

using engine::GameObject;
using engine::Template;
using TemplatePtr = PlayingAssets::TemplatePtr;
namespace g = geometry;

// Only stores the build function, which runs after the caller has returned, so it must capture
// what it needs by value.
TemplatePtr MakeTemplate(std::string name, std::function<void(GameObject&)> build) {
    return std::make_shared<const Template>(Template{std::move(name), std::move(build)});
}

engine::SpriteRenderer& AddSprite(GameObject& g, const PlayingArt::SpritePtr& sprite, int order) {
    auto& sr = g.AddComponent<engine::SpriteRenderer>();
    if (sprite) sr.sprite = *sprite;
    sr.sortingOrder = order;
    return sr;
}

TemplatePtr Burst(const char* name, std::shared_ptr<const PlayingArt> art, PlayingArt::SpritePtr flare,
                  PlayingArt::SpritePtr ring, std::shared_ptr<const engine::AnimatorController> controller) {
    return MakeTemplate(name, [art, flare, ring, controller](GameObject& root) {
        AddSprite(root, flare, kBurstOrder);
        // The ring must stay the first child: BurstAnimation fades and grows child 0.
        GameObject& child = root.scene().CreateGameObject("Ring", &root.transform());
        child.transform().SetLocalPosition({0, 0.55f, -0.01f});
        AddSprite(child, ring, kBurstOrder + 1);
        // These three find each other on this object: "Done" needs the HitParticle, "Flash" needs
        // the BurstAnimation, and that component's OnEnable needs the Animator, which is therefore
        // added before it.
        root.AddComponent<HitParticle>();
        root.AddComponent<engine::Animator>(controller);
        root.AddComponent<BurstAnimation>();
    });
}

TemplatePtr Marker(const char* name, PlayingArt::SpritePtr sprite) {
    return MakeTemplate(name, [sprite](GameObject& root) {
        AddSprite(root, sprite, kMarkerOrder);
        root.AddComponent<Hit>();
    });
}

TemplatePtr Banner(const char* name, const char* words, PlayingArt::SpritePtr band, engine::Color wordColor,
                   std::shared_ptr<const engine::AnimatorController> controller) {
    // The words are captured as a bare pointer, so they must outlive the template, as the string
    // literals passed in do.
    return MakeTemplate(name, [=](GameObject& root) {
        // Comes first because the next line dereferences the RectTransform without a check.
        engine::EnsureRectTransform(root);
        auto& rt = *root.GetComponent<engine::RectTransform>();
        rt.SetAnchors({0, 0.5f}, {1, 0.5f});
        rt.SetSizeDelta({0, 180});
        rt.SetAnchoredPosition({0, 40});
        auto& image = root.AddComponent<engine::Image>();
        if (band) image.sprite = *band;
        image.raycastTarget = false;
        GameObject& label = engine::CreateUIObject(root.scene(), "Words", &root.transform());
        label.GetComponent<engine::RectTransform>()->StretchToParent();
        auto& text = label.AddComponent<engine::Text>();
        text.SetText(words);
        text.fontSize = 96;
        text.bold = true;
        text.alignment = engine::TextAnchor::MiddleCenter;
        text.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
        text.verticalOverflow = engine::VerticalWrapMode::Overflow;
        text.color = wordColor;
        text.raycastTarget = false;
        root.AddComponent<engine::Animator>(controller);
    });
}

}  // namespace

std::shared_ptr<const PlayingAssets> PlayingAssets::Make() {
    auto a = std::make_shared<PlayingAssets>();
    std::shared_ptr<const PlayingArt> art = PlayingArt::Make();
    a->art = art;

    auto burst = BurstController();
    a->burstTapPerfect = Burst("HitParticle_Tap_Perfect", art, art->burstFlare, art->burstRing, burst);
    a->burstTapGood = Burst("HitParticle_Tap_Good", art, art->burstFlareGood, art->burstRing, burst);
    a->burstTapDoublePerfect = Burst("HitParticle_Tap_Double_Perfect", art, art->burstFlareDouble, art->burstRingDouble, burst);
    a->burstTapDoubleGood = Burst("HitParticle_Tap_Double_Good", art, art->burstFlareGood, art->burstRingDouble, burst);
    a->burstFlick = Burst("HitParticle_Flick", art, art->flickFlare, art->flickRing, burst);
    a->markerTap = Marker("Click_Tap", art->markerTap);
    a->markerFlick = Marker("Click_Flick", art->markerFlick);

    // Captures a copy of the assets made so far, not the shared pointer: the assets own this
    // template, so a pointer back to them would form a cycle that is never freed. Bursts and
    // markers must therefore be set above this line; anything assigned later is still null in the
    // copy.
    a->note = MakeTemplate("Note", [art, bursts = *a](GameObject& root) {
        const PlayingAssets* a = &bursts;
        AddSprite(root, art->tap, 0);
        auto& n = root.AddComponent<NoteScript>();
        n.Sound_Tap = art->tapSound;
        n.Sound_Drag = art->dragSound;
        n.Sound_Flick = art->flickSound;
        n.HitParticle_Tap_Perfect = a->burstTapPerfect;
        n.HitParticle_Tap_Good = a->burstTapGood;
        n.HitParticle_Tap_Double_Perfect = a->burstTapDoublePerfect;
        n.HitParticle_Tap_Double_Good = a->burstTapDoubleGood;
        n.HitParticle_Flick = a->burstFlick;
        n.Click_Tap = a->markerTap;
        n.Click_Flick = a->markerFlick;
        n.Tap = art->tap;
        n.Tap_Double = art->tapDouble;
        n.Flick = art->flick;
        n.Drag = art->drag;
        n.Hold = art->hold;
        n.Hold_Double = art->holdDouble;
        n.TriangleNote = art->triangleNote;
        n.TriangleNote_Double = art->triangleNoteDouble;
    });
    a->target = MakeTemplate("NoteCollider", [](GameObject& root) {
        root.layer = 0;  // the note pass puts it on its kind's layer
        auto& box = root.AddComponent<engine::BoxCollider>();
        box.size = {12, 10, 0};
        root.AddComponent<NoteCollider>();
    });
    a->tempoLine = MakeTemplate("TempoLine", [art](GameObject& root) { AddSprite(root, art->tempoLine, kTempoLineOrder); });

    // Takes the three templates singly, which avoids the same cycle; they must exist by now, or
    // null would be captured.
    a->triangle = MakeTemplate("Triangle", [art, note = a->note, target = a->target,
                                            tempoLine = a->tempoLine](GameObject& root) {
        engine::Scene& s = root.scene();
        root.transform().SetLocalScale({g::kTriangleScale, g::kTriangleScale, 1});
        auto& t = root.AddComponent<TriangleLoader>();
        root.AddComponent<engine::SortingGroup>();
        for (int side = 0; side < 3; ++side) {
            GameObject& holder = s.CreateGameObject("Side" + std::to_string(side), &root.transform());
            holder.transform().SetLocalPosition(g::kHolders[side].position);
            holder.transform().SetLocalEulerAngles({0, 0, g::kHolders[side].zDegrees});
        }
        GameObject& lanes = s.CreateGameObject("Lanes", &root.transform());
        // The triangles share this one mesh. Each fades through its own renderer's colour, so the
        // mesh itself must not be changed for a single triangle.
        lanes.AddComponent<engine::MeshFilter>().mesh = art->lanes;
        auto& mr = lanes.AddComponent<engine::MeshRenderer>();
        mr.sortingOrder = kLanesOrder;
        lanes.AddComponent<LaneTint>();
        s.CreateGameObject("TempoLines", &root.transform());
        // LaneTint finds this object by its name among the children of the lanes' parent, so keep
        // both the name and the level.
        GameObject& picture = s.CreateGameObject("Picture", &root.transform());
        AddSprite(picture, art->judgmentTriangle, kPictureOrder);
        t.NoteObject = note;
        t.NoteColliderObject = target;
        t.TempoLineObject = tempoLine;
    });

    a->bannerAP = Banner("AP", "ALL PERFECT", art->bannerAP, engine::Color{1, 0.93f, 0.7f}, BannerController());
    a->bannerFC = Banner("FC", "FULL COMBO", art->bannerFC, engine::Color{0.85f, 0.97f, 1}, BannerController());
    return a;
}

std::shared_ptr<const PlayingAssets> PlayingAssets::Get() {
    // The store keeps the assets alive; this only remembers which store they were made for.
    static const engine::ContentStore* madeFor = nullptr;
    // Weak, so the assets can go when the store lets go of them instead of lasting until the
    // program ends.
    static std::weak_ptr<const PlayingAssets> made;
    engine::ContentStore* store = engine::ContentStore::Current();
    // With no store nothing is remembered, so each such call draws and synthesizes a whole new
    // set.
    if (!store) return Make();
    // Both tests are needed: assets of an earlier store may still be held elsewhere, and a new
    // store may sit at an old one's address after its assets have gone.
    if (auto existing = made.lock(); existing && madeFor == store) return existing;
    auto assets = Make();
    // Casting const away is legal here because Make created the object as non-const.
    store->Register<PlayingAssets>("Scenes/Playing/Assets", std::const_pointer_cast<PlayingAssets>(assets));
    madeFor = store;
    made = assets;
    return assets;
}

}  // namespace tovarin::scenes
