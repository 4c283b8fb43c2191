// JSON side of the data-asset files, for the code that maps an asset type to its file. Numbers
// are held as 32-bit floats, so every float is written in the shortest form that reads back
// bit-identical; objects keep their members in the order they were written.
// Messages have the form "<file>: <field>: <problem>", fields named by their path
// ("front.material", "clonesData[2].position").
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetFile.h"
#include "platform/assets/AssetRef.h"
#include "platform/assets/ExtraFields.h"
#include "platform/base/Result.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace gpr {

using AssetJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                       std::int64_t, std::uint64_t, float>;

// Deepest nesting of arrays and objects a data file may use (assets need five or six levels).
inline constexpr int kMaxJsonDepth = 32;
// Most members one JSON object of a data file may have (assets need about twenty).
inline constexpr size_t kMaxJsonMembers = 1024;

// The bounded JSON read of a data file, for every loader: reads a regular file of at most
// maxBytes (ReadTextFile), then parses it as ParseAssetJson does.
Result<AssetJson> ReadAssetJson(const std::string& path, size_t maxBytes = kMaxDataFileBytes);
// Parses text already in memory (messages name path as the file): refuses text nested deeper
// than kMaxJsonDepth or with an object of more than kMaxJsonMembers members before any value is
// built (so neither parsing nor the value's later use can run out of stack or time). The top
// level must be an object; duplicate members are refused, since one of the two values would be
// lost.
Result<AssetJson> ParseAssetJson(const std::string& path, std::string_view text);

// Writes json (indented, members in order, newline at the end) atomically to path.
Status WriteAssetJson(const std::string& path, const AssetJson& json);
// The text WriteAssetJson would write; messages name path as the file.
Result<std::string> AssetJsonText(const std::string& path, const AssetJson& json);

// Keeps the first problem met while reading or writing one file.
class AssetErrors {
  public:
    explicit AssetErrors(std::string file) : file_(std::move(file)) {}

    // Records "<file>: <field>: <problem>" unless a problem was recorded already.
    void Fail(std::string_view field, std::string_view problem);
    // Records a message that already names its file (from a referenced asset).
    void FailWith(std::string_view field, std::string_view message);
    bool failed() const { return message_.has_value(); }
    const std::string& message() const { return *message_; }
    const std::string& file() const { return file_; }

  private:
    std::string file_;
    std::optional<std::string> message_;
};

// How a value is described in messages: "a string", "an integer", "null", ...
std::string Found(const AssetJson& value);
// A number as messages write it: whole numbers of ordinary size in full ("100000"), others in
// the shortest form that reads back ("0.25", "1e-30", "3e+38"), and "nan".
std::string NumberText(float value);

// Path of a member of the object at path ("" for the top level).
std::string FieldPath(std::string_view path, std::string_view name);
// Path of an element of the array at path.
std::string ElementPath(std::string_view path, size_t index);

// Value readers for single JSON values; each records a message naming field on failure.
bool ReadFloat(AssetErrors& errors, const AssetJson& value, std::string_view field, float& out);
bool ReadInt(AssetErrors& errors, const AssetJson& value, std::string_view field, int32_t& out);
bool ReadVector3(AssetErrors& errors, const AssetJson& value, std::string_view field, Vector3& out);

// Reads the members of one JSON object. Members are required unless said otherwise; every
// member never asked for is handed back by Unread.
class FieldReader {
  public:
    FieldReader(AssetErrors& errors, const AssetJson& object, std::string path);

    bool Float(std::string_view name, float& out);
    bool Int(std::string_view name, int32_t& out);
    // An integer in [0, count), for enumerations stored as integers.
    bool EnumIndex(std::string_view name, int count, int32_t& out);
    bool Bool(std::string_view name, bool& out);
    bool String(std::string_view name, std::string& out);
    // A name, or null for none.
    bool Ref(std::string_view name, AssetRef& out);
    // [x, y, z].
    bool Vector(std::string_view name, Vector3& out);
    // [x, y, z, w].
    bool Rotation(std::string_view name, Quaternion& out);
    // The member as a JSON object, or nullptr after recording the problem.
    const AssetJson* Object(std::string_view name);
    // The member as a JSON array; nullptr after recording the problem, or without a problem
    // when allowNull and the member is null (isNull is then set).
    const AssetJson* Array(std::string_view name, bool allowNull, bool& isNull);

    // The members that none of the calls above asked for, in file order.
    ExtraFields Unread() const;
    std::string Path(std::string_view name) const { return FieldPath(path_, name); }
    const std::string& path() const { return path_; }
    AssetErrors& errors() { return errors_; }

  private:
    const AssetJson* Member(std::string_view name);

    AssetErrors& errors_;
    const AssetJson& object_;
    std::string path_;
    std::vector<std::string> read_;
};

// Builds one JSON object, members in call order. Values that JSON cannot hold (NaN, infinity)
// are refused with a message naming the field, so a save never writes a file that cannot load.
class FieldWriter {
  public:
    FieldWriter(AssetErrors& errors, std::string path);

    void Float(std::string_view name, float value);
    void Int(std::string_view name, int32_t value);
    void Bool(std::string_view name, bool value);
    void String(std::string_view name, std::string_view value);
    void Ref(std::string_view name, const AssetRef& ref);
    void Vector(std::string_view name, const Vector3& v);
    void Rotation(std::string_view name, const Quaternion& q);
    void Null(std::string_view name);
    void Set(std::string_view name, AssetJson value);
    // Appends the kept unknown members after the known ones; a name already written wins.
    void Extra(const ExtraFields& extra);

    std::string Path(std::string_view name) const { return FieldPath(path_, name); }
    AssetErrors& errors() { return errors_; }
    AssetJson Take() { return std::move(object_); }

  private:
    AssetErrors& errors_;
    std::string path_;
    AssetJson object_ = AssetJson::object();
};

// A Vector3 as [x, y, z]; refuses non-finite components.
AssetJson WriteVector3(AssetErrors& errors, std::string_view field, const Vector3& v);

}  // namespace gpr
