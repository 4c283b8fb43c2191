#include "platform/games/GamesServices.h"

#include "platform/games/LocalGamesService.h"
#include "platform/ui/UiSystem.h"

namespace gpr {

namespace {

std::unique_ptr<GamesClient>& Current() {
    static std::unique_ptr<GamesClient> client = MakeMemoryLocalGamesService({});
    return client;
}

}  // namespace

GamesClient& GamesServices::client() {
    return *Current();
}

void GamesServices::SetClient(std::unique_ptr<GamesClient> client) {
    Current() = client ? std::move(client) : MakeMemoryLocalGamesService({});
}

void GamesServices::AttachTo(Engine& engine) {
    engine.GetOrAddSystem<GamesCallbackSystem>();
    // The local service draws its screens with the UI; made now, not while a frame's systems
    // run (a system added during their loop would invalidate it).
    engine.GetOrAddSystem<UiSystem>();
}

void GamesCallbackSystem::PollInput() {
    GamesServices::client().DeliverCallbacks();
}

}  // namespace gpr
