// The terrain editor's costs on the longest level terrain (the shipped level whose ground
// reaches furthest): one drag step (the generator's SetControlPoint, regenerating the chunks it
// touches and re-seating their clones), the same step straight on the generator, one finished
// edit with its undo snapshot, and the editor's whole frame at 1280x720 in a real window (run
// under xvfb-run -a: software OpenGL).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "EditorApp.h"
#include "EditorScript.h"
#include "TerrainDocument.h"
#include "platform/app/Window.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WindowRenderer.h"
#include "platform/scene/Engine.h"
#include "terrain/runtime/EditableTerrainGenerator.h"

namespace gpr {
namespace {

// A private copy of the longest shipped level's folder (so nothing can touch data/); removed
// with the object. Empty path when no level opens.
class LongTerrainFolder {
  public:
    LongTerrainFolder() {
        float longest = -1.0f;
        std::string source;
        for (int n = 1; n <= 10; ++n) {
            const std::string folder =
                std::string(GPR_DATA_DIR) + "/levels/level" + std::to_string(n);
            auto doc = TerrainDocument::Open(folder);
            if (!doc || !doc.value()->built())
                continue;
            const EditableTerrainGenerator& g = *doc.value()->editable();
            const float end = g.GetControlPoint(g.GetControlPointCount() - 1).x;
            if (end > longest) {
                longest = end;
                source = folder;
            }
        }
        if (source.empty())
            return;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "gpr-editor-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        path_ = pattern + "/" + std::filesystem::path(source).filename().string();
        std::filesystem::copy(source, path_, std::filesystem::copy_options::recursive);
    }
    ~LongTerrainFolder() {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(std::filesystem::path(path_).parent_path(), ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

std::unique_ptr<TerrainDocument> OpenLong(benchmark::State& state, const LongTerrainFolder& f) {
    if (f.path().empty()) {
        state.SkipWithError("no level under data/levels opens");
        return nullptr;
    }
    auto opened = TerrainDocument::Open(f.path());
    if (!opened || !opened.value()->built()) {
        state.SkipWithError(opened ? opened.value()->LoadErrors().front().c_str()
                                   : opened.error().c_str());
        return nullptr;
    }
    return std::move(opened).value();
}

// A junction in the middle of the terrain, moved up and down as a drag does each frame.
int MiddleJunction(const TerrainDocument& doc) {
    return 3 * (doc.CurveCount() / 2);
}

// What the terrain holds, beside the timings.
void Describe(benchmark::State& state, const TerrainDocument& doc) {
    state.counters["curves"] = doc.CurveCount();
    int clones = 0;
    for (int t = 0; t < doc.TemplateCount(); ++t)
        clones += doc.CloneCount(t);
    state.counters["clones"] = clones;
}

void BM_DragStep(benchmark::State& state) {
    Engine engine;
    LongTerrainFolder folder;
    auto doc = OpenLong(state, folder);
    if (!doc)
        return;
    const int dragged = MiddleJunction(*doc);
    const Vector3 p = doc->editable()->GetControlPoint(dragged);
    int k = 0;
    for (auto _ : state) {
        const float dy = (k++ % 2 == 0) ? 0.25f : -0.25f;
        Status s = doc->DragControlPoint(dragged, {p.x, p.y + dy});
        benchmark::DoNotOptimize(s);
    }
    doc->EndGesture();
    Describe(state, *doc);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

// The same step without the editor: the generator's own cost.
void BM_GeneratorSetControlPoint(benchmark::State& state) {
    Engine engine;
    LongTerrainFolder folder;
    auto doc = OpenLong(state, folder);
    if (!doc)
        return;
    const int dragged = MiddleJunction(*doc);
    EditableTerrainGenerator& g = *doc->editable();
    const Vector3 p = g.GetControlPoint(dragged);
    int k = 0;
    for (auto _ : state) {
        const float dy = (k++ % 2 == 0) ? 0.25f : -0.25f;
        g.SetControlPoint(dragged, {p.x, p.y + dy});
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
    const int dragged = MiddleJunction(*doc);
    const Vector3 p = doc->editable()->GetControlPoint(dragged);
    int k = 0;
    for (auto _ : state) {
        const float dy = (k++ % 2 == 0) ? 0.25f : -0.25f;
        Status s = doc->SetControlPoint(dragged, {p.x, p.y + dy});
        benchmark::DoNotOptimize(s);
    }
    state.counters["snapshotBytes"] = static_cast<double>(doc->state().Bytes());
}
BENCHMARK(BM_EditWithUndoSnapshot)->Unit(benchmark::kMicrosecond);

// A script of N lines applied to the long terrain, as --script does (the terrain opened afresh
// for each run, outside the timing): clone-add lines (arg 0) or curves appended at the end
// (arg 1). The time per line stays flat as N grows when a run is linear in its lines.
void BM_Script(benchmark::State& state) {
    Engine engine;
    LongTerrainFolder folder;
    const int lines = static_cast<int>(state.range(0));
    const bool curves = state.range(1) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = OpenLong(state, folder);
        if (!doc)
            return;
        std::string text;
        for (int i = 0; i < lines; ++i) {
            text += curves ? "insert-curve " + std::to_string(doc->CurveCount() + i) + "\n"
                           : "clone-add 0 " + std::to_string(10 + 0.1 * i) + " 0 0\n";
        }
        state.ResumeTiming();
        Status s = RunEditorScript(*doc, "bench.txt", text);
        if (!s) {
            state.SkipWithError(s.error().c_str());
            return;
        }
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["perLine"] = benchmark::Counter(
        lines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Script)
    ->ArgNames({"lines", "curves"})
    ->Args({1000, 0})
    ->Args({8000, 0})
    ->Args({250, 1})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond);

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
        const int dragged = MiddleJunction(*doc);
        (void)doc->Select(EditorSelection::ControlPoint(dragged));
        app.SetDocument(std::move(doc));
        for (int i = 0; i < 10; ++i)
            app.RunFrame(engine, 1.0f / 60.0f);
        if (state.range(0) == 1) {
            app.view().Zoom(20.0f, app.ControlPointPixel(dragged));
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
