// The 2D physics world of one engine, on Box2D: bodies, collider shapes, joints and the contact
// events. Engine-internal: only the physics2d sources include this header.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"

namespace gpr {

class Collider2D;
class Joint2D;
class WheelJoint2D;
class Rigidbody2D;
enum class RigidbodyType2D;

namespace detail {

class World2D;

// Notices when game code moves an object: remembers the local poses up its parent chain, which
// is cheaper to compare than world poses and exact (no round trip through matrices).
class PoseWatch {
  public:
    void Capture(const Transform& t);
    bool Changed(const Transform& t) const;

  private:
    struct Link {
        const Transform* t;
        uint64_t write;  // the transform's pose write when seen
        Vector3 p;
        Quaternion r;
        Vector3 s;
    };
    std::vector<Link> links_;
};

// One Box2D body: a Rigidbody2D's, or the own static body of a collider without one.
struct Body2D {
    World2D* world = nullptr;
    b2Body* body = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // null for a static collider's own body
    Transform* transform = nullptr;    // the object the body moves
    PoseWatch watch;
    bool moved = false;  // game code moved the object since the body last wrote it
    // Poses after the last two steps (interpolation blends them), radians.
    b2Vec2 prevPos{0.0f, 0.0f};
    b2Vec2 currPos{0.0f, 0.0f};
    float prevAngle = 0.0f;
    float currAngle = 0.0f;
    float pendingAngularImpulse = 0.0f;
    bool massDirty = true;
    uint64_t serial = 0;
    int strips = 0;  // line-strip fixtures on the body: moving it moves strip ends
};

struct Shape2D;

// The geometry of a collider the world tests itself rather than through Box2D: a static
// trigger (a zone: coins, zones, the finish) or a trigger that meets only zones. The shapes are
// in the frame of the body that would carry them (the zone's own, or the collider's body).
struct TriggerGeometry2D {
    std::vector<b2CircleShape> circles;
    std::vector<b2PolygonShape> polygons;
    bool Empty() const { return circles.empty() && polygons.empty(); }
    // Box2D's overlap test against each child of a Box2D shape.
    bool Overlaps(const b2Transform& xf, const b2Shape& other, int child,
                  const b2Transform& otherXf) const;
    bool Overlaps(const b2Transform& xf, const TriggerGeometry2D& other,
                  const b2Transform& otherXf) const;
    b2AABB Bounds(const b2Transform& xf) const;
};

// A static trigger the world answers itself: where it is and what it covers.
struct Zone2D {
    Shape2D* shape = nullptr;
    Transform* transform = nullptr;
    PoseWatch watch;
    float angle = 0.0f;  // radians, kept as a static body keeps its angle across moves
    b2Transform xf;      // as a static body of its own would stand
    b2AABB bounds;       // world space
};

// The fixtures of one collider.
struct Shape2D {
    World2D* world = nullptr;
    Collider2D* collider = nullptr;
    uint64_t serial = 0;
    size_t index = 0;        // place in the world's shape list
    Body2D* body = nullptr;  // the body the fixtures sit on; null while out of the world
    std::unique_ptr<Body2D> ownBody;
    std::vector<b2Fixture*> fixtures;
    bool dirty = true;
    bool unresolved = true;  // joined the world and has not been given a body yet
    // A line strip's points in body space, left to right, and its chain fixture.
    std::vector<b2Vec2> strip;
    b2Fixture* stripFixture = nullptr;
    // Shapes tested by the world instead of fixtures: a zone's, or a trigger's on a body that
    // meets only zones.
    TriggerGeometry2D geometry;
    std::unique_ptr<Zone2D> zone;
    bool sawStrip = false;  // the collider gave a line strip (kept in Box2D, never a zone)
    // In the world: on a body, or a zone.
    bool InWorld() const { return body != nullptr || zone != nullptr; }
};

struct JointRec2D {
    World2D* world = nullptr;
    Joint2D* joint = nullptr;
    WheelJoint2D* wheel = nullptr;  // the joint, when it is a wheel joint
    // What the Box2D spring was last computed from: frequency, damping ratio, the masses.
    float springFrom[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    uint64_t serial = 0;
    b2Joint* b2joint = nullptr;
    Body2D* a = nullptr;
    Body2D* b = nullptr;  // null: tied to the world
    bool dirty = true;
};

class World2D final : public EngineSystem, private b2ContactListener, private b2ContactFilter {
  public:
    World2D();
    ~World2D() override;

    // The current engine's world, created on first use.
    static World2D& Current();

    void PollInput() override;
    void FixedStep(float dt) override;
    void AfterFixedSteps() override;

    Body2D* AddBody(Rigidbody2D& rb);
    void RemoveBody(Body2D* b);
    void SetBodyType(Body2D& b, RigidbodyType2D type);
    // Moves the body at once (and its object); velocities are kept. Angle in radians.
    void Teleport(Body2D& b, const b2Vec2& pos, float angle);
    void ApplyMass(Body2D& b);

    Shape2D* AddCollider(Collider2D& c);
    void RemoveCollider(Shape2D* s);
    void ShapeChanged(Shape2D& s) { s.dirty = true; }

    JointRec2D* AddJoint(Joint2D& j);
    void RemoveJoint(JointRec2D* j);
    void JointChanged(JointRec2D& j) { j.dirty = true; }

    // Brings Box2D up to date with the components: moved objects, attachments, shapes, masses,
    // strip joins, joints. Runs before every step and before queries that need fixtures.
    void Flush();

    b2World& world() { return *world_; }
    // For measuring: when on, the wall time spent inside Box2D's steps adds up here (off in
    // play: reading the clock is not free).
    bool timeSteps = false;
    double stepSeconds = 0.0;
    // For tests that compare the zones with Box2D's sensors: set before any collider joins, it
    // gives every static trigger a Box2D sensor as well, which delivers the events, and after
    // every step compares the overlaps the zones found with those Box2D's sensors found.
    bool checkZonesAgainstBox2D = false;
    struct ZoneCheck {
        long steps = 0;
        long overlaps = 0;    // overlaps both found
        long mismatches = 0;  // overlaps only one of them found
        std::string first;    // the first mismatch, described
    };
    const ZoneCheck& zoneCheck() const { return zoneCheck_; }
    // Bodies that exist in the world, in creation order.
    const std::vector<std::unique_ptr<Body2D>>& bodies() const { return bodies_; }

  private:
    enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
    struct Event {
        EventKind kind = EventKind::TriggerEnter;
        uint64_t serialA = 0;  // the lower serial
        uint64_t serialB = 0;
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        b2Vec2 relativeVelocity{0.0f, 0.0f};  // B's velocity minus A's
        b2Vec2 normal{0.0f, 0.0f};            // from A towards B
        int pointCount = 0;
        b2Vec2 points[2];
    };
    struct PairState {
        int touching = 0;  // touching Box2D contacts between the two colliders
        bool trigger = false;
        bool carried =
            false;  // one side was rebuilt; the next step decides whether it still touches
    };
    enum class Detach { Drop, Carry };

    // Zones ------------------------------------------------------------------------------
    // A static trigger (no body up its object's parents) is a zone: not in Box2D, its overlaps
    // with the colliders of moving bodies are found here, before each step, with Box2D's own
    // test on the poses Box2D's sensors are tested with, so the events, their order in the step
    // and the objects they go to are those a sensor would give.
    void MakeZone(Shape2D& s);
    void DropZone(Shape2D& s);
    void PlaceZone(Zone2D& z);
    void SortZones();
    void CollideZones();
    void CollectMovers();
    void CheckZones();
    ZoneCheck zoneCheck_;
    // Zones whose bounds meet the box, in the zones' x order.
    template <typename F>
    void ForZonesIn(const b2AABB& box, F&& f) const;
    std::vector<Zone2D*> zones_;    // by the left edge of their bounds once sorted
    std::vector<float> zoneReach_;  // the furthest right edge of zones_[0..i]
    bool zonesUnsorted_ = false;
    std::vector<Shape2D*> movers_;  // shapes on dynamic bodies: what meets zones
    bool moversDirty_ = true;
    // A zone and a mover that overlap, the lower serial first. A pair's shapes are alive while
    // pairs_ holds it (a shape leaving the world drops its pairs).
    struct ZoneTouch {
        uint64_t serialA;
        uint64_t serialB;
        Shape2D* a;
        Shape2D* b;
        std::pair<uint64_t, uint64_t> Key() const { return {serialA, serialB}; }
        bool operator<(const ZoneTouch& o) const { return Key() < o.Key(); }
        bool operator==(const ZoneTouch& o) const { return Key() == o.Key(); }
    };
    std::vector<ZoneTouch> zoneTouch_;     // touching after the last step
    std::vector<ZoneTouch> zoneTouchNow_;  // working list
    std::vector<uint64_t> frozen_;  // movers on sleeping bodies: their pairs stay as they are

    void BeginContact(b2Contact* contact) override { OnContact(contact, true); }
    void EndContact(b2Contact* contact) override { OnContact(contact, false); }
    void OnContact(b2Contact* contact, bool begin);
    // Box2D asks before it makes a contact: an overlap with a trigger that no component on
    // either side hears is left out.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;
    static bool Hears(const Shape2D& self, const Shape2D& other);
    // Lets Box2D ask again for the shapes whose objects gained trigger hearers.
    void RefilterNewHearers();
    static Event MakeEvent(EventKind kind, const Shape2D& a, const Shape2D& b);
    void FinishCarriedPairs();
    void DropPairs(uint64_t serial);
    void CarryPairs(uint64_t serial);
    void Dispatch();
    void Deliver(const Event& e);
    bool Live(const Collider2D* c, uint64_t serial) const;

    void NoteMoves();
    void TeleportFromTransform(Body2D& b);
    // Writes the body's pose to its object. Angle in radians.
    void WriteTransform(Body2D& b, const b2Vec2& pos, float angle);
    void CaptureAll();
    // Bodies with parents before children, creation order among equals; valid until a body
    // comes or goes or a transform changes parent.
    const std::vector<Body2D*>& BodiesByDepth();

    void ResolveAttachments();
    void DetachShape(Shape2D& s, Detach mode);
    void DestroyFixtures(Shape2D& s);
    void BuildFixtures(Shape2D& s);
    void CreateOwnBody(Shape2D& s);
    void JoinStrips();
    struct StripEnds {
        Shape2D* s;
        b2Vec2 first, second, beforeLast, last;  // world space, left to right
    };
    std::vector<StripEnds> joinEnds_;  // JoinStrips' working lists
    std::vector<size_t> joinByFirst_;
    std::vector<size_t> joinByLast_;

    void UpdateJoint(JointRec2D& j);
    void DestroyJoint(JointRec2D& j);
    void UpdateSpring(JointRec2D& j);

    // A world left without bodies, colliders and joints starts afresh when the next one comes:
    // Box2D numbers its proxies and orders its contacts by its history, so what a scene does
    // then depends on that scene alone (a level plays the same whatever ran before it).
    void RenewIfEmpty();
    void MakeWorld(const b2Vec2& gravity);

    std::unique_ptr<b2World> world_;
    uint64_t hearersSeen_ = 0;  // SceneObject::HearersJoined() at the last refilter
    b2Body* ground_ = nullptr;  // joints without a connected body tie to it
    std::vector<std::unique_ptr<Body2D>> bodies_;
    std::vector<std::pair<int, Body2D*>> depthOrder_;  // BodiesByDepth's working lists
    std::vector<Body2D*> byDepth_;
    // byDepth_ holds while no body comes or goes and no transform changes parent.
    uint64_t bodiesChanges_ = 0;
    uint64_t depthFor_[2] = {~0ull, ~0ull};         // bodiesChanges_, Transform::HierarchyChanges()
    std::vector<std::unique_ptr<Shape2D>> shapes_;  // creation order; null where one left
    size_t shapeHoles_ = 0;
    std::vector<std::unique_ptr<JointRec2D>> joints_;
    std::map<std::pair<uint64_t, uint64_t>, PairState> pairs_;
    bool anyCarried_ = false;  // a pair was carried over a rebuild since the last step
    std::vector<Event> events_;
    uint64_t nextSerial_ = 1;
    bool topologyDirty_ = false;  // bodies came or went: every collider looks for its body
    bool newShapes_ = false;      // colliders joined and look for their body
    bool stripsDirty_ = false;
    bool suppressContacts_ = false;
    bool flushing_ = false;
};

// Degrees <-> radians and the engine's math types <-> Box2D's.
inline b2Vec2 ToB2(const Vector2& v) {
    return {v.x, v.y};
}
inline Vector2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}
// Counter-clockwise angle of the object's x axis in the xy plane, radians in (-pi, pi].
float PlanarAngle(const Quaternion& q);

}  // namespace detail
}  // namespace gpr
