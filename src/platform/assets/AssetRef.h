// Reference by name to an engine object an asset points at (a material, a physics material,
// an object template). The runtime resolves the name; an empty name means none.
#pragma once

#include <string>

namespace gpr {

struct AssetRef {
    std::string name;

    AssetRef() = default;
    explicit AssetRef(std::string name_) : name(std::move(name_)) {}

    bool empty() const { return name.empty(); }
    bool operator==(const AssetRef&) const = default;
};

}  // namespace gpr
