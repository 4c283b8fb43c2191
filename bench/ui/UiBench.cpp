// Cost of the UI per frame with 200 widgets: layout of every canvas plus hit-testing of a
// handful of pointers, and the same with drawing into the overlay queue.
#include <benchmark/benchmark.h>

#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSprites.h"
#include "platform/ui/UiSystem.h"

namespace gpr {
namespace {

// 20 panels in a grid, each with a background, 4 buttons with an icon each, and a label:
// 20 x (1 + 4 x 2 + 1) = 200 widgets, nested two deep.
struct Scene200 {
    Engine engine;
    // Borrowed pointer: the engine takes ownership of the system through the unique_ptr, so this
    // is valid only while the engine member lives.
    UiSystem* ui = nullptr;
    int widgets = 0;

    Scene200() {
        ui = &engine.AddSystem(std::make_unique<UiSystem>(MakeBuiltinFontBackend()));
        Screen::SetSize(1920, 1080);
        Canvas* canvas = CreateCanvas("Canvas");
        for (int p = 0; p < 20; ++p) {
            UiRect* panel = CreateUiObject("panel", canvas->sceneObject());
            // Cell centres as fractions of the canvas, five columns by four rows. The integer
            // division p / 5 picks the row before 0.5 is added: p = 7 gives column 2, row 1, hence
            // (0.5, 0.375).
            panel->Place({(p % 5 + 0.5f) / 5.0f, (p / 5 + 0.5f) / 4.0f}, {0, 0}, {240, 160});
            auto* bg = panel->sceneObject().AddComponent<Image>();
            bg->sprite = UiSprites::Panel();
            bg->type = Image::Type::Sliced;
            ++widgets;
            for (int b = 0; b < 4; ++b) {
                UiRect* btn = CreateUiObject("button", panel->sceneObject());
                // The four buttons sit at 0.125, 0.375, 0.625 and 0.875 across the panel.
                btn->Place({(b + 0.5f) / 4.0f, 0.35f}, {0, 0}, {50, 50});
                btn->sceneObject().AddComponent<Image>()->sprite = UiSprites::Button();
                btn->sceneObject().AddComponent<Button>();
                UiRect* icon = CreateUiObject("icon", btn->sceneObject());
                icon->Stretch(8, 8, 8, 8);
                auto* img = icon->sceneObject().AddComponent<Image>();
                img->sprite = UiSprites::Icon(static_cast<UiIcon>(b));
                // The icon lies over its button, so it is taken out of hit-testing and a pointer
                // there can reach the button.
                img->raycastTarget = false;
                // Counted by hand, button plus icon; a widget added to the scene needs its own
                // increment or the reported counter goes wrong. The canvas is not counted.
                widgets += 2;
            }
            UiRect* label = CreateUiObject("label", panel->sceneObject());
            label->SetAnchors({0, 0.7f}, {1, 1});
            label->SetSizeDelta({-20, 0});
            auto* text = label->sceneObject().AddComponent<Text>();
            text->text = "Panel " + std::to_string(p);
            text->fontSize = 22;
            ++widgets;
        }
        // One frame runs here so that first-frame work is done before the timed loops start.
        engine.Frame(1.0f / 60);
    }
};

void BM_UiLayoutAndHitTest200(benchmark::State& state) {
    Scene200 s;
    // All eight points lie inside the 1920 x 1080 screen set by the scene.
    const Vector2 probes[] = {{100, 100},  {960, 540}, {1800, 1000}, {400, 700},
                              {1500, 300}, {10, 1070}, {1200, 800},  {700, 200}};
    int hits = 0;
    for (auto _ : state) {
        s.ui->Layout();
        for (const Vector2& p : probes)
            hits += s.ui->Raycast(p) != nullptr ? 1 : 0;
    }
    // Using the total keeps the compiler from discarding the raycast results.
    benchmark::DoNotOptimize(hits);
    state.counters["widgets"] = s.widgets;
}
BENCHMARK(BM_UiLayoutAndHitTest200);

void BM_UiLayoutHitTestAndDraw200(benchmark::State& state) {
    Scene200 s;
    OverlayBatch batch;
    for (auto _ : state) {
        // The batch outlives the iterations, so it is emptied first; the quads counter read after
        // the loop then describes one frame, not the sum of all.
        batch.Clear();
        s.ui->Layout();
        benchmark::DoNotOptimize(s.ui->Raycast({960, 540}));
        s.ui->Draw(batch);
    }
    state.counters["widgets"] = s.widgets;
    state.counters["quads"] = static_cast<double>(batch.quads().size());
}
BENCHMARK(BM_UiLayoutHitTestAndDraw200);

}  // namespace
}  // namespace gpr
