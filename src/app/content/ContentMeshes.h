// Small flat-shaded meshes the content builders draw level objects with: convex outlines,
// discs, rectangles, checkerboards and strips between two lines, all facing the camera (-z).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace gpr {

class SceneObject;

// Unlit, double-sided colour; alpha below 1 blends.
std::shared_ptr<Material> FlatMaterial(const std::string& name, const Color& color);
// Triangle fan over a convex counter-clockwise outline, at depth z.
std::shared_ptr<Mesh> ConvexMesh(const std::vector<Vector2>& outline, float z);
// Disc of the given radius around (cx, cy).
std::shared_ptr<Mesh> DiscMesh(float cx, float cy, float radius, float z, int segments = 20);
// Axis-aligned rectangle [x0, x1] x [y0, y1].
std::shared_ptr<Mesh> RectMesh(float x0, float y0, float x1, float y1, float z);
// cols x rows cells over the rectangle; sub-mesh 0 the even cells, sub-mesh 1 the odd ones.
std::shared_ptr<Mesh> CheckerMesh(float x0, float y0, float x1, float y1, int cols, int rows,
                                  float z);
// Quads between a lower and an upper line sampled at the same xs.
std::shared_ptr<Mesh> BandMesh(const std::vector<Vector2>& lower, const std::vector<Vector2>& upper,
                               float z);
// Water between a lower and an upper line: vertex colours from a light surface to a darker
// depth, the upper vertices marked (second texture coordinate x = 1) for the waves.
std::shared_ptr<Mesh> WaterMesh(const std::vector<Vector2>& lower,
                                const std::vector<Vector2>& upper, float z, const Color& surface,
                                const Color& deep);
// A child object drawing mesh with materials.
SceneObject* AddMeshChild(SceneObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                          std::vector<std::shared_ptr<Material>> materials);

}  // namespace gpr
