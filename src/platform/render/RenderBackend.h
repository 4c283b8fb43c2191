// The interface between the render system and a graphics API. Platform-internal: game code
// never sees it. The null backend draws nothing and keeps nothing on a GPU; the OpenGL backend
// uploads meshes and textures on first use and again whenever their version changes.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/Result.h"
#include "platform/math/Matrix4.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

namespace gpr {

class Mesh;

// One corner of a batched quad; the space it is in is given by the draw's transform.
struct QuadVertex {
    Vector3 position;
    Vector2 uv;
    uint32_t color = 0xffffffffu;  // RGBA bytes, R in the low byte
};

// Light for lit materials, in world space, and what else every mesh of the frame shares.
struct LightState {
    Vector3 towardsSun{0.0f, 1.0f, 0.0f};  // unit vector pointing at the light
    Color sunColor;
    Color ambient;
    Color tint = Color::white();  // RenderSettings::worldTint
    float time = 0.0f;            // seconds of scaled time, for moving surfaces (water)
};

struct BackendStats {
    int drawCalls = 0;       // this frame
    int triangles = 0;       // this frame
    int meshUploads = 0;     // this frame
    int textureUploads = 0;  // this frame
    // GL state set this frame: program, texture, vertex array, blend, depth, cull and scissor
    // switches.
    int stateChanges = 0;
    int residentMeshes = 0;  // held on the GPU now
    int residentTextures = 0;
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    // False for the null backend: nothing reaches any pixels.
    virtual bool drawsPixels() const = 0;
    // Current drawable size, when the backend has a window.
    virtual bool DrawableSize(int& /*width*/, int& /*height*/) const { return false; }

    virtual void BeginFrame(int /*width*/, int /*height*/) {}
    // Pixel rectangle later draws and clears go to.
    virtual void SetViewport(const Rect& /*pixels*/) {}
    virtual void Clear(bool /*color*/, const Color& /*c*/, bool /*depth*/) {}
    // Draws one sub-mesh; model is object to world, viewProj world to clip.
    virtual void DrawMesh(const std::shared_ptr<Mesh>& /*mesh*/, int /*subMesh*/,
                          const Material& /*material*/, const Matrix4& /*model*/,
                          const Matrix4& /*viewProj*/, const LightState& /*light*/) {}
    // Draws quads (4 vertices each, bottom-left, bottom-right, top-right, top-left) with the
    // transform taking their positions to clip space. Depth is tested but never written.
    virtual void DrawQuads(const QuadVertex* /*vertices*/, int /*quadCount*/,
                           const std::shared_ptr<Texture>& /*texture*/, BlendMode /*blend*/,
                           const Matrix4& /*transform*/, bool /*depthTest*/,
                           const Rect* /*scissorPixels*/) {}
    // Frees what belongs to meshes and textures nobody holds any more.
    virtual void EndFrame() {}
    // The pixels drawn so far this frame (bottom row first).
    virtual Result<std::shared_ptr<Texture>> ReadPixels() {
        return Result<std::shared_ptr<Texture>>::Fail("this renderer draws no pixels");
    }
    virtual BackendStats stats() const { return {}; }
};

// The backend of headless runs and unit tests.
class NullRenderBackend final : public RenderBackend {
  public:
    bool drawsPixels() const override { return false; }
};

}  // namespace gpr
