/*
 * Lets go of a held video, or shows and starts it; both do nothing when none is held.
 */
#include "app/shell/held_video.h"

#include "platform/render/material.h"
#include "platform/render/renderer.h"

void HeldVideo::release(std::shared_ptr<Video>& held, const void* owner) {
  if (!held) return;
  // The local pointer keeps the video alive until Unload returns.
  std::shared_ptr<Video> v = std::move(held);
  v->OnLoad.removeKey(owner);
  v->OnEnd.removeKey(owner);
  v->Stop();
  v->Unload();
}

void HeldVideo::playOn(const std::shared_ptr<Video>& held, qm::Renderer* sphere) {
  if (!held) return;
  if (sphere && sphere->sharedMaterial) sphere->sharedMaterial->mainTexture = held->VideoTexture;
  held->Play();
}
