#include "platform/games/GamesServices.h"

#include "platform/games/LocalGamesService.h"
#include "platform/ui/UiSystem.h"

namespace gpr {

namespace {

// The client set, or none yet: the stand-in in memory is made only when asked for, so a start
// that sets its own never builds one to throw away.
std::unique_ptr<GamesClient>& Slot() {
    static std::unique_ptr<GamesClient> client;
    return client;
}

std::unique_ptr<GamesClient>& Current() {
    std::unique_ptr<GamesClient>& client = Slot();
    if (!client)
        client = MakeMemoryLocalGamesService({});
    return client;
}

// Report batches open now (they nest; the client sees the outermost).
int batchDepth = 0;

}  // namespace

GamesClient& GamesServices::client() {
    return *Current();
}

void GamesServices::SetClient(std::unique_ptr<GamesClient> client) {
    if (batchDepth > 0 && Slot())
        Slot()->EndBatch();
    Slot() = client ? std::move(client) : MakeMemoryLocalGamesService({});
    if (batchDepth > 0)
        Slot()->BeginBatch();
}

GamesServices::ReportBatch::ReportBatch() {
    if (batchDepth++ == 0)
        client().BeginBatch();
}

GamesServices::ReportBatch::~ReportBatch() {
    if (--batchDepth == 0)
        client().EndBatch();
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
