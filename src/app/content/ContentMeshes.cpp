/*
 * Builds flat meshes from 2D outlines at one depth z and hangs them on scene objects. The shape
 * functions gather vertices and triangle indices, then end in Finish, which turns them into a
 * Mesh; rectangles and discs get there through ConvexMesh, and water through BandMesh. Indices
 * refer to positions in the vertex list, so the order of the pushes matters throughout.
 */
#include "app/content/ContentMeshes.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

namespace {

// Counter-clockwise quads seen from the camera become clockwise front faces.
void Quad(std::vector<int>& tris, int a, int b, int c, int d) {
    tris.insert(tris.end(), {a, c, b, a, d, c});
}

// Takes one index list per sub-mesh, all pointing into the same vertex list. Normals come last
// because they follow from the finished triangles.
std::shared_ptr<Mesh> Finish(std::vector<Vector3> v, std::vector<std::vector<int>> subMeshes) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(v));
    mesh->SetSubMeshCount(static_cast<int>(subMeshes.size()));
    for (size_t i = 0; i < subMeshes.size(); ++i)
        mesh->SetTriangles(std::move(subMeshes[i]), static_cast<int>(i));
    mesh->RecalculateNormals();
    return mesh;
}

}  // namespace

std::shared_ptr<Material> FlatMaterial(const std::string& name, const Color& color) {
    auto m = Material::Create(name, color);
    m->lit = false;
    m->doubleSided = true;
    // An alpha of exactly 1 keeps the blend mode that Material::Create set.
    if (color.a < 1.0f)
        m->blendMode = BlendMode::AlphaBlend;
    return m;
}

std::shared_ptr<Mesh> ConvexMesh(const std::vector<Vector2>& outline, float z) {
    std::vector<Vector3> v;
    std::vector<int> tris;
    for (const Vector2& p : outline)
        v.push_back({p.x, p.y, z});
    // Each triangle starts at point 0, with the other two swapped to turn the winding clockwise:
    // four points give (0, 2, 1) and (0, 3, 2). Fewer than three points give no triangles.
    for (int i = 1; i + 1 < static_cast<int>(outline.size()); ++i)
        tris.insert(tris.end(), {0, i + 1, i});
    return Finish(std::move(v), {std::move(tris)});
}

std::shared_ptr<Mesh> DiscMesh(float cx, float cy, float radius, float z, int segments) {
    std::vector<Vector2> outline;
    for (int i = 0; i < segments; ++i) {
        // The end angle is not repeated, since the fan's last triangle already closes the rim: 20
        // segments give 20 points, 18 degrees apart, and 18 triangles.
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        outline.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return ConvexMesh(outline, z);
}

std::shared_ptr<Mesh> RectMesh(float x0, float y0, float x1, float y1, float z) {
    return ConvexMesh({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, z);
}

std::shared_ptr<Mesh> CheckerMesh(float x0, float y0, float x1, float y1, int cols, int rows,
                                  float z) {
    std::vector<Vector3> v;
    std::vector<std::vector<int>> sub(2);
    float w = (x1 - x0) / static_cast<float>(cols);
    float h = (y1 - y0) / static_cast<float>(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Cells share no vertices, so base is the index of this cell's first corner.
            int base = static_cast<int>(v.size());
            float ax = x0 + w * static_cast<float>(c);
            float ay = y0 + h * static_cast<float>(r);
            v.insert(v.end(), {{ax, ay, z}, {ax + w, ay, z}, {ax + w, ay + h, z}, {ax, ay + h, z}});
            Quad(sub[(r + c) % 2], base, base + 1, base + 2, base + 3);
        }
    }
    return Finish(std::move(v), std::move(sub));
}

std::shared_ptr<Mesh> BandMesh(const std::vector<Vector2>& lower, const std::vector<Vector2>& upper,
                               float z) {
    std::vector<Vector3> v;
    std::vector<int> tris;
    // Surplus points of the longer line are dropped.
    size_t n = std::min(lower.size(), upper.size());
    for (size_t i = 0; i < n; ++i) {
        v.push_back({lower[i].x, lower[i].y, z});
        v.push_back({upper[i].x, upper[i].y, z});
    }
    // Lower points sit at even indices and upper ones at odd, so the first quad is 0, 2, 3, 1.
    // Writing i + 1 < n avoids the unsigned wrap of n - 1 when a line is empty.
    for (size_t i = 0; i + 1 < n; ++i) {
        int a = static_cast<int>(2 * i);
        Quad(tris, a, a + 2, a + 3, a + 1);
    }
    return Finish(std::move(v), {std::move(tris)});
}

std::shared_ptr<Mesh> WaterMesh(const std::vector<Vector2>& lower,
                                const std::vector<Vector2>& upper, float z, const Color& surface,
                                const Color& deep) {
    std::shared_ptr<Mesh> mesh = BandMesh(lower, upper, z);
    std::vector<Color> colors;
    std::vector<Vector2> marks;
    // Must match BandMesh's count and its lower-then-upper order, as colours and marks pair with
    // vertices by index.
    const size_t n = std::min(lower.size(), upper.size());
    for (size_t i = 0; i < n; ++i) {
        // Deeper water is darker: the bottom's colour by how far it lies under the surface.
        const float depth = std::clamp((upper[i].y - lower[i].y) / 4.0f, 0.0f, 1.0f);
        // A depth of 2 units gives 0.5 and a blend of 0.675; from 4 units down it is fully deep.
        colors.push_back(Color::Lerp(surface, deep, 0.35f + 0.65f * depth));
        colors.push_back(surface);
        marks.push_back({0.0f, 0.0f});
        marks.push_back({1.0f, 0.0f});
    }
    mesh->SetColors(colors);
    mesh->SetUV2(std::move(marks));
    return mesh;
}

SceneObject* AddMeshChild(SceneObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                          std::vector<std::shared_ptr<Material>> materials) {
    SceneObject* go = SceneObject::Create(name);
    go->transform().SetParent(&parent.transform(), false);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->sharedMaterials = std::move(materials);
    return go;
}

}  // namespace gpr
