// FFmpeg's demuxer and decoders for one video: opens an address (see VideoAddress), then each
// step reads one packet and hands out the decoded pictures as FFmpeg frames (converted
// elsewhere) and the sound as interleaved floats at the rate and channel count asked for.
// Times are seconds from the video stream's start. One thread at a time (the player's decoder thread); the interrupt check may
// be flipped by any thread and makes blocking reads give up.
#pragma once

#include "platform/core/result.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

class MediaDecoder {
public:
  struct Options {
    std::string url;
    bool network = false;
    std::string caFile; // extra trust for https; empty: the system's store
    const std::atomic<bool>* interrupt = nullptr;
    int audioRate = 0; // 0: skip the sound
    int audioChannels = 0;
    // Frame threads of the picture decoder, at most one a core. Each keeps pictures of its own
    // in flight (12 MiB apiece at 4096x2048).
    int videoThreads = 4;
  };
  struct Sound {
    double pts = 0, duration = 0;
    std::vector<float> samples;
  };
  enum class Status { Ok, End, ReadError, DecodeError };
  struct Result {
    Status status = Status::Ok;
    int code = 0; // FFmpeg's error number
  };

  MediaDecoder() = default;
  ~MediaDecoder();
  MediaDecoder(const MediaDecoder&) = delete;
  MediaDecoder& operator=(const MediaDecoder&) = delete;

  // An error saying why the input cannot be played.
  qm::Result<void> open(const Options& options);
  int width() const { return width_; }
  int height() const { return height_; }
  double duration() const { return duration_; }
  bool hasSound() const { return audio_ != nullptr; }

  // A decoded picture, its time and duration; the callee may move the frame's reference out.
  using OnPicture = std::function<void(AVFrame* frame, double pts, double duration)>;
  // Reads and decodes one packet (at the end: drains the decoders, then End). `picture` and
  // `sound` get each decoded frame.
  Result step(const OnPicture& picture, const std::function<void(Sound&)>& sound);
  // Jumps to the key frame before `seconds`; frames ending before it are skipped.
  void seek(double seconds);
  static std::string errorText(int code);

private:
  // Feed one packet (null: drain) and pass on what comes out; 0 or FFmpeg's error number.
  int decodeVideo(const AVPacket* packet, const OnPicture& picture);
  int decodeSound(const AVPacket* packet, const std::function<void(Sound&)>& sound);
  void convertSound(Sound& out);

  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwrContext* swr_ = nullptr;
  int videoIndex_ = -1, audioIndex_ = -1;
  double videoBase_ = 0, audioBase_ = 0; // seconds per time-base tick
  int64_t videoStart_ = 0;               // video start in its own ticks
  double frameDuration_ = 0.04;
  double nextVideoPts_ = 0, nextAudioPts_ = 0;
  double skipUntil_ = -1; // accurate seek: drop frames ending before this
  bool draining_ = false;
  int width_ = 0, height_ = 0;
  double duration_ = 0;
  int outRate_ = 0, outChannels_ = 0;
};
