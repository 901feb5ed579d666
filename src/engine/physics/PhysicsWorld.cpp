#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace engine {
namespace {

// Bounds tolerance: a fraction of the box's largest extent, plus the rounding error of taking
// the ray origin into local space (a few float epsilons of the magnitudes summed there, which
// matters for small boxes far from the origin). Below kParallel of the largest local direction
// component an axis counts as parallel to the ray (cos 90 degrees is about 4e-8 in float).
constexpr float kSkin = 1e-5f;
constexpr float kRounding = 4 * std::numeric_limits<float>::epsilon();
constexpr float kParallel = 1e-6f;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }

Transform& RaycastHit::transform() const { return collider->transform(); }

void PhysicsWorld::Add(BoxCollider& c) {
    if (c.slot_ >= 0) return;
    if (c.serial_ == 0) c.serial_ = nextSerial_++;
    c.slot_ = static_cast<std::int32_t>(entries_.size());
    Entry e{};
    e.collider = &c;
    e.transform = &c.transform();
    e.object = &c.gameObject();
    e.serial = c.serial_;
    e.cached = false;
    entries_.push_back(e);
}

void PhysicsWorld::Remove(BoxCollider& c) {
    if (c.slot_ < 0) return;
    auto slot = static_cast<std::size_t>(c.slot_);
    if (slot + 1 != entries_.size()) {
        entries_[slot] = entries_.back();
        entries_[slot].collider->slot_ = static_cast<std::int32_t>(slot);
    }
    entries_.pop_back();
    c.slot_ = -1;
}

std::optional<PhysicsWorld::Cast> PhysicsWorld::Prepare(const Ray& ray, float maxDistance, int layerMask) {
    if (!Finite(ray.origin) || !Finite(ray.direction)) {
        Log::WarningOnce("physics-ray-finite", "raycast: the ray's origin or direction is not finite; nothing is hit");
        return std::nullopt;
    }
    float len = ray.direction.Magnitude();
    if (!(len > 1e-12f)) {
        Log::WarningOnce("physics-ray-zero", "raycast: the ray's direction is zero; nothing is hit");
        return std::nullopt;
    }
    if (!(maxDistance >= 0)) {
        Log::WarningOnce("physics-ray-max", "raycast: maxDistance " + std::to_string(maxDistance) +
                                                " is negative or NaN; nothing is hit");
        return std::nullopt;
    }
    Vector3 o = ray.origin;
    float reach = std::max({std::fabs(o.x), std::fabs(o.y), std::fabs(o.z)});
    return Cast{o, ray.direction / len, maxDistance, layerMask, reach};
}

void PhysicsWorld::Rebuild(Entry& e, const Matrix4x4& w) {
    const BoxCollider& box = *e.collider;
    e.world = w;
    e.center = box.center;
    e.size = box.size;
    e.cached = true;
    Vector3 size = box.size;
    if (size.x < 0 || size.y < 0 || size.z < 0) {
        Log::WarningOnce("physics-box-size-" + e.object->name,
                         "BoxCollider on \"" + e.object->name + "\" has a negative size; using its absolute value");
        size = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
    }
    Vector3 col[3] = {{w.m[0][0], w.m[1][0], w.m[2][0]}, {w.m[0][1], w.m[1][1], w.m[2][1]},
                      {w.m[0][2], w.m[1][2], w.m[2][2]}};
    // An axis scaled to zero flattens the box onto the other two. Such an axis gets a stand-in
    // direction so the matrix can be inverted, and the box zero extent on it.
    std::uint8_t flatAxes = 0;
    for (int k = 0; k < 3; ++k)
        if (col[k].SqrMagnitude() < 1e-12f) flatAxes |= static_cast<std::uint8_t>(1u << k);
    int flatCount = (flatAxes & 1) + ((flatAxes >> 1) & 1) + ((flatAxes >> 2) & 1);
    if (flatCount == 2) {
        int keep = (flatAxes & 1) == 0 ? 0 : ((flatAxes & 2) == 0 ? 1 : 2);
        Vector3 a = col[keep].Normalized();
        Vector3 b = Vector3::Cross(a, std::fabs(a.x) < 0.9f ? Vector3::Right() : Vector3::Up()).Normalized();
        col[(keep + 1) % 3] = b;
        col[(keep + 2) % 3] = Vector3::Cross(a, b);
    } else if (flatCount == 1) {
        int k = (flatAxes & 1) ? 0 : ((flatAxes & 2) ? 1 : 2);
        col[k] = Vector3::Cross(col[(k + 1) % 3], col[(k + 2) % 3]).Normalized();
    }
    Vector3 r0 = Vector3::Cross(col[1], col[2]);
    Vector3 r1 = Vector3::Cross(col[2], col[0]);
    Vector3 r2 = Vector3::Cross(col[0], col[1]);
    float det = Vector3::Dot(col[0], r0);
    float scale = col[0].Magnitude() * col[1].Magnitude() * col[2].Magnitude();
    e.hittable = flatCount < 3 && std::isfinite(det) && std::fabs(det) > 1e-6f * scale;
    if (!e.hittable) return;
    Vector3 t{w.m[0][3], w.m[1][3], w.m[2][3]};
    const Vector3 rows[3] = {r0 / det, r1 / det, r2 / det};
    float extent = 0;
    Vector3 half;
    for (int k = 0; k < 3; ++k) {
        e.toLocal[k][0] = rows[k].x;
        e.toLocal[k][1] = rows[k].y;
        e.toLocal[k][2] = rows[k].z;
        e.toLocal[k][3] = -Vector3::Dot(rows[k], t);
        bool flat = (flatAxes >> k) & 1u;
        e.lo[k] = flat ? 0 : box.center[k] - size[k] * 0.5f;
        e.hi[k] = flat ? 0 : box.center[k] + size[k] * 0.5f;
        half[k] = flat ? 0 : size[k] * 0.5f;
        extent = std::max(extent, e.hi[k] - e.lo[k]);
    }
    e.skin = kSkin * extent;
    // The farthest corner from the centre bounds the sphere; parallelepipeds need all four
    // diagonals. Slack covers the skin (in world units) and rounding.
    Vector3 localCenter{(e.lo[0] + e.hi[0]) * 0.5f, (e.lo[1] + e.hi[1]) * 0.5f, (e.lo[2] + e.hi[2]) * 0.5f};
    e.sphereCenter = t + col[0] * localCenter.x + col[1] * localCenter.y + col[2] * localCenter.z;
    Vector3 a = col[0] * half.x, b = col[1] * half.y, c = col[2] * half.z;
    float radius = std::max(std::max((a + b + c).Magnitude(), (a + b - c).Magnitude()),
                            std::max((a - b + c).Magnitude(), (a - b - c).Magnitude()));
    float colMax = std::max({col[0].Magnitude(), col[1].Magnitude(), col[2].Magnitude()});
    e.sphereRadius = radius * (1 + 1e-4f) + 2 * e.skin * colMax;
    e.sphereReach = std::max({std::fabs(e.sphereCenter.x), std::fabs(e.sphereCenter.y), std::fabs(e.sphereCenter.z)});
}

std::optional<PhysicsWorld::BoxHit> PhysicsWorld::Intersect(Entry& e, const Cast& c, float limit) {
    const Matrix4x4& w = e.transform->localToWorldMatrix();
    const BoxCollider& box = *e.collider;
    if (!e.cached || std::memcmp(&w, &e.world, sizeof(Matrix4x4)) != 0 || !(box.center == e.center) ||
        !(box.size == e.size))
        Rebuild(e, w);
    if (!e.hittable) return std::nullopt;

    // Bounding sphere first: most boxes are nowhere near the ray. The cross product gives the
    // distance to the ray's line without the cancellation of |v|^2 - along^2.
    const Vector3 v = e.sphereCenter - c.origin;
    const float along = Vector3::Dot(v, c.direction);
    const float r = e.sphereRadius + kRounding * 8 * (e.sphereReach + c.originReach);
    if (along + r < 0 || along - r > limit) return std::nullopt;
    if (Vector3::Cross(v, c.direction).SqrMagnitude() > r * r) return std::nullopt;

    float o[3], d[3], rounding[3];
    float dMax = 0;
    for (int k = 0; k < 3; ++k) {
        const float* m = e.toLocal[k];
        o[k] = m[0] * c.origin.x + m[1] * c.origin.y + m[2] * c.origin.z + m[3];
        rounding[k] = kRounding * (std::fabs(m[0] * c.origin.x) + std::fabs(m[1] * c.origin.y) +
                                   std::fabs(m[2] * c.origin.z) + std::fabs(m[3]));
        d[k] = m[0] * c.direction.x + m[1] * c.direction.y + m[2] * c.direction.z;
        dMax = std::max(dMax, std::fabs(d[k]));
    }
    if (!(dMax > 0)) return std::nullopt;
    const float parallel = kParallel * dMax;

    // Slabs: the exact entry gives the reported distance and face, the interval widened by the
    // tolerance decides whether the ray hits at all.
    float enter = -PhysicsWorld::kInfinity;
    float enterWide = -PhysicsWorld::kInfinity, exitWide = PhysicsWorld::kInfinity;
    int axis = -1;
    float sign = 0;
    for (int k = 0; k < 3; ++k) {
        const float eps = e.skin + rounding[k];
        if (std::fabs(d[k]) <= parallel) {
            if (o[k] < e.lo[k] - eps || o[k] > e.hi[k] + eps) return std::nullopt;
            continue;
        }
        // The direction, not the order of t0 and t1, names the face entered: a flat slab has
        // t0 == t1 and is still entered from the side the ray comes from.
        const float inv = 1.0f / d[k];
        float t0 = (e.lo[k] - o[k]) * inv, t1 = (e.hi[k] - o[k]) * inv;
        float w0 = (e.lo[k] - eps - o[k]) * inv, w1 = (e.hi[k] + eps - o[k]) * inv;
        float s = -1;
        if (d[k] < 0) {
            std::swap(t0, t1);
            std::swap(w0, w1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = k;
            sign = s;
        }
        enterWide = std::max(enterWide, w0);
        exitWide = std::min(exitWide, w1);
    }
    if (enterWide > exitWide || exitWide < 0) return std::nullopt;
    if (enter <= 0) return BoxHit{0, -1, 0};  // starts inside or on the surface
    float dist = std::min(enter, exitWide);
    if (dist > c.maxDistance) return std::nullopt;
    return BoxHit{dist, axis, sign};
}

RaycastHit PhysicsWorld::MakeHit(const Entry& e, const Cast& c, const BoxHit& h) {
    RaycastHit hit;
    hit.collider = e.collider;
    hit.distance = h.distance;
    hit.point = c.origin + c.direction * h.distance;
    if (h.axis < 0) {
        hit.normal = -c.direction;
    } else {
        // Row k of the world-to-local matrix is the world gradient of local coordinate k: the
        // face normal, also under non-uniform scale.
        const float* r = e.toLocal[h.axis];
        hit.normal = (Vector3{r[0], r[1], r[2]} * h.sign).Normalized();
    }
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    std::optional<Cast> cast = Prepare(ray, maxDistance, layerMask);
    if (!cast) return std::nullopt;
    const Entry* best = nullptr;
    BoxHit bestHit{};
    for (Entry& e : entries_) {
        if (!LayerMask::Contains(layerMask, e.object->layer)) continue;
        // Boxes starting beyond the best hit so far cannot win (equal distances still can).
        std::optional<BoxHit> h = Intersect(e, *cast, best ? bestHit.distance : cast->maxDistance);
        if (!h) continue;
        if (!best || h->distance < bestHit.distance || (h->distance == bestHit.distance && e.serial < best->serial)) {
            best = &e;
            bestHit = *h;
        }
    }
    if (!best) return std::nullopt;
    return MakeHit(*best, *cast, bestHit);
}

std::size_t PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask, std::vector<RaycastHit>& out) {
    out.clear();
    std::optional<Cast> cast = Prepare(ray, maxDistance, layerMask);
    if (!cast) return 0;
    for (Entry& e : entries_) {
        if (!LayerMask::Contains(layerMask, e.object->layer)) continue;
        if (std::optional<BoxHit> h = Intersect(e, *cast, cast->maxDistance)) out.push_back(MakeHit(e, *cast, *h));
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->serial_ < b.collider->serial_;
    });
    return out.size();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> out;
    RaycastAll(ray, maxDistance, layerMask, out);
    return out;
}

}  // namespace engine
