// The process's games-services client and the engine system that delivers its callbacks. The
// client and its signed-in state outlive scenes (and engines): one per process.
#pragma once

#include <memory>

#include "platform/games/GamesClient.h"
#include "platform/scene/Engine.h"

namespace gpr {

class GamesServices {
  public:
    // The client every request goes to: the one installed, else an offline local service kept
    // in memory that knows no board and no achievement.
    static GamesClient& client();
    // Installs the process's client (null: back to the default). Callbacks still queued on the
    // replaced client are dropped with it. Not to be called from one of its callbacks.
    static void SetClient(std::unique_ptr<GamesClient> client);
    // Makes the engine deliver the client's callbacks at the start of every frame, and makes
    // sure the UI the client's screens need is there. Idempotent; called by the components
    // that use the client when they are created, and by the game at start-up.
    static void AttachTo(Engine& engine);

    // Keeps the reports made while it lives in one durable commit of the client's store (the
    // posts of one run). Nested ones join the outermost; a client installed meanwhile takes
    // the batch over, and the one it replaces commits first.
    class ReportBatch {
      public:
        ReportBatch();
        ~ReportBatch();
        ReportBatch(const ReportBatch&) = delete;
        ReportBatch& operator=(const ReportBatch&) = delete;
    };
};

// Delivers the current client's callbacks at the start of each frame (frame step 1), so they
// run on the main thread, at a later frame than the request and outside any component hook.
class GamesCallbackSystem final : public EngineSystem {
  public:
    void PollInput() override;
};

}  // namespace gpr
