// One player of the video plugin. load() starts a decoder thread, which opens the address,
// announces "_OnPrepare" (answered by setup(), which makes the texture; updateTexture() makes it
// too) and decodes ahead, and a few converter threads, which turn pictures into RGB in parallel
// (or into YUV planes, when the renderer wants them: see VideoTextures) and queue them in decode
// order, a few at most (beside a short queue of sound). "_OnLoad"
// goes out with the first picture, "_OnFailLoad" when none comes, decoding errors after that as
// "_OnError"; memory stays bounded by the queues. Everything else runs on the main thread:
// updateTexture() takes the newest picture the playback clock has reached into the player's
// texture, hands due sound to the audio output and announces "_OnEnd" when the clock passes the
// last picture. Destruction stops and joins the threads.
#pragma once

#include "plugins/video/media_decoder.h"
#include "plugins/video/picture_converter.h"
#include "plugins/video/playback_clock.h"
#include "plugins/video/video_address.h"

#include "platform/render/audio_output.h"
#include "platform/render/texture.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class VideoPlayer {
public:
  static constexpr size_t kFrames = 3;
  static constexpr size_t kDecoded = 2; // decoded pictures waiting for a converter
  // With planes wanted a picture needs no conversion: one converter, shorter queues and fewer
  // frame threads keep playback in real time while holding far fewer 12 MiB pictures.
  static constexpr size_t kPlaneFrames = 1;
  static constexpr size_t kPlaneDecoded = 1;
  static constexpr int kPlaneDecoderThreads = 2;
  static constexpr int kDecoderThreads = 4;
  static constexpr size_t kSoundBlocks = 48; // about a second of AAC
  // Error codes of "_OnError", as Android's media player numbers them.
  static constexpr int kErrorIo = -1004;
  static constexpr int kErrorMalformed = -1007;
  static constexpr int kErrorUnknown = 1;

  VideoPlayer(int32_t id, PlaybackClock::TimeSource time);
  ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  // Once per player. `caFile`: extra trust for https.
  void load(qm::Result<VideoAddress> address, std::string caFile);
  bool loadCalled() const { return loadCalled_; }
  // Whether "_OnLoad" or "_OnFailLoad" went out for the load.
  bool loadReported() const { return reported_.load(); }
  // Stops the threads and waits for them; a load still under way then reports nothing.
  void cancel();

  void setup();
  uint32_t updateTexture();
  void play();
  void pause();
  void stop();
  bool isPlaying() const { return clock_.running() || pendingPlay_; }
  void seek(float seconds);
  float currentTime() const;
  float totalTime() const { return static_cast<float>(duration_.load()); }
  int width() const { return width_.load(); }
  int height() const { return height_.load(); }
  void setVolume(float volume);
  float volume() const { return volume_; }
  void mute(bool muted);
  void setVelocity(float rate);
  float velocity() const { return clock_.rate(); }
  const std::shared_ptr<qm::Texture>& texture() const { return texture_; }

private:
  using Picture = PictureConverter::Picture;
  using Sound = MediaDecoder::Sound;
  struct Decoded {
    AVFrame* frame = nullptr;
    double pts = 0, duration = 0;
    uint64_t generation = 0, order = 0;
  };

  void run(VideoAddress address, std::string caFile, int decoderThreads);
  void convertLoop();
  bool pushDecoded(AVFrame* frame, double pts, double duration, uint64_t generation, uint64_t order);
  // Waits while pictures of this generation are still converting; false when a seek or a
  // stop came first.
  bool waitConverted(uint64_t generation);
  void dropDecoded(); // under mutex_
  bool pushSound(Sound& s, uint64_t generation);
  void reportLoad(bool ok);
  void reportError(const MediaDecoder::Result& r);
  void send(const char* operation, const std::string& text) const;
  void ensureTexture();
  void flushSound();

  const int32_t id_;
  // Main thread.
  PlaybackClock clock_;
  std::shared_ptr<qm::Texture> texture_;
  uint32_t textureName_ = 0;
  bool shown_ = false;          // a picture reached the texture
  bool shownSinceSeek_ = false; // the first picture after a jump shows even while paused
  bool pendingPlay_ = false;    // play() came before the first picture
  bool ended_ = false;
  uint64_t shownCount_ = 0, skipped_ = 0; // pictures taken into the texture; queued ones passed over
  bool loadCalled_ = false;
  bool muted_ = false;
  float volume_ = 1.0f;
  std::shared_ptr<qm::AudioOutput> output_;
  uint64_t stream_ = 0;

  // Shared with the decoder thread.
  std::atomic<bool> stop_{false};
  bool decoderGone_ = false; // under mutex_: converters end once the decoded queue is empty
  std::atomic<bool> reported_{false};
  std::atomic<bool> loaded_{false};
  std::atomic<int> width_{0}, height_{0};
  std::atomic<double> duration_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Decoded> decoded_;
  std::deque<Picture> pictures_;
  size_t decodedLimit_ = kDecoded, framesLimit_ = kFrames; // set before the threads start
  std::deque<Sound> sounds_;
  size_t converting_ = 0;   // pictures of this generation decoded but not yet queued
  uint64_t nextOrder_ = 0;  // decode order of the next picture to queue
  uint64_t generation_ = 0; // bumped by each seek; older pictures are dropped
  double seekTarget_ = 0;
  bool finished_ = false; // the decoder reached the end for this generation
  double lastEnd_ = 0;    // end time of the last picture queued
  std::thread thread_;
  std::vector<std::thread> converters_;
};
