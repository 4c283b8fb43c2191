#include "platform/assets/AssetFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/assets/TempFolder.h"

namespace gpr {
namespace {

using test::TempFolder;

TEST(AssetFileTest, AtomicWriteCreatesAndReplacesWithoutLeavingTemporaryFiles) {
    TempFolder dir;
    std::string path = dir.File("asset.json");
    ASSERT_TRUE(WriteFileAtomic(path, "first").ok());
    EXPECT_EQ(dir.Read("asset.json"), "first");
    ASSERT_TRUE(WriteFileAtomic(path, "second, longer than the first").ok());
    EXPECT_EQ(dir.Read("asset.json"), "second, longer than the first");
    ASSERT_TRUE(WriteFileAtomic(path, "").ok());
    EXPECT_EQ(dir.Read("asset.json"), "");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"asset.json"});
}

TEST(AssetFileTest, AtomicWriteKeepsThePermissionsOfTheReplacedFile) {
    TempFolder dir;
    std::string path = dir.File("asset.json");
    dir.Write("asset.json", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileAtomic(path, "new").ok());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AssetFileTest, FailedAtomicWriteNamesTheFileAndLeavesEverythingAsItWas) {
    TempFolder dir;
    // A folder in the way cannot be replaced by a file.
    std::filesystem::create_directories(dir.File("taken/inner"));
    Status s = WriteFileAtomic(dir.File("taken"), "text");
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find(dir.File("taken") + ": cannot write file"), std::string::npos)
        << s.error();
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("taken/inner")));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"taken"});

    Status missingFolder = WriteFileAtomic(dir.File("no/such/folder.json"), "text");
    ASSERT_FALSE(missingFolder.ok());
    EXPECT_EQ(missingFolder.error().rfind(dir.File("no/such/folder.json") + ": ", 0), 0u);
}

TEST(AssetFileTest, ReadTextFileReturnsBytesOrNamesTheFile) {
    TempFolder dir;
    std::string text("with\0nul and\nlines", 18);
    dir.Write("a.txt", text);
    Result<std::string> read = ReadTextFile(dir.File("a.txt"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), text);

    Result<std::string> missing = ReadTextFile(dir.File("missing.json"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(),
              dir.File("missing.json") + ": cannot open file: No such file or directory");

    Result<std::string> folder = ReadTextFile(dir.path());
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().rfind(dir.path() + ": ", 0), 0u);
}

TEST(AssetFileTest, ReferencesResolveFromTheReferringFilesFolder) {
    struct Case {
        const char* from;
        const char* reference;
        const char* resolved;
    };
    const Case cases[] = {
        {"data/terrain/pool.json", "rules/coin.json", "data/terrain/rules/coin.json"},
        {"data/terrain/pool.json", "../rules/coin.json", "data/rules/coin.json"},
        {"data/terrain/pool.json", "./coin.json", "data/terrain/coin.json"},
        {"pool.json", "coin.json", "coin.json"},
        {"data/pool.json", "/abs/coin.json", "/abs/coin.json"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveAssetPath(c.from, c.reference), c.resolved)
            << c.from << " " << c.reference;
}

TEST(AssetFileTest, RelativePathsResolveBackToTheirTarget) {
    struct Case {
        const char* from;
        const char* target;
        const char* relative;
    };
    const Case cases[] = {
        {"data/terrain/pool.json", "data/terrain/rules/coin.json", "rules/coin.json"},
        {"data/terrain/pool.json", "data/rules/coin.json", "../rules/coin.json"},
        {"/a/b/pool.json", "/a/c/coin.json", "../c/coin.json"},
        {"data/terrain/pool.json", "data/terrain/coin.json", "coin.json"},
    };
    for (const Case& c : cases) {
        std::string rel = RelativeAssetPath(c.from, c.target);
        EXPECT_EQ(rel, c.relative) << c.from << " " << c.target;
        EXPECT_EQ(ResolveAssetPath(c.from, rel), c.target);
    }
}

}  // namespace
}  // namespace gpr
