/*
 * Runs the terrain editor's window: it holds one open document, turns input into edits on it and
 * draws Dear ImGui panels and markers over the engine's picture. RunFrame drives a frame: it polls
 * events, BeginFrame applies a pending reload, handles keys and mouse and builds the UI, then the
 * engine renders and EndFrame paints the UI on top. Edits return a Status that Report turns into
 * the status line. Reloading and the unsaved-edits questions are flags raised in one place and
 * acted on later in the frame order. ImGui works in its own units and the view in framebuffer
 * pixels, with Scale() between them.
 */
#include "EditorApp.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "EditorLimits.h"
#include "EditorShortcuts.h"
#include "app/content/Decorations.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "terrain/geometry/PrefabRuleFields.h"
#include "terrain/runtime/EditableTerrainGenerator.h"
#include "terrain/runtime/EndlessTerrainGenerator.h"

namespace gpr {

namespace lim = editor_limits;

namespace {

// Packs an editor colour into ImGui's 32-bit format; the alpha is separate so that a marker can be
// drawn slightly transparent, as the unselected clones are with 220.
ImU32 Col(EditorColour c, uint8_t a = 255) {
    return IM_COL32(c.r, c.g, c.b, a);
}

// Larger than kHandleRadius, so a click that lands a little outside a drawn handle still picks it.
// Pick multiplies it by Scale() before comparing it with pixels.
constexpr float kPickRadius = 9.0f;    // ImGui units
constexpr float kHandleRadius = 5.0f;  // ImGui units
// DrawPanel uses this as it stands, because ImGui sizes are in units; panelWidth() gives the same
// width in pixels for the view.
constexpr float kPanelWidth = 340.0f;  // ImGui units
const ImVec4 kErrorText{1.0f, 0.45f, 0.4f, 1.0f};
const ImVec4 kDimText{0.65f, 0.65f, 0.65f, 1.0f};
const ImVec4 kModifiedText{1.0f, 0.85f, 0.4f, 1.0f};

// The order must match the values of ControlPointMode: the mode combo in DrawEditablePanel casts
// its index straight to the enum and back.
const char* kModeNames[] = {"Free", "Aligned", "Mirrored"};

// The separator goes before each name but the first, so {"a", "b"} gives "a, b" and an empty list
// gives an empty string.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

EditorApp::EditorApp(Window& window, EditorAppSettings settings)
    : window_(window), settings_(std::move(settings)) {
    // The ImGui context has to exist before its style, IO or backends are touched. The window's
    // OpenGL context must already be current on this thread, since the SDL backend is handed
    // whatever SDL_GL_GetCurrentContext returns.
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No imgui.ini in whatever folder the editor was started from.
    io.IniFilename = nullptr;
    // The same goes for the text file that ImGui's logging would otherwise write by default.
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 0.0f;
    ImGui_ImplSDL2_InitForOpenGL(window_.sdlWindow(), SDL_GL_GetCurrentContext());
    ImGui_ImplOpenGL3_Init("#version 330");
    // Window::PollEvents is what feeds ImGui: without this listener the panels would get no
    // clicks, wheel or typed text. The lambda captures nothing, so it holds no pointer to this
    // object.
    window_.AddEventListener([](const SDL_Event& e) { ImGui_ImplSDL2_ProcessEvent(&e); });
    // Esc deselects and stops placing; the window closes through the menu, Ctrl+Q or its frame.
    Application::ClaimEscape();
    view_.Create();
}

EditorApp::~EditorApp() {
    // Undoes the constructor: Escape is given back, then both backends shut down while the ImGui
    // context they store their data in is still alive. The context goes last.
    Application::ReleaseEscape();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// Takes ownership of the document and becomes its one holder; null is accepted and leaves the
// editor without a document.
void EditorApp::SetDocument(std::unique_ptr<TerrainDocument> document) {
    document_ = std::move(document);
    // A drag, the placing mode and the template index all refer to the previous document, so they
    // are cleared before the new one is used.
    drag_ = DragKind::None;
    placing_ = false;
    placeTemplate_ = 0;
    // Framing waits for the next BeginFrame, where ImGui::NewFrame has already run and the
    // framebuffer scale that panelWidth() reads is up to date.
    frameOnNextFrame_ = true;
    if (document_) {
        // The status line has room for one message, so the first load error wins, then the first
        // left-out item, and the plain "opened" text appears when there is neither.
        std::vector<std::string> errors = document_->LoadErrors();
        if (!errors.empty())
            SetStatus(errors.front(), true);
        else if (!document_->LeftOut().empty())
            SetStatus(document_->LeftOut().front(), true);
        else
            SetStatus("opened " + document_->folder());
    }
    UpdateTitle();
}

void EditorApp::SetStatus(std::string message, bool error) {
    status_ = std::move(message);
    statusError_ = error;
}

// The common end of an edit. A failure always replaces the status line, while a success without a
// text leaves the line alone, so a drag or a nudge that reports many times does not wipe an
// earlier message.
void EditorApp::Report(const Status& s, const std::string& success) {
    if (!s)
        SetStatus(s.error(), true);
    else if (!success.empty())
        SetStatus(success);
}

// Framebuffer pixels per ImGui unit, for example 2 on a display with doubled density. It falls
// back to 1 when ImGui reports zero or less, because callers also divide by it.
float EditorApp::Scale() const {
    const ImGuiIO& io = ImGui::GetIO();
    return io.DisplayFramebufferScale.x > 0.0f ? io.DisplayFramebufferScale.x : 1.0f;
}

float EditorApp::panelWidth() const {
    return kPanelWidth * Scale();
}

// ImGui gives the mouse in its own units and the view expects pixels: at scale 2 a mouse at (100,
// 50) becomes (200, 100).
Vector2 EditorApp::PointerPixel() const {
    const ImGuiIO& io = ImGui::GetIO();
    return {io.MousePos.x * Scale(), io.MousePos.y * Scale()};
}

// Control points are stored in the generator's local space, so they pass through its transform
// here. Without an editable generator the result is a default Vector3; the index itself is not
// checked.
Vector3 EditorApp::PointWorld(int index) const {
    EditableTerrainGenerator* g = document_ ? document_->editable() : nullptr;
    if (g == nullptr)
        return {};
    return g->transform().TransformPoint(g->GetControlPoint(index));
}

Vector2 EditorApp::ControlPointPixel(int index) const {
    return view_.WorldToPixel(PointWorld(index));
}

void EditorApp::FrameAll() {
    if (!document_ || !document_->built())
        return;
    // The box starts inside out, with the largest float as its minimum and the lowest as its
    // maximum, so the first point added sets both corners. While lo.x exceeds hi.x nothing has
    // been added.
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 hi{-lo.x, -lo.y};
    auto add = [&](const Vector3& p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    if (EditableTerrainGenerator* g = document_->editable()) {
        for (int i = 0; i < g->GetControlPointCount(); ++i)
            add(PointWorld(i));
        // The ground reaches below its surface line, so a point one terrain height under the
        // lowest one is added to bring the body into view. Without terrain data a depth of 1 is
        // used.
        const float depth = g->terrainData ? g->terrainData->height : 1.0f;
        add({lo.x, lo.y - depth, 0.0f});
    } else if (EndlessTerrainGenerator* g = document_->endless()) {
        const ChunkPool* pool = g->GetChunkPool();
        if (pool != nullptr) {
            for (const auto& chunk : pool->chunks) {
                for (const Vector3& p : chunk->points)
                    add(g->transform().TransformPoint(p));
            }
        }
        if (lo.x > hi.x) {
            add({});
            add({10.0f, 1.0f, 0.0f});
        }
        const float depth = g->terrainData ? g->terrainData->height : 1.0f;
        add({lo.x, lo.y - depth, 0.0f});
    }
    // With neither kind of generator the box is still inside out, and framing it would hand the
    // view meaningless corners.
    if (lo.x > hi.x)
        return;
    // The panel covers the left side of the window, so its width in pixels is passed along with
    // the box.
    view_.Frame(lo, hi, panelWidth());
}

// ---- frame ----------------------------------------------------------------------------------

void EditorApp::BeginFrame() {
    // The order in this function matters: both backends prepare first, then ImGui::NewFrame, then
    // changes to the document, then input, then drawing. Markers and panels therefore show the
    // edits and view moves that this frame's shortcuts and mouse made.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The override has to sit between the backend, which may write the mouse itself, and
    // ImGui::NewFrame, which works out clicks, drags and MouseDelta from these fields. It is given
    // in pixels, so it is divided by the scale.
    if (pointerOverride_) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = {pointerOverride_->pixel.x / Scale(), pointerOverride_->pixel.y / Scale()};
        io.MouseDown[0] = pointerOverride_->leftDown;
    }
    ImGui::NewFrame();
    // A reload replaces the document, so it happens here, before any panel holds on to it.
    if (reloadRequested_) {
        // The flag is cleared before reloading so that a folder that fails to open is tried once
        // and not again on each frame.
        reloadRequested_ = false;
        Reload();
    }
    // Placed after the reload, because SetDocument raises this flag and the new terrain is then
    // framed in the same frame.
    if (frameOnNextFrame_) {
        frameOnNextFrame_ = false;
        FrameAll();
    }
    // Poll gives a text when there is an ending to report. Whether it counts as an error is read
    // from its wording: a text containing "status" or "signal" is shown in the error colour, so
    // those words must stay in step with what Poll writes.
    if (std::optional<std::string> ended = testDrive_.Poll())
        SetStatus(*ended, ended->find("status") != std::string::npos ||
                              ended->find("signal") != std::string::npos);
    HandleShortcuts();
    HandleMouse();
    DrawOverlay();
    DrawMenuBar();
    DrawPanel();
    DrawStatusBar();
    DrawHelp();
    DrawModals();
    UpdateTitle();
}

void EditorApp::EndFrame() {
    // Called after the engine has drawn, so that the panels and markers land on top of the scene.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// One full turn of the main loop. dt goes to the engine alone; the editor's own code does not use
// it.
void EditorApp::RunFrame(Engine& engine, float dt, const std::function<void()>& beforePresent) {
    if (!window_.PollEvents())
        RequestClose();
    // The sky backdrop covers this; it shows only where nothing draws.
    window_.Clear(0.53f, 0.75f, 0.92f);
    BeginFrame();
    engine.Frame(dt);
    EndFrame();
    // The hook runs when scene and UI are both drawn but not yet swapped, so it can still read the
    // finished picture from the back buffer.
    if (beforePresent)
        beforePresent();
    window_.SwapBuffers();
}

// Does not close anything itself. With unsaved edits it raises the flag that makes DrawModals ask
// first, otherwise it sets quit_ at once. The window frame, the menu and the shortcut all come
// through here.
void EditorApp::RequestClose() {
    if (document_ && document_->modified())
        askQuit_ = true;
    else
        quit_ = true;
}

void EditorApp::UpdateTitle() {
    std::string title = "Terrain editor";
    if (document_) {
        title += " - " + document_->folder();
        if (document_->modified())
            title += " *";
    }
    // This runs on each frame, so SDL is called just when the text has changed, such as when the "
    // *" for unsaved edits appears or goes.
    if (title != title_) {
        title_ = title;
        SDL_SetWindowTitle(window_.sdlWindow(), title_.c_str());
    }
}

// ---- actions --------------------------------------------------------------------------------

void EditorApp::Save() {
    if (!document_)
        return;
    // A save in the middle of a drag closes that drag's undo step first, so it works on a finished
    // edit.
    document_->EndGesture();
    if (!document_->CanSave()) {
        // The first load error is the more useful explanation; the general text is for a document
        // that loaded without errors but has no asset that may be written.
        SetStatus("Save is disabled: " + (document_->LoadErrors().empty()
                                              ? std::string("no asset may be written")
                                              : document_->LoadErrors().front()),
                  true);
        return;
    }
    // The names are collected before saving, so that the message lists what had been modified when
    // the save began.
    std::vector<std::string> modified = document_->ModifiedAssets();
    if (modified.empty()) {
        SetStatus("nothing to save");
        return;
    }
    Report(document_->Save(), "saved " + JoinNames(modified));
}

void EditorApp::Reload() {
    if (!document_)
        return;
    // The folder name is copied because the document that holds it is destroyed on the next line,
    // before the folder is opened again.
    std::string folder = document_->folder();
    document_.reset();
    auto reopened = TerrainDocument::Open(folder);
    // When opening fails the editor stays without a document. This is why menus, panels and mouse
    // handling test document_ for null.
    if (!reopened) {
        SetStatus(reopened.error(), true);
        return;
    }
    SetDocument(std::move(reopened).value());
    // SetDocument has just put the first load error or left-out item in the status line; the
    // "reloaded" text may replace it only when there is none.
    if (document_->LoadErrors().empty() && document_->LeftOut().empty())
        SetStatus("reloaded " + folder);
}

// Raises a flag instead of reloading, because the buttons and menus that call it run while a panel
// still holds references into the document. BeginFrame does the work at the start of the next
// frame.
void EditorApp::AskReload() {
    if (!document_)
        return;
    if (document_->modified())
        askReload_ = true;
    else
        reloadRequested_ = true;
}

// Undo and Redo can be called without a document, unlike the selection commands further down,
// because they test for it themselves.
void EditorApp::Undo() {
    if (document_)
        Report(document_->Undo(), "undone");
}

void EditorApp::Redo() {
    if (document_)
        Report(document_->Redo(), "redone");
}

void EditorApp::StartTestDrive() {
    if (!document_)
        return;
    document_->EndGesture();
    // A level from the settings wins when it is above zero; otherwise the number is worked out
    // from the folder.
    const int level =
        settings_.level > 0 ? settings_.level : LevelNumberOfFolder(document_->folder());
    const std::string game = FindGameBinary(settings_.game);
    Status s = testDrive_.Start(*document_, game, level);
    if (s) {
        // The arguments, folder and store note are read only after a successful start, since
        // arguments()[2] needs a filled list.
        SetStatus("test drive: started " + testDrive_.arguments()[2] + " from " +
                  testDrive_.folder() + " on " + testDrive_.storeNote() +
                  "; its scores and coins are not kept");
    } else {
        SetStatus(s.error(), true);
    }
}

// This and the other selection commands down to SelectNextPoint use document_ without a test, so
// the caller must make sure a document is open. CanRun does that for shortcuts, provided the table
// gives the command a need that implies a document.
void EditorApp::NudgeSelection(float dx, float dy) {
    const EditorSelection& s = document_->selection();
    if (s.kind == EditorSelection::Kind::ControlPoint) {
        Vector3 p = document_->editable()->GetControlPoint(s.point);
        Report(document_->SetControlPoint(s.point, {p.x + dx, p.y + dy}));
    } else if (s.kind == EditorSelection::Kind::Clone) {
        EditableTerrainGenerator& g = *document_->editable();
        Vector3 p = g.GetPrefabCloneLocalPosition(s.prefab, s.clone);
        // A clone is not moved freely: dx changes its x along the terrain with z kept, while dy
        // changes its offset and not a y position. Each part is sent only when it is not zero, so
        // a sideways nudge makes no offset edit.
        if (dx != 0.0f)
            Report(document_->MoveClone(s.prefab, s.clone, p.x + dx, p.z));
        if (dy != 0.0f)
            Report(document_->SetCloneOffset(s.prefab, s.clone,
                                             g.GetPrefabCloneOffset(s.prefab, s.clone) + dy));
    }
}

void EditorApp::DeleteSelection() {
    // The selection is copied, not referenced, because the deletion below may change the
    // document's own selection while its indices are in use.
    const EditorSelection s = document_->selection();
    if (s.kind == EditorSelection::Kind::Clone) {
        Report(document_->DeleteClone(s.prefab, s.clone), "clone deleted");
    } else if (s.kind == EditorSelection::Kind::ControlPoint) {
        // A single control point cannot be taken out by itself: the whole curve it belongs to is
        // deleted.
        const Spline* spline = document_->editable()->GetSpline();
        Report(document_->DeleteCurve(spline->GetCurveIndex(s.point)), "curve deleted");
    }
}

void EditorApp::InsertAfterSelection() {
    const EditorSelection& s = document_->selection();
    // Without a selected point the new curve goes to the end. With one, it goes right behind that
    // point's curve: a point on curve 1 gives position 2.
    int at = document_->CurveCount();
    if (s.kind == EditorSelection::Kind::ControlPoint)
        at = document_->editable()->GetSpline()->GetCurveIndex(s.point) + 1;
    Report(document_->InsertCurve(at), "curve " + std::to_string(at) + " inserted");
}

void EditorApp::CycleMode() {
    const EditorSelection& s = document_->selection();
    if (s.kind != EditorSelection::Kind::ControlPoint)
        return;
    // Steps through the three modes by value and wraps, so 0, 1, 2 is followed by 0. It relies on
    // the enum having exactly the values 0 to 2.
    auto next = static_cast<ControlPointMode>(
        (static_cast<int>(document_->editable()->GetControlPointMode(s.point)) + 1) % 3);
    Report(document_->SetControlPointMode(s.point, next),
           std::string("mode ") + ControlPointModeName(next));
}

void EditorApp::DuplicateSelection() {
    const EditorSelection& s = document_->selection();
    if (s.kind == EditorSelection::Kind::Clone)
        Report(document_->DuplicateClone(s.prefab, s.clone), "clone duplicated");
}

void EditorApp::ScaleSelection(float factor) {
    const EditorSelection& s = document_->selection();
    if (s.kind != EditorSelection::Kind::Clone)
        return;
    Vector3 scale = document_->editable()->GetPrefabCloneLocalScale(s.prefab, s.clone);
    Report(document_->SetCloneScale(s.prefab, s.clone, scale * factor));
}

// Shares the vertical nudge, so with a control point selected the same command moves that point up
// or down instead of changing an offset.
void EditorApp::OffsetSelection(float delta) {
    NudgeSelection(0.0f, delta);
}

void EditorApp::SelectNextPoint(int step) {
    const int n = document_->ControlPointCount();
    if (n == 0)
        return;
    const EditorSelection& s = document_->selection();
    // With no point selected, stepping forward starts at the first point and stepping back starts
    // at the last.
    int i = s.kind == EditorSelection::Kind::ControlPoint ? s.point + step : (step > 0 ? 0 : n - 1);
    // In C++ the remainder of a negative number is negative, hence the added n. With 4 points,
    // stepping back from 0 gives -1, then -1 + 4 = 3; stepping forward from 3 gives 4, which wraps
    // to 0.
    i = ((i % n) + n) % n;
    Report(document_->Select(EditorSelection::ControlPoint(i)));
}

// ---- input ----------------------------------------------------------------------------------

namespace {

// Maps the shortcut table's own key names to SDL's, which the ImGui key test expects. Scancodes
// stand for key positions on a US layout, so a binding follows the place of the key and not the
// letter printed on it.
SDL_Scancode Scancode(EditorKey key) {
    using K = EditorKey;
    switch (key) {
        case K::F1:
            return SDL_SCANCODE_F1;
        case K::F5:
            return SDL_SCANCODE_F5;
        case K::C:
            return SDL_SCANCODE_C;
        case K::D:
            return SDL_SCANCODE_D;
        case K::F:
            return SDL_SCANCODE_F;
        case K::G:
            return SDL_SCANCODE_G;
        case K::I:
            return SDL_SCANCODE_I;
        case K::M:
            return SDL_SCANCODE_M;
        case K::Q:
            return SDL_SCANCODE_Q;
        case K::R:
            return SDL_SCANCODE_R;
        case K::S:
            return SDL_SCANCODE_S;
        case K::Y:
            return SDL_SCANCODE_Y;
        case K::Z:
            return SDL_SCANCODE_Z;
        case K::Escape:
            return SDL_SCANCODE_ESCAPE;
        case K::Tab:
            return SDL_SCANCODE_TAB;
        case K::Insert:
            return SDL_SCANCODE_INSERT;
        case K::Delete:
            return SDL_SCANCODE_DELETE;
        case K::Left:
            return SDL_SCANCODE_LEFT;
        case K::Right:
            return SDL_SCANCODE_RIGHT;
        case K::Up:
            return SDL_SCANCODE_UP;
        case K::Down:
            return SDL_SCANCODE_DOWN;
        case K::PageUp:
            return SDL_SCANCODE_PAGEUP;
        case K::PageDown:
            return SDL_SCANCODE_PAGEDOWN;
        case K::Equals:
            return SDL_SCANCODE_EQUALS;
        case K::KeypadPlus:
            return SDL_SCANCODE_KP_PLUS;
        case K::Minus:
            return SDL_SCANCODE_MINUS;
        case K::KeypadMinus:
            return SDL_SCANCODE_KP_MINUS;
    }
    // Reached by a value outside the enum. The switch has no default, so a compiler that checks
    // enum switches can point out a key added without a case.
    return SDL_SCANCODE_UNKNOWN;
}

// Either accepts both states. Otherwise the modifier must be exactly as wanted, so a binding that
// asks for Ctrl to be up does not fire while Ctrl is down, and one key can serve two commands.
bool Matches(Held wanted, bool held) {
    return wanted == Held::Either || (wanted == Held::Yes) == held;
}

}  // namespace

// Every binding of the shortcut table whose key was pressed, with its modifiers, runs its
// command where the table says it can.
void EditorApp::HandleShortcuts() {
    const ImGuiIO& io = ImGui::GetIO();
    // The loop does not stop at the first match, so two bindings that accept the same key and
    // modifiers would both run. CanRun is asked last, after the key and modifiers have matched.
    for (const EditorShortcut& shortcut : EditorShortcuts()) {
        for (const EditorBinding& b : shortcut.bindings) {
            if (ImGui::IsKeyPressed(Scancode(b.key), b.repeat) && Matches(b.ctrl, io.KeyCtrl) &&
                Matches(b.shift, io.KeyShift) && CanRun(shortcut.needs))
                RunCommand(b.command);
        }
    }
}

// Decides whether a command may run now. Anytime commands work even while a text field has the
// keyboard; the rest are held back then, so that typing a name does not also nudge or delete
// something.
bool EditorApp::CanRun(EditorNeeds needs) const {
    if (needs == EditorNeeds::Anytime)
        return true;
    if (ImGui::GetIO().WantCaptureKeyboard)
        return false;
    switch (needs) {
        case EditorNeeds::Anytime:
        case EditorNeeds::Keyboard:
            return true;
        case EditorNeeds::Document:
            return document_ != nullptr;
        case EditorNeeds::Endless:
            return document_ && document_->kind() == TerrainKind::Endless;
        case EditorNeeds::Editable:
            // Both an editable kind and a built generator are asked for, because commands that
            // edit points or clones dereference document_->editable() directly.
            return document_ && document_->kind() != TerrainKind::Endless && document_->built();
    }
    return false;
}

// Does no checks of its own: a command that touches document_ expects CanRun to have confirmed
// one.
void EditorApp::RunCommand(EditorCommand command) {
    // Held Shift makes the arrow nudges ten times as large, 1 unit instead of 0.1.
    const float step = ImGui::GetIO().KeyShift ? 1.0f : 0.1f;
    switch (command) {
        case EditorCommand::ToggleHelp:
            showHelp_ = !showHelp_;
            break;
        case EditorCommand::Quit:
            RequestClose();
            break;
        case EditorCommand::Save:
            Save();
            break;
        case EditorCommand::Reload:
            AskReload();
            break;
        case EditorCommand::Undo:
            Undo();
            break;
        case EditorCommand::Redo:
            Redo();
            break;
        case EditorCommand::TestDrive:
            StartTestDrive();
            break;
        case EditorCommand::FrameAll:
            FrameAll();
            break;
        case EditorCommand::Deselect:
            // Placing ends along with the selection; otherwise the next click on the terrain would
            // still add a clone.
            placing_ = false;
            Report(document_->Select(EditorSelection()));
            break;
        case EditorCommand::GenerateRandomSeed:
            Report(document_->GenerateWithRandomSeed(),
                   "seed " + std::to_string(document_->endless() != nullptr &&
                                                    document_->endless()->noiseData
                                                ? document_->endless()->noiseData->seed
                                                : 0));
            break;
        case EditorCommand::NudgeLeft:
            NudgeSelection(-step, 0.0f);
            break;
        case EditorCommand::NudgeRight:
            NudgeSelection(step, 0.0f);
            break;
        case EditorCommand::NudgeUp:
            NudgeSelection(0.0f, step);
            break;
        case EditorCommand::NudgeDown:
            NudgeSelection(0.0f, -step);
            break;
        case EditorCommand::NextPoint:
            SelectNextPoint(1);
            break;
        case EditorCommand::PreviousPoint:
            SelectNextPoint(-1);
            break;
        case EditorCommand::CycleMode:
            CycleMode();
            break;
        case EditorCommand::InsertCurve:
            InsertAfterSelection();
            break;
        case EditorCommand::DeleteSelection:
            DeleteSelection();
            break;
        case EditorCommand::DuplicateClone:
            DuplicateSelection();
            break;
        case EditorCommand::PlaceClones:
            StartPlacing();
            break;
        case EditorCommand::ScaleUp:
            ScaleSelection(1.1f);
            break;
        case EditorCommand::ScaleDown:
            // The inverse of the factor above, so one step up and one step down bring a clone
            // back: 1 becomes 1.1, then 1 again, apart from rounding. A factor of 0.9 would leave
            // 0.99.
            ScaleSelection(1.0f / 1.1f);
            break;
        case EditorCommand::RaiseOffset:
            OffsetSelection(0.1f);
            break;
        case EditorCommand::LowerOffset:
            OffsetSelection(-0.1f);
            break;
    }
}

void EditorApp::StartPlacing() {
    const EditorSelection& s = document_->selection();
    // A selected clone picks its own template; without one the last used index is kept. That index
    // can be out of date after templates were deleted, so it is compared with the count before
    // placing starts.
    if (s.kind == EditorSelection::Kind::Clone)
        placeTemplate_ = s.prefab;
    if (placeTemplate_ < document_->TemplateCount()) {
        placing_ = true;
        SetStatus("placing clones of template " + std::to_string(placeTemplate_) +
                  ": click on the terrain (Esc stops)");
    } else {
        SetStatus("no template to place: add one in the panel", true);
    }
}

std::optional<EditorApp::Hit> EditorApp::Pick(Vector2 pixel) const {
    if (!document_ || document_->editable() == nullptr)
        return std::nullopt;
    EditableTerrainGenerator& g = *document_->editable();
    // The radius is turned into pixels, and squared distances are compared to avoid a root. At
    // scale 2 it is 18 pixels, or 324 squared: a point 12 pixels off in both directions gives 288
    // and is hit, one 13 off gives 338 and is not.
    const float radius = kPickRadius * Scale();
    float best = radius * radius;
    std::optional<Hit> hit;
    auto consider = [&](const EditorSelection& what, const Vector3& world) {
        Vector2 p = view_.WorldToPixel(world);
        float dx = p.x - pixel.x;
        float dy = p.y - pixel.y;
        float d = dx * dx + dy * dy;
        // Because equal distances are accepted, the later of two points on the same spot wins,
        // which is also the one DrawOverlay draws on top.
        if (d <= best) {
            best = d;
            hit = Hit{what, world};
        }
    };
    for (int i = 0; i < g.GetControlPointCount(); ++i)
        consider(EditorSelection::ControlPoint(i), PointWorld(i));
    // Points win over clones standing on them: a clone is picked only where no point is.
    if (hit)
        return hit;
    const PrefabPool* pool = g.GetPrefabPool();
    for (size_t p = 0; p < pool->prefabs.size(); ++p) {
        const auto& clones = pool->prefabs[p]->clones;
        for (size_t c = 0; c < clones.size(); ++c) {
            // A clone that is not alive is passed over before its cloneObject is used, both here
            // and in DrawOverlay.
            if (!clones[c]->IsAlive())
                continue;
            consider(EditorSelection::Clone(static_cast<int>(p), static_cast<int>(c)),
                     clones[c]->cloneObject->transform().position());
        }
    }
    return hit;
}

void EditorApp::HandleMouse() {
    ImGuiIO& io = ImGui::GetIO();
    const Vector2 pointer = PointerPixel();
    // Panning and zooming work anywhere outside the panels.
    if (!io.WantCaptureMouse) {
        // The zero threshold starts panning with the first movement, instead of after ImGui's
        // usual drag distance. The delta is in ImGui units and the view pans in pixels.
        if (ImGui::IsMouseDragging(ImGuiMouseButton_Right, 0.0f) ||
            ImGui::IsMouseDragging(ImGuiMouseButton_Middle, 0.0f))
            view_.Pan({io.MouseDelta.x * Scale(), io.MouseDelta.y * Scale()});
        if (io.MouseWheel != 0.0f)
            view_.Zoom(std::pow(1.15f, io.MouseWheel), pointer);
    }
    if (!document_ || document_->editable() == nullptr)
        return;
    EditableTerrainGenerator& g = *document_->editable();
    const Vector3 pointerWorld = view_.PixelToWorld(pointer);

    // A running drag is handled before the test for the panels, so it goes on when the pointer
    // passes over one, and the release of the button is noticed there too.
    if (drag_ != DragKind::None) {
        if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
            drag_ = DragKind::None;
            // Closes the undo step, so that the moves between press and release are undone
            // together.
            document_->EndGesture();
            return;
        }
        // A pointer at rest makes no edit, so a plain click selects a point without changing it.
        if (io.MouseDelta.x == 0.0f && io.MouseDelta.y == 0.0f)
            return;
        const EditorSelection& s = document_->selection();
        Vector3 target = pointerWorld + grabOffset_;
        Vector3 local = g.transform().InverseTransformPoint(target);
        // The drag kind is compared with the current selection because a shortcut may have changed
        // it in mid-drag: Escape empties the selection, and the rest of that drag then edits
        // nothing.
        if (drag_ == DragKind::Point && s.kind == EditorSelection::Kind::ControlPoint)
            Report(document_->DragControlPoint(s.point, {local.x, local.y}));
        else if (drag_ == DragKind::Clone && s.kind == EditorSelection::Kind::Clone)
            Report(document_->DragClone(s.prefab, s.clone, local.x));
        return;
    }
    if (io.WantCaptureMouse || !ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        return;
    std::optional<Hit> hit = Pick(pointer);
    // While placing, a click adds a clone even on top of another clone, but a click on a control
    // point still selects and drags the point.
    if (placing_ && !(hit && hit->what.kind == EditorSelection::Kind::ControlPoint)) {
        // Just the pointer's x is used. Depth and offset come from the panel's "place z" and
        // "place offset" fields, so how high the click was makes no difference.
        Vector3 local = g.transform().InverseTransformPoint(pointerWorld);
        Status s = document_->AddClone(placeTemplate_, local.x, placeZ_, placeOffset_);
        if (s) {
            // The new clone is taken to be the last of its template, so its index is the count
            // minus one. Selecting it lets the panel and the nudge keys act on it at once.
            const int c = document_->CloneCount(placeTemplate_) - 1;
            (void)document_->Select(EditorSelection::Clone(placeTemplate_, c));
            SetStatus("clone placed at x " + std::to_string(local.x));
        } else {
            Report(s);
        }
        return;
    }
    if (!hit) {
        Report(document_->Select(EditorSelection()));
        return;
    }
    Report(document_->Select(hit->what));
    // Remembers how far the grabbed item lay from the pointer, so it does not jump on the first
    // move. An item at (5, 2) gripped at (4.9, 2.1) gives (0.1, -0.1), and moving the pointer to
    // (6, 3) takes it to (6.1, 2.9).
    grabOffset_ = hit->world - pointerWorld;
    grabOffset_.z = 0.0f;
    drag_ =
        hit->what.kind == EditorSelection::Kind::ControlPoint ? DragKind::Point : DragKind::Clone;
}

// ---- drawing --------------------------------------------------------------------------------

void EditorApp::DrawOverlay() {
    if (!document_ || document_->editable() == nullptr)
        return;
    EditableTerrainGenerator& g = *document_->editable();
    // The background list is drawn over the scene but beneath ImGui's windows, so the panels cover
    // the markers.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float inv = 1.0f / Scale();
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    // Marks whose centre is slightly outside the window are still drawn, so they slide off the
    // edge instead of vanishing while partly visible.
    const float margin = 20.0f;
    auto toUi = [&](const Vector3& world) {
        Vector2 p = view_.WorldToPixel(world);
        return ImVec2(p.x * inv, p.y * inv);
    };
    auto onScreen = [&](const ImVec2& p) {
        return p.x > -margin && p.y > -margin && p.x < size.x + margin && p.y < size.y + margin;
    };
    const EditorSelection& sel = document_->selection();
    const int n = g.GetControlPointCount();
    // Positions are worked out once for both passes below, the handle lines and the point markers.
    std::vector<ImVec2> pixels(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pixels[static_cast<size_t>(i)] = toUi(PointWorld(i));

    // The lines from each junction to its handles, then the clones, then the points on top.
    const ImU32 lineColour = IM_COL32(235, 235, 235, 200);
    // Each third point is a junction and its neighbours are its handles. With 7 points, junction 0
    // has handle 1, junction 3 has 2 and 4, and junction 6 has 5; the indices -1 and 7 fall
    // outside and are skipped.
    for (int j = 0; j < n; j += 3) {
        for (int h : {j - 1, j + 1}) {
            if (h < 0 || h >= n)
                continue;
            const ImVec2& a = pixels[static_cast<size_t>(j)];
            const ImVec2& b = pixels[static_cast<size_t>(h)];
            // One visible end is enough, so a handle line that runs off the screen keeps being
            // drawn.
            if (onScreen(a) || onScreen(b))
                dl->AddLine(a, b, lineColour, 1.5f);
        }
    }
    const PrefabPool* pool = g.GetPrefabPool();
    for (size_t p = 0; p < pool->prefabs.size(); ++p) {
        const auto& clones = pool->prefabs[p]->clones;
        for (size_t c = 0; c < clones.size(); ++c) {
            if (!clones[c]->IsAlive())
                continue;
            ImVec2 at = toUi(clones[c]->cloneObject->transform().position());
            if (!onScreen(at))
                continue;
            const bool selected =
                sel == EditorSelection::Clone(static_cast<int>(p), static_cast<int>(c));
            const float r = kHandleRadius + 3.0f;
            ImU32 colour = selected ? Col(kSelectedColour) : Col(kCloneMarkerColour, 220);
            dl->AddQuad({at.x, at.y - r}, {at.x + r, at.y}, {at.x, at.y + r}, {at.x - r, at.y},
                        colour, selected ? 3.0f : 1.5f);
        }
    }
    for (int i = 0; i < n; ++i) {
        const ImVec2& at = pixels[static_cast<size_t>(i)];
        if (!onScreen(at))
            continue;
        const bool selected = sel == EditorSelection::ControlPoint(i);
        const ImU32 outline = IM_COL32(20, 20, 20, 255);
        if (i % 3 == 0) {
            // The start is drawn a little larger than the other junctions, 7 units to a side from
            // its centre against 5.5, and keeps that size when the selection colour replaces its
            // own.
            const float r = i == 0 ? kHandleRadius + 2.0f : kHandleRadius + 0.5f;
            ImU32 fill = selected ? Col(kSelectedColour)
                                  : (i == 0 ? Col(kStartColour) : Col(kJunctionColour));
            dl->AddRectFilled({at.x - r - 1.0f, at.y - r - 1.0f},
                              {at.x + r + 1.0f, at.y + r + 1.0f}, outline);
            dl->AddRectFilled({at.x - r, at.y - r}, {at.x + r, at.y + r}, fill);
        } else {
            ImU32 fill = selected ? Col(kSelectedColour) : Col(kHandleColour);
            dl->AddCircleFilled(at, kHandleRadius + 1.0f, outline, 16);
            dl->AddCircleFilled(at, kHandleRadius, fill, 16);
        }
    }
    // The ring at the pointer shows that the next click will add a clone.
    if (placing_) {
        ImVec2 m = ImGui::GetIO().MousePos;
        dl->AddCircle(m, kHandleRadius + 4.0f, Col(kSelectedColour), 16, 2.0f);
    }
}

void EditorApp::DrawMenuBar() {
    if (!ImGui::BeginMainMenuBar())
        return;
    const bool doc = document_ != nullptr;
    if (ImGui::BeginMenu("File")) {
        // The key names here are only display text; the keys themselves are handled by
        // HandleShortcuts, so a changed binding has to be changed in both places.
        if (ImGui::MenuItem("Save", "Ctrl+S", false, doc && document_->CanSave()))
            Save();
        if (ImGui::MenuItem("Reload", "Ctrl+R", false, doc))
            AskReload();
        if (ImGui::MenuItem("Test drive", "F5", false,
                            doc && document_->kind() == TerrainKind::Editable))
            StartTestDrive();
        ImGui::Separator();
        if (ImGui::MenuItem("Quit", "Ctrl+Q"))
            RequestClose();
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Edit")) {
        if (ImGui::MenuItem("Undo", "Ctrl+Z", false, doc && document_->CanUndo()))
            Undo();
        if (ImGui::MenuItem("Redo", "Ctrl+Y", false, doc && document_->CanRedo()))
            Redo();
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("View")) {
        if (ImGui::MenuItem("Frame all", "F", false, doc))
            FrameAll();
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Help")) {
        // Given a pointer to the flag, the menu item toggles the help window itself and shows a
        // tick while it is open.
        ImGui::MenuItem("Shortcuts", "F1", &showHelp_);
        ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
}

void EditorApp::DrawAssets() {
    const std::vector<DocumentAsset>& assets = document_->assets();
    // The index is needed as well as the asset, because state().texts holds the current texts in
    // the same order.
    for (size_t i = 0; i < assets.size(); ++i) {
        const DocumentAsset& a = assets[i];
        if (!a.loaded) {
            ImGui::TextColored(kErrorText, "%s: did not load", a.label.c_str());
            ImGui::PushTextWrapPos(0.0f);
            ImGui::TextColored(kErrorText, "%s", a.error.c_str());
            ImGui::PopTextWrapPos();
            if (a.edited)
                ImGui::TextColored(kDimText, "  never written; Save skips it");
            continue;
        }
        // Modified means that the current text differs from the base text, so an edit that is
        // undone or set back by hand loses its mark.
        const bool modified = a.writable && document_->state().texts[i] != a.baseText;
        if (modified)
            ImGui::TextColored(kModifiedText, "%s (modified)", a.label.c_str());
        else if (a.edited && !a.writable)
            ImGui::TextColored(kDimText, "%s (read only: %s)", a.label.c_str(), a.note.c_str());
        else
            ImGui::Text("%s%s", a.label.c_str(), a.edited ? "" : " (not edited here)");
    }
    ImGui::PushTextWrapPos(0.0f);
    for (const std::string& message : document_->LeftOut())
        ImGui::TextColored(kErrorText, "left out: %s", message.c_str());
    ImGui::PopTextWrapPos();
}

void EditorApp::DrawPanel() {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const float menu = ImGui::GetFrameHeight();
    // DrawStatusBar computes its height with the same formula. The two must stay equal, or the
    // panel and the bar would overlap or leave a gap.
    const float statusHeight = ImGui::GetFrameHeightWithSpacing() + 4.0f;
    ImGui::SetNextWindowPos({vp->Pos.x, vp->Pos.y + menu}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({kPanelWidth, vp->Size.y - menu - statusHeight}, ImGuiCond_Always);
    ImGui::Begin("Terrain", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoTitleBar);
    // Room for the longest labels ("minRepeatDistance") beside the fields.
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x * 0.45f);
    if (!document_) {
        // The width pushed above has to be popped, and End called, on this early way out too;
        // ImGui's push and pop calls must balance within the window.
        ImGui::PopItemWidth();
        ImGui::TextWrapped("No terrain folder is open.");
        ImGui::End();
        return;
    }
    ImGui::TextWrapped("%s", document_->folder().c_str());
    ImGui::TextColored(kDimText, "%s terrain",
                       document_->kind() == TerrainKind::Editable ? "Editable" : "Endless");
    if (ImGui::CollapsingHeader("Files", ImGuiTreeNodeFlags_DefaultOpen))
        DrawAssets();
    // The condition is read once, before the button. A save triggered by the click therefore
    // cannot unbalance BeginDisabled and EndDisabled.
    ImGui::BeginDisabled(!document_->CanSave() || !document_->modified());
    if (ImGui::Button("Save"))
        Save();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Reload"))
        AskReload();
    ImGui::SameLine();
    ImGui::BeginDisabled(!document_->CanUndo());
    if (ImGui::Button("Undo"))
        Undo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!document_->CanRedo());
    if (ImGui::Button("Redo"))
        Redo();
    ImGui::EndDisabled();
    if (document_->kind() == TerrainKind::Editable) {
        ImGui::SameLine();
        ImGui::BeginDisabled(testDrive_.running() || !document_->built());
        if (ImGui::Button("Test drive"))
            StartTestDrive();
        ImGui::EndDisabled();
    }
    ImGui::Separator();
    // The panels below dereference their generator without a test, so they are drawn only for a
    // document that has been built.
    if (document_->built()) {
        if (document_->kind() == TerrainKind::Editable)
            DrawEditablePanel();
        else
            DrawEndlessPanel();
    }
    ImGui::PopItemWidth();
    ImGui::End();
}

namespace {

// A DragFloat whose whole drag is one undo step; apply gets every new value.
template <typename Apply>
void GestureFloat(TerrainDocument& doc, const char* label, float value, float speed, float lo,
                  float hi, Apply apply, const char* format = "%.3f") {
    float v = value;
    const bool changed = ImGui::DragFloat(label, &v, speed, lo, hi, format);
    if (ImGui::IsItemActivated())
        doc.BeginGesture();
    if (changed)
        apply(v);
    if (ImGui::IsItemDeactivated())
        doc.EndGesture();
}

// The whole-number twin of GestureFloat, with the same order of begin, apply and end.
template <typename Apply>
void GestureInt(TerrainDocument& doc, const char* label, int value, float speed, int lo, int hi,
                Apply apply) {
    int v = value;
    const bool changed = ImGui::DragInt(label, &v, speed, lo, hi);
    if (ImGui::IsItemActivated())
        doc.BeginGesture();
    if (changed)
        apply(v);
    if (ImGui::IsItemDeactivated())
        doc.EndGesture();
}

}  // namespace

void EditorApp::DrawEditablePanel() {
    TerrainDocument& doc = *document_;
    EditableTerrainGenerator& g = *doc.editable();
    // A copy, so that the kind and the index stay the same throughout this section even if an edit
    // in it changes the document's selection.
    const EditorSelection sel = doc.selection();
    const float k = lim::kMaxCoordinate;
    if (ImGui::CollapsingHeader("Spline", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::Text("%d curves, %d control points", doc.CurveCount(), doc.ControlPointCount());
        const Vector3 origin = g.transform().position();
        if (origin.x != 0.0f || origin.y != 0.0f) {
            ImGui::PushTextWrapPos(0.0f);
            ImGui::TextColored(kModifiedText,
                               "The start is moved by (%.2f, %.2f). The level places the terrain "
                               "at its origin, so there the rest of it lies that much the other "
                               "way.",
                               origin.x, origin.y);
            ImGui::PopTextWrapPos();
        }
        if (sel.kind == EditorSelection::Kind::ControlPoint) {
            const int i = sel.point;
            const int curve = g.GetSpline()->GetCurveIndex(i);
            ImGui::Text("Point %d: %s of curve %d", i,
                        i == 0 ? "the start" : (i % 3 == 0 ? "junction" : "handle"), curve);
            Vector3 p = g.GetControlPoint(i);
            // Each field changes one coordinate and reads the other from the generator at the
            // moment of the edit, so no stale value is written back.
            GestureFloat(doc, "x", p.x, 0.05f, -k, k, [&](float v) {
                Report(doc.DragControlPoint(i, {v, g.GetControlPoint(i).y}));
            });
            GestureFloat(doc, "y", p.y, 0.05f, -k, k, [&](float v) {
                Report(doc.DragControlPoint(i, {g.GetControlPoint(i).x, v}));
            });
            int mode = static_cast<int>(g.GetControlPointMode(i));
            if (ImGui::Combo("mode", &mode, kModeNames, 3))
                Report(doc.SetControlPointMode(i, static_cast<ControlPointMode>(mode)));
            if (ImGui::Button("Insert curve after"))
                InsertAfterSelection();
            ImGui::SameLine();
            ImGui::BeginDisabled(doc.CurveCount() < 2);
            if (ImGui::Button("Delete curve"))
                DeleteSelection();
            ImGui::EndDisabled();
        } else {
            ImGui::TextColored(kDimText, "Click a point to edit it.");
        }
        // Always adds at the end, whatever is selected: with 3 curves the new one is inserted at
        // position 3.
        if (ImGui::Button("Append curve"))
            Report(doc.InsertCurve(doc.CurveCount()), "curve appended");
    }
    if (ImGui::CollapsingHeader("Templates and clones", ImGuiTreeNodeFlags_DefaultOpen)) {
        const PrefabPool& pool = *g.GetPrefabPool();
        // The count is asked again on each pass, because the Delete button below can shorten the
        // list during the loop. After that button the loop body no longer uses the prefab it
        // started with.
        for (int t = 0; t < doc.TemplateCount(); ++t) {
            const Prefab& prefab = *pool.prefabs[static_cast<size_t>(t)];
            ImGui::PushID(t);
            const std::string name = prefab.GetTemplateName().name;
            // A template without a prefab has no clones to show, so the number of records kept for
            // it is shown instead, and there is no Place button for it.
            if (!prefab.prefabToClone) {
                ImGui::TextColored(kErrorText, "%d %s: unknown to the game (%zu records kept)", t,
                                   name.empty() ? "(none)" : name.c_str(),
                                   prefab.missingData.clonesData.size());
            } else {
                ImGui::Text("%d %s: %d clones", t, name.c_str(), doc.CloneCount(t));
                ImGui::SameLine();
                if (ImGui::SmallButton(placing_ && placeTemplate_ == t ? "Placing" : "Place")) {
                    placeTemplate_ = t;
                    placing_ = true;
                    SetStatus("placing clones of " + name + ": click on the terrain (Esc stops)");
                }
            }
            ImGui::SameLine();
            if (ImGui::SmallButton("Delete"))
                Report(doc.DeleteTemplate(t), "template deleted");
            ImGui::PopID();
        }
        ImGui::SetNextItemWidth(150.0f);
        ImGui::InputText("##template", &newTemplate_);
        ImGui::SameLine();
        // The game's pickups and decorations, to pick from instead of typing.
        if (ImGui::BeginCombo("##known", "", ImGuiComboFlags_NoPreview)) {
            std::vector<std::string> known{"Coin", "Fuel"};
            for (const std::string& d : DecorationNames())
                known.push_back(d);
            for (const std::string& name : known) {
                if (ImGui::Selectable(name.c_str(), name == newTemplate_))
                    newTemplate_ = name;
            }
            ImGui::EndCombo();
        }
        ImGui::SameLine();
        if (ImGui::Button("Add template"))
            Report(doc.AddTemplate(newTemplate_), "template " + newTemplate_ + " added");
        // These two fields belong to the editor and not to the document, so they need no undo
        // step. HandleMouse passes them to AddClone.
        ImGui::DragFloat("place z", &placeZ_, 0.05f, 0.0f, g.terrainData->width, "%.2f");
        ImGui::DragFloat("place offset", &placeOffset_, 0.05f, -lim::kMaxOffset, lim::kMaxOffset,
                         "%.2f");
        if (placing_ && ImGui::Button("Stop placing"))
            placing_ = false;
    }
    // The selection may have gone with an edit above.
    const EditorSelection now = doc.selection();
    if (now.kind == EditorSelection::Kind::Clone &&
        ImGui::CollapsingHeader("Selected clone", ImGuiTreeNodeFlags_DefaultOpen)) {
        // The lambdas below use these fixed indices. Duplicate and Delete come last in the
        // section, so nothing after them relies on indices they may have made invalid.
        const int t = now.prefab;
        const int c = now.clone;
        ImGui::Text("Clone %d of template %d", c, t);
        Vector3 p = g.GetPrefabCloneLocalPosition(t, c);
        GestureFloat(doc, "x", p.x, 0.05f, -k, k, [&](float v) { Report(doc.DragClone(t, c, v)); });
        GestureFloat(doc, "z", p.z, 0.02f, 0.0f, g.terrainData->width, [&](float v) {
            Report(doc.MoveClone(t, c, g.GetPrefabCloneLocalPosition(t, c).x, v));
        });
        GestureFloat(doc, "offset", g.GetPrefabCloneOffset(t, c), 0.02f, -lim::kMaxOffset,
                     lim::kMaxOffset, [&](float v) { Report(doc.SetCloneOffset(t, c, v)); });
        Vector3 s = g.GetPrefabCloneLocalScale(t, c);
        // ImGui treats the three fields as one group, so the gesture covers them together. It is
        // written out here because GestureFloat handles a single value.
        float scale[3] = {s.x, s.y, s.z};
        const bool changed =
            ImGui::DragFloat3("scale", scale, 0.01f, lim::kMinScale, lim::kMaxScale, "%.2f");
        if (ImGui::IsItemActivated())
            doc.BeginGesture();
        if (changed)
            Report(doc.SetCloneScale(t, c, {scale[0], scale[1], scale[2]}));
        if (ImGui::IsItemDeactivated())
            doc.EndGesture();
        if (ImGui::Button("Duplicate"))
            DuplicateSelection();
        ImGui::SameLine();
        if (ImGui::Button("Delete clone"))
            DeleteSelection();
    }
}

void EditorApp::DrawEndlessPanel() {
    TerrainDocument& doc = *document_;
    EndlessTerrainGenerator& g = *doc.endless();
    if (ImGui::CollapsingHeader("Noise", ImGuiTreeNodeFlags_DefaultOpen)) {
        int seed = g.noiseData->seed;
        // The flag holds the value back until Enter is pressed, so the numbers passed through
        // while typing a seed are not applied one after the other.
        if (ImGui::InputInt("seed", &seed, 1, 100, ImGuiInputTextFlags_EnterReturnsTrue))
            Report(doc.SetSeed(seed));
        if (ImGui::Button("Generate with random seed"))
            Report(doc.GenerateWithRandomSeed(), "seed " + std::to_string(g.noiseData->seed));
        GestureFloat(
            doc, "frequency", g.noiseData->frequency, 0.001f, -lim::kMaxFrequency,
            lim::kMaxFrequency, [&](float v) { Report(doc.SetFrequency(v)); }, "%.4f");
        GestureFloat(doc, "amplitude", g.noiseData->amplitude, 0.05f, -lim::kMaxAmplitude,
                     lim::kMaxAmplitude, [&](float v) { Report(doc.SetAmplitude(v)); });
    }
    if (ImGui::CollapsingHeader("Preview", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::TextColored(kDimText, "Scene fields of the generator; no asset holds them.");
        // The lower limit keeps at least two segments in a chunk: with a segment length of 0.5 the
        // field stops at 1.
        GestureFloat(doc, "chunkLength", g.chunkLength, 0.05f, 2.0f * g.terrainData->segmentsLength,
                     lim::kMaxChunkLength, [&](float v) { Report(doc.SetChunkLength(v)); });
        GestureInt(doc, "previewChunks", g.previewChunks, 0.1f, 1, lim::kMaxPreviewChunks,
                   [&](int v) { Report(doc.SetPreviewChunks(v)); });
        const ChunkPool* pool = g.GetChunkPool();
        if (pool != nullptr && !pool->chunks.empty())
            ImGui::Text("%d chunks to x %.2f", pool->GetChunksCount(), pool->GetEndPoint().x);
    }
    if (ImGui::CollapsingHeader("Placement rules", ImGuiTreeNodeFlags_DefaultOpen)) {
        for (int e = 0; e < doc.PlacementCount(); ++e) {
            // The tree nodes below share the id "rule", so the entry's index is pushed to tell
            // them apart.
            ImGui::PushID(e);
            const PrefabPool* prefabs = g.GetPrefabPool();
            // Rules and templates are matched by index, and there may be more rule entries than
            // templates; an entry beyond the list gets an empty name.
            std::string name =
                e < static_cast<int>(prefabs->prefabs.size())
                    ? prefabs->prefabs[static_cast<size_t>(e)]->GetTemplateName().name
                    : std::string();
            const DocumentAsset* rule = doc.RuleAsset(e);
            if (rule == nullptr) {
                ImGui::Text("%d %s: no rule", e, name.c_str());
                // The skipped entry has to pop its id as well, otherwise the ids of the entries
                // after it would be nested in it.
                ImGui::PopID();
                continue;
            }
            if (ImGui::TreeNodeEx("rule", ImGuiTreeNodeFlags_DefaultOpen, "%d %s: %s", e,
                                  name.c_str(), rule->label.c_str())) {
                if (!rule->writable)
                    ImGui::TextColored(kDimText, "read only: %s", rule->note.c_str());
                ImGui::BeginDisabled(!rule->writable);
                // Holding the shared pointer keeps this rule alive while its fields are drawn,
                // whatever an edit in the loop does to the generator's own reference.
                std::shared_ptr<PrefabRule> r = g.GetrefabRule(e);
                for (const PrefabRuleField& f : kPrefabRuleFields) {
                    // ImGui needs a null-terminated label, so the field name is copied into a
                    // string that lives as long as the widget calls. The inner name hides the
                    // template's name on purpose of the edit calls, which take the field's name.
                    const std::string label(f.name);
                    const char* name = label.c_str();
                    const FieldBound& b = f.editor;
                    // The visitor gets a copy of the field, and its type picks the widget: a
                    // checkbox for bool, a whole-number drag for int32_t and a float drag
                    // otherwise. Changing the copy does nothing to the rule; the new value goes
                    // through SetRuleField.
                    VisitPrefabRuleField(f, *r, [&](auto value) {
                        using V = decltype(value);
                        if constexpr (std::is_same_v<V, bool>) {
                            // A checkbox changes in a single click, so it needs no gesture.
                            // SetRuleField takes a number, hence 1 and 0 for true and false.
                            if (ImGui::Checkbox(name, &value))
                                Report(doc.SetRuleField(e, name, value ? 1.0 : 0.0));
                        } else if constexpr (std::is_same_v<V, int32_t>) {
                            GestureInt(doc, name, value, 0.1f, static_cast<int>(b.lo),
                                       static_cast<int>(b.hi),
                                       [&](int v) { Report(doc.SetRuleField(e, name, v)); });
                        } else {
                            GestureFloat(doc, name, value, 0.05f, b.lo, b.hi,
                                         [&](float v) { Report(doc.SetRuleField(e, name, v)); });
                        }
                    });
                }
                ImGui::EndDisabled();
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
    }
}

void EditorApp::DrawStatusBar() {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const float h = ImGui::GetFrameHeightWithSpacing() + 4.0f;
    ImGui::SetNextWindowPos({vp->Pos.x, vp->Pos.y + vp->Size.y - h}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({vp->Size.x, h}, ImGuiCond_Always);
    ImGui::Begin("##status", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
    std::string right;
    if (document_) {
        // An open gesture is shown first, ahead of the modified names and the "no unsaved edits"
        // text.
        if (document_->inGesture())
            right = "editing...";
        else if (document_->modified())
            right = "modified: " + JoinNames(document_->ModifiedAssets());
        else
            right = "no unsaved edits";
        if (testDrive_.running())
            right += "  |  test drive running";
    }
    right += "  |  F1 help";
    const float rightWidth = ImGui::CalcTextSize(right.c_str()).x;
    // The messages can hold file names and error texts, so they are printed through "%s" or
    // unformatted; a percent sign in them would otherwise be read as a format.
    if (statusError_)
        ImGui::TextColored(kErrorText, "%s", status_.c_str());
    else
        ImGui::TextUnformatted(status_.c_str());
    // Right-aligns the second text with a 12 unit margin: in a window 1280 wide a text of 200
    // starts at 1068. When it does not fit, the offset becomes 0, which ImGui takes as "directly
    // after the previous item".
    ImGui::SameLine(std::max(ImGui::GetWindowWidth() - rightWidth - 12.0f, 0.0f));
    ImGui::TextColored(kDimText, "%s", right.c_str());
    ImGui::End();
}

void EditorApp::DrawHelp() {
    if (!showHelp_)
        return;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot (1, 0) makes this the window's upper right corner, 20 units from the right edge.
    // It applies only when the window appears, so the user can move it afterwards.
    ImGui::SetNextWindowPos({vp->Pos.x + vp->Size.x - 20.0f, vp->Pos.y + 40.0f},
                            ImGuiCond_Appearing, {1.0f, 0.0f});
    ImGui::SetNextWindowSize({520.0f, 0.0f}, ImGuiCond_Appearing);
    if (ImGui::Begin("Help: shortcuts", &showHelp_)) {
        if (ImGui::BeginTable("shortcuts", 2, ImGuiTableFlags_RowBg)) {
            // The rows come from the same table that HandleShortcuts reads, so a shortcut added
            // there shows up here by itself.
            for (const EditorShortcut& s : EditorShortcuts()) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(s.keys);
                ImGui::TableNextColumn();
                ImGui::TextWrapped("%s", s.action);
            }
            ImGui::EndTable();
        }
        ImGui::TextColored(kDimText, "Junctions are squares (the start green), handles circles,");
        ImGui::TextColored(kDimText, "clones diamonds; the selection is magenta.");
    }
    // ImGui wants End after Begin even when Begin returned false for a collapsed window, so it
    // stands outside the condition.
    ImGui::End();
}

void EditorApp::DrawModals() {
    // ImGui finds a popup by its id within the current window, so it must be opened from the same
    // place that draws it. The buttons and menus therefore only raise a flag, which is cleared
    // here so that the popup is opened once.
    if (askQuit_) {
        ImGui::OpenPopup("Unsaved edits");
        askQuit_ = false;
    }
    if (askReload_) {
        ImGui::OpenPopup("Reload");
        askReload_ = false;
    }
    if (ImGui::BeginPopupModal("Unsaved edits", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Text("Unsaved edits in %s.", JoinNames(document_->ModifiedAssets()).c_str());
        if (ImGui::Button("Save and quit")) {
            Save();
            // Save reports its outcome through the status line, so the error flag tells whether it
            // worked. After a failure the editor stays open, and the popup closes so that the
            // message can be read.
            if (!statusError_)
                quit_ = true;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Quit without saving")) {
            quit_ = true;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel"))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopupModal("Reload", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Text("Reloading drops the unsaved edits in %s.",
                    document_ ? JoinNames(document_->ModifiedAssets()).c_str() : "");
        if (ImGui::Button("Reload")) {
            // The document is not replaced here but at the start of the next BeginFrame, once this
            // frame's panels are finished with it.
            reloadRequested_ = true;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel"))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

}  // namespace gpr
