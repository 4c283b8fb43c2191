/*
 * Turns JSON text into checked values and back, with messages that lead to the file and field at
 * fault. On the way in, ReadAssetJson loads the text, ScanShape bounds its shape, the parser
 * builds the value while a callback watches for repeated names, and a FieldReader then takes the
 * members out one by one. On the way out, a FieldWriter collects members, and WriteAssetJson turns
 * the object into text and saves it atomically. Readers and writers share one AssetErrors, which
 * keeps the first problem, so a caller can go through many fields and look at the errors once at
 * the end. Members nobody asked for travel from Unread to Extra as JSON text.
 */
#include "platform/assets/AssetJson.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "platform/assets/AssetFile.h"
#include "platform/math/NumberChars.h"

namespace gpr {

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the file name says more.
std::string CleanMessage(const char* what) {
    std::string text(what);
    if (!text.empty() && text[0] == '[') {
        size_t close = text.find("] ");
        if (close != std::string::npos)
            text.erase(0, close + 2);
    }
    return text;
}

// Demands exactly count numbers; shape is the wording for the message. On failure out may be
// partly filled, so callers pass a local array and copy from it only on success.
bool ReadFloats(AssetErrors& errors, const AssetJson& value, std::string_view field, float* out,
                size_t count, const char* shape) {
    if (!value.is_array() || value.size() != count) {
        errors.Fail(field, std::string("expected ") + shape + ", found " +
                               (value.is_array() ? "an array of " + std::to_string(value.size())
                                                 : Found(value)));
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!ReadFloat(errors, value[i], ElementPath(field, i), out[i]))
            return false;
    }
    return true;
}

// Walks the text once, before parsing, for nesting and object size: "" when both are within
// the limits, otherwise the problem, after the top-level member it lies in ("x: ...").
std::string ScanShape(std::string_view text) {
    // One entry for each bracket still open. members counts the commas seen directly inside it,
    // and only objects are counted.
    struct Open {
        bool object;
        size_t members;
    };
    std::vector<Open> open;
    std::string topMember;  // name of the top-level member being read
    // Cut at 64 characters and kept without its escape sequences, because it serves only to word
    // messages.
    std::string key;        // the last string read
    bool inString = false;
    bool escaped = false;
    size_t line = 1;
    auto where = [&]() { return " (line " + std::to_string(line) + ")"; };
    auto field = [&]() { return topMember.empty() ? std::string() : topMember + ": "; };
    for (char c : text) {
        if (c == '\n')
            ++line;
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and an escaped backslash does not escape what follows.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            else if (key.size() < 64)
                key += c;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                key.clear();
                break;
            case ':':
                // A colon at depth one follows a name of the top-level object. Deeper colons leave
                // topMember alone, so a problem far down is still reported under the member that
                // contains it.
                if (open.size() == 1 && open.back().object)
                    topMember = key;
                break;
            case '{':
            case '[':
                // Tested before the push: 32 open brackets are accepted and the 33rd is refused.
                if (open.size() >= static_cast<size_t>(kMaxJsonDepth))
                    return field() + "value is nested deeper than " +
                           std::to_string(kMaxJsonDepth) + " levels" + where();
                open.push_back({c == '{', 0});
                break;
            case '}':
            case ']':
                // Unmatched or mixed brackets are tolerated here, since the parser rejects such
                // text afterwards.
                if (!open.empty())
                    open.pop_back();
                break;
            case ',':
                // A comma separates two members, so the 1024th comma announces member 1025 and is
                // the first one refused.
                if (!open.empty() && open.back().object && ++open.back().members >= kMaxJsonMembers)
                    return field() + "an object has more than " + std::to_string(kMaxJsonMembers) +
                           " members" + where();
                break;
            default:
                break;
        }
    }
    return std::string();
}

// A value that is not finite is recorded as an error but still put into the array, which keeps its
// full length. The caller learns of it only through errors.
AssetJson FloatsJson(AssetErrors& errors, std::string_view field, const float* values,
                     size_t count) {
    AssetJson array = AssetJson::array();
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            errors.Fail(ElementPath(field, i), "cannot store a value that is not a finite number");
        array.push_back(values[i]);
    }
    return array;
}

}  // namespace

std::string NumberText(float value) {
    if (std::isnan(value))
        return "nan";
    return ShortestChars(value);
}

// The order of the tests matters: is_number is also true for fractional numbers, so those are
// tested first. Strings and booleans reach the last line and give "a string" and "a boolean".
std::string Found(const AssetJson& value) {
    if (value.is_number_float())
        return "a fractional number";
    if (value.is_number())
        return "an integer";
    if (value.is_object())
        return "an object";
    if (value.is_array())
        return "an array";
    if (value.is_null())
        return "null";
    return std::string("a ") + value.type_name();
}

Result<AssetJson> ReadAssetJson(const std::string& path, size_t maxBytes) {
    Result<std::string> text = ReadTextFile(path, maxBytes);
    if (!text)
        return Result<AssetJson>::Fail(text.error());
    return ParseAssetJson(path, text.value());
}

Result<AssetJson> ParseAssetJson(const std::string& path, std::string_view text) {
    std::string shape = ScanShape(text);
    if (!shape.empty())
        return Result<AssetJson>::Fail(path + ": " + shape);
    // Member names of every object being parsed, to catch a member given twice, and the last
    // name seen, to place a number that overflows.
    std::vector<std::set<std::string>> open;
    std::string duplicate;
    std::string lastKey;
    // Called by the parser at each event; for a key event, parsed holds the member's name. The
    // sets in open follow the nesting, with the innermost object's set last.
    auto watch = [&](int, nlohmann::detail::parse_event_t event, AssetJson& parsed) {
        using Event = nlohmann::detail::parse_event_t;
        if (event == Event::object_start) {
            open.emplace_back();
        } else if (event == Event::object_end) {
            if (!open.empty())
                open.pop_back();
        } else if (event == Event::key && parsed.is_string()) {
            lastKey = parsed.get<std::string>();
            // insert reports false when this object already had the name. Each object has its own
            // set, so two elements of an array may both have a "position". Only the first repeated
            // name is kept for the message.
            if (!open.empty() && !open.back().insert(lastKey).second && duplicate.empty())
                duplicate = lastKey;
        }
        // Returning false would make the parser drop the value.
        return true;
    };
    AssetJson json;
    try {
        // A number such as 1e39, too large for a 32-bit float, throws out_of_range. That type also
        // derives from std::exception, so its handler must stand before the general one.
        json = AssetJson::parse(text.begin(), text.end(), watch);
    } catch (const nlohmann::detail::out_of_range& e) {
        std::string where = lastKey.empty() ? "" : " (near field '" + lastKey + "')";
        return Result<AssetJson>::Fail(path + ": number out of range" + where + ": " +
                                       CleanMessage(e.what()));
    } catch (const std::exception& e) {
        return Result<AssetJson>::Fail(path + ": malformed JSON: " + CleanMessage(e.what()));
    }
    // Reported only after parsing has finished, so malformed text is named as such first.
    if (!duplicate.empty())
        return Result<AssetJson>::Fail(path + ": " + duplicate + ": field appears more than once");
    if (!json.is_object())
        return Result<AssetJson>::Fail(path + ": expected a JSON object at the top level, found " +
                                       Found(json));
    return json;
}

Status WriteAssetJson(const std::string& path, const AssetJson& json) {
    Result<std::string> text = AssetJsonText(path, json);
    if (!text)
        return Status::Fail(text.error());
    return WriteFileAtomic(path, text.value());
}

Result<std::string> AssetJsonText(const std::string& path, const AssetJson& json) {
    std::string text;
    try {
        // Indents by two spaces. The strict handler throws on a string that is not valid UTF-8,
        // which becomes a failure here before any file is touched.
        text = json.dump(2, ' ', false, AssetJson::error_handler_t::strict);
    } catch (const std::exception& e) {
        return Result<std::string>::Fail(path + ": cannot write file: " + CleanMessage(e.what()));
    }
    text += '\n';
    return text;
}

void AssetErrors::Fail(std::string_view field, std::string_view problem) {
    if (message_)
        return;
    std::string m = file_ + ": ";
    if (!field.empty())
        m.append(field).append(": ");
    m.append(problem);
    message_ = std::move(m);
}

void AssetErrors::FailWith(std::string_view field, std::string_view message) {
    if (message_)
        return;
    message_ = file_ + ": " + std::string(field) + ": " + std::string(message);
}

// "front" and "material" give "front.material"; an empty path gives "material" without a leading
// dot.
std::string FieldPath(std::string_view path, std::string_view name) {
    if (path.empty())
        return std::string(name);
    std::string p(path);
    p += '.';
    p.append(name);
    return p;
}

std::string ElementPath(std::string_view path, size_t index) {
    return std::string(path) + "[" + std::to_string(index) + "]";
}

// Accepts integers as well, so a file may say 1 instead of 1.0. Integers that a float cannot hold
// exactly are rounded: 16777217 becomes 16777216. out changes only on success.
bool ReadFloat(AssetErrors& errors, const AssetJson& value, std::string_view field, float& out) {
    if (!value.is_number()) {
        errors.Fail(field, "expected a number, found " + Found(value));
        return false;
    }
    float v;
    if (value.is_number_float())
        v = value.get<float>();
    else if (value.is_number_unsigned())
        v = static_cast<float>(value.get<uint64_t>());
    else
        v = static_cast<float>(value.get<int64_t>());
    // Integers cannot fail here: the largest 64-bit one is about 1.8e19, while a float reaches
    // about 3.4e38.
    if (!std::isfinite(v)) {
        errors.Fail(field, "value is out of range for a 32-bit float");
        return false;
    }
    out = v;
    return true;
}

// A number written with a fraction or exponent is refused even when it is whole, so 2.0 does not
// pass as 2.
bool ReadInt(AssetErrors& errors, const AssetJson& value, std::string_view field, int32_t& out) {
    if (!value.is_number_integer()) {
        errors.Fail(field, "expected an integer, found " + Found(value));
        return false;
    }
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // The parser stores integers without a minus sign as unsigned. They are compared as unsigned
    // because 18446744073709551615 read as int64_t would become -1 and seem to fit.
    bool inRange = value.is_number_unsigned()
                       ? value.get<uint64_t>() <= static_cast<uint64_t>(hi)
                       : value.get<int64_t>() >= lo && value.get<int64_t>() <= hi;
    if (!inRange) {
        errors.Fail(field, "value " + value.dump() + " is out of range for a 32-bit integer");
        return false;
    }
    out = static_cast<int32_t>(value.get<int64_t>());
    return true;
}

bool ReadVector3(AssetErrors& errors, const AssetJson& value, std::string_view field,
                 Vector3& out) {
    float v[3];
    if (!ReadFloats(errors, value, field, v, 3, "an array of 3 numbers [x, y, z]"))
        return false;
    out = Vector3(v[0], v[1], v[2]);
    return true;
}

// Keeps references to errors and object, so both must outlive the reader.
FieldReader::FieldReader(AssetErrors& errors, const AssetJson& object, std::string path)
    : errors_(errors), object_(object), path_(std::move(path)) {}

// Returns a pointer into the object, valid as long as the object is neither changed nor destroyed.
const AssetJson* FieldReader::Member(std::string_view name) {
    // Noted before the lookup and before any type check, so a member of the wrong type still
    // counts as asked for and is not handed back by Unread.
    read_.emplace_back(name);
    auto it = object_.find(std::string(name));
    if (it == object_.end()) {
        errors_.Fail(Path(name), "field is missing");
        return nullptr;
    }
    return &*it;
}

bool FieldReader::Float(std::string_view name, float& out) {
    const AssetJson* v = Member(name);
    return v != nullptr && ReadFloat(errors_, *v, Path(name), out);
}

bool FieldReader::Int(std::string_view name, int32_t& out) {
    const AssetJson* v = Member(name);
    return v != nullptr && ReadInt(errors_, *v, Path(name), out);
}

bool FieldReader::EnumIndex(std::string_view name, int count, int32_t& out) {
    int32_t v = 0;
    if (!Int(name, v))
        return false;
    // With count 3 the values 0, 1 and 2 pass, and 3 fails with "is not one of 0 to 2". Reading
    // into a local first leaves out unchanged on failure.
    if (v < 0 || v >= count) {
        errors_.Fail(Path(name), "value " + std::to_string(v) + " is not one of 0 to " +
                                     std::to_string(count - 1));
        return false;
    }
    out = v;
    return true;
}

bool FieldReader::Bool(std::string_view name, bool& out) {
    const AssetJson* v = Member(name);
    if (v == nullptr)
        return false;
    if (!v->is_boolean()) {
        errors_.Fail(Path(name), "expected true or false, found " + Found(*v));
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool FieldReader::String(std::string_view name, std::string& out) {
    const AssetJson* v = Member(name);
    if (v == nullptr)
        return false;
    if (!v->is_string()) {
        errors_.Fail(Path(name), "expected a string, found " + Found(*v));
        return false;
    }
    out = v->get<std::string>();
    return true;
}

bool FieldReader::Ref(std::string_view name, AssetRef& out) {
    const AssetJson* v = Member(name);
    if (v == nullptr)
        return false;
    // null is a valid answer and clears out, unlike a missing member, which is an error.
    if (v->is_null()) {
        out = AssetRef();
        return true;
    }
    if (!v->is_string()) {
        errors_.Fail(Path(name), "expected a name or null, found " + Found(*v));
        return false;
    }
    out = AssetRef(v->get<std::string>());
    return true;
}

bool FieldReader::Vector(std::string_view name, Vector3& out) {
    const AssetJson* v = Member(name);
    return v != nullptr && ReadVector3(errors_, *v, Path(name), out);
}

bool FieldReader::Rotation(std::string_view name, Quaternion& out) {
    const AssetJson* v = Member(name);
    float q[4];
    if (v == nullptr ||
        !ReadFloats(errors_, *v, Path(name), q, 4, "an array of 4 numbers [x, y, z, w]"))
        return false;
    out = Quaternion(q[0], q[1], q[2], q[3]);
    return true;
}

const AssetJson* FieldReader::Object(std::string_view name) {
    const AssetJson* v = Member(name);
    if (v == nullptr)
        return nullptr;
    if (!v->is_object()) {
        errors_.Fail(Path(name), "expected an object, found " + Found(*v));
        return nullptr;
    }
    return v;
}

// A nullptr result has two meanings, so callers that allow null must look at isNull to tell an
// accepted null from a recorded problem.
const AssetJson* FieldReader::Array(std::string_view name, bool allowNull, bool& isNull) {
    isNull = false;
    const AssetJson* v = Member(name);
    if (v == nullptr)
        return nullptr;
    if (allowNull && v->is_null()) {
        isNull = true;
        return nullptr;
    }
    if (!v->is_array()) {
        errors_.Fail(Path(name), std::string("expected an array") + (allowNull ? " or null" : "") +
                                     ", found " + Found(*v));
        return nullptr;
    }
    return v;
}

// Compares names exactly, so it must be called after the last read; a member read later would be
// returned as unread too.
ExtraFields FieldReader::Unread() const {
    ExtraFields extra;
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        // Kept as compact JSON text that FieldWriter::Extra can parse again. Invalid UTF-8 is
        // replaced instead of throwing.
        if (std::find(read_.begin(), read_.end(), it.key()) == read_.end())
            extra.Add(it.key(),
                      it.value().dump(-1, ' ', false, AssetJson::error_handler_t::replace));
    }
    return extra;
}

// errors is held by reference and must outlive the writer.
FieldWriter::FieldWriter(AssetErrors& errors, std::string path)
    : errors_(errors), path_(std::move(path)) {}

// The member is set even when the value is refused, so the caller must check errors before saving.
void FieldWriter::Float(std::string_view name, float value) {
    if (!std::isfinite(value))
        errors_.Fail(Path(name), "cannot store a value that is not a finite number");
    object_[std::string(name)] = value;
}

// Widened to the signed integer type that AssetJson stores.
void FieldWriter::Int(std::string_view name, int32_t value) {
    object_[std::string(name)] = static_cast<int64_t>(value);
}

void FieldWriter::Bool(std::string_view name, bool value) {
    object_[std::string(name)] = value;
}

void FieldWriter::String(std::string_view name, std::string_view value) {
    object_[std::string(name)] = std::string(value);
}

// An empty reference is written as null, which FieldReader::Ref turns back into an empty one.
void FieldWriter::Ref(std::string_view name, const AssetRef& ref) {
    if (ref.empty())
        Null(name);
    else
        String(name, ref.name);
}

void FieldWriter::Vector(std::string_view name, const Vector3& v) {
    object_[std::string(name)] = WriteVector3(errors_, Path(name), v);
}

void FieldWriter::Rotation(std::string_view name, const Quaternion& q) {
    // The order x, y, z, w must match the one FieldReader::Rotation reads.
    const float values[4] = {q.x, q.y, q.z, q.w};
    object_[std::string(name)] = FloatsJson(errors_, Path(name), values, 4);
}

void FieldWriter::Null(std::string_view name) {
    object_[std::string(name)] = nullptr;
}

// A name that was set before keeps its place and gets the new value; a new name goes to the end.
void FieldWriter::Set(std::string_view name, AssetJson value) {
    object_[std::string(name)] = std::move(value);
}

void FieldWriter::Extra(const ExtraFields& extra) {
    for (const auto& field : extra.fields()) {
        if (object_.contains(field.name))
            continue;
        // Parsing without exceptions marks bad text as discarded. That is recorded as an error,
        // and the remaining fields are still added.
        AssetJson value = AssetJson::parse(field.json, nullptr, false);
        if (value.is_discarded()) {
            errors_.Fail(Path(field.name), "kept value is not valid JSON");
            continue;
        }
        object_[field.name] = std::move(value);
    }
}

AssetJson WriteVector3(AssetErrors& errors, std::string_view field, const Vector3& v) {
    const float values[3] = {v.x, v.y, v.z};
    return FloatsJson(errors, field, values, 3);
}

}  // namespace gpr
