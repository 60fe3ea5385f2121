// The window's sound: one SDL audio device (32-bit float, stereo, 48 kHz) mixing the scene's
// audio sources (clips under the assets, started and stopped as their play() and stop() say)
// and the streams producers write through qm::AudioOutput (a video's sound). Without an audio
// device everything still runs, silently. sync() and the constructor belong to the main thread;
// write(), flush() may come from any thread; mix() runs on SDL's audio thread, under one lock.
#pragma once

#include "host/window/sound_clip.h"
#include "platform/core/component.h"
#include "platform/render/audio_output.h"
#include "platform/render/audio_source.h"

#include <SDL.h>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace qm {
class Engine;
}

class AudioMixer : public qm::AudioOutput {
public:
  // openDevice false: no device, mix() is driven by the caller (tests).
  explicit AudioMixer(bool openDevice = true);
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  bool hasDevice() const { return device_ != 0; }
  int sampleRate() const override { return kRate; }
  int channels() const override { return kChannels; }
  void write(uint64_t stream, const float* samples, size_t frames) override;
  void flush(uint64_t stream) override;

  // Once a frame: starts, restarts and stops clips to match the shown audio sources.
  void sync(qm::Engine& engine);
  // Adds `frames` frames of everything playing into `out` (which it first clears).
  void mix(float* out, size_t frames);
  // Voices of clips now sounding (tests).
  size_t voices() const;

  static constexpr int kRate = 48000;
  static constexpr int kChannels = 2;

private:
  struct Voice {
    SoundClip::Samples samples;
    size_t at = 0;
    bool loop = false;
    float volume = 1;
  };
  struct Tracked {
    qm::WeakRef<qm::AudioSource> source;
    int playCount = 0;
    uint64_t voice = 0;
    bool seen = false;
  };
  static void callback(void* self, Uint8* stream, int bytes);
  SoundClip::Samples clip(const std::filesystem::path& assets, const std::string& name);

  mutable std::mutex mutex_; // guards voices_ and streams_
  std::map<uint64_t, Voice> voices_;
  std::map<uint64_t, std::deque<float>> streams_;
  // Main thread only.
  std::map<const qm::AudioSource*, Tracked> tracked_;
  std::map<std::string, SoundClip::Samples> clips_;
  SDL_AudioDeviceID device_ = 0;
};
