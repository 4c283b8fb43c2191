// One object standing on the terrain: an instance of a template at a chosen x, a height offset
// above the ground and a depth z, re-seated on the ground whenever asked, and a child of the
// chunk it stands on.
#pragma once

#include <memory>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "terrain/geometry/TerrainDataCea.h"
#include "terrain/runtime/ChunkPool.h"

namespace gpr {

class Clone {
  public:
    std::shared_ptr<TerrainDataCea> terrainData;  // supplies width, the allowed z range
    ChunkPool* chunkPool = nullptr;               // the ground it stands on; not owned
    Ref<SceneObject> cloneObject;                 // owned; destroyed by Delete
    float offset = 0.0f;                          // world units above the ground at its x

    // Instantiates the template at the origin, puts it under the pool's transform at the
    // given local position and rotation, and seats it.
    Clone(std::shared_ptr<TerrainDataCea> terrainData, ChunkPool& chunkPool,
          const ObjectTemplate& prefabToClone, const Vector3& position, const Quaternion& rotation,
          float offset);
    Clone(const Clone&) = delete;
    Clone& operator=(const Clone&) = delete;

    // Re-seats the clone with its current local pose and offset.
    void Adjust();
    // Seats the clone: x and y from the ground under position.x (clamped to the terrain's ends)
    // plus offset, z clamped to [0, width], then rotation and scale, then the chunk as parent.
    // Without any chunk the pose is set unseated and the parent kept.
    void Update(const Vector3& position, const Quaternion& rotation, const Vector3& scale,
                float offset);
    // Makes the clone a child of the chunk under its local x; keeps its parent when none is.
    void ParentToChunk();
    // Destroys the clone's object at once.
    void Delete();

    // Whether the clone's object still exists.
    bool IsAlive() const { return static_cast<bool>(cloneObject); }
    // Local pose of the clone's object; zero pose once it is gone.
    Vector3 GetLocalPosition() const;
    Quaternion GetLocalRotation() const;
    Vector3 GetLocalScale() const;
};

}  // namespace gpr
