/*
 * Turns canvases into quads, fans and meshes queued in the device's batches. DrawOverlay and
 * CameraUnits pick the canvases that sort by themselves and put them in order; DrawUnit then walks
 * the transform tree of one canvas and hands its graphics to the drawer for their type. DrawUnit
 * sets toClip_, inCamera_ and unit_ for the helpers below it, so those helpers depend on a walk
 * being under way. The clip rectangle travels down the tree as an argument instead. Both public
 * draw methods flush before they return, so nothing of a unit stays queued behind later work.
 */
#include "engine/gl/UiDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/font/Font.h"
#include "engine/gl/DrawGeometry.h"
#include "engine/gl/GlDevice.h"
#include "engine/gl/GlyphAtlas.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/LayerMask.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/Utf8.h"

namespace engine {
namespace {

// Maps target pixels, with the origin at the lower left, to clip space: on a 1280 pixel wide
// target x = 0 gives -1, x = 640 gives 0 and x = 1280 gives 1. A zero size counts as 1 to avoid a
// division by zero.
Matrix4x4 ScreenToClip(int w, int h) {
    Matrix4x4 m;
    m.m[0][0] = 2.0f / static_cast<float>(std::max(w, 1));
    m.m[0][3] = -1;
    m.m[1][1] = 2.0f / static_cast<float>(std::max(h, 1));
    m.m[1][3] = -1;
    m.m[2][2] = 0;  // canvases draw in hierarchy order, not by depth
    return m;
}

// The length of a matrix column is how far one local unit along that axis reaches after the
// transform, so it reads the scale even when the object is rotated.
float AxisLength(const Matrix4x4& m, int column) {
    return std::sqrt(m.m[0][column] * m.m[0][column] + m.m[1][column] * m.m[1][column] +
                     m.m[2][column] * m.m[2][column]);
}

// Looked up on the first call and then held by the static pointer, so the raw pointer StateFor
// takes from it stays valid between draws.
const std::shared_ptr<Shader>& UiShader() {
    static const std::shared_ptr<Shader> s = Shader::Find(Shader::kUI);
    return s;
}

/// A stable insertion sort: a scene has few canvases, and it needs no buffer.
template <class T, class Less>
void SortFew(std::vector<T>& v, Less less) {
    // Everything before `it` is already sorted; the rotate moves *it to its place there.
    // upper_bound puts it after its equals, which keeps their order: 1, 3, 2 becomes 1, 2, 3 in
    // the last step.
    for (auto it = v.begin(); it != v.end(); ++it) std::rotate(std::upper_bound(v.begin(), it, *it, less), it, it + 1);
}

}  // namespace

void UiDrawer::DrawOverlay(Scene& scene) {
    std::vector<Canvas*>& units = overlayUnits_;
    units.clear();
    Canvas::EnabledCanvases(scene, canvases_);
    for (Canvas* c : canvases_) {
        // A canvas that sorts with another one is skipped here, because Walk reaches it from the
        // unit it belongs to; adding it would draw it twice.
        if (&c->sortingCanvas() != c) continue;
        Canvas& root = c->rootCanvas();
        RenderMode mode = root.renderMode;
        if (mode == RenderMode::ScreenSpaceOverlay || (mode == RenderMode::ScreenSpaceCamera && !root.eventCamera()))
            units.push_back(c);
    }
    // Equal canvases keep the order EnabledCanvases gave them, since the sort is stable.
    SortFew(units, [](const Canvas* a, const Canvas* b) {
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        return a->sortingOrder < b->sortingOrder;
    });
    const GlDevice::Target& t = device_.active();
    const Matrix4x4 toClip = ScreenToClip(t.width, t.height);
    for (Canvas* c : units) DrawUnit(*c, toClip, false);
    device_.Flush();
}

void UiDrawer::CameraUnits(Scene& scene, Camera& camera, std::vector<Unit>& units) {
    units.clear();
    const Matrix4x4 view = camera.worldToCameraMatrix();
    Canvas::EnabledCanvases(scene, canvases_);
    for (Canvas* c : canvases_) {
        // As in DrawOverlay, only canvases that are their own sorting canvas become units. The
        // mode and the camera are read from the root, so a nested unit follows its root's
        // settings.
        if (&c->sortingCanvas() != c) continue;
        Canvas& root = c->rootCanvas();
        float depth = 0;
        if (root.renderMode == RenderMode::ScreenSpaceCamera && root.eventCamera() == &camera) {
            // Units of one camera canvas all get the same depth, so among themselves only layer,
            // order and list position decide.
            depth = root.planeDistance;
        } else if (root.renderMode == RenderMode::WorldSpace &&
                   LayerMask::Contains(camera.cullingMask, root.gameObject().layer)) {
            depth = view.MultiplyPoint3x4(c->transform().position()).z;
        } else {
            // Skips overlay canvases, canvases of other cameras and world canvases on culled
            // layers. A camera canvas without an event camera also ends here and is picked up by
            // DrawOverlay.
            continue;
        }
        units.push_back({c, c->sortingLayer, c->sortingOrder, depth});
    }
    SortFew(units, [](const Unit& a, const Unit& b) {
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        // Depth only breaks ties of layer and order: the larger depth comes first, so nearer
        // canvases paint over farther ones.
        return a.depth > b.depth;
    });
}

void UiDrawer::DrawCameraUnit(const Unit& unit, const Matrix4x4& viewProjection) {
    DrawUnit(*unit.canvas, viewProjection, true);
    // Sends the unit's batches now, so what the caller draws next in the pass lands after them.
    device_.Flush();
}

void UiDrawer::DrawUnit(Canvas& unit, const Matrix4x4& toClip, bool inCamera) {
    toClip_ = toClip;
    inCamera_ = inCamera;
    unit_ = &unit;
    Walk(unit.transform(), true, std::nullopt);
    // unit_ is only meaningful during the walk; DrawText checks it before use.
    unit_ = nullptr;
}

// Projects the local origin and the point one unit up, then measures the distance between them in
// pixels. Clip space spans 2 units, hence the half: a vertical difference of 0.1 on a 1080 pixel
// high target gives 0.1 * 0.5 * 1080 = 54 pixels.
std::optional<float> UiDrawer::ProjectedUnitPixels(const Matrix4x4& m) const {
    const GlDevice::Target& target = device_.active();
    const Vector3 o = m.MultiplyPoint3x4({0, 0, 0}), up = m.MultiplyPoint3x4({0, 1, 0});
    const Vector4 a = toClip_.Multiply({o.x, o.y, o.z, 1}), b = toClip_.Multiply({up.x, up.y, up.z, 1});
    // The negated comparison also rejects NaN, which a plain w <= 1e-6f would let through.
    if (!(a.w > 1e-6f) || !(b.w > 1e-6f)) return std::nullopt;  // behind the camera
    const float dx = (b.x / b.w - a.x / a.w) * 0.5f * static_cast<float>(target.width);
    const float dy = (b.y / b.w - a.y / a.w) * 0.5f * static_cast<float>(target.height);
    const float pixels = std::sqrt(dx * dx + dy * dy);
    // A unit seen exactly end-on covers no pixels; returning nothing lets DrawText keep the scale
    // it took from the matrix.
    if (!std::isfinite(pixels) || pixels <= 0) return std::nullopt;
    return pixels;
}

// Returns x, y, width and height in target pixels: the box around the projected corners, cut by
// the outer clip. A rotated mask therefore clips to its upright bounding box, not to its own
// outline.
UiDrawer::Clip UiDrawer::ClipOf(const Transform& t, const RectTransform& rt, const Clip& outer) const {
    (void)t;
    const GlDevice::Target& target = device_.active();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector3& w : rt.GetWorldCorners()) {
        Vector4 c = toClip_.Multiply({w.x, w.y, w.z, 1});
        if (!(c.w > 1e-6f)) return outer;  // behind the camera: no usable clip
        float px = static_cast<float>(target.x) + (c.x / c.w * 0.5f + 0.5f) * static_cast<float>(target.width);
        float py = static_cast<float>(target.y) + (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(target.height);
        x0 = std::min(x0, px);
        y0 = std::min(y0, py);
        x1 = std::max(x1, px);
        y1 = std::max(y1, py);
    }
    // Rounds outwards, so pixels the mask covers only in part are kept: 10.4 to 20.2 becomes 10 to
    // 21.
    int ix0 = static_cast<int>(std::floor(x0)), iy0 = static_cast<int>(std::floor(y0));
    int ix1 = static_cast<int>(std::ceil(x1)), iy1 = static_cast<int>(std::ceil(y1));
    if (outer) {
        const auto& o = *outer;
        ix0 = std::max(ix0, o[0]);
        iy0 = std::max(iy0, o[1]);
        ix1 = std::min(ix1, o[0] + o[2]);
        iy1 = std::min(iy1, o[1] + o[3]);
    }
    // Rectangles that do not meet would give a negative size. With an outer clip of 0 to 100 and a
    // mask of 120 to 150, the width is 100 - 120, raised to 0, and Walk stops there.
    return std::array<int, 4>{ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
}

// Draws an object's own graphics before its children, so children and later siblings paint on top.
// `clip` is a copy, so a mask narrows it for this subtree and leaves the siblings alone.
void UiDrawer::Walk(Transform& t, bool unitRoot, Clip clip) {
    GameObject& g = t.gameObject();
    if (!g.activeSelf()) return;
    RectTransform* rt = FindRectTransform(g);
    if (rt) {
        const UIComponents& ui = rt->uiComponents();
        for (Canvas* c : ui.canvases) {
            if (!c->enabled()) return;  // a disabled canvas hides what is below it
            // unitRoot is true only for the call from DrawUnit; without it the unit's own canvas
            // would end its walk at once.
            if (!unitRoot && c->overrideSorting) return;  // drawn as a unit of its own
        }
        if (ui.mask && ui.mask->enabled()) {
            // Set before the graphics below, so a mask also clips the graphics on its own object.
            clip = ClipOf(t, *rt, clip);
            if ((*clip)[2] <= 0 || (*clip)[3] <= 0) return;
        }
        for (Graphic* graphic : ui.graphics)
            if (graphic->enabled()) DrawGraphic(*graphic, clip);
        for (const RectTransform::Child& child : rt->children()) Walk(*child.transform, false, clip);
    } else {
        // An object without a RectTransform draws nothing itself, but its children may still hold
        // UI and inherit the clip unchanged.
        for (Transform* child : t.children()) Walk(*child, false, clip);
    }
}

void UiDrawer::DrawGraphic(Graphic& g, const Clip& clip) {
    // Fully transparent graphics return before the hooks run, so they do not pay for preparing a
    // picture either.
    if (g.EffectiveColor().a <= 0) return;
    // Components that prepare the picture just before it is drawn (blurs of what is behind).
    for (const auto& c : g.gameObject().components())
        if (auto* hook = dynamic_cast<WillRenderObject*>(c.get()); hook && c->enabled()) {
            // The hook may read what is behind the graphic, so everything batched so far has to
            // reach the target first.
            device_.Flush();
            hook->OnWillRenderObject();
        }
    if (auto* text = dynamic_cast<Text*>(&g))
        DrawText(*text, clip);
    else if (auto* image = dynamic_cast<Image*>(&g))
        DrawImage(*image, clip);
    else if (auto* raw = dynamic_cast<RawImage*>(&g))
        DrawRawImage(*raw, clip);
    else if (auto* mesh = dynamic_cast<MeshGraphic*>(&g))
        DrawMeshGraphic(*mesh, clip);
}

namespace {

// Gathers what decides whether draws can share a batch. The material's shader replaces the
// fallback only if it is found; otherwise the fallback stays while the material is still passed
// on.
GlDevice::DrawState StateFor(GlDevice& device, const Graphic& g, GLuint texture, Vector4 texel,
                             const std::shared_ptr<Shader>& fallback, bool inCamera, const Matrix4x4& toClip,
                             const std::optional<std::array<int, 4>>& clip) {
    GlDevice::DrawState st;
    st.shader = fallback.get();
    if (g.material)
        if (auto s = Shader::Find(g.material->shader)) st.shader = s.get();
    st.material = g.material.get();
    st.texture = texture;
    st.texelSize = texel;
    // The blend of the first pass counts for the whole draw, and a shader that leaves it at
    // Default gets alpha blending.
    st.blend = st.shader->passes[0].blend == ShaderBlend::Default ? ShaderBlend::Alpha : st.shader->passes[0].blend;
    // In a camera's pass the scene's depth can hide the UI; overlays ignore depth.
    st.depthTest = inCamera;
    st.scissor = clip;
    st.matrix = toClip;
    (void)device;
    return st;
}

}  // namespace

void UiDrawer::PlainWhite(GLuint& texture, Rect& uv) {
    // Plain rectangles sample the atlas' solid block, so they batch with the text around them.
    if (GlyphAtlas* atlas = device_.atlas()) {
        // whiteTexture comes first because it creates the solid block on first use. The zero-sized
        // uv makes every corner sample one point, the centre of texel 1 (1.5 / 1024). Without an
        // atlas the caller's values stay as they are.
        texture = atlas->whiteTexture();
        Vector2 w = atlas->whiteUv();
        uv = {w.x, w.y, 0, 0};
    }
}

void UiDrawer::DrawImage(Image& image, const Clip& clip) {
    const Color color = image.EffectiveColor();
    const RectTransform& rt = image.rectTransform();
    const Matrix4x4& m = image.transform().localToWorldMatrix();
    Rect r = rt.rect();
    if (OutsideView(toClip_, m, r)) return;
    const Sprite* sprite = image.sprite ? &*image.sprite : nullptr;
    Rect uv{0, 0, 1, 1};
    GLuint texture = device_.resources().white();
    Vector4 texel{1, 1, 1, 1};
    // An image with a material keeps the plain white texture and the full 0 to 1 uv, since its
    // shader may need coordinates that vary across the rectangle.
    if ((!sprite || !sprite->texture) && !image.material) PlainWhite(texture, uv);
    if (sprite) {
        if (sprite->texture) uv = sprite->uvRect();
        if (sprite->texture) {
            texture = device_.resources().TextureId(*sprite->texture);
            texel = device_.TexelSize(*sprite->texture);
        }
        // Sliced images are left out because their parts are laid out by SlicedParts; the height
        // check guards the division.
        if (image.preserveAspect && image.type != ImageType::Sliced && sprite->rect.height > 0) r = FitAspect(r, sprite->rect.width / sprite->rect.height);
    }
    DrawGeometry& geo = device_.Batch(StateFor(device_, image, texture, texel, UiShader(), inCamera_, toClip_, clip));
    const auto c = PackColor(color);
    if (image.type == ImageType::Sliced) {
        // All parts share the texture, so they join the batch of the UI around them.
        for (const SlicePart& part : SlicedParts(image, uv)) geo.AddQuad(m, part.local, part.uv, c);
        return;
    }
    const float f = image.fillAmount();
    if (image.type != ImageType::Filled || f >= 1) {
        geo.AddQuad(m, r, uv, c);
        return;
    }
    if (f <= 0) return;
    switch (image.fillMethod) {
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            const bool horizontal = image.fillMethod == FillMethod::Horizontal;
            const bool fromFar = image.fillOrigin == 1;
            Rect part = r, partUv = uv;
            // Position and uv shrink by the same fraction, so the picture is uncovered and not
            // squeezed. For x = 0, width 200, f = 0.25 and the far origin, the part covers 150 to
            // 200 and uv 0.75 to 1.
            if (horizontal) {
                part.width *= f;
                partUv.width *= f;
                if (fromFar) {
                    part.x = r.xMax() - part.width;
                    partUv.x = uv.xMax() - partUv.width;
                }
            } else {
                part.height *= f;
                partUv.height *= f;
                if (fromFar) {
                    part.y = r.yMax() - part.height;
                    partUv.y = uv.yMax() - partUv.height;
                }
            }
            geo.AddQuad(m, part, partUv, c);
            return;
        }
        default: {
            // Fan points are fractions of the rectangle, so one point serves both position and uv:
            // (0.5, 0.5) in a 200 x 100 rectangle at the origin becomes (100, 50) and the middle
            // of the uv area.
            std::vector<Vector2> fan = RadialFillFan(image);
            std::vector<Vector2> points, uvs;
            for (Vector2 p : fan) {
                points.push_back({r.x + p.x * r.width, r.y + p.y * r.height});
                uvs.push_back({uv.x + p.x * uv.width, uv.y + p.y * uv.height});
            }
            geo.AddFan(m, points, uvs, c);
            return;
        }
    }
}

void UiDrawer::DrawRawImage(RawImage& image, const Clip& clip) {
    if (OutsideView(toClip_, image.transform().localToWorldMatrix(), image.rectTransform().rect())) return;
    GLuint texture = device_.resources().white();
    Vector4 texel{1, 1, 1, 1};
    // The image's own uv area holds unless neither texture nor material is set; then PlainWhite
    // replaces it with the solid block's point.
    Rect uv = image.uvRect;
    if (image.texture) {
        texture = device_.resources().TextureId(*image.texture);
        texel = device_.TexelSize(*image.texture);
    } else if (!image.material) {
        PlainWhite(texture, uv);
    }
    DrawGeometry& geo = device_.Batch(StateFor(device_, image, texture, texel, UiShader(), inCamera_, toClip_, clip));
    geo.AddQuad(image.transform().localToWorldMatrix(), image.rectTransform().rect(), uv,
                PackColor(image.EffectiveColor()));
}

void UiDrawer::DrawMeshGraphic(MeshGraphic& graphic, const Clip& clip) {
    const UIMesh& mesh = graphic.mesh();
    // Leaves before any texture is uploaded or batch opened for a mesh without triangles.
    if (mesh.indices.empty()) return;
    GLuint texture = device_.resources().white();
    Vector4 texel{1, 1, 1, 1};
    Rect uv{0, 0, 1, 1};
    if (auto tex = graphic.mainTexture()) {
        texture = device_.resources().TextureId(*tex);
        texel = device_.TexelSize(*tex);
    } else if (!graphic.material) {
        PlainWhite(texture, uv);
    }
    DrawGeometry& geo = device_.Batch(StateFor(device_, graphic, texture, texel, UiShader(), inCamera_, toClip_, clip));
    geo.AddMesh(graphic.transform().localToWorldMatrix(), mesh, uv, graphic.EffectiveColor());
}

void UiDrawer::DrawText(Text& text, const Clip& clip) {
    GlyphAtlas* atlas = device_.atlas();
    if (!atlas) {
        if (!text.text().empty()) Log::WarningOnce("gl-nofont", "no font is loaded; text is not drawn");
        return;
    }
    // The layout gives the positions in canvas units; the atlas only supplies bitmaps, scaled back
    // to those units below.
    const TextLayout& layout = text.Layout();
    if (layout.lines.empty()) return;
    Font& font = atlas->font();
    const Matrix4x4& m = text.transform().localToWorldMatrix();
    // The size the lines were laid out at: smaller than fontSize when the text shrank to fit.
    const float fontSize = layout.fontSize > 0 ? layout.fontSize : static_cast<float>(std::max(text.fontSize, 1));
    {
        // Out of view (the line boxes with a font size of room for glyphs that overhang):
        // not drawn, and its glyphs are not rasterised.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const TextLine& line : layout.lines) {
            x0 = std::min(x0, line.topLeft.x);
            x1 = std::max(x1, line.topLeft.x + line.width);
            y0 = std::min(y0, line.topLeft.y - line.height);
            y1 = std::max(y1, line.topLeft.y);
        }
        if (OutsideView(toClip_, m, {x0 - fontSize, y0 - fontSize, x1 - x0 + 2 * fontSize, y1 - y0 + 2 * fontSize})) return;
    }
    // Pixels per canvas unit where the text lands, so glyphs are rasterised at the size they show.
    float pixelsPerUnit = AxisLength(m, 1);
    if (inCamera_ && unit_) {
        Canvas& root = unit_->rootCanvas();
        if (root.effectiveRenderMode() == RenderMode::WorldSpace) {
            // World units have no fixed pixel size: measure one canvas unit of the text's height
            // where the camera shows it, as a text far away or scaled down must not be drawn
            // from tiny glyphs.
            if (std::optional<float> shown = ProjectedUnitPixels(m)) pixelsPerUnit = *shown;
        } else {
            // Dividing by the root's axis leaves the text's scale within its canvas, which the
            // scale factor turns into pixels: a text axis of 0.02, a root axis of 0.01 and a
            // factor of 1.5 give 3 pixels per unit.
            float rootAxis = AxisLength(root.transform().localToWorldMatrix(), 1);
            pixelsPerUnit = root.effectiveScaleFactor() * (rootAxis > 0 ? pixelsPerUnit / rootAxis : 1.0f);
        }
    }
    // Whole sizes limit how many versions of a glyph the atlas holds. Font size 20 at 1.5 pixels
    // per unit gives 30.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * pixelsPerUnit)), 4, 256);
    // Turns bitmap pixels back into canvas units, 20 / 30 in that case. When the size is clamped,
    // the text keeps its size on screen and only its sharpness changes: 400 held to 256 gives k =
    // 1.5625.
    const float k = fontSize / static_cast<float>(pixelSize);
    const float ascent = font.Ascent(fontSize);
    const FontMetrics& metrics = text.metrics ? *text.metrics : DefaultFontMetrics();
    const Color base = text.EffectiveColor();

    for (const TextLine& line : layout.lines) {
        float pen = line.topLeft.x;
        // Spare line height is split evenly above and below. With the top at 0, an ascent of 16, a
        // font line height of 24 and a line of 30, the baseline is at -16 - 3 = -19.
        const float baseline = line.topLeft.y - ascent - (line.height - font.LineHeight(fontSize)) * 0.5f;
        for (const TextRun& run : line.runs) {
            // A run's colour replaces the text's colour, but its alpha is multiplied by the
            // text's, so fading the text fades coloured runs too.
            Color c = run.color ? Color{run.color->r, run.color->g, run.color->b, run.color->a * base.a} : base;
            const auto packed = PackColor(c);
            for (std::size_t pos = 0; pos < run.text.size();) {
                char32_t cp = utf8::Next(run.text, pos);
                if (cp == '\n') continue;
                // The reference is used up before the next Get, which may empty the pages and
                // leave it dangling.
                const AtlasGlyph& glyph = atlas->Get(cp, pixelSize, run.bold);
                if (glyph.texture) {
                    // Built for each glyph because neighbours may sit on different atlas pages.
                    GlDevice::DrawState st = StateFor(device_, text, glyph.texture,
                                                      {1.0f / GlyphAtlas::kPageSize, 1.0f / GlyphAtlas::kPageSize,
                                                       GlyphAtlas::kPageSize, GlyphAtlas::kPageSize},
                                                      UiShader(), inCamera_, toClip_, clip);
                    const float w = static_cast<float>(glyph.width) * k, h = static_cast<float>(glyph.height) * k;
                    const float x = pen + static_cast<float>(glyph.left) * k;
                    const float top = baseline + static_cast<float>(glyph.top) * k;
                    // Atlas rows run from the top down while the quad's y runs up, so v starts at
                    // the lower edge and has a negative height: a glyph at 0.25 with height 0.125
                    // goes from 0.375 back to 0.25.
                    Rect uv{glyph.uv.x, glyph.uv.yMax(), glyph.uv.width, -glyph.uv.height};
                    device_.Batch(st).AddQuad(m, {x, top - h, w, h}, uv, packed);
                }
                // Blank glyphs move the pen as well. The advance comes from the metrics at the
                // laid-out size, so rounding the pixel size does not shift the letters.
                pen += metrics.Advance(cp, fontSize, run.bold);
            }
        }
    }
}

}  // namespace engine
