/*
 * Builds a scene object around one AudioSource and decides how long it lives. Create is the base
 * of the other two: CreateOwned adds a component that polls the owner, while PlayClipAt schedules
 * destruction by clip length.
 */
#include "platform/audio/SoundCarrier.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/Engine.h"

namespace gpr {

AudioSource* SoundCarrier::Create(const Vector3& position, std::string name) {
    SceneObject* go = SceneObject::Create(std::move(name));
    go->transform().SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->playOnCreate = false;
    return source;
}

AudioSource* SoundCarrier::CreateOwned(SceneObject& owner, std::string name) {
    AudioSource* source = Create(owner.transform().position(), std::move(name));
    source->sceneObject().AddComponent<CarrierLifetime>()->owner = &owner;
    return source;
}

AudioSource* SoundCarrier::PlayClipAt(const AudioClipRef& clip, const Vector3& position,
                                      float volume, float pitch) {
    if (!clip)
        return nullptr;
    AudioSource* source = Create(position);
    source->clip = clip;
    source->pitch = pitch;
    // PlayOnce takes its pitch from the source, so the field must be set before this call.
    source->PlayOnce(clip, volume);
    Destroy(&source->sceneObject(), clip->length());
    return source;
}

void CarrierLifetime::Update() {
    // The reference tests false once the owner is destroyed.
    if (!owner)
        Destroy(&sceneObject());
}

}  // namespace gpr
