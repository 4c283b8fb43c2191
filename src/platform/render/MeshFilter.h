// Holds the mesh a MeshRenderer on the same object draws.
#pragma once

#include <memory>

#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace gpr {

class MeshFilter : public Component {
  public:
    // The mesh, shared with whoever else holds it; edits show on the next frame.
    std::shared_ptr<Mesh> sharedMesh;
    // The mesh, created empty when none is set.
    Mesh& mesh() {
        if (!sharedMesh)
            sharedMesh = std::make_shared<Mesh>();
        return *sharedMesh;
    }
};

}  // namespace gpr
