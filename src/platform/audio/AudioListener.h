// The listener: one per engine. Its pause holds every sound at once, including sounds started
// while paused, until it is lifted.
#pragma once

namespace gpr {

class AudioListener {
  public:
    AudioListener() = delete;
    static bool pause();
    static void SetPause(bool paused);
    // Master volume, 0 … 1.
    static float volume();
    static void SetVolume(float volume);
};

}  // namespace gpr
