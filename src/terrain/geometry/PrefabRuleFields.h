// The fields of a PrefabRule, in the order its file holds them: the name in the file, the
// member, what a file may hold (the loader's bound) and what the terrain editor offers (tighter,
// so that a live preview stays small). Reading, writing and checking rule files, the editor's
// panel and script, and the asset printer all go through this one table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include "terrain/geometry/PrefabRule.h"
#include "terrain/geometry/TerrainLimits.h"

namespace gpr {

// lo <= value <= hi. With minStep > 0 a value is either 0 or at least minStep (a distance).
struct FieldBound {
    float lo = 0.0f;
    float hi = 0.0f;
    float minStep = 0.0f;
};

struct PrefabRuleField {
    using Member = std::variant<float PrefabRule::*, int32_t PrefabRule::*, bool PrefabRule::*>;
    std::string_view name;
    Member member;
    FieldBound loader;  // what a rule file may hold
    FieldBound editor;  // what the editor lets a person or a script set
};

namespace prefab_rule_bounds {
using L = TerrainLimits;
inline constexpr FieldBound kDistance{0.0f, L::kMaxCoordinate, L::kMinDistance};
inline constexpr FieldBound kCoordinate{-L::kMaxCoordinate, L::kMaxCoordinate};
inline constexpr FieldBound kGroupSize{0.0f, static_cast<float>(L::kMaxGroupSize)};
inline constexpr FieldBound kFlag{0.0f, 1.0f};
// The editor: gaps of at least 1 and groups of at most 50 keep a preview's clones bounded.
inline constexpr FieldBound kEditorRepeat{1.0f, 10000.0f};
inline constexpr FieldBound kEditorHeight{-1000.0f, 1000.0f};  // offsets and depths
inline constexpr FieldBound kEditorGroupSize{1.0f, 50.0f};
inline constexpr FieldBound kEditorSpacing{0.1f, 100.0f};
}  // namespace prefab_rule_bounds

inline constexpr std::array<PrefabRuleField, 10> kPrefabRuleFields = [] {
    namespace b = prefab_rule_bounds;
    using R = PrefabRule;
    return std::array<PrefabRuleField, 10>{{
        {"minRepeatDistance", &R::minRepeatDistance, b::kDistance, b::kEditorRepeat},
        {"maxRepeatDistance", &R::maxRepeatDistance, b::kDistance, b::kEditorRepeat},
        {"minOffset", &R::minOffset, b::kCoordinate, b::kEditorHeight},
        {"maxOffset", &R::maxOffset, b::kCoordinate, b::kEditorHeight},
        {"minPositionZ", &R::minPositionZ, b::kCoordinate, b::kEditorHeight},
        {"maxPositionZ", &R::maxPositionZ, b::kCoordinate, b::kEditorHeight},
        {"groupEnabled", &R::groupEnabled, b::kFlag, b::kFlag},
        {"minGroupSize", &R::minGroupSize, b::kGroupSize, b::kEditorGroupSize},
        {"maxGroupSize", &R::maxGroupSize, b::kGroupSize, b::kEditorGroupSize},
        {"groupSpacing", &R::groupSpacing, b::kDistance, b::kEditorSpacing},
    }};
}();

// The field of that name, or null.
constexpr const PrefabRuleField* FindPrefabRuleField(std::string_view name) {
    for (const PrefabRuleField& f : kPrefabRuleFields) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

// Calls visit(value) with a reference to the field's member of rule (const when rule is).
template <typename Rule, typename Visit>
decltype(auto) VisitPrefabRuleField(const PrefabRuleField& field, Rule& rule, Visit&& visit) {
    return std::visit([&](auto member) -> decltype(auto) { return visit(rule.*member); },
                      field.member);
}

}  // namespace gpr
