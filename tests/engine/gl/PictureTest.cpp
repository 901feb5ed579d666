// Pictures drawn offscreen by the GL ES renderer, compared with stored references (small, so
// they stay cheap to draw in software and to keep in the repository).
#include <gtest/gtest.h>

#include "GlTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Halving the coordinates makes squares of 2x2 texels, so the default size of 8 gives four squares
// each way. The lower sum is even at texel (0, 0), which therefore gets colour b. Point filtering
// keeps the edges hard when the texture is enlarged.
std::shared_ptr<Texture> Checker(Color a, Color b, int size = 8) {
    auto t = Texture::Create("checker", size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, ((x / 2 + y / 2) % 2) ? a : b);
    t->filterMode = FilterMode::Point;
    return t;
}

// Placed at z = -10 without rotation, the camera looks along +z, so objects at z = 0 are in front
// of it and those with a larger z are further away.
Camera& MakeCamera(Scene& scene, Color background) {
    GameObject& g = scene.CreateGameObject("Main Camera");
    g.tag = "MainCamera";
    g.transform().SetPosition({0, 0, -10});
    Camera& cam = g.AddComponent<Camera>();
    cam.backgroundColor = background;
    return cam;
}

// One value serves as both anchors and the pivot, so the box is held by the matching corner or
// edge of its parent and pos is the offset from there. For the anchor (1, 1), an offset of (-4,
// -4) leaves a gap of 4 at the top and right. Because the two anchors coincide, the size delta is
// the full size.
RectTransform& UiBox(Scene& scene, const char* name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject& g = CreateUIObject(scene, name, &parent);
    RectTransform& rt = EnsureRectTransform(g);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetAnchoredPosition(pos);
    rt.SetSizeDelta(size);
    return rt;
}

TEST(Picture, SpritesMeshesLinesAndUserInterface) {
    auto backend = test::MakeOffscreenBackend(160, 90);
    ASSERT_TRUE(backend);
    // The engine takes over the backend, so the local pointer is empty from here on and the
    // picture is read through Graphics instead.
    Engine eng(std::move(backend));
    Scene& scene = eng.activeScene();
    MakeCamera(scene, Color{0.10f, 0.12f, 0.22f, 1});
    auto checker = Checker(Color{1, 0.55f, 0.1f}, Color::White());

    // Two overlapping sprites: the later sorting order is drawn on top, tinted and translucent.
    GameObject& back = scene.CreateGameObject("back");
    back.transform().SetPosition({-3.2f, 0.8f, 0});
    auto& sb = back.AddComponent<SpriteRenderer>();
    // At 3 pixels per unit the 8-pixel checker is about 2.7 units wide, enough for the front
    // sprite to overlap it.
    sb.sprite = Sprite::Create(checker, std::nullopt, {0.5f, 0.5f}, 3);
    sb.sortingOrder = 1;
    GameObject& front = scene.CreateGameObject("front");
    front.transform().SetPosition({-2.2f, 0.2f, 0});
    front.transform().SetEulerAngles({0, 0, 30});
    auto& sf = front.AddComponent<SpriteRenderer>();
    sf.sprite = Sprite::Create(nullptr, Rect{0, 0, 200, 120});
    sf.color = Color{0.2f, 0.9f, 0.4f, 0.7f};
    sf.sortingOrder = 2;

    // A three-quarter ring (the progress ring's shape) and a grid plane below.
    GameObject& ring = scene.CreateGameObject("ring");
    ring.transform().SetPosition({2.8f, 0.8f, 0});
    // The sweep of -270 degrees out of 360 is what leaves a quarter of the ring open.
    ring.AddComponent<MeshFilter>().mesh = std::make_shared<Mesh>(Mesh::Ring(0.9f, 1.4f, 48, 90, -270));
    auto& rr = ring.AddComponent<MeshRenderer>();
    rr.material = Material::Create("Unlit", Color{0.9f, 0.2f, 0.8f});
    rr.material->transparent = false;
    GameObject& grid = scene.CreateGameObject("grid");
    // A z of 4 puts the grid behind the sprites, ring and line, which all lie at z = 0.
    grid.transform().SetPosition({0, -3, 4});
    grid.AddComponent<MeshFilter>().mesh = std::make_shared<Mesh>(Mesh::GridPlane({10, 8}, 4, 4));
    auto& gr = grid.AddComponent<MeshRenderer>();
    gr.material = Material::Create("Unlit");
    gr.material->mainTexture = Checker(Color{0.3f, 0.3f, 0.35f}, Color{0.6f, 0.6f, 0.7f});

    GameObject& lineObject = scene.CreateGameObject("line");
    auto& line = lineObject.AddComponent<LineRenderer>();
    line.SetPositions(std::vector<Vector3>{{-5, -2.2f, 0}, {-2, -1.2f, 0}, {1, -2.2f, 0}, {4, -1.2f, 0}});
    line.startWidth = 0.15f;
    line.endWidth = 0.4f;
    line.startColor = Color{1, 1, 0.2f};
    line.endColor = Color{1, 0.2f, 0.2f};

    // The UI: a label with rich text, a solid image, a radial fill and a raw image.
    GameObject& canvasObject = CreateUIObject(scene, "Canvas");
    canvasObject.AddComponent<Canvas>();
    Transform& root = canvasObject.transform();
    RectTransform& label = UiBox(scene, "Label", root, {0, 1}, {4, -2}, {150, 24});
    auto& text = label.gameObject().AddComponent<Text>();
    text.fontSize = 14;
    text.SetText("<b>Tov</b>arin <color=#50FF60>中文</color>");
    text.color = Color{1, 1, 1, 1};
    UiBox(scene, "Solid", root, {1, 1}, {-4, -4}, {16, 10}).gameObject().AddComponent<Image>().color = Color{0.9f, 0.1f, 0.1f};
    RectTransform& fillBox = UiBox(scene, "Fill", root, {1, 0}, {-4, 4}, {24, 24});
    auto& fill = fillBox.gameObject().AddComponent<Image>();
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Radial360;
    fill.fillOrigin = kRadialOriginTop;
    // The amount is set after the type, method and origin, and 0.6 of a full turn covers 216
    // degrees, so the edge of the fill falls at a slant rather than along an axis.
    fill.SetFillAmount(0.6f);
    fill.color = Color{0.95f, 0.95f, 0.3f};
    RectTransform& rawBox = UiBox(scene, "Raw", root, {0, 0}, {4, 4}, {20, 20});
    rawBox.gameObject().AddComponent<RawImage>().texture = checker;

    // One frame is enough, since the whole scene is set up beforehand. The pixels must be read
    // after it, and the statistics below describe this same frame.
    eng.Frame();
    auto picture = Graphics::ReadPixels(nullptr);
    ASSERT_TRUE(picture);
    // Allows 16 levels per channel and 40 stray pixels out of the 160 * 90 = 14,400, which leaves
    // room for small differences along edges but not for a missing object.
    EXPECT_TRUE(test::MatchesPicture(*picture, "scene", 16, 40));
    // An upper limit rather than an exact count, so better batching still passes while a loss of
    // batching is noticed.
    EXPECT_LE(Graphics::lastFrameStats().drawCalls, 14) << "sprites, meshes, line and UI batches";
}

}  // namespace
}  // namespace engine
