// The terrain editor's window side: Dear ImGui panels, the handles drawn over the world the
// engine renders, the mouse and keyboard turned into document edits, the status line, the
// help panel, and the test drive. One frame is BeginFrame (input, panels, edits), the engine's
// frame (the world), EndFrame (the panels drawn on top).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditorShortcuts.h"
#include "EditorView.h"
#include "TerrainDocument.h"
#include "TestDrive.h"
#include "platform/math/Vector3.h"

namespace gpr {

class Engine;
class Window;

// Colours of what the editor draws over the world (RGB), for the view and for the tests that
// look for them on screen.
struct EditorColour {
    uint8_t r, g, b;
};
inline constexpr EditorColour kJunctionColour{255, 196, 0};
inline constexpr EditorColour kHandleColour{0, 200, 255};
inline constexpr EditorColour kStartColour{70, 230, 70};
inline constexpr EditorColour kSelectedColour{255, 60, 255};
inline constexpr EditorColour kCloneMarkerColour{255, 255, 255};

struct EditorAppSettings {
    std::string game;  // test drive: the game binary ("" finds it)
    int level = 0;     // test drive: the level (0 takes it from the folder's name)
};

class EditorApp {
  public:
    // Sets up Dear ImGui on the window's OpenGL context and creates the view's camera.
    EditorApp(Window& window, EditorAppSettings settings);
    // Shuts Dear ImGui down; the window's context must still exist.
    ~EditorApp();
    EditorApp(const EditorApp&) = delete;
    EditorApp& operator=(const EditorApp&) = delete;

    // Takes over a document (replacing any earlier one) and frames its terrain.
    void SetDocument(std::unique_ptr<TerrainDocument> document);
    TerrainDocument* document() const { return document_.get(); }
    EditorView& view() { return view_; }
    const EditorView& view() const { return view_; }

    void BeginFrame();
    void EndFrame();
    // One whole frame as the editor runs it: window events, panels and edits, the engine's
    // frame, the panels on top, beforePresent (screenshots), then presenting.
    void RunFrame(Engine& engine, float dt, const std::function<void()>& beforePresent = {});

    // The window asked to close: ends at once, or asks first when edits are unsaved.
    void RequestClose();
    bool quit() const { return quit_; }

    void SetStatus(std::string message, bool error = false);
    const std::string& status() const { return status_; }
    bool statusIsError() const { return statusError_; }

    void FrameAll();
    // Width of the side panel in pixels (the view frames the terrain beside it).
    float panelWidth() const;
    // Where control point i is drawn, in drawable pixels (top-left origin).
    Vector2 ControlPointPixel(int index) const;

    // The actions behind the menu items and shortcuts.
    void Save();
    // Reopens the folder, dropping unsaved edits; AskReload asks first when there are some and
    // reloads at the start of the next frame.
    void Reload();
    void AskReload();
    void Undo();
    void Redo();
    void StartTestDrive();
    TestDrive& testDrive() { return testDrive_; }

    // Replaces the pointer the window reports (drawable pixels, left button) from the next
    // frame on, for tests and recorded sessions; nullopt returns to the real pointer.
    struct PointerInput {
        Vector2 pixel;
        bool leftDown = false;
    };
    void OverridePointer(std::optional<PointerInput> pointer) { pointerOverride_ = pointer; }

  private:
    enum class DragKind { None, Point, Clone };

    void HandleShortcuts();
    bool CanRun(EditorNeeds needs) const;
    void RunCommand(EditorCommand command);
    void StartPlacing();
    void HandleMouse();
    void DrawOverlay();
    void DrawMenuBar();
    void DrawPanel();
    void DrawAssets();
    void DrawEditablePanel();
    void DrawEndlessPanel();
    void DrawStatusBar();
    void DrawHelp();
    void DrawModals();
    void UpdateTitle();
    void Report(const Status& s, const std::string& success = {});

    // The point or clone under a pixel (drawable pixels), nearest first.
    struct Hit {
        EditorSelection what;
        Vector3 world;
    };
    std::optional<Hit> Pick(Vector2 pixel) const;
    Vector3 PointWorld(int index) const;
    Vector2 PointerPixel() const;
    float Scale() const;  // drawable pixels per ImGui unit

    void NudgeSelection(float dx, float dy);
    void DeleteSelection();
    void InsertAfterSelection();
    void CycleMode();
    void DuplicateSelection();
    void ScaleSelection(float factor);
    void OffsetSelection(float delta);
    void SelectNextPoint(int step);

    Window& window_;
    EditorAppSettings settings_;
    EditorView view_;
    std::unique_ptr<TerrainDocument> document_;
    TestDrive testDrive_;

    std::string status_;
    bool statusError_ = false;
    bool showHelp_ = false;
    bool quit_ = false;
    bool askQuit_ = false;
    bool askReload_ = false;
    bool reloadRequested_ = false;
    bool frameOnNextFrame_ = false;
    std::string title_;

    DragKind drag_ = DragKind::None;
    Vector3 grabOffset_;
    bool placing_ = false;
    int placeTemplate_ = 0;
    float placeZ_ = 0.5f;
    float placeOffset_ = 0.8f;
    std::string newTemplate_;
    std::optional<PointerInput> pointerOverride_;
};

}  // namespace gpr
