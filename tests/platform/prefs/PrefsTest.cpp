/*
 * Holds the memory store and the SQLite file store to one contract for kinds and absent keys, and
 * uses a logging double to show the order in which Prefs passes on writes and batch calls. The
 * file tests close or kill a store and reopen its path, or first put a damaged or obstructing file
 * in the way. A store installed in Prefs is shared by the process, so it has to be removed when a
 * test ends.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/KilledWriter.h"
#include "platform/base/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsFileFixture.h"

namespace gpr {
namespace {

namespace fs = std::filesystem;

// The store one folder down, so that opening it makes the folder.
class PrefsFileTest : public test::PrefsFileFixture {
  protected:
    PrefsFileTest() : PrefsFileFixture("sub/prefs.sqlite") {}
    // The temporary folder itself, the parent of "sub". The base class is built first, so tmp is
    // ready here.
    const fs::path dir{tmp.path()};
};

// The same contract for both stores.
void CheckKindsAndAbsentValues(PrefsStore& s) {
    // The store passed in must be empty, since these keys may not exist yet.
    EXPECT_FALSE(s.HasKey("CarID"));
    EXPECT_EQ(s.GetInt("CarID"), 0);
    EXPECT_EQ(s.GetFloat("SfxVolume"), 0.0f);
    EXPECT_EQ(s.GetString("FirstRun"), "");
    s.SetInt("CarID", 0);
    EXPECT_TRUE(s.HasKey("CarID"));  // a stored zero is not an absent key
    // The lowest 32-bit int, written as a subtraction because 2147483648 does not fit an int
    // before the minus applies.
    s.SetInt("Coins", -2147483647 - 1);
    s.SetFloat("SfxVolume", 0.8f);
    s.SetString("FirstRun", "True");
    // Text made of digits must come back as text; a detour through a number would give "7".
    s.SetString("Digits", "007");
    EXPECT_EQ(s.GetInt("Coins"), -2147483647 - 1);
    EXPECT_EQ(s.GetFloat("SfxVolume"), 0.8f);
    EXPECT_EQ(s.GetString("FirstRun"), "True");
    EXPECT_EQ(s.GetString("Digits"), "007");
    EXPECT_EQ(s.GetInt("SfxVolume"), 0);  // another kind reads as zero
    EXPECT_FALSE(s.HasKey("carid"));      // keys are case-sensitive
}

// A memory store that counts the batches it is told of.
class CountingStore final : public PrefsStore {
  public:
    // Stores sharing one log each sign with their own letter, so the order of calls across them
    // can be read. The string must outlive the store, which keeps a reference.
    explicit CountingStore(std::string& log, char name) : log_(log), name_(name) {}
    int GetInt(std::string_view) const override { return 0; }
    float GetFloat(std::string_view) const override { return 0.0f; }
    std::string GetString(std::string_view) const override { return {}; }
    bool HasKey(std::string_view) const override { return false; }
    void SetInt(std::string_view, int) override { log_ += name_; }
    void SetFloat(std::string_view, float) override {}
    void SetString(std::string_view, std::string_view) override {}
    void BeginBatch() override { log_ += std::string(1, name_) + "["; }
    void CommitBatch() override { log_ += std::string(1, name_) + "]"; }

  private:
    std::string& log_;
    char name_;
};

// Batches nest into the outermost; a store installed inside one takes it over, and the store
// it replaces commits first.
TEST(PrefsBatchTest, NestedBatchesAreOneAndAReplacedStoreCommitsFirst) {
    std::string log;
    Prefs::SetStore(std::make_unique<CountingStore>(log, 'a'));
    {
        Prefs::Batch outer;
        Prefs::SetInt("Coins", 1);
        {
            Prefs::Batch inner;
            Prefs::SetInt("Coins", 2);
        }
        Prefs::SetStore(std::make_unique<CountingStore>(log, 'b'));
        Prefs::SetInt("Coins", 3);
    }
    Prefs::SetInt("Coins", 4);
    // Begin and commit log the letter too: "a[", two writes "aa", then "a]". The inner batch adds
    // nothing. Store b gets "b[", one write, "b]" as outer ends, and a last write outside any
    // batch.
    EXPECT_EQ(log, "a[aaa]b[bb]b");
    // Drops store b while the log it refers to still exists.
    Prefs::SetStore(nullptr);
}

TEST(MemoryPrefsTest, KindsAbsentValuesAndHasKey) {
    auto s = MakeMemoryPrefsStore();
    CheckKindsAndAbsentValues(*s);
}

TEST_F(PrefsFileTest, KindsAndReopenKeepsEveryValue) {
    {
        // The inner scope closes the store, so the values read below come from the file.
        auto s = Open();
        ASSERT_NE(s, nullptr);
        CheckKindsAndAbsentValues(*s);
        s->SetFloat("Tiny", 1.17549435e-38f);
        s->SetInt("CarID", 2);  // overwrite
    }
    auto s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetInt("CarID"), 2);
    EXPECT_EQ(s->GetInt("Coins"), -2147483647 - 1);
    EXPECT_EQ(s->GetFloat("SfxVolume"), 0.8f);
    EXPECT_EQ(s->GetFloat("Tiny"), 1.17549435e-38f);
    EXPECT_EQ(s->GetString("FirstRun"), "True");
    EXPECT_EQ(s->GetString("Digits"), "007");
}

TEST_F(PrefsFileTest, KilledWriterLosesNoCommittedValue) {
    std::unique_ptr<PrefsStore> store;
    int last = test::KillWriterAfter(
        150,
        [&] {
            auto r = OpenSqlitePrefsStore(path);
            if (r.ok())
                store = std::move(r).value();
            return store != nullptr;
        },
        [&](int i) { store->SetInt("HighScore" + std::to_string(i), i * 7); });
    // Guards the loop below, which would check little or nothing if the writer had stopped early.
    ASSERT_GE(last, 150);

    auto s = Open();
    ASSERT_NE(s, nullptr);
    for (int i = 0; i <= last; ++i) {
        // Key 150, for example, must read 1050; a lost key would read 0.
        ASSERT_EQ(s->GetInt("HighScore" + std::to_string(i)), i * 7) << "key " << i;
    }
}

TEST_F(PrefsFileTest, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
    // An output stream makes no folders, so "sub" must exist before the damaged file is written.
    fs::create_directories(fs::path(path).parent_path());
    { std::ofstream(path) << "this is not a database, just some damaged bytes......"; }
    LogCapture capture;
    auto s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->HasKey("CarID"));
    s->SetInt("CarID", 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "damaged"), 1);
    int asideFiles = 0;
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
        // The fresh store's own files lie in the same folder, so only names with this mark count.
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
            ++asideFiles;
            std::ifstream in(e.path());
            std::string content((std::istreambuf_iterator<char>(in)), {});
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            EXPECT_EQ(content.rfind("this is not a database", 0), 0u);  // kept as it was
        }
    }
    EXPECT_EQ(asideFiles, 1);
}

TEST_F(PrefsFileTest, UnusableLocationRunsOnInMemory) {
    // Only the outer folder is made; a plain file then takes the name "sub", so the store's folder
    // cannot be created.
    fs::create_directories(dir);
    { std::ofstream(dir / "sub") << "a file where the folder should be"; }
    LogCapture capture;
    // Goes through Prefs instead of Open(), which would count the failed opening as a test
    // failure.
    Prefs::UseFile(path);
    EXPECT_EQ(capture.Count(LogLevel::Error, "cannot be saved"), 1);
    Prefs::SetInt("CarID", 2);
    EXPECT_EQ(Prefs::GetInt("CarID"), 2);
    EXPECT_EQ(Prefs::GetInt("Absent", 5), 5);
}

}  // namespace
}  // namespace gpr
