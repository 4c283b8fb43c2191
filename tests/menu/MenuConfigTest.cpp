/*
 * Checks how the menu settings and the shop prices are read from JSON, and how web addresses are
 * built from the settings. Most tests write a small file, start capturing the log, read the file
 * and compare both the result and the messages. Bad input must not stop the reader: it gives one
 * message with the file and the field, and leaves just the affected part empty or unusable. The
 * address functions in turn answer an empty host or package with an empty string.
 */
#include "menu/MenuConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/TempFolder.h"
#include "platform/base/Log.h"

namespace gpr::testing {
namespace {

namespace fs = std::filesystem;

class MenuConfigTest : public ::testing::Test {
  protected:
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // a test reads it. Binary mode keeps the line ends as given.
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // The folder must stay declared before the path, since members are initialised in this order
    // and the path is made from it.
    test::TempFolder tmp;
    const std::string path = tmp.File("file.json");
};

TEST_F(MenuConfigTest, TheShippedFilesReadCleanly) {
    LogCapture log;
    MenuConfig config = ReadMenuConfig(std::string(GPR_DATA_DIR) + "/menu/config.json");
    // One price for each car file.
    int cars = 0;
    // The expected number of prices comes from the folder itself, so adding a car file without a
    // price makes this test fail.
    for (const auto& e : std::filesystem::directory_iterator(std::string(GPR_DATA_DIR) + "/cars"))
        cars += e.path().extension() == ".json" ? 1 : 0;
    ASSERT_GE(cars, 6);
    // The 10 is the highest level number. The price list needs 11 entries because index 0 is kept
    // in front of level 1.
    ShopData shop = ReadShopData(std::string(GPR_DATA_DIR) + "/menu/shop.json", cars, 10);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_FALSE(config.publisherHost.empty());
    EXPECT_FALSE(config.storeHost.empty());
    EXPECT_FALSE(config.packageName.empty());
    EXPECT_TRUE(shop.carsUsable);
    EXPECT_TRUE(shop.levelsUsable);
    ASSERT_EQ(shop.cars.prices.size(), static_cast<size_t>(cars));
    EXPECT_EQ(shop.cars.prices[0], 0);  // a fresh store's balance buys car 0
    EXPECT_EQ(shop.levels.prices.size(), 11u);
}

TEST_F(MenuConfigTest, ABadFieldIsReportedOnceByFileAndFieldAndOnlyItIsEmpty) {
    struct Case {
        std::string menu;  // the "menu" object's members
        const char* field;
        const char* problem;
    };
    // Each host fragment ends with a comma, so the package name, which has none, must come last
    // for the JSON to stay valid.
    const std::string host = R"("publisherHost": "pub.example.com", )";
    const std::string store = R"("storeHost": "store.example.com", )";
    const std::string package = R"("packageName": "com.example.game")";
    const std::vector<Case> cases = {
        {store + package, "menu.publisherHost", "missing"},
        {R"("publisherHost": "", )" + store + package, "menu.publisherHost", "is empty"},
        {R"("publisherHost": 7, )" + store + package, "menu.publisherHost", "expected a string"},
        {R"("publisherHost": "a b.com", )" + store + package, "menu.publisherHost",
         "holds a character"},
        {R"("publisherHost": "evil.com/x?", )" + store + package, "menu.publisherHost",
         "holds a character"},
        {host + R"("storeHost": ".example.com", )" + package, "menu.storeHost", "empty label"},
        {host + R"("storeHost": "-x.com", )" + package, "menu.storeHost", "starts or ends"},
        {host + store + R"("packageName": "game")", "menu.packageName", "at least two parts"},
        {host + store + R"("packageName": "com..game")", "menu.packageName", "empty part"},
        {host + store + R"("packageName": "com.9game")", "menu.packageName",
         "does not start with a letter"},
        {host + store + R"("packageName": "com.game&x=1")", "menu.packageName",
         "holds a character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        Write("{\"menu\": {" + c.menu + "}, \"games\": {}}");
        LogCapture log;
        MenuConfig config = ReadMenuConfig(path);
        // Asserts rather than expects, because the next line reads the first entry, which must
        // exist.
        ASSERT_EQ(log.entries().size(), 1u);
        const std::string& m = log.entries()[0].message;
        // The path and the separators around the field are part of the search, so the full field
        // name has to match and not just a part of it.
        EXPECT_NE(m.find(path + ": " + c.field + ": "), std::string::npos) << m;
        EXPECT_NE(m.find(c.problem), std::string::npos) << m;
        const std::string field = c.field;
        // Each setting is empty exactly when it is the bad one, so one error must not cost the
        // other two.
        EXPECT_EQ(config.publisherHost.empty(), field == "menu.publisherHost");
        EXPECT_EQ(config.storeHost.empty(), field == "menu.storeHost");
        EXPECT_EQ(config.packageName.empty(), field == "menu.packageName");
    }
}

TEST_F(MenuConfigTest, AFileThatCannotServeIsReportedOnce) {
    // The four texts stand for broken JSON, a missing menu object, a menu of the wrong type and,
    // as the empty string, no file at all.
    for (const std::string& text : {std::string("not json"), std::string("{\"games\": {}}"),
                                    std::string("{\"menu\": []}"), std::string()}) {
        SCOPED_TRACE(text);
        // The file written in the round before is still there and has to be removed for the
        // missing-file case.
        if (text.empty())
            fs::remove(path);
        else
            Write(text);
        LogCapture log;
        MenuConfig config = ReadMenuConfig(path);
        EXPECT_EQ(log.entries().size(), 1u);
        EXPECT_NE(log.entries()[0].message.find(path), std::string::npos);
        EXPECT_TRUE(config.publisherHost.empty());
        EXPECT_TRUE(config.packageName.empty());
    }
}

TEST_F(MenuConfigTest, PagesAreBuiltFromTheHostsWithThePackagePercentEncoded) {
    MenuConfig config{"pub.example.com", "store.example.com", "com.example.game"};
    EXPECT_EQ(PrivacyPolicyUrl(config),
              "https://pub.example.com/GravelPeakRally/privacy_policy.html");
    EXPECT_EQ(StorePageUrl(config, config.packageName),
              "https://store.example.com/store/apps/details?id=com.example.game");
    // A package name from a control is encoded as one query value, never more of the URL.
    EXPECT_EQ(StorePageUrl(config, "a b&id=x/#?"),
              "https://store.example.com/store/apps/details?id=a%20b%26id%3Dx%2F%23%3F");
    // Letters, digits and - . _ ~ stay as they are. Other characters are encoded byte by byte, so
    // a two-byte UTF-8 letter becomes two escapes, %C3%A9.
    EXPECT_EQ(PercentEncode("Az09-._~\xc3\xa9"), "Az09-._~%C3%A9");
    // Without a usable host there is no page to open.
    EXPECT_EQ(PrivacyPolicyUrl(MenuConfig{}), "");
    EXPECT_EQ(StorePageUrl(MenuConfig{}, "com.example.game"), "");
    // A valid host is not enough: without a package name there is no store page either.
    EXPECT_EQ(StorePageUrl(config, ""), "");
}

TEST_F(MenuConfigTest, BadShopDataLeavesThatKindUnusableWithOneMessage) {
    struct Case {
        std::string cars;
        const char* field;
        const char* problem;
    };
    // A valid level part with 11 prices and 11 icons goes with every bad car part, so any message
    // must come from the cars.
    const std::string levels =
        R"("levels": {"prices": [0,0,1,2,3,4,5,6,7,8,9], "icons": ["Play","Star","Star","Star",)"
        R"("Star","Star","Star","Star","Star","Star","Star"]})";
    // The second case is the largest unsigned 64-bit number. The message must show it unchanged,
    // where a conversion to a signed type could turn it into -1.
    const std::vector<Case> cases = {
        {R"({"prices": [0, -5, 10], "icons": ["Star", "Star", "Star"]})", "cars.prices[1]",
         "must be 0"},
        {R"({"prices": [0, 18446744073709551615, 10], "icons": ["Star", "Star", "Star"]})",
         "cars.prices[1]", "found 18446744073709551615"},
        {R"({"prices": [0, 1000000001, 10], "icons": ["Star", "Star", "Star"]})", "cars.prices[1]",
         "found 1000000001"},
        {R"({"prices": [0, 5], "icons": ["Star", "Star"]})", "cars.prices", "expected 3"},
        {R"({"prices": [0, 5, 6], "icons": ["Star", "Star"]})", "cars.icons", "holds 2 entries"},
        {R"({"prices": [0, 5.5, 6], "icons": ["Star", "Star", "Star"]})", "cars.prices[1]",
         "whole number"},
        {R"({"prices": [0, 5, 6], "icons": ["Star", 3, "Star"]})", "cars.icons[1]", "icon name"},
        {R"({"icons": []})", "cars.prices", "missing"},
        {R"([1, 2])", "cars", "expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cars);
        Write("{\"cars\": " + c.cars + ", " + levels + "}");
        LogCapture log;
        // Three cars are expected, so two prices are too few even when two icons match them. Such
        // a file still gives a single message, about the prices.
        ShopData shop = ReadShopData(path, 3, 10);
        ASSERT_EQ(log.entries().size(), 1u);
        const std::string& m = log.entries()[0].message;
        EXPECT_NE(m.find(path + ": " + c.field + ": "), std::string::npos) << m;
        EXPECT_NE(m.find(c.problem), std::string::npos) << m;
        EXPECT_FALSE(shop.carsUsable);
        EXPECT_TRUE(shop.cars.prices.empty());
        // The kinds are judged separately: the levels from the same file stay usable while the
        // cars are dropped as a whole.
        EXPECT_TRUE(shop.levelsUsable);
    }
}

}  // namespace
}  // namespace gpr::testing
