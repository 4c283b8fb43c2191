// The menu's first-run defaults and music player, and small actions for its controls: the
// store page, scene loads, object toggles and quit.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class MenuTools : public Component {
  public:
    TemplateRef manuMusic;  // the menu music player, a template named "MenuMusic"

    void Start() override;
    void Update() override;

    // The app's store page: "market://details?id=" on Android, else the store's web page.
    void OpenGooglePlay(const std::string& packageName);
    void RateAPP(const std::string& packageName);
    void SetTrue(SceneObject* target);
    void SetFalse(SceneObject* target);
    void ToggleObject(SceneObject* target);
    void LoadLevel(const std::string& name);
    void LoadLevelAsync(const std::string& name);
    void OpenURL(const std::string& url);
    void Exit();

  private:
    Ref<SceneObject> music_;
};

}  // namespace gpr
