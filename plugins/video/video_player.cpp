/*
 * Pictures pass from run() through decoded_ to convertLoop() and on through pictures_ to
 * updateTexture(), while sound goes straight to sounds_. One mutex guards the queues and their
 * counters, and one condition variable serves all the waits, so a change that can release a waiter
 * is followed by notify_all(). A seek does not halt the threads: it raises generation_ and empties
 * the queues, and work begun for an older generation is dropped when it next tries to enter a
 * queue.
 */
#include "plugins/video/video_player.h"

#include "platform/render/video_textures.h"

#include "platform/core/log.h"
#include "platform/java/java_bridge.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

namespace {
// Sound goes to the output this far ahead of the clock, so the device never runs dry between
// two frames; sound this late is dropped.
constexpr double kSoundLead = 0.25;
// With the clock at 10.0, blocks starting up to 10.25 are handed out, and those that ended before
// 9.9 are dropped.
constexpr double kSoundLate = 0.1;
// Positions summed from frame steps come out a hair short of the exact times.
constexpr double kTimeSlack = 1e-6;
} // namespace

VideoPlayer::VideoPlayer(int32_t id, PlaybackClock::TimeSource time) : id_(id), clock_(std::move(time)) {}

// The threads use the members, so cancel() comes before anything is torn down. Texture names start
// at 1, so 0 means that no texture was made.
VideoPlayer::~VideoPlayer() {
  cancel();
  if (shownCount_ > 0)
    qm::Log::info("Video " + std::to_string(id_) + ": " + std::to_string(shownCount_) + " pictures shown, " +
                  std::to_string(skipped_) + " passed over late");
  if (textureName_) VideoTextures::remove(textureName_);
  flushSound();
}

// A second call finds nothing left to join, so the destructor can follow an earlier cancel().
void VideoPlayer::cancel() {
  {
    // stop_ is atomic, yet it is set under the mutex: otherwise a waiter could test it just before
    // the change and then sleep through the notification.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  for (auto& t : converters_) t.join();
  converters_.clear();
  std::lock_guard lock(mutex_);
  dropDecoded();
}

// The queue holds bare AVFrame pointers, which clear() alone would leak.
void VideoPlayer::dropDecoded() {
  for (Decoded& d : decoded_) av_frame_free(&d.frame);
  decoded_.clear();
}

// A refused address is answered at once and starts no threads. The output and the queue limits are
// set before the threads start and not changed later, so the threads read them without the lock.
// For the converters, 16 hardware threads give 4 and 8 give 2; fewer than 8, or an unknown count
// reported as 0, give 1.
void VideoPlayer::load(qm::Result<VideoAddress> address, std::string caFile) {
  loadCalled_ = true;
  if (!address) {
    qm::Log::warning("Video " + std::to_string(id_) + " cannot load: " + address.error());
    reportLoad(false);
    return;
  }
  output_ = qm::AudioOutput::current();
  if (output_) stream_ = qm::AudioOutput::newStreamId();
  // Converting a large picture to RGB takes about as long as decoding it; a few threads keep
  // up with FFmpeg's own frame threads.
  unsigned converters = std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u);
  int decoderThreads = kDecoderThreads;
  if (VideoTextures::planesWanted()) {
    converters = 1;
    decodedLimit_ = kPlaneDecoded;
    framesLimit_ = kPlaneFrames;
    decoderThreads = kPlaneDecoderThreads;
  }
  thread_ = std::thread(&VideoPlayer::run, this, std::move(address).value(), std::move(caFile), decoderThreads);
  for (unsigned i = 0; i < converters; ++i) converters_.emplace_back(&VideoPlayer::convertLoop, this);
}

// Each round picks up a pending seek, then decodes one step. `generation` is the seek this thread
// is working for, and `order` numbers the pictures within it. At the end of the stream the thread
// stays, waiting for a seek or a stop.
void VideoPlayer::run(VideoAddress address, std::string caFile, int decoderThreads) {
  // However the decoder ends, the converters follow once they are done: a failed player keeps
  // no threads waiting.
  struct Farewell {
    VideoPlayer& p;
    ~Farewell() {
      {
        std::lock_guard lock(p.mutex_);
        p.decoderGone_ = true;
      }
      p.changed_.notify_all();
    }
  } farewell{*this};
  // Declared after farewell, so the decoder is destroyed before the converters are told that no
  // more frames come.
  MediaDecoder decoder;
  MediaDecoder::Options options;
  options.url = address.url;
  options.network = address.network;
  options.caFile = std::move(caFile);
  options.interrupt = &stop_;
  options.videoThreads = decoderThreads;
  if (output_) {
    options.audioRate = output_->sampleRate();
    options.audioChannels = output_->channels();
  }
  if (auto opened = decoder.open(options); !opened) {
    // A stop is no fault of the address, so nothing is sent from here; VideoPlugin::load() answers
    // for a load it cut short.
    if (stop_) return;
    qm::Log::warning("Video " + std::to_string(id_) + " cannot load: " + opened.error());
    reportLoad(false);
    return;
  }
  // Set before "_OnPrepare" goes out, so setup() can size the texture. The first converted picture
  // replaces width and height with its own.
  width_ = decoder.width();
  height_ = decoder.height();
  duration_ = decoder.duration();
  send("_OnPrepare", std::to_string(id_));

  uint64_t generation = 0, order = 0;
  bool atEnd = false;
  bool failing = false; // one report for a run of bad packets
  // The number advances only when the picture was queued: convertLoop() waits for each number in
  // turn, and a gap would stall it.
  auto onPicture = [&](AVFrame* frame, double pts, double duration) {
    failing = false;
    if (pushDecoded(frame, pts, duration, generation, order)) ++order;
  };
  auto onSound = [&](Sound& s) { pushSound(s, generation); };

  while (!stop_) {
    {
      std::unique_lock lock(mutex_);
      if (generation_ != generation) {
        // Several seeks in a row collapse into the last one, since only the current generation and
        // its target are read.
        generation = generation_;
        order = 0;
        double target = seekTarget_;
        // The main thread needs this mutex in updateTexture(), so it is not held during the
        // decoder's own seek.
        lock.unlock();
        decoder.seek(target);
        atEnd = false;
      } else if (atEnd) {
        changed_.wait(lock, [&] { return stop_ || generation_ != generation; });
        continue;
      }
    }
    MediaDecoder::Result r = decoder.step(onPicture, onSound);
    if (stop_) return;
    if (r.status == MediaDecoder::Status::Ok) continue;
    if (r.status == MediaDecoder::Status::DecodeError) {
      // Bad packets before the first picture stay unreported; the load fails only if the stream
      // ends without any picture.
      if (loaded_ && !failing) reportError(r);
      failing = true;
      continue;
    }
    // The last pictures may still be with a converter. Without this wait a clip of one picture
    // could be reported as failed while that picture is being converted.
    if (!waitConverted(generation)) continue; // the loop head handles the seek or the stop
    if (!loaded_) {
      qm::Log::warning("Video " + std::to_string(id_) + " cannot load: " +
                       (r.status == MediaDecoder::Status::ReadError ? MediaDecoder::errorText(r.code) : "no picture"));
      reportLoad(false);
      return;
    }
    // A read error ends the video where the pictures end, as the end of the file does.
    if (r.status == MediaDecoder::Status::ReadError) reportError(r);
    {
      // A seek may come in just after the wait. The end is then not marked, and the loop head
      // clears atEnd because the generations differ.
      std::lock_guard lock(mutex_);
      if (generation_ == generation) finished_ = true;
    }
    atEnd = true;
  }
}

// Waits for room in decoded_. av_frame_move_ref() takes over the buffers and leaves the caller's
// frame blank for reuse. converting_ counts the picture from here until convertLoop() queues it,
// so waitConverted() covers both waiting frames and those in a converter's hands.
bool VideoPlayer::pushDecoded(AVFrame* frame, double pts, double duration, uint64_t generation, uint64_t order) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stop_ || generation_ != generation || decoded_.size() < decodedLimit_; });
  if (stop_ || generation_ != generation) return false;
  AVFrame* ref = av_frame_alloc();
  av_frame_move_ref(ref, frame);
  decoded_.push_back({ref, pts, duration, generation, order});
  ++converting_;
  lock.unlock();
  changed_.notify_all();
  return true;
}

bool VideoPlayer::waitConverted(uint64_t generation) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stop_ || generation_ != generation || converting_ == 0; });
  return !stop_ && generation_ == generation;
}

// Conversion runs without the lock; only taking a job and queueing the result need it. If two
// converters hold pictures 4 and 5 and 5 is ready first, it waits until 4 is queued and nextOrder_
// becomes 5.
void VideoPlayer::convertLoop() {
  PictureConverter converter;
  while (true) {
    Decoded job;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || decoderGone_ || !decoded_.empty(); });
      if (stop_ || decoded_.empty()) return;
      job = decoded_.front();
      decoded_.pop_front();
    }
    changed_.notify_all();
    Picture p;
    p.pts = job.pts;
    p.duration = job.duration;
    if (VideoTextures::planesWanted()) {
      converter.planes(job.frame, p);
    } else {
      converter.convert(*job.frame, p);
      av_frame_free(&job.frame);
    }

    bool first = false;
    {
      // Pictures enter the queue in decode order, whichever converter finished first.
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] {
        return stop_ || generation_ != job.generation || (nextOrder_ == job.order && pictures_.size() < framesLimit_);
      });
      if (stop_) return;
      // The seek has already set converting_ to 0, so an outdated picture leaves without lowering
      // it; the unsigned count would wrap around.
      if (generation_ != job.generation) continue;
      lastEnd_ = p.pts + p.duration;
      if (!loaded_) {
        width_ = p.width;
        height_ = p.height;
        loaded_ = first = true;
      }
      pictures_.push_back(std::move(p));
      ++nextOrder_;
      --converting_;
    }
    changed_.notify_all();
    // Sent once the picture is queued and the lock released, so an updateTexture() made in answer
    // can find it.
    if (first) reportLoad(true);
  }
}

bool VideoPlayer::pushSound(Sound& s, uint64_t generation) {
  std::unique_lock lock(mutex_);
  // Unbounded until the first picture: sound muxed ahead of it must not hold the load back.
  changed_.wait(lock, [&] { return stop_ || generation_ != generation || sounds_.size() < kSoundBlocks || !loaded_; });
  if (stop_ || generation_ != generation) return false;
  sounds_.push_back(std::move(s));
  return true;
}

void VideoPlayer::send(const char* operation, const std::string& text) const {
  qm::JavaBridge::global().sendMessage("_LibVideo", operation, text);
}

// The exchange lets only the first answer out, whether it comes from load(), the decoder thread or
// a converter.
void VideoPlayer::reportLoad(bool ok) {
  if (!reported_.exchange(true)) send(ok ? "_OnLoad" : "_OnFailLoad", std::to_string(id_));
}

void VideoPlayer::reportError(const MediaDecoder::Result& r) {
  bool read = r.status == MediaDecoder::Status::ReadError;
  int code = read ? kErrorIo : r.code == AVERROR_INVALIDDATA ? kErrorMalformed : kErrorUnknown;
  nlohmann::json error = {
      {"Id", id_},
      {"Code", code},
      {"Message", (read ? "Read failed: " : "Decoding failed: ") + MediaDecoder::errorText(r.code)}};
  send("_OnError", error.dump());
}

// Does nothing while the size is unknown or once the texture exists. The texture keeps its name
// for the player's life; later pictures bring their own size to setPixels() or setPlanes().
void VideoPlayer::ensureTexture() {
  if (texture_ || width_ <= 0 || height_ <= 0) return;
  // A renderer that takes planes needs no RGB picture before the first one comes.
  texture_ = std::make_shared<qm::Texture>(width_.load(), height_.load(),
                                           VideoTextures::planesWanted() ? qm::TextureFormat::YUV420P
                                                                         : qm::TextureFormat::RGB24);
  texture_->name = "Video " + std::to_string(id_);
  texture_->mipmaps = false;
  texture_->filterMode = qm::FilterMode::Bilinear;
  textureName_ = VideoTextures::add(texture_);
}

void VideoPlayer::setup() { ensureTexture(); }

// The position is read once, so pictures, sound and the end are judged against the same time. With
// pictures at 0.92, 0.96 and 1.00 queued and the clock at 1.00, the last is shown and skipped_
// grows by 2. Texture and audio work happens after the lock is released.
uint32_t VideoPlayer::updateTexture() {
  if (!loaded_) return 0;
  ensureTexture();
  const double pos = clock_.position();
  const bool running = clock_.running();
  std::optional<Picture> picture;
  std::vector<Sound> due;
  bool finished = false, drained = false;
  double lastEnd = 0;
  {
    std::lock_guard lock(mutex_);
    // The newest picture the clock has reached; after a jump the first one shows at once.
    while (!pictures_.empty() && ((!shownSinceSeek_ && !picture) || pictures_.front().pts <= pos + kTimeSlack)) {
      if (picture) ++skipped_;
      picture = std::move(pictures_.front());
      pictures_.pop_front();
    }
    // Blocks leave the queue even when muted or at another speed; otherwise it would fill up and
    // hold the decoder in pushSound().
    while (running && !sounds_.empty() && sounds_.front().pts <= pos + kSoundLead) {
      due.push_back(std::move(sounds_.front()));
      sounds_.pop_front();
    }
    finished = finished_;
    // An empty queue alone does not mean the end, as a picture may still be converting.
    drained = pictures_.empty() && converting_ == 0;
    lastEnd = lastEnd_;
  }
  changed_.notify_all();

  if (picture) {
    if (picture->planes.data[0]) texture_->setPlanes(picture->width, picture->height, std::move(picture->planes));
    else texture_->setPixels(picture->width, picture->height, qm::TextureFormat::RGB24, std::move(picture->rgb));
    shown_ = shownSinceSeek_ = true;
    ++shownCount_;
  }
  // The clock starts only now, so it does not run ahead during loading. `running` was read
  // earlier, so sound begins with the next call.
  if (pendingPlay_ && shown_) {
    pendingPlay_ = false;
    clock_.play();
  }
  // Sound at another speed would need time stretching; it stays silent instead.
  if (output_ && !muted_ && clock_.rate() == 1.0f) {
    for (Sound& s : due) {
      if (s.pts + s.duration < pos - kSoundLate) continue;
      if (volume_ != 1.0f)
        for (float& v : s.samples) v *= volume_;
      // The count is per channel: 2048 samples in two channels make 1024.
      output_->write(stream_, s.samples.data(), s.samples.size() / static_cast<size_t>(output_->channels()));
    }
  }
  // The last picture gets its full duration: one at 9.96 lasting 0.04 ends the video at 10.0. The
  // clock may have overshot, so it is set back to that time. Pausing it also keeps "_OnEnd" from
  // going out again on the next call.
  if (running && finished && drained && pos + kTimeSlack >= lastEnd) {
    clock_.pause();
    clock_.seek(lastEnd);
    ended_ = true;
    flushSound();
    send("_OnEnd", std::to_string(id_));
  }
  return shown_ ? textureName_ : 0;
}

void VideoPlayer::play() {
  if (!shown_) {
    pendingPlay_ = true; // starts with the first picture
    return;
  }
  if (ended_) seek(0);
  clock_.play();
}

// Also calls off a play() still waiting for the first picture.
void VideoPlayer::pause() {
  pendingPlay_ = false;
  clock_.pause();
  flushSound();
}

void VideoPlayer::stop() {
  pause();
  seek(0);
}

// With a known duration of 12, 20 becomes 12 and -3 becomes 0. The generation, counters and queues
// change in one locked step, so no thread sees the new generation with old counts. nextOrder_
// restarts at 0 just as `order` does in run().
void VideoPlayer::seek(float seconds) {
  if (!std::isfinite(seconds)) return;
  double target = std::max(0.0, static_cast<double>(seconds));
  if (duration_ > 0) target = std::min(target, duration_.load());
  {
    std::lock_guard lock(mutex_);
    ++generation_;
    seekTarget_ = target;
    dropDecoded();
    converting_ = 0;
    nextOrder_ = 0;
    pictures_.clear();
    sounds_.clear();
    finished_ = false;
    // If no picture follows the target, the end is reached right there.
    lastEnd_ = target;
  }
  changed_.notify_all();
  clock_.seek(target);
  shownSinceSeek_ = false;
  ended_ = false;
  flushSound();
}

// The clock may run past the end before updateTexture() stops it, hence the cap.
float VideoPlayer::currentTime() const {
  double pos = clock_.position();
  if (duration_ > 0) pos = std::min(pos, duration_.load());
  return static_cast<float>(pos);
}

void VideoPlayer::setVolume(float volume) {
  if (std::isfinite(volume)) volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void VideoPlayer::mute(bool muted) {
  muted_ = muted;
  if (muted) flushSound();
}

// Zero is refused too; halting is left to pause().
void VideoPlayer::setVelocity(float rate) {
  if (!std::isfinite(rate) || rate <= 0.0f || rate > 16.0f) {
    qm::Log::warning("Video " + std::to_string(id_) + " ignores speed " + std::to_string(rate));
    return;
  }
  clock_.setRate(rate);
  if (rate != 1.0f) flushSound();
}

void VideoPlayer::flushSound() {
  if (output_) output_->flush(stream_);
}
