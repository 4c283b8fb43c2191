// Listing and destroying the descendants of a scene object (the generators clear their object
// with it before rebuilding).
#pragma once

#include <vector>

#include "platform/scene/SceneObject.h"

namespace gpr {

class ChildrenUtils {
  public:
    // Every active object of root's subtree, parents before children, whose name differs from
    // root's; the root itself, inactive objects and everything below them are left out.
    static std::vector<SceneObject*> GetChildren(SceneObject& root);
    // Destroys at once every object GetChildren lists, in that order, skipping those already
    // destroyed with an ancestor.
    static void DestroyChildren(SceneObject& root);
};

}  // namespace gpr
