/*
 * Creates an object from a template and keeps it seated on the terrain's ground. The constructor
 * and Adjust both go through Update, which asks the chunk pool for the ground under x, sets the
 * pose and then hands the object to the chunk it stands on. Positions are read and written as
 * local ones; chunk objects sit at local position zero, so a change of parent chunk leaves them
 * comparable with the ground points.
 */
#include "terrain/runtime/Clone.h"

#include "platform/scene/Engine.h"

namespace gpr {

Clone::Clone(std::shared_ptr<TerrainDataCea> terrainData_, ChunkPool& chunkPool_,
             const ObjectTemplate& prefabToClone, const Vector3& position,
             const Quaternion& rotation, float offset_)
    : terrainData(std::move(terrainData_)), chunkPool(&chunkPool_) {
    SceneObject* go = Instantiate(prefabToClone, Vector3::zero(), Quaternion::identity());
    cloneObject = go;
    Transform& t = go->transform();
    t.SetParent(&chunkPool->GetTransform(), true);
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    offset = offset_;
    Adjust();
}

void Clone::Adjust() {
    SceneObject* go = cloneObject.get();
    if (go == nullptr)
        return;
    const Transform& t = go->transform();
    Update(t.localPosition(), t.localRotation(), t.localScale(), offset);
}

void Clone::Update(const Vector3& position, const Quaternion& rotation, const Vector3& scale,
                   float offset_) {
    // Stored before the object is looked up, so the offset changes even when the object is gone.
    offset = offset_;
    SceneObject* go = cloneObject.get();
    if (go == nullptr)
        return;
    Transform& t = go->transform();
    // Lower bound first, as the seating rule states (also for a width below zero).
    float z = position.z < 0.0f
                  ? 0.0f
                  : (position.z > terrainData->width ? terrainData->width : position.z);
    if (chunkPool->chunks.empty()) {
        t.SetLocalPosition({position.x, position.y, z});
    } else {
        Vector3 ground = chunkPool->GetFixedPosition(position.x);
        // The y passed in is ignored here: ground at 2 and offset 0.5 give 2.5. With width 5, a z
        // of 7 becomes 5 and -1 becomes 0.
        t.SetLocalPosition({ground.x, ground.y + offset, z});
    }
    t.SetLocalRotation(rotation);
    t.SetLocalScale(scale);
    // Comes after the position is set, because the chunk is chosen by the seated x: asking for 50
    // on terrain ending at 40 picks the chunk at 40.
    ParentToChunk();
}

void Clone::ParentToChunk() {
    SceneObject* go = cloneObject.get();
    if (go == nullptr)
        return;
    int c = chunkPool->GetChunkIndex(go->transform().localPosition().x);
    if (c == -1)
        return;
    if (SceneObject* chunk = chunkPool->chunks[static_cast<size_t>(c)]->chunkObject.get())
        go->transform().SetParent(&chunk->transform(), true);
}

void Clone::Delete() {
    DestroyNow(cloneObject.get());
}

Vector3 Clone::GetLocalPosition() const {
    const SceneObject* go = cloneObject.get();
    return go != nullptr ? go->transform().localPosition() : Vector3::zero();
}

Quaternion Clone::GetLocalRotation() const {
    const SceneObject* go = cloneObject.get();
    return go != nullptr ? go->transform().localRotation() : Quaternion::identity();
}

Vector3 Clone::GetLocalScale() const {
    const SceneObject* go = cloneObject.get();
    return go != nullptr ? go->transform().localScale() : Vector3::zero();
}

}  // namespace gpr
