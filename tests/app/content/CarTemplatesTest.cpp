/*
 * Checks that a folder of numbered car files loads into a list whose index is the number in the
 * file name, and that the templates made from that list keep the same indexes. The tests fill a
 * temporary folder with shipped cars beside broken, absent or misnamed ones, then load it while a
 * log capture is in place.
 */
#include "app/content/CarTemplates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/assets/TempFolder.h"
#include "platform/base/Log.h"

namespace gpr {
namespace {

using test::TempFolder;

// A file that can't be opened gives an empty string, not an error here, so it only shows in the
// expectations that follow.
std::string ShippedCar(int n) {
    std::ifstream in(std::string(GPR_DATA_DIR) + "/cars/car" + std::to_string(n) + ".json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A car folder holding the shipped cars 0 and 2, and in place of car 1 what `car1` says.
struct CarFolder {
    TempFolder dir;
    explicit CarFolder(const char* car1) {
        dir.Write("cars/car0.json", ShippedCar(0));
        if (car1 != nullptr)
            dir.Write("cars/car1.json", car1);
        dir.Write("cars/car2.json", ShippedCar(2));
    }
    std::string path() const { return dir.File("cars"); }
};

TEST(CarTemplatesTest, ACarKeepsItsFilesNumberAndAFileThatFailsLeavesAHole) {
    // Truncated JSON, then no file at all. The cast gives both entries one type, without which the
    // braced list would not compile.
    for (const char* car1 : {"{ \"name\": ", static_cast<const char*>(nullptr)}) {
        CarFolder folder(car1);
        LogCapture log;
        std::vector<std::optional<CarSpec>> cars = LoadCarSpecs(folder.path());
        // The highest number plus one, not the number of files: without car 1 two files still fill
        // three slots.
        ASSERT_EQ(cars.size(), 3u);
        ASSERT_TRUE(cars[0].has_value());
        EXPECT_EQ(cars[0]->name, "Rookie");
        EXPECT_FALSE(cars[1].has_value());
        ASSERT_TRUE(cars[2].has_value());
        EXPECT_EQ(cars[2]->name, "Longhorn");
        // One message, naming the file that is missing or broken.
        EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 1);
        // Summed over both levels, so the test leaves open which of the two is used.
        EXPECT_EQ(log.Count(LogLevel::Error, folder.path() + "/car1.json") +
                      log.Count(LogLevel::Warning, folder.path() + "/car1.json"),
                  1);
        // The menu, the level table and the sandbox each read the folder again: said once.
        EXPECT_EQ(LoadCarSpecs(folder.path()).size(), 3u);
        EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 1);
    }
}

TEST(CarTemplatesTest, OnlyCarFileNamesCountAndTheirNumbersAreBounded) {
    TempFolder dir;
    dir.Write("cars/car0.json", ShippedCar(0));
    dir.Write("cars/car01.json", ShippedCar(1));  // not a car number
    dir.Write("cars/car1.json.bak", ShippedCar(1));
    dir.Write("cars/notes.txt", "x");
    dir.Write("cars/car100000.json", ShippedCar(1));  // beyond the car list's limit
    LogCapture log;
    std::vector<std::optional<CarSpec>> cars = LoadCarSpecs(dir.File("cars"));
    // Reading car01 or the .bak file as car 1 would make this 2, and accepting car100000 would
    // make it 100001.
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_TRUE(cars[0].has_value());
    EXPECT_EQ(log.Count(LogLevel::Warning, "car100000.json"), 1);
}

TEST(CarTemplatesTest, TemplatesKeepTheCarNumbersAndTheHoles) {
    CarFolder folder("{ \"name\": ");
    LogCapture log;
    std::vector<TemplateRef> templates = MakeCarTemplates(LoadCarSpecs(folder.path()));
    ASSERT_EQ(templates.size(), 3u);
    ASSERT_NE(templates[0], nullptr);
    EXPECT_EQ(templates[0]->name, "Rookie");
    // Were the hole dropped, Longhorn would move from index 2 to 1.
    EXPECT_EQ(templates[1], nullptr);
    ASSERT_NE(templates[2], nullptr);
    EXPECT_EQ(templates[2]->name, "Longhorn");
}

}  // namespace
}  // namespace gpr
