#pragma once
// The colliders of one scene and ray casts against them. Lives as a scene extension, so it
// dies with its scene; game code usually goes through the static Physics functions.
//
// Hit rules:
//   * the distance is measured along the ray's (normalised) direction in world units;
//   * bounds are inclusive: a ray touching a face, an edge or a corner hits, and a ray lying in
//     the plane of a face hits. The tolerance is 1e-5 of the box's largest size plus a few float
//     steps of the ray's coordinates, which absorbs the rounding of rotated and distant boxes;
//     rays passing farther outside than that miss;
//   * a ray starting inside (or on the surface of) a box hits it at distance 0, at the ray's
//     origin, with the normal facing back along the ray;
//   * otherwise the normal is the outward unit normal of the face entered, in world space;
//   * hits farther than maxDistance (inclusive) and colliders whose object's layer is not in
//     the mask are left out; inactive objects and disabled colliders are never hit;
//   * equal distances are ordered by when the colliders were first enabled.
// Each collider caches the inverse of its world matrix and rebuilds it whenever the object's
// localToWorldMatrix() differs from the one it was built from, so moving objects between casts
// of one frame is always seen.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Scene.h"
#include "engine/core/Vector.h"
#include "engine/render/LayerMask.h"
#include "engine/render/Ray.h"

namespace engine {

class BoxCollider;
class GameObject;
class Transform;

struct RaycastHit {
    /// The collider hit; valid until it is destroyed (use the hit within the frame).
    BoxCollider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;

    [[nodiscard]] GameObject& gameObject() const;
    [[nodiscard]] Transform& transform() const;
};

class PhysicsWorld final : public SceneExtension {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// The world of `scene`, created on first use.
    static PhysicsWorld& Of(Scene& scene) { return scene.Extension<PhysicsWorld>(); }

    /// The nearest hit within maxDistance on a layer in layerMask, or nothing. A zero or
    /// non-finite ray, a negative or NaN maxDistance find nothing (logged once).
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                      int layerMask = LayerMask::Everything);
    /// Every hit, nearest first (same rules as Raycast).
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                       int layerMask = LayerMask::Everything);
    /// Like RaycastAll, into `out` (cleared first) to reuse its memory; returns the hit count.
    std::size_t RaycastAll(const Ray& ray, float maxDistance, int layerMask, std::vector<RaycastHit>& out);

    /// Colliders currently in the world (active and enabled ones).
    [[nodiscard]] std::size_t colliderCount() const { return entries_.size(); }

private:
    friend class BoxCollider;
    void Add(BoxCollider& collider);
    void Remove(BoxCollider& collider);

    struct Entry {
        BoxCollider* collider;
        const Transform* transform;
        const GameObject* object;
        std::uint64_t serial;
        // What the cache below was built from.
        Matrix4x4 world;
        Vector3 center, size;
        // World to the object's local space (an axis the matrix collapses gets a stand-in).
        float toLocal[3][4];
        float lo[3], hi[3];   // the box in local space
        float skin;           // bounds tolerance from the box's size
        Vector3 sphereCenter; // world bounding sphere, for cheap rejection
        float sphereRadius;
        float sphereReach;    // largest coordinate of the sphere centre, for rounding slack
        bool hittable;        // false when the box collapses to a line or a point
        bool cached;
    };
    struct Cast {
        Vector3 origin, direction;
        float maxDistance;
        int layerMask;
        float originReach;  // largest coordinate of the origin, for rounding slack
    };
    struct BoxHit {
        float distance;
        int axis;    // entered face's local axis, -1 when the ray starts inside
        float sign;  // +1 for the face on the positive side
    };
    /// The normalised ray, or nothing (logged) when the inputs are unusable.
    static std::optional<Cast> Prepare(const Ray& ray, float maxDistance, int layerMask);
    static void Rebuild(Entry& e, const Matrix4x4& world);
    /// Brings the entry's cache up to date and intersects; nothing for a miss or for a hit
    /// farther than `limit`.
    static std::optional<BoxHit> Intersect(Entry& e, const Cast& c, float limit);
    static RaycastHit MakeHit(const Entry& e, const Cast& c, const BoxHit& h);

    std::vector<Entry> entries_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace engine
