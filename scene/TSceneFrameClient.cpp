/*
 * Forwards each frame callback to its one scene: set-up, pointer, keys, an update by the elapsed
 * seconds, and Clear on shutdown.
 */
#include "scene/TSceneFrameClient.h"

#include "scene/TScene.h"

void TSceneFrameClient::OnSetup() { scene_.Setup(); }
void TSceneFrameClient::OnPointer(const float* pointer) { scene_.OnMouse(pointer); }
void TSceneFrameClient::OnKeys() { scene_.OnKeys(); }
void TSceneFrameClient::OnTimeElapsed(float seconds) { scene_.Update(seconds); }
void TSceneFrameClient::OnShutdown() { scene_.Clear(); }
