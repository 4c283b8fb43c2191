/*
 * Switches the menu's views by category and name, starts levels by scene number and keeps each
 * level button in step with the stored progress. LevelCheck reads the store on every frame, so a
 * level opened elsewhere shows without being announced.
 */
#include "menu/UIScript.h"

#include "menu/MenuConfig.h"
#include "platform/app/Application.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiViewManager.h"
#include "save/PrefKeys.h"

namespace gpr {

void UIScript::ShowSetting() {
    UiViewManager::ShowView(kMenuViewCategory, kSettingView);
    UiViewManager::ShowView(kBackdropCategory, kBackdropView);
}

void UIScript::CloseSetting() {
    UiViewManager::HideView(kMenuViewCategory, kSettingView);
    UiViewManager::HideView(kBackdropCategory, kBackdropView);
}

void UIScript::LevelMenu() {
    UiViewManager::HideView(kMenuViewCategory, kCarMenuView);
    UiViewManager::ShowView(kMenuViewCategory, kLevelMenuView);
}

void UIScript::CloseLevelMenu() {
    UiViewManager::HideView(kMenuViewCategory, kLevelMenuView);
    UiViewManager::ShowView(kMenuViewCategory, kCarMenuView);
}

void UIScript::PrivacyPolicy() {
    std::string url = PrivacyPolicyUrl(MenuConfig::Current());
    // The result is dropped: a refused or failed open leaves the menu as it is.
    if (!url.empty())
        (void)Application::OpenURL(url);
}

// The level number is also the scene index. Level 1 loads without a look at its progress.
void UIScript::Play(int id) {
    if (id == 1) {
        SceneManager::LoadSceneAsync(1);
    } else if (id >= 2 && id <= save::kLevelCount) {
        if (save::keys::LevelProgress(id).Get() != save::kLocked)
            SceneManager::LoadSceneAsync(id);
    }
}

void LevelCheck::Start() {
    save::WriteLevelDefaults();
    // A level the shop sold before purchases opened levels opens now.
    save::OpenBoughtLevels();
}

void LevelCheck::Update() {
    if (Lvl < 1 || Lvl > save::kLevelCount)
        return;
    if (BestText) {
        const save::IntKey best = save::keys::HighScore(Lvl);
        std::string text = best.Exists() ? "BEST " + Math::FormatN0(best.Get()) : "";
        // Assigned only on a change, since this runs every frame.
        if (BestText->text != text)
            BestText->text = std::move(text);
    }
    const int v = save::keys::LevelProgress(Lvl).Get();
    // Level 1 has no locked state here, so its lock image and number are left alone.
    if (Lvl == 1) {
        if (v == save::kCompleted && Button)
            UiViewManager::StopLoopAnimation(*Button);
        return;
    }
    // The idle loop goes on only for a level that is open but not completed; a locked one must not
    // invite a click.
    if ((v == save::kCompleted || v == save::kLocked) && Button)
        UiViewManager::StopLoopAnimation(*Button);
    const bool unlocked = v != save::kLocked;
    if (LockImg)
        LockImg->SetActive(!unlocked);
    if (TextLvl)
        TextLvl->SetActive(unlocked);
}

}  // namespace gpr
