/*
 * Checks the JSON layer in both directions: FieldReader turns members of a parsed object into
 * typed values, FieldWriter builds such an object, and ReadAssetJson and WriteAssetJson carry it
 * through a file. Readers and writers record problems in an AssetErrors they are given, whose
 * message joins the file, the dotted path of the field and the reason. ReadAssetJson reports
 * through its Result instead. The two parameterised suites hold one faulty input per case, and the
 * other tests cover round trips, limits and member order.
 */
#include "platform/assets/AssetJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/assets/TempFolder.h"
#include "platform/math/Random.h"

namespace gpr {
namespace {

using test::TempFolder;

// Comparing bits is stricter than ==, which takes 0.0f and -0.0f as equal. memcpy is the defined
// way to look at a float's bytes as an integer.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// The inverse of Bits. Some patterns give infinity or NaN, so callers that need a finite number
// must check.
float FromBits(uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

TEST(AssetJsonTest, EveryFiniteFloatReadsBackBitIdenticalThroughAFile) {
    // The fixed values are edge cases: both zeros, the smallest denormal and the largest
    // magnitudes. The literal 16777217 does not fit a float's 24-bit significand and becomes
    // 16777216, and 0x3f800001 is the next float above 1.
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 0.1f,
                                 0.25f,
                                 1.0f / 3.0f,
                                 -1e-7f,
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::lowest(),
                                 16777217.0f,
                                 FromBits(0x3f800001u)};
    // The fixed seed makes a failure repeatable. Drawing bit patterns instead of numbers spreads
    // the values over all exponents, tiny ones included.
    SeededRandom random(17);
    while (values.size() < 50000) {
        float f = FromBits(random.NextUInt());
        // JSON has no notation for infinity or NaN, so those patterns are skipped and the loop
        // draws again.
        if (std::isfinite(f))
            values.push_back(f);
    }
    TempFolder dir;
    AssetErrors errors(dir.File("floats.json"));
    FieldWriter writer(errors, "");
    AssetJson array = AssetJson::array();
    for (float f : values)
        array.push_back(f);
    writer.Set("values", std::move(array));
    ASSERT_TRUE(WriteAssetJson(dir.File("floats.json"), writer.Take()).ok());

    Result<AssetJson> read = ReadAssetJson(dir.File("floats.json"));
    ASSERT_TRUE(read.ok()) << read.error();
    const AssetJson& back = read.value()["values"];
    ASSERT_EQ(back.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        float f = 0.0f;
        ASSERT_TRUE(ReadFloat(errors, back[i], "values", f));
        // ASSERT stops at the first mismatch, where EXPECT could print up to 50000 of them.
        ASSERT_EQ(Bits(f), Bits(values[i])) << "value " << values[i] << " at " << i;
    }
}

TEST(AssetJsonTest, WrittenFloatsAreShortDecimals) {
    AssetErrors errors("x.json");
    FieldWriter writer(errors, "");
    writer.Float("a", 0.1f);
    writer.Float("b", 1.0f);
    // Widened to double, 0.1f is about 0.10000000149, and those digits must not reach the file.
    // The 1.0 keeps its fraction, which marks it as a float and not an integer.
    EXPECT_EQ(writer.Take().dump(), R"({"a":0.1,"b":1.0})");
}

// One problem per case: the reader action applied to the top-level object of the text.
struct ReadCase {
    // Also becomes the last part of the test's name, so it must be unique in the suite and made of
    // letters, digits or underscores.
    const char* name;
    const char* json;
    std::function<void(FieldReader&)> read;
    // The complete message, compared for equality and not as a part.
    const char* message;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter. Without it a case would be shown as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// Has no state of its own; it ties the test body below to the list of cases given to
// INSTANTIATE_TEST_SUITE_P.
class FieldReaderMessages : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FieldReaderMessages, NameTheFileAndTheField) {
    const ReadCase& c = GetParam();
    AssetJson json = AssetJson::parse(c.json);
    AssetErrors errors("level/terrain.json");
    // The last argument is the path put before field names. It is empty for the top-level object,
    // so messages say "width" with nothing in front.
    FieldReader reader(errors, json, "");
    c.read(reader);
    ASSERT_TRUE(errors.failed());
    EXPECT_EQ(errors.message(), c.message);
}

// Targets for the reader calls in the cases. They are at namespace scope so that the lambdas can
// write to them without a capture. Their values are not checked, and tests that declare a local of
// the same name hide them.
float f;
int32_t i32;
bool b;
AssetRef ref;
Vector3 v;
Quaternion q;

// The two integer cases lie one step outside the 32-bit range on either side. EnumIndex gets the
// number of choices, so 2 allows 0 and 1. Where a single element of an array is wrong its index is
// part of the path, as in position[1], while a wrong length or type is reported for the whole
// field. The lambda at the end takes the test names from the cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldReaderMessages,
    ::testing::Values(
        ReadCase{"Missing", R"({})", [](FieldReader& r) { r.Float("width", f); },
                 "level/terrain.json: width: field is missing"},
        ReadCase{"StringForFloat", R"({"width": "1"})", [](FieldReader& r) { r.Float("width", f); },
                 "level/terrain.json: width: expected a number, found a string"},
        ReadCase{"NumberForBool", R"({"flag": 1})", [](FieldReader& r) { r.Bool("flag", b); },
                 "level/terrain.json: flag: expected true or false, found an integer"},
        ReadCase{"FractionForInt", R"({"seed": 1.5})", [](FieldReader& r) { r.Int("seed", i32); },
                 "level/terrain.json: seed: expected an integer, found a fractional number"},
        ReadCase{"IntAboveRange", R"({"seed": 2147483648})",
                 [](FieldReader& r) { r.Int("seed", i32); },
                 "level/terrain.json: seed: value 2147483648 is out of range for a 32-bit "
                 "integer"},
        ReadCase{"IntBelowRange", R"({"seed": -2147483649})",
                 [](FieldReader& r) { r.Int("seed", i32); },
                 "level/terrain.json: seed: value -2147483649 is out of range for a 32-bit "
                 "integer"},
        ReadCase{"EnumOutOfRange", R"({"collider": 2})",
                 [](FieldReader& r) { r.EnumIndex("collider", 2, i32); },
                 "level/terrain.json: collider: value 2 is not one of 0 to 1"},
        ReadCase{"NegativeEnum", R"({"collider": -1})",
                 [](FieldReader& r) { r.EnumIndex("collider", 2, i32); },
                 "level/terrain.json: collider: value -1 is not one of 0 to 1"},
        ReadCase{"NumberForRef", R"({"material": 3})",
                 [](FieldReader& r) { r.Ref("material", ref); },
                 "level/terrain.json: material: expected a name or null, found an integer"},
        ReadCase{"ShortVector", R"({"position": [1, 2]})",
                 [](FieldReader& r) { r.Vector("position", v); },
                 "level/terrain.json: position: expected an array of 3 numbers [x, y, z], found "
                 "an array of 2"},
        ReadCase{"VectorElement", R"({"position": [1, null, 2]})",
                 [](FieldReader& r) { r.Vector("position", v); },
                 "level/terrain.json: position[1]: expected a number, found null"},
        ReadCase{"ObjectForRotation", R"({"rotation": {}})",
                 [](FieldReader& r) { r.Rotation("rotation", q); },
                 "level/terrain.json: rotation: expected an array of 4 numbers [x, y, z, w], "
                 "found an object"},
        ReadCase{"NestedField", R"({"front": {"enabled": "yes"}})",
                 [](FieldReader& r) {
                     // The nested reader shares the outer one's errors and starts from the path
                     // "front", which is how the message comes to say front.enabled. The result of
                     // Object is dereferenced at once, so the text of this case must hold an
                     // object there.
                     FieldReader front(r.errors(), *r.Object("front"), r.Path("front"));
                     front.Bool("enabled", b);
                 },
                 "level/terrain.json: front.enabled: expected true or false, found a string"},
        ReadCase{"FirstProblemWins", R"({"height": true})",
                 [](FieldReader& r) {
                     // Both reads fail, the first on a missing field and the second on a boolean.
                     // The message must still be that of the first.
                     r.Float("width", f);
                     r.Float("height", f);
                 },
                 "level/terrain.json: width: field is missing"}),
    [](const auto& info) { return info.param.name; });

TEST(AssetJsonTest, ReaderRefusesAFloatThatIsNotFinite) {
    // The parser refuses such numbers in files; values built in code reach the reader too.
    AssetErrors errors("x.json");
    // A value that no conversion here would produce, so that the check below can tell that a
    // failed read leaves its target alone.
    float out = 7.0f;
    EXPECT_FALSE(ReadFloat(errors, AssetJson(INFINITY), "width", out));
    EXPECT_EQ(out, 7.0f);
    EXPECT_EQ(errors.message(), "x.json: width: value is out of range for a 32-bit float");
}

TEST(AssetJsonTest, ReaderAcceptsIntegersForFloatsAndNullForNoReference) {
    // 4294967296 is 2 to the power of 32: too large for a 32-bit integer, yet a float holds it
    // exactly. Reading it must therefore not go through a 32-bit integer.
    AssetJson json = AssetJson::parse(
        R"({"w": 2, "big": 4294967296, "r": null, "s": "Grass", "v": [1, -2.5, 0]})");
    AssetErrors errors("x.json");
    FieldReader r(errors, json, "");
    float w = 0, big = 0;
    // Starts with a name, so that being empty afterwards proves that null clears the reference and
    // does not merely leave it untouched.
    AssetRef none(std::string("was set")), named;
    Vector3 vec;
    EXPECT_TRUE(r.Float("w", w));
    EXPECT_TRUE(r.Float("big", big));
    EXPECT_TRUE(r.Ref("r", none));
    EXPECT_TRUE(r.Ref("s", named));
    EXPECT_TRUE(r.Vector("v", vec));
    EXPECT_FALSE(errors.failed());
    EXPECT_EQ(w, 2.0f);
    EXPECT_EQ(big, 4294967296.0f);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(named.name, "Grass");
    EXPECT_EQ(Bits(vec.y), Bits(-2.5f));
}

TEST(AssetJsonTest, UnknownMembersAreKeptInFileOrderAndWrittenBackAfterKnownOnes) {
    AssetJson json =
        AssetJson::parse(R"({"later": {"x": [1, 0.1]}, "width": 1, "note": "hi", "first": null})");
    AssetErrors errors("x.json");
    FieldReader r(errors, json, "");
    float w = 0;
    ASSERT_TRUE(r.Float("width", w));
    // What comes back depends on the reads made before: width has been read, so the other three
    // members remain.
    ExtraFields extra = r.Unread();
    ASSERT_EQ(extra.fields().size(), 3u);
    // Values are kept as compact JSON text, without the spaces of the source. For that reason the
    // string below still has its quotes and null is a word.
    EXPECT_EQ(extra.fields()[0], (ExtraFields::Field{"later", R"({"x":[1,0.1]})"}));
    EXPECT_EQ(extra.fields()[1], (ExtraFields::Field{"note", R"("hi")"}));
    EXPECT_EQ(extra.fields()[2], (ExtraFields::Field{"first", "null"}));

    FieldWriter writer(errors, "");
    writer.Float("width", 3.0f);
    extra.Add("width", "99");  // a known field of the same name wins
    // The writer already holds width, so the extra 99 is dropped without an error. The other three
    // follow in the order in which they were read.
    writer.Extra(extra);
    EXPECT_FALSE(errors.failed());
    EXPECT_EQ(writer.Take().dump(),
              R"({"width":3.0,"later":{"x":[1,0.1]},"note":"hi","first":null})");
}

TEST(AssetJsonTest, WriterRefusesValuesJsonCannotHold) {
    const float bad[] = {std::nanf(""), INFINITY, -INFINITY};
    for (float value : bad) {
        // A fresh object for each value, because the first problem recorded is the one that stays
        // and would hide the later ones.
        AssetErrors errors("x.json");
        FieldWriter cap(errors, "cap");
        cap.Float("height", value);
        ASSERT_TRUE(errors.failed());
        EXPECT_EQ(errors.message(),
                  "x.json: cap.height: cannot store a value that is not a finite number");
    }
    AssetErrors errors("x.json");
    FieldWriter writer(errors, "clonesData[2]");
    // Only the second component is bad, and counted from zero that is scale[1]. The writer's own
    // path, index included, goes in front with a dot.
    writer.Vector("scale", Vector3(1, std::nanf(""), 1));
    ASSERT_TRUE(errors.failed());
    EXPECT_EQ(errors.message(),
              "x.json: clonesData[2].scale[1]: cannot store a value that is not a finite number");
}

TEST(AssetJsonTest, WrittenFileKeepsMemberOrderAndEndsWithANewline) {
    TempFolder dir;
    AssetErrors errors(dir.File("a.json"));
    FieldWriter writer(errors, "");
    writer.String("type", "Thing");
    // Written before alpha on purpose: a container that sorted its keys would swap the two.
    writer.Float("zeta", 1.0f);
    writer.Bool("alpha", true);
    // A reference without a name is stored as null, the form that the reader turns back into an
    // empty reference.
    writer.Ref("material", AssetRef());
    ASSERT_TRUE(WriteAssetJson(dir.File("a.json"), writer.Take()).ok());
    EXPECT_EQ(dir.Read("a.json"),
              "{\n  \"type\": \"Thing\",\n  \"zeta\": 1.0,\n  \"alpha\": true,\n"
              "  \"material\": null\n}\n");
}

// One file content that ReadAssetJson must refuse, with the start of the message it must give.
struct FileCase {
    // Used as the test's name too, under the same rules as in ReadCase.
    const char* name;
    const char* text;     // nullptr: no file at all
    // Only the start is compared, so parser details after it may differ.
    const char* message;  // after "<path>: "
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadAssetJsonMessages : public ::testing::TestWithParam<FileCase> {};

TEST_P(ReadAssetJsonMessages, StartWithTheFile) {
    const FileCase& c = GetParam();
    TempFolder dir;
    if (c.text != nullptr)
        dir.Write("asset.json", c.text);
    Result<AssetJson> read = ReadAssetJson(dir.File("asset.json"));
    ASSERT_FALSE(read.ok());
    std::string expectedStart = dir.File("asset.json") + ": " + c.message;
    // substr shortens the error to the expected length. If the error is the shorter one, it is
    // taken whole and the comparison fails without an exception.
    EXPECT_EQ(read.error().substr(0, expectedStart.size()), expectedStart) << read.error();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAssetJsonMessages,
    ::testing::Values(
        FileCase{"Missing", nullptr, "cannot open file: No such file or directory"},
        FileCase{"Empty", "", "malformed JSON: parse error at line 1, column 1"},
        FileCase{"Truncated", "{\n  \"width\": 1,\n", "malformed JSON: parse error at line 3"},
        FileCase{"TrailingComma", "{\"a\": 1,}", "malformed JSON: parse error at line 1"},
        FileCase{"TopLevelArray", "[1, 2]",
                 "expected a JSON object at the top level, found an array"},
        FileCase{"Duplicate", R"({"front": {"enabled": true, "enabled": false}})",
                 "enabled: field appears more than once"},
        FileCase{"Overflow", R"({"width": 1, "height": 1e39})",
                 "number out of range (near field 'height')"}),
    [](const auto& info) { return info.param.name; });

TEST(AssetJsonTest, SameNameInDifferentObjectsIsNoDuplicate) {
    TempFolder dir;
    // The name occurs three times, but once in each of three objects. A check that collected names
    // over the whole file would refuse this.
    dir.Write("a.json",
              R"({"front": {"enabled": true}, "back": {"enabled": false}, "enabled": 1})");
    Result<AssetJson> read = ReadAssetJson(dir.File("a.json"));
    EXPECT_TRUE(read.ok()) << read.error();
}

TEST(AssetJsonTest, DeepOrWideTextIsRefusedBeforeAnyValueIsBuilt) {
    TempFolder dir;
    // Arrays inside each other with nothing in the innermost: nested(2) is "[[]]".
    auto nested = [](int depth) {
        return std::string(static_cast<size_t>(depth), '[') +
               std::string(static_cast<size_t>(depth), ']');
    };
    // An object with distinct names, members(2) being {"m0": 0, "m1": 0}. Repeated names would be
    // refused as duplicates and hide the limit under test.
    auto members = [](int count) {
        std::string text = "{";
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? ", \"m" : "\"m") + std::to_string(i) + "\": 0";
        return text + "}";
    };
    struct Case {
        std::string text;
        std::string message;  // after "<path>: "; empty: read
    };
    const Case cases[] = {
        {"{\"type\": \"NoiseData\", \"x\": " + nested(100000) + "}",
         "x: value is nested deeper than 32 levels (line 1)"},
        {"{\"x\": " + nested(31) + "}", ""},
        {"{\"x\": " + nested(32) + "}", "x: value is nested deeper than 32 levels (line 1)"},
        {"{\n\"a\": {\"b\": \"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"},\n\"c\": " + nested(40) + "}",
         "c: value is nested deeper than 32 levels (line 3)"},
        {nested(50), "value is nested deeper than 32 levels (line 1)"},
        {"{\"x\": " + members(1024) + "}", ""},
        {"{\"x\": " + members(1025) + "}", "x: an object has more than 1024 members (line 1)"},
    };
    for (const Case& c : cases) {
        dir.Write("asset.json", c.text);
        Result<AssetJson> read = ReadAssetJson(dir.File("asset.json"));
        if (c.message.empty()) {
            EXPECT_TRUE(read.ok()) << read.error();
        } else {
            ASSERT_FALSE(read.ok()) << c.message;
            EXPECT_EQ(read.error(), dir.File("asset.json") + ": " + c.message);
        }
    }
}

TEST(AssetJsonTest, FilesOverTheSizeLimitAreRefusedBeforeReading) {
    TempFolder dir;
    dir.Write("asset.json", "{\"a\": 1}");
    // The text is exactly 8 bytes, so this passes at the limit and the next call fails one below
    // it.
    ASSERT_TRUE(ReadAssetJson(dir.File("asset.json"), 8).ok());
    Result<AssetJson> small = ReadAssetJson(dir.File("asset.json"), 7);
    ASSERT_FALSE(small.ok());
    EXPECT_EQ(small.error(),
              dir.File("asset.json") + ": file is 8 bytes, more than the limit of 7");
    // Called with the default limit. The device has no end, so it must be refused by its type.
    Result<AssetJson> device = ReadAssetJson("/dev/zero");
    ASSERT_FALSE(device.ok());
    EXPECT_EQ(device.error(), "/dev/zero: is not a regular file");
}

}  // namespace
}  // namespace gpr
