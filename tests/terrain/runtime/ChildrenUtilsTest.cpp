/*
 * Builds small object trees under a root and checks which descendants are listed and which are
 * destroyed. The fixture starts an engine and a root, and tests hang named objects below it.
 * Inactive objects and objects bearing the root's name are left alone by both calls.
 */
#include "terrain/runtime/ChildrenUtils.h"

#include <gtest/gtest.h>

#include "platform/scene/Engine.h"

namespace gpr {
namespace {

class ChildrenUtilsTest : public ::testing::Test {
  protected:
    SceneObject* Child(const char* name, SceneObject* parent) {
        SceneObject* go = SceneObject::Create(name);
        go->transform().SetParent(&parent->transform(), true);
        return go;
    }
    static std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
        std::vector<std::string> out;
        for (const SceneObject* go : objects)
            out.push_back(go->name);
        return out;
    }

    // Members are initialised in declaration order, so the engine exists before root is created.
    Engine engine;
    SceneObject* root = SceneObject::Create("Terrain");
};

TEST_F(ChildrenUtilsTest, ListsActiveDescendantsParentsFirstWithoutTheRootsName) {
    SceneObject* a = Child("A", root);
    Child("A1", a);
    Child("Terrain", a);  // bears the root's name
    SceneObject* hidden = Child("Hidden", root);
    // Never deactivated itself: it is left out because its parent is inactive.
    Child("UnderHidden", hidden);
    hidden->SetActive(false);
    Child("B", root);
    EXPECT_EQ(Names(ChildrenUtils::GetChildren(*root)), (std::vector<std::string>{"A", "A1", "B"}));
}

TEST_F(ChildrenUtilsTest, DestroyChildrenSparesInactiveAndSameNamedObjects) {
    Ref<SceneObject> c1 = Child("Chunk", root);
    Ref<SceneObject> c2 = Child("Chunk", root);
    Ref<SceneObject> clone = Child("Rock(Clone)", c2.get());
    // Shares its name with the destroyed chunks, so only its inactive state can spare it.
    Ref<SceneObject> inactive = Child("Chunk", root);
    inactive->SetActive(false);
    Ref<SceneObject> twin = Child("Terrain", root);
    ChildrenUtils::DestroyChildren(*root);
    EXPECT_FALSE(c1);
    EXPECT_FALSE(c2);
    EXPECT_FALSE(clone);  // listed after its parent, already gone: skipped without harm
    EXPECT_TRUE(inactive);
    EXPECT_TRUE(twin);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_FALSE(root->destroyed());
}

}  // namespace
}  // namespace gpr
