/*
 * Holds mesh data on the CPU and derives normals or a merged mesh from it. Each setter replaces
 * one channel and raises version_, which is how a renderer learns that its copy is stale. Setters
 * don't compare channel lengths with the vertex count, so the channels may disagree until the
 * caller has set them all; CombineMeshes does compare them and drops those that don't match. At
 * least one triangle list is kept, because triangles() reads list 0 unconditionally.
 */
#include "platform/render/Mesh.h"

#include <cassert>

namespace gpr {

// The reference points into subMeshes_, so it must not be held across calls that resize or replace
// the lists.
const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    assert(subMesh >= 0 && subMesh < subMeshCount());
    return subMeshes_[static_cast<size_t>(subMesh)];
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    ++version_;
}

void Mesh::SetUV(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    ++version_;
}

void Mesh::SetUV2(std::vector<Vector2> uv) {
    uv2_ = std::move(uv);
    ++version_;
}

void Mesh::SetColors(const std::vector<Color>& colors) {
    colors_.clear();
    colors_.reserve(colors.size());
    for (const Color& c : colors)
        colors_.push_back(PackRGBA(c));
    ++version_;
}

void Mesh::SetSubMeshCount(int count) {
    assert(count >= 1);
    // Shrinking discards the trailing lists; growing appends empty ones.
    subMeshes_.resize(static_cast<size_t>(count));
    ++version_;
}

void Mesh::SetTriangles(std::vector<int> tris, int subMesh) {
    assert(subMesh >= 0);
    // Skipped sub-meshes become empty lists: setting sub-mesh 2 on a mesh with one list gives
    // three, with list 1 empty.
    if (subMesh >= subMeshCount())
        subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(tris);
    ++version_;
}

void Mesh::SetSubMeshes(std::vector<std::vector<int>> subMeshes) {
    subMeshes_ = std::move(subMeshes);
    if (subMeshes_.empty())
        subMeshes_.emplace_back();
    ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    ++version_;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> acc(vertices_.size(), Vector3::zero());
    for (const auto& tris : subMeshes_) {
        // Adding to i rather than subtracting from size() avoids unsigned wrap-around on an empty
        // list; one or two leftover indices are ignored.
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            auto a = static_cast<size_t>(tris[i]);
            auto b = static_cast<size_t>(tris[i + 1]);
            auto c = static_cast<size_t>(tris[i + 2]);
            assert(a < vertices_.size() && b < vertices_.size() && c < vertices_.size());
            // Clockwise triangles (seen from the front) face the viewer in this engine's
            // left-handed convention: (b - a) x (c - a) points towards the viewer.
            Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // The cross product is left unnormalised because its length is twice the triangle's
            // area: an area of 2 adds a vector of length 4, an area of 0.5 one of length 1, so
            // larger faces weigh more.
            acc[a] += n;
            acc[b] += n;
            acc[c] += n;
        }
    }
    for (auto& n : acc)
        n = n.normalized();
    normals_ = std::move(acc);
    ++version_;
}

void Mesh::Clear() {
    vertices_.clear();
    uv_.clear();
    normals_.clear();
    colors_.clear();
    uv2_.clear();
    subMeshes_.assign(1, {});
    // The version goes up instead of restarting at 0, so an emptied mesh still differs from what a
    // renderer holds.
    ++version_;
}

// The first pass decides which channels survive and counts sizes, the second appends to local
// lists. Members are replaced only at the end, so this mesh may itself be an input.
void Mesh::CombineMeshes(const std::vector<CombineInstance>& inputs, bool mergeSubMeshes) {
    std::vector<Vector3> verts;
    std::vector<Vector2> uvs;
    std::vector<Vector3> norms;
    std::vector<std::vector<int>> subs;
    std::vector<uint32_t> cols;
    std::vector<Vector2> uv2s;
    bool allUv = true;
    bool allNormals = true;
    bool allColors = true;
    bool allUv2 = true;
    size_t vertexTotal = 0;
    size_t indexTotal = 0;
    size_t meshCount = 0;
    for (const auto& in : inputs) {
        if (in.mesh == nullptr)
            continue;
        // One input without a full channel drops it for the whole result, since a partial list
        // would no longer line up with the vertices by index.
        allUv = allUv && in.mesh->uv().size() == in.mesh->vertices().size();
        allNormals = allNormals && in.mesh->normals().size() == in.mesh->vertices().size();
        allColors = allColors && in.mesh->colors().size() == in.mesh->vertices().size();
        allUv2 = allUv2 && in.mesh->uv2().size() == in.mesh->vertices().size();
        vertexTotal += in.mesh->vertices().size();
        for (const auto& tris : in.mesh->subMeshes_)
            indexTotal += tris.size();
        ++meshCount;
    }
    // Sized up front: chunks are rebuilt often and growth would reallocate each list many times.
    verts.reserve(vertexTotal);
    if (allUv)
        uvs.reserve(vertexTotal);
    if (allNormals)
        norms.reserve(vertexTotal);
    subs.reserve(mergeSubMeshes ? 1 : meshCount);
    if (mergeSubMeshes) {
        subs.emplace_back();
        subs.back().reserve(indexTotal);
    }
    for (const auto& in : inputs) {
        if (in.mesh == nullptr)
            continue;
        const Mesh& m = *in.mesh;
        // Indices shift by the vertices already written: after a 4-vertex input, the next one's
        // index 0 becomes 4.
        int base = static_cast<int>(verts.size());
        for (const auto& v : m.vertices())
            verts.push_back(in.transform.MultiplyPoint3x4(v));
        if (allUv)
            uvs.insert(uvs.end(), m.uv().begin(), m.uv().end());
        if (allColors)
            cols.insert(cols.end(), m.colors().begin(), m.colors().end());
        if (allUv2)
            uv2s.insert(uv2s.end(), m.uv2().begin(), m.uv2().end());
        if (allNormals) {
            for (const auto& n : m.normals())
                norms.push_back(in.transform.MultiplyVector(n).normalized());
        }
        // Null inputs add no list, so A, null, B yields sub-meshes 0 and 1.
        if (!mergeSubMeshes) {
            size_t indices = 0;
            for (const auto& tris : m.subMeshes_)
                indices += tris.size();
            subs.emplace_back().reserve(indices);
        }
        // An input's own sub-meshes are flattened into the last list, which is either its own or
        // the shared one.
        for (int s = 0; s < m.subMeshCount(); ++s) {
            for (int idx : m.GetTriangles(s))
                subs.back().push_back(idx + base);
        }
    }
    if (subs.empty())
        subs.emplace_back();
    vertices_ = std::move(verts);
    uv_ = allUv ? std::move(uvs) : std::vector<Vector2>{};
    normals_ = allNormals ? std::move(norms) : std::vector<Vector3>{};
    colors_ = allColors && meshCount > 0 ? std::move(cols) : std::vector<uint32_t>{};
    uv2_ = allUv2 && meshCount > 0 ? std::move(uv2s) : std::vector<Vector2>{};
    subMeshes_ = std::move(subs);
    ++version_;
}

}  // namespace gpr
