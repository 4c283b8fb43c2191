// Hostile data files against everything that reads them: the loader, the terrain-asset tool and
// a short headless run of the sandbox. Each gives one message naming the file and the field;
// nothing crashes, hangs or runs out of memory, and the game runs on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "DriveDemoStart.h"
#include "app/demos/DriveDemo.h"
#include "app/formats/CarFile.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/DataPath.h"
#include "platform/assets/TempFolder.h"
#include "platform/base/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "terrain/geometry/TerrainAssetFiles.h"
#include "vehicle/CarController.h"

// Runs one parameterized test over a table of spoilt files. Cases() pairs a function that damages
// one thing with the text the readers must then report, and the fixture copies the shipped data
// folder, applies that function to the copy and turns the expected text into a full path. The test
// body hands the same copy to the loader, to the terrain tool as a child process, and to a
// one-second engine run, counting the message in the output of each. The data folder, the log and
// the prefs store are process-wide state, so they are set up before the code that reads them and
// put back afterwards.
extern char** environ;

namespace gpr {
namespace {

namespace fs = std::filesystem;

// What reads the file.
enum class Kind { Terrain, Car };

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters and digits. The file handed to the readers need not be the one at fault:
// RuleTooLarge opens the prefab pool, but its message names the rule file the pool points to.
struct Hostile {
    const char* name;
    Kind kind;
    const char* file;  // relative to the data folder
    // Makes the hostile file (and what it needs) inside the copied data folder.
    std::function<void(const std::string& data)> make;
    // Matched as a substring after the copied folder's path is put in front, so it may stop early
    // where the rest of the wording does not matter.
    std::string message;  // part of the one message: "<file>: <field>: ..."
    // False for the files under terrain/editable, where the run must then say nothing about the
    // fault; true demands exactly one message.
    bool runLoadsIt;      // whether the sandbox reads the file at all
};

// googletest finds this overload through the argument's namespace and prints the case name on a
// failure, in place of a dump of the struct's bytes.
void PrintTo(const Hostile& c, std::ostream* os) {
    *os << c.name;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, not
// an error.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, so it is flushed and closed at the end of this statement and a reader
// may open the file straight afterwards.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Changes one shipped JSON file of the data folder.
std::function<void(const std::string&)> Spoil(const char* file,
                                              std::function<void(AssetJson&)> change) {
    // Nothing is changed yet: the work happens when SetUp calls the result with the copied folder.
    // The file name is captured as a bare pointer, so it must outlive the table, as string
    // literals do.
    return [file, change](const std::string& data) {
        std::string path = data + "/" + file;
        AssetJson json = AssetJson::parse(Read(path));
        change(json);
        Write(path, json.dump(2));
    };
}

// Gives a member of a shipped JSON file a value written as text (numbers beyond a float's range
// cannot pass through AssetJson, which holds floats).
std::function<void(const std::string&)> SetText(const char* file, std::string member,
                                                std::string value) {
    return [file, member, value](const std::string& data) {
        std::string path = data + "/" + file;
        AssetJson json = AssetJson::parse(Read(path));
        // A quoted placeholder marks where the raw number goes; it takes the place of the shipped
        // value or adds the member.
        json[member] = "@";
        std::string text = json.dump(2);
        // Replaces the three characters "@" with its quotes by the bare value, so 1e39 lands in
        // the file as a number and not as a string. Only the first match is replaced, so no
        // earlier string in the file may be just @.
        text.replace(text.find("\"@\""), 3, value);
        Write(path, text);
    };
}

// Puts `member` holding a value nested depth levels deep into a shipped JSON file, as text
// (building it as a value would need the recursion the readers must avoid).
std::function<void(const std::string&)> NestDeep(const char* file, int depth) {
    return [file, depth](const std::string& data) {
        std::string path = data + "/" + file;
        std::string text = Read(path);
        // The new member goes right after the first opening brace and ends with a comma, so the
        // file must be an object that already has at least one member to stay valid JSON.
        size_t open = text.find('{');
        // A depth of 100000 writes that many opening and then closing brackets, about 200 kB of
        // well-formed text, so the nesting is the only thing wrong with it.
        std::string deep = "\n  \"editorState\": " + std::string(static_cast<size_t>(depth), '[') +
                           std::string(static_cast<size_t>(depth), ']') + ",";
        text.insert(open + 1, deep);
        Write(path, text);
    };
}

// Runs argv without a shell; returns the exit status and what it wrote to stderr.
std::pair<int, std::string> RunProgram(const std::vector<std::string>& argv,
                                       const std::string& folder) {
    // These pointers look into the caller's strings, which stay alive until the child has been
    // waited for.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of the argument list by this null pointer.
    args.push_back(nullptr);
    std::string err = folder + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Standard error goes to a file and not a pipe, so the child cannot block on a full pipe while
    // the parent waits. A second run in the same folder overwrites it.
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // The first argument must be a path, since posix_spawn does not search PATH. It returns an
    // error number directly; zero means the child was started.
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {-1, "cannot start " + argv[0]};
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal becomes 128 plus its number, so a segmentation fault (11) gives 139 and
    // cannot pass for the tool's ordinary exit status of 1.
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {code, Read(err)};
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Makes folder the data folder for one test.
struct DataFolderFor {
    explicit DataFolderFor(const std::string& folder) { DataDirectory::Set(folder); }
    // Runs on an early return from a failed ASSERT as well, so the next test does not inherit a
    // folder that has been deleted.
    ~DataFolderFor() { DataDirectory::Set(before); }
    // This initializer runs before the constructor's body, so it holds the previous folder and not
    // the one being set.
    std::string before = DataDirectory::Path();
};

// googletest builds a new fixture for each case, so a case spoils its own copy and leaves the
// shipped files and the other cases alone.
class HostileDataFiles : public ::testing::TestWithParam<Hostile> {
  protected:
    void SetUp() override {
        fs::copy(GPR_DATA_DIR, dir.File("data"), fs::copy_options::recursive);
        data = dir.File("data");
        // Must follow the copy, because the function edits files that are already in the folder.
        GetParam().make(data);
        // The full path ties a match to this copy; a message about the shipped folder would not be
        // counted.
        message = data + "/" + GetParam().message;
    }
    test::TempFolder dir;
    std::string data;
    std::string message;
};

// Demands a count of exactly one from the readers: zero would mean the fault went unreported, and
// two that it was reported again on the way up.
TEST_P(HostileDataFiles, GiveOneMessageNamingFileAndFieldToEveryReader) {
    const Hostile& c = GetParam();
    const std::string path = data + "/" + c.file;

    // Declared before anything is loaded and kept to the end of the test, so the engine run below
    // also finds its files in the spoilt copy.
    DataFolderFor use(data);

    // The loader: for a car, the car folder it is read from, which logs what it leaves out.
    std::string loaded;
    if (c.kind == Kind::Terrain) {
        std::vector<std::string> leftOut;
        auto asset = TerrainAssetFiles::LoadAny(path, data, &leftOut);
        // A fault may reject the whole asset or only leave a part of it out. The error is used in
        // the first case and the first left-out note in the second; a clean load gives an empty
        // string and fails the count below.
        loaded = !asset ? asset.error() : (leftOut.empty() ? "" : leftOut.front());
    } else {
        LogCapture log;
        std::vector<std::optional<CarSpec>> cars = LoadCarSpecs(data + "/cars");
        // A rejected car must remain as an empty slot: dropping it would shorten the list and
        // shift the numbers of the cars after it. The second load reads the shipped folder for the
        // expected length.
        ASSERT_EQ(cars.size(), LoadCarSpecs(std::string(GPR_DATA_DIR) + "/cars").size());
        // Car 1 is left out; every other car keeps its number.
        for (size_t i = 0; i < cars.size(); ++i)
            EXPECT_EQ(cars[i].has_value(), i != 1) << "car " << i;
        for (const auto& e : log.entries())
            loaded += e.message + "\n";
    }
    EXPECT_EQ(Occurrences(loaded, message), 1) << loaded;

    // The tool, for terrain files.
    if (c.kind == Kind::Terrain) {
        auto [status, err] =
            RunProgram({GPR_TERRAIN_ASSET_TOOL, "--quiet", "--root", data, path}, dir.path());
        // Exactly 1 is the tool's own refusal, as opposed to -1 for a failed start or 128 and up
        // for a crash.
        EXPECT_EQ(status, 1) << err;
        EXPECT_EQ(Occurrences(err, message), 1) << err;
    }

    // A short headless run over the spoilt data folder: it runs on and says it once.
    Application::SetHeadless(true);
    // Gives the run a fresh store, so it neither depends on saved settings nor changes them. It is
    // taken away again once the engine is gone.
    Prefs::SetStore(MakeMemoryPrefsStore());
    {
        // Declared before the engine, so it catches messages from start-up and outlives the
        // engine's destruction.
        LogCapture log;
        Engine engine;
        engine.GetOrAddSystem<RenderSystem>();
        DriveDemoSettings settings;
        settings.autopilot = true;
        // The car cases all spoil car 1, so this asks for the very car whose file is rejected; the
        // run must still end up with a car to drive.
        settings.car = 1;
        test::StartDriveDemo(engine, settings);
        for (int i = 0; i < 60; ++i)
            engine.Frame(1.0f / 60.0f);
        CarController* car = FindSingle<CarController>();
        ASSERT_NE(car, nullptr);
        Vector3 at = car->transform().position();
        // An infinite or NaN value that slipped into the simulation would spread to the car's
        // position, which makes this a cheap test for one.
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << at.x << " " << at.y;
        int said = 0;
        for (const auto& e : log.entries())
            said += Occurrences(e.message, message);
        // Adds up the matches over the whole run, so a file that was loaded again and complained
        // about each time would fail here.
        EXPECT_EQ(said, c.runLoadsIt ? 1 : 0);
    }
    Prefs::SetStore(nullptr);
}

const char* kEndlessTerrain = "terrain/endless/terrain.json";
const char* kNoise = "terrain/endless/noise.json";
const char* kPool = "terrain/endless/prefabs.json";
const char* kCoins = "terrain/rules/coins.json";
const char* kCar = "cars/car1.json";

// Each case is the shipped data folder with one thing spoilt.
std::vector<Hostile> Cases() {
    return {
        Hostile{"TinyEndlessSpacing", Kind::Terrain, kEndlessTerrain,
                Spoil(kEndlessTerrain, [](AssetJson& j) { j["segmentsLength"] = 1e-6f; }),
                "terrain/endless/terrain.json: segmentsLength: must lie in 0.01 to 100, found "
                "1e-06",
                true},
        Hostile{"NoSpacing", Kind::Terrain, kEndlessTerrain,
                Spoil(kEndlessTerrain, [](AssetJson& j) { j["segmentsLength"] = 1e-30f; }),
                "terrain/endless/terrain.json: segmentsLength: must lie in", true},
        Hostile{"InfiniteFrequency", Kind::Terrain, kNoise, SetText(kNoise, "frequency", "1e39"),
                "terrain/endless/noise.json: number out of range (near field 'frequency')", true},
        Hostile{"HugeFrequency", Kind::Terrain, kNoise,
                Spoil(kNoise, [](AssetJson& j) { j["frequency"] = 1e38f; }),
                "terrain/endless/noise.json: frequency: must lie in -100 to 100, found 1e+38",
                true},
        Hostile{"DeepUnknownMember", Kind::Terrain, kNoise, NestDeep(kNoise, 100000),
                "terrain/endless/noise.json: editorState: value is nested deeper than 32 levels",
                true},
        Hostile{"LargestIntGroup", Kind::Terrain, kCoins,
                Spoil(kCoins, [](AssetJson& j) { j["maxGroupSize"] = int64_t{2147483647}; }),
                "terrain/rules/coins.json: maxGroupSize: must lie in 0 to 1000, found 2147483647",
                true},
        Hostile{"StackedGroupsOfAHundredMillion", Kind::Terrain, kCoins,
                Spoil(kCoins,
                      [](AssetJson& j) {
                          j["groupSpacing"] = 0;
                          // Both sizes and the zero spacing are at fault, yet only the minimum is
                          // expected in the message: the size range has to be checked before the
                          // spacing.
                          j["minGroupSize"] = 100000000;
                          j["maxGroupSize"] = 100000000;
                      }),
                "terrain/rules/coins.json: minGroupSize: must lie in 0 to 1000, found 100000000",
                true},
        Hostile{"StackedGroups", Kind::Terrain, kCoins,
                Spoil(kCoins,
                      [](AssetJson& j) {
                          j["groupSpacing"] = 0;
                          // 1000 is the largest size the range allows, so the sizes pass on their
                          // own and only their combination with zero spacing is refused.
                          j["minGroupSize"] = 1000;
                          j["maxGroupSize"] = 1000;
                          j["minRepeatDistance"] = 0;
                          // Above zero, so the rule can still move along; with 0 here it would be
                          // the fault of the next case.
                          j["maxRepeatDistance"] = 1;
                      }),
                "terrain/rules/coins.json: groupSpacing: groups of up to 1000 objects 0 apart",
                true},
        Hostile{"RuleThatNeverMoves", Kind::Terrain, kCoins,
                Spoil(kCoins,
                      [](AssetJson& j) {
                          // With no spacing and no repeat distance, placing objects would never
                          // advance, and a loop that waits for the end of the terrain would not
                          // finish.
                          j["groupSpacing"] = 0;
                          j["minRepeatDistance"] = 0;
                          j["maxRepeatDistance"] = 0;
                      }),
                "terrain/rules/coins.json: groupSpacing: the rule never moves along the terrain",
                true},
        Hostile{"RuleIsADevice", Kind::Terrain, kPool,
                Spoil(kPool,
                      [](AssetJson& j) { j["endlessPrefabsData"][0]["prefabRule"] = "/dev/zero"; }),
                "terrain/endless/prefabs.json: endlessPrefabsData[0].prefabRule: \"/dev/zero\" is "
                "an absolute path",
                true},
        Hostile{"RuleOutsideTheData", Kind::Terrain, kPool,
                Spoil(kPool,
                      [](AssetJson& j) {
                          // Rule paths start from the pool's own folder, terrain/endless. Two
                          // steps up reach the data folder, and the other two leave it.
                          j["endlessPrefabsData"][1]["prefabRule"] = "../../../../etc/hostname";
                      }),
                "terrain/endless/prefabs.json: endlessPrefabsData[1].prefabRule: "
                "\"../../../../etc/hostname\" leads out of",
                true},
        Hostile{"RuleTooLarge", Kind::Terrain, kPool,
                [](const std::string& data) {
                    std::ofstream(data + "/terrain/rules/big.json").put('{');
                    // Grows the one-byte file to 64 * 1048576 = 67108864 bytes without writing
                    // them out. The file must exist first, hence the line before.
                    fs::resize_file(data + "/terrain/rules/big.json", 64u << 20);
                    Spoil(kPool, [](AssetJson& j) {
                        j["endlessPrefabsData"][0]["prefabRule"] = "../rules/big.json";
                    })(data);
                },
                "terrain/rules/big.json: file is 67108864 bytes, more than the limit of 262144",
                true},
        Hostile{"TenPointsNineModes", Kind::Terrain, "terrain/editable/spline.json",
                Spoil("terrain/editable/spline.json",
                      [](AssetJson& j) {
                          // Ten points make (10 - 1) / 3 = 3 curves, which need 3 + 1 = 4 modes;
                          // removing the last one leaves 3.
                          j["controlPointModes"].erase(j["controlPointModes"].size() - 1);
                      }),
                "terrain/editable/spline.json: controlPointModes: holds 3 modes, but 10 control "
                "points make 3 curves, which need 4",
                false},
        Hostile{"NullPointsFourModes", Kind::Terrain, "terrain/editable/spline.json",
                Spoil("terrain/editable/spline.json",
                      [](AssetJson& j) { j["controlPoints"] = nullptr; }),
                "terrain/editable/spline.json: controlPointModes: holds 4 modes, but no control "
                "points",
                false},
        Hostile{"HugeControlPoint", Kind::Terrain, "terrain/editable/spline.json",
                Spoil("terrain/editable/spline.json",
                      [](AssetJson& j) { j["controlPoints"][4][0] = 3e38f; }),
                "terrain/editable/spline.json: controlPoints[4]: each coordinate must lie in",
                false},
        Hostile{"TinyEditableSpacing", Kind::Terrain, "terrain/editable/terrain.json",
                Spoil("terrain/editable/terrain.json",
                      [](AssetJson& j) { j["segmentsLength"] = 1e-30f; }),
                "terrain/editable/terrain.json: segmentsLength: must lie in 0.01 to 100", false},
        Hostile{"FarClone", Kind::Terrain, "terrain/editable/prefabs.json",
                Spoil("terrain/editable/prefabs.json",
                      [](AssetJson& j) {
                          // Still fits in a float, whose largest value is about 3.4e38, so it gets
                          // past parsing and only the coordinate's range check can catch it.
                          j["prefabsData"][0]["clonesData"][0]["position"][0] = -3e38f;
                      }),
                "terrain/editable/prefabs.json: prefabsData[0].clonesData[0].position: each "
                "coordinate must lie in",
                false},
        Hostile{"FarCenterOfMass", Kind::Car, kCar,
                Spoil(kCar,
                      [](AssetJson& j) {
                          j["body"]["centerOfMass"] = AssetJson::array({1e30, 1e30});
                      }),
                "cars/car1.json: body.centerOfMass: each coordinate must lie in -10 to 10, found "
                "[1e+30, 1e+30]",
                true},
        Hostile{"HugeOutline", Kind::Car, kCar,
                Spoil(kCar,
                      [](AssetJson& j) {
                          j["body"]["shape"][0] = AssetJson::array({-3e38, -3e38});
                          // Either coordinate is finite as a float, but the width between them,
                          // 6e38, is not. Both points are out of range and the message names the
                          // first.
                          j["body"]["shape"][1] = AssetJson::array({3e38, -3e38});
                      }),
                "cars/car1.json: body.shape[0]: each coordinate must lie in -10 to 10, found "
                "[-3e+38, -3e+38]",
                true},
        Hostile{"PinPointOutline", Kind::Car, kCar,
                Spoil(kCar,
                      [](AssetJson& j) {
                          // The coordinates are well within -10 to 10, so only the distance
                          // between points is wrong: 0.001 where 0.05 is the least allowed.
                          j["body"]["shape"] = AssetJson::array({AssetJson::array({0, 0}),
                                                                 AssetJson::array({0.001, 0}),
                                                                 AssetJson::array({0, 0.001})});
                      }),
                "cars/car1.json: body.shape: points 0 and 1 lie 0.001 apart; outline points "
                "must be 0.05 or more apart",
                true},
        Hostile{"StiffSuspension", Kind::Car, kCar,
                Spoil(kCar, [](AssetJson& j) { j["controller"]["Suspension"] = 1e30; }),
                "cars/car1.json: controller.Suspension: must lie in 0.1 to 30, found 1e+30", true},
        Hostile{"NegativeDamping", Kind::Car, kCar,
                Spoil(kCar, [](AssetJson& j) { j["wheels"]["dampingRatio"] = -1e30; }),
                "cars/car1.json: wheels.dampingRatio: must lie in 0 to 10, found -1e+30", true},
        Hostile{"HugeUpgrade", Kind::Car, kCar,
                Spoil(kCar, [](AssetJson& j) { j["upgrade"]["suspensionUpgrade"][2] = 1e30; }),
                "cars/car1.json: upgrade.suspensionUpgrade[2]: must lie in 0.1 to 30, found "
                "1e+30",
                true},
        Hostile{"DeepCar", Kind::Car, kCar, NestDeep(kCar, 100000),
                "cars/car1.json: editorState: value is nested deeper than 32 levels", true},
        Hostile{"SoundOutsideTheData", Kind::Car, kCar,
                Spoil(kCar, [](AssetJson& j) { j["engineSound"] = "../../etc/hostname"; }),
                "cars/car1.json: engineSound: \"../../etc/hostname\" leads out of", true},
        Hostile{"SoundIsADevice", Kind::Car, kCar,
                Spoil(kCar, [](AssetJson& j) { j["engineSound"] = "/dev/zero"; }),
                "cars/car1.json: engineSound: \"/dev/zero\" is an absolute path", true},
        Hostile{"UnknownTruckStyle", Kind::Car, kCar,
                Spoil(kCar, [](AssetJson& j) { j["look"]["style"] = "hovercraft"; }),
                "cars/car1.json: look.style: must be one of \"pickup\"", true},
        Hostile{"DoorNumberTooBig", Kind::Car, kCar,
                Spoil(kCar, [](AssetJson& j) { j["look"]["number"] = 1000; }),
                "cars/car1.json: look.number: must lie in 0 to 99, found 1000", true},
        Hostile{"PaintOutOfRange", Kind::Car, kCar,
                Spoil(kCar,
                      [](AssetJson& j) {
                          // Only the first component is out of range. The expected text ends at
                          // the field's name, so the wording after it is left open.
                          j["look"]["paint"] = AssetJson::array({2, 0, 0});
                      }),
                "cars/car1.json: look.paint", true},
        Hostile{"UnknownLookField", Kind::Car, kCar,
                Spoil(kCar, [](AssetJson& j) { j["look"]["sparkle"] = true; }),
                "cars/car1.json: look.sparkle: is not a field of a car's look", true},
        Hostile{"CarOfAnotherNumber", Kind::Car, kCar,
                Spoil(kCar, [](AssetJson& j) { j["carID"] = 2; }),
                "cars/car1.json: carID: is 2, but the file name makes it car 1", true}};
}

// The last argument names each test after its case, so a single one can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, HostileDataFiles, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace gpr
