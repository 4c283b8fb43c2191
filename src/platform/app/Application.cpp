/*
 * Keeps the process-wide application flags and the run report in one state object, made on first
 * use. The setters turn a report value into JSON text at once, except for finite numbers, which
 * stay doubles until ToJson runs the fillers and joins the entries.
 */
#include "platform/app/Application.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gpr {

namespace {

struct AppState {
    bool quit = false;
    bool headless = false;
    int escapeClaims = 0;
    bool background = false;
    int backgroundings = 0;
    // Numbers stay numbers until the report is read: some are set every frame.
    struct Entry {
        std::string key;
        std::string encoded;  // the JSON value, when it is not a pending number
        std::optional<double> number;
    };
    std::vector<Entry> report;
    // What fills values in just before the report is written (values that change every frame).
    std::vector<std::pair<int, std::function<void()>>> fillers;
    int nextFiller = 1;
};

AppState& S() {
    static AppState state;
    return state;
}

}  // namespace

std::string JsonQuote(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

namespace {

// Finds the entry or appends one, so setting a key again keeps its place in the output. The
// reference holds only until the next append, which may move the entries.
AppState::Entry& EntryFor(const std::string& key) {
    for (auto& e : S().report) {
        if (e.key == key)
            return e;
    }
    return S().report.emplace_back(AppState::Entry{key, {}, std::nullopt});
}

void SetEncoded(const std::string& key, std::string encoded) {
    AppState::Entry& e = EntryFor(key);
    e.encoded = std::move(encoded);
    // A pending number wins in ToJson, so it has to go or it would hide the new text.
    e.number.reset();
}

std::string EncodeNumber(double value) {
    char buf[64];
    // Six significant digits: 1234567 is written as 1.23457e+06. SetInt keeps every digit.
    std::snprintf(buf, sizeof buf, "%.6g", value);
    return buf;
}

}  // namespace

void Application::Quit() {
    S().quit = true;
}
bool Application::quitRequested() {
    return S().quit;
}
void Application::ResetQuit() {
    S().quit = false;
}
void Application::ClaimEscape() {
    ++S().escapeClaims;
}
// Stops at zero, so a surplus release cannot cancel out a later claim.
void Application::ReleaseEscape() {
    if (S().escapeClaims > 0)
        --S().escapeClaims;
}
bool Application::escapeClaimed() {
    return S().escapeClaims > 0;
}
void Application::SetInBackground(bool background) {
    // Counts only the step from front to background: losing the focus and then being minimised is
    // one backgrounding.
    if (background && !S().background)
        ++S().backgroundings;
    S().background = background;
}
bool Application::inBackground() {
    return S().background;
}
int Application::backgroundings() {
    return S().backgroundings;
}
bool Application::isHeadless() {
    return S().headless;
}
void Application::SetHeadless(bool headless) {
    S().headless = headless;
}

void RunReport::SetNumber(const std::string& key, double value) {
    // JSON has no NaN or infinity: a number that is not one reads as null.
    if (!std::isfinite(value)) {
        SetEncoded(key, "null");
        return;
    }
    AppState::Entry& e = EntryFor(key);
    e.number = value;
}
void RunReport::SetInt(const std::string& key, long long value) {
    SetEncoded(key, std::to_string(value));
}
void RunReport::SetBool(const std::string& key, bool value) {
    SetEncoded(key, value ? "true" : "false");
}
void RunReport::SetString(const std::string& key, std::string_view value) {
    SetEncoded(key, JsonQuote(value));
}
// Drops the values but not the fillers, which set theirs again at the next ToJson.
void RunReport::Clear() {
    S().report.clear();
}

int RunReport::AddFiller(std::function<void()> fill) {
    // Ids start at 1 and are not reused after a removal.
    const int id = S().nextFiller++;
    S().fillers.emplace_back(id, std::move(fill));
    return id;
}

void RunReport::RemoveFiller(int id) {
    std::erase_if(S().fillers, [id](const auto& f) { return f.first == id; });
}

std::string RunReport::ToJson() {
    // Runs before the entries are read, because a fill may add or change them. A fill must not add
    // or remove fillers, as this loop is walking their list.
    for (const auto& [id, fill] : S().fillers)
        fill();
    std::string out = "{";
    bool first = true;
    for (const auto& e : S().report) {
        if (!first)
            out += ", ";
        first = false;
        out += JsonQuote(e.key) + ": " + (e.number ? EncodeNumber(*e.number) : e.encoded);
    }
    return out + "}";
}

}  // namespace gpr
