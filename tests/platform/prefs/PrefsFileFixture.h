// A folder of the test's own holding a preference store file, opened on demand; the process's
// store is cleared after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/assets/TempFolder.h"
#include "platform/prefs/Prefs.h"

namespace gpr::test {

class PrefsFileFixture : public ::testing::Test {
  protected:
    // name: the store file's path inside the folder.
    explicit PrefsFileFixture(const std::string& name) : path(tmp.File(name)) {}
    void TearDown() override { Prefs::SetStore(nullptr); }
    std::unique_ptr<PrefsStore> Open() {
        auto r = OpenSqlitePrefsStore(path);
        EXPECT_TRUE(r.ok()) << r.error();
        return r.ok() ? std::move(r).value() : nullptr;
    }

    TempFolder tmp;
    const std::string path;
};

}  // namespace gpr::test
