/*
 * Runs small scenes and damaged files to check how a car is chosen, tuned, broken apart in the
 * menu and loaded. The StartPoint tests walk a table: a row gets its own engine and prefs store,
 * the StartPoint is filled in, one frame runs, then the spawned car and the captured warnings are
 * read. The tuning test depends on when it looks, since some values are set at instantiation and
 * others by a start step in the first frame. The last test needs no scene and goes straight to the
 * file loader.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/assets/TempFolder.h"
#include "platform/base/Log.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "save/PrefKeys.h"
#include "vehicle/CameraShake.h"
#include "vehicle/CarInMenu.h"
#include "vehicle/SmoothFollow2D.h"
#include "vehicle/StartPoint.h"
#include "vehicle/VehicleFixture.h"

namespace gpr {
namespace {

using testing::VehicleTest;

// The stored car is driven only when the player owns it (car 0 always); the command line
// drives any car.
TEST_F(VehicleTest, StartPointCreatesTheStoredCarWhenOwnedHeldInsideTheCarList) {
    struct Case {
        int stored;  // -1: nothing stored
        std::vector<int> owned;
        int commandLine;  // -1: none given
        const char* expected;
        int warnings;
    };
    for (const Case& c :
         {Case{-1, {}, -1, "Rookie(Clone)", 0}, Case{1, {1}, -1, "Mudslinger(Clone)", 0},
          Case{1, {}, -1, "Rookie(Clone)", 0}, Case{1, {2}, -1, "Rookie(Clone)", 0},
          Case{2, {1, 2}, -1, "Longhorn(Clone)", 0}, Case{99, {5}, -1, "Comet(Clone)", 1},
          Case{99, {2}, -1, "Rookie(Clone)", 1}, Case{-5, {}, -1, "Rookie(Clone)", 1},
          Case{0, {}, 2, "Longhorn(Clone)", 0}, Case{1, {1}, 2, "Longhorn(Clone)", 0}}) {
        Engine e;
        Prefs::SetStore(MakeMemoryPrefsStore());
        // The key stays absent for -1, which is not the same as storing -1; the row for a negative
        // stored number therefore uses -5.
        if (c.stored != -1)
            Prefs::SetInt("CarID", c.stored);
        for (int o : c.owned)
            save::keys::CarOwned(o).Set(save::kOwned);
        // Another value than exactly 3 owns nothing.
        if (c.owned.empty())
            save::keys::CarOwned(c.stored > 0 ? c.stored : 1).Set(7);
        auto* sp = SceneObject::Create("StartPoint")->AddComponent<StartPoint>();
        for (const auto& s : carFiles)
            sp->cars.push_back(MakeCarTemplate(s));
        // The list, the override and the position all have to be set before the frame below,
        // because the car is created during it.
        sp->overrideCarID = c.commandLine;
        sp->transform().SetPosition({3, 2, 0});
        LogCapture log;
        e.Frame(0.01f);
        // Stops the whole test, later rows included, because the checks below dereference the
        // spawned car.
        ASSERT_NE(sp->spawned(), nullptr);
        EXPECT_EQ(sp->spawned()->name, c.expected) << c.stored << " " << c.commandLine;
        EXPECT_EQ(log.Count(LogLevel::Warning, "car list"), c.warnings) << c.stored;
        EXPECT_EQ(sp->spawned()->transform().position(), Vector3(3, 2, 0));
    }
}

// A hole or a command-line number outside the list drives car 0; a stored number outside it is
// held inside the list, as the menu's chooser holds it.
TEST_F(VehicleTest, AHoleOrAnUnknownCarDrivesAListedCarAndSaysWhereTheNumberCameFrom) {
    struct Case {
        int stored;       // -1: nothing stored
        int commandLine;  // -1: none given
        const char* expected;
        const char* says;  // in the one warning; nullptr: no warning
    };
    // With three entries the last index is 2, so stored 99 is held to 2 and drives Longhorn, while
    // 99 from the command line is not held and drives car 0. Row {1, 2} shows that a stored hole
    // goes unreported when the command line picks the car.
    for (Case c : {Case{-1, 2, "Longhorn(Clone)", nullptr}, Case{2, -1, "Longhorn(Clone)", nullptr},
                   Case{1, 2, "Longhorn(Clone)", nullptr},
                   Case{-1, 1, "Rookie(Clone)", "Car 1 from the command line"},
                   Case{1, -1, "Rookie(Clone)", "Stored car 1"},
                   Case{-1, 99, "Rookie(Clone)", "Car 99 from the command line"},
                   Case{99, -1, "Longhorn(Clone)", "Stored car 99"},
                   Case{-7, -1, "Rookie(Clone)", "Stored car -7"}}) {
        Engine e;
        Prefs::SetStore(MakeMemoryPrefsStore());
        if (c.stored != -1)
            Prefs::SetInt("CarID", c.stored);
        // Both cars are owned, so a fallback to Rookie in this table can't come from a missing
        // purchase.
        for (int car : {1, 2})
            save::keys::CarOwned(car).Set(save::kOwned);
        auto* sp = SceneObject::Create("StartPoint")->AddComponent<StartPoint>();
        // Car 1's file did not load.
        sp->cars = {MakeCarTemplate(carFiles[0]), nullptr, MakeCarTemplate(carFiles[2])};
        sp->overrideCarID = c.commandLine;
        LogCapture log;
        e.Frame(0.01f);
        ASSERT_NE(sp->spawned(), nullptr);
        EXPECT_EQ(sp->spawned()->name, c.expected) << c.stored << " " << c.commandLine;
        // Exactly one warning in total, so the two counts below must both be matching that same
        // message.
        EXPECT_EQ(log.Count(LogLevel::Warning, "car"), c.says != nullptr ? 1 : 0) << c.commandLine;
        if (c.says != nullptr) {
            EXPECT_EQ(log.Count(LogLevel::Warning, c.says), 1) << c.says;
            EXPECT_EQ(log.Count(LogLevel::Warning, "not in the car list"), 1) << c.says;
        }
    }
}

TEST_F(VehicleTest, UpgradeLoaderTunesOnlyCarOneBeforeTheControllerStarts) {
    // The fixture's store is empty, so the first entry of each upgrade list is the one expected
    // for car 1. The second car stands 20 units away and must keep the plain values of its file.
    CarController* tuned = SpawnCar(1, 0.0f);
    CarController* plain = SpawnCar(0, 20.0f);
    // Before any start step the tuning is already in place.
    EXPECT_EQ(tuned->motorPower, carFiles[1].engineUpgrade[0]);
    EXPECT_EQ(tuned->maxSpeed, carFiles[1].speedUpgrade[0]);
    EXPECT_EQ(tuned->RotateForce, carFiles[1].rotateUpgrade[0]);
    EXPECT_EQ(tuned->Suspension, carFiles[1].suspensionUpgrade[0]);
    EXPECT_EQ(plain->motorPower, carFiles[0].motorPower);
    EXPECT_EQ(plain->maxSpeed, carFiles[0].maxSpeed);
    Frames(1);
    // The controller's start hands the tuned suspension to both wheel joints.
    EXPECT_EQ(tuned->frontWheel->suspension().frequency, carFiles[1].suspensionUpgrade[0]);
    EXPECT_EQ(tuned->backWheel->suspension().frequency, carFiles[1].suspensionUpgrade[0]);
    EXPECT_EQ(plain->backWheel->suspension().frequency, carFiles[0].Suspension);
}

TEST_F(VehicleTest, MenuTruckBreaksWithAShortShakeOnlyWhenItHasHinges) {
    SceneObject* menuCam = SceneObject::Create("MenuCamera");
    auto* shake = menuCam->AddComponent<CameraShake>();
    SceneObject* bare = SceneObject::Create("Bare");
    bare->AddComponent<Rigidbody2D>();
    auto* bareTruck = bare->AddComponent<CarInMenu>();
    CarController* cc = SpawnCar(0);
    auto* display = cc->sceneObject().AddComponent<CarInMenu>();
    Frames(1);
    // The truck without hinges goes first, while the duration is still 0; after the other truck
    // breaks, the shake would already read 0.1.
    bareTruck->Breakeuy();
    EXPECT_EQ(shake->shakeDuration, 0.0f);
    display->Breakeuy();
    EXPECT_FLOAT_EQ(shake->shakeDuration, 0.1f);
    for (auto* h : cc->sceneObject().GetComponents<HingeJoint2D>())
        EXPECT_FALSE(h->enabled());
}

TEST(CarSpecTest, BadCarFilesNameTheFileAndTheField) {
    test::TempFolder dir;
    std::string good;
    {
        // The inner block closes the stream as soon as the text has been read.
        std::ifstream in(std::string(GPR_DATA_DIR) + "/cars/car1.json");
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Swaps the first occurrence of a fragment in the good text. The fragment must match the
    // file's exact spacing and number format: if it is missing, find gives npos and replace
    // throws, which fails the test.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        std::string text;
        // Text expected somewhere in the error; for the truncated file it is a description and not
        // a field name.
        const char* field;
    };
    for (const Case& c :
         {Case{replaced("\"radius\": 0.72", "\"radius\": -1"), "wheels.radius"},
          Case{replaced("\"maxSpeed\": 12.0", "\"maxSpeed\": \"fast\""), "controller.maxSpeed"},
          Case{replaced("\"engineUpgrade\": [1500.0, 1650.0, 1800.0]", "\"engineUpgrade\": []"),
               "upgrade"},
          Case{replaced("[-1.6, -0.25], [1.6, -0.25]", "[1.6, -0.25], [-1.6, -0.25]"),
               "body.shape"},
          Case{"{ \"name\": ", "malformed JSON"}}) {
        dir.Write("car.json", c.text);
        auto r = LoadCarSpec(dir.File("car.json"));
        ASSERT_FALSE(r.ok()) << c.field;
        EXPECT_NE(r.error().find(dir.File("car.json")), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(c.field), std::string::npos) << r.error();
    }
}

}  // namespace
}  // namespace gpr
