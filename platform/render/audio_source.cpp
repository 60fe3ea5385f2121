/*
 * Keeps a playing flag and a play counter; a play() while already playing leaves the flag as it is
 * but still raises the count.
 */
#include "platform/render/audio_source.h"

namespace qm {

void AudioSource::play() {
  playing_ = true;
  ++playCount_;
}

void AudioSource::stop() { playing_ = false; }

void AudioSource::start() {
  if (playOnAwake) play();
}

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("volume", &AudioSource::volume)
      .op("Play", &AudioSource::play)
      .op("Stop", &AudioSource::stop);
}

} // namespace qm
