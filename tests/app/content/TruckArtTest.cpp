#include "app/content/TruckArt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <tuple>

#include "app/content/ArtMesh.h"
#include "app/content/CarTemplates.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/TempFolder.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "vehicle/CarInMenu.h"
#include "vehicle/TruckVisuals.h"

namespace gpr {
namespace {

std::vector<CarSpec> ShippedCars() {
    std::vector<CarSpec> out;
    for (const auto& car : LoadCarSpecs(std::string(GPR_DATA_DIR) + "/cars")) {
        EXPECT_TRUE(car.has_value());
        if (car)
            out.push_back(*car);
    }
    return out;
}

bool Inside(Vector2 p, const ArtMesh::Vertex& a, const ArtMesh::Vertex& b,
            const ArtMesh::Vertex& c) {
    auto cross = [](Vector2 o, Vector2 u, Vector2 v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    const Vector2 A{a.position.x, a.position.y};
    const Vector2 B{b.position.x, b.position.y};
    const Vector2 C{c.position.x, c.position.y};
    const float d1 = cross(A, B, p);
    const float d2 = cross(B, C, p);
    const float d3 = cross(C, A, p);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// Every shipped car looks like no other, and a car file without a look of its own still gets
// one from its number that differs from its neighbours'.
TEST(TruckArtTest, EveryCarHasALookOfItsOwn) {
    const std::vector<CarSpec> cars = ShippedCars();
    ASSERT_GE(cars.size(), 3u);
    auto key = [](const CarLook& l) {
        return std::make_tuple(static_cast<int>(l.style), static_cast<int>(l.decal), l.paint.r,
                               l.paint.g, l.paint.b);
    };
    std::set<std::tuple<int, int, float, float, float>> seen;
    for (const CarSpec& c : cars)
        EXPECT_TRUE(seen.insert(key(c.look)).second) << c.name << " looks like another car";

    // The same body colours on consecutive numbers: build, decal, tread or helmet differ.
    const Color paint{0.5f, 0.5f, 0.5f, 1.0f};
    for (int n = 0; n < 12; ++n) {
        const CarLook a = DerivedLook(n, paint, paint, paint, paint);
        const CarLook b = DerivedLook(n + 1, paint, paint, paint, paint);
        EXPECT_TRUE(a.style != b.style && a.decal != b.decal) << n;
    }
}

// A look in the file sets what it names, field by field.
TEST(TruckArtTest, ALookInTheFileOverridesTheDerivedOne) {
    test::TempFolder dir;
    const CarSpec shipped = ShippedCars()[1];
    std::ifstream in(std::string(GPR_DATA_DIR) + "/cars/car1.json");
    auto json = AssetJson::parse(in);
    json["look"]["style"] = "van";
    json["look"]["number"] = 42;
    json["look"]["helmet"] = {0.1, 0.2, 0.3};
    dir.Write("cars/car1.json", json.dump());
    auto car = LoadCarSpec(dir.File("cars/car1.json"));
    ASSERT_TRUE(car.ok()) << car.error();
    EXPECT_EQ(car.value().look.style, TruckStyle::Van);
    EXPECT_EQ(car.value().look.number, 42);
    EXPECT_EQ(car.value().look.helmet, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(car.value().look.decal, shipped.look.decal) << "the file's other fields stay";
    EXPECT_EQ(car.value().look.paint, shipped.look.paint) << "from the body's colour";
    EXPECT_NE(shipped.look.style, TruckStyle::Van);
}

// Whatever the build of the cab, nothing drawn in front of the driver covers the helmet, and the
// helmet is drawn as the crash sensor's circle.
TEST(TruckArtTest, TheHelmetShowsAsTheCrashSensorsCircle) {
    for (CarSpec car : ShippedCars()) {
        for (TruckStyle style : {TruckStyle::Pickup, TruckStyle::Buggy, TruckStyle::Jeep,
                                 TruckStyle::Van, TruckStyle::Muscle, TruckStyle::Rally}) {
            car.look.style = style;
            car.look.roofLights = true;
            const TruckArt art = MakeTruckArt(car);
            SCOPED_TRACE(car.name + " style " + std::to_string(static_cast<int>(style)));
            const Vector2 head = car.seat + Vector2(0, kDriverHeadAbove);
            const auto& v = art.body.vertices();
            for (size_t t = 0; t + 2 < v.size(); t += 3) {
                if (v[t].position.z >= kDriverDepth)
                    continue;  // behind the driver
                for (int k = 0; k < 8; ++k) {
                    const float a = 6.2831853f * k / 8.0f;
                    const Vector2 p = head + Vector2(std::cos(a), std::sin(a)) * 0.17f;
                    ASSERT_FALSE(Inside(p, v[t], v[t + 1], v[t + 2]))
                        << "a part in front of the driver covers the helmet at " << p.x << ", "
                        << p.y;
                }
            }
            const Rect helmet = art.head.Bounds();
            EXPECT_NEAR(helmet.width / 2, kCrashSensorRadius, 0.03f);
            EXPECT_NEAR(helmet.center().x, 0.0f, 1e-3f);
        }
    }
}

// Painting keeps nearer shapes over farther ones whatever their order, smooths edges and leaves
// the rest transparent.
TEST(TruckArtTest, PaintingLayersShapesByDepthWithSmoothEdges) {
    ArtMesh near;
    near.Box(-0.5f, -0.5f, 0.5f, 0.5f, -1.0f, Color::red());
    ArtMesh far;
    far.Box(-1.0f, -1.0f, 0.125f, 0.25f, 0.0f, Color::blue());
    for (bool nearFirst : {true, false}) {
        std::vector<ArtInstance> order = nearFirst ? std::vector<ArtInstance>{{&near}, {&far}}
                                                   : std::vector<ArtInstance>{{&far}, {&near}};
        auto t = PaintArt(order, Rect(-2, -2, 4, 4), 16, 16);
        EXPECT_EQ(t->GetPixel(8, 8), Color::red()) << "the nearer shape on top";
        EXPECT_EQ(t->GetPixel(4, 4), Color::blue());
        EXPECT_EQ(t->GetPixel(0, 15).a, 0.0f);
        // Pixels are 0.25 units wide: the far box's right edge at x = 0.125 halves one.
        const Color edge = t->GetPixel(8, 5);
        EXPECT_NEAR(edge.a, 0.5f, 0.07f);
        EXPECT_EQ(edge.b, 1.0f) << "its colour without the transparent part's black";
    }
}

class TruckPartsTest : public ::testing::Test {
  protected:
    void SetUp() override { Application::SetHeadless(true); }
    Engine engine;
};

// A broken truck shows its wreck: the body's drawing swaps and smoke pours out, once.
TEST_F(TruckPartsTest, ABrokenTruckShowsItsWreck) {
    SceneObject* root =
        Instantiate(*MakeCarTemplate(ShippedCars()[0], CrashRules::Menu), {0, 3, 0});
    engine.Frame(1.0f / 60.0f);
    auto* damage = root->GetComponentInChildren<TruckDamage>();
    ASSERT_NE(damage, nullptr);
    auto* filter = damage->sceneObject().GetComponent<MeshFilter>();
    const std::shared_ptr<Mesh> whole = filter->sharedMesh;
    ASSERT_NE(whole, damage->wrecked);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(filter->sharedMesh, whole) << "whole while driving";
    root->GetComponentInChildren<CarInMenu>()->Breakeuy();
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(damage->damaged());
    EXPECT_EQ(filter->sharedMesh, damage->wrecked);
    EXPECT_TRUE(damage->smoke->emission.enabled);
}

// The springs run from each wheel's hub to their mount on the body: a wheel pushed up shortens
// its spring by about as much.
TEST_F(TruckPartsTest, TheSuspensionFollowsTheWheels) {
    const CarSpec car = ShippedCars()[0];
    SceneObject* root = Instantiate(*MakeCarTemplate(car, CrashRules::Menu), {0, 3, 0});
    engine.Frame(1.0f / 60.0f);
    std::vector<SuspensionLink*> links = root->GetComponentsInChildren<SuspensionLink>();
    ASSERT_EQ(links.size(), 4u) << "a spring and an arm on each side";
    SuspensionLink* spring = nullptr;
    for (SuspensionLink* l : links) {
        if (l->alongY && l->wheel->name == "BackWheel")
            spring = l;
    }
    ASSERT_NE(spring, nullptr);
    spring->AfterUpdate();
    const float rest = spring->length();
    const Vector2 mount = SpringMount(car, car.backWheel);
    EXPECT_NEAR(rest, (mount - car.backWheel).magnitude(), 0.05f);
    Transform& wheel = spring->wheel->transform();
    wheel.SetPosition(wheel.position() + Vector3(0, 0.2f, 0));
    spring->AfterUpdate();
    EXPECT_LT(spring->length(), rest - 0.1f);
    EXPECT_NEAR(spring->transform().localScale().y, spring->length(), 1e-5f);
}

}  // namespace
}  // namespace gpr
