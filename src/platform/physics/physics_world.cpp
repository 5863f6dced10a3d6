/*
 * Runs the scene's physics on Bullet: it simulates rigid bodies, reports which colliders touch or
 * part, answers ray and sphere queries, and slides character movers along solids. Components
 * register and get an entry, and changes to colliders only queue that entry; Flush later builds or
 * rebuilds the Bullet objects and copies moved poses in, and steps, queries and mover calls run it
 * before touching Bullet. PhysicsStep simulates and writes dynamic poses back to the scene, then
 * AfterPhysicsStep compares the touching pairs with the previous set and calls the receivers, so
 * the two belong together in that order. Receivers may switch colliders off while being called, so
 * the reporting code identifies colliders by serial number and looks them up again after each
 * call.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/pose_stamp.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace ww {

using namespace physics_detail;

// ---------------------------------------------------------------- attachment

namespace physics_detail {

// Walks from the collider's own object to the root and takes the first registered body or mover it
// meets. Components without an entry are passed over, so a switched-off mover does not cut its
// children off from a body further up.
Participant* FindAttachment(const Collider& collider) {
    for (const Object* o = &collider.GetObject(); o; o = o->Parent()) {
        for (const auto& component : o->Components()) {
            if (component->IsDestroyed()) {
                // A destroyed component can still be listed on its object, and colliders must not
                // attach to it.
                continue;
            }
            if (auto* body = ComponentAs<Rigidbody>(component.get())) {
                if (BodyEntry* entry = Access::Entry(*body)) {
                    return entry;
                }
            } else if (auto* mover = ComponentAs<CharacterMover>(component.get());
                       mover && mover != &collider) {
                // The test against the collider itself in this branch matters: a mover would
                // otherwise find itself first.
                if (ColliderEntry* entry = Access::Entry(*mover)) {
                    return entry;
                }
            }
        }
    }
    return nullptr;
}

// Gives null for a mover, and also when the nearest attachment is a mover, even if a body sits
// further up the tree.
Rigidbody* FindBody(const Collider& collider) {
    if (collider.IsMover()) {
        return nullptr;
    }
    Participant* attachment = FindAttachment(collider);
    if (attachment && attachment->kind == Participant::Kind::body) {
        return static_cast<BodyEntry*>(attachment)->component;
    }
    return nullptr;
}

}  // namespace physics_detail

namespace {

// The smallest half extent or radius handed to Bullet. It also replaces field values that are not
// usable, before the object's scale is applied.
constexpr float kMinExtent = 1e-3f;
// How far a mover stays off what it ran into, so that the next sweep starts clear.
constexpr float kMoverSkin = 0.01f;
// Also the size of Move's hit array: each slide records at most one hit, so the array cannot
// overflow.
constexpr int kMoverSlides = 4;
// A surface the move runs along (or away from) does not stop it.
constexpr float kParallel = 1e-4f;
// Rest comes after this long below the sleeping speeds.
constexpr float kSecondsToRest = 1.0f;

// Reads the layer from the object at query time, so a changed layer counts at once without
// rebuilding the collider.
bool InLayers(const ColliderEntry& entry, LayerMask mask) {
    return (mask & LayerBit(entry.component->GetObject().Layer())) != 0;
}

// Static, trigger and mover objects only meet what can report or be pushed: a
// trigger meets everything, a dynamic body every solid. Parts of one body (or of
// one mover) never meet each other.
bool MayMeet(const Participant& a, const Participant& b) {
    // An id of 0 means unattached, so two unattached colliders are not taken for parts of the same
    // thing.
    if (a.attachId != 0 && a.attachId == b.attachId) {
        return false;
    }
    // Roles are single bits, so one test covers both orders of the pair. A mover with a static
    // solid gives 4 | 1 = 5, which has neither the trigger bit (2) nor the dynamic bit (16): no
    // meeting. A mover with a dynamic body gives 4 | 16 = 20, which passes.
    const int roles = a.role | b.role;
    return (roles & (kTrigger | kDynamicBody)) != 0;
}

// Bullet asks this before it stores an overlapping pair, and it replaces Bullet's own group and
// mask test. Role and attachId therefore have to be set before an object enters the world, which
// Build and ApplyBodySettings take care of.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const Participant* a = ParticipantOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        const Participant* b = ParticipantOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        return a && b && MayMeet(*a, *b);
    }
};

// NearCallback uses this to skip pairs and GatherTriggerContacts uses it to pick them up, so both
// must go by the same test or pairs would be lost or handled twice.
bool TriggerPair(const btBroadphasePair& pair) {
    const Participant* a =
        ParticipantOf(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    const Participant* b =
        ParticipantOf(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    return a && b && ((a->role | b->role) & kTrigger) != 0;
}

// A trigger touches what its box meets (see GatherTriggerContacts): Bullet's exact
// contact tests are left to the pairs that collide.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (!TriggerPair(pair)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }
}

// The pose of an object without its scale, which shapes take in their size.
btTransform RigidPose(const Object& object) {
    return btTransform(ToBt(object.Rotation()), ToBt(object.Position()));
}

// The shape's centre offset goes into the pose, so the Bullet shapes are built around their own
// origin. SphereMeetsShape and LocalInBody count on that.
btTransform ColliderPose(const Collider& collider) {
    const Object& object = collider.GetObject();
    const Vec3 center = object.TransformPoint(collider.Shape().center);
    // A mover's capsule stays upright whichever way the character faces.
    const Quat rotation = collider.IsMover() ? math::kIdentity : object.Rotation();
    return btTransform(ToBt(rotation), ToBt(center));
}

// Lets building go on when a field holds zero, a negative number, NaN or infinity: the value is
// logged with the object's path and replaced by a tiny one. NaN fails the first comparison,
// infinity the second.
float Positive(const Collider& collider, const char* field, float value) {
    if (value > 0.0f && std::isfinite(value)) {
        return value;
    }
    Log::Error(collider.GetObject().Path() + ": " + collider.Type().name + "." + field +
               ": must be above zero, found " + std::to_string(value));
    return kMinExtent;
}

// The object's scale is worked into the size here, so it counts as of the moment of building.
// Absolute values are taken so that a mirrored object still gets positive sizes.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider) {
    const ColliderShape shape = collider.Shape();
    const Vec3 scale = glm::abs(collider.GetObject().LossyScale());
    switch (shape.kind) {
        case ColliderShape::Kind::box: {
            Vec3 half;
            for (int i = 0; i < 3; ++i) {
                // Bullet wants half extents. A _size of 3 at scale 2 gives 3 * 2 * 0.5 = 3. The
                // outer max catches thin results too: a replaced value of 0.001 at scale 1 halves
                // to 0.0005 and is raised to 0.001.
                half[i] = std::max(kMinExtent, Positive(collider, "_size", shape.size[i]) * scale[i] * 0.5f);
            }
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The rounding of small boxes' edges stays small against their size.
            const float smallest = std::min({half.x, half.y, half.z});
            // With a smallest half extent of 0.1 the margin is 0.02; from 0.2 upwards it stays at
            // 0.04. Bullet keeps the outer size of a box when its margin changes.
            box->setMargin(std::min(0.04f, 0.2f * smallest));
            return box;
        }
        case ColliderShape::Kind::sphere: {
            // A Bullet sphere cannot be stretched, so the largest axis decides: radius 0.5 at
            // scale (1, 2, 1) becomes 1.
            const float radius =
                Positive(collider, "_radius", shape.radius) * std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(kMinExtent, radius));
        }
        case ColliderShape::Kind::capsule: {
            const float radius = std::max(
                kMinExtent, Positive(collider, "_radius", shape.radius) * std::max(scale.x, scale.z));
            const float height = Positive(collider, "_height", shape.height) * scale.y;
            // Bullet's capsule height runs between the centres of the two caps, while _height is
            // end to end, so both caps come off: height 2 with radius 0.5 leaves 1. A capsule
            // lower than twice its radius ends up as a sphere instead of getting a negative
            // height.
            return std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2.0f * radius));
        }
    }
    return std::make_unique<btSphereShape>(kMinExtent);
}

// One touching pair. Equality and order go by Key alone, so the heard flags do not affect sorting
// or lookup.
struct ContactPair {
    std::uint64_t a = 0;  // serials, a < b
    std::uint64_t b = 0;
    bool trigger = false;  // a trigger contact, else a collision
    bool heardA = false;   // the enter was delivered to a's side
    bool heardB = false;

    // One number per pair sorts fast: serials stay below 2^31 (one a second for 68 years).
    std::uint64_t Key() const { return (a << 32) | (b << 1) | (trigger ? 1u : 0u); }
    // Undoes Key. For a = 3, b = 5 and a trigger, the low half is 5 * 2 + 1 = 11; shifting right
    // by one gives 5 again, and the 31-bit mask drops the bits of a that moved down. The heard
    // flags are not in the key and start out false.
    static ContactPair FromKey(std::uint64_t key) {
        ContactPair pair;
        pair.a = key >> 32;
        pair.b = (key >> 1) & 0x7fffffffu;
        pair.trigger = (key & 1u) != 0;
        return pair;
    }
    bool operator<(const ContactPair& o) const { return Key() < o.Key(); }
    bool SameAs(const ContactPair& o) const { return Key() == o.Key(); }
    bool Involves(std::uint64_t serial) const { return a == serial || b == serial; }
};

// A change to be told after a step: an arrival when enter is true, a parting otherwise. It is
// marked done before its calls go out, so that a collider removed during them does not get the
// same parting told again.
struct Report {
    ContactPair pair;
    bool enter = false;
    bool done = false;
};

// Names the collider by serial and not by pointer, because a receiver of an earlier hit may remove
// it before this one is told.
struct MoverHit {
    std::uint64_t serial = 0;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    btVector3 direction{0, 0, 0};
};

// --- query callbacks

// Bullet hands a query only hits nearer than its closest-hit fraction, in the order
// of its tree, and the tree's shape follows the heap's layout: of two hits at the
// same distance the first found would win. The callbacks keep their own best and
// hold Bullet's fraction a hair above it, so that a hit at the same distance still
// comes in and the collider registered first takes it, however the tree is laid out.
struct ClosestHit {
    // Starts at the far end of the query. A hit exactly at 1 does not beat it, since ties are only
    // settled against an earlier hit.
    float fraction = 1.0f;
    std::uint64_t serial = 0;  // of the collider hit; 0: none yet

    // Wins when nearer, or when equally near and registered earlier. The test for a nonzero serial
    // keeps the tie rule out of play until something has been hit.
    bool Beats(float hitFraction, const ColliderEntry& hit) const {
        return hitFraction < fraction || (hitFraction == fraction && serial != 0 && hit.serial < serial);
    }
    // Bullet's fraction to pass on after taking a hit.
    float Take(float hitFraction, const ColliderEntry& hit) {
        fraction = hitFraction;
        serial = hit.serial;
        // The next float above the hit is the smallest opening that still lets an equally near hit
        // through Bullet's own test. Beats then sorts out the ones that are really farther.
        return std::nextafter(hitFraction, 2.0f);
    }
};

struct RayCallback : btCollisionWorld::RayResultCallback {
    LayerMask mask = kAllLayers;
    bool hitTriggers = false;
    ColliderEntry* best = nullptr;
    ClosestHit closest;
    btVector3 normal{0, 0, 0};

    // Only whole objects can be refused here. Layers have to wait for addSingleResult, because the
    // parts of one body can sit on objects with different layers.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Participant* p = ParticipantOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return p && (hitTriggers || (p->role & kTrigger) == 0);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet passes the child's index in m_triangleIndex. A lone collider
        // is found through its user pointer and ignores the index; a body hit without an index
        // resolves to null and is dropped.
        ColliderEntry* hit = ResolveCollider(r.m_collisionObject,
                                             r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!hit || !InLayers(*hit, mask) || !closest.Beats(r.m_hitFraction, *hit)) {
            // Returning the old fraction unchanged makes Bullet go on as if this hit had not
            // happened, so a refused collider does not hide one behind it.
            return m_closestHitFraction;
        }
        m_closestHitFraction = closest.Take(r.m_hitFraction, *hit);
        m_collisionObject = r.m_collisionObject;
        best = hit;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

// Gathers the objects whose boxes meet the query's box; the exact test follows.
struct BoxCandidates : btBroadphaseAabbCallback {
    // Borrowed from the caller and must be set before the query. Results are appended, so the
    // caller clears the list first.
    std::vector<const btCollisionObject*>* found = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        found->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Whether a sphere meets a collider's shape placed at pose. Colliders are boxes,
// spheres and upright capsules, so the test is exact and needs no contact search.
bool SphereMeetsShape(const btVector3& center, float radius, const btCollisionShape& shape,
                      const btTransform& pose) {
    // A pose only turns and shifts, so distances are the same in the shape's own space, where the
    // box is axis-aligned and the capsule stands along y.
    const btVector3 local = pose.invXform(center);
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // Bullet stores a box shrunk by its margin, so the margin is added back to get the
            // true faces. Clamping gives the nearest point: with half extents of 1, a centre at x
            // = 2 has its nearest point at x = 1, and a radius of 1 just touches. A centre inside
            // the box is its own nearest point, at distance 0.
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            const btVector3 nearest(btClamped(local.x(), -half.x(), half.x()),
                                    btClamped(local.y(), -half.y(), half.y()),
                                    btClamped(local.z(), -half.z(), half.z()));
            return (local - nearest).length2() <= radius * radius;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float reach = radius + static_cast<const btSphereShape&>(shape).getRadius();
            return local.length2() <= reach * reach;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            // Half the distance between the cap centres, without the caps. The nearest point on
            // that segment plus the two radii decides.
            const float half = capsule.getHalfHeight();
            const btVector3 nearest(0.0f, btClamped(local.y(), -half, half), 0.0f);
            const float reach = radius + capsule.getRadius();
            return (local - nearest).length2() <= reach * reach;
        }
        default:
            return false;
    }
}

// Finds the first solid that blocks a mover's capsule. Sweep fills in self and direction before
// the test, and object stays null when nothing blocks.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const ColliderEntry* self = nullptr;
    btVector3 direction{0, 0, 0};
    const btCollisionObject* object = nullptr;
    int childIndex = -1;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    ClosestHit closest;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Participant* p = ParticipantOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!p || p == self || (p->role & kTrigger) != 0) {
            return false;
        }
        // Colliders under the mover carry its attachId and travel with it, so they must not block
        // it.
        return self->attachId == 0 || p->attachId != self->attachId;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderEntry* hit = ResolveCollider(r.m_hitCollisionObject, child);
        // The normal points towards the mover, so only a clearly negative dot product means moving
        // into the surface. Without this, a mover resting against a wall could be held by it while
        // walking along it or away from it.
        if (!hit || n.dot(direction) > -kParallel || !closest.Beats(r.m_hitFraction, *hit)) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = closest.Take(r.m_hitFraction, *hit);
        object = r.m_hitCollisionObject;
        childIndex = child;
        normal = n;
        // Despite its name, Bullet gives this point in world space for convex sweeps.
        point = r.m_hitPointLocal;
        return m_closestHitFraction;
    }
};

// Calls each live component of an object; stops if the object goes away.
template <class F>
void CallReceivers(Object& object, const Ref<Collider>& other, F&& call) {
    // Receivers can destroy the object, switch it off or change its component list. The size is
    // therefore read again on each turn, and the references are tested before each call.
    const Ref<Object> alive(&object);
    for (std::size_t i = 0; alive && i < object.Components().size(); ++i) {
        if (!object.ActiveInHierarchy() || object.IsDestroyed() || !other) {
            return;
        }
        Component& component = *object.Components()[i];
        if (component.IsSetUp() && !component.IsDestroyed()) {
            call(component, *other.Get());
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- the world

struct PhysicsWorld::Impl {
    // Sets up Bullet once per world. The filter and the near callback have to be in place before
    // the first object is added, because pairs are judged when they form.
    explicit Impl(World& w)
        : world(w), dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config) {
        // A global variable in Bullet, so the value holds for each Bullet world in the process.
        gDeactivationTime = kSecondsToRest;
        dynamics.setGravity(btVector3(0, kGravity, 0));
        // Bullet then refreshes only the boxes of active objects during a step. Code here that
        // moves an object has to call updateSingleAabb itself, or queries would look in the old
        // place.
        dynamics.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
        dispatcher.setNearCallback(&NearCallback);
        // Boxes of moving objects reach a few steps ahead, so that a car creeping
        // along its road does not rebuild its place in the tree at every step.
        broadphase.m_prediction = 2;
    }

    // The entries are declared after the dynamics world and so are destroyed before it; their
    // objects must leave the world first. Clearing the components' pointers makes InPhysics false.
    // No partings are reported here.
    ~Impl() {
        for (auto& entry : colliders) {
            if (entry->object) {
                dynamics.removeCollisionObject(entry->object.get());
            }
            Access::Entry(*entry->component) = nullptr;
        }
        for (auto& entry : bodies) {
            if (entry->body) {
                dynamics.removeRigidBody(entry->body.get());
            }
            Access::Entry(*entry->component) = nullptr;
        }
    }

    // --- registration
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void MarkDirty(ColliderEntry& entry);
    void MarkSubtreeDirty(Object& root);

    // --- building the Bullet side
    void Flush();
    void Build(ColliderEntry& entry);
    void Detach(ColliderEntry& entry);
    void MakeStandalone(ColliderEntry& entry, int flags);
    void AddPart(BodyEntry& body, ColliderEntry& entry);
    void RemovePart(BodyEntry& body, ColliderEntry& entry);
    void CreateBody(BodyEntry& body);
    void ApplyBodySettings(BodyEntry& body);
    void UpdateMass(BodyEntry& body);
    void BodyShapeChanged(BodyEntry& body);
    btTransform LocalInBody(const BodyEntry& body, const ColliderEntry& entry) const;
    void Wake(ColliderEntry& entry);
    void SyncPoses();
    void SyncCollider(ColliderEntry& entry);
    void SyncBody(BodyEntry& body);
    void WriteBack();
    void LetStaticsSleep();

    // --- reports
    void GatherContacts();
    void GatherTriggerContacts();
    void AddTriggerContacts(const btCollisionObject& trigger, const btCollisionObject& other);
    void Diff();
    void Deliver();
    void DeliverEnter(ContactPair& pair);
    void DeliverExit(const ContactPair& pair, ColliderEntry* leaving);
    void DeliverSide(ColliderEntry& self, ColliderEntry& other, bool trigger, bool enter);
    void ReportExitsOf(ColliderEntry& entry);
    ContactPair* FindContact(const ContactPair& key);
    ColliderEntry* Lookup(std::uint64_t serial) const {
        const auto it = bySerial.find(serial);
        return it == bySerial.end() ? nullptr : it->second;
    }

    // --- queries
    void CollectOverlaps(const Vec3& center, float radius, LayerMask mask, bool hitTriggers);
    Vec3 Move(ColliderEntry& mover, const Vec3& displacement);
    bool Sweep(const ColliderEntry& mover, const btVector3& from, const btVector3& to, SweepCallback& hit);
    void DeliverHits(CharacterMover& mover, const MoverHit* hits, int count);

    // Declaration order matters: dynamics is built from the configuration, dispatcher, broadphase
    // and solver, so they must come before it and outlive it.
    World& world;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics;
    PairFilter pairFilter;

    std::vector<std::unique_ptr<ColliderEntry>> colliders;  // registration order
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    // Holds the registered colliders only. A serial that is no longer found means its collider was
    // removed, which is how the reports notice removals made by receivers.
    std::unordered_map<std::uint64_t, ColliderEntry*> bySerial;
    std::vector<ColliderEntry*> dirty;
    // Swapped with dirty in Flush, so that entries marked during a build go to a fresh list and do
    // not disturb the one being walked.
    std::vector<ColliderEntry*> building;
    std::vector<ColliderEntry*> awake;
    std::vector<ContactPair> contacts;  // touching now, sorted
    std::vector<std::uint64_t> found;   // keys of the pairs touching after this step
    // A scratch list that Diff fills and swaps with contacts, so both keep their memory from step
    // to step.
    std::vector<ContactPair> merged;
    std::vector<Report> reports;
    // The result of the last CollectOverlaps, valid until the next one; the public queries copy
    // out of it.
    std::vector<ColliderEntry*> overlaps;
    std::vector<const btCollisionObject*> candidates;
    // Starts at 1 because 0 means "no hit yet" in ClosestHit and "no key yet" in GatherContacts.
    std::uint64_t nextSerial = 1;
    std::uint64_t syncedStamp = ~std::uint64_t{0};  // the pose stamp of the last scan
    // Starts at 1 because 0 stands for unattached. Bodies and movers draw from the same counter,
    // so their ids cannot clash.
    int nextAttachId = 1;
    bool flushing = false;
};

// ---------------------------------------------------------------- registration

void PhysicsWorld::Impl::AddCollider(Collider& collider) {
    // Adding a registered collider again changes nothing, so it keeps its serial and its contacts.
    if (Access::Entry(collider)) {
        return;
    }
    auto entry = std::make_unique<ColliderEntry>();
    entry->component = &collider;
    entry->serial = nextSerial++;
    if (collider.IsMover()) {
        entry->role = kMover;
        // The mover's id is given here and Build leaves it alone, so colliders below can copy it
        // whether they are built before or after the mover.
        entry->attachId = nextAttachId++;
    }
    ColliderEntry& raw = *entry;
    Access::Entry(collider) = &raw;
    bySerial.emplace(raw.serial, &raw);
    colliders.push_back(std::move(entry));
    MarkDirty(raw);
    if (collider.IsMover()) {
        MarkSubtreeDirty(collider.GetObject());  // colliders below now move with it
    }
}

void PhysicsWorld::Impl::RemoveCollider(Collider& collider) {
    ColliderEntry* raw = Access::Entry(collider);
    if (!raw) {
        return;
    }
    const auto it =
        std::find_if(colliders.begin(), colliders.end(), [&](const auto& e) { return e.get() == raw; });
    // The entry leaves the list but lives on in this local until the end of the call, because the
    // partings below still need its serial and component. Erasing in place keeps the others in
    // registration order.
    std::unique_ptr<ColliderEntry> entry = std::move(*it);
    colliders.erase(it);
    bySerial.erase(entry->serial);
    std::erase(dirty, raw);
    // Detach is about to clear the body, yet the body's object should still hear the partings;
    // DeliverSide falls back on this reference.
    entry->leavingBody = entry->body ? entry->body->component : nullptr;
    Detach(*entry);
    // Cleared before the receivers run, so that InPhysics is already false for them and a nested
    // removal of the same collider returns at once. It also has to come before the subtree is
    // marked, so that colliders below look past this mover when they are rebuilt.
    Access::Entry(collider) = nullptr;
    if (collider.IsMover()) {
        MarkSubtreeDirty(collider.GetObject());
    }
    // Everything it was touching hears that it left, now, while it still exists.
    ReportExitsOf(*entry);
}

// Registers the body without making anything in Bullet; the next Flush does that. Colliders on and
// below its object are queued so that they look for their body again.
void PhysicsWorld::Impl::AddBody(Rigidbody& body) {
    if (Access::Entry(body)) {
        return;
    }
    auto entry = std::make_unique<BodyEntry>();
    entry->component = &body;
    entry->attachId = nextAttachId++;
    entry->kinematic = body.IsKinematic();
    entry->role = entry->kinematic ? kKinematicBody : kDynamicBody;
    // Written as a negated comparison so that NaN is replaced as well. A kinematic body skips the
    // check, since UpdateMass gives it mass 0 in Bullet anyway.
    if (!body.IsKinematic() && !(body.Mass() > 0.0f)) {
        Log::Error(body.GetObject().Path() + ": Rigidbody._mass: must be above zero, found " +
                   std::to_string(body.Mass()) + "; using 1");
        Access::Mass(body) = 1.0f;
    }
    Access::Entry(body) = entry.get();
    bodies.push_back(std::move(entry));
    MarkSubtreeDirty(body.GetObject());
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& body) {
    BodyEntry* raw = Access::Entry(body);
    if (!raw) {
        return;
    }
    // Its colliders become static, or join a body further up, at the next flush.
    for (ColliderEntry* part : raw->parts) {
        // Without a child index, the later Detach does not try to take the part out of a compound
        // that no longer exists.
        part->childIndex = -1;
        part->body = nullptr;
        MarkDirty(*part);
    }
    raw->parts.clear();
    // Triggers keep a pointer to the body without being in its parts list, so they need this
    // second search or they would be left pointing at a dead entry.
    for (auto& entry : colliders) {
        if (entry->body == raw) {
            entry->body = nullptr;
            MarkDirty(*entry);
        }
    }
    if (raw->body) {
        dynamics.removeRigidBody(raw->body.get());
    }
    Access::Entry(body) = nullptr;
    // CreateBody starts a body with the stored velocities, so a body that is switched on again
    // starts at rest.
    Access::StoredVelocity(body) = Vec3(0.0f);
    Access::StoredAngularVelocity(body) = Vec3(0.0f);
    std::erase_if(bodies, [&](const auto& e) { return e.get() == raw; });
}

// The flag keeps an entry from being queued twice, however many changes come in between two
// flushes. Its serial stays the same through a rebuild, so its contacts carry over to the next
// comparison.
void PhysicsWorld::Impl::MarkDirty(ColliderEntry& entry) {
    if (!entry.dirty) {
        entry.dirty = true;
        dirty.push_back(&entry);
    }
}

void PhysicsWorld::Impl::MarkSubtreeDirty(Object& root) {
    for (Collider* collider : root.GetComponentsInChildren<Collider>()) {
        // Colliders without an entry are skipped; they look for their attachment when they are
        // registered and built.
        if (ColliderEntry* entry = Access::Entry(*collider)) {
            MarkDirty(*entry);
        }
    }
}

// ---------------------------------------------------------------- the Bullet side

void PhysicsWorld::Impl::Flush() {
    // Brings Bullet up to date with the scene: bodies first, then queued colliders, then masses,
    // then poses. The flag makes a nested call return at once, since the lists are in use.
    if (flushing) {
        return;
    }
    flushing = true;
    // Bodies come before colliders because a solid part needs its body's compound to be added to.
    for (auto& body : bodies) {
        if (!body->body) {
            CreateBody(*body);
        }
    }
    building.swap(dirty);
    for (ColliderEntry* entry : building) {
        // Cleared before building, so that a change made during the build can queue the entry
        // again.
        entry->dirty = false;
        Build(*entry);
    }
    building.clear();
    // Done after all the parts are in, so that a body gaining ten colliders gets its inertia
    // worked out here once and not ten times.
    for (auto& body : bodies) {
        if (body->massDirty) {
            UpdateMass(*body);
        }
    }
    SyncPoses();
    flushing = false;
}

// Rebuilds one collider from scratch in one of four forms: the mover's upright capsule, a trigger
// with its own object, a part of a body's compound, or a static solid with its own object.
void PhysicsWorld::Impl::Build(ColliderEntry& entry) {
    Detach(entry);
    Collider& collider = *entry.component;
    entry.shape = MakeShape(collider);
    entry.poseVersion = collider.GetObject().PoseVersion();
    if (collider.IsMover()) {
        MakeStandalone(entry, btCollisionObject::CF_KINEMATIC_OBJECT);
        return;
    }
    Participant* attachment = FindAttachment(collider);
    entry.attachId = attachment ? attachment->attachId : 0;
    BodyEntry* body = attachment && attachment->kind == Participant::Kind::body
                          ? static_cast<BodyEntry*>(attachment)
                          : nullptr;
    if (body && !body->body) {
        CreateBody(*body);
    }
    // Set for triggers too, although they do not join the compound: reports reach the body's
    // object through it, and ray hits name the body.
    entry.body = body;
    if (collider.IsTrigger()) {
        entry.role = kTrigger;
        MakeStandalone(entry,
                       btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    } else if (body) {
        entry.role = body->role;
        AddPart(*body, entry);
    } else {
        entry.role = kStaticSolid;
        MakeStandalone(entry, btCollisionObject::CF_STATIC_OBJECT);
    }
}

// Undoes Build. The Bullet object and the compound child go before the shape is freed, because
// both hold plain pointers to it.
void PhysicsWorld::Impl::Detach(ColliderEntry& entry) {
    if (entry.object) {
        dynamics.removeCollisionObject(entry.object.get());
        entry.object.reset();
    }
    if (entry.body && entry.childIndex >= 0) {
        RemovePart(*entry.body, entry);
    }
    // LetStaticsSleep uses the object of each entry in the awake list, so an entry without an
    // object must not stay in it.
    if (entry.awake) {
        entry.awake = false;
        std::erase(awake, &entry);
    }
    entry.body = nullptr;
    entry.childIndex = -1;
    entry.shape.reset();
}

void PhysicsWorld::Impl::MakeStandalone(ColliderEntry& entry, int flags) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(entry.shape.get());
    object->setCollisionFlags(flags);
    // The cast to the base matters: ParticipantOf turns the untyped pointer straight back into a
    // Participant.
    object->setUserPointer(static_cast<Participant*>(&entry));
    const btTransform pose = ColliderPose(*entry.component);
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    object->setFriction(0.6f);
    // The group and mask do not decide anything here: PairFilter and the queries' own
    // needsCollision take their place.
    dynamics.addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    entry.object = std::move(object);
    // Comes after the object is handed to the entry, because Wake works on entry.object.
    Wake(entry);
}

// The collider's pose as seen from its body. With an unrotated body at (10, 0, 0) and a collider
// centred at (10, 1, 0) this gives an offset of (0, 1, 0).
btTransform PhysicsWorld::Impl::LocalInBody(const BodyEntry& body, const ColliderEntry& entry) const {
    return RigidPose(body.component->GetObject()).inverse() * ColliderPose(*entry.component);
}

// Bullet appends the new child at the end, just as the parts list does, so childIndex serves for
// both. Adding to one without the other would make hits name the wrong collider.
void PhysicsWorld::Impl::AddPart(BodyEntry& body, ColliderEntry& entry) {
    entry.local = LocalInBody(body, entry);
    entry.childIndex = static_cast<int>(body.parts.size());
    body.parts.push_back(&entry);
    body.compound->addChildShape(entry.local, entry.shape.get());
    BodyShapeChanged(body);
}

void PhysicsWorld::Impl::RemovePart(BodyEntry& body, ColliderEntry& entry) {
    // The compound moves its last child into the gap; the parts list follows suit.
    const auto index = static_cast<std::size_t>(entry.childIndex);
    // With parts A, B, C and A removed, C takes index 0 and its childIndex is corrected below.
    // When the last part is removed, index equals the new size and nothing needs correcting.
    body.compound->removeChildShapeByIndex(entry.childIndex);
    body.parts[index] = body.parts.back();
    body.parts.pop_back();
    if (index < body.parts.size()) {
        body.parts[index]->childIndex = static_cast<int>(index);
    }
    body.compound->recalculateLocalAabb();
    entry.childIndex = -1;
    BodyShapeChanged(body);
}

void PhysicsWorld::Impl::BodyShapeChanged(BodyEntry& body) {
    body.massDirty = true;
    btRigidBody* rigid = body.body.get();
    // A body that has not entered the world has no handle yet, and so no pairs or box to refresh.
    if (rigid->getBroadphaseHandle()) {
        // Contact points name parts by index: the old ones must go.
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(rigid->getBroadphaseHandle(), &dispatcher);
        dynamics.updateSingleAabb(rigid);
    }
    rigid->activate(true);
}

void PhysicsWorld::Impl::CreateBody(BodyEntry& body) {
    body.compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, body.compound.get(), btVector3(0, 0, 0));
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    body.body = std::make_unique<btRigidBody>(info);
    body.body->setUserPointer(static_cast<Participant*>(&body));
    const Object& object = body.component->GetObject();
    const btTransform pose = RigidPose(object);
    body.body->setWorldTransform(pose);
    body.body->setInterpolationWorldTransform(pose);
    body.poseVersion = object.PoseVersion();
    body.written = pose;
    body.kinematic = !body.component->IsKinematic();  // forces the settings in
    ApplyBodySettings(body);
    Rigidbody& component = *body.component;
    // Must follow ApplyBodySettings, which clears the velocities when the kind changes, as it was
    // just made to do.
    if (!body.kinematic) {
        body.body->setLinearVelocity(ToBt(Access::StoredVelocity(component)));
        body.body->setAngularVelocity(ToBt(Access::StoredAngularVelocity(component)));
    }
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyEntry& body) {
    Rigidbody& component = *body.component;
    btRigidBody& rigid = *body.body;
    const bool kinematic = component.IsKinematic();
    const bool kindChanged = kinematic != body.kinematic;
    // Bullet sorts bodies by kind when they enter the world: switching kind re-enters.
    if (kindChanged && rigid.isInWorld()) {
        dynamics.removeRigidBody(&rigid);
    }
    body.kinematic = kinematic;
    // The parts repeat the role of their body, so a switch between kinematic and dynamic has to
    // reach them as well.
    body.role = kinematic ? kKinematicBody : kDynamicBody;
    for (ColliderEntry* part : body.parts) {
        part->role = body.role;
    }
    // Comes before the body enters the world, because Bullet marks a body of mass 0 as static and
    // sorts it by its flags on entry. The flags below then clear the static mark, so a kinematic
    // body counts as kinematic.
    UpdateMass(body);
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    rigid.setCollisionFlags(flags);
    rigid.setDamping(math::Clamp01(Access::Drag(component)), math::Clamp01(Access::AngularDrag(component)));
    rigid.setAngularFactor(Access::FreezeRotation(component) ? 0.0f : 1.0f);
    rigid.setSleepingThresholds(0.1f, 0.2f);
    if (kindChanged) {
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    }
    if (!rigid.isInWorld()) {
        dynamics.addRigidBody(&rigid);
    }
    // Set after entering the world, because Bullet may give a body the world's gravity at that
    // point. The flag also keeps later changes of the world's gravity from reaching a body that
    // opted out.
    const bool gravity = component.UseGravity() && !kinematic;
    rigid.setFlags((rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) | (gravity ? 0 : BT_DISABLE_WORLD_GRAVITY));
    rigid.setGravity(gravity ? dynamics.getGravity() : btVector3(0, 0, 0));
    rigid.activate(true);
}

void PhysicsWorld::Impl::UpdateMass(BodyEntry& body) {
    body.massDirty = false;
    btRigidBody& rigid = *body.body;
    if (body.kinematic) {
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        const float mass = body.component->Mass();
        btVector3 inertia(0, 0, 0);
        // Bullet derives a compound's inertia from its bounding box, and an empty compound has
        // none. The inertia then stays zero, which Bullet takes as a body that contacts cannot
        // turn.
        if (!body.parts.empty()) {
            body.compound->calculateLocalInertia(mass, inertia);
        }
        rigid.setMassProps(mass, inertia);
        rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    }
    // Bullet keeps the inertia in world space too, and that copy has to be worked out again from
    // the new values.
    rigid.updateInertiaTensor();
}

// Needs entry.object to exist. The entry is listed once and stays active until LetStaticsSleep
// runs after the step, so a moved static collider is searched for contacts in that one step.
void PhysicsWorld::Impl::Wake(ColliderEntry& entry) {
    entry.object->setActivationState(ACTIVE_TAG);
    if (!entry.awake) {
        entry.awake = true;
        awake.push_back(&entry);
    }
}

void PhysicsWorld::Impl::SyncPoses() {
    // Nothing has moved since the last scan (queries between steps come in runs: a
    // spawn spot is a grid of rays): every collider and body is where it was put.
    const std::uint64_t stamp = LatestPoseStamp();
    if (stamp == syncedStamp) {
        return;
    }
    syncedStamp = stamp;
    for (auto& entry : colliders) {
        SyncCollider(*entry);
    }
    for (auto& body : bodies) {
        SyncBody(*body);
    }
}

void PhysicsWorld::Impl::SyncCollider(ColliderEntry& entry) {
    const Object& object = entry.component->GetObject();
    const std::uint64_t version = object.PoseVersion();
    // The stamp says that something moved somewhere; the object's own version says whether this
    // one did.
    if (version == entry.poseVersion) {
        return;
    }
    entry.poseVersion = version;
    // Colliders with their own object, including triggers that belong to a body, are simply placed
    // where their scene object is now.
    if (entry.object) {
        entry.object->setWorldTransform(ColliderPose(*entry.component));
        dynamics.updateSingleAabb(entry.object.get());
        Wake(entry);
        return;
    }
    // A part on a child object may have moved within its body.
    BodyEntry* body = entry.body;
    // A part on the body's own object keeps its offset when that object moves, so SyncBody alone
    // handles it.
    if (!body || entry.childIndex < 0 || &object == &body->component->GetObject()) {
        return;
    }
    const btTransform local = LocalInBody(*body, entry);
    // When the whole body moved, a child's version changes but its offset need not. Comparing
    // avoids waking the body and refreshing its box for nothing.
    if (!(local == entry.local)) {
        entry.local = local;
        body->compound->updateChildTransform(entry.childIndex, local, true);
        dynamics.updateSingleAabb(body->body.get());
        body->body->activate(true);
    }
}

void PhysicsWorld::Impl::SyncBody(BodyEntry& body) {
    if (!body.body) {
        return;
    }
    const Object& object = body.component->GetObject();
    const std::uint64_t version = object.PoseVersion();
    if (version == body.poseVersion) {
        return;
    }
    body.poseVersion = version;
    const btTransform pose = RigidPose(object);
    btRigidBody& rigid = *body.body;
    rigid.setWorldTransform(pose);
    // A kinematic body keeps its old interpolation pose: Bullet works out its velocity from the
    // gap between the two, and pushes others with that. For a dynamic body the same gap is closed,
    // and its velocity is left as it was.
    if (!body.kinematic) {
        // Code put a dynamic body somewhere: no sweep from where it was.
        rigid.setInterpolationWorldTransform(pose);
        body.written = pose;
    }
    dynamics.updateSingleAabb(&rigid);
    rigid.activate(true);
}

// Copies simulated poses to the scene. Kinematic bodies are skipped because for them the scene
// object is the source.
void PhysicsWorld::Impl::WriteBack() {
    for (auto& body : bodies) {
        if (!body->body || body->kinematic) {
            continue;
        }
        const btTransform& pose = body->body->getWorldTransform();
        // A resting body keeps exactly the same pose, so its object is left alone and its pose
        // version does not change.
        if (pose == body->written) {
            continue;
        }
        body->written = pose;
        Object& object = body->component->GetObject();
        object.SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
        // Records the version caused by this write. Without it, SyncBody would take the write for
        // a move made by code and wake the body at the next flush.
        body->poseVersion = object.PoseVersion();
    }
}

void PhysicsWorld::Impl::LetStaticsSleep() {
    // Objects that did not move meet nothing new: their contacts are kept as they
    // are, and resting bodies beside them are not searched again.
    for (ColliderEntry* entry : awake) {
        // Bullet skips a pair when neither object is active, so a sleeping static next to a
        // resting body costs no contact test.
        entry->object->setActivationState(ISLAND_SLEEPING);
        entry->awake = false;
    }
    awake.clear();
}

// ---------------------------------------------------------------- reports

void PhysicsWorld::Impl::GatherContacts() {
    found.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        // A manifold can outlive the contact while the two boxes still overlap; without points the
        // pair is not touching.
        if (points == 0) {
            continue;
        }
        const Participant* a = ParticipantOf(manifold->getBody0());
        const Participant* b = ParticipantOf(manifold->getBody1());
        if (!a || !b) {
            continue;
        }
        const int roles = a->role | b->role;
        const bool trigger = (roles & kTrigger) != 0;
        if (!trigger && (roles & kMover) != 0) {
            continue;  // a mover's bumps are its hits, reported by Move
        }
        // The points of one manifold nearly always name the same two colliders.
        std::uint64_t last = 0;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            if (trigger && point.getDistance() > 0.0f) {
                continue;
            }
            // Each point stores the child index of the compound on its side, so contacts of one
            // body are told apart by part.
            const ColliderEntry* ca = ResolveCollider(manifold->getBody0(), point.m_index0);
            const ColliderEntry* cb = ResolveCollider(manifold->getBody1(), point.m_index1);
            if (!ca || !cb || ca == cb) {
                continue;
            }
            ContactPair pair;
            pair.a = std::min(ca->serial, cb->serial);
            pair.b = std::max(ca->serial, cb->serial);
            pair.trigger = trigger;
            // Only skips repeats in a row, which keeps the list short; the unique pass at the end
            // removes the rest. No real key is 0, so the first point passes.
            if (pair.Key() != last) {
                last = pair.Key();
                found.push_back(last);
            }
        }
    }
    GatherTriggerContacts();
    // Diff walks the keys in ascending order and expects each once, while two bodies can name the
    // same colliders in several points.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

// A trigger and a collider touch while their boxes in the world overlap: the
// broadphase's pairs are the candidates (their boxes are a little wider), each
// part of a body is tried on its own box.
void PhysicsWorld::Impl::GatherTriggerContacts() {
    const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphasePair& pair = pairs[i];
        if (!TriggerPair(pair)) {
            continue;
        }
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        // When both are triggers either may take the first place, because the contact is symmetric
        // and each of them has its own object.
        if ((ParticipantOf(a)->role & kTrigger) != 0) {
            AddTriggerContacts(*a, *b);
        } else {
            AddTriggerContacts(*b, *a);
        }
    }
}

void PhysicsWorld::Impl::AddTriggerContacts(const btCollisionObject& trigger,
                                            const btCollisionObject& other) {
    const auto* own = static_cast<const ColliderEntry*>(ParticipantOf(&trigger));
    btVector3 min;
    btVector3 max;
    // The box is taken afresh from the shape, because the one in the broadphase is widened for
    // prediction.
    trigger.getCollisionShape()->getAabb(trigger.getWorldTransform(), min, max);
    const auto touch = [&](const ColliderEntry& collider, const btTransform& pose) {
        btVector3 otherMin;
        btVector3 otherMax;
        collider.shape->getAabb(pose, otherMin, otherMax);
        if (&collider == own || !TestAabbAgainstAabb2(min, max, otherMin, otherMax)) {
            return;
        }
        ContactPair contact;
        contact.a = std::min(own->serial, collider.serial);
        contact.b = std::max(own->serial, collider.serial);
        contact.trigger = true;
        found.push_back(contact.Key());
    };
    const Participant* participant = ParticipantOf(&other);
    if (participant->kind == Participant::Kind::collider) {
        touch(*static_cast<const ColliderEntry*>(participant), other.getWorldTransform());
        return;
    }
    // The box around a whole body can overlap a trigger while none of its parts does, so each part
    // is placed and tested alone.
    for (const ColliderEntry* part : static_cast<const BodyEntry*>(participant)->parts) {
        touch(*part, other.getWorldTransform() * part->local);
    }
}

// Walks the old and new pairs side by side, both sorted by key. With old keys 5 and 9 and new keys
// 7 and 9, it reports 5 as a parting, 7 as an arrival, and keeps 9 silently.
void PhysicsWorld::Impl::Diff() {
    merged.clear();
    reports.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < contacts.size() || j < found.size()) {
        // A list that has run out counts as the highest number, so the rest of the other list is
        // taken in order.
        const std::uint64_t was = i < contacts.size() ? contacts[i].Key() : UINT64_MAX;
        const std::uint64_t now = j < found.size() ? found[j] : UINT64_MAX;
        if (was < now) {
            // The copy takes the heard flags along, and DeliverExit needs them to know who is owed
            // a parting.
            reports.push_back({contacts[i++], false, false});
        } else if (now < was) {
            merged.push_back(ContactPair::FromKey(now));
            reports.push_back({merged.back(), true, false});
            ++j;
        } else {
            // The old record is kept and not made anew from the key, since only it knows which
            // sides heard the arrival.
            merged.push_back(contacts[i++]);
            ++j;
        }
    }
    contacts.swap(merged);
}

void PhysicsWorld::Impl::Deliver() {
    // Partings first, so that a volume hears a collider leave before another arrives.
    for (const bool enter : {false, true}) {
        // Receivers that remove colliders only mark reports as done and do not change the list, so
        // the index stays good.
        for (std::size_t i = 0; i < reports.size(); ++i) {
            if (reports[i].done || reports[i].enter != enter) {
                continue;
            }
            reports[i].done = true;
            if (enter) {
                // Looked up at the last moment: an earlier receiver may have removed the pair or
                // shifted its neighbours in the list.
                if (ContactPair* pair = FindContact(reports[i].pair)) {
                    DeliverEnter(*pair);
                }
            } else {
                DeliverExit(reports[i].pair, nullptr);
            }
        }
    }
    reports.clear();
}

ContactPair* PhysicsWorld::Impl::FindContact(const ContactPair& key) {
    const auto it = std::lower_bound(contacts.begin(), contacts.end(), key);
    return it != contacts.end() && it->SameAs(key) ? &*it : nullptr;
}

void PhysicsWorld::Impl::DeliverEnter(ContactPair& pair) {
    // A copy, because the reference points into contacts, and a removal during the first call can
    // shift or erase that element.
    const ContactPair key = pair;
    ColliderEntry* a = Lookup(key.a);
    ColliderEntry* b = Lookup(key.b);
    if (!a || !b) {
        return;
    }
    // Set before the call, so that if this side removes a collider while hearing the arrival, it
    // still gets the matching parting.
    pair.heardA = true;
    DeliverSide(*a, *b, key.trigger, true);
    // The first side may have switched either collider off meanwhile.
    ContactPair* still = FindContact(key);
    a = Lookup(key.a);
    b = Lookup(key.b);
    if (still && a && b) {
        still->heardB = true;
        DeliverSide(*b, *a, key.trigger, true);
    }
}

void PhysicsWorld::Impl::DeliverExit(const ContactPair& pair, ColliderEntry* leaving) {
    const auto find = [&](std::uint64_t serial) {
        // A collider being removed is already out of bySerial, so it is passed in and matched by
        // serial.
        return leaving && leaving->serial == serial ? leaving : Lookup(serial);
    };
    ColliderEntry* a = find(pair.a);
    ColliderEntry* b = find(pair.b);
    if (a && b && pair.heardA) {
        DeliverSide(*a, *b, pair.trigger, false);
    }
    // Looked up again because the first side's receivers may have removed either collider, and its
    // entry with it.
    a = find(pair.a);
    b = find(pair.b);
    if (a && b && pair.heardB) {
        DeliverSide(*b, *a, pair.trigger, false);
    }
}

void PhysicsWorld::Impl::DeliverSide(ColliderEntry& self, ColliderEntry& other, bool trigger, bool enter) {
    // Everything is taken before the first call: a receiver may switch colliders off.
    const Ref<Collider> otherRef(other.component);
    Object& own = self.component->GetObject();
    Rigidbody* body = self.body ? self.body->component : self.leavingBody.Get();
    // Null when the body sits on the collider's own object, so that its components are not told
    // twice.
    const Ref<Object> bodyObject(body && &body->GetObject() != &own ? &body->GetObject() : nullptr);
    const auto call = [trigger, enter](Component& receiver, Collider& with) {
        if (trigger) {
            enter ? receiver.OnTriggerEnter(with) : receiver.OnTriggerExit(with);
        } else {
            enter ? receiver.OnCollisionEnter(with) : receiver.OnCollisionExit(with);
        }
    };
    CallReceivers(own, otherRef, call);
    if (Object* carrier = bodyObject.Get()) {
        CallReceivers(*carrier, otherRef, call);
    }
}

void PhysicsWorld::Impl::ReportExitsOf(ColliderEntry& entry) {
    // Partings found by this step but not told yet go out now; arrivals never will.
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (!reports[i].done && reports[i].pair.Involves(entry.serial)) {
            reports[i].done = true;
            // An arrival not yet told is dropped, and its heard flags are still false, so the
            // parting below stays silent for it as well.
            if (!reports[i].enter) {
                DeliverExit(reports[i].pair, &entry);
            }
        }
    }
    // A separate copy, because the receivers called below may remove more colliders and so change
    // contacts.
    std::vector<ContactPair> leaving;
    for (const ContactPair& pair : contacts) {
        if (pair.Involves(entry.serial)) {
            leaving.push_back(pair);
        }
    }
    if (leaving.empty()) {
        return;
    }
    // Erased before anyone is told, so that a nested removal of the other collider does not find
    // these pairs and report them again.
    std::erase_if(contacts, [&](const ContactPair& pair) { return pair.Involves(entry.serial); });
    for (const ContactPair& pair : leaving) {
        DeliverExit(pair, &entry);
    }
}

// ---------------------------------------------------------------- queries and the mover

void PhysicsWorld::Impl::CollectOverlaps(const Vec3& center, float radius, LayerMask mask, bool hitTriggers) {
    // Cleared before the radius check, so an unusable radius (zero, negative, NaN or infinite)
    // gives an empty result and not the previous one.
    overlaps.clear();
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        return;
    }
    Flush();
    const btVector3 c = ToBt(center);
    const btVector3 reach(radius, radius, radius);
    candidates.clear();
    BoxCandidates collect;
    collect.found = &candidates;
    // A coarse pass by bounding box; SphereMeetsShape then decides.
    broadphase.aabbTest(c - reach, c + reach, collect);
    const auto consider = [&](ColliderEntry& entry, const btTransform& pose) {
        if ((hitTriggers || entry.role != kTrigger) && InLayers(entry, mask) &&
            SphereMeetsShape(c, radius, *entry.shape, pose)) {
            overlaps.push_back(&entry);
        }
    };
    for (const btCollisionObject* object : candidates) {
        Participant* p = ParticipantOf(object);
        if (!p) {
            continue;
        }
        if (p->kind == Participant::Kind::collider) {
            consider(static_cast<ColliderEntry&>(*p), object->getWorldTransform());
            continue;
        }
        const btTransform& pose = object->getWorldTransform();
        for (ColliderEntry* part : static_cast<BodyEntry*>(p)->parts) {
            consider(*part, pose * part->local);
        }
    }
    // The broadphase returns candidates in the order of its tree. Sorting by registration makes
    // the result repeatable, and decides which ones survive when a caller's array is too small.
    std::sort(overlaps.begin(), overlaps.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
}

bool PhysicsWorld::Impl::Sweep(const ColliderEntry& mover, const btVector3& from, const btVector3& to,
                               SweepCallback& hit) {
    hit.self = &mover;
    // Needs two different points, as a zero vector has no direction. Move only calls this with a
    // remaining length above 1e-6.
    hit.direction = (to - from).normalized();
    const btQuaternion upright = btQuaternion::getIdentity();
    dynamics.convexSweepTest(static_cast<const btConvexShape*>(mover.shape.get()), btTransform(upright, from),
                             btTransform(upright, to), hit, 0.0f);
    return hit.object != nullptr;
}

// Moves in up to four sweeps, each ending at a surface and sending what is left of the move along
// it. The scene object and the Bullet object are both updated before any receiver is called. What
// is left after the last slide is dropped, so the result can be shorter than asked.
Vec3 PhysicsWorld::Impl::Move(ColliderEntry& mover, const Vec3& displacement) {
    const btVector3 start = mover.object->getWorldTransform().getOrigin();
    btVector3 position = start;
    btVector3 remaining = ToBt(displacement);
    btVector3 lastNormal(0, 0, 0);
    std::array<MoverHit, kMoverSlides> hits;
    int hitCount = 0;
    for (int slide = 0; slide < kMoverSlides; ++slide) {
        const float length = remaining.length();
        // Ends the loop when nothing is left to move; the negated form also stops on NaN.
        if (!(length > 1e-6f)) {
            break;
        }
        const btVector3 direction = remaining / length;
        SweepCallback hit;
        if (!Sweep(mover, position, position + remaining, hit)) {
            position += remaining;
            break;
        }
        // With a length of 1 and a hit at fraction 0.5 the capsule travels 0.49. When the surface
        // is nearer than the skin, it stays where it is and does not back off.
        const float travel = std::max(0.0f, hit.closest.fraction * length - kMoverSkin);
        position += direction * travel;
        if (const ColliderEntry* other = ResolveCollider(hit.object, hit.childIndex)) {
            // A collider met again on a later slide is reported once per move, with its first
            // contact.
            const bool known = std::any_of(hits.begin(), hits.begin() + hitCount,
                                           [&](const MoverHit& h) { return h.serial == other->serial; });
            if (!known) {
                hits[static_cast<std::size_t>(hitCount++)] = {other->serial, hit.point, hit.normal,
                                                              direction};
            }
        }
        // Slide: keep the part of the rest of the move that runs along the surface,
        // and along the crease when two surfaces close in.
        btVector3 rest = direction * (length - travel);
        // Takes out the part that runs into the surface. A rest of (2.4, 0, 3.2) against a wall
        // with normal (0, 0, -1) has a dot product of -3.2, and (2.4, 0, 0) remains.
        rest -= hit.normal * rest.dot(hit.normal);
        // True when sliding along the new surface would lead back into the previous one. The cross
        // product of the two normals is the line where they meet, and only movement along it is
        // kept. Facing walls have no such line, so the move ends there.
        if (slide > 0 && rest.dot(lastNormal) < 0.0f) {
            btVector3 crease = lastNormal.cross(hit.normal);
            rest = crease.length2() > 1e-8f ? crease.normalized() * rest.dot(crease.normalized())
                                            : btVector3(0, 0, 0);
        }
        lastNormal = hit.normal;
        remaining = rest;
    }
    const Vec3 moved = ToVec(position - start);
    Object& object = mover.component->GetObject();
    // The distance is added to the object's position, because the capsule's centre is usually
    // offset from the object's origin.
    object.SetPosition(object.Position() + moved);
    mover.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
    dynamics.updateSingleAabb(mover.object.get());
    // The Bullet object was just placed by hand, so the new version is recorded and the next
    // SyncCollider finds nothing to do.
    mover.poseVersion = object.PoseVersion();
    Wake(mover);
    // Comes last: receivers may remove the mover, and after this only the local result is used.
    DeliverHits(static_cast<CharacterMover&>(*mover.component), hits.data(), hitCount);
    return moved;
}

void PhysicsWorld::Impl::DeliverHits(CharacterMover& mover, const MoverHit* hits, int count) {
    const Ref<Object> own(&mover.GetObject());
    const Ref<Collider> self(&mover);
    // Both references are tested before each hit, because a receiver of the previous one may have
    // destroyed the mover or its object.
    for (int i = 0; i < count && own && self; ++i) {
        ColliderEntry* other = Lookup(hits[i].serial);
        if (!other) {
            continue;
        }
        ControllerHit hit;
        hit.mover = &mover;
        hit.collider = other->component;
        // Null for static colliders, so receivers have to check it before pushing.
        hit.body = other->body ? other->body->component : nullptr;
        hit.point = ToVec(hits[i].point);
        hit.normal = ToVec(hits[i].normal);
        hit.moveDirection = ToVec(hits[i].direction);
        CallReceivers(*own.Get(), Ref<Collider>(other->component),
                      [&hit](Component& receiver, Collider&) { receiver.OnControllerHit(hit); });
    }
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : _impl(std::make_unique<Impl>(world)) {}

// Defined here, where Impl is a complete type, as the unique_ptr to it requires.
PhysicsWorld::~PhysicsWorld() = default;

// Flush takes in scene changes first. Static colliders are put to sleep only after the solver has
// run, so the ones that moved have had their contact search.
void PhysicsWorld::PhysicsStep(float step) {
    _impl->Flush();
    // Exactly one solver step of the fixed length: the same inputs give the same run.
    _impl->dynamics.stepSimulation(step, 0);
    _impl->WriteBack();
    _impl->LetStaticsSleep();
}

// Reads the contacts left by the last PhysicsStep, so it has to follow one. Receivers run here and
// not during the simulation, and may add or remove colliders and bodies.
void PhysicsWorld::AfterPhysicsStep() {
    _impl->GatherContacts();
    _impl->Diff();
    _impl->Deliver();
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layerMask,
                           RaycastHit* hit, bool hitTriggers) {
    const Vec3 unit = math::Normalized(direction);
    // A direction without length or a distance that is not above zero (NaN included) hits nothing,
    // and hit is left untouched.
    if (unit == Vec3(0.0f) || !(maxDistance > 0.0f)) {
        return false;
    }
    // Keeps the end point finite when the caller passes infinity.
    maxDistance = std::min(maxDistance, 1e6f);
    _impl->Flush();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * maxDistance);
    RayCallback callback;
    callback.mask = layerMask;
    callback.hitTriggers = hitTriggers;
    _impl->dynamics.rayTest(from, to, callback);
    if (!callback.best) {
        return false;
    }
    if (hit) {
        hit->collider = callback.best->component;
        hit->body = callback.best->body ? callback.best->body->component : nullptr;
        // The fraction is relative to the capped length: 0.25 on a ray of 20 is a distance of 5.
        hit->distance = callback.closest.fraction * maxDistance;
        hit->point = origin + unit * hit->distance;
        hit->normal = math::Normalized(ToVec(callback.normal));
    }
    return true;
}

// A coarse test on broadphase boxes, which are a little wider than the shapes. Triggers count and
// layers are not looked at, so true means that something may be there. The corners may come in any
// order, as they are sorted per axis.
bool PhysicsWorld::AnyBoundsIn(const Vec3& min, const Vec3& max) {
    _impl->Flush();
    _impl->candidates.clear();
    BoxCandidates collect;
    collect.found = &_impl->candidates;
    _impl->broadphase.aabbTest(ToBt(glm::min(min, max)), ToBt(glm::max(min, max)), collect);
    return std::any_of(_impl->candidates.begin(), _impl->candidates.end(),
                       [](const btCollisionObject* object) { return ParticipantOf(object) != nullptr; });
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, LayerMask layerMask, bool hitTriggers) {
    _impl->CollectOverlaps(center, radius, layerMask, hitTriggers);
    return !_impl->overlaps.empty();
}

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask layerMask, Collider** results,
                                int capacity, bool hitTriggers) {
    if (!results || capacity <= 0) {
        return 0;
    }
    // When more colliders are found than fit, those registered first are returned, and the count
    // does not show that others were left out.
    _impl->CollectOverlaps(center, radius, layerMask, hitTriggers);
    const int count = std::min(capacity, static_cast<int>(_impl->overlaps.size()));
    for (int i = 0; i < count; ++i) {
        results[i] = _impl->overlaps[static_cast<std::size_t>(i)]->component;
    }
    return count;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask layerMask,
                                                   bool hitTriggers) {
    // Returns its own list, because overlaps is reused by the next query.
    _impl->CollectOverlaps(center, radius, layerMask, hitTriggers);
    std::vector<Collider*> results;
    results.reserve(_impl->overlaps.size());
    for (ColliderEntry* entry : _impl->overlaps) {
        results.push_back(entry->component);
    }
    return results;
}

Vec3 PhysicsWorld::Gravity() const {
    return ToVec(_impl->dynamics.getGravity());
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    // The world's value goes first because ApplyBodySettings reads it back. Each body is then set
    // again, which respects the ones without gravity and wakes the resting ones so that they
    // react.
    _impl->dynamics.setGravity(ToBt(gravity));
    for (auto& body : _impl->bodies) {
        if (body->body) {
            _impl->ApplyBodySettings(*body);
        }
    }
}

int PhysicsWorld::ColliderCount() const {
    return static_cast<int>(_impl->colliders.size());
}

int PhysicsWorld::BodyCount() const {
    return static_cast<int>(_impl->bodies.size());
}

// Counts collisions and trigger contacts as of the last AfterPhysicsStep, less the pairs of
// colliders removed since.
int PhysicsWorld::TouchingPairCount() const {
    return static_cast<int>(_impl->contacts.size());
}

void PhysicsWorld::AddCollider(Collider& collider) {
    _impl->AddCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    _impl->RemoveCollider(collider);
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    // A collider that is not registered needs no note, because it is built from its current fields
    // when it is added.
    if (ColliderEntry* entry = Access::Entry(collider)) {
        _impl->MarkDirty(*entry);
    }
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    _impl->AddBody(body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    _impl->RemoveBody(body);
}

void PhysicsWorld::BodyChanged(Rigidbody& body) {
    // Applies at once, unlike a collider's change. A body not yet made in Bullet is skipped, since
    // CreateBody reads the settings then.
    if (BodyEntry* entry = Access::Entry(body); entry && entry->body) {
        _impl->ApplyBodySettings(*entry);
    }
}

Vec3 PhysicsWorld::MoveCharacter(CharacterMover& mover, const Vec3& displacement) {
    // Runs first so that the capsule and its surroundings are where the scene has them, and so
    // that a newly added mover has its Bullet object. An unregistered mover does not move and gets
    // zero back.
    _impl->Flush();
    ColliderEntry* entry = Access::Entry(mover);
    if (!entry || !entry->object) {
        return Vec3(0.0f);
    }
    return _impl->Move(*entry, displacement);
}

}  // namespace ww
