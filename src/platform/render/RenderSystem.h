// The engine system that draws each frame: every camera in depth order (clear, sky backdrop,
// opaque meshes, then sprites, particles and transparent meshes back to front by sorting
// order), then the screen-space overlay. It owns the backend: the null one (tests: culls and
// counts, draws nothing, uploads nothing) unless a window attaches OpenGL. A headless run,
// which nobody watches, skips the world pass altogether (no culling, no sorting, no counts).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Result.h"
#include "platform/render/Bounds.h"
#include "platform/render/Overlay.h"
#include "platform/render/RenderBackend.h"
#include "platform/scene/Engine.h"

namespace gpr {

class Camera;
class Mesh;
class Renderer;

// What the last rendered frame contained; backend figures include the overlay.
struct RenderStats {
    int cameras = 0;
    int meshRenderers = 0;  // drawn (after culling), summed over cameras
    int sprites = 0;
    int particleSystems = 0;
    int particles = 0;
    int culled = 0;  // renderers outside a camera's view
    int overlayQuads = 0;
    BackendStats backend;
};

class RenderSystem : public EngineSystem {
  public:
    RenderSystem();
    ~RenderSystem() override;

    // The current engine's render system, created with the null backend when missing.
    static RenderSystem& Get();

    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() const { return *backend_; }
    bool drawsPixels() const { return backend_->drawsPixels(); }

    // Drawable size in pixels (what Screen reports).
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);
    bool fullScreen() const { return fullScreen_; }
    void SetFullScreen(bool value) { fullScreen_ = value; }

    OverlayBatch& overlay() { return overlay_; }
    const RenderStats& stats() const { return stats_; }
    long framesRendered() const { return framesRendered_; }

    // The frame-time overlay (F3): frame time, fps, draw calls, a graph of recent frames.
    bool showFrameStats = false;
    // Where the frame-time overlay's panel was last drawn, in screen pixels (empty before).
    const Rect& frameStatsRect() const { return frameStatsRect_; }

    // Writes a PNG of this frame, overlay included, at the end of the frame.
    void RequestScreenshot(std::string path);
    // Outcome of the last screenshot request, once written (or failed).
    const std::optional<Status>& screenshotResult() const { return screenshotResult_; }
    // The pixels drawn so far this frame; right after Engine::Frame that is the whole frame.
    Result<std::shared_ptr<Texture>> CapturePixels() { return backend_->ReadPixels(); }

    // Registry, kept by the components' enable/disable hooks.
    void AddRenderer(Renderer* r);
    void RemoveRenderer(Renderer* r);
    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const {
        Compact();
        return renderers_;
    }

    // Box around a mesh in its own space, cached per mesh version.
    Bounds LocalBounds(const std::shared_ptr<Mesh>& mesh);

    void Render() override;
    void EndOfFrame() override;

  private:
    struct BoundsEntry {
        std::weak_ptr<Mesh> owner;
        uint64_t version = 0;
        Bounds bounds;
    };
    struct TransparentItem;
    // A renderer as this frame draws it: world matrix and box computed once for all cameras.
    struct FrameItem {
        Renderer* renderer = nullptr;
        std::shared_ptr<Mesh> mesh;  // mesh renderers
        Matrix4 world;
        Bounds bounds;
        Vector3 corners[4];  // sprites
        bool drawable = false;
    };

    void CollectFrameItems();
    void DrawCamera(Camera& cam, const LightState& light);
    void DrawSky(Camera& cam);
    void DrawTransparent(Camera& cam, std::vector<TransparentItem>& items, const Matrix4& viewProj,
                         const LightState& light);
    void DrawFrameStats();
    void FlushOverlay();

    std::unique_ptr<RenderBackend> backend_;
    bool Registered(const Renderer* r) const;
    void Compact() const;
    // Enabled renderers in the order they were enabled; null where one left (holes_ of them).
    mutable std::vector<Renderer*> renderers_;
    mutable size_t holes_ = 0;
    std::vector<Camera*> cameras_;
    std::unordered_map<const Mesh*, BoundsEntry> boundsCache_;
    OverlayBatch overlay_;
    RenderStats stats_;
    RenderStats building_;
    long framesRendered_ = 0;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    bool fullScreen_ = false;
    std::optional<std::string> screenshotPath_;
    std::optional<Status> screenshotResult_;
    std::vector<float> frameTimes_;  // recent unscaled frame times, seconds (ring)
    size_t frameTimeNext_ = 0;
    std::chrono::steady_clock::time_point lastFrameEnd_;
    bool haveLastFrameEnd_ = false;
    std::vector<FrameItem> frameItems_;
    std::vector<QuadVertex> scratch_;
    std::vector<char> textQuads_;  // the frame-time overlay's glyph quads
    Rect frameStatsRect_{0, 0, 0, 0};
};

}  // namespace gpr
