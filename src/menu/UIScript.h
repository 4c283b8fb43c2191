// The main menu's view switching, level start and privacy page (UIScript), and the level
// buttons (LevelCheck): level defaults, lock image, best score and the idle animation of the
// levels still waiting to be played.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class AnimatedButton;
class Text;

// Views of the menu, by category and name.
inline constexpr const char* kMenuViewCategory = "General";
inline constexpr const char* kSettingView = "SettingMenu";
inline constexpr const char* kCarMenuView = "CarMenu";
inline constexpr const char* kLevelMenuView = "LevelMenu";
inline constexpr const char* kBackdropCategory = "VehicleSelect";
inline constexpr const char* kBackdropView = "BuyBlackWindow";

class UIScript : public Component {
  public:
    void ShowSetting();
    void CloseSetting();
    void LevelMenu();
    void CloseLevelMenu();
    // Opens the publisher's privacy page (nothing without a usable publisher host).
    void PrivacyPolicy();
    // Level 1 always; levels 2 … 10 unless locked ("Level_n" = 0); anything else nothing.
    void Play(int id);
};

class LevelCheck : public Component {
  public:
    Ref<AnimatedButton> Button;  // the level button with its idle loop
    Ref<SceneObject> LockImg;    // shown while locked
    Ref<SceneObject> TextLvl;    // level number, shown while unlocked
    int Lvl = 1;                 // 1 … 10
    Ref<Text> BestText;          // optional: the level's best score, once it has one

    void Start() override;
    void Update() override;
};

}  // namespace gpr
