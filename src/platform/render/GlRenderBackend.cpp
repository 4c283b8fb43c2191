/*
 * Draws meshes and textured quads through OpenGL, uploading mesh and texture data when it is first
 * drawn or its version changes. Between BeginFrame and EndFrame, quads whose texture has a place
 * in the atlas wait in one pending batch until the page or state changes; a mesh, a clear, a
 * viewport change or a pixel read flushes them first, so drawing order holds. State changes pass
 * through a cache of the values last set, which is forgotten at both ends of a frame. GPU copies
 * are found by object address, checked against a weak owner, and swept periodically once that
 * owner is gone.
 */
#include "platform/render/GlRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/app/GlApi.h"
#include "platform/render/Mesh.h"

namespace gpr {

namespace {

// Standard, Terrain and Water: one mesh program each.
constexpr int kShadings = 3;

// The shaders are written in the common subset of GLSL 3.30 core and GLSL ES 3.00; only the
// version line differs, chosen by the context they are compiled for. Fragment shaders state
// their float precision, which ES requires and desktop GL accepts and ignores.
constexpr const char* kDesktopHeader = "#version 330 core\n";
constexpr const char* kEsHeader = "#version 300 es\n";

constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aUv2;
uniform mat4 uMvp;
uniform mat3 uNormalMatrix;
uniform vec4 uUvScaleOffset;
uniform float uTime;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec2 vUv2;
out vec3 vLocal;
void main() {
    vec3 p = aPos;
#if SHADING == 2
    // Water: the surface's vertices ride two travelling waves.
    p.y += aUv2.x * (0.09 * sin(p.x * 1.1 + uTime * 1.9) + 0.05 * sin(p.x * 2.7 - uTime * 3.1));
#endif
    gl_Position = uMvp * vec4(p, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
    vColor = aColor;
    vUv2 = aUv2;
    vLocal = p;
}
)";

// For ground, vUv2.x holds a steepness and vUv2.y the surface height at that point. A steepness of
// 0.55 with a rock texel of red 0.5 gives half rock at the surface; the share fades from 2 units
// below it and is gone at 5.5. A normal of zero length is never divided by: ground then takes its
// texture from the xy plane, and lit surfaces get ambient light only.
constexpr const char* kMeshFs = R"(
precision highp float;
precision highp int;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec2 vUv2;
in vec3 vLocal;
uniform sampler2D uTex;
uniform sampler2D uTex2;
uniform vec4 uColor;
uniform vec4 uUvScaleOffset;
uniform int uLit;
uniform float uTime;
uniform vec3 uTowardsSun;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uTint;
out vec4 fragColor;

void main() {
    vec4 c;
#if SHADING == 1
    // Ground: the texture laid along the surface from the side the face looks to most, so grass
    // never stretches down a steep face; rock where the ground is steep near its surface.
    float nl = length(vNormal);
    vec3 a = nl > 1e-5 ? abs(vNormal / nl) : vec3(0.0, 0.0, 1.0);
    vec2 along = a.z >= a.x && a.z >= a.y ? vLocal.xy : (a.y >= a.x ? vLocal.xz : vLocal.zy);
    along *= uUvScaleOffset.xy;
    c = texture(uTex, along);
    vec4 rock = texture(uTex2, along);
    // Faces towards the camera know the ground's steepness from the mesh; the others from
    // their own slope. The rock's own grain roughens the border.
    float steep = mix(1.0 - a.y, vUv2.x, smoothstep(0.5, 0.8, a.z));
    float cliff = smoothstep(0.45, 0.65, steep + (rock.r - 0.5) * 0.3);
    cliff *= 1.0 - smoothstep(2.0, 5.5, vUv2.y - vLocal.y);
    c = mix(c, rock, cliff) * uColor * vColor;
#else
    c = texture(uTex, vUv) * uColor * vColor;
#endif
#if SHADING == 2
    // Water: light ripples through the body, foam along the surface.
    float r = sin(vLocal.x * 2.1 + uTime * 1.3 + sin(vLocal.y * 3.3 + uTime * 0.9) * 1.5) *
              sin(vLocal.x * 0.7 - uTime * 0.8 + vLocal.y * 1.9);
    c.rgb += vec3(0.06, 0.08, 0.1) * r * vUv2.x;
    float foam = smoothstep(0.93, 1.0, vUv2.x);
    c = mix(c, vec4(0.92, 0.96, 1.0, 0.95), foam * 0.8);
#endif
    if (uLit == 1) {
        float len = length(vNormal);
        float d = len > 1e-5 ? max(dot(vNormal / len, uTowardsSun), 0.0) : 0.0;
        c.rgb *= uAmbient + uSun * d;
    }
    c.rgb *= uTint;
    fragColor = c;
}
)";

// Quads arrive with one matrix for the whole batch and carry no normal. The locations here belong
// to the attribute set-up in Create, which differs from the mesh layout: colour is 2 here and 3
// there.
constexpr const char* kQuadVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uTransform * vec4(aPos, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

constexpr const char* kQuadFs = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

// Floats per mesh vertex in its buffer: position, normal, uv, uv2, and the colour's bytes.
constexpr int kMeshVertexFloats = 11;
// Quads per draw call of the shared index buffer; bigger batches are split.
constexpr int kMaxQuadsPerDraw = 16384;
// Cache entries of meshes and textures nobody holds are freed this often.
constexpr long kSweepEveryFrames = 60;
// Small clamped textures share the pages of an atlas: quads of different ones then draw in one
// call. A texture joins once it has been drawn in an earlier frame (a text changing every
// frame never does); the atlas starts afresh when its pages are full.
constexpr int kAtlasSize = 1024;  // a page: 4 MiB, allocated when first needed
// With its gutter the largest entry takes 260 texels a side, so three fit on a shelf and nine on a
// page.
constexpr int kAtlasMaxSide = 256;
constexpr int kAtlasGutter = 2;  // texels of each edge repeated round an entry
constexpr int kAtlasPages = 4;

// Returns the shader's name, which the caller must delete; on failure the shader is already
// deleted and the error carries the start of the driver's log.
Result<GLuint> Compile(GLenum type, const char* header, const char* body) {
    GLuint s = glCreateShader(type);
    // The header is a separate first string because GLSL wants the #version line before any other
    // code.
    const char* parts[2] = {header, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        return Result<GLuint>::Fail(std::string("shader does not compile: ") + log);
    }
    return s;
}

// Builds a whole program or leaves nothing behind: each failure path deletes what was made before
// it. The caller owns the returned program.
Result<GLuint> Link(const char* header, const char* vs, const char* fs) {
    auto v = Compile(GL_VERTEX_SHADER, header, vs);
    if (!v)
        return Result<GLuint>::Fail(v.error());
    auto f = Compile(GL_FRAGMENT_SHADER, header, fs);
    if (!f) {
        glDeleteShader(v.value());
        return Result<GLuint>::Fail(f.error());
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v.value());
    glAttachShader(p, f.value());
    glLinkProgram(p);
    // A shader still attached is only marked for deletion and goes away with its program, so both
    // can be released here whether or not the link worked.
    glDeleteShader(v.value());
    glDeleteShader(f.value());
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        return Result<GLuint>::Fail(std::string("shader does not link: ") + log);
    }
    return p;
}

// Which kind of context is current, from its version string ("OpenGL ES 3.2 Mesa ..." or
// "4.5 (Core Profile) Mesa ..."); fails below OpenGL ES 3.0 or OpenGL 3.3.
Result<bool> CurrentContextIsEs() {
    // glGetString gives null when no context is current, which is the first thing to rule out,
    // since building a std::string from null is undefined.
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (v == nullptr)
        return Result<bool>::Fail("no OpenGL context is current");
    std::string version(v);
    const std::string esPrefix = "OpenGL ES ";
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. "OpenGL ES 3.2 Mesa" leaves "3.2 Mesa", which parses as major 3 and minor 2 and
    // passes; a desktop "3.2" does not, as it needs 3.3.
    const bool es = version.rfind(esPrefix, 0) == 0;
    const std::string number = es ? version.substr(esPrefix.size()) : version;
    int major = 0;
    int minor = 0;
    if (std::sscanf(number.c_str(), "%d.%d", &major, &minor) != 2)
        return Result<bool>::Fail("unreadable OpenGL version \"" + version + "\"");
    const bool enough = es ? major >= 3 : (major > 3 || (major == 3 && minor >= 3));
    if (!enough) {
        return Result<bool>::Fail("OpenGL " + version + " is too old: " +
                                  (es ? "OpenGL ES 3.0" : "OpenGL 3.3") + " or newer is needed");
    }
    return es;
}

// Tells whether both pointers share one control block, which holds even when a new object has
// landed on a freed one's address. A newly made cache entry has an empty weak pointer, which
// counts as expired, so it never matches and gets filled.
template <typename T, typename U>
bool SameOwner(const std::weak_ptr<T>& w, const std::shared_ptr<U>& s) {
    return !w.expired() && !w.owner_before(s) && !s.owner_before(w);
}

}  // namespace

// Owns the GL objects of the backend and the state shared by its draws. The caches are keyed by
// raw address, so an entry may be used only after SameOwner has confirmed it. The context must be
// current whenever a method or the destructor runs.
struct GlRenderBackend::Impl {
    struct GpuMesh {
        // Weak, so that the cache does not keep a mesh alive; Sweep frees the buffers after the
        // last holder lets go.
        std::weak_ptr<Mesh> owner;
        uint64_t version = 0;
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ebo = 0;
        std::vector<std::pair<size_t, GLsizei>> subMeshes;  // byte offset, index count
    };
    struct GpuTexture {
        std::weak_ptr<Texture> owner;
        uint64_t version = 0;
        GLuint id = 0;
        // The sampling last applied to the GL texture. Bind compares it with the texture's present
        // settings, as these can change without a new version.
        TextureWrapMode wrapU = TextureWrapMode::Repeat;
        TextureWrapMode wrapV = TextureWrapMode::Repeat;
        FilterMode filter = FilterMode::Bilinear;
        // Set once the smaller levels belong to the present pixels; a new upload clears it.
        bool hasMips = false;
    };
    struct MeshUniforms {
        GLint mvp, normalMatrix, uvScaleOffset, tex, color, lit, towardsSun, sun, ambient, tex2,
            time, tint;
    };
    // The mesh shader, built once per shading so that each pays only for its own work; each
    // keeps the light it was last given.
    struct MeshProgram {
        // The uniforms live in the program object, so light and lightSet have to be kept per
        // program and not once for the backend.
        GLuint id = 0;
        MeshUniforms mu{};
        LightState light;
        bool lightSet = false;
    };
    struct AtlasEntry {
        std::weak_ptr<Texture> owner;
        uint64_t version = 0;
        int page = -1;  // -1: not placed (seen once so far)
        int x = 0;      // the texture's first texel in the page
        int y = 0;
        int w = 0;
        int h = 0;
        // Value of the frame counter when the entry was made; InAtlas places nothing while the two
        // are still equal.
        long firstFrame = 0;
    };
    struct AtlasPage {
        GLuint id = 0;
        // Pages fill in rows called shelves. Only the lowest shelf is open, so space left on
        // earlier ones is not used again.
        int shelfX = 0;  // where the open shelf continues
        int shelfY = 0;
        int shelfH = 0;
    };
    // Quads waiting to be drawn together: one page, one state.
    struct PendingQuads {
        // Meaningful only while vertices is not empty; DrawQuads fills in the page and state
        // whenever it starts a new batch.
        int page = -1;
        BlendMode blend = BlendMode::AlphaBlend;
        Matrix4 transform;
        bool depthTest = false;
        bool scissored = false;
        Rect scissor;
        std::vector<QuadVertex> vertices;
    };

    SizeQuery sizeQuery;
    MeshProgram meshPrograms[kShadings];
    GLuint quadProgram = 0;
    GLint quadTransform = -1;
    GLint quadTex = -1;
    GLuint quadVao = 0;
    GLuint quadVbo = 0;
    GLuint quadEbo = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    BackendStats frame;
    // Counts finished frames. EndFrame raises it, which both times the sweep and lets a texture
    // first seen earlier into the atlas.
    long frames = 0;
    int width = 1;
    int height = 1;

    // GL ignores the name 0 in these calls, so objects that were never made need no test.
    ~Impl() {
        for (auto& [key, m] : meshes)
            FreeMesh(m);
        for (auto& [key, t] : textures)
            glDeleteTextures(1, &t.id);
        for (AtlasPage& p : pages)
            glDeleteTextures(1, &p.id);
        glDeleteBuffers(1, &quadVbo);
        glDeleteBuffers(1, &quadEbo);
        glDeleteVertexArrays(1, &quadVao);
        for (MeshProgram& m : meshPrograms)
            glDeleteProgram(m.id);
        glDeleteProgram(quadProgram);
    }

    static void FreeMesh(GpuMesh& m) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
        m.vbo = m.ebo = m.vao = 0;
    }

    // Returns the GPU copy of a mesh, filling it only when the owner or version differs. The
    // reference stays good until Sweep erases the entry, as unordered_map does not move its
    // elements.
    GpuMesh& Upload(const std::shared_ptr<Mesh>& mesh) {
        GpuMesh& g = meshes[mesh.get()];
        if (SameOwner(g.owner, mesh) && g.version == mesh->version())
            return g;
        // A new mesh at a recycled address, or an edited one: (re)fill the buffers.
        g.owner = mesh;
        g.version = mesh->version();
        // A refilled entry keeps its GL names, so new ones are made only the first time.
        if (g.vao == 0) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
        }
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& uv = mesh->uv();
        const auto& uv2 = mesh->uv2();
        const auto& colors = mesh->colors();
        const bool hasN = n.size() == v.size();
        const bool hasUv = uv.size() == v.size();
        const bool hasUv2 = uv2.size() == v.size();
        const bool hasColors = colors.size() == v.size();
        // Per vertex: position, normal, uv, uv2 (10 floats) and the colour's four bytes.
        std::vector<float> data;
        data.reserve(v.size() * kMeshVertexFloats);
        for (size_t i = 0; i < v.size(); ++i) {
            Vector3 ni = hasN ? n[i] : Vector3::back();
            Vector2 ti = hasUv ? uv[i] : Vector2::zero();
            Vector2 t2 = hasUv2 ? uv2[i] : Vector2::zero();
            const uint32_t rgba = hasColors ? colors[i] : 0xffffffffu;
            float packed;
            // The colour's bits are copied, not converted, so that the array can stay one of
            // floats. The attribute at byte 40 reads them back as four bytes scaled to 0..1.
            std::memcpy(&packed, &rgba, sizeof packed);
            const float vert[kMeshVertexFloats] = {v[i].x, v[i].y, v[i].z, ni.x, ni.y,  ni.z,
                                                   ti.x,   ti.y,   t2.x,   t2.y, packed};
            data.insert(data.end(), vert, vert + kMeshVertexFloats);
        }
        std::vector<GLuint> indices;
        g.subMeshes.clear();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const auto& tris = mesh->GetTriangles(s);
            // All submeshes share one index buffer. The offset is in bytes because glDrawElements
            // takes it so: after a first submesh of 6 indices the second starts at 24. An empty
            // submesh still gets its entry, which keeps the numbering in line with the mesh.
            g.subMeshes.emplace_back(indices.size() * sizeof(GLuint),
                                     static_cast<GLsizei>(tris.size()));
            for (int idx : tris)
                indices.push_back(static_cast<GLuint>(idx));
        }
        // The vertex array comes first because it records both the index buffer binding and the
        // attribute pointers set below. With another one bound, these calls would rewire that mesh
        // or the quads.
        BindVao(g.vao);
        BindArrayBuffer(g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                     data.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                     GL_STATIC_DRAW);
        // 11 floats make 44 bytes per vertex: position at 0, normal at 12, uv at 24, uv2 at 32 and
        // colour at 40. The pointers refer to the array buffer bound at this moment.
        const GLsizei stride = kMeshVertexFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(8 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(10 * sizeof(float)));
        ++frame.meshUploads;
        return g;
    }

    // The smaller levels of the bound texture, each half the one before (a 2x2 box filter; an
    // odd last row or column is left out): made here, as software GL builds them with its
    // blitter, whose first use compiles shaders for tens of milliseconds.
    static void UploadMipmaps(const Texture& t) {
        int w = t.width();
        int h = t.height();
        // A copy, since the loop swaps each finished level into it as the source of the next.
        std::vector<uint8_t> level = t.pixels();
        if (level.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
            return;
        std::vector<uint8_t> next;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Runs until both sides are 1: a 5 x 3 texture gets level 1 of 2 x 1 and level 2 of 1 x 1.
        for (int i = 1; w > 1 || h > 1; ++i) {
            const int nw = std::max(1, w / 2);
            const int nh = std::max(1, h / 2);
            next.resize(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
            for (int y = 0; y < nh; ++y) {
                // The clamp matters once one side has shrunk to 1: the same row or column is then
                // read twice instead of one past the end.
                const size_t row0 = static_cast<size_t>(std::min(2 * y, h - 1)) * w;
                const size_t row1 = static_cast<size_t>(std::min(2 * y + 1, h - 1)) * w;
                for (int x = 0; x < nw; ++x) {
                    const size_t x0 = static_cast<size_t>(std::min(2 * x, w - 1));
                    const size_t x1 = static_cast<size_t>(std::min(2 * x + 1, w - 1));
                    uint8_t* out = &next[(static_cast<size_t>(y) * nw + x) * 4];
                    for (size_t c = 0; c < 4; ++c) {
                        const int sum = level[(row0 + x0) * 4 + c] + level[(row0 + x1) * 4 + c] +
                                        level[(row1 + x0) * 4 + c] + level[(row1 + x1) * 4 + c];
                        // Adding 2 rounds to the nearest: 10, 10, 11 and 11 sum to 42 and give 11.
                        out[c] = static_cast<uint8_t>((sum + 2) / 4);
                    }
                }
            }
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         next.data());
            level.swap(next);
            w = nw;
            h = nh;
        }
    }

    // Works on the texture bound to the active unit, so Bind has to bind it first. The settings
    // are noted at the end, which keeps Bind from applying them again.
    void ApplySampling(GpuTexture& g, const Texture& t) {
        auto wrap = [](TextureWrapMode m) {
            return m == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        };
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(t.wrapModeU));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(t.wrapModeV));
        GLint mag = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint min = mag;
        // Only Trilinear reads the smaller levels, so they are built when it is first asked for.
        // The other filters stay on level 0 and need none.
        if (t.filterMode == FilterMode::Trilinear) {
            if (!g.hasMips) {
                UploadMipmaps(t);
                g.hasMips = true;
            }
            min = GL_LINEAR_MIPMAP_LINEAR;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        g.wrapU = t.wrapModeU;
        g.wrapV = t.wrapModeV;
        g.filter = t.filterMode;
    }

    // Binds the texture to a unit (0 or 1), uploading it first when it is new or changed.
    void Bind(const std::shared_ptr<Texture>& tex, int unit = 0) {
        const std::shared_ptr<Texture>& t = tex ? tex : Texture::white();
        GpuTexture& g = textures[t.get()];
        const bool fresh = g.id == 0 || !SameOwner(g.owner, t) || g.version != t->version();
        // Wrap and filter can be changed without touching the pixels; that needs new parameters
        // but no upload.
        const bool resample =
            g.wrapU != t->wrapModeU || g.wrapV != t->wrapModeV || g.filter != t->filterMode;
        if (!fresh && !resample && gs.texture[unit] == static_cast<int64_t>(g.id))
            return;
        // Unit 0 is the active one outside this method. The switch back at the end keeps that true
        // for the atlas calls, which bind and upload without choosing a unit.
        if (unit != 0)
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        if (g.id == 0)
            glGenTextures(1, &g.id);
        BindTextureId(g.id, unit);
        if (fresh) {
            g.owner = t;
            g.version = t->version();
            // The levels on the GPU come from the old pixels, so ApplySampling must build them
            // again if the filter needs them.
            g.hasMips = false;
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, t->pixels().data());
            ++frame.textureUploads;
            ApplySampling(g, *t);
        } else if (resample) {
            ApplySampling(g, *t);
        }
        if (unit != 0)
            glActiveTexture(GL_TEXTURE0);
    }

    // The GL state last set, so that a draw sets only what differs (-1: not known, as at the
    // start of a frame: others draw into the same context between frames).
    struct StateCache {
        // Wider than GLuint, so that -1 cannot equal a real name.
        int64_t program = -1;
        int64_t texture[2] = {-1, -1};  // by unit
        int meshMode = -1;              // the mesh program's shading
        int64_t vao = -1;
        int64_t arrayBuffer = -1;
        int blend = -1;
        int depthTest = -1;
        int depthMask = -1;
        int cull = -1;
        int scissor = -1;
    };
    StateCache gs;
    std::unordered_map<const Texture*, AtlasEntry> atlas;
    std::vector<AtlasPage> pages;
    PendingQuads pending;
    Matrix4 quadTransformValue;
    bool quadTransformSet = false;

    // After this each setter reaches GL again, because no real value equals -1. It is needed after
    // GL calls that go round the cache.
    void Forget() { gs = StateCache{}; }
    // Counts a change and tells whether it is one.
    bool Change(int64_t& now, int64_t want) {
        // The new value is noted before the caller makes the GL call, so a caller that gets true
        // must go on to make it.
        if (now == want)
            return false;
        now = want;
        ++frame.stateChanges;
        return true;
    }
    bool Change(int& now, int want) {
        if (now == want)
            return false;
        now = want;
        ++frame.stateChanges;
        return true;
    }
    void UseProgram(GLuint p) {
        if (Change(gs.program, p))
            glUseProgram(p);
    }
    void BindVao(GLuint vao) {
        if (Change(gs.vao, vao))
            glBindVertexArray(vao);
    }
    void BindArrayBuffer(GLuint buffer) {
        if (Change(gs.arrayBuffer, buffer))
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
    }
    // The unit only picks the cache slot. The bind itself goes to the active unit, so the two must
    // agree.
    void BindTextureId(GLuint id, int unit = 0) {
        if (Change(gs.texture[unit], id))
            glBindTexture(GL_TEXTURE_2D, id);
    }
    static void Toggle(GLenum cap, bool on) {
        if (on)
            glEnable(cap);
        else
            glDisable(cap);
    }
    void DepthTest(bool on) {
        if (Change(gs.depthTest, on ? 1 : 0))
            Toggle(GL_DEPTH_TEST, on);
    }
    void DepthMask(bool on) {
        if (Change(gs.depthMask, on ? 1 : 0))
            glDepthMask(on ? GL_TRUE : GL_FALSE);
    }
    void Cull(bool on) {
        if (Change(gs.cull, on ? 1 : 0))
            Toggle(GL_CULL_FACE, on);
    }
    void Scissor(bool on) {
        if (Change(gs.scissor, on ? 1 : 0))
            Toggle(GL_SCISSOR_TEST, on);
    }
    void SetBlend(BlendMode blend) {
        if (!Change(gs.blend, static_cast<int>(blend)))
            return;
        // Alpha has its own factors. AlphaBlend builds up coverage: 0.5 drawn over 0.5 gives 0.5 +
        // 0.5 * 0.5 = 0.75. Additive adds light to the colour and leaves the target's alpha as it
        // was.
        switch (blend) {
            case BlendMode::Opaque:
                glDisable(GL_BLEND);
                break;
            case BlendMode::AlphaBlend:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
        }
    }

    void Sweep() {
        Forget();  // a deleted name may come back for a new object
        for (auto it = meshes.begin(); it != meshes.end();) {
            // Nobody can draw with an object whose owner has expired, so its GL names can go.
            // erase returns the next entry, which is why only the other branch steps on.
            if (it->second.owner.expired()) {
                FreeMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        // Their space stays taken until the atlas starts afresh.
        std::erase_if(atlas, [](const auto& kv) { return kv.second.owner.expired(); });
    }

    // ---- atlas ------------------------------------------------------------------------

    static bool AtlasKind(const Texture& t) {
        // The white texel of untextured quads samples the same whatever the filter.
        if (&t == Texture::white().get())
            return true;
        // A page is sampled with one fixed set of parameters: clamped, linear and without smaller
        // levels. A repeating texture would run into its neighbours, and Point or Trilinear would
        // look different from a page.
        return t.wrapModeU == TextureWrapMode::Clamp && t.wrapModeV == TextureWrapMode::Clamp &&
               t.filterMode == FilterMode::Bilinear && t.width() <= kAtlasMaxSide &&
               t.height() <= kAtlasMaxSide;
    }

    void ResetAtlas() {
        for (AtlasPage& p : pages)
            glDeleteTextures(1, &p.id);
        pages.clear();
        // The entries keep their owner and first frame, so each is placed again at its next draw
        // without another frame of waiting.
        for (auto& [key, e] : atlas)
            e.page = -1;
    }

    // A place for w x h texels and their gutter, or false when the pages are full.
    bool Allocate(int w, int h, int& page, int& x, int& y) {
        // A 60 x 20 texture takes 64 x 24 and, on a new page, sits at (2, 2). A 30 x 40 one after
        // it needs a height of 44, more than the shelf's 24, so it opens a shelf at 24 and sits at
        // (2, 26).
        const int cw = w + 2 * kAtlasGutter;
        const int ch = h + 2 * kAtlasGutter;
        // The loop goes one step past the existing pages, and that step creates the next page, up
        // to kAtlasPages.
        for (size_t i = 0; i <= pages.size() && i < kAtlasPages; ++i) {
            if (i == pages.size()) {
                AtlasPage fresh;
                glGenTextures(1, &fresh.id);
                BindTextureId(fresh.id);
                // Null data only reserves the memory; texels are undefined until UploadToAtlas
                // writes an entry with its gutter.
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, nullptr);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                pages.push_back(fresh);
            }
            AtlasPage& p = pages[i];
            if (p.shelfX + cw > kAtlasSize || ch > p.shelfH) {
                // A new shelf under the open one (the first one, on a new page).
                const int below = p.shelfY + p.shelfH;
                if (below + ch > kAtlasSize || cw > kAtlasSize)
                    continue;
                p.shelfY = below;
                p.shelfX = 0;
                p.shelfH = ch;
            }
            page = static_cast<int>(i);
            // The position handed out is that of the texture itself, inside its gutter; the shelf
            // moves on by the full width.
            x = p.shelfX + kAtlasGutter;
            y = p.shelfY + kAtlasGutter;
            p.shelfX += cw;
            return true;
        }
        return false;
    }

    // The texels with their edges repeated into the gutter, into the entry's place.
    void UploadToAtlas(const Texture& t, const AtlasEntry& e) {
        const int g = kAtlasGutter;
        const int w = t.width();
        const int h = t.height();
        const int cw = w + 2 * g;
        const int ch = h + 2 * g;
        const std::vector<uint8_t>& px = t.pixels();
        std::vector<uint8_t> block(static_cast<size_t>(cw) * static_cast<size_t>(ch) * 4);
        for (int by = 0; by < ch; ++by) {
            // Clamping the source position repeats the border: in a 16 texel wide texture, block
            // columns 0 and 1 read column 0, and 18 and 19 read column 15. Linear filtering at the
            // edge then blends the texture with itself and not with its neighbour.
            const int sy = std::clamp(by - g, 0, h - 1);
            for (int bx = 0; bx < cw; ++bx) {
                const int sx = std::clamp(bx - g, 0, w - 1);
                std::memcpy(&block[(static_cast<size_t>(by) * cw + bx) * 4],
                            &px[(static_cast<size_t>(sy) * w + sx) * 4], 4);
            }
        }
        BindTextureId(pages[static_cast<size_t>(e.page)].id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The block includes the gutter, so it starts that much before the entry's own corner.
        glTexSubImage2D(GL_TEXTURE_2D, 0, e.x - g, e.y - g, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE,
                        block.data());
        ++frame.textureUploads;
    }

    // The texture's place in the atlas, placing (or refreshing) it first; null when it draws
    // on its own (not the atlas's kind, or new this frame).
    const AtlasEntry* InAtlas(const std::shared_ptr<Texture>& tex) {
        const std::shared_ptr<Texture>& t = tex ? tex : Texture::white();
        if (!AtlasKind(*t))
            return nullptr;
        // Adds an empty entry when the address is new and otherwise finds the old one.
        auto [it, fresh] = atlas.try_emplace(t.get());
        AtlasEntry& e = it->second;
        // A different owner means another texture now lives at this address, so the entry starts
        // over, waiting frame included.
        if (fresh || !SameOwner(e.owner, t)) {
            e = AtlasEntry{};
            e.owner = t;
            e.version = t->version();
            e.firstFrame = frames;
        }
        if (e.firstFrame == frames)
            return nullptr;  // drawn on its own until it has lasted a frame
        if (e.page >= 0 && e.version == t->version() && e.w == t->width() && e.h == t->height())
            return &e;
        // A texture without a place, or with a changed size, needs a new one. A place given up
        // this way is not reused until the pages are emptied.
        if (e.page < 0 || e.w != t->width() || e.h != t->height()) {
            if (!Allocate(t->width(), t->height(), e.page, e.x, e.y)) {
                // Full: start afresh with this one (the others come back as they are drawn).
                FlushQuads();
                ResetAtlas();
                // ResetAtlas also took this entry's page, so a second failure leaves it unplaced
                // and the quads draw from the texture alone.
                if (!Allocate(t->width(), t->height(), e.page, e.x, e.y))
                    return nullptr;
            }
            e.w = t->width();
            e.h = t->height();
        }
        e.version = t->version();
        UploadToAtlas(*t, e);
        return &e;
    }

    // Expects four vertices per quad, and the caller to have set program, state and texture.
    void DrawQuadBuffer(const QuadVertex* vertices, int quadCount) {
        BindVao(quadVao);
        BindArrayBuffer(quadVbo);
        // Each batch is loaded at the start of the buffer, so the same indices serve again: 40000
        // quads go out as 16384, 16384 and 7232.
        for (int first = 0; first < quadCount; first += kMaxQuadsPerDraw) {
            const int n = std::min(kMaxQuadsPerDraw, quadCount - first);
            // Orphaning the buffer each batch lets the driver keep the previous one in flight.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n) * 4 * sizeof(QuadVertex),
                         vertices + static_cast<size_t>(first) * 4, GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_INT, nullptr);
            ++frame.drawCalls;
            frame.triangles += n * 2;
        }
    }

    void QuadState(const Matrix4& transform, BlendMode blend, bool depthTest, const Rect* scissor) {
        UseProgram(quadProgram);
        // The program keeps its matrix between draws, so an equal one is not sent again.
        // UseProgram has to come before, as glUniform calls act on the program in use.
        if (!quadTransformSet ||
            std::memcmp(quadTransformValue.data(), transform.data(), 16 * sizeof(float)) != 0) {
            glUniformMatrix4fv(quadTransform, 1, GL_FALSE, transform.data());
            quadTransformValue = transform;
            quadTransformSet = true;
        }
        // Opaque quads are blended by alpha all the same, so transparent texels of their texture
        // still show what lies behind.
        SetBlend(blend == BlendMode::Opaque ? BlendMode::AlphaBlend : blend);
        DepthTest(depthTest);
        // Quads may be hidden by depth but leave none behind, so those at the same place cover
        // each other in drawing order.
        DepthMask(false);
        Cull(false);
        Scissor(scissor != nullptr);
        if (scissor != nullptr) {
            // Rounding outwards keeps pixels that are partly covered: 10.4 to 20.2 becomes 10 to
            // 21, a width of 11. An inverted rectangle ends up with size 0, since GL refuses
            // negative sizes.
            const GLint x0 = static_cast<GLint>(std::floor(scissor->xMin()));
            const GLint y0 = static_cast<GLint>(std::floor(scissor->yMin()));
            const GLint x1 = static_cast<GLint>(std::ceil(scissor->xMax()));
            const GLint y1 = static_cast<GLint>(std::ceil(scissor->yMax()));
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        }
    }

    // Draws the quads waiting for the atlas, if any.
    void FlushQuads() {
        if (pending.vertices.empty())
            return;
        // Sets the state stored with the batch, not that of the draw which caused the flush.
        // Callers therefore flush before setting any state of their own.
        QuadState(pending.transform, pending.blend, pending.depthTest,
                  pending.scissored ? &pending.scissor : nullptr);
        BindTextureId(pages[static_cast<size_t>(pending.page)].id);
        DrawQuadBuffer(pending.vertices.data(), static_cast<int>(pending.vertices.size() / 4));
        pending.vertices.clear();
    }
};

// Needs a current context. It builds the programs and the quad buffers, and on failure returns an
// error while impl's destructor releases what was made so far.
Result<std::unique_ptr<GlRenderBackend>> GlRenderBackend::Create(SizeQuery drawableSize) {
    using R = Result<std::unique_ptr<GlRenderBackend>>;
    auto impl = std::make_unique<Impl>();
    impl->sizeQuery = std::move(drawableSize);
    auto es = CurrentContextIsEs();
    // This asks whether the version could be read and is new enough; which kind of context it is
    // lies in es.value().
    if (!es)
        return R::Fail(es.error());
    const char* header = es.value() ? kEsHeader : kDesktopHeader;
    for (int shading = 0; shading < kShadings; ++shading) {
        // The define must follow the #version line and come before the code. Its number is the
        // index into meshPrograms, and DrawMesh maps Shading to the same 0, 1 and 2.
        const std::string withShading =
            std::string(header) + "#define SHADING " + std::to_string(shading) + "\n";
        auto mesh = Link(withShading.c_str(), kMeshVs, kMeshFs);
        if (!mesh)
            return R::Fail(mesh.error());
        Impl::MeshProgram& m = impl->meshPrograms[shading];
        m.id = mesh.value();
        const GLuint p = m.id;
        // The values go in by position, so their order must follow the fields of MeshUniforms,
        // where tex2 comes after ambient. A uniform that a shading does not use has location -1,
        // which glUniform calls ignore.
        m.mu = {glGetUniformLocation(p, "uMvp"),           glGetUniformLocation(p, "uNormalMatrix"),
                glGetUniformLocation(p, "uUvScaleOffset"), glGetUniformLocation(p, "uTex"),
                glGetUniformLocation(p, "uColor"),         glGetUniformLocation(p, "uLit"),
                glGetUniformLocation(p, "uTowardsSun"),    glGetUniformLocation(p, "uSun"),
                glGetUniformLocation(p, "uAmbient"),       glGetUniformLocation(p, "uTex2"),
                glGetUniformLocation(p, "uTime"),          glGetUniformLocation(p, "uTint")};
        // Unit 0 holds the material's texture; the ground's rock is on unit 1.
        glUseProgram(p);
        glUniform1i(m.mu.tex, 0);
        glUniform1i(m.mu.tex2, 1);
    }
    auto quad = Link(header, kQuadVs, kQuadFs);
    if (!quad)
        return R::Fail(quad.error());
    impl->quadProgram = quad.value();
    impl->quadTransform = glGetUniformLocation(impl->quadProgram, "uTransform");
    impl->quadTex = glGetUniformLocation(impl->quadProgram, "uTex");
    glUseProgram(impl->quadProgram);
    glUniform1i(impl->quadTex, 0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);

    // One index buffer serves every quad batch: (0 1 2) (0 2 3) per quad.
    std::vector<GLuint> idx;
    idx.reserve(static_cast<size_t>(kMaxQuadsPerDraw) * 6);
    // Quad 1 gets 4 5 6 and 4 6 7, so its corners must come in order round the edge.
    for (GLuint q = 0; q < static_cast<GLuint>(kMaxQuadsPerDraw); ++q) {
        const GLuint b = q * 4;
        const GLuint tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        idx.insert(idx.end(), tri, tri + 6);
    }
    glGenVertexArrays(1, &impl->quadVao);
    glGenBuffers(1, &impl->quadVbo);
    glGenBuffers(1, &impl->quadEbo);
    glBindVertexArray(impl->quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->quadVbo);
    // Bound while quadVao is current, the index buffer becomes part of it; DrawQuadBuffer then
    // needs to bind only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->quadEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)),
                 idx.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
    glBindVertexArray(0);
    // GL holds on to a recorded error until it is asked, so one check here covers the calls above.
    if (GLenum err = glGetError(); err != GL_NO_ERROR)
        return R::Fail("OpenGL set-up failed with error " + std::to_string(err));
    return std::unique_ptr<GlRenderBackend>(new GlRenderBackend(std::move(impl)));
}

GlRenderBackend::GlRenderBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
GlRenderBackend::~GlRenderBackend() = default;

// Without a size query it returns false and leaves both values untouched.
bool GlRenderBackend::DrawableSize(int& width, int& height) const {
    if (!impl_->sizeQuery)
        return false;
    impl_->sizeQuery(width, height);
    return true;
}

void GlRenderBackend::BeginFrame(int width, int height) {
    Impl& s = *impl_;
    s.frame.drawCalls = 0;
    s.frame.triangles = 0;
    s.frame.meshUploads = 0;
    s.frame.textureUploads = 0;
    s.frame.stateChanges = 0;
    // A minimised window can report 0; the lower bound of 1 keeps the viewport and the ReadPixels
    // buffer from being empty.
    s.width = std::max(1, width);
    s.height = std::max(1, height);
    // Has to precede Scissor below, which would otherwise skip its GL call if the cache already
    // said off.
    s.Forget();
    for (Impl::MeshProgram& m : s.meshPrograms)
        m.lightSet = false;
    s.quadTransformSet = false;
    s.Scissor(false);
    // Clockwise is the front: every Mesh is wound clockwise seen from the front.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    glViewport(0, 0, s.width, s.height);
}

void GlRenderBackend::SetViewport(const Rect& r) {
    // Waiting quads were meant for the old viewport.
    impl_->FlushQuads();
    glViewport(static_cast<GLint>(std::lround(r.x)), static_cast<GLint>(std::lround(r.y)),
               static_cast<GLsizei>(std::lround(r.width)),
               static_cast<GLsizei>(std::lround(r.height)));
}

void GlRenderBackend::Clear(bool color, const Color& c, bool depth) {
    Impl& s = *impl_;
    s.FlushQuads();
    GLbitfield bits = 0;
    if (color) {
        glClearColor(c.r, c.g, c.b, 1.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // glClear obeys the depth mask, which quads and transparent meshes turn off, so without
        // this the depth would stay as it was.
        s.DepthMask(true);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    // The clear must stay inside the camera's rectangle.
    GLint vp[4];
    // glClear ignores the viewport but obeys the scissor, so the viewport's rectangle is read back
    // and used as one.
    glGetIntegerv(GL_VIEWPORT, vp);
    s.Scissor(true);
    glScissor(vp[0], vp[1], vp[2], vp[3]);
    glClear(bits);
    s.Scissor(false);
}

void GlRenderBackend::DrawMesh(const std::shared_ptr<Mesh>& mesh, int subMesh, const Material& m,
                               const Matrix4& model, const Matrix4& viewProj,
                               const LightState& light) {
    Impl& s = *impl_;
    // Quads handed in earlier must reach the screen before this mesh, and the flush must come
    // before the mesh sets its own state.
    s.FlushQuads();
    Impl::GpuMesh& g = s.Upload(mesh);
    // A submesh number out of range, or one without triangles, draws nothing; the mesh has been
    // uploaded by then.
    if (subMesh < 0 || subMesh >= static_cast<int>(g.subMeshes.size()))
        return;
    const auto [offset, count] = g.subMeshes[static_cast<size_t>(subMesh)];
    if (count == 0)
        return;
    const int shading = m.shading == Shading::Terrain ? 1 : (m.shading == Shading::Water ? 2 : 0);
    Impl::MeshProgram& prog = s.meshPrograms[shading];
    const Impl::MeshUniforms& mu = prog.mu;
    s.UseProgram(prog.id);
    const Matrix4 mvp = viewProj * model;
    // From here the uniforms go to prog, which UseProgram has just made current.
    glUniformMatrix4fv(mu.mvp, 1, GL_FALSE, mvp.data());
    // Normals go through the inverse transpose, so non-uniform scale keeps them perpendicular.
    const Matrix4 nm = model.inverse();
    float n3[9];
    // GL stores matrices by column, so n3[c * 3 + r] is column c, row r. Filling it with nm(c, r),
    // indices swapped, does the transposing.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            n3[c * 3 + r] = nm(c, r);
    glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, n3);
    glUniform4f(mu.uvScaleOffset, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    glUniform4f(mu.color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform1i(mu.lit, m.lit ? 1 : 0);
    // The light is the same for every mesh of a camera.
    if (!prog.lightSet || std::memcmp(&prog.light, &light, sizeof light) != 0) {
        glUniform3f(mu.towardsSun, light.towardsSun.x, light.towardsSun.y, light.towardsSun.z);
        glUniform3f(mu.sun, light.sunColor.r, light.sunColor.g, light.sunColor.b);
        glUniform3f(mu.ambient, light.ambient.r, light.ambient.g, light.ambient.b);
        glUniform3f(mu.tint, light.tint.r, light.tint.g, light.tint.b);
        glUniform1f(mu.time, light.time);
        prog.light = light;
        prog.lightSet = true;
    }
    // Unit 1 holds the rock of a ground material.
    if (shading == 1)
        s.Bind(m.secondaryTexture ? m.secondaryTexture : Texture::white(), 1);
    s.Bind(m.mainTexture);
    s.SetBlend(m.blendMode);
    s.DepthTest(true);
    // Transparent meshes leave depth alone so that they do not hide what is drawn behind them
    // later.
    s.DepthMask(!m.transparent());
    s.Cull(!m.doubleSided);
    s.BindVao(g.vao);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset));
    ++s.frame.drawCalls;
    s.frame.triangles += count / 3;
}

void GlRenderBackend::DrawQuads(const QuadVertex* vertices, int quadCount,
                                const std::shared_ptr<Texture>& texture, BlendMode blend,
                                const Matrix4& transform, bool depthTest, const Rect* scissor) {
    if (quadCount <= 0)
        return;
    Impl& s = *impl_;
    const size_t count = static_cast<size_t>(quadCount) * 4;
    // Exactly 0 and 1 are allowed, since the gutter covers the filter's reach there. One vertex
    // outside is enough to keep the whole call off the atlas.
    bool inRange = true;
    for (size_t i = 0; i < count && inRange; ++i) {
        const Vector2& uv = vertices[i].uv;
        inRange = uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f;
    }
    // Quads reaching past their texture's edge draw from it alone: the atlas has neighbours.
    const Impl::AtlasEntry* e = inRange ? s.InAtlas(texture) : nullptr;
    if (e == nullptr) {
        // The waiting quads were handed in first, so they go out first. This draw then happens at
        // once and leaves nothing pending.
        s.FlushQuads();
        s.QuadState(transform, blend, depthTest, scissor);
        s.Bind(texture);
        s.DrawQuadBuffer(vertices, quadCount);
        return;
    }
    Impl::PendingQuads& p = s.pending;
    // The call joins the batch only if page, blend, depth test, scissor and matrix all agree.
    // InAtlas has run by now, as it may flush the batch and empty the pages itself.
    const bool same =
        !p.vertices.empty() && p.page == e->page && p.blend == blend && p.depthTest == depthTest &&
        p.scissored == (scissor != nullptr) &&
        (scissor == nullptr ||
         (p.scissor.x == scissor->x && p.scissor.y == scissor->y &&
          p.scissor.width == scissor->width && p.scissor.height == scissor->height)) &&
        std::memcmp(p.transform.data(), transform.data(), 16 * sizeof(float)) == 0;
    if (!same) {
        s.FlushQuads();
        p.page = e->page;
        p.blend = blend;
        p.depthTest = depthTest;
        p.scissored = scissor != nullptr;
        if (scissor != nullptr)
            p.scissor = *scissor;
        p.transform = transform;
    }
    // The texture's coordinates within its place in the page.
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    // An entry at x = 2 with a width of 16 maps u = 0 to 2/1024 and u = 1 to 18/1024.
    const float u0 = static_cast<float>(e->x) * inv;
    const float v0 = static_cast<float>(e->y) * inv;
    const float us = static_cast<float>(e->w) * inv;
    const float vs = static_cast<float>(e->h) * inv;
    for (size_t i = 0; i < count; ++i) {
        // Works on a copy, so the caller's vertices keep their own coordinates.
        QuadVertex q = vertices[i];
        q.uv = {u0 + q.uv.x * us, v0 + q.uv.y * vs};
        p.vertices.push_back(q);
    }
}

void GlRenderBackend::EndFrame() {
    Impl& s = *impl_;
    // Comes before the sweep and the state reset, as the batch still needs its page and the cached
    // state.
    s.FlushQuads();
    if (++s.frames % kSweepEveryFrames == 0)
        s.Sweep();
    // Left as others drawing into the context between frames expect it.
    s.Scissor(false);
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    // The calls just above went straight to GL, so the cache no longer matches it.
    s.Forget();
}

Result<std::shared_ptr<Texture>> GlRenderBackend::ReadPixels() {
    // Quads still waiting would be absent from the picture.
    impl_->FlushQuads();
    const int w = impl_->width;
    const int h = impl_->height;
    // Four bytes per pixel at the size given to BeginFrame, whatever viewport was set since.
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows arrive bottom-up, which is the texture's own order.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    if (GLenum err = glGetError(); err != GL_NO_ERROR)
        return Result<std::shared_ptr<Texture>>::Fail("glReadPixels failed with error " +
                                                      std::to_string(err));
    // The window's alpha channel is meaningless; a screenshot is opaque.
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    auto tex = std::make_shared<Texture>(w, h, std::move(px));
    tex->name = "Screenshot";
    return tex;
}

BackendStats GlRenderBackend::stats() const {
    BackendStats st = impl_->frame;
    // Counts cache entries, which include objects already dropped but not yet swept. Atlas pages
    // are not among them.
    st.residentMeshes = static_cast<int>(impl_->meshes.size());
    st.residentTextures = static_cast<int>(impl_->textures.size());
    return st;
}

}  // namespace gpr
