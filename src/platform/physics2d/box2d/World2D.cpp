/*
 * Keeps a Box2D world in step with scene objects and turns its contacts into component callbacks.
 * Bodies, colliders and joints register records here; Flush brings Box2D up to date with moved
 * transforms and changed settings, and FixedStep calls it before stepping, then writes poses back
 * and delivers the queued events. Static triggers normally become zones, which CollideZones tests
 * against the colliders of dynamic bodies without using Box2D contacts. Both routes share pairs_,
 * keyed by the two colliders' serials with the lower first, so a pair gets one enter and one exit
 * however many shapes touch. Dirty flags tell the next Flush what to rebuild.
 */
#include "platform/physics2d/box2d/World2D.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <chrono>
#include <cmath>
#include <iterator>
#include <limits>
#include <tuple>

#include "platform/math/Math.h"
#include "platform/math/Matrix4.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/ShapeSink2D.h"
#include "platform/physics2d/WheelJoint2D.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace gpr::detail {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Strip ends closer than this count as one join.
constexpr float kJoinTolerance = 1e-3f;
// Friction of a collider without a material.
constexpr float kDefaultFriction = 0.4f;
// Floor for the mass ApplyMass sets. Box2D's SetMassData turns a mass of zero or less into 1, so a
// tiny or zero setting would otherwise make a heavy body.
constexpr float kMinMass = 1e-4f;
// Smallest area of a convex piece Box2D can take without degenerating.
constexpr float kMinPieceArea = b2_linearSlop * b2_linearSlop;

// Brings an angle in radians into -pi to pi. Callers pass the difference between a transform's
// angle and the body's last one and add the result back, which keeps whole turns: a body at 725
// degrees whose transform reads 10 has a difference of -715, wrapped to 5, and so moves to 730.
float WrapPi(float a) {
    a = std::remainder(a, 2.0f * b2_pi);
    return a;
}

// Dynamic leaves the switch rather than returning, so a value outside the enumeration ends up
// dynamic as well.
b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

// Reads back the record FixtureSink::Add stored in the fixture. The record has to outlive its
// fixtures, which is why RemoveCollider detaches the shape before it frees the slot.
Shape2D* ShapeOf(b2Fixture* f) {
    return reinterpret_cast<Shape2D*>(f->GetUserData().pointer);
}

// The objects a collider's events go to: its own, then its body's when that is another one.
std::array<SceneObject*, 2> EventObjects(const Shape2D& s) {
    SceneObject* own = &s.collider->sceneObject();
    const Rigidbody2D* rb = s.body != nullptr ? s.body->rigidbody : nullptr;
    // Stays null when the body has no Rigidbody2D, as with a static collider's own body, or when
    // both share one object, which would otherwise be told twice.
    SceneObject* body = rb != nullptr && &rb->sceneObject() != own ? &rb->sceneObject() : nullptr;
    return {own, body};
}

int Depth(const Transform* t) {
    int d = 0;
    for (; t->parent() != nullptr; t = t->parent())
        ++d;
    return d;
}

// Compares by value: 0 and -0 count as equal, and a NaN differs even from itself.
bool SameBits(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool SameBits(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Turns collider-local points into body-local Box2D fixtures, or into shapes the world tests
// itself (geometry given: the same shapes, no fixtures).
class FixtureSink final : public ShapeSink2D {
  public:
    // With geometry given, circles and polygons are collected there and no fixture is made, so
    // body may then be null. The shapes come out in the same body frame either way.
    FixtureSink(Shape2D& s, const Collider2D& c, b2Body* body, const Transform& bodyObject,
                TriggerGeometry2D* geometry = nullptr)
        : shape_(s), collider_(c), body_(body), geometry_(geometry) {
        const Transform& from = c.transform();
        // The body frame is its object's frame without scale.
        if (&from == &bodyObject) {
            toBodyObject_ = Matrix4::identity();
        } else {
            // Collider-local to world, then to the body object's local space, which still has that
            // object's scale divided out; Map multiplies it back in. With a body object of scale 2
            // and a child at local x 1.5, the child's origin is 3 units away in the world, 1.5
            // after this matrix and 3 again after Map.
            toBodyObject_ = bodyObject.worldToLocalMatrix() * from.localToWorldMatrix();
        }
        Vector3 bs = bodyObject.lossyScale();
        bodyScale_ = {bs.x, bs.y};
        Vector3 cs = from.lossyScale();
        // A circle stays a circle under uneven scale and takes the larger axis: radius 0.5 under
        // scale (2, -3) becomes 1.5. The absolute values keep a mirrored object from giving a
        // negative radius.
        radiusScale_ = std::max(std::abs(cs.x), std::abs(cs.y));
    }

    void AddCircle(const Vector2& center, float radius) override {
        assert(std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(radius));
        float r = radius * radiusScale_;
        // Written as a negated comparison so that a NaN radius is refused too where asserts are
        // compiled out.
        if (!(r > b2_linearSlop))
            return;
        b2CircleShape circle;
        circle.m_p = Map(center);
        circle.m_radius = r;
        Add(circle);
    }

    void AddConvex(std::span<const Vector2> points) override {
        assert(points.size() <= b2_maxPolygonVertices);
        b2Vec2 v[b2_maxPolygonVertices];
        int n = 0;
        for (const Vector2& p : points) {
            assert(std::isfinite(p.x) && std::isfinite(p.y));
            // Where asserts are compiled out, points beyond Box2D's limit are dropped here, before
            // they could run past the end of the array.
            if (n == b2_maxPolygonVertices)
                break;
            v[n++] = Map(p);
        }
        // Box2D welds near points and needs a hull of at least three; refuse what it cannot take.
        float area2 = 0.0f;
        // Sums the shoelace formula, giving twice the signed area. The sign is ignored below
        // because a mirrored scale reverses the winding and b2PolygonShape::Set builds its own
        // hull from the points.
        for (int i = 0; i < n; ++i)
            area2 += b2Cross(v[i], v[(i + 1) % n]);
        if (n < 3 || std::abs(area2) * 0.5f < kMinPieceArea)
            return;
        b2PolygonShape poly;
        poly.Set(v, n);
        Add(poly);
    }

    void AddStrip(std::span<const Vector2> points) override {
        if (geometry_ != nullptr) {
            // Strips stay Box2D's (their joins with neighbours are its own).
            shape_.sawStrip = true;
            return;
        }
        assert(shape_.stripFixture == nullptr && "one strip per collider");
        std::vector<b2Vec2> pts;
        pts.reserve(points.size());
        // Box2D refuses chain links shorter than the linear slop.
        constexpr float kMinLinkSq = (1.01f * b2_linearSlop) * (1.01f * b2_linearSlop);
        for (const Vector2& p : points) {
            assert(std::isfinite(p.x) && std::isfinite(p.y));
            b2Vec2 q = Map(p);
            // Measured from the last point kept, not from the previous input point. With a slop of
            // 0.005 the limit is 0.00505: of points at 0, 0.003 and 0.006 the second is dropped
            // and the third stays.
            if (!pts.empty() && b2DistanceSquared(pts.back(), q) <= kMinLinkSq)
                continue;
            pts.push_back(q);
        }
        if (pts.size() < 2)
            return;
        // Box2D chains are solid to the right of their direction: reversed, a strip given left
        // to right is solid from above. Ghost vertices start as straight continuations; the
        // world replaces them with the neighbours' points when strips join.
        std::vector<b2Vec2> reversed(pts.rbegin(), pts.rend());
        // The ghosts extend the end links by their own length. Points (0,0), (1,0), (2,1) give a
        // right ghost of (3,2) and a left ghost of (-1,0). The right one is passed as the previous
        // vertex because the reversed chain starts at the right end.
        size_t n = pts.size();
        b2Vec2 rightGhost = pts[n - 1] + (pts[n - 1] - pts[n - 2]);
        b2Vec2 leftGhost = pts[0] + (pts[0] - pts[1]);
        b2ChainShape chain;
        chain.CreateChain(reversed.data(), static_cast<int32>(reversed.size()), rightGhost,
                          leftGhost);
        // Kept in the given left to right order and in the body's frame; JoinStrips reads its
        // first two and last two points, so at least two must be stored.
        shape_.strip = std::move(pts);
        shape_.stripFixture = Add(chain);
        ++shape_.body->strips;
    }

  private:
    // Multiplies by the body object's scale after the matrix, since Box2D bodies carry no scale; z
    // is dropped.
    b2Vec2 Map(const Vector2& p) const {
        Vector3 q = toBodyObject_.MultiplyPoint3x4(Vector3(p.x, p.y, 0.0f));
        return {q.x * bodyScale_.x, q.y * bodyScale_.y};
    }

    // The cast to b2Shape selects the overload that creates a fixture; without it the call would
    // choose this one again and recurse.
    void Add(const b2CircleShape& circle) {
        if (geometry_ != nullptr)
            geometry_->circles.push_back(circle);
        else
            Add(static_cast<const b2Shape&>(circle));
    }
    void Add(const b2PolygonShape& polygon) {
        if (geometry_ != nullptr)
            geometry_->polygons.push_back(polygon);
        else
            Add(static_cast<const b2Shape&>(polygon));
    }
    b2Fixture* Add(const b2Shape& shape) {
        b2FixtureDef def;
        def.shape = &shape;
        const auto& mat = collider_.sharedMaterial();
        def.friction = mat ? mat->friction : kDefaultFriction;
        def.restitution = mat ? mat->bounciness : 0.0f;
        // Triggers are not matter: they carry no share of the body's mass.
        def.density = collider_.isTrigger() ? 0.0f : std::max(collider_.density(), 0.0f);
        def.isSensor = collider_.isTrigger();
        def.userData.pointer = reinterpret_cast<uintptr_t>(&shape_);
        // Box2D clones the shape, so the callers' local shapes may go out of scope. Adding a
        // fixture with density also makes Box2D recompute the body's mass from densities; the
        // massDirty flag set in BuildFixtures has ApplyMass put the configured mass back.
        b2Fixture* f = body_->CreateFixture(&def);
        shape_.fixtures.push_back(f);
        return f;
    }

    Shape2D& shape_;
    const Collider2D& collider_;
    b2Body* body_;
    TriggerGeometry2D* geometry_;
    Matrix4 toBodyObject_;
    Vector2 bodyScale_;
    float radiusScale_ = 1.0f;
};

// Maps a point in an object's local space into the frame of the body that moves the object.
b2Vec2 ObjectPointToBody(const Transform& object, const Vector2& p) {
    // Only scale is applied, because the body already carries the object's position and rotation:
    // anchor (0.5, 0) on an object of scale (2, 1) lies at (1, 0) in the body.
    Vector3 s = object.lossyScale();
    return {p.x * s.x, p.y * s.y};
}

}  // namespace

// Takes the direction of the rotated x axis in the XY plane, in radians from -pi to pi. Whole
// turns are lost, so callers that need continuity unwrap the result against an earlier angle.
float PlanarAngle(const Quaternion& q) {
    Vector3 r = q * Vector3::right();
    return std::atan2(r.y, r.x);
}

// ---- trigger geometry ---------------------------------------------------------------------

bool TriggerGeometry2D::Overlaps(const b2Transform& xf, const b2Shape& other, int child,
                                 const b2Transform& otherXf) const {
    // The shapes held here have a single child, index 0, while other may be a chain, whose links
    // are tested one at a time through child.
    for (const b2CircleShape& c : circles) {
        if (b2TestOverlap(&c, 0, &other, child, xf, otherXf))
            return true;
    }
    for (const b2PolygonShape& p : polygons) {
        if (b2TestOverlap(&p, 0, &other, child, xf, otherXf))
            return true;
    }
    return false;
}

bool TriggerGeometry2D::Overlaps(const b2Transform& xf, const TriggerGeometry2D& other,
                                 const b2Transform& otherXf) const {
    // Hands each of the other side's shapes to the overload above, so this object's transform
    // stays first and the shape's own goes second.
    for (const b2CircleShape& c : other.circles) {
        if (Overlaps(xf, c, 0, otherXf))
            return true;
    }
    for (const b2PolygonShape& p : other.polygons) {
        if (Overlaps(xf, p, 0, otherXf))
            return true;
    }
    return false;
}

b2AABB TriggerGeometry2D::Bounds(const b2Transform& xf) const {
    b2AABB out;
    bool first = true;
    auto add = [&](const b2Shape& shape) {
        b2AABB box;
        shape.ComputeAABB(&box, xf, 0);
        if (first)
            out = box;
        else
            out.Combine(box);
        first = false;
    };
    for (const b2CircleShape& c : circles)
        add(c);
    for (const b2PolygonShape& p : polygons)
        add(p);
    // With no shapes the box was never filled; it collapses to the position instead of holding
    // unset values.
    if (first)
        out.lowerBound = out.upperBound = xf.p;
    return out;
}

// ---- pose watch ---------------------------------------------------------------------------

void PoseWatch::Capture(const Transform& t) {
    // Records the whole chain up to the root, because moving any ancestor moves this object in the
    // world too.
    links_.clear();
    for (const Transform* p = &t; p != nullptr; p = p->parent())
        links_.push_back(
            {p, p->poseWrite(), p->localPosition(), p->localRotation(), p->localScale()});
}

// Walks the present parent chain beside the captured one. A different object at some level, a
// longer or shorter chain, or a different local pose counts as a change. A write that stored the
// same values does not, so assigning a transform its own pose causes no teleport.
bool PoseWatch::Changed(const Transform& t) const {
    size_t i = 0;
    for (const Transform* p = &t; p != nullptr; p = p->parent(), ++i) {
        if (i >= links_.size())
            return true;
        const Link& l = links_[i];
        if (l.t == p && l.write == p->poseWrite())
            continue;  // not written since: the same pose
        if (l.t != p || !SameBits(l.p, p->localPosition()) || !SameBits(l.r, p->localRotation()) ||
            !SameBits(l.s, p->localScale()))
            return true;
    }
    // The captured chain was longer: an object captured with one parent has two links, and after
    // being moved to the root it is walked with i ending at 1.
    return i != links_.size();
}

// ---- world --------------------------------------------------------------------------------

World2D::World2D() {
    MakeWorld(b2Vec2(0.0f, -9.81f));
}

// Bodies, fixtures and joints die with the old world, so no record may still point at one when
// this runs; RenewIfEmpty checks that first. The ground body is made anew for joints that have no
// connected body.
void World2D::MakeWorld(const b2Vec2& gravity) {
    if (world_) {
        world_->SetContactListener(nullptr);
        world_->SetContactFilter(nullptr);
    }
    world_ = std::make_unique<b2World>(gravity);
    world_->SetContactListener(this);
    world_->SetContactFilter(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    ground_ = world_->CreateBody(&def);
}

void World2D::RenewIfEmpty() {
    // Slots of removed colliders stay in shapes_ as holes, so the list counts as empty when every
    // slot is a hole. Gravity is kept and the serial counter runs on, so serials stay unique
    // across worlds. This must run before the caller adds its own record.
    if (!bodies_.empty() || !joints_.empty() || shapes_.size() != shapeHoles_)
        return;
    shapes_.clear();
    shapeHoles_ = 0;
    pairs_.clear();
    MakeWorld(world_->GetGravity());
}

World2D::~World2D() {
    // Components normally leave before the world; cut any remaining links.
    for (auto& b : bodies_)
        b->rigidbody->body_ = nullptr;
    for (auto& s : shapes_) {
        if (s)
            s->collider->shape_ = nullptr;
    }
    for (auto& j : joints_)
        j->joint->rec_ = nullptr;
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
}

World2D& World2D::Current() {
    return Engine::Current().GetOrAddSystem<World2D>();
}

// ---- bodies -------------------------------------------------------------------------------

Body2D* World2D::AddBody(Rigidbody2D& rb) {
    RenewIfEmpty();
    auto rec = std::make_unique<Body2D>();
    rec->world = this;
    rec->rigidbody = &rb;
    rec->transform = &rb.transform();
    rec->serial = nextSerial_++;
    Vector3 p = rec->transform->position();
    float kept = rb.keptRotation_ * Math::DegToRad;
    // The transform can only tell the angle within one turn, so the rotation kept by the component
    // supplies the whole turns: kept 370 degrees with a transform at 10 gives a difference of
    // -360, wrapped to 0, and the body starts at 370.
    float angle = kept + WrapPi(PlanarAngle(rec->transform->rotation()) - kept);
    b2BodyDef def;
    def.type = ToB2(rb.def_.bodyType);
    def.position.Set(p.x, p.y);
    def.angle = angle;
    def.linearVelocity = ToB2(rb.keptVelocity_);
    def.angularVelocity = rb.keptAngularVelocity_ * Math::DegToRad;
    def.gravityScale = rb.def_.gravityScale;
    def.linearDamping = rb.def_.drag;
    def.angularDamping = rb.def_.angularDrag;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rec.get());
    rec->body = world_->CreateBody(&def);
    // Both ends of the interpolation start at the same pose, so nothing is blended in from the
    // origin before the first step.
    rec->prevPos = rec->currPos = def.position;
    rec->prevAngle = rec->currAngle = angle;
    rec->watch.Capture(*rec->transform);
    Body2D* raw = rec.get();
    bodies_.push_back(std::move(rec));
    ++bodiesChanges_;
    // There are no fixtures yet, so this sets the configured mass with the unit square's inertia;
    // building colliders marks the mass dirty again. topologyDirty_ makes the next Flush look at
    // every collider, since existing ones may now belong to this body.
    ApplyMass(*raw);
    topologyDirty_ = true;
    moversDirty_ = true;
    return raw;
}

void World2D::RemoveBody(Body2D* b) {
    // Joints go first because Box2D destroys a body's joints along with it, which would leave
    // b2joint dangling. The joint records stay and are marked dirty, so UpdateJoint can build them
    // again once both ends exist.
    for (auto& j : joints_) {
        if (j->a == b || j->b == b)
            DestroyJoint(*j);
    }
    for (auto& s : shapes_) {
        if (s && s->body == b)
            DetachShape(*s, Detach::Drop);
    }
    suppressContacts_ = true;
    world_->DestroyBody(b->body);
    suppressContacts_ = false;
    ++bodiesChanges_;
    bodies_.erase(
        std::find_if(bodies_.begin(), bodies_.end(), [b](const auto& p) { return p.get() == b; }));
    topologyDirty_ = true;
    moversDirty_ = true;
}

void World2D::SetBodyType(Body2D& b, RigidbodyType2D type) {
    // Box2D drops the body's contacts on a type change; the pairs carry over to the next step.
    for (auto& s : shapes_) {
        if (s && s->body == &b)
            CarryPairs(s->serial);
    }
    // The type change makes Box2D end its touching contacts. These reports are ignored: the pairs
    // were marked carried above, and the next step shows whether they still touch. Box2D also
    // resets the mass here, so ApplyMass has to follow.
    suppressContacts_ = true;
    b.body->SetType(ToB2(type));
    suppressContacts_ = false;
    ApplyMass(b);
    stripsDirty_ = true;
    moversDirty_ = true;  // only dynamic bodies meet zones
}

void World2D::ApplyMass(Body2D& b) {
    b.massDirty = false;
    if (b.rigidbody == nullptr || b.body->GetType() != b2_dynamicBody)
        return;
    const Rigidbody2DDef& def = b.rigidbody->def_;
    // The colliders' shapes give the centroid and the inertia's distribution; the body's own
    // mass scales them.
    float m0 = 0.0f;
    b2Vec2 c0(0.0f, 0.0f);
    float i0 = 0.0f;
    for (b2Fixture* f = b.body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        // Triggers have density 0 and are left out, so they shift neither the centroid nor the
        // inertia.
        if (f->GetDensity() <= 0.0f)
            continue;
        b2MassData md;
        f->GetMassData(&md);
        m0 += md.mass;
        c0 += md.mass * md.center;
        i0 += md.I;
    }
    float mass = std::max(def.mass, kMinMass);
    float centralI;
    if (m0 > 0.0f) {
        c0 *= 1.0f / m0;
        // Fixture inertias are about the body's origin; this moves the sum to the centroid and
        // scales it to the configured mass. A 1 by 1 box of density 1 at x = 2 has mass 1 and i0 =
        // 1/6 + 4, so 1/6 about its centre; a body mass of 3 makes that 0.5.
        centralI = (i0 - m0 * b2Dot(c0, c0)) * (mass / m0);
    } else {
        c0.SetZero();
        centralI = mass / 6.0f;  // a unit square
    }
    b2Vec2 center = def.centerOfMass ? ObjectPointToBody(*b.transform, *def.centerOfMass) : c0;
    b2MassData md;
    md.mass = mass;
    md.center = center;
    // SetMassData expects inertia about the body's origin, so the centre's share is added back:
    // 0.5 about a centre at x = 2 with mass 3 gives 12.5. The floor keeps the central part above
    // zero when the shapes yield none or rounding makes it negative.
    md.I = std::max(centralI, kMinMass * 1e-3f) + mass * b2Dot(center, center);
    b.body->SetMassData(&md);
}

void World2D::Teleport(Body2D& b, const b2Vec2& pos, float angle) {
    assert(std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(angle));
    b.body->SetTransform(pos, angle);
    b.body->SetAwake(true);
    // Previous and current pose are set alike, so interpolation does not sweep the body across the
    // jump.
    b.prevPos = b.currPos = pos;
    b.prevAngle = b.currAngle = angle;
    // Only this body's watch is renewed: bodies on child objects follow at the next step.
    WriteTransform(b, pos, angle);
    // Captured after the write, or NoteMoves would take this body's own write for a move from
    // outside. Clearing moved also discards a transform change not yet picked up: the teleport
    // wins.
    b.watch.Capture(*b.transform);
    b.moved = false;
    // Only a moved strip moves the ends its neighbours join to.
    if (b.body->GetType() == b2_staticBody && b.strips > 0)
        stripsDirty_ = true;
}

// The reverse of Teleport: the transform is the source and is not written. The angle is unwrapped
// against the body's, so turning an object a little past 180 degrees does not spin its body a full
// turn back.
void World2D::TeleportFromTransform(Body2D& b) {
    Vector3 p = b.transform->position();
    float cur = b.body->GetAngle();
    float angle = cur + WrapPi(PlanarAngle(b.transform->rotation()) - cur);
    b2Vec2 pos(p.x, p.y);
    b.body->SetTransform(pos, angle);
    if (b.body->GetType() != b2_staticBody)
        b.body->SetAwake(true);
    else if (b.strips > 0)
        stripsDirty_ = true;
    b.prevPos = b.currPos = pos;
    b.prevAngle = b.currAngle = angle;
    b.watch.Capture(*b.transform);
    b.moved = false;
}

void World2D::WriteTransform(Body2D& b, const b2Vec2& pos, float angle) {
    // The parent's world frame comes from its transform's memo, shared by the bodies under it.
    Transform& t = *b.transform;
    // The object's z is kept, but its rotation becomes one about z alone, so a tilt about x or y
    // is overwritten.
    t.SetPosition({pos.x, pos.y, t.position().z});
    t.SetRotation(Quaternion::EulerZ(angle * Math::RadToDeg));
}

void World2D::NoteMoves() {
    for (auto& b : bodies_) {
        // moved stays set until a teleport clears it. The interpolation passes rely on that: they
        // leave such bodies alone, and the next Flush still finds the move.
        if (!b->moved && b->watch.Changed(*b->transform))
            b->moved = true;
    }
}

void World2D::CaptureAll() {
    for (auto& b : bodies_)
        b->watch.Capture(*b->transform);
}

const std::vector<Body2D*>& World2D::BodiesByDepth() {
    // The cached order holds while neither bodies nor parent links have changed. The returned list
    // holds plain pointers, so it must not be kept across a body's removal.
    const uint64_t now[2] = {bodiesChanges_, Transform::HierarchyChanges()};
    if (now[0] == depthFor_[0] && now[1] == depthFor_[1])
        return byDepth_;
    depthFor_[0] = now[0];
    depthFor_[1] = now[1];
    std::vector<std::pair<int, Body2D*>>& order = depthOrder_;
    order.clear();
    for (const auto& b : bodies_)
        order.emplace_back(Depth(b->transform), b.get());
    // Parents first, so that a child's written world pose is final; creation order among
    // equals. Kept until bodies or parents change, so one sort serves many steps.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    byDepth_.clear();
    for (auto& [d, b] : order)
        byDepth_.push_back(b);
    return byDepth_;
}

// ---- colliders ----------------------------------------------------------------------------

Shape2D* World2D::AddCollider(Collider2D& c) {
    RenewIfEmpty();
    auto rec = std::make_unique<Shape2D>();
    rec->world = this;
    rec->collider = &c;
    rec->serial = nextSerial_++;
    Shape2D* raw = rec.get();
    raw->index = shapes_.size();
    shapes_.push_back(std::move(rec));
    // Only the record is made here. The collider gets its body or zone in ResolveAttachments and
    // its shapes in BuildFixtures, both during Flush.
    newShapes_ = true;
    return raw;
}

void World2D::RemoveCollider(Shape2D* s) {
    DetachShape(*s, Detach::Drop);
    // A hole keeps the others' order (which fixes Box2D's order of work); holes are swept once
    // they are half the list.
    assert(s->index < shapes_.size() && shapes_[s->index].get() == s);
    shapes_[s->index].reset();
    ++shapeHoles_;
    // Sweeps need more than 32 holes and more than half the slots: 33 holes in 65 slots are swept,
    // 33 in 66 are not. Moving entries down keeps their order, and index must follow, since
    // removal finds the slot by it.
    if (shapeHoles_ > 32 && shapeHoles_ * 2 > shapes_.size()) {
        size_t n = 0;
        for (auto& p : shapes_) {
            if (!p)
                continue;
            p->index = n;
            shapes_[n++] = std::move(p);
        }
        shapes_.resize(n);
        shapeHoles_ = 0;
    }
    stripsDirty_ = true;
}

void World2D::DestroyFixtures(Shape2D& s) {
    // Cleared ahead of the early return because a zone has shapes here but no fixtures.
    s.geometry = TriggerGeometry2D{};
    if (s.body == nullptr || s.fixtures.empty()) {
        s.fixtures.clear();
        return;
    }
    // Box2D reports the end of every touching contact it removes. What becomes of the pairs is for
    // the caller to decide, by DropPairs or CarryPairs, so these reports are ignored.
    suppressContacts_ = true;
    for (b2Fixture* f : s.fixtures)
        s.body->body->DestroyFixture(f);
    suppressContacts_ = false;
    s.fixtures.clear();
    if (s.stripFixture != nullptr) {
        stripsDirty_ = true;
        --s.body->strips;
    }
    s.stripFixture = nullptr;
    s.strip.clear();
    s.body->massDirty = true;
}

void World2D::DetachShape(Shape2D& s, Detach mode) {
    // Drop forgets the collider's pairs without sending an exit; Carry leaves them for
    // FinishCarriedPairs to settle after the next step. The fixtures go before the body that holds
    // them, and s.body is cleared last because DestroyFixtures still uses it.
    if (mode == Detach::Drop)
        DropPairs(s.serial);
    else
        CarryPairs(s.serial);
    DestroyFixtures(s);
    if (s.ownBody) {
        suppressContacts_ = true;
        world_->DestroyBody(s.ownBody->body);
        suppressContacts_ = false;
        s.ownBody.reset();
    }
    if (s.zone)
        DropZone(s);
    s.body = nullptr;
    s.dirty = true;
    moversDirty_ = true;
}

void World2D::CreateOwnBody(Shape2D& s) {
    // This body is not in bodies_ and has no rigidbody: Flush watches its transform separately,
    // ApplyMass passes over it and steps do not write its pose back.
    auto own = std::make_unique<Body2D>();
    own->world = this;
    own->transform = &s.collider->transform();
    own->serial = nextSerial_++;
    Vector3 p = own->transform->position();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(p.x, p.y);
    def.angle = PlanarAngle(own->transform->rotation());
    def.userData.pointer = reinterpret_cast<uintptr_t>(own.get());
    own->body = world_->CreateBody(&def);
    own->prevPos = own->currPos = def.position;
    own->prevAngle = own->currAngle = def.angle;
    own->watch.Capture(*own->transform);
    s.ownBody = std::move(own);
    s.body = s.ownBody.get();
}

void World2D::ResolveAttachments() {
    // A changed set of bodies may move any collider; otherwise only new ones need a place.
    bool all = topologyDirty_;
    topologyDirty_ = false;
    newShapes_ = false;
    for (auto& sp : shapes_) {
        if (!sp)
            continue;
        Shape2D& s = *sp;
        // A null body alone does not mean unplaced: zones and colliders under a disabled body have
        // none either. unresolved tells a collider still waiting for its first place from those,
        // which are looked at again only when the set of bodies changes.
        if (!all && (s.body != nullptr || !s.unresolved))
            continue;
        s.unresolved = false;
        Rigidbody2D* rb = s.collider->sceneObject().GetComponentInParent<Rigidbody2D>();
        if (rb == nullptr) {
            // Static: a trigger is a zone (unless it is a strip), anything else Box2D's.
            if (s.collider->isTrigger() && !s.sawStrip) {
                if (s.zone)
                    continue;
                DetachShape(s, s.body != nullptr ? Detach::Carry : Detach::Drop);
                if (checkZonesAgainstBox2D)
                    CreateOwnBody(s);  // Box2D's sensor gives the events, the zone is compared
                MakeZone(s);
                continue;
            }
            if (s.ownBody && s.body == s.ownBody.get())
                continue;
            DetachShape(s, s.InWorld() ? Detach::Carry : Detach::Drop);
            CreateOwnBody(s);
            continue;
        }
        Body2D* want = rb->body_;  // null while the body is disabled: out of the world
        if (want == s.body)
            continue;
        // Moving from one place in the world to another carries the pairs, so a collider that goes
        // on touching the same neighbour sends neither exit nor enter. Entering or leaving the
        // world drops them.
        DetachShape(s, want != nullptr && s.InWorld() ? Detach::Carry : Detach::Drop);
        s.body = want;
    }
}

void World2D::BuildFixtures(Shape2D& s) {
    // A static collider that became, or stopped being, a trigger turns into a zone or into a
    // static body of its own.
    const bool wantZone = s.collider->isTrigger() && !s.sawStrip;
    if (checkZonesAgainstBox2D) {
        // Both: the sensor for the events, the zone's shapes for the comparison.
    } else if (s.zone && !wantZone) {
        DetachShape(s, Detach::Carry);
        CreateOwnBody(s);
    } else if (!s.zone && s.ownBody && s.body == s.ownBody.get() && wantZone) {
        DetachShape(s, Detach::Carry);
        MakeZone(s);
    }
    // Cleared only after the switch above, because DetachShape and MakeZone both set it.
    s.dirty = false;
    // Pairs are carried before the old fixtures go, so a rebuilt collider that still touches its
    // neighbour is not reported as leaving and entering.
    CarryPairs(s.serial);
    DestroyFixtures(s);
    moversDirty_ = true;
    if (s.zone && s.ownBody && checkZonesAgainstBox2D) {
        FixtureSink sensor(s, *s.collider, s.body->body, *s.body->transform);
        s.collider->BuildShapes(sensor);
        FixtureSink zone(s, *s.collider, nullptr, *s.zone->transform, &s.geometry);
        s.collider->BuildShapes(zone);
        PlaceZone(*s.zone);
        return;
    }
    if (s.zone) {
        // The zone's shapes, in the frame a static body of its own would have.
        FixtureSink sink(s, *s.collider, nullptr, *s.zone->transform, &s.geometry);
        s.collider->BuildShapes(sink);
        // The strip shows itself only while the shapes are being built. The second call finds
        // sawStrip set, exchanges the zone for a static body and does not come back here, so the
        // recursion is one level deep.
        if (s.sawStrip) {
            BuildFixtures(s);  // a trigger strip stays a Box2D sensor on a body of its own
            return;
        }
        PlaceZone(*s.zone);
        return;
    }
    const Transform& bodyObject = *s.body->transform;
    // Such a trigger needs no Box2D contacts, so its shapes go to geometry and CollideZones tests
    // those. While zones are being compared with Box2D it gets ordinary sensor fixtures.
    const bool zonesOnly =
        s.collider->isTrigger() && s.collider->meetsOnlyZones() && !checkZonesAgainstBox2D;
    FixtureSink sink(s, *s.collider, s.body->body, bodyObject, zonesOnly ? &s.geometry : nullptr);
    s.collider->BuildShapes(sink);
    s.body->massDirty = true;
    if (s.stripFixture != nullptr)
        stripsDirty_ = true;
}

// Sets the ghost vertices of all strips afresh, so a strip whose neighbour has gone returns to a
// straight continuation. Ghosts tell Box2D how the surface goes on past an end, which keeps a body
// sliding over the join from catching on it.
void World2D::JoinStrips() {
    stripsDirty_ = false;
    using Ends = StripEnds;
    std::vector<Ends>& strips = joinEnds_;  // kept between calls: joins come often
    strips.clear();
    for (auto& sp : shapes_) {
        if (!sp)
            continue;
        Shape2D& s = *sp;
        if (s.stripFixture == nullptr || s.body == nullptr)
            continue;
        const b2Transform& xf = s.body->body->GetTransform();
        size_t n = s.strip.size();
        // Ends are compared in world space, as strips can sit on different bodies. With only two
        // points the second is also the last and the one before last is the first.
        strips.push_back({&s, b2Mul(xf, s.strip[0]), b2Mul(xf, s.strip[1]),
                          b2Mul(xf, s.strip[n - 2]), b2Mul(xf, s.strip[n - 1])});
    }
    constexpr float kTolSq = kJoinTolerance * kJoinTolerance;
    // Only static strips join: a moving neighbour's points would go stale. The static ones by
    // the x of either end, so that each end finds its neighbours among the few ends near it.
    std::vector<size_t>& byFirst = joinByFirst_;
    byFirst.clear();
    for (size_t i = 0; i < strips.size(); ++i) {
        if (strips[i].s->body->body->GetType() == b2_staticBody)
            byFirst.push_back(i);
    }
    std::vector<size_t>& byLast = joinByLast_;
    // The same static strips are sorted twice, since a strip's left end looks for right ends and
    // its right end looks for left ends.
    byLast = byFirst;
    std::sort(byFirst.begin(), byFirst.end(),
              [&](size_t a, size_t b) { return strips[a].first.x < strips[b].first.x; });
    std::sort(byLast.begin(), byLast.end(),
              [&](size_t a, size_t b) { return strips[a].last.x < strips[b].last.x; });
    // Of the strips with an end within the tolerance of p, the first in list order, or none.
    auto nearest = [&](const std::vector<size_t>& sorted, b2Vec2 Ends::*end, const Ends& e,
                       b2Vec2 p) -> const Ends* {
        // Looks only at ends whose x is within the tolerance of p, then tests the real distance.
        // Among several matches the lowest list index wins, so the choice does not depend on how
        // the sort placed equal x values. A trigger strip does not join a solid one.
        auto lo = std::lower_bound(sorted.begin(), sorted.end(), p.x - kJoinTolerance,
                                   [&](size_t i, float x) { return (strips[i].*end).x < x; });
        size_t best = strips.size();
        for (auto it = lo; it != sorted.end() && (strips[*it].*end).x <= p.x + kJoinTolerance;
             ++it) {
            const Ends& o = strips[*it];
            if (*it < best && o.s != e.s &&
                o.s->collider->isTrigger() == e.s->collider->isTrigger() &&
                b2DistanceSquared(o.*end, p) < kTolSq)
                best = *it;
        }
        return best < strips.size() ? &strips[best] : nullptr;
    };
    for (const Ends& e : strips) {
        b2Vec2 leftGhost = e.first + (e.first - e.second);
        b2Vec2 rightGhost = e.last + (e.last - e.beforeLast);
        if (e.s->body->body->GetType() == b2_staticBody) {
            // With A ending (4,0), (5,0) and B starting (5,0), (6,1), A's right ghost becomes
            // (6,1) and B's left ghost (4,0): each takes the neighbour's point beyond the shared
            // one, because a ghost on the join itself would give a link of no length.
            if (const Ends* o = nearest(byLast, &Ends::last, e, e.first))
                leftGhost = o->beforeLast;
            if (const Ends* o = nearest(byFirst, &Ends::first, e, e.last))
                rightGhost = o->second;
        }
        // The chain runs right to left: its previous vertex lies beyond the right end.
        auto* chain = static_cast<b2ChainShape*>(e.s->stripFixture->GetShape());
        // The ghosts were found in world space, while the chain stores its vertices in its body's
        // frame.
        const b2Transform& xf = e.s->body->body->GetTransform();
        chain->m_prevVertex = b2MulT(xf, rightGhost);
        chain->m_nextVertex = b2MulT(xf, leftGhost);
    }
}

// ---- joints -------------------------------------------------------------------------------

JointRec2D* World2D::AddJoint(Joint2D& j) {
    auto rec = std::make_unique<JointRec2D>();
    rec->world = this;
    rec->joint = &j;
    // Looked up once so that UpdateSpring, which runs at every Flush for an enabled joint, need
    // not cast. The Box2D joint itself is made later by UpdateJoint.
    rec->wheel = dynamic_cast<WheelJoint2D*>(&j);
    rec->serial = nextSerial_++;
    JointRec2D* raw = rec.get();
    joints_.push_back(std::move(rec));
    return raw;
}

void World2D::RemoveJoint(JointRec2D* j) {
    DestroyJoint(*j);
    joints_.erase(
        std::find_if(joints_.begin(), joints_.end(), [j](const auto& p) { return p.get() == j; }));
}

void World2D::DestroyJoint(JointRec2D& j) {
    if (j.b2joint != nullptr)
        world_->DestroyJoint(j.b2joint);  // wakes both bodies
    j.b2joint = nullptr;
    j.a = nullptr;
    j.b = nullptr;
    j.dirty = true;
    // Masses are not negative, so -1 cannot match the values UpdateSpring compares, and a rebuilt
    // joint gets its spring set.
    std::fill(std::begin(j.springFrom), std::end(j.springFrom), -1.0f);  // a new joint's is unset
}

void World2D::UpdateJoint(JointRec2D& j) {
    if (j.b2joint != nullptr && !j.dirty) {
        UpdateSpring(j);
        return;
    }
    // DestroyJoint marks the record dirty and the flag is cleared only once a joint exists. Each
    // early return below therefore means another try at the next Flush, for instance when the
    // connected body is enabled.
    DestroyJoint(j);
    Joint2D& joint = *j.joint;
    Rigidbody2D* rbA = joint.attachedRigidbody();
    if (rbA == nullptr || rbA->body_ == nullptr)
        return;
    Rigidbody2D* rbB = joint.connectedBody();
    // A connected body that was destroyed does not turn into a tie to the world.
    if ((joint.connectedSet_ && rbB == nullptr) || (rbB != nullptr && rbB->body_ == nullptr))
        return;
    Body2D* a = rbA->body_;
    Body2D* b = rbB != nullptr ? rbB->body_ : nullptr;
    b2Body* bodyB = b != nullptr ? b->body : ground_;
    // Box2D does not accept a joint between a body and itself.
    if (bodyB == a->body)
        return;
    b2Vec2 localA = ObjectPointToBody(*a->transform, joint.anchor());
    b2Vec2 worldAnchor = a->body->GetWorldPoint(localA);
    b2Vec2 localB;
    if (joint.anchorFromPose_) {
        // Takes the point on the other body that lies under the anchor now, so the joint starts
        // without any pull. It is stored back with the scale divided out, the inverse of
        // ObjectPointToBody: (1, 0) in a body of scale 2 is stored as (0.5, 0). A zero scale is
        // not divided by.
        localB = bodyB->GetLocalPoint(worldAnchor);
        if (b != nullptr) {
            Vector3 s = b->transform->lossyScale();
            joint.connectedAnchor_ = {s.x != 0.0f ? localB.x / s.x : localB.x,
                                      s.y != 0.0f ? localB.y / s.y : localB.y};
        } else {
            joint.connectedAnchor_ = FromB2(worldAnchor);
        }
    } else {
        localB = b != nullptr ? ObjectPointToBody(*b->transform, joint.connectedAnchor_)
                              : ToB2(joint.connectedAnchor_);
        if (b == nullptr)
            localB = ground_->GetLocalPoint(localB);
    }
    b2Joint* created = nullptr;
    if (auto* wheel = dynamic_cast<WheelJoint2D*>(&joint)) {
        b2WheelJointDef def;
        def.bodyA = a->body;
        def.bodyB = bodyB;
        def.localAnchorA = localA;
        def.localAnchorB = localB;
        float axis = wheel->suspension_.angle * Math::DegToRad;
        // The axis is fixed in this body's frame and turns with it: 90 degrees gives (0, 1), its
        // up axis.
        def.localAxisA.Set(std::cos(axis), std::sin(axis));
        def.enableMotor = wheel->useMotor_;
        def.motorSpeed = wheel->motor_.motorSpeed * Math::DegToRad;
        def.maxMotorTorque = wheel->motor_.maxMotorTorque;
        def.collideConnected = joint.enableCollision_;
        created = world_->CreateJoint(&def);
    } else if (auto* hinge = dynamic_cast<HingeJoint2D*>(&joint)) {
        b2RevoluteJointDef def;
        def.bodyA = a->body;
        def.bodyB = bodyB;
        def.localAnchorA = localA;
        def.localAnchorB = localB;
        // Makes the pose at creation the hinge's zero, from which the limits are measured. A
        // rebuild, as after a setting marks the joint dirty, therefore measures them from the pose
        // of that moment.
        def.referenceAngle = bodyB->GetAngle() - a->body->GetAngle();
        def.enableLimit = hinge->useLimits_;
        // Box2D needs the lower limit first, so limits given as 30 and -45 are used as -45 to 30.
        def.lowerAngle = std::min(hinge->limits_.min, hinge->limits_.max) * Math::DegToRad;
        def.upperAngle = std::max(hinge->limits_.min, hinge->limits_.max) * Math::DegToRad;
        def.collideConnected = joint.enableCollision_;
        created = world_->CreateJoint(&def);
    }
    if (created == nullptr)
        return;
    created->GetUserData().pointer = reinterpret_cast<uintptr_t>(&j);
    j.b2joint = created;
    j.a = a;
    j.b = b;
    j.dirty = false;
    UpdateSpring(j);
}

void World2D::UpdateSpring(JointRec2D& j) {
    WheelJoint2D* wheel = j.wheel;
    if (wheel == nullptr || j.b2joint == nullptr)
        return;
    auto* wj = static_cast<b2WheelJoint*>(j.b2joint);
    const JointSuspension2D& s = wheel->suspension_;
    // Nothing it is computed from has changed: the spring is as it was (checked every step,
    // since the driver's mass can change).
    const float from[4] = {s.frequency, s.dampingRatio, wj->GetBodyA()->GetMass(),
                           wj->GetBodyB()->GetMass()};
    if (std::equal(std::begin(from), std::end(from), std::begin(j.springFrom)))
        return;
    std::copy(std::begin(from), std::end(from), std::begin(j.springFrom));
    // Box2D 2.4 springs are stiffness and damping; they follow the bodies' current masses.
    if (s.frequency > 0.0f) {
        float stiffness = 0.0f;
        float damping = 0.0f;
        // Box2D works from the pair's reduced mass. Masses 3 and 1 give 0.75; at 2 Hz, about 12.57
        // radians per second, the stiffness is about 118 and the damping at ratio 0.7 about 13.2.
        // A changed mass with unchanged settings would therefore alter the bounce unless
        // recomputed.
        b2LinearStiffness(stiffness, damping, s.frequency, s.dampingRatio, wj->GetBodyA(),
                          wj->GetBodyB());
        wj->SetStiffness(stiffness);
        wj->SetDamping(damping);
        wj->EnableLimit(false);
    } else {
        wj->SetStiffness(0.0f);
        wj->SetDamping(0.0f);
        // A range from 0 to 0 leaves the wheel no travel along the axis, which is what makes the
        // suspension rigid.
        wj->SetLimits(0.0f, 0.0f);
        wj->EnableLimit(true);
    }
}

// ---- stepping -----------------------------------------------------------------------------

void World2D::Flush() {
    // A call that arrives while a flush is running returns at once. The order below matters: poses
    // first, then each collider's place, its fixtures, the masses that depend on them, the strip
    // joins that need the chains, and last the joints, which read both poses and masses.
    if (flushing_)
        return;
    flushing_ = true;
    NoteMoves();
    for (auto& b : bodies_) {
        if (b->moved)
            TeleportFromTransform(*b);
    }
    for (auto& s : shapes_) {
        if (!s)
            continue;
        Body2D* own = s->ownBody.get();
        if (own != nullptr && own->watch.Changed(*own->transform))
            TeleportFromTransform(*own);
        if (Zone2D* z = s->zone.get(); z != nullptr && z->watch.Changed(*z->transform))
            PlaceZone(*z);
    }
    if (topologyDirty_ || newShapes_)
        ResolveAttachments();
    // Before new fixtures are made: those ask Box2D afresh anyway.
    if (hearersSeen_ != SceneObject::HearersJoined())
        RefilterNewHearers();
    for (auto& s : shapes_) {
        // A collider without a place in the world stays dirty and is built once it gets one.
        if (s && s->dirty && s->InWorld())
            BuildFixtures(*s);
    }
    for (auto& b : bodies_) {
        if (b->massDirty)
            ApplyMass(*b);
    }
    if (stripsDirty_)
        JoinStrips();
    for (auto& j : joints_) {
        if (j->joint->isActiveAndEnabled())
            UpdateJoint(*j);
    }
    flushing_ = false;
}

void World2D::FixedStep(float dt) {
    Flush();
    // On the poses Box2D tests its sensors with: those of the step's start.
    CollideZones();
    for (auto& b : bodies_) {
        // Cleared for every body, so an impulse given to one that is not dynamic does not fire
        // later when its type changes.
        if (b->pendingAngularImpulse != 0.0f) {
            if (b->body->GetType() == b2_dynamicBody)
                b->body->ApplyAngularImpulse(b->pendingAngularImpulse, true);
            b->pendingAngularImpulse = 0.0f;
        }
    }
    if (timeSteps) {
        const auto start = std::chrono::steady_clock::now();
        world_->Step(dt, kVelocityIterations, kPositionIterations);
        stepSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } else {
        world_->Step(dt, kVelocityIterations, kPositionIterations);
    }
    // Has to follow the step: only then have Box2D's contacts shown which carried pairs still
    // touch.
    FinishCarriedPairs();
    for (Body2D* b : BodiesByDepth()) {
        // Keeps the last two physics poses, between which AfterFixedSteps blends.
        b->prevPos = b->currPos;
        b->prevAngle = b->currAngle;
        b->currPos = b->body->GetPosition();
        b->currAngle = b->body->GetAngle();
        if (b->body->GetType() != b2_staticBody)
            WriteTransform(*b, b->currPos, b->currAngle);
    }
    // Makes the poses just written the known ones. Callbacks run afterwards, so a transform they
    // move is noticed as a change by the next Flush.
    CaptureAll();
    if (checkZonesAgainstBox2D)
        CheckZones();
    // Handlers run after Box2D's step, when its world is no longer locked, and with all poses
    // written, so they may add, remove or move things.
    Dispatch();
}

void World2D::CheckZones() {
    ++zoneCheck_.steps;
    std::map<uint64_t, const Shape2D*> alive;
    for (const auto& sp : shapes_) {
        if (sp)
            alive[sp->serial] = sp.get();
    }
    auto isZone = [&](uint64_t serial) {
        auto it = alive.find(serial);
        return it != alive.end() && it->second->zone != nullptr;
    };
    std::vector<std::pair<uint64_t, uint64_t>> box2d;
    for (const auto& [key, ps] : pairs_) {
        // Only trigger pairs with a zone on at least one side can be compared; other sensors have
        // no counterpart in zoneTouch_.
        if (ps.trigger && ps.touching > 0 && (isZone(key.first) || isZone(key.second)))
            box2d.push_back(key);
    }
    std::vector<std::pair<uint64_t, uint64_t>> zones;
    for (const ZoneTouch& t : zoneTouch_) {
        if (alive.count(t.serialA) != 0 && alive.count(t.serialB) != 0)
            zones.push_back(t.Key());
    }
    std::sort(box2d.begin(), box2d.end());
    std::vector<std::pair<uint64_t, uint64_t>> both;
    std::set_intersection(box2d.begin(), box2d.end(), zones.begin(), zones.end(),
                          std::back_inserter(both));
    zoneCheck_.overlaps += static_cast<long>(both.size());
    // Counts pairs found by one side alone: 5 from Box2D and 4 from the zones with 3 in common
    // gives 5 + 4 - 6 = 3. Only the first step that differs is written out in words.
    const long differ = static_cast<long>(box2d.size() + zones.size() - 2 * both.size());
    if (differ > 0 && zoneCheck_.mismatches == 0) {
        auto name = [&](uint64_t serial) {
            const Shape2D* sh = alive.at(serial);
            return sh->collider->sceneObject().name;
        };
        std::string what = "step " + std::to_string(zoneCheck_.steps) + ": Box2D";
        for (const auto& k : box2d)
            what += " [" + name(k.first) + " " + name(k.second) + "]";
        what += ", zones";
        for (const auto& k : zones)
            what += " [" + name(k.first) + " " + name(k.second) + "]";
        zoneCheck_.first = what;
    }
    zoneCheck_.mismatches += differ;
}

void World2D::AfterFixedSteps() {
    bool any = false;
    for (auto& b : bodies_)
        any = any || b->rigidbody->interpolation() == RigidbodyInterpolation2D::Interpolate;
    if (!any)
        return;
    // Finds transforms written since the step, so blending does not overwrite them; Flush later
    // turns them into teleports.
    NoteMoves();
    float alpha = Time::fixedStepAlpha();
    for (Body2D* b : BodiesByDepth()) {
        if (b->moved || b->rigidbody->interpolation() != RigidbodyInterpolation2D::Interpolate)
            continue;
        // With x going from 1 to 2 and alpha at 0.25 the object is shown at 1.25, so the display
        // trails physics by up to one step. Angles can be blended directly because they are not
        // wrapped: 350 to 370 degrees passes through 360.
        b2Vec2 pos = b->prevPos + alpha * (b->currPos - b->prevPos);
        float angle = b->prevAngle + alpha * (b->currAngle - b->prevAngle);
        WriteTransform(*b, pos, angle);
    }
    for (auto& b : bodies_) {
        // Covers bodies that are not interpolated as well, since a blended parent changes the
        // chain their watch compares.
        if (!b->moved)
            b->watch.Capture(*b->transform);
    }
}

void World2D::PollInput() {
    // Interpolated bodies show blended poses between frames; the fixed steps and their
    // callbacks see the physics pose again.
    bool any = false;
    for (auto& b : bodies_)
        any = any || b->rigidbody->interpolation() == RigidbodyInterpolation2D::Interpolate;
    if (!any)
        return;
    NoteMoves();
    for (Body2D* b : BodiesByDepth()) {
        if (b->moved || b->rigidbody->interpolation() != RigidbodyInterpolation2D::Interpolate)
            continue;
        // Restores the pose of the last step, which the Box2D body still holds; only the transform
        // was blended.
        WriteTransform(*b, b->currPos, b->currAngle);
    }
    for (auto& b : bodies_) {
        if (!b->moved)
            b->watch.Capture(*b->transform);
    }
}

// ---- zones ----------------------------------------------------------------------------------

namespace {

// Overlaps counted as Box2D counts them reach a little beyond the shapes (its test's tolerance).
constexpr float kZoneMargin = b2_linearSlop;

}  // namespace

void World2D::MakeZone(Shape2D& s) {
    auto z = std::make_unique<Zone2D>();
    z->shape = &s;
    z->transform = &s.collider->transform();
    z->angle = PlanarAngle(z->transform->rotation());
    z->watch.Capture(*z->transform);
    // The shape owns the zone and zones_ only points at it, so DropZone erases the entry before
    // releasing it. Bounds are not set yet; PlaceZone fills them once the shapes are built.
    zones_.push_back(z.get());
    s.zone = std::move(z);
    s.dirty = true;  // its shapes are built with the others
    zonesUnsorted_ = true;
}

void World2D::DropZone(Shape2D& s) {
    std::erase(zones_, s.zone.get());
    s.zone.reset();
    zonesUnsorted_ = true;
}

void World2D::PlaceZone(Zone2D& z) {
    // As a static body would be moved there: its angle unwrapped from the one it had.
    const Vector3 p = z.transform->position();
    z.angle += WrapPi(PlanarAngle(z.transform->rotation()) - z.angle);
    z.xf.Set(b2Vec2(p.x, p.y), z.angle);
    z.watch.Capture(*z.transform);
    // Computed from the shapes, so the geometry has to be built before a zone is placed, and
    // placed again after each rebuild.
    z.bounds = z.shape->geometry.Bounds(z.xf);
    zonesUnsorted_ = true;
}

void World2D::SortZones() {
    zonesUnsorted_ = false;
    std::sort(zones_.begin(), zones_.end(), [](const Zone2D* a, const Zone2D* b) {
        const float ax = a->bounds.lowerBound.x;
        const float bx = b->bounds.lowerBound.x;
        return ax != bx ? ax < bx : a->shape->serial < b->shape->serial;
    });
    zoneReach_.resize(zones_.size());
    // Upper ends are not in order when zones are sorted by their lower ends, so the largest so far
    // is stored, which can be searched by halves. Ranges 0-1, 2-9, 3-4 and 8-10 give reaches of 1,
    // 9, 9 and 10.
    float reach = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < zones_.size(); ++i) {
        reach = std::max(reach, zones_[i]->bounds.upperBound.x);
        zoneReach_[i] = reach;
    }
}

template <typename F>
void World2D::ForZonesIn(const b2AABB& box, F&& f) const {
    const float lo = box.lowerBound.x - kZoneMargin;
    const float hi = box.upperBound.x + kZoneMargin;
    // From the first zone whose x range could reach the box to the last starting before its end.
    size_t i = static_cast<size_t>(std::lower_bound(zoneReach_.begin(), zoneReach_.end(), lo) -
                                   zoneReach_.begin());
    // With those ranges and a box from 5 to 6, the search starts at the second zone, whose reach
    // is 9, and stops at the fourth, which begins at 8. The third lies in between but ends at 4,
    // so its own upper bound has to be tested too. SortZones must have run since the last change.
    for (; i < zones_.size() && zones_[i]->bounds.lowerBound.x <= hi; ++i) {
        Zone2D& z = *zones_[i];
        if (z.bounds.upperBound.x >= lo &&
            z.bounds.lowerBound.y <= box.upperBound.y + kZoneMargin &&
            z.bounds.upperBound.y >= box.lowerBound.y - kZoneMargin)
            f(z);
    }
}

void World2D::CollectMovers() {
    moversDirty_ = false;
    movers_.clear();
    for (auto& sp : shapes_) {
        // Box2D makes contacts only where at least one body is dynamic, and zones follow the same
        // rule. The list holds plain pointers, so detaching or rebuilding a shape marks it for
        // collection again.
        if (sp && sp->body != nullptr && sp->body->body->GetType() == b2_dynamicBody &&
            (!sp->fixtures.empty() || !sp->geometry.Empty()))
            movers_.push_back(sp.get());
    }
}

void World2D::CollideZones() {
    if (moversDirty_)
        CollectMovers();
    // Without zones there may still be touches from the last step whose end has to be worked out,
    // so both lists must be empty to skip.
    if (zones_.empty() && zoneTouch_.empty())
        return;
    if (zonesUnsorted_)
        SortZones();
    std::vector<ZoneTouch>& now = zoneTouchNow_;
    now.clear();
    frozen_.clear();
    for (Shape2D* m : movers_) {
        const b2Body& body = *m->body->body;
        // Box2D leaves the contacts of a sleeping body with static ones as they are.
        if (!body.IsAwake()) {
            frozen_.push_back(m->serial);
            continue;
        }
        const b2Transform& xf = body.GetTransform();
        auto meet = [&](const b2AABB& box, auto&& overlaps) {
            ForZonesIn(box, [&](Zone2D& z) {
                Shape2D& zs = *z.shape;
                // A pair counts if either side listens. The cheaper order is not the point of the
                // swap below: the lower serial goes first so that Key matches the order OnContact
                // uses in pairs_.
                if ((Hears(*m, zs) || Hears(zs, *m)) && overlaps(z))
                    now.push_back(m->serial < zs.serial ? ZoneTouch{m->serial, zs.serial, m, &zs}
                                                        : ZoneTouch{zs.serial, m->serial, &zs, m});
            });
        };
        if (!m->geometry.Empty()) {
            meet(m->geometry.Bounds(xf), [&](const Zone2D& z) {
                return z.shape->geometry.Overlaps(z.xf, m->geometry, xf);
            });
        }
        for (b2Fixture* f : m->fixtures) {
            const b2Shape& shape = *f->GetShape();
            // Chains have one child per link; circles and polygons have one.
            for (int child = 0; child < shape.GetChildCount(); ++child) {
                b2AABB box;
                shape.ComputeAABB(&box, xf, child);
                meet(box, [&](const Zone2D& z) {
                    return z.shape->geometry.Overlaps(z.xf, shape, child, xf);
                });
            }
        }
    }
    // A collider of several shapes can meet one zone more than once; sorting and removing repeats
    // leaves one touch per pair.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    std::sort(frozen_.begin(), frozen_.end());
    auto frozen = [&](const ZoneTouch& t) {
        return std::binary_search(frozen_.begin(), frozen_.end(), t.serialA) ||
               std::binary_search(frozen_.begin(), frozen_.end(), t.serialB);
    };
    if (checkZonesAgainstBox2D) {
        // Only the verdict, compared with Box2D's after the step; the events are Box2D's.
        const size_t found = now.size();
        for (const ZoneTouch& t : zoneTouch_) {
            if (frozen(t) && !std::binary_search(
                                 now.begin(), now.begin() + static_cast<std::ptrdiff_t>(found), t))
                now.push_back(t);
        }
        std::sort(now.begin(), now.end());
        zoneTouch_.swap(now);
        return;
    }
    // Overlaps that begin; a pair carried over a rebuild is settled after the step.
    for (const ZoneTouch& t : now) {
        PairState& ps = pairs_[t.Key()];
        ps.trigger = true;
        // A carried pair was already reported before the rebuild. Marking it as touching lets
        // FinishCarriedPairs keep it without a second enter.
        if (ps.carried) {
            ps.touching = 1;
        } else if (ps.touching == 0) {
            ps.touching = 1;
            events_.push_back(MakeEvent(EventKind::TriggerEnter, *t.a, *t.b));
        }
    }
    // Overlaps that end (a pair whose side left the world has gone with it); the pairs of a
    // sleeping body stay.
    const size_t touchingNow = now.size();
    for (const ZoneTouch& t : zoneTouch_) {
        if (std::binary_search(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(touchingNow),
                               t))
            continue;
        auto it = pairs_.find(t.Key());
        // A pair already dropped means a side may be gone, so t.a and t.b must not be used to make
        // an event.
        if (it == pairs_.end())
            continue;
        if (frozen(t)) {
            now.push_back(t);
            continue;
        }
        if (it->second.carried) {
            // Left at zero for FinishCarriedPairs, which sends the exit after the step.
            it->second.touching = 0;
            continue;
        }
        events_.push_back(MakeEvent(EventKind::TriggerExit, *t.a, *t.b));
        pairs_.erase(it);
    }
    std::sort(now.begin(), now.end());
    zoneTouch_.swap(now);
}

// ---- contact events -----------------------------------------------------------------------

void World2D::OnContact(b2Contact* contact, bool begin) {
    // Box2D calls this during its step, when the world is locked, so events are only queued here.
    // touching counts contacts between two colliders: one whose two polygons land on the same
    // ground goes 1, 2, 1, 0 and gives a single enter and a single exit.
    if (suppressContacts_)
        return;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Shape2D* sa = ShapeOf(fa);
    Shape2D* sb = ShapeOf(fb);
    if (sa == nullptr || sb == nullptr || sa == sb)
        return;
    // Only the two records are swapped; the fixtures and the manifold stay in Box2D's order, so
    // bodies and normal are corrected by flip further down.
    bool flip = sa->serial > sb->serial;
    if (flip)
        std::swap(sa, sb);
    auto key = std::make_pair(sa->serial, sb->serial);
    if (!begin) {
        auto it = pairs_.find(key);
        if (it == pairs_.end() || it->second.touching == 0)
            return;
        // A carried pair that falls to zero is left in the map, since FinishCarriedPairs decides
        // on its exit.
        if (--it->second.touching == 0 && !it->second.carried) {
            events_.push_back(MakeEvent(
                it->second.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, *sa, *sb));
            pairs_.erase(it);
        }
        return;
    }
    PairState& ps = pairs_[key];
    ps.trigger = fa->IsSensor() || fb->IsSensor();
    // The count goes up even for a carried pair, because FinishCarriedPairs reads it to see that
    // the pair still touches; only the enter event is held back.
    if (ps.touching++ > 0 || ps.carried)
        return;
    Event e = MakeEvent(ps.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, *sa, *sb);
    if (!ps.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.pointCount = contact->GetManifold()->pointCount;
        b2Vec2 at = e.pointCount > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
        b2Body* bodyA = (flip ? fb : fa)->GetBody();
        b2Body* bodyB = (flip ? fa : fb)->GetBody();
        // Velocity of the second collider's body as seen from the first, read before this contact
        // has been solved, so it still shows the impact: a body falling at 5 onto a resting first
        // one gives (0, -5).
        e.relativeVelocity =
            bodyB->GetLinearVelocityFromWorldPoint(at) - bodyA->GetLinearVelocityFromWorldPoint(at);
        // Box2D's normal points from its fixture A to B; turned when swapped, it points from the
        // lower serial to the higher.
        e.normal = flip ? -wm.normal : wm.normal;
        for (int i = 0; i < e.pointCount; ++i)
            e.points[i] = wm.points[i];
    }
    events_.push_back(e);
}

bool World2D::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    if (!b2ContactFilter::ShouldCollide(fa, fb))
        return false;
    if (!fa->IsSensor() && !fb->IsSensor())
        return true;
    const Shape2D* sa = ShapeOf(fa);
    const Shape2D* sb = ShapeOf(fb);
    if (sa == nullptr || sb == nullptr)
        return true;
    // A sensor pair that nobody listens to gets no contact at all, so it costs nothing to track.
    // The answer can change when a listener joins, which RefilterNewHearers handles.
    return Hears(*sa, *sb) || Hears(*sb, *sa);
}

bool World2D::Hears(const Shape2D& self, const Shape2D& other) {
    const SceneObject& from = other.collider->sceneObject();
    for (const SceneObject* go : EventObjects(self)) {
        if (go != nullptr && go->HearsTriggersFrom(from))
            return true;
    }
    return false;
}

void World2D::RefilterNewHearers() {
    for (auto& s : shapes_) {
        if (!s || s->fixtures.empty())
            continue;
        const auto objects = EventObjects(*s);
        if (std::none_of(objects.begin(), objects.end(), [this](const SceneObject* go) {
                return go != nullptr && go->hearerJoined() > hearersSeen_;
            }))
            continue;
        // Box2D asks the filter when a pair first comes up and does not ask again for shapes at
        // rest. Without this, a listener added to an object already inside a trigger would hear
        // nothing until something moved.
        for (b2Fixture* f : s->fixtures)
            f->Refilter();
    }
    // Updated after the loop, which still compares against the old count to find the objects that
    // joined since.
    hearersSeen_ = SceneObject::HearersJoined();
}

World2D::Event World2D::MakeEvent(EventKind kind, const Shape2D& a, const Shape2D& b) {
    Event e;
    e.kind = kind;
    // The serials are kept beside the colliders so that Live can tell a collider removed, or
    // registered again, between the event and its delivery.
    e.serialA = a.serial;
    e.serialB = b.serial;
    e.a = a.collider;
    e.b = b.collider;
    return e;
}

void World2D::FinishCarriedPairs() {
    if (!anyCarried_)
        return;
    anyCarried_ = false;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        PairState& ps = it->second;
        if (!ps.carried) {
            ++it;
            continue;
        }
        // Still touching after the rebuild: the pair goes on as an ordinary one and no event is
        // sent.
        if (ps.touching > 0) {
            ps.carried = false;
            ++it;
            continue;
        }
        // The rebuilt collider no longer touches: the overlap or the contact has ended.
        Shape2D* sa = nullptr;
        Shape2D* sb = nullptr;
        for (auto& s : shapes_) {
            if (!s)
                continue;
            if (s->serial == it->first.first)
                sa = s.get();
            if (s->serial == it->first.second)
                sb = s.get();
        }
        // If either collider has left the list the pair just disappears, without an exit.
        if (sa != nullptr && sb != nullptr)
            events_.push_back(MakeEvent(
                ps.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, *sa, *sb));
        it = pairs_.erase(it);
    }
}

void World2D::DropPairs(uint64_t serial) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.first == serial || it->first.second == serial)
            it = pairs_.erase(it);
        else
            ++it;
    }
}

void World2D::CarryPairs(uint64_t serial) {
    for (auto& [key, ps] : pairs_) {
        if (key.first == serial || key.second == serial) {
            // Restarts the count because contacts are found anew after a rebuild; a value left
            // over from the old ones would hide that the pair no longer touches.
            ps.touching = 0;
            ps.carried = true;
            anyCarried_ = true;
        }
    }
}

bool World2D::Live(const Collider2D* c, uint64_t serial) const {
    // A collider that was removed and added again has a new record with a new serial, so events
    // from its earlier registration do not match.
    return c != nullptr && c->shape_ != nullptr && c->shape_->serial == serial &&
           c->shape_->InWorld();
}

void World2D::Dispatch() {
    if (events_.empty())
        return;
    std::vector<Event> events;
    // The queue is emptied before any handler runs, so events queued meanwhile wait for the next
    // Dispatch instead of disturbing this loop.
    events.swap(events_);
    // A fixed order: by the colliders' registration, then as the events happened.
    std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
        // The stable sort keeps one pair's events in the order they happened, so an exit followed
        // by an enter is not reversed.
        return std::tie(x.serialA, x.serialB) < std::tie(y.serialA, y.serialB);
    });
    for (const Event& e : events)
        Deliver(e);
}

void World2D::Deliver(const Event& e) {
    // Sends the event to one side: the collider's object, then its body's object.
    auto side = [&](const Ref<Collider2D>& selfRef, uint64_t selfSerial,
                    const Ref<Collider2D>& otherRef, uint64_t otherSerial, float sign) {
        auto live = [&] {
            return Live(selfRef.get(), selfSerial) && Live(otherRef.get(), otherSerial);
        };
        // Must come before EventObjects, which reads the collider's record. The same test is
        // passed along with the call, since a handler may remove either collider.
        if (!live())
            return;
        const auto objects = EventObjects(*selfRef->shape_);
        const std::array<Ref<SceneObject>, 2> targets{objects[0], objects[1]};
        const bool collision =
            e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionExit;
        const uint8_t messages = collision ? Component::kCollisions2D : Component::kTriggers2D;
        auto call = [&](Component& c) {
            Collider2D& other = *otherRef.get();
            auto collision = [&] {
                Collision2D col;
                col.collider = &other;
                col.otherCollider = selfRef.get();
                col.rigidbody = other.shape_->body->rigidbody;
                col.otherRigidbody = selfRef->shape_->body->rigidbody;
                col.sceneObject = &other.sceneObject();
                col.transform = &other.transform();
                return col;
            };
            switch (e.kind) {
                case EventKind::TriggerEnter:
                    c.OnOverlapBegin2D(other);
                    break;
                case EventKind::TriggerExit:
                    c.OnOverlapEnd2D(other);
                    break;
                case EventKind::CollisionEnter: {
                    Collision2D col = collision();
                    // sign is 1 for the first collider and -1 for the second, so each side gets
                    // the other's velocity relative to itself.
                    col.relativeVelocity = FromB2(sign * e.relativeVelocity);
                    col.contactCount = e.pointCount;
                    // The stored normal points from first to second; each side receives it
                    // pointing towards itself. For a crate registered first and resting on the
                    // ground it is (0, -1): the crate gets (0, 1) and the ground (0, -1).
                    for (int i = 0; i < e.pointCount; ++i)
                        col.contacts[i] = {FromB2(e.points[i]), FromB2(-sign * e.normal)};
                    c.OnContactBegin2D(col);
                    break;
                }
                case EventKind::CollisionExit: {
                    // The contact has ended: no points, no impact.
                    Collision2D col = collision();
                    c.OnContactEnd2D(col);
                    break;
                }
            }
        };
        for (const Ref<SceneObject>& target : targets) {
            SceneObject* go = target.get();
            // A false result ends this side before the body's object is told; the other side is
            // still tried and checks both colliders for itself.
            if (go != nullptr && !go->SendToActiveComponents(messages, live, call))
                return;
        }
    };
    side(e.a, e.serialA, e.b, e.serialB, 1.0f);
    side(e.b, e.serialB, e.a, e.serialA, -1.0f);
}

}  // namespace gpr::detail
