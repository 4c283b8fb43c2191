/*
 * Builds the settings screen as two views that start hidden, a dimming backdrop and the panel with
 * its controls. A SettingsMenu on the second view receives the music and sound buttons, their
 * state labels and their icon pairs, and those buttons call back into it. Privacy and DONE go to
 * the UIScript instead.
 */
#include "app/content/menu/MenuViews.h"

#include "app/content/MenuScene.h"
#include "app/replay/GhostRunToggle.h"
#include "level/LevelViews.h"
#include "menu/SettingsMenu.h"
#include "platform/ui/UiViewManager.h"

namespace gpr::menu_views {

void BuildSettings(MenuParts& parts, SceneObject& canvas) {
    // The backdrop has its own category and name, so it can be shown and hidden apart from the
    // settings view.
    View(canvas, kBackdropCategory, kBackdropView, false, kBackdropColor);
    SceneObject* view = View(canvas, kMenuViewCategory, kSettingView, false, std::nullopt);
    Ref<UIScript> ui = parts.ui;
    Image* panel = Panel(*view, "SettingsPanel", {0.5f, 0.5f}, {0, 0}, {480, 540}, kPanelColor);
    SceneObject& sp = panel->sceneObject();
    Label(sp, "SettingsTitle", "SETTINGS", {0.5f, 1}, {0, -50}, {400, 60}, 40,
          TextAnchor::MiddleCenter, kAccent);
    auto* settings = view->AddComponent<SettingsMenu>();
    Ref<SettingsMenu> s(settings);
    Button* music = MakeButton(
        sp, kMusicToggle, "MUSIC", {0.5f, 0.5f}, {-40, 120}, {260, 70},
        [s] {
            if (s)
                s->SetMusicOn();
        },
        UiIcon::Music);
    settings->MusicState = Label(sp, "MusicState", "On", {0.5f, 0.5f}, {150, 120}, {100, 60}, 30);
    Button* sfx = MakeButton(
        sp, kSfxToggle, "SOUND", {0.5f, 0.5f}, {-40, 35}, {260, 70},
        [s] {
            if (s)
                s->SetSfxOn();
        },
        UiIcon::Sound);
    settings->SoundState = Label(sp, "SoundState", "On", {0.5f, 0.5f}, {150, 35}, {100, 60}, 30);
    // This row is not wired to SettingsMenu: its button gets an empty action, and button and label
    // are both passed to MakeGhostRunToggle.
    MakeGhostRunToggle(
        *MakeButton(
            sp, "GhostToggle", "GHOST", {0.5f, 0.5f}, {-40, -50}, {260, 70}, [] {}, UiIcon::Play),
        *Label(sp, "GhostState", "On", {0.5f, 0.5f}, {150, -50}, {100, 60}, 30));
    // Finds the icon by the child name MakeButton gives it, the button's name plus "Icon". If that
    // naming changes, this lookup returns null.
    auto iconOf = [](Button* b, const std::string& name) {
        Transform* t = b->transform().Find(name);
        return t != nullptr ? t->sceneObject().GetComponent<Image>() : nullptr;
    };
    // Points the button's target graphic at the icon instead of the coloured background.
    music->targetGraphic = iconOf(music, std::string(kMusicToggle) + "Icon");
    sfx->targetGraphic = iconOf(sfx, std::string(kSfxToggle) + "Icon");
    settings->btnMusic = music;
    settings->btnSfx = sfx;
    // The on and off sprites use size 64, the same as MakeButton's icons, so the pairs match what
    // the buttons first show.
    settings->btnMusicOn = UiSprites::Icon(UiIcon::Music, 64);
    settings->btnMusicOff = UiSprites::Icon(UiIcon::MusicOff, 64);
    settings->btnSfxOn = UiSprites::Icon(UiIcon::Sound, 64);
    settings->btnSfxOff = UiSprites::Icon(UiIcon::SoundOff, 64);
    MakeButton(
        sp, "PrivacyButton", "PRIVACY", {0.5f, 0.5f}, {0, -135}, {260, 56},
        [ui] {
            if (ui)
                ui->PrivacyPolicy();
        },
        std::nullopt, kGrey, 22);
    MakeButton(
        sp, kSettingsDoneButton, "DONE", {0.5f, 0.5f}, {0, -210}, {260, 64},
        [ui] {
            if (ui)
                ui->CloseSetting();
        },
        UiIcon::Check, kGreen);
}

}  // namespace gpr::menu_views
