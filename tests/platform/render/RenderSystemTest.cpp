/*
 * Checks what the render system asks a backend to draw, in which order, and what its statistics
 * say, without a graphics context. The fixture places a camera, and its helpers add meshes and
 * sprites in front of it. Record installs a logging backend, runs one frame, removes the backend
 * and returns the calls, which the tests filter by kind and by depth test to tell world sprites
 * from overlay quads. The two headless tests build the demo scene in an engine of their own and
 * install no backend.
 */
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/demos/RenderDemo.h"
#include "platform/app/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkyBackdrop.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

namespace gpr {
namespace {

// Records what the render system asks a backend to draw, in order.
class RecordingBackend : public RenderBackend {
  public:
    // The kind decides which fields are filled: a mesh call sets material and subMesh, a quads
    // call sets quads, texture, depthTest and clipped, and a clear sets nothing else. The rest
    // keep their defaults.
    struct Call {
        std::string kind;  // "mesh", "quads", "clear"
        // Used to compare addresses, not to keep the material alive; the test holds its own shared
        // pointer.
        const Material* material = nullptr;
        int subMesh = -1;
        int quads = 0;
        Texture* texture = nullptr;
        bool depthTest = false;
        bool clipped = false;
    };
    // Not owned. The vector must outlive the backend, which is why Record takes the backend out
    // before it returns.
    std::vector<Call>* calls;
    explicit RecordingBackend(std::vector<Call>* c) : calls(c) {}
    // Reports real output, unlike the state without a backend, where the demo test below sees
    // drawsPixels() return false.
    bool drawsPixels() const override { return true; }
    void Clear(bool, const Color&, bool) override { calls->push_back({"clear"}); }
    void DrawMesh(const std::shared_ptr<Mesh>&, int subMesh, const Material& m, const Matrix4&,
                  const Matrix4&, const LightState&) override {
        Call c{"mesh"};
        c.material = &m;
        c.subMesh = subMesh;
        calls->push_back(c);
    }
    void DrawQuads(const QuadVertex*, int n, const std::shared_ptr<Texture>& t, BlendMode,
                   const Matrix4&, bool depthTest, const Rect* scissor) override {
        Call c{"quads"};
        c.quads = n;
        c.texture = t.get();
        c.depthTest = depthTest;
        c.clipped = scissor != nullptr;
        calls->push_back(c);
    }
};

// Despite the name, each sub-mesh is a single triangle, one unit wide, and the sub-meshes sit side
// by side along x at depth z. Sub-mesh 1, for example, uses vertices 3, 4 and 5 at (1, 0), (1, 1)
// and (2, 0). With one sub-mesh the bounds reach x = 1, which the bounds test relies on.
std::shared_ptr<Mesh> Quad(float z, int subMeshes) {
    auto m = std::make_shared<Mesh>();
    std::vector<Vector3> v;
    for (int s = 0; s < subMeshes; ++s) {
        float x = static_cast<float>(s);
        v.insert(v.end(), {{x, 0, z}, {x, 1, z}, {x + 1, 0, z}});
    }
    m->SetVertices(v);
    for (int s = 0; s < subMeshes; ++s)
        m->SetTriangles({3 * s, 3 * s + 1, 3 * s + 2}, s);
    return m;
}

class RenderSystemTest : public ::testing::Test {
  protected:
    // The camera sits at z = -10 and sees towards +z, so a larger z is farther away and anything
    // below -10 is behind it.
    void SetUp() override {
        SceneObject* camGo = SceneObject::Create("Camera");
        camGo->transform().SetPosition({0, 0, -10});
        cam = camGo->AddComponent<Camera>();
    }
    // Materials match sub-meshes by index. The list may be shorter than the sub-mesh count or hold
    // null entries.
    MeshRenderer* AddMesh(const Vector3& pos, std::shared_ptr<Mesh> mesh,
                          std::vector<std::shared_ptr<Material>> mats) {
        SceneObject* go = SceneObject::Create("Mesh");
        go->transform().SetPosition(pos);
        go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
        auto* r = go->AddComponent<MeshRenderer>();
        r->sharedMaterials = std::move(mats);
        return r;
    }
    SpriteRenderer* AddSprite(const Vector3& pos, std::shared_ptr<Texture> tex, int order) {
        SceneObject* go = SceneObject::Create("Sprite");
        go->transform().SetPosition(pos);
        auto* s = go->AddComponent<SpriteRenderer>();
        s->sprite = Sprite::Create(std::move(tex), 100.0f);
        s->sortingOrder = order;
        return s;
    }
    std::vector<RecordingBackend::Call> Record() {
        std::vector<RecordingBackend::Call> calls;
        RenderSystem::Get().SetBackend(std::make_unique<RecordingBackend>(&calls));
        engine.Frame(1.0f / 60.0f);
        // The backend holds the address of the local vector, so it has to go before this function
        // ends.
        RenderSystem::Get().SetBackend(nullptr);
        return calls;
    }
    Engine engine;
    Camera* cam = nullptr;
};

TEST(RenderSystemHeadless, DemoKeepsMeshesOnTheCpuAndDrawsNothing) {
    Engine engine;
    engine.RegisterScene("RenderDemo", -1, [](Scene& s) { BuildRenderDemo(s); });
    engine.LoadSceneNow("RenderDemo");
    RenderSystem& rs = RenderSystem::Get();
    ASSERT_FALSE(rs.drawsPixels());
    // Three seconds of frames, which gives the demo's particles time to appear.
    for (int i = 0; i < 180; ++i)
        engine.Frame(1.0f / 60.0f);
    const RenderStats& st = rs.stats();
    // The scene had plenty to show ...
    EXPECT_GT(st.meshRenderers, 0);
    EXPECT_EQ(st.sprites, 1);
    EXPECT_GT(st.particles, 0);
    // ... and nothing was drawn or uploaded anywhere.
    EXPECT_EQ(st.backend.drawCalls, 0);
    EXPECT_EQ(st.backend.triangles, 0);
    EXPECT_EQ(st.backend.meshUploads, 0);
    EXPECT_EQ(st.backend.residentMeshes, 0);
    EXPECT_EQ(st.backend.residentTextures, 0);
    int meshesWithData = 0;
    // A filter without a mesh, or with an empty one, counts as 0.
    for (auto* f : FindAll<MeshFilter>())
        meshesWithData += f->sharedMesh && f->sharedMesh->vertexCount() > 0 ? 1 : 0;
    EXPECT_GT(meshesWithData, 0);
    EXPECT_FALSE(rs.CapturePixels().ok());
    rs.RequestScreenshot(std::string(GPR_BINARY_DIR) + "/headless-shot.png");
    // The request is answered by the next frame, so one more has to run before the result is read.
    // With nothing to capture, that result is present but holds an error.
    engine.Frame(1.0f / 60.0f);
    ASSERT_TRUE(rs.screenshotResult().has_value());
    EXPECT_FALSE(rs.screenshotResult()->ok());
}

TEST(RenderSystemHeadless, AHeadlessRunNeitherCullsNorPaintsItsTextures) {
    // Unlike the test above, which merely lacks a backend, this one sets the headless flag, and
    // does so before the scene is built.
    Application::SetHeadless(true);
    Engine engine;
    engine.RegisterScene("RenderDemo", -1, [](Scene& s) { BuildRenderDemo(s); });
    engine.LoadSceneNow("RenderDemo");
    for (int i = 0; i < 30; ++i)
        engine.Frame(1.0f / 60.0f);
    // Reset before the assertions, since a failing ASSERT returns early and would leave the flag
    // set for later tests. No frame follows, so the statistics are still those of the last
    // headless frame.
    Application::SetHeadless(false);
    const RenderStats& st = RenderSystem::Get().stats();
    EXPECT_EQ(st.meshRenderers, 0);
    EXPECT_EQ(st.culled, 0);
    EXPECT_EQ(st.sprites, 0);
    std::vector<const Texture*> textures;
    for (auto* r : FindAll<MeshRenderer>()) {
        for (const auto& m : r->sharedMaterials) {
            if (m && m->mainTexture)
                textures.push_back(m->mainTexture.get());
        }
    }
    for (auto* sky : FindAll<SkyBackdrop>()) {
        for (const SkyLayer& layer : sky->layers) {
            if (layer.texture)
                textures.push_back(layer.texture.get());
        }
    }
    // Guards the loop below, which would pass without checking anything if no texture were found.
    ASSERT_GE(textures.size(), 4u);
    for (const Texture* t : textures)
        EXPECT_FALSE(t->realised()) << t->name;
}

TEST_F(RenderSystemTest, SubMeshesDrawWithTheirOwnMaterialsAndMissingOnesAreSkipped) {
    auto a = Material::Create("a", Color::red());
    auto b = Material::Create("b", Color::green());
    AddMesh({0, 0, 0}, Quad(0, 3), {a, b});  // third sub-mesh has no material
    AddMesh({0, 0, 1}, Quad(0, 2), {nullptr, a});
    // Pairs of material and sub-mesh index show both that the right material was used and that a
    // gap does not shift the later ones: in the second mesh, a is still drawn with sub-mesh 1.
    std::vector<std::pair<const Material*, int>> drawn;
    for (const auto& c : Record()) {
        if (c.kind == "mesh")
            drawn.emplace_back(c.material, c.subMesh);
    }
    EXPECT_EQ(drawn, (std::vector<std::pair<const Material*, int>>{
                         {a.get(), 0}, {b.get(), 1}, {a.get(), 1}}));
}

TEST_F(RenderSystemTest, CullsWhatNoCameraSeesAndForgetsDisabledRenderers) {
    MeshRenderer* inView = AddMesh({0, 0, 0}, Quad(0, 1), {Material::Create("m", Color::white())});
    // Twenty units behind the camera, while the next mesh lies in front of it but 400 units to the
    // side at a distance of 10.
    MeshRenderer* behind =
        AddMesh({0, 0, -30}, Quad(0, 1), {Material::Create("m", Color::white())});
    MeshRenderer* aside = AddMesh({400, 0, 0}, Quad(0, 1), {Material::Create("m", Color::white())});
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(inView->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_FALSE(aside->isVisible());
    // A culled renderer counts as culled and not as a mesh renderer, so the three meshes split
    // into 2 and 1.
    EXPECT_EQ(RenderSystem::Get().stats().culled, 2);
    EXPECT_EQ(RenderSystem::Get().stats().meshRenderers, 1);

    inView->sceneObject().SetActive(false);
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(inView->isVisible());
    EXPECT_EQ(RenderSystem::Get().stats().meshRenderers, 0);
    inView->sceneObject().SetActive(true);
    // The object is active again, so the component's own switch is what keeps it out of this
    // frame.
    inView->SetEnabled(false);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(RenderSystem::Get().stats().meshRenderers, 0);
    inView->SetEnabled(true);
    Destroy(&behind->sceneObject());
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(RenderSystem::Get().stats().meshRenderers, 1);
    // The list holds enabled renderers, seen or not: inView and the culled aside remain once
    // behind is destroyed.
    EXPECT_EQ(RenderSystem::Get().renderers().size(), 2u);
}

TEST_F(RenderSystemTest, OpaqueFirstThenTransparentBySortingOrderThenBackToFront) {
    auto texA = std::make_shared<Texture>(4, 4, Color::red());
    auto texB = std::make_shared<Texture>(4, 4, Color::blue());
    auto glass = Material::Create("glass", Color(1, 1, 1, 0.5f));
    glass->blendMode = BlendMode::AlphaBlend;
    AddSprite({0, 0, 5}, texA, 2);            // on top: highest order
    AddSprite({0, 0, 1}, texB, 0);            // near, order 0
    AddSprite({0, 0, 9}, texB, 0);            // far, order 0: before the near one
    AddMesh({0, 0, 3}, Quad(0, 1), {glass});  // transparent mesh, order 0, middle distance
    auto solid = Material::Create("solid", Color::white());
    AddMesh({0, 0, 8}, Quad(0, 1), {solid});
    // The objects were added in another order than they should be drawn, so insertion order cannot
    // pass. After the solid mesh come those with order 0 by falling depth (9, 3, 1), then A with
    // order 2, although its depth of 5 lies between them. The glass mesh separates the two B
    // sprites, so they stay two calls despite their shared texture.
    std::vector<std::string> order;
    for (const auto& c : Record()) {
        if (c.kind == "mesh")
            order.push_back(c.material == solid.get() ? "solid" : "glass");
        else if (c.kind == "quads" && c.depthTest)
            order.push_back(c.texture == texA.get() ? "A" : "B");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"solid", "B", "glass", "B", "A"}));
}

TEST_F(RenderSystemTest, NeighbouringSpritesWithOneTextureShareADrawCall) {
    auto tex = std::make_shared<Texture>(4, 4, Color::red());
    for (int i = 0; i < 5; ++i)
        AddSprite({static_cast<float>(i), 0, 2}, tex, 0);
    // Both totals matter: one call alone would not show that all five sprites are in it.
    int quadDraws = 0;
    int quads = 0;
    for (const auto& c : Record()) {
        if (c.kind == "quads" && c.depthTest) {
            ++quadDraws;
            quads += c.quads;
        }
    }
    EXPECT_EQ(quadDraws, 1);
    EXPECT_EQ(quads, 5);
}

TEST_F(RenderSystemTest, RenderersLeavingAndComingBackKeepTheOthersInEnableOrder) {
    auto tex = std::make_shared<Texture>(4, 4, Color::red());
    std::vector<SpriteRenderer*> all;
    for (int i = 0; i < 80; ++i)
        all.push_back(AddSprite({0, 0, 2}, tex, 0));
    // Eight renderers stay enabled throughout (3, 13 ... 73), and the three that return are
    // appended after them, giving eleven.
    std::vector<Renderer*> expected;
    for (int i = 0; i < 80; ++i) {
        // Most leave (enough to sweep the list), a few leave and come back at the end.
        if (i % 10 == 3)
            expected.push_back(all[static_cast<size_t>(i)]);
        else
            all[static_cast<size_t>(i)]->SetEnabled(false);
    }
    // Out of index order on purpose, so the result shows when each was enabled and not when it was
    // created.
    for (int i : {5, 77, 41}) {
        all[static_cast<size_t>(i)]->SetEnabled(true);
        expected.push_back(all[static_cast<size_t>(i)]);
    }
    Record();
    EXPECT_EQ(RenderSystem::Get().renderers(), expected);
    for (int i = 0; i < 80; ++i) {
        bool listed = std::find(expected.begin(), expected.end(), all[static_cast<size_t>(i)]) !=
                      expected.end();
        // All sprites share one spot in view, so visibility depends on being listed and nothing
        // else.
        EXPECT_EQ(all[static_cast<size_t>(i)]->isVisible(), listed) << i;
    }
}

TEST_F(RenderSystemTest, OverlayDrawsAfterTheWorldByLayerThenSubmissionAndEmptiesEachFrame) {
    AddMesh({0, 0, 0}, Quad(0, 1), {Material::Create("m", Color::white())});
    auto t1 = std::make_shared<Texture>(2, 2, Color::white());
    auto t2 = std::make_shared<Texture>(2, 2, Color::white());
    OverlayBatch& o = Overlay::Current();
    // Layer 5 is submitted first yet must be drawn last.
    o.SetLayer(5);
    o.DrawTexture(Rect(0, 0, 10, 10), t2, Rect(0, 0, 1, 1));
    o.SetLayer(0);
    o.DrawTexture(Rect(0, 0, 10, 10), t1, Rect(0, 0, 1, 1));
    o.DrawTexture(Rect(20, 0, 10, 10), t1, Rect(0, 0, 1, 1));
    o.SetClipRect(Rect(0, 0, 5, 5));
    o.DrawTexture(Rect(40, 0, 10, 10), t1, Rect(0, 0, 1, 1));
    auto calls = Record();
    // The checks count back from the end, because clears may come first; with fewer than four
    // calls the unsigned index n - 4 would wrap around.
    ASSERT_GE(calls.size(), 4u);
    size_t n = calls.size();
    EXPECT_EQ(calls[n - 4].kind, "mesh");
    EXPECT_EQ(calls[n - 3].texture, t1.get());  // layer 0 first, two quads in one call
    EXPECT_EQ(calls[n - 3].quads, 2);
    EXPECT_TRUE(calls[n - 2].clipped);  // a new clip rectangle starts a new call
    EXPECT_EQ(calls[n - 1].texture, t2.get());
    EXPECT_FALSE(calls[n - 1].depthTest);
    EXPECT_TRUE(Overlay::Current().quads().empty());
    // Counts quads and not calls: 2 + 1 + 1 from three draw calls.
    EXPECT_EQ(RenderSystem::Get().stats().overlayQuads, 4);
}

TEST_F(RenderSystemTest, OverlayCanvasTransformAndNineSlice) {
    OverlayBatch& o = Overlay::Current();
    o.SetTransform(2.0f, {100, 50});
    o.DrawRect(Rect(10, 10, 5, 5), Color::red());
    ASSERT_EQ(o.quads().size(), 1u);
    // Scale first, then offset: 10 * 2 + 100 = 120 and 10 * 2 + 50 = 70. The opposite corner at
    // (15, 15) becomes (130, 80).
    EXPECT_EQ(o.quads()[0].corners[0].position, Vector2(120, 70));
    EXPECT_EQ(o.quads()[0].corners[2].position, Vector2(130, 80));
    // Drops the transform along with the quads; the nine-slice coordinates below are unscaled and
    // unshifted.
    o.Clear();

    auto tex = std::make_shared<Texture>(30, 30, Color::white());
    auto sprite = Sprite::Create(tex, 100.0f);
    sprite->borderLeft = sprite->borderRight = sprite->borderBottom = sprite->borderTop = 10;
    o.DrawSlicedSprite(Rect(0, 0, 100, 40), *sprite);
    ASSERT_EQ(o.quads().size(), 9u);
    // Bottom-left corner keeps its 10 px and shows the sprite's first third.
    const OverlayQuad& corner = o.quads()[0];
    EXPECT_EQ(corner.corners[2].position, Vector2(10, 10));
    EXPECT_NEAR(corner.corners[2].uv.x, 1.0f / 3.0f, 1e-6f);
    // Centre stretches over what the borders leave.
    const OverlayQuad& centre = o.quads()[4];
    // Quads run row by row from the bottom left, so index 4 is the centre. The columns are 10, 80
    // and 10 wide and the rows 10, 20 and 10 high.
    EXPECT_EQ(centre.corners[0].position, Vector2(10, 10));
    EXPECT_EQ(centre.corners[2].position, Vector2(90, 30));
    o.Clear();
    // Narrower than both borders: the borders shrink together and no centre is drawn.
    o.DrawSlicedSprite(Rect(0, 0, 10, 40), *sprite);
    // Borders of 10 + 10 do not fit a width of 10, so each becomes 5 and the middle column
    // vanishes. The height of 40 still has room for three rows, which leaves 3 * 2 quads.
    EXPECT_EQ(o.quads().size(), 6u);
    EXPECT_EQ(o.quads()[0].corners[2].position.x, 5.0f);
}

TEST_F(RenderSystemTest, MeshBoundsFollowEditsOfTheSameMesh) {
    auto mesh = Quad(0, 1);
    RenderSystem& rs = RenderSystem::Get();
    EXPECT_NEAR(rs.LocalBounds(mesh).max().x, 1.0f, 1e-6f);
    // Same mesh object, new vertices: the answer must change from 1 to 7 and not repeat the
    // earlier measurement.
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {7, 0, 0}});
    EXPECT_NEAR(rs.LocalBounds(mesh).max().x, 7.0f, 1e-6f);
    // A fresh mesh that happens to reuse the address is measured anew.
    mesh.reset();
    auto other = Quad(0, 1);
    EXPECT_NEAR(rs.LocalBounds(other).max().x, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace gpr
