// The terrain editor's costs on a long editable terrain (400 curves, 1,200 units, 800 clones):
// one drag step (the generator's SetControlPoint, regenerating the chunks it touches and
// re-seating their clones), the same step straight on the generator, one finished edit with
// its undo snapshot, and the editor's whole frame at 1280x720 in a real window (run under
// xvfb-run -a: software OpenGL).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "EditorApp.h"
#include "TerrainDocument.h"
#include "platform/app/Window.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WindowRenderer.h"
#include "platform/scene/Engine.h"
#include "terrain/runtime/EditableTerrainGenerator.h"

namespace gpr {
namespace {

constexpr int kCurves = 400;
constexpr int kClonesPerCurve = 2;

// A folder holding a long wavy terrain with coins along it; removed with the object.
class LongTerrainFolder {
  public:
    LongTerrainFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "gpr-editor-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
        std::filesystem::copy(std::string(GPR_DATA_DIR) + "/terrain/editable/terrain.json",
                              path_ + "/terrain.json");
        std::ofstream spline(path_ + "/spline.json");
        spline << "{\"type\": \"SplineData\", \"controlPoints\": [";
        for (int i = 0; i <= 3 * kCurves; ++i) {
            const float x = static_cast<float>(i);
            const float y = (i / 3) % 2 == 0 ? 0.0f : 1.5f;
            spline << (i ? ", " : "") << "[" << x << ", " << y << ", 0]";
        }
        spline << "], \"controlPointModes\": [";
        for (int k = 0; k <= kCurves; ++k)
            spline << (k ? ", " : "") << (k % 3);
        spline << "]}\n";
        std::ofstream prefabs(path_ + "/prefabs.json");
        prefabs << "{\"type\": \"PrefabPoolData\", \"prefabsData\": [{\"prefabToClone\": "
                   "\"Coin\", \"clonesData\": [";
        for (int c = 0; c < kCurves * kClonesPerCurve; ++c) {
            prefabs << (c ? ", " : "") << "{\"position\": [" << 0.75f + 1.5f * c
                    << ", 0, 0.5], \"rotation\": [0, 0, 0, 1], \"scale\": [1, 1, 1], "
                       "\"offset\": 0.8}";
        }
        prefabs << "]}]}\n";
    }
    ~LongTerrainFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

std::unique_ptr<TerrainDocument> OpenLong(benchmark::State& state, const LongTerrainFolder& f) {
    auto opened = TerrainDocument::Open(f.path());
    if (!opened || !opened.value()->built()) {
        state.SkipWithError(opened ? opened.value()->LoadErrors().front().c_str()
                                   : opened.error().c_str());
        return nullptr;
    }
    return std::move(opened).value();
}

// A junction in the middle of the terrain, moved up and down as a drag does each frame.
constexpr int kDragged = 3 * (kCurves / 2);

void BM_DragStep(benchmark::State& state) {
    Engine engine;
    LongTerrainFolder folder;
    auto doc = OpenLong(state, folder);
    if (!doc)
        return;
    const Vector3 p = doc->editable()->GetControlPoint(kDragged);
    int k = 0;
    for (auto _ : state) {
        const float dy = (k++ % 2 == 0) ? 0.25f : -0.25f;
        Status s = doc->DragControlPoint(kDragged, {p.x, p.y + dy});
        benchmark::DoNotOptimize(s);
    }
    doc->EndGesture();
    state.counters["curves"] = kCurves;
    state.counters["clones"] = kCurves * kClonesPerCurve;
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

// The same step without the editor: the generator's own cost.
void BM_GeneratorSetControlPoint(benchmark::State& state) {
    Engine engine;
    LongTerrainFolder folder;
    auto doc = OpenLong(state, folder);
    if (!doc)
        return;
    EditableTerrainGenerator& g = *doc->editable();
    const Vector3 p = g.GetControlPoint(kDragged);
    int k = 0;
    for (auto _ : state) {
        const float dy = (k++ % 2 == 0) ? 0.25f : -0.25f;
        g.SetControlPoint(kDragged, {p.x, p.y + dy});
    }
}
BENCHMARK(BM_GeneratorSetControlPoint)->Unit(benchmark::kMicrosecond);

// A finished edit (a nudge, a panel field): the step plus the undo snapshot of both assets.
void BM_EditWithUndoSnapshot(benchmark::State& state) {
    Engine engine;
    LongTerrainFolder folder;
    auto doc = OpenLong(state, folder);
    if (!doc)
        return;
    const Vector3 p = doc->editable()->GetControlPoint(kDragged);
    int k = 0;
    for (auto _ : state) {
        const float dy = (k++ % 2 == 0) ? 0.25f : -0.25f;
        Status s = doc->SetControlPoint(kDragged, {p.x, p.y + dy});
        benchmark::DoNotOptimize(s);
    }
    state.counters["snapshotBytes"] = static_cast<double>(doc->state().Bytes());
}
BENCHMARK(BM_EditWithUndoSnapshot)->Unit(benchmark::kMicrosecond);

// The editor's frame in a window: panels, handles, the engine's frame, drawing, presenting,
// and the GPU done. Framed on the whole terrain, then zoomed to the part an author works on.
void BM_EditorFrame1280x720(benchmark::State& state) {
    Engine engine;
    Window::Settings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.vsync = false;
    settings.resizable = false;
    auto opened = Window::Open(settings);
    if (!opened) {
        state.SkipWithError(("no window: " + opened.error()).c_str());
        return;
    }
    std::unique_ptr<Window> window = std::move(opened).value();
    if (Status gl = AttachWindowRenderer(engine, *window); !gl) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    LongTerrainFolder folder;
    {
        EditorApp app(*window, EditorAppSettings{});
        auto doc = OpenLong(state, folder);
        if (!doc)
            return;
        (void)doc->Select(EditorSelection::ControlPoint(kDragged));
        app.SetDocument(std::move(doc));
        for (int i = 0; i < 10; ++i)
            app.RunFrame(engine, 1.0f / 60.0f);
        if (state.range(0) == 1) {
            app.view().Zoom(20.0f, app.ControlPointPixel(kDragged));
            for (int i = 0; i < 10; ++i)
                app.RunFrame(engine, 1.0f / 60.0f);
        }
        for (auto _ : state) {
            app.RunFrame(engine, 1.0f / 60.0f);
            glFinish();
        }
        state.counters["drawCalls"] = RenderSystem::Get().stats().backend.drawCalls;
    }
}
BENCHMARK(BM_EditorFrame1280x720)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

}  // namespace
}  // namespace gpr
