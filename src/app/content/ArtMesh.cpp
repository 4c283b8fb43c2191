/*
 * Collects flat shapes as one list of coloured triangles, then turns that list into a render mesh
 * or paints it into a texture on the CPU. Most shape methods reduce to Polygon, which cuts a
 * convex outline into triangles; Triangle and Append add to vertices_ directly. Triangles share no
 * vertices, so every three entries stand alone and the list needs no index data until BuildMesh.
 * The order of calls matters where depths are equal, since PaintArt lets the later shape cover the
 * earlier one.
 */
#include "app/content/ArtMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gpr {

namespace {

constexpr float kTau = 6.2831853f;

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Counter-clockwise about the origin with y up: (1, 0) turned by 90 degrees becomes (0, 1).
Vector2 Turn(Vector2 p, float degrees) {
    const float r = degrees * kTau / 360.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

}  // namespace

// Fewer than three points add nothing. The outline has to be convex, because the triangles all fan
// out from its first point and would spill over a dent.
void ArtMesh::Polygon(const std::vector<Vector2>& convex, float z, const Color& top,
                      const Color& bottom) {
    if (convex.size() < 3)
        return;
    float lo = convex[0].y;
    float hi = convex[0].y;
    for (const Vector2& p : convex) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    auto shade = [&](const Vector2& p) {
        // Shading follows height alone: between y = 0 and y = 2, a point at y = 1 gets the even
        // mix. A shape with no height takes the top colour, which also avoids dividing by zero.
        return hi > lo ? Lerp(bottom, top, (p.y - lo) / (hi - lo)) : top;
    };
    // n points give n - 2 triangles, so a pentagon adds three triangles, nine vertices.
    for (size_t i = 1; i + 1 < convex.size(); ++i) {
        for (const Vector2& p : {convex[0], convex[i], convex[i + 1]})
            vertices_.push_back({{p.x, p.y, z}, shade(p)});
    }
}

void ArtMesh::Outline(const std::vector<Vector2>& convex, float z, float w, const Color& color) {
    const size_t n = convex.size();
    if (n < 3)
        return;
    // Signed area tells which side is outside.
    float area = 0.0f;
    // The sum is twice the enclosed area, positive for counter-clockwise points; only its sign is
    // used.
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = convex[i];
        const Vector2& b = convex[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    const float side = area >= 0.0f ? 1.0f : -1.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = convex[i];
        const Vector2 b = convex[(i + 1) % n];
        Vector2 d = b - a;
        const float len = d.magnitude();
        // Repeated points have no direction to take a normal from. The corner is not lost, as the
        // next edge of real length starts at the same place and draws its disc.
        if (len <= 1e-6f)
            continue;
        // Outward normal of the edge; a disc at each corner closes the joints.
        const Vector2 out = Vector2(d.y, -d.x) * (side * w / len);
        // For the counter-clockwise square from (0, 0) to (1, 1), the bottom edge has d = (1, 0)
        // and out = (0, -w), which points below the square.
        Polygon({a, b, b + out, a + out}, z, color);
        // The disc also reaches inwards by w, over the polygon's own corner, so the depth chosen
        // against the fill decides whether that part shows.
        Disc(a, w, z, color, 8);
    }
}

// Shading compares the y values themselves, so top goes to the larger y even when y0 and y1 are
// swapped.
void ArtMesh::Box(float x0, float y0, float x1, float y1, float z, const Color& top,
                  const Color& bottom) {
    Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, z, top, bottom);
}

// The corners lie on the circle, so the flat sides run slightly inside r. Fewer than three
// segments draw nothing.
void ArtMesh::Disc(Vector2 centre, float r, float z, const Color& color, int segments) {
    std::vector<Vector2> pts;
    pts.reserve(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        pts.push_back(centre + Vector2(std::cos(a), std::sin(a)) * r);
    }
    Polygon(pts, z, color);
}

void ArtMesh::Ring(Vector2 centre, float r0, float r1, float z, const Color& color, float a0,
                   float a1, int segments) {
    const float from = a0 * kTau / 360.0f;
    const float span = (a1 - a0) * kTau / 360.0f;
    // segments is the count for a full turn, scaled to the arc and rounded up: 24 over 100 degrees
    // is 6.67, so 7 pieces. At least one piece is drawn.
    const int n = std::max(
        1, static_cast<int>(std::ceil(static_cast<float>(segments) * std::fabs(span) / kTau)));
    for (int i = 0; i < n; ++i) {
        // A piece's end angle is computed just as the next one's start angle, so neighbours meet
        // without a gap. Each piece is a separate quad because a ring is not convex.
        const float t0 = from + span * static_cast<float>(i) / static_cast<float>(n);
        const float t1 = from + span * static_cast<float>(i + 1) / static_cast<float>(n);
        const Vector2 d0(std::cos(t0), std::sin(t0));
        const Vector2 d1(std::cos(t1), std::sin(t1));
        Polygon({centre + d0 * r0, centre + d1 * r0, centre + d1 * r1, centre + d0 * r1}, z, color);
    }
}

// Round ends add half the width beyond each end: from (0, 0) to (4, 0) with w = 2 the bar covers x
// from -1 to 5. A bar of no length draws nothing, not even its discs.
void ArtMesh::Bar(Vector2 a, Vector2 b, float w, float z, const Color& color, bool rounded) {
    Vector2 d = b - a;
    const float len = d.magnitude();
    if (len <= 1e-6f)
        return;
    const Vector2 side = Vector2(-d.y, d.x) * (0.5f * w / len);
    Polygon({a - side, b - side, b + side, a + side}, z, color);
    if (rounded) {
        Disc(a, 0.5f * w, z, color, 10);
        Disc(b, 0.5f * w, z, color, 10);
    }
}

void ArtMesh::Triangle(Vector2 a, Vector2 b, Vector2 c, float z, const Color& color) {
    for (const Vector2& p : {a, b, c})
        vertices_.push_back({{p.x, p.y, z}, color});
}

// Turns first and moves second, so offset is in this mesh's axes and is not itself turned. Depths
// are copied unchanged.
void ArtMesh::Append(const ArtMesh& other, Vector2 offset, float degrees) {
    for (const Vertex& v : other.vertices_) {
        const Vector2 p = Turn({v.position.x, v.position.y}, degrees) + offset;
        vertices_.push_back({{p.x, p.y, v.position.z}, v.color});
    }
}

gpr::Rect ArtMesh::Bounds() const {
    if (vertices_.empty())
        return gpr::Rect(0, 0, 0, 0);
    // Starts from a real vertex rather than zero, so art lying away from the origin does not get a
    // box stretched to reach it.
    float x0 = vertices_[0].position.x;
    float x1 = x0;
    float y0 = vertices_[0].position.y;
    float y1 = y0;
    for (const Vertex& v : vertices_) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    return gpr::Rect(x0, y0, x1 - x0, y1 - y0);
}

std::shared_ptr<Mesh> ArtMesh::BuildMesh() const {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> positions;
    std::vector<Color> colors;
    std::vector<int> tris;
    positions.reserve(vertices_.size());
    colors.reserve(vertices_.size());
    tris.reserve(vertices_.size());
    // Indices simply count up, keeping each triangle's own corner colours even where two triangles
    // touch at the same point.
    for (size_t i = 0; i < vertices_.size(); ++i) {
        positions.push_back(vertices_[i].position);
        colors.push_back(vertices_[i].color);
        tris.push_back(static_cast<int>(i));
    }
    mesh->SetVertices(std::move(positions));
    mesh->SetColors(colors);
    mesh->SetTriangles(std::move(tris));
    // Smaller z is nearer the camera, so a normal facing it points along -z.
    mesh->SetNormals(std::vector<Vector3>(vertices_.size(), Vector3(0.0f, 0.0f, -1.0f)));
    return mesh;
}

// Rasterises every triangle into a sample grid with its own depth and colour, then averages each
// block of samples into one pixel.
std::shared_ptr<Texture> PaintArt(const std::vector<ArtInstance>& art, const Rect& view, int width,
                                  int height) {
    constexpr int kSub = 4;  // samples per pixel along each axis
    const int sw = width * kSub;
    const int sh = height * kSub;
    // Starting at infinity lets the first shape over a sample pass the depth test at any finite
    // depth.
    std::vector<float> depth(static_cast<size_t>(sw) * static_cast<size_t>(sh),
                             std::numeric_limits<float>::infinity());
    std::vector<Color> colour(depth.size(), Color::clear());
    // Samples per world unit, so view must have a width and height above zero. A view 4 units wide
    // on 100 pixels gives 400 / 4 = 100.
    const float sx = static_cast<float>(sw) / view.width;
    const float sy = static_cast<float>(sh) / view.height;
    for (const ArtInstance& inst : art) {
        if (inst.art == nullptr)
            continue;
        const auto& v = inst.art->vertices();
        for (size_t t = 0; t + 2 < v.size(); t += 3) {
            Vector2 p[3];
            for (int k = 0; k < 3; ++k) {
                const Vector2 w =
                    Turn({v[t + k].position.x, v[t + k].position.y}, inst.degrees) + inst.offset;
                // The view's lowest y lands in row 0, so rows run upwards in the world.
                p[k] = {(w.x - view.x) * sx, (w.y - view.y) * sy};
            }
            const float area =
                (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
            // A triangle seen edge-on covers no sample, and its area is the divisor below.
            if (std::fabs(area) < 1e-9f)
                continue;
            // The box is cut to the grid, which keeps the indices in range. A triangle wholly
            // outside leaves an empty range: starting at 500 on a grid of 400, x0 is 500 and x1 is
            // 399.
            const int x0 =
                std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
            const int x1 =
                std::min(sw - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
            const int y0 =
                std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
            const int y1 =
                std::min(sh - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const float px = static_cast<float>(x) + 0.5f;
                    const float py = static_cast<float>(y) + 0.5f;
                    // Each weight is the share of its corner, 1 at the corner and 0 on the
                    // opposite side. Dividing by the signed area makes all three positive inside
                    // for either winding.
                    const float w0 =
                        ((p[1].x - px) * (p[2].y - py) - (p[2].x - px) * (p[1].y - py)) / area;
                    const float w1 =
                        ((p[2].x - px) * (p[0].y - py) - (p[0].x - px) * (p[2].y - py)) / area;
                    const float w2 = 1.0f - w0 - w1;
                    // Samples exactly on an edge count as inside, so triangles that share an edge
                    // leave no seam.
                    if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f)
                        continue;
                    const float z = inst.dz + w0 * v[t].position.z + w1 * v[t + 1].position.z +
                                    w2 * v[t + 2].position.z;
                    const size_t i =
                        static_cast<size_t>(y) * static_cast<size_t>(sw) + static_cast<size_t>(x);
                    // Equal depths: the later shape wins, as the renderer's depth test does.
                    if (z > depth[i])
                        continue;
                    // Depth and colour are replaced together: a nearer see-through shape
                    // overwrites what lies behind it instead of blending with it.
                    depth[i] = z;
                    const Color& a = v[t].color;
                    const Color& b = v[t + 1].color;
                    const Color& c = v[t + 2].color;
                    colour[i] = {w0 * a.r + w1 * b.r + w2 * c.r, w0 * a.g + w1 * b.g + w2 * c.g,
                                 w0 * a.b + w1 * b.b + w2 * c.b, w0 * a.a + w1 * b.a + w2 * c.a};
                }
            }
        }
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < kSub; ++j) {
                for (int i = 0; i < kSub; ++i) {
                    const Color& c = colour[static_cast<size_t>(y * kSub + j) * sw + x * kSub + i];
                    // Weighted by alpha so that faint samples tint the pixel less.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            const size_t o = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
            // Colour without the transparent samples' black, alpha from the coverage.
            const float inv = a > 0.0f ? 1.0f / a : 0.0f;
            auto byte = [](float f) {
                return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
            };
            rgba[o] = byte(r * inv);
            rgba[o + 1] = byte(g * inv);
            rgba[o + 2] = byte(b * inv);
            // Alpha is averaged over all 16 samples. With 4 of them opaque red, r and a both sum
            // to 4: red stays 255, while alpha is 0.25 and is stored as 64.
            rgba[o + 3] = byte(a / (kSub * kSub));
        }
    }
    return std::make_shared<Texture>(width, height, std::move(rgba));
}

}  // namespace gpr
