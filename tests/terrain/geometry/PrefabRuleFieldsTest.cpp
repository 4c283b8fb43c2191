#include "terrain/geometry/PrefabRuleFields.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace gpr {
namespace {

// Whatever the editor lets a person set, a rule file may hold: each field's editor bound lies
// inside its loader bound, and a rule with every field at either end of its editor bound (all
// corners together, so the limits that join fields hold too) passes the loader's check.
TEST(PrefabRuleFieldsTest, TheEditorsBoundsSitInsideTheLoaders) {
    for (const PrefabRuleField& f : kPrefabRuleFields) {
        SCOPED_TRACE(std::string(f.name));
        EXPECT_LE(f.editor.lo, f.editor.hi);
        EXPECT_GE(f.editor.lo, f.loader.lo);
        EXPECT_LE(f.editor.hi, f.loader.hi);
        if (f.loader.minStep > 0.0f) {
            EXPECT_TRUE(f.editor.lo == 0.0f || f.editor.lo >= f.loader.minStep);
        }
    }
    const int fields = static_cast<int>(kPrefabRuleFields.size());
    for (int corner = 0; corner < (1 << fields); ++corner) {
        PrefabRule rule;
        for (int i = 0; i < fields; ++i) {
            const PrefabRuleField& f = kPrefabRuleFields[static_cast<size_t>(i)];
            const float end = (corner >> i) & 1 ? f.editor.hi : f.editor.lo;
            VisitPrefabRuleField(f, rule, [&](auto& member) {
                member = static_cast<std::decay_t<decltype(member)>>(end);
            });
        }
        auto problem = CheckTerrainAsset(rule);
        EXPECT_FALSE(problem) << "corner " << corner << ": "
                              << problem.value_or(FieldProblem{}).field << " "
                              << problem.value_or(FieldProblem{}).problem;
    }
}

}  // namespace
}  // namespace gpr
