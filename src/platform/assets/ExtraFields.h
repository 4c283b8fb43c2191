// Members of an asset file that this version of the program does not know. They are kept as
// JSON text and written back on the next save, so a newer file survives an older editor.
#pragma once

#include <string>
#include <vector>

namespace gpr {

class ExtraFields {
  public:
    struct Field {
        std::string name;
        std::string json;  // the member's value as compact JSON text
        bool operator==(const Field&) const = default;
    };

    bool empty() const { return fields_.empty(); }
    const std::vector<Field>& fields() const { return fields_; }
    // Appends a member; json must be valid JSON text.
    void Add(std::string name, std::string json) {
        fields_.push_back({std::move(name), std::move(json)});
    }
    void Clear() { fields_.clear(); }
    bool operator==(const ExtraFields&) const = default;

  private:
    std::vector<Field> fields_;
};

}  // namespace gpr
