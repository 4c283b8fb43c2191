// Application services: quit, open a URL in the browser, platform query, the run report.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace gpr {

class Application {
  public:
    // Asks the frame loop to stop after the current frame.
    static void Quit();
    static bool quitRequested();
    static void ResetQuit();
    // While some screen that closes on Esc is open, Esc closes that screen, not the window.
    // Claims are counted; each claim is released once.
    static void ClaimEscape();
    static void ReleaseEscape();
    static bool escapeClaimed();
    // Opens an http(s) URL in the user's browser: on the desktop a program started with an
    // argument vector (no shell), so the URL can never become a command; in a browser a new
    // tab that cannot reach back into the game's page. Other schemes are refused.
    static Status OpenURL(std::string_view url);
    // The player has left the game for a while: the window lost focus or was minimised, the
    // page was hidden. A running level pauses; sound holds until the game is in front again.
    static void SetInBackground(bool background);
    static bool inBackground();
    // How many times the game went to the background since the program started.
    static int backgroundings();
    // "Linux" on the desktop, "Web" in a browser.
    static std::string platform();
    // True when running without a window (no rendering, no sound).
    static bool isHeadless();
    static void SetHeadless(bool headless);
    // Program that OpenURL starts on the desktop (default "xdg-open"); tests point it at a
    // harmless program. A browser opens the URL in a new tab instead.
    static void SetUrlOpener(std::string program);
};

// A JSON string literal of s: quoted, with quotes, backslashes and control characters escaped.
std::string JsonQuote(std::string_view s);

// Fields of the one-line JSON report printed at exit by --report. Scenes add their own.
class RunReport {
  public:
    // NaN and infinities are written as null, so the line stays valid JSON.
    static void SetNumber(const std::string& key, double value);
    static void SetInt(const std::string& key, long long value);
    static void SetBool(const std::string& key, bool value);
    static void SetString(const std::string& key, std::string_view value);
    static void Clear();
    // A function that sets its values just before the report is written, for values that change
    // every frame; returns its id for RemoveFiller.
    static int AddFiller(std::function<void()> fill);
    static void RemoveFiller(int id);
    // {"key": value, ...} with keys in insertion order (the fillers run first).
    static std::string ToJson();
};

}  // namespace gpr
