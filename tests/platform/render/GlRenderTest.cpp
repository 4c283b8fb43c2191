// The OpenGL backend on a real window (Xvfb, a desktop, or SDL's offscreen driver).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "app/demos/RenderDemo.h"
#include "app/demos/TerrainDemo.h"
#include "platform/assets/TempFolder.h"
#include "platform/render/Camera.h"
#include "platform/render/GlTestWindow.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SkyBackdrop.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "terrain/runtime/EndlessTerrainGenerator.h"

namespace gpr {
namespace {

bool IsSkyish(const Color& c) {
    return c.b > c.r + 0.05f;
}
bool IsEarthy(const Color& c) {
    return c.r > c.b + 0.08f;
}
Color At(const Texture& t, const Vector3& screen) {
    return t.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
}
float DifferentFraction(const Texture& a, const Texture& b) {
    int differ = 0;
    for (size_t i = 0; i < a.pixels().size(); i += 4) {
        int d = std::abs(a.pixels()[i] - b.pixels()[i]) +
                std::abs(a.pixels()[i + 1] - b.pixels()[i + 1]) +
                std::abs(a.pixels()[i + 2] - b.pixels()[i + 2]);
        differ += d > 24 ? 1 : 0;
    }
    return static_cast<float>(differ) / static_cast<float>(a.pixels().size() / 4);
}

class GlRenderTest : public GlApiTest {
  protected:
    // A camera looking at the origin from z = -10 over a black background.
    Camera* MakeCamera(bool ortho = true) {
        SceneObject* go = SceneObject::Create("Camera");
        go->transform().SetPosition({0, 0, -10});
        Camera* c = go->AddComponent<Camera>();
        c->orthographic = ortho;
        c->orthographicSize = 5.0f;
        c->backgroundColor = Color::black();
        return c;
    }
    // A unit square at the origin facing the camera, with one unlit material.
    MeshRenderer* Square(const Color& color, const Vector3& at = {}) {
        auto m = std::make_shared<Mesh>();
        m->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}});
        m->SetTriangles({0, 2, 1, 2, 3, 1});  // clockwise seen from -z
        m->SetUV({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        SceneObject* go = SceneObject::Create("Square");
        go->transform().SetPosition(at);
        go->AddComponent<MeshFilter>()->sharedMesh = m;
        auto* r = go->AddComponent<MeshRenderer>();
        auto mat = Material::Create("flat", color);
        mat->lit = false;
        r->SetSharedMaterial(mat);
        return r;
    }
};

TEST_P(GlRenderTest, DemoShowsSkyAboveGroundBelowAndChangesAsTheCameraMoves) {
    engine.RegisterScene("RenderDemo", -1, [](Scene& s) { BuildRenderDemo(s); });
    engine.LoadSceneNow("RenderDemo");
    auto first = RunAndCapture(10);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->width(), Screen::width());

    std::set<uint32_t> colours;
    for (int y = 0; y < first->height(); y += 3)
        for (int x = 0; x < first->width(); x += 3)
            colours.insert(PackRGBA(first->GetPixel(x, y)));
    EXPECT_GT(colours.size(), 200u) << "the frame is (nearly) one flat colour";

    // Look down a few columns where the camera looks, clear of the truck at 0.3.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    for (float vx : {0.5f, 0.7f, 0.9f}) {
        float x = cam->ViewportToWorldPoint({vx, 0.5f, std::abs(cam->transform().position().z)}).x;
        float ground = RenderDemoGroundHeight(x);
        float highest = ground;
        for (float dx = -3.0f; dx <= 3.0f; dx += 0.25f)
            highest = std::max(highest, RenderDemoGroundHeight(x + dx));
        Vector3 below = cam->WorldToScreenPoint({x, ground - 1.0f, 0.0f});
        Vector3 above = cam->WorldToScreenPoint({x, highest + 1.5f, kRenderDemoSlabDepth});
        ASSERT_GT(above.y, below.y);
        EXPECT_TRUE(IsEarthy(At(*first, below))) << "no ground below the ground line at vx=" << vx;
        EXPECT_TRUE(IsSkyish(At(*first, above))) << "no sky above the ground at vx=" << vx;
        EXPECT_TRUE(IsSkyish(first->GetPixel(static_cast<int>(below.x), first->height() - 2)));
    }

    auto later = RunAndCapture(90);
    ASSERT_TRUE(later);
    EXPECT_GT(DifferentFraction(*first, *later), 0.15f) << "the view did not move";
    EXPECT_GT(RenderSystem::Get().stats().backend.drawCalls, 0);
}

TEST_P(GlRenderTest, TerrainDemoShowsTheSlabUnderTheSkyAndScrolls) {
    engine.RegisterScene("TerrainDemo", -1, [](Scene& s) { BuildTerrainDemo(s); });
    engine.LoadSceneNow("TerrainDemo");
    auto first = RunAndCapture(10);
    ASSERT_TRUE(first);
    auto* terrain = FindSingle<EndlessTerrainGenerator>();
    ASSERT_NE(terrain, nullptr);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const ChunkPool* pool = terrain->GetChunkPool();
    for (float vx : {0.5f, 0.7f, 0.9f}) {  // the terrain starts at x = 0, mid-screen
        float depth = std::abs(cam->transform().position().z);
        float x = cam->ViewportToWorldPoint({vx, 0.5f, depth}).x;
        float ground = pool->GetFixedPosition(x).y;
        float highest = ground;
        for (float dx = -3.0f; dx <= 3.0f; dx += 0.25f)
            highest = std::max(highest, pool->GetFixedPosition(x + dx).y);
        // The front face below the ground line, open sky well above the grass.
        Vector3 below = cam->WorldToScreenPoint({x, ground - 1.0f, 0.0f});
        Vector3 above = cam->WorldToScreenPoint({x, highest + 2.0f, 0.0f});
        EXPECT_TRUE(IsEarthy(At(*first, below))) << "no slab below the ground line at vx=" << vx;
        EXPECT_TRUE(IsSkyish(At(*first, above))) << "no sky above the ground at vx=" << vx;
    }
    auto later = RunAndCapture(90);
    ASSERT_TRUE(later);
    EXPECT_GT(DifferentFraction(*first, *later), 0.1f) << "the terrain did not scroll";
}

TEST_P(GlRenderTest, ResizeKeepsTheAspectRight) {
    Camera* cam = MakeCamera(false);
    Square(Color::white());
    const int sizes[][2] = {{640, 360}, {400, 400}, {300, 500}};
    for (const auto& s : sizes) {
        window->SetSize(s[0], s[1]);
        auto shot = RunAndCapture(3);
        ASSERT_TRUE(shot);
        EXPECT_EQ(Screen::width(), window->drawableWidth());
        EXPECT_EQ(Screen::height(), window->drawableHeight());
        EXPECT_EQ(shot->width(), Screen::width());
        EXPECT_NEAR(cam->aspect(), static_cast<float>(Screen::width()) / Screen::height(), 1e-5f);
        int x0, y0, x1, y1;
        ASSERT_TRUE(Extent(
            *shot, [](const Color& c) { return c.r > 0.5f; }, x0, y0, x1, y1));
        EXPECT_NEAR(x1 - x0, y1 - y0, 2) << s[0] << "x" << s[1];
        // Where the camera math says the square is, it is.
        Vector3 lo = cam->WorldToScreenPoint({-0.5f, -0.5f, 0});
        EXPECT_NEAR(x0, lo.x, 1.5f);
        EXPECT_NEAR(y0, lo.y, 1.5f);
    }
}

TEST_P(GlRenderTest, OnlyClockwiseTrianglesFaceTheCamera) {
    MakeCamera();
    auto m = std::make_shared<Mesh>();
    // Left triangle clockwise as seen from the camera, right one counter-clockwise.
    m->SetVertices({{-3, -1, 0}, {-2, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {3, -1, 0}, {2, 1, 0}});
    m->SetTriangles({0, 1, 2, 3, 4, 5});
    m->RecalculateNormals();
    SceneObject* go = SceneObject::Create("Tris");
    go->AddComponent<MeshFilter>()->sharedMesh = m;
    auto mat = Material::Create("flat", Color::white());
    mat->lit = false;
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
    Camera* cam = Camera::main();
    auto shot = RunAndCapture(2);
    ASSERT_TRUE(shot);
    EXPECT_GT(At(*shot, cam->WorldToScreenPoint({-2, -0.5f, 0})).r, 0.9f);
    EXPECT_LT(At(*shot, cam->WorldToScreenPoint({2, -0.5f, 0})).r, 0.1f);
    // The normal the mesh computes points at the viewer.
    EXPECT_LT(m->normals()[0].z, 0.0f);
    mat->doubleSided = true;
    shot = RunAndCapture(1);
    EXPECT_GT(At(*shot, cam->WorldToScreenPoint({2, -0.5f, 0})).r, 0.9f);
}

TEST_P(GlRenderTest, SubMeshesShowTheirOwnMaterialsAndEditsReachTheGpu) {
    Camera* cam = MakeCamera();
    auto m = std::make_shared<Mesh>();
    m->SetVertices({{-3, -1, 0}, {-3, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {3, -1, 0}});
    m->SetTriangles({0, 1, 2}, 0);
    m->SetTriangles({3, 4, 5}, 1);
    SceneObject* go = SceneObject::Create("Two");
    go->AddComponent<MeshFilter>()->sharedMesh = m;
    auto red = Material::Create("red", Color::red());
    auto tex = std::make_shared<Texture>(2, 2, Color::green());
    auto green = Material::Create("green", Color::white(), tex);
    red->lit = green->lit = false;
    go->AddComponent<MeshRenderer>()->sharedMaterials = {red, green};
    auto shot = RunAndCapture(1);
    ASSERT_TRUE(shot);
    EXPECT_EQ(RenderSystem::Get().stats().backend.meshUploads, 1);
    Color left = At(*shot, cam->WorldToScreenPoint({-2.5f, -0.5f, 0}));
    Color right = At(*shot, cam->WorldToScreenPoint({1.5f, -0.5f, 0}));
    EXPECT_GT(left.r, 0.9f);
    EXPECT_LT(left.g, 0.1f);
    EXPECT_GT(right.g, 0.9f);
    EXPECT_LT(right.r, 0.1f);

    shot = RunAndCapture(1);  // unchanged: nothing uploads again
    EXPECT_EQ(RenderSystem::Get().stats().backend.meshUploads, 0);

    // Moving the vertices and repainting the texture show on the next frame.
    std::vector<Vector3> v = m->vertices();
    for (auto& p : v)
        p.y += 2.0f;
    m->SetVertices(v);
    tex->SetPixels(std::vector<uint8_t>(16, 255));
    shot = RunAndCapture(1);
    EXPECT_EQ(RenderSystem::Get().stats().backend.meshUploads, 1);
    EXPECT_EQ(RenderSystem::Get().stats().backend.textureUploads, 1);
    EXPECT_LT(At(*shot, cam->WorldToScreenPoint({-2.5f, -0.5f, 0})).r, 0.1f);
    Color moved = At(*shot, cam->WorldToScreenPoint({1.5f, 1.5f, 0}));
    EXPECT_GT(moved.r, 0.9f);
    EXPECT_GT(moved.b, 0.9f);
}

// Vertex colours multiply the material's; a ground material shows its rock where the mesh says
// the ground is steep near its surface; the world's tint darkens what the world draws.
TEST_P(GlRenderTest, VertexColoursGroundRockAndTheWorldTint) {
    Camera* cam = MakeCamera();
    MeshRenderer* painted = Square(Color::white(), {-2, 2, 0});
    painted->sceneObject().GetComponent<MeshFilter>()->sharedMesh->SetColors(
        {Color::red(), Color::blue(), Color::red(), Color::blue()});

    MeshRenderer* ground = Square(Color::white(), {2, 2, 0});
    auto grass = std::make_shared<Texture>(2, 2, Color::green());
    auto rock = std::make_shared<Texture>(2, 2, Color::red());
    auto mat = Material::Create("ground", Color::white(), grass, 0.25f);
    mat->lit = false;
    mat->shading = Shading::Terrain;
    mat->secondaryTexture = rock;
    ground->SetSharedMaterial(mat);
    // Left vertices flat, right ones on a wall; the ground line just above the square.
    ground->sceneObject().GetComponent<MeshFilter>()->sharedMesh->SetUV2(
        {{0, 0.6f}, {1, 0.6f}, {0, 0.6f}, {1, 0.6f}});

    MeshRenderer* tinted = Square(Color::white(), {0, -2, 0});
    (void)tinted;
    RenderSettings::worldTint = Color(0.5f, 0.5f, 0.5f, 1);
    auto shot = RunAndCapture(1);
    RenderSettings::Reset();
    ASSERT_TRUE(shot);
    const Color left = At(*shot, cam->WorldToScreenPoint({-2.4f, 2, 0}));
    const Color right = At(*shot, cam->WorldToScreenPoint({-1.6f, 2, 0}));
    EXPECT_GT(left.r, 0.3f);
    EXPECT_LT(left.b, 0.15f);
    EXPECT_GT(right.b, 0.3f);
    EXPECT_LT(right.r, 0.15f);
    const Color flat = At(*shot, cam->WorldToScreenPoint({1.6f, 2, 0}));
    const Color steep = At(*shot, cam->WorldToScreenPoint({2.45f, 2, 0}));
    EXPECT_GT(flat.g, 0.3f) << "grass where the ground is flat";
    EXPECT_LT(flat.r, 0.1f);
    EXPECT_GT(steep.r, 0.3f) << "rock where it is steep";
    EXPECT_LT(steep.g, 0.1f);
    const Color grey = At(*shot, cam->WorldToScreenPoint({0, -2, 0}));
    EXPECT_NEAR(grey.r, 0.5f, 0.05f);
    EXPECT_NEAR(grey.b, 0.5f, 0.05f);
}

TEST_P(GlRenderTest, TiledTextureRepeatsPerMeshUnit) {
    Camera* cam = MakeCamera();
    // A 2x1 checker: left half red, right half blue; two repeats per unit on a 2-unit square.
    auto tex = std::make_shared<Texture>(2, 1, Color::red());
    tex->SetPixel(1, 0, Color::blue());
    tex->filterMode = FilterMode::Point;
    tex->Apply();
    MeshRenderer* r = Square(Color::white());
    r->transform().SetLocalScale({2, 2, 1});
    auto mesh = r->sceneObject().GetComponent<MeshFilter>()->sharedMesh;
    mesh->SetUV({{0, 0}, {2, 0}, {0, 2}, {2, 2}});  // coordinates in the mesh's own units
    auto mat = Material::Create("tiled", Color::white(), tex, 2.0f);
    mat->lit = false;
    r->SetSharedMaterial(mat);
    auto shot = RunAndCapture(1);
    ASSERT_TRUE(shot);
    // Along x the square spans uv 0..4 at two repeats per unit: red, blue, red, blue ...
    const float xs[] = {-0.875f, -0.625f, -0.375f, -0.125f, 0.125f, 0.375f};
    const bool red[] = {true, false, true, false, true, false};
    for (int i = 0; i < 6; ++i) {
        Color c = At(*shot, cam->WorldToScreenPoint({xs[i], 0.3f, 0}));
        EXPECT_EQ(c.r > 0.5f, red[i]) << "at x=" << xs[i];
        EXPECT_EQ(c.b > 0.5f, !red[i]) << "at x=" << xs[i];
    }
}

// A trilinear texture drawn far smaller than it is shows the average of its texels: its smaller
// levels are there and made from it (a one-texel red and blue checker reads as purple).
TEST_P(GlRenderTest, AMinifiedTrilinearTextureShowsTheAverageOfItsTexels) {
    Camera* cam = MakeCamera();
    auto tex = std::make_shared<Texture>(64, 64, Color::red());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x + y) % 2 == 1)
                tex->SetPixel(x, y, Color::blue());
    tex->filterMode = FilterMode::Trilinear;
    tex->Apply();
    MeshRenderer* r = Square(Color::white());
    auto mat = Material::Create("fine", Color::white(), tex, 16.0f);
    mat->lit = false;
    r->SetSharedMaterial(mat);
    auto shot = RunAndCapture(1);
    ASSERT_TRUE(shot);
    for (float x : {-0.3f, 0.0f, 0.3f}) {
        const Color c = At(*shot, cam->WorldToScreenPoint({x, 0.1f, 0}));
        EXPECT_NEAR(c.r, 0.5f, 0.06f) << "at x=" << x;
        EXPECT_NEAR(c.b, 0.5f, 0.06f) << "at x=" << x;
        EXPECT_LT(c.g, 0.05f) << "at x=" << x;
    }
}

TEST_P(GlRenderTest, SpritesBlendWithTheirAlphaAndOverlayUsesBottomLeftPixels) {
    MakeCamera();
    SceneObject* go = SceneObject::Create("Sprite");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Create(std::make_shared<Texture>(100, 100, Color::white()), 50.0f);
    sr->color = Color(1, 0, 0, 0.5f);
    Overlay::Current().DrawRect(Rect(10, 10, 20, 20), Color::green());
    auto shot = RunAndCapture(1);
    ASSERT_TRUE(shot);
    Color centre = shot->GetPixel(shot->width() / 2, shot->height() / 2);
    EXPECT_NEAR(centre.r, 0.5f, 0.03f);  // half red over black
    EXPECT_LT(centre.g, 0.05f);
    // Row 0 of a capture is the bottom of the window.
    EXPECT_GT(shot->GetPixel(15, 15).g, 0.9f);
    EXPECT_LT(shot->GetPixel(15, shot->height() - 15).g, 0.1f);

    // The PNG screenshot holds the same picture, written top row first for viewers.
    test::TempFolder tmp;
    std::string path = tmp.File("overlay-shot.png");
    Overlay::Current().DrawRect(Rect(10, 10, 20, 20), Color::green());
    RenderSystem::Get().RequestScreenshot(path);
    RunAndCapture(1);
    ASSERT_TRUE(RenderSystem::Get().screenshotResult().has_value());
    ASSERT_TRUE(RenderSystem::Get().screenshotResult()->ok())
        << RenderSystem::Get().screenshotResult()->error();
    auto png = Texture::LoadPNG(path);
    ASSERT_TRUE(png.ok()) << png.error();
    EXPECT_GT(png.value()->GetPixel(15, 15).g, 0.9f);
    EXPECT_EQ(png.value()->GetPixel(15, 15).a, 1.0f);
}

// Small clamped textures share an atlas from their second frame on: the overlay's quads of
// different textures, rectangles among them, then draw in one call, and the picture is the
// one each texture gave on its own (edges included, nothing of a neighbour bleeding in). A quad
// reaching past its texture's edge still draws from the texture itself.
TEST_P(GlRenderTest, SmallTexturesShareAnAtlasAndDrawTheSame) {
    auto checker = [](Color a, Color b) {
        auto t = std::make_shared<Texture>(8, 8, a);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if ((x + y) % 2 == 0)
                    t->SetPixel(x, y, b);
        t->Apply();
        t->SetWrapMode(TextureWrapMode::Clamp);
        t->filterMode = FilterMode::Bilinear;
        return t;
    };
    auto red = checker(Color(1, 0, 0, 1), Color(1, 1, 0, 1));
    auto blue = checker(Color(0, 0, 1, 1), Color(0, 1, 1, 1));
    auto tiled = checker(Color(0, 1, 0, 1), Color(1, 1, 1, 1));
    tiled->SetWrapMode(TextureWrapMode::Repeat);
    MakeCamera();  // a clear under each frame
    auto draw = [&] {
        OverlayBatch& o = Overlay::Current();
        o.DrawTexture(Rect(10, 10, 64, 64), red, Rect(0, 0, 1, 1));
        o.DrawRect(Rect(80, 10, 30, 30), Color(1, 1, 1, 0.5f));
        o.DrawTexture(Rect(120, 10, 64, 64), blue, Rect(0, 0, 1, 1));
        o.DrawTexture(Rect(200, 10, 50, 50), red, Rect(-0.5f, -0.5f, 2, 2));  // past its edge
        o.DrawTexture(Rect(260, 10, 64, 64), tiled, Rect(0, 0, 3, 3));
    };
    draw();
    auto own = RunAndCapture(1);  // new textures: each drawn on its own
    const int ownDraws = RenderSystem::Get().stats().backend.drawCalls;
    draw();
    auto shared = RunAndCapture(1);
    const int sharedDraws = RenderSystem::Get().stats().backend.drawCalls;
    ASSERT_TRUE(own && shared);
    EXPECT_EQ(ownDraws, 5);
    EXPECT_EQ(sharedDraws, 3);  // red, rectangle and blue together; the other two alone
    int worst = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 330; ++x) {
            const Color a = own->GetPixel(x, y);
            const Color b = shared->GetPixel(x, y);
            for (float d : {a.r - b.r, a.g - b.g, a.b - b.b}) {
                worst = std::max(worst, static_cast<int>(std::lround(std::fabs(d) * 255)));
            }
        }
    }
    EXPECT_LE(worst, 1) << "the atlas's picture differs from the textures'";
}

TEST_P(GlRenderTest, SkyHillsMeetTheirFillBelowWithoutASeam) {
    Camera* cam = MakeCamera(false);
    auto* sky = cam->sceneObject().AddComponent<SkyBackdrop>();
    sky->UseDefaultLayers();
    sky->layers.resize(1);  // the far hills alone over the gradient
    SkyLayer& hills = sky->layers[0];
    hills.height = 0.7f;  // magnified, as on a tall screen: more pixel rows than texel rows
    ASSERT_TRUE(hills.fillBelow);
    auto shot = RunAndCapture(1);
    ASSERT_TRUE(shot);
    // The layer's opaque bottom rows and the stretched fill under them are one colour: the
    // rows either side of the edge differ no more than the shading inside the layer does.
    const int edge =
        static_cast<int>(std::lround(hills.bottom * static_cast<float>(shot->height())));
    for (int x = 5; x < shot->width(); x += 37) {
        auto rgb = [&](int y) {
            Color c = shot->GetPixel(x, y);
            return Vector3(c.r, c.g, c.b);
        };
        for (int y = edge - 3; y <= edge + 3; ++y) {
            float step = (rgb(y + 1) - rgb(y)).magnitude();
            EXPECT_LT(step, 3.0f / 255.0f) << "a seam at x=" << x << " y=" << y;
        }
    }
}

TEST_P(GlRenderTest, FrameTimeOverlayKeepsItsTextInsideItsPanel) {
    Camera* cam = MakeCamera();
    cam->backgroundColor = Color::white();  // the panel shows as grey on it
    RenderSystem::Get().showFrameStats = true;
    RunAndCapture(30);
    // A slow frame makes the longest numbers the text shows.
    auto shot = RunAndCapture(1, 0.25f);
    ASSERT_TRUE(shot);
    int tx0, ty0, tx1, ty1, px0, py0, px1, py1;
    ASSERT_TRUE(Extent(
        *shot, [](const Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b < 0.75f; }, tx0, ty0,
        tx1, ty1))
        << "no overlay text";
    ASSERT_TRUE(Extent(
        *shot,
        [](const Color& c) { return c.r < 0.5f && std::abs(c.r - c.b) < 0.02f && c.g < 0.5f; }, px0,
        py0, px1, py1))
        << "no overlay panel";
    EXPECT_GT(tx0, px0);
    EXPECT_GT(ty0, py0);
    EXPECT_LT(tx1, px1) << "the text runs past the panel's right edge";
    EXPECT_LT(ty1, py1);
    RenderSystem::Get().showFrameStats = false;
}

TEST_P(GlRenderTest, FullscreenChangesKeepThePictureOnTheRealDrawable) {
    // SDL's window-less drivers report a fullscreen window without giving it the display's
    // pixels. Under ./test the window is a real one on Xvfb, where this must work.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    if (!DisplayRequired() && (name == "offscreen" || name == "dummy"))
        GTEST_SKIP() << "SDL's " << name << " video driver cannot change display modes";
    Camera* cam = MakeCamera();
    cam->backgroundColor = Color::red();
    Square(Color::white());
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window->sdlWindow()), &display), 0);
    ASSERT_NE(display.w, 640) << "the display must differ from the window to tell them apart";
    for (bool toFullscreen : {true, false}) {
        SCOPED_TRACE(toFullscreen ? "fullscreen" : "windowed");
        // F11 as the player presses it.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        auto shot = RunAndCapture(10);
        ASSERT_TRUE(shot);
        EXPECT_EQ(window->fullscreen(), toFullscreen);
        EXPECT_EQ(Screen::width(), toFullscreen ? display.w : 640);
        EXPECT_EQ(Screen::height(), toFullscreen ? display.h : 360);
        // The whole picture is on the drawable: background in every corner, the square in the
        // middle (a view larger than the drawable would push it up and to the right).
        const int w = shot->width();
        const int h = shot->height();
        for (auto [x, y] : {std::pair{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}}) {
            Color c = shot->GetPixel(x, y);
            EXPECT_TRUE(c.r > 0.9f && c.g < 0.1f) << "corner " << x << "," << y;
        }
        EXPECT_GT(shot->GetPixel(w / 2, h / 2).g, 0.9f);
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlRenderTest, GlApis(), GlApiName);

// The game itself writes the same picture on a desktop and on an OpenGL ES context.
class GameBinaryScreenshot : public ::testing::TestWithParam<GlApi> {};

TEST_P(GameBinaryScreenshot, WritesAPictureOfTheDemo) {
    const bool es = GetParam() == GlApi::Es;
    test::TempFolder tmp;
    std::string path = tmp.File("shot.png");
    // Without a display (and outside ./test) the game is asked for SDL's invisible driver,
    // which it would refuse to fall back to by itself.
    bool offscreen = !DisplayRequired() && !Window::CheckDisplay().ok();
    // The game under a sanitizer would report the GL driver's allocations at exit (see
    // GlLeakCheck.cpp); its own store keeps the player's untouched.
    std::string cmd = std::string("ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" ") +
                      (offscreen ? "SDL_VIDEODRIVER=offscreen \"" : "\"") + GPR_GAME_BINARY +
                      "\" --scene RenderDemo --frames 20 --size 480x270 --prefs \"" +
                      tmp.File("prefs.sqlite") + "\" --screenshot \"" + path + "\"" +
                      (es ? " --gles" : "") + " 2>&1";
    FILE* out = popen(cmd.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, out) != nullptr)
        text += buf;
    int rc = pclose(out);
    if (text.find("No window") != std::string::npos && !DisplayRequired())
        GTEST_SKIP() << "no window here: " << text;
    ASSERT_EQ(rc, 0) << text;
    // The run names the context it drew with.
    EXPECT_EQ(text.find("OpenGL context: OpenGL ES 3") != std::string::npos, es) << text;
    auto png = Texture::LoadPNG(path);
    ASSERT_TRUE(png.ok()) << png.error();
    EXPECT_EQ(png.value()->width(), 480);
    EXPECT_EQ(png.value()->height(), 270);
    // Sky at the top, earth at the bottom.
    EXPECT_TRUE(IsSkyish(png.value()->GetPixel(240, 260)));
    EXPECT_TRUE(IsEarthy(png.value()->GetPixel(240, 5)));
}

INSTANTIATE_TEST_SUITE_P(Contexts, GameBinaryScreenshot, GlApis(), GlApiName);

}  // namespace
}  // namespace gpr
