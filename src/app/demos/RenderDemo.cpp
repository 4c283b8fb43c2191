/*
 * Builds a small scene in which the camera drives everything else. ConstantMotion moves the camera
 * in Update, SineGround measures the view's edges to append or hide chunks, and GroundRider places
 * the truck in AfterUpdate from where the camera ended up. Ground and truck don't refer to each
 * other: both take heights from RenderDemoGroundHeight, so the sprite sits on the line the meshes
 * follow. The dust emitter is a child of the truck and moves with it.
 */
#include "app/demos/RenderDemo.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/SkyBackdrop.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace gpr {

namespace {

constexpr float kChunkLength = 10.0f;
// A chunk is 10 / 0.5 = 20 quads long. The chunk length has to stay a whole multiple of this step,
// or the last quad stops short and leaves a gap before the next chunk.
constexpr float kSegment = 0.5f;
constexpr float kCapThickness = 0.35f;
// Chunks are made and hidden this far beyond the view's edges.
constexpr float kViewMargin = 4.0f;

// Moves its object at a constant velocity in scaled time.
class ConstantMotion : public Component {
  public:
    Vector3 velocity;
    void Update() override { transform().Translate(velocity * Time::deltaTime()); }
};

// One face of a slab as a strip of quads from each ground point to its displaced copy, laid out
// as the terrain's strips are: four vertices per quad, triangles (b, b+2, b+1) and
// (b+2, b+3, b+1), texture coordinates in world units.
std::shared_ptr<Mesh> Strip(const std::vector<Vector3>& points, const Vector3& displace, bool up,
                            bool uvXZ, float baseY) {
    // A negative baseY replaces the height of the displaced copies, which gives a face with a
    // level bottom under an uneven top; zero or more leaves them where displace puts them.
    std::vector<Vector3> v;
    std::vector<int> t;
    std::vector<Vector2> uv;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        Vector3 q0 = points[k];
        Vector3 q1 = points[k + 1];
        Vector3 e0 = q0 + displace;
        Vector3 e1 = q1 + displace;
        if (baseY < 0.0f) {
            e0.y = baseY;
            e1.y = baseY;
        }
        int b = static_cast<int>(v.size());
        // The order of the two rows decides which way the face looks. With the ground points
        // first, the triangle q0, e0, q1 has its cross product along +y; with the displaced row
        // first, e0, q0, e1 gives -z, towards the camera.
        if (up) {
            v.insert(v.end(), {q0, q1, e0, e1});
        } else {
            v.insert(v.end(), {e0, e1, q0, q1});
        }
        t.insert(t.end(), {b, b + 2, b + 1, b + 2, b + 3, b + 1});
        // Coordinates come from the position and not from the quad's index, so the texture runs on
        // unbroken across quads and chunk borders.
        for (int i = 0; i < 4; ++i) {
            const Vector3& p = v[static_cast<size_t>(b + i)];
            uv.push_back(uvXZ ? Vector2{p.x, p.z} : Vector2{p.x, p.y});
        }
    }
    auto m = std::make_shared<Mesh>();
    m->SetVertices(std::move(v));
    m->SetTriangles(std::move(t));
    m->SetUV(std::move(uv));
    m->RecalculateNormals();
    return m;
}

// Slab chunks along the ground line: front (dirt), top (grass running into the screen) and a
// cap band along the front edge, one sub-mesh each.
class SineGround : public Component {
  public:
    Ref<Camera> camera;

    void Start() override {
        front_ = Material::Create("Dirt", Color::white(), ProceduralTextures::Dirt(), 0.25f);
        top_ = Material::Create("Grass", Color::white(), ProceduralTextures::Grass(), 0.25f);
        cap_ = Material::Create("CapBand", Color::white(), ProceduralTextures::CapBand(), 0.5f);
        if (!camera)
            return;
        // The first view starts covered; after that chunks come one per frame.
        nextX_ = ViewEdge(0.0f) - kViewMargin - kChunkLength;
        // If the view spans x = -10 to 10, nextX_ starts at -10 - 4 - 10 = -24 and chunks are
        // added at -24, -14, -4 and 6; the loop ends at 16, which is past 10 + 4.
        while (ViewEdge(1.0f) + kViewMargin >= nextX_)
            AddChunk();
    }

    void Update() override {
        if (!camera)
            return;
        // Like the terrain: at most one chunk appended and one hidden per frame.
        if (ViewEdge(1.0f) + kViewMargin >= nextX_)
            AddChunk();
        float left = ViewEdge(0.0f) - kViewMargin;
        for (auto& c : chunks_) {
            SceneObject* go = c.object.get();
            // Hidden chunks stay in the list, so the activeSelf test has to skip them; without it
            // the break would stop at the first hidden chunk on every frame and no later one would
            // be hidden.
            if (go != nullptr && go->activeSelf() && c.endX < left) {
                go->SetActive(false);
                break;
            }
        }
        RunReport::SetInt("chunks", static_cast<long long>(chunks_.size()));
    }

  private:
    struct Chunk {
        Ref<SceneObject> object;
        float endX;
    };

    // World x of the view's edge at the ground plane (viewport x 0 = left, 1 = right).
    float ViewEdge(float viewportX) const {
        float depth = std::abs(camera->transform().position().z) - transform().position().z;
        return camera->ViewportToWorldPoint({viewportX, 0.0f, depth}).x;
    }

    void AddChunk() {
        std::vector<Vector3> points;
        // The small tolerance keeps the end point in when the added steps overshoot by a rounding
        // error. A chunk thus has 21 points, the last one where the next chunk begins, so the two
        // meet.
        for (float x = nextX_; x <= nextX_ + kChunkLength + 1e-3f; x += kSegment)
            points.push_back({x, RenderDemoGroundHeight(x), 0.0f});
        std::vector<Vector3> capPoints;
        // The cap band lies 0.02 in front of the dirt face, because two surfaces in the same plane
        // would flicker through each other.
        for (const Vector3& p : points)
            capPoints.push_back(p + Vector3{0.0f, 0.0f, -0.02f});
        // Order matters: face i becomes sub-mesh i and is drawn with material i, so this list and
        // {front_, top_, cap_} below must change together.
        std::vector<std::shared_ptr<Mesh>> faces = {
            Strip(points, Vector3::zero(), false, false, kRenderDemoSlabBase),
            Strip(points, {0.0f, 0.0f, kRenderDemoSlabDepth}, true, true, 0.0f),
            Strip(capPoints, {0.0f, -kCapThickness, 0.0f}, false, false, 0.0f),
        };
        std::vector<Mesh::CombineInstance> parts;
        // The parts hold plain pointers, so faces must outlive the CombineMeshes call.
        for (const auto& f : faces)
            parts.push_back({f.get(), Matrix4::identity()});
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "Chunk";
        mesh->CombineMeshes(parts, false);

        SceneObject* go = SceneObject::Create("Chunk");
        go->transform().SetParent(&transform(), false);
        go->AddComponent<MeshFilter>()->sharedMesh = mesh;
        go->AddComponent<MeshRenderer>()->sharedMaterials = {front_, top_, cap_};
        chunks_.push_back({go, nextX_ + kChunkLength});
        nextX_ += kChunkLength;
    }

    std::shared_ptr<Material> front_;
    std::shared_ptr<Material> top_;
    std::shared_ptr<Material> cap_;
    std::vector<Chunk> chunks_;
    float nextX_ = 0.0f;
};

// Keeps its object on the ground line at a fixed place in the camera's view, tilted with the
// slope, like a truck the camera follows.
class GroundRider : public Component {
  public:
    Ref<Camera> camera;
    float viewportX = 0.3f;
    float depthIntoSlab = 1.5f;  // z on the slab's top face

    // Runs after the frame's Update calls, when the camera has already moved; placed in Update,
    // the truck could trail it by a frame.
    void AfterUpdate() override {
        if (!camera)
            return;
        float depth = std::abs(camera->transform().position().z) + depthIntoSlab;
        float x = camera->ViewportToWorldPoint({viewportX, 0.5f, depth}).x;
        // The two samples are one unit apart, so their difference is already rise over run. A rise
        // of 0.34 gives a tilt of about 19 degrees.
        float slope = (RenderDemoGroundHeight(x + 0.5f) - RenderDemoGroundHeight(x - 0.5f));
        transform().SetPosition({x, RenderDemoGroundHeight(x), depthIntoSlab});
        transform().SetEulerAngles({0.0f, 0.0f, std::atan(slope) * Math::RadToDeg});
    }
};

// Row 0 is the bottom of the picture. Later shapes paint over earlier ones: body, cab with its
// window, then the wheels, which cover the body's lower edge. Wheels centred at y = 18 with a
// radius of 18 reach down to the sprite's bottom pivot.
std::shared_ptr<Texture> TruckTexture() {
    const int w = 128;
    const int h = 64;
    auto t = std::make_shared<Texture>(w, h, Color::clear());
    t->name = "DemoTruck";
    t->SetWrapMode(TextureWrapMode::Clamp);
    t->filterMode = FilterMode::Bilinear;
    const Color body{0.85f, 0.22f, 0.15f};
    const Color cab{0.95f, 0.55f, 0.12f};
    const Color glass{0.55f, 0.80f, 0.95f};
    const Color tyre{0.12f, 0.12f, 0.13f};
    const Color hub{0.70f, 0.70f, 0.72f};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color c = Color::clear();
            if (y >= 20 && y < 38 && x >= 6 && x < 122)
                c = body;
            if (y >= 38 && y < 56 && x >= 58 && x < 100)
                c = (x >= 64 && x < 94 && y >= 42 && y < 52) ? glass : cab;
            for (int wheelX : {28, 100}) {
                float dx = static_cast<float>(x - wheelX);
                float dy = static_cast<float>(y - 18);
                float d = std::sqrt(dx * dx + dy * dy);
                if (d < 18.0f)
                    c = d < 7.0f ? hub : tyre;
            }
            t->SetPixel(x, y, c);
        }
    }
    t->Apply();
    return t;
}

}  // namespace

// Depends on x alone, so chunks built at different times and the truck agree on it. The amplitudes
// bound it to -1.7..1.7; larger ones must not take the line below kRenderDemoSlabBase, or the
// front faces turn over.
float RenderDemoGroundHeight(float x) {
    return 1.2f * std::sin(x * 0.21f) + 0.5f * std::sin(x * 0.67f + 1.3f);
}

void BuildSineGround(Camera& camera) {
    SceneObject* ground = SceneObject::Create("Ground");
    ground->AddComponent<SineGround>()->camera = &camera;
}

void BuildRenderDemo(Scene& /*scene*/, const RenderDemoSettings& settings) {
    SceneObject* camObject = SceneObject::Create("Main Camera");
    camObject->tag = kMainCameraTag;
    camObject->transform().SetPosition({0.0f, settings.cameraHeight, -settings.cameraDistance});
    Camera* camera = camObject->AddComponent<Camera>();
    camera->fieldOfView = 60.0f;
    camObject->AddComponent<SkyBackdrop>()->UseDefaultLayers();
    camera->backgroundColor = camObject->GetComponent<SkyBackdrop>()->horizonColor;
    camObject->AddComponent<ConstantMotion>()->velocity = {settings.cameraSpeed, 0.0f, 0.0f};

    if (settings.buildGround)
        settings.buildGround(*camera);
    else
        BuildSineGround(*camera);

    SceneObject* truck = SceneObject::Create("Truck");
    auto* sprite = truck->AddComponent<SpriteRenderer>();
    // At 40 pixels per unit the truck is 3.2 by 1.6 units. The pivot at the bottom centre lets
    // GroundRider use the ground height as the position.
    sprite->sprite = Sprite::Create(TruckTexture(), Rect(0, 0, 128, 64), {0.5f, 0.0f}, 40.0f);
    sprite->sortingOrder = 1;
    truck->AddComponent<GroundRider>()->camera = camera;

    SceneObject* dust = SceneObject::Create("Dust");
    dust->transform().SetParent(&truck->transform(), false);
    // The back wheel's centre is at pixel 28, which is (28 - 64) / 40 = -0.9 units from the pivot,
    // so the dust rises from that wheel.
    dust->transform().SetLocalPosition({-0.9f, 0.1f, -0.1f});
    auto* ps = dust->AddComponent<ParticleSystem>();
    ps->main.startLifetime = {0.6f, 1.2f};
    ps->main.startSpeed = {0.8f, 1.8f};
    ps->main.startSize = {0.4f, 0.8f};
    ps->main.startColor = {0.85f, 0.76f, 0.62f, 0.9f};
    ps->main.gravityModifier = -0.02f;
    ps->main.drag = 0.8f;
    ps->emission.rateOverTime = 30.0f;
    ps->shape.direction = {-1.0f, 0.6f, 0.0f};
    ps->shape.angle = 20.0f;
    ps->shape.radius = 0.15f;
    ps->overLifetime.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
    ps->overLifetime.endSize = 2.2f;
    ps->sortingOrder = 0;
}

}  // namespace gpr
