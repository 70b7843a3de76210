/*
 * Initialises sound on the first device creation only, updates it each frame, and shuts it down,
 * clearing that guard.
 */
#include "media/sound/SoundFrameClient.h"

#include "media/sound/SoundManager.h"

void CSoundFrameClient::OnDeviceCreated()
{
    if (opened_) {
        return;
    }
    opened_ = true;
    g_SoundManager.Init();
}

void CSoundFrameClient::OnTimeElapsed(float) { g_SoundManager.Update(); }

void CSoundFrameClient::OnShutdown()
{
    g_SoundManager.Shutdown();
    opened_ = false;
}
