// Flat 2D art made of coloured triangles: the trucks, their tyres and drivers. Shapes are added
// in the x/y plane at a depth each (smaller z is nearer the camera, so later details sit in
// front), coloured per vertex (a shape may shade from its top to its bottom). The same
// triangles become one mesh with vertex colours (one draw for a whole part) or are painted
// into a texture on the CPU (the shop's pictures of the cars).
#pragma once

#include <memory>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/Color.h"
#include "platform/render/Mesh.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

namespace gpr {

class ArtMesh {
  public:
    struct Vertex {
        Vector3 position;
        Color color;
    };

    // A convex polygon (either winding), shaded from `top` at its highest point to `bottom`
    // at its lowest.
    void Polygon(const std::vector<Vector2>& convex, float z, const Color& top,
                 const Color& bottom);
    void Polygon(const std::vector<Vector2>& convex, float z, const Color& color) {
        Polygon(convex, z, color, color);
    }
    // The band of width w around a convex polygon's outside, at depth z.
    void Outline(const std::vector<Vector2>& convex, float z, float w, const Color& color);
    // Axis-aligned rectangle.
    void Box(float x0, float y0, float x1, float y1, float z, const Color& top,
             const Color& bottom);
    void Box(float x0, float y0, float x1, float y1, float z, const Color& color) {
        Box(x0, y0, x1, y1, z, color, color);
    }
    // A disc of radius r.
    void Disc(Vector2 centre, float r, float z, const Color& color, int segments = 24);
    // A ring between radii r0 < r1 over the angles [a0, a1] (degrees, counter-clockwise from
    // +x).
    void Ring(Vector2 centre, float r0, float r1, float z, const Color& color, float a0 = 0.0f,
              float a1 = 360.0f, int segments = 24);
    // A straight bar of width w from a to b, with round ends when rounded.
    void Bar(Vector2 a, Vector2 b, float w, float z, const Color& color, bool rounded = true);
    // A single triangle.
    void Triangle(Vector2 a, Vector2 b, Vector2 c, float z, const Color& color);

    // Appends another art mesh, moved by offset and turned by degrees about the origin first.
    void Append(const ArtMesh& other, Vector2 offset = Vector2::zero(), float degrees = 0.0f);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    int triangleCount() const { return static_cast<int>(vertices_.size() / 3); }
    // The x/y box around every shape.
    gpr::Rect Bounds() const;

    // One mesh: positions, vertex colours and normals facing the camera, one triangle list.
    std::shared_ptr<Mesh> BuildMesh() const;

  private:
    std::vector<Vertex> vertices_;  // three per triangle
};

// Paints meshes (their x/y, nearer shapes over farther ones) into a width x height texture
// that shows `view` (world x/y), transparent around them and anti-aliased by 4 x 4 samples per
// pixel. Each mesh is turned by its degrees, moved by its offset and its depth by dz first.
struct ArtInstance {
    const ArtMesh* art = nullptr;
    Vector2 offset = Vector2::zero();
    float degrees = 0.0f;
    float dz = 0.0f;
};
std::shared_ptr<Texture> PaintArt(const std::vector<ArtInstance>& art, const Rect& view, int width,
                                  int height);

}  // namespace gpr
