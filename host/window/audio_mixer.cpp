/*
 * Mixes sound clips and written sample streams into one float buffer. Once a frame sync() compares
 * the scene's audio sources with what it recorded last time and adds, changes or removes voices;
 * write() appends samples to per-stream queues. mix() then drains both on the audio thread,
 * through callback() when a device is open. Voices and queues are shared between the threads and
 * touched under the mutex, while the source records and the clip cache are used without it.
 */
#include "host/window/audio_mixer.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>
#include <cstring>

namespace {
// At most this much of a stream waits to be played; older samples make way (a stalled device).
constexpr size_t kStreamLimit = static_cast<size_t>(AudioMixer::kRate) * AudioMixer::kChannels * 2;

// An inactive object hides its whole subtree, since the walk does not descend into it. The
// starting object's own sources are not looked at, only those below it.
void collect(qm::SceneObject& o, std::vector<qm::AudioSource*>& out) {
  for (auto& c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    for (auto* s : c->getComponents<qm::AudioSource>())
      if (s->enabled()) out.push_back(s);
    collect(*c, out);
  }
}
} // namespace

AudioMixer::AudioMixer(bool openDevice) {
  if (!openDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    qm::Log::info(std::string("No sound: ") + SDL_GetError());
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = &AudioMixer::callback;
  want.userdata = this;
  // The final 0 allows no deviation from the wanted format: SDL converts for the hardware, so the
  // callback can rely on float samples at kRate and kChannels.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    qm::Log::info(std::string("No sound: ") + SDL_GetError());
    return;
  }
  // SDL opens a device paused; the callback runs from here on.
  SDL_PauseAudioDevice(device_, 0);
}

AudioMixer::~AudioMixer() {
  if (device_) SDL_CloseAudioDevice(device_); // waits for the callback to return
}

void AudioMixer::callback(void* self, Uint8* stream, int bytes) {
  // Bytes become frames: 8192 bytes / 4 per float / 2 channels = 1024 frames.
  static_cast<AudioMixer*>(self)->mix(reinterpret_cast<float*>(stream),
                                      static_cast<size_t>(bytes) / sizeof(float) / kChannels);
}

void AudioMixer::mix(float* out, size_t frames) {
  size_t n = frames * kChannels;
  std::fill(out, out + n, 0.0f);
  std::lock_guard lock(mutex_);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    const auto& s = *v.samples;
    // The emptiness test keeps a looping clip without samples from wrapping to 0 and reading
    // there.
    for (size_t i = 0; i < n && !s.empty(); ++i) {
      if (v.at >= s.size()) {
        if (!v.loop) break;
        v.at = 0;
      }
      out[i] += s[v.at++] * v.volume;
    }
    // A finished clip removes itself here, so the id sync() holds for it may no longer be found.
    if (!v.loop && v.at >= s.size()) it = voices_.erase(it);
    else ++it;
  }
  for (auto& [id, q] : streams_) {
    // A queue shorter than the buffer adds what it has; the rest of the buffer gets nothing from
    // it.
    size_t take = std::min(n, q.size());
    for (size_t i = 0; i < take; ++i) out[i] += q[i];
    q.erase(q.begin(), q.begin() + static_cast<long>(take));
  }
  // Clamped after everything is summed: two voices at 0.7 make 1.4, which is cut to 1.
  for (size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::write(uint64_t stream, const float* samples, size_t frames) {
  std::lock_guard lock(mutex_);
  auto& q = streams_[stream];
  q.insert(q.end(), samples, samples + frames * kChannels);
  // The limit is 48000 * 2 * 2 = 192000 samples, two seconds of stereo. It is a whole number of
  // frames, so dropping from the front keeps left and right in step.
  if (q.size() > kStreamLimit) q.erase(q.begin(), q.begin() + static_cast<long>(q.size() - kStreamLimit));
}

void AudioMixer::flush(uint64_t stream) {
  std::lock_guard lock(mutex_);
  streams_.erase(stream);
}

size_t AudioMixer::voices() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

SoundClip::Samples AudioMixer::clip(const std::filesystem::path& assets, const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  std::string error;
  SoundClip::Samples s;
  for (const char* ext : {"", ".wav", ".ogg"}) {
    std::filesystem::path file = assets / (name + ext);
    std::error_code ec;
    // The name is tried as written, then with each extension. The first regular file found
    // decides, even if it fails to load.
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    auto loaded = SoundClip::load(file, kRate, kChannels);
    if (loaded) s = *loaded;
    else error = loaded.error();
    break;
  }
  if (!s) qm::Log::warning("Cannot play sound " + name + (error.empty() ? ": no such file" : ": " + error));
  clips_[name] = s; // a clip that does not load is not tried again every frame
  return s;
}

void AudioMixer::sync(qm::Engine& engine) {
  std::vector<qm::AudioSource*> shown;
  collect(engine.root(), shown);
  for (auto& [key, t] : tracked_) t.seen = false;
  for (qm::AudioSource* s : shown) {
    auto [it, fresh] = tracked_.try_emplace(s);
    Tracked& t = it->second;
    // A new record starts at play count 0, so a source that is shown while playing with a count
    // above 0 starts its clip from the beginning.
    if (fresh || !t.source.get()) t = Tracked{qm::WeakRef<qm::AudioSource>(s), 0, 0, false};
    t.seen = true;
    bool restart = s->isPlaying() && s->playCount() != t.playCount;
    t.playCount = s->playCount();
    // Loaded before the lock is taken, so that reading a file does not hold up the audio thread.
    SoundClip::Samples samples = restart && !s->clip.empty() ? clip(engine.paths.assetsDir, s->clip) : nullptr;
    std::lock_guard lock(mutex_);
    // A restart drops the old voice first; otherwise the same source would sound twice.
    if (restart || !s->isPlaying()) {
      if (t.voice) voices_.erase(t.voice);
      t.voice = 0;
    }
    if (samples) {
      t.voice = qm::AudioOutput::newStreamId();
      voices_[t.voice] = Voice{samples, 0, s->loop, s->volume};
    } else if (t.voice) {
      // Volume and loop follow the source while its clip plays. A clip that has ended is no longer
      // in the map and is left alone.
      if (auto v = voices_.find(t.voice); v != voices_.end()) {
        v->second.volume = s->volume;
        v->second.loop = s->loop;
      }
    }
  }
  // Sources hidden or destroyed since the last frame fall silent.
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    std::lock_guard lock(mutex_);
    if (it->second.voice) voices_.erase(it->second.voice);
    it = tracked_.erase(it);
  }
}
