/*
 * Runs a text of edit operations on a TerrainDocument and writes the help for them, both from one
 * table. RunEditorScript cuts the text into lines and words, finds the row named by the first
 * word, checks the argument count and passes the remaining words to the row's function through
 * Args. That function reads its arguments first and touches the document only if they were all
 * readable. The first failure ends the run with the script's name and line number; the edits of
 * earlier lines are not rolled back here, and saving is left to the caller.
 */
#include "EditorScript.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "TerrainDocument.h"
#include "platform/assets/AssetFile.h"

namespace gpr {

namespace {

// One line's arguments, read on demand; the first problem is kept.
class Args {
  public:
    // The words are views into the script's text, which has to outlive this object; only the
    // operation's name is copied.
    Args(std::string op, std::vector<std::string_view> words)
        : op_(std::move(op)), words_(std::move(words)) {}

    size_t size() const { return words_.size(); }
    // There is no bounds check here or in the readers below. The table's functions rely on
    // RunEditorScript having compared the count with minArgs, and test size() themselves for
    // anything beyond it.
    std::string_view Word(size_t i) const { return words_[i]; }

    // A whole number that fits an int.
    int Index(size_t i, const char* what) {
        // Reading 64 bits first lets 3000000000 be reported as out of range instead of as not a
        // number.
        std::optional<int64_t> v = Integer(i, what);
        if (!v)
            return 0;
        if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
            Fail(std::string(what) + " " + std::string(words_[i]) + " is out of range");
            // The 0 only fills the return value: the failure is recorded, and Then keeps it from
            // reaching the document.
            return 0;
        }
        return static_cast<int>(*v);
    }
    std::optional<int64_t> Integer(size_t i, const char* what) {
        int64_t v = 0;
        std::string_view w = words_[i];
        const char* begin = w.data();
        // from_chars accepts a leading minus but no plus, so the plus is stepped over by hand.
        if (!w.empty() && w[0] == '+')
            ++begin;
        auto [end, ec] = std::from_chars(begin, w.data() + w.size(), v);
        // from_chars stops quietly at the first character it cannot use, so "12x" gives 12 with
        // end at the x. Requiring end to be the end of the word refuses such input, and numbers
        // too big for 64 bits come back in ec.
        if (ec != std::errc() || end != w.data() + w.size() || begin == w.data() + w.size()) {
            Fail("'" + std::string(w) + "' is not a whole number (" + what + " of '" + op_ + "')");
            return std::nullopt;
        }
        return v;
    }
    float Float(size_t i, const char* what) {
        double v = Double(i, what);
        // 1e39 is a finite double but lies above the largest float, about 3.4e38, and converting
        // it would be undefined. fabs covers large negative values as well.
        if (ok() && std::fabs(v) > std::numeric_limits<float>::max()) {
            Fail("'" + std::string(words_[i]) + "' is too large (" + what + " of '" + op_ + "')");
            return 0.0f;
        }
        return static_cast<float>(v);
    }
    double Double(size_t i, const char* what) {
        double v = 0.0;
        std::string_view w = words_[i];
        const char* begin = w.data();
        if (!w.empty() && w[0] == '+')
            ++begin;
        auto [end, ec] = std::from_chars(begin, w.data() + w.size(), v);
        // from_chars also reads "inf" and "nan", which isfinite turns away. It ignores the locale,
        // so the decimal sign is a point on every machine.
        if (ec != std::errc() || end != w.data() + w.size() || begin == w.data() + w.size() ||
            !std::isfinite(v)) {
            Fail("'" + std::string(w) + "' is not a number (" + what + " of '" + op_ + "')");
            return 0.0;
        }
        return v;
    }

    void Fail(std::string message) {
        // Later problems are dropped, so the message names the leftmost bad argument as long as
        // the arguments are read in order.
        if (!error_)
            error_ = std::move(message);
    }
    bool ok() const { return !error_; }
    // Valid only once ok() has returned false; before that there is no string to refer to.
    const std::string& error() const { return *error_; }

  private:
    std::string op_;
    std::vector<std::string_view> words_;
    std::optional<std::string> error_;
};

// One row of the table below. The three counts let RunEditorScript refuse a line before run is
// called.
struct Operation {
    const char* name;
    const char* usage;    // arguments, for messages and help
    const char* meaning;  // one line, for help
    int minArgs;
    int maxArgs;  // -1: no limit
    // Used as a divisor, so it has to be at least 1 even where the count is fixed. drag-point has
    // minArgs 3 and argStep 2, which admits 3, 5, 7 and so on.
    int argStep;  // past minArgs, arguments come in groups of this many
    std::function<Status(TerrainDocument&, Args&)> run;
};

// Runs fn once every argument was read without a problem.
template <typename Fn>
Status Then(Args& a, Fn fn) {
    // fn may use values that are meaningless after a failed read, such as an empty optional,
    // because it is not called in that case.
    if (!a.ok())
        return Status::Fail(a.error());
    return fn();
}

// The table is built on the first call and lives until the program ends, so pointers to its rows
// stay valid. A new row is enough to add an operation: the lookup and the help both loop over it,
// and the help keeps its order. The functions check the form of their arguments and pass indices
// on to the document as read.
const std::vector<Operation>& Operations() {
    using D = TerrainDocument;
    static const std::vector<Operation> ops{
        {"point", "I X Y", "move control point I to (X, Y) (point 0 moves the start)", 3, 3, 1,
         [](D& d, Args& a) {
             // Each argument is read in a statement of its own because C++ leaves the evaluation
             // order of call arguments open, and the order decides which error is kept.
             int i = a.Index(0, "I");
             float x = a.Float(1, "X");
             float y = a.Float(2, "Y");
             return Then(a, [&] { return d.SetControlPoint(i, {x, y}); });
         }},
        {"drag-point", "I X Y [X Y]...",
         "drag control point I through the positions: one undo step", 3, -1, 2,
         [](D& d, Args& a) {
             int i = a.Index(0, "I");
             // All positions are read before the first move, so a bad number in the last pair
             // leaves the point where it was. Braces evaluate left to right, so X is read before
             // Y.
             std::vector<Vector2> steps;
             for (size_t k = 1; k + 1 < a.size(); k += 2)
                 steps.push_back({a.Float(k, "X"), a.Float(k + 1, "Y")});
             return Then(a, [&] {
                 for (const Vector2& p : steps) {
                     if (Status s = d.DragControlPoint(i, p); !s) {
                         // The gesture is ended on failure too, so that a half-finished drag is
                         // not left open behind the script.
                         d.EndGesture();
                         return s;
                     }
                 }
                 d.EndGesture();
                 return Status::Ok();
             });
         }},
        {"mode", "I free|aligned|mirrored", "set the mode of control point I's junction", 2, 2, 1,
         [](D& d, Args& a) {
             int i = a.Index(0, "I");
             std::optional<ControlPointMode> m = ControlPointModeNamed(a.Word(1));
             // Recording the failure is what protects the *m below, since Then does not run the
             // lambda when m is empty.
             if (!m)
                 a.Fail("'" + std::string(a.Word(1)) + "' is not a mode (free, aligned, mirrored)");
             return Then(a, [&] { return d.SetControlPointMode(i, *m); });
         }},
        {"insert-curve", "C", "insert a standard curve before curve C (C = curve count appends)", 1,
         1, 1,
         [](D& d, Args& a) {
             int c = a.Index(0, "C");
             return Then(a, [&] { return d.InsertCurve(c); });
         }},
        {"delete-curve", "C", "delete curve C (never the only one)", 1, 1, 1,
         [](D& d, Args& a) {
             int c = a.Index(0, "C");
             return Then(a, [&] { return d.DeleteCurve(c); });
         }},
        {"move-start", "X Y", "move the terrain's start to (X, Y), terrain-local", 2, 2, 1,
         [](D& d, Args& a) {
             float x = a.Float(0, "X");
             float y = a.Float(1, "Y");
             return Then(a, [&] { return d.MoveStart({x, y}); });
         }},
        {"template-add", "NAME", "add the game's template NAME to the terrain's templates", 1, 1, 1,
         [](D& d, Args& a) { return d.AddTemplate(std::string(a.Word(0))); }},
        {"template-delete", "T", "delete template T and its clones", 1, 1, 1,
         [](D& d, Args& a) {
             int t = a.Index(0, "T");
             return Then(a, [&] { return d.DeleteTemplate(t); });
         }},
        {"clone-add", "T X Z OFFSET",
         "place a clone of template T at x X, depth Z, OFFSET above "
         "the ground",
         4, 4, 1,
         [](D& d, Args& a) {
             int t = a.Index(0, "T");
             float x = a.Float(1, "X");
             float z = a.Float(2, "Z");
             float o = a.Float(3, "OFFSET");
             return Then(a, [&] { return d.AddClone(t, x, z, o); });
         }},
        {"clone-move", "T C X Z", "move clone C of template T to x X, depth Z", 4, 4, 1,
         [](D& d, Args& a) {
             int t = a.Index(0, "T");
             int c = a.Index(1, "C");
             float x = a.Float(2, "X");
             float z = a.Float(3, "Z");
             return Then(a, [&] { return d.MoveClone(t, c, x, z); });
         }},
        {"drag-clone", "T C X [X]...", "drag clone C of template T along x: one undo step", 3, -1,
         1,
         [](D& d, Args& a) {
             int t = a.Index(0, "T");
             int c = a.Index(1, "C");
             // The positions start at argument 2, after T and C. With at least 3 arguments there
             // is at least one step, and as with drag-point all are read before the clone moves.
             std::vector<float> steps;
             for (size_t k = 2; k < a.size(); ++k)
                 steps.push_back(a.Float(k, "X"));
             return Then(a, [&] {
                 for (float x : steps) {
                     if (Status s = d.DragClone(t, c, x); !s) {
                         d.EndGesture();
                         return s;
                     }
                 }
                 d.EndGesture();
                 return Status::Ok();
             });
         }},
        {"clone-offset", "T C OFFSET", "set the height of clone C of template T above the ground",
         3, 3, 1,
         [](D& d, Args& a) {
             int t = a.Index(0, "T");
             int c = a.Index(1, "C");
             float o = a.Float(2, "OFFSET");
             return Then(a, [&] { return d.SetCloneOffset(t, c, o); });
         }},
        {"clone-scale", "T C SX SY SZ", "set the scale of clone C of template T", 5, 5, 1,
         [](D& d, Args& a) {
             int t = a.Index(0, "T");
             int c = a.Index(1, "C");
             Vector3 s{a.Float(2, "SX"), a.Float(3, "SY"), a.Float(4, "SZ")};
             return Then(a, [&] { return d.SetCloneScale(t, c, s); });
         }},
        {"clone-duplicate", "T C",
         "duplicate clone C of template T (the copy has the template's "
         "scale)",
         2, 2, 1,
         [](D& d, Args& a) {
             int t = a.Index(0, "T");
             int c = a.Index(1, "C");
             return Then(a, [&] { return d.DuplicateClone(t, c); });
         }},
        {"clone-delete", "T C", "delete clone C of template T", 2, 2, 1,
         [](D& d, Args& a) {
             int t = a.Index(0, "T");
             int c = a.Index(1, "C");
             return Then(a, [&] { return d.DeleteClone(t, c); });
         }},
        {"seed", "N", "endless: set the noise seed", 1, 1, 1,
         [](D& d, Args& a) {
             // Integer rather than Index, so a seed may use the full signed 64-bit range. *n is
             // reached only when the read succeeded.
             std::optional<int64_t> n = a.Integer(0, "N");
             return Then(a, [&] { return d.SetSeed(*n); });
         }},
        {"random-seed", "", "endless: generate with a random seed", 0, 0, 1,
         [](D& d, Args&) { return d.GenerateWithRandomSeed(); }},
        {"frequency", "F", "endless: set the noise frequency", 1, 1, 1,
         [](D& d, Args& a) {
             float f = a.Float(0, "F");
             return Then(a, [&] { return d.SetFrequency(f); });
         }},
        {"amplitude", "A", "endless: set the noise amplitude", 1, 1, 1,
         [](D& d, Args& a) {
             float v = a.Float(0, "A");
             return Then(a, [&] { return d.SetAmplitude(v); });
         }},
        {"chunk-length", "L", "endless: set chunkLength (preview only)", 1, 1, 1,
         [](D& d, Args& a) {
             float v = a.Float(0, "L");
             return Then(a, [&] { return d.SetChunkLength(v); });
         }},
        {"preview-chunks", "N", "endless: set previewChunks (preview only)", 1, 1, 1,
         [](D& d, Args& a) {
             int n = a.Index(0, "N");
             return Then(a, [&] { return d.SetPreviewChunks(n); });
         }},
        {"rule", "E FIELD VALUE", "endless: set FIELD of placement entry E's rule", 3, 3, 1,
         [](D& d, Args& a) {
             int e = a.Index(0, "E");
             // The field name is a view into the script's text and is handed over without being
             // looked up here.
             std::string_view field = a.Word(1);
             double v = a.Double(2, "VALUE");
             return Then(a, [&] { return d.SetRuleField(e, field, v); });
         }},
        {"select", "none | point I | clone T C", "select nothing, a control point or a clone", 1, 3,
         1,
         [](D& d, Args& a) {
             // The count check lets 1 to 3 arguments through whatever the first word is, so each
             // form tests its own size. "point" without an index or "none 5" falls through to the
             // message at the end.
             std::string_view what = a.Word(0);
             if (what == "none" && a.size() == 1)
                 return d.Select(EditorSelection());
             if (what == "point" && a.size() == 2) {
                 int i = a.Index(1, "I");
                 return Then(a, [&] { return d.Select(EditorSelection::ControlPoint(i)); });
             }
             if (what == "clone" && a.size() == 3) {
                 int t = a.Index(1, "T");
                 int c = a.Index(2, "C");
                 return Then(a, [&] { return d.Select(EditorSelection::Clone(t, c)); });
             }
             return Status::Fail("select takes 'none', 'point I' or 'clone T C'");
         }},
        {"undo", "", "undo the last edit", 0, 0, 1, [](D& d, Args&) { return d.Undo(); }},
        {"redo", "", "redo the last undone edit", 0, 0, 1, [](D& d, Args&) { return d.Redo(); }},
    };
    return ops;
}

// Splits at spaces, tabs and carriage returns, so a script with Windows line ends reads the same
// as one without. The words are views into line. There is no quoting, so an argument cannot
// contain a blank.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        // Blanks at the end of the line leave start at the end with nothing after it; this test
        // keeps an empty word out of the list.
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// For point with two arguments this gives: 'point' takes the arguments I X Y, not 2 (point I X Y).
std::string ArgCountProblem(const Operation& op, size_t given) {
    std::string usage = std::string(op.name) + (op.usage[0] ? " " : "") + op.usage;
    return "'" + std::string(op.name) + "' takes " +
           (op.maxArgs == 0 ? std::string("no arguments")
                            : std::string("the arguments ") + op.usage) +
           ", not " + std::to_string(given) + " (" + usage + ")";
}

}  // namespace

// The size limit is passed to the read itself; RunEditorScript tests it again for text that did
// not come through here.
Result<std::string> ReadEditorScript(const std::string& path) {
    return ReadTextFile(path, kMaxScriptBytes);
}

namespace {

// Where the text after the script's last undo or redo line begins (0 when it has none).
size_t AfterLastUndo(std::string_view text) {
    // Lines and comments have to be cut exactly as RunEditorScript cuts them, because it compares
    // its own line starts with this offset. For "seed 1", "undo" and "seed 2" on three lines the
    // result is 12, the start of the third.
    size_t after = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        std::vector<std::string_view> words = Words(line);
        // Takes the start of the following line. If the undo is the last line, that is at or past
        // the end of the text, and RunEditorScript then opens no group at all.
        if (!words.empty() && (words[0] == "undo" || words[0] == "redo"))
            after = pos;
    }
    return after;
}

// Ends the document's group however the run ends.
struct GroupGuard {
    // Stays null until the group has been opened, so that a run that ends earlier does not end a
    // group it never began.
    TerrainDocument* doc = nullptr;
    ~GroupGuard() {
        if (doc != nullptr)
            doc->EndGroup();
    }
};

}  // namespace

Status RunEditorScript(TerrainDocument& doc, const std::string& scriptName, std::string_view text) {
    if (text.size() > kMaxScriptBytes)
        return Status::Fail(scriptName + ": larger than " + std::to_string(kMaxScriptBytes >> 10) +
                            " KiB");
    // Each edit that a later undo or redo of the script may reach is an undo step of its own;
    // the edits after the last of them are one step together, so that the run stays linear in
    // its lines (a step of its own snapshots the whole terrain).
    const size_t grouped = AfterLastUndo(text);
    // Declared outside the loop so that it lasts for the whole run and also closes the group on
    // the error returns below.
    GroupGuard group;
    size_t lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        if (pos >= grouped && group.doc == nullptr) {
            doc.BeginGroup();
            group.doc = &doc;
        }
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Steps over the newline. A last line without one leaves pos at size + 1, which is why the
        // loop tests with less-than and not for equality.
        pos = end + 1;
        ++lineNo;
        const std::string where = scriptName + ":" + std::to_string(lineNo) + ": ";
        // The length and NUL tests run before the comment is cut off, so they apply to comment
        // text as well.
        if (line.size() > kMaxScriptLineBytes)
            return Status::Fail(where + "line longer than " + std::to_string(kMaxScriptLineBytes) +
                                " characters");
        if (line.find('\0') != std::string_view::npos)
            return Status::Fail(where + "holds a NUL character; not a text script");
        // A '#' starts a comment wherever it stands, even inside a word, so no argument can
        // contain one.
        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        std::vector<std::string_view> words = Words(line);
        // lineNo has already been raised, so blank and comment lines count and the number in a
        // message matches a text editor's.
        if (words.empty())
            continue;
        const Operation* op = nullptr;
        for (const Operation& o : Operations()) {
            // The names in the table differ from each other, so going on after a match cannot
            // change op.
            if (words[0] == o.name)
                op = &o;
        }
        if (op == nullptr)
            return Status::Fail(where + "unknown operation '" + std::string(words[0]) +
                                "' (editor --help lists them)");
        const size_t given = words.size() - 1;
        // The minimum is tested first because the subtraction below is unsigned and would wrap for
        // too few arguments. For drag-point, 4 arguments leave (4 - 3) % 2 = 1 and are refused,
        // while 5 leave 0 and pass.
        const bool countOk =
            given >= static_cast<size_t>(op->minArgs) &&
            (op->maxArgs < 0 || given <= static_cast<size_t>(op->maxArgs)) &&
            (given - static_cast<size_t>(op->minArgs)) % static_cast<size_t>(op->argStep) == 0;
        if (!countOk)
            return Status::Fail(where + ArgCountProblem(*op, given));
        // The operation's name is left out, so index 0 in the table's functions is the first
        // argument.
        Args args(op->name, std::vector<std::string_view>(words.begin() + 1, words.end()));
        if (Status s = op->run(doc, args); !s)
            return Status::Fail(where + s.error());
    }
    return Status::Ok();
}

std::string EditorScriptHelp() {
    std::string out =
        "Script format (--script FILE): one operation per line, arguments separated by spaces;\n"
        "'#' starts a comment; blank lines are skipped. Indices count from 0: I a control point,\n"
        "C a curve (or, after T, a clone), T a template, E a placement entry. Numbers are\n"
        "decimal; positions are terrain-local world units. The lines run in order and the\n"
        "assets are saved at the end; an unknown operation, a bad number or an index out of\n"
        "range stops the run with the line named, exit status 2, and no file written.\n";
    for (const Operation& op : Operations()) {
        std::string head = std::string("  ") + op.name + (op.usage[0] ? " " : "") + op.usage;
        // The meanings start in column 34. The head for mode is 30 characters long and gets 4
        // spaces; the one for select has 35, so its meaning goes on a line of its own, indented to
        // the same column.
        if (head.size() < 34)
            head.append(34 - head.size(), ' ');
        else
            head += "\n" + std::string(34, ' ');
        out += head + op.meaning + "\n";
    }
    out += "  Rule fields: ";
    // The names come from the document, so the list follows whatever fields it reports.
    const auto& fields = TerrainDocument::RuleFieldNames();
    for (size_t i = 0; i < fields.size(); ++i)
        out += (i ? ", " : "") + fields[i];
    out += " (groupEnabled is 0 or 1).\n";
    return out;
}

}  // namespace gpr
