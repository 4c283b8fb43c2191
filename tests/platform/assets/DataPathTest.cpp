/*
 * Checks how a file name found in data becomes a path, and that a name leading out of the data
 * folder is refused. The first test gives ResolveDataPath its root and starting folder directly.
 * The second goes through DataDirectory, whose folder is shared by the whole process and has to be
 * put back.
 */
#include "platform/assets/DataPath.h"

#include <gtest/gtest.h>

#include "platform/assets/TempFolder.h"

namespace gpr {
namespace {

TEST(DataPathTest, NamesFromDataStayInsideTheirFolderTree) {
    struct Case {
        std::string root;
        std::string from;
        std::string reference;
        std::string resolved;  // empty: refused
        std::string reason;    // part of the message when refused
    };
    // Names start from the from folder, not the root, and may climb as long as the result stays
    // under the root. sounds/../../x.wav begins inside but ends one level above. ../xy from /srv/x
    // gives /srv/xy, which a plain comparison of leading characters would wrongly accept.
    const Case cases[] = {
        {"data", "data/terrain/endless", "../rules/coins.json", "data/terrain/rules/coins.json",
         ""},
        {"data", "data/terrain", "rules/coin.json", "data/terrain/rules/coin.json", ""},
        {"data", "data/terrain", "./coin.json", "data/terrain/coin.json", ""},
        {"data/", "data", "sounds/engine.wav", "data/sounds/engine.wav", ""},
        {"/srv/game/data", "/srv/game/data/cars", "../sounds/a.wav", "/srv/game/data/sounds/a.wav",
         ""},
        {"data", "data/terrain", "/dev/zero", "", "\"/dev/zero\" is an absolute path"},
        {"data", "data/terrain", "/etc/hostname", "", "is an absolute path"},
        {"data", "data/cars", "../../etc/hostname", "", "\"../../etc/hostname\" leads out of data"},
        {"data", "data", "..", "", "leads out of data"},
        {"data", "data", "sounds/../../x.wav", "", "leads out of data"},
        {"/srv/x", "/srv/x", "../xy/a.json", "", "leads out of /srv/x"},
        {"data", "data", "", "", "the file name is empty"},
        {"data", "data", "a\nb.json", "", "control character"},
        {"data", "data", std::string(2000, 'a'), "", "longer than 1024 characters"},
    };
    for (const Case& c : cases) {
        Result<std::string> r = ResolveDataPath(c.root, c.from, c.reference);
        if (c.resolved.empty()) {
            // The streamed part runs only if the assertion fails, which is when r does hold a
            // value.
            ASSERT_FALSE(r.ok()) << c.reference << " -> " << r.value();
            EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
        } else {
            ASSERT_TRUE(r.ok()) << c.reference << ": " << r.error();
            EXPECT_EQ(r.value(), c.resolved);
        }
    }
}

TEST(DataPathTest, DataFolderNamesResolveInsideTheDataFolderOnly) {
    test::TempFolder dir;
    std::string before = DataDirectory::Path();
    DataDirectory::Set(dir.path());
    Result<std::string> sound = DataDirectory::Resolve("sounds/engine_loop.wav");
    Result<std::string> out = DataDirectory::Resolve("../../etc/hostname");
    // Restored before the first assertion, because a failed ASSERT leaves the test at once and
    // later tests would see the temporary folder.
    DataDirectory::Set(before);
    ASSERT_TRUE(sound.ok()) << sound.error();
    EXPECT_EQ(sound.value(), dir.File("sounds/engine_loop.wav"));
    ASSERT_FALSE(out.ok());
    EXPECT_NE(out.error().find("leads out of " + dir.path()), std::string::npos) << out.error();
    EXPECT_EQ(DataDirectory::Path(), std::string(GPR_DATA_DIR));
}

}  // namespace
}  // namespace gpr
