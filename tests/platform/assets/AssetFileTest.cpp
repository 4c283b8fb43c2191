/*
 * Runs WriteFileAtomic, ReadTextFile, CheckDataFile and RelativeAssetPath on real files in a
 * TempFolder, so the outcomes are those of the operating system. The write tests compare the
 * folder's listing as well as the content, which is how a leftover temporary file shows. The read
 * tests compare error texts, since a caller gets its path and reason from a Status or Result. The
 * last test passes RelativeAssetPath's result to ResolveDataPath to show that one undoes the
 * other.
 */
#include "platform/assets/AssetFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/assets/DataPath.h"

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
    // The three texts are 5, 29 and 0 bytes long, so a write that kept a tail of the previous
    // content would show at the last step.
    ASSERT_TRUE(WriteFileAtomic(path, "second, longer than the first").ok());
    EXPECT_EQ(dir.Read("asset.json"), "second, longer than the first");
    ASSERT_TRUE(WriteFileAtomic(path, "").ok());
    EXPECT_EQ(dir.Read("asset.json"), "");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"asset.json"});
}

// A save killed midway leaves its temporary file; the next save removes it, but never the file
// of a process that still runs, nor another file's.
TEST(AssetFileTest, AtomicWriteRemovesTheTemporaryFilesOfKilledSaves) {
    TempFolder dir;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child at once, without running the exit handlers or flushing the buffers it
    // inherited from the test process.
    if (child == 0)
        ::_exit(0);
    // Until it is reaped the child is a zombie whose id still counts as a process. After this call
    // the id stands for a save that was killed.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = "asset.json.tmp-" + std::to_string(child) + "-0";
    // The parent of the test process stands for a save that is still running.
    const std::string live = "asset.json.tmp-" + std::to_string(::getppid()) + "-3";
    const std::string other = "other.json.tmp-" + std::to_string(child) + "-0";
    for (const std::string& name : {dead, live, other})
        dir.Write(name, "half a save");
    ASSERT_TRUE(WriteFileAtomic(dir.File("asset.json"), "whole").ok());
    // Only the dead save's file may go. The other one carries the same dead process id but
    // survives, because the name before ".tmp-" is that of a different asset.
    std::vector<std::string> want = {"asset.json", live, other};
    std::sort(want.begin(), want.end());
    std::vector<std::string> got = dir.Entries();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
}

TEST(AssetFileTest, AtomicWriteKeepsThePermissionsOfTheReplacedFile) {
    TempFolder dir;
    std::string path = dir.File("asset.json");
    dir.Write("asset.json", "old");
    // A new file usually gets wider permissions than 0600, so a replacement that did not take over
    // the old mode would be seen below.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileAtomic(path, "new").ok());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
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
    // The listing also shows that the failed write left no temporary file beside the folder.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"taken"});

    Status missingFolder = WriteFileAtomic(dir.File("no/such/folder.json"), "text");
    ASSERT_FALSE(missingFolder.ok());
    // With position 0, rfind can match only at the very start, so this tests that the message
    // begins with the path. The reason after it is left open.
    EXPECT_EQ(missingFolder.error().rfind(dir.File("no/such/folder.json") + ": ", 0), 0u);
}

TEST(AssetFileTest, ReadTextFileReturnsBytesOrNamesTheFile) {
    TempFolder dir;
    // The length is passed because the constructor from a plain literal would stop at the embedded
    // nul, after 4 of the 18 bytes.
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

TEST(AssetFileTest, OnlyRegularFilesWithinTheLimitAreRead) {
    TempFolder dir;
    dir.Write("ten.txt", "0123456789");
    // Opening a pipe that has no writer normally blocks, so a reader that opened it before looking
    // at its type could hang this test.
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        size_t limit;
        std::string message;  // empty: read
    };
    // The limit is inclusive: 10 bytes pass with a limit of 10 and fail with 9. /dev/zero never
    // ends, so it has to be refused for its type and not after reading up to the limit.
    const Case cases[] = {
        {dir.File("ten.txt"), 10, ""},
        {dir.File("ten.txt"), 9,
         dir.File("ten.txt") + ": file is 10 bytes, more than the limit of 9"},
        {"/dev/zero", kMaxDataFileBytes, "/dev/zero: is not a regular file"},
        {dir.File("pipe"), kMaxDataFileBytes, dir.File("pipe") + ": is not a regular file"},
        {dir.path(), kMaxDataFileBytes, dir.path() + ": is not a regular file"},
    };
    for (const Case& c : cases) {
        // Both functions must agree on each case, down to the text of the message.
        Result<std::string> read = ReadTextFile(c.path, c.limit);
        Status checked = CheckDataFile(c.path, c.limit);
        if (c.message.empty()) {
            ASSERT_TRUE(read.ok()) << read.error();
            EXPECT_EQ(read.value(), "0123456789");
            EXPECT_TRUE(checked.ok()) << checked.error();
        } else {
            ASSERT_FALSE(read.ok()) << c.path;
            EXPECT_EQ(read.error(), c.message);
            ASSERT_FALSE(checked.ok()) << c.path;
            EXPECT_EQ(checked.error(), c.message);
        }
    }
}

TEST(AssetFileTest, RelativePathsResolveBackToTheirTarget) {
    struct Case {
        const char* root;
        const char* from;
        const char* target;
        const char* relative;
    };
    const Case cases[] = {
        {"data", "data/terrain/pool.json", "data/terrain/rules/coin.json", "rules/coin.json"},
        {"data", "data/terrain/pool.json", "data/rules/coin.json", "../rules/coin.json"},
        {"/a", "/a/b/pool.json", "/a/c/coin.json", "../c/coin.json"},
        {"data", "data/terrain/pool.json", "data/terrain/coin.json", "coin.json"},
    };
    for (const Case& c : cases) {
        std::string rel = RelativeAssetPath(c.from, c.target);
        EXPECT_EQ(rel, c.relative) << c.from << " " << c.target;
        // RelativeAssetPath takes the referring file, ResolveDataPath its folder, hence
        // parent_path. For example, data/terrain/pool.json and data/rules/coin.json give
        // ../rules/coin.json, which resolved from data/terrain leads back to data/rules/coin.json.
        Result<std::string> back =
            ResolveDataPath(c.root, std::filesystem::path(c.from).parent_path().string(), rel);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(back.value(), c.target);
    }
}

}  // namespace
}  // namespace gpr
