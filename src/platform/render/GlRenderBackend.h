// OpenGL backend for a 3.3 core or an OpenGL ES 3.0 context: one code path in the subset both
// share; the shaders' version line follows the context. Platform-internal.
// Needs the window's context current on the calling thread for its whole life.
#pragma once

#include <functional>
#include <memory>

#include "platform/base/Result.h"
#include "platform/render/RenderBackend.h"

namespace gpr {

class GlRenderBackend final : public RenderBackend {
  public:
    // Reports the drawable size of the window the context belongs to.
    using SizeQuery = std::function<void(int& width, int& height)>;
    // Compiles the shaders for the current context and creates the shared buffers; fails with
    // the driver's message, or when the context is older than OpenGL 3.3 or OpenGL ES 3.0.
    static Result<std::unique_ptr<GlRenderBackend>> Create(SizeQuery drawableSize);
    ~GlRenderBackend() override;

    bool drawsPixels() const override { return true; }
    bool DrawableSize(int& width, int& height) const override;
    void BeginFrame(int width, int height) override;
    void SetViewport(const Rect& pixels) override;
    void Clear(bool color, const Color& c, bool depth) override;
    void DrawMesh(const std::shared_ptr<Mesh>& mesh, int subMesh, const Material& material,
                  const Matrix4& model, const Matrix4& viewProj, const LightState& light) override;
    void DrawQuads(const QuadVertex* vertices, int quadCount,
                   const std::shared_ptr<Texture>& texture, BlendMode blend,
                   const Matrix4& transform, bool depthTest, const Rect* scissorPixels) override;
    void EndFrame() override;
    Result<std::shared_ptr<Texture>> ReadPixels() override;
    BackendStats stats() const override;

    struct Impl;

  private:
    explicit GlRenderBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace gpr
