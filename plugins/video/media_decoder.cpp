/*
 * Demuxes one input with FFmpeg and decodes its best video stream and, if asked, an audio stream.
 * open() has to succeed before step() or seek(), since it makes the contexts, frame and packet
 * they use. A step() reads into the shared packet_ and routes it by stream index to decodeVideo or
 * decodeSound, which empty the decoder through the shared frame_ into the callbacks. seek() moves
 * the demuxer, flushes the decoders and sets skipUntil_, by which both decode methods drop frames
 * that end too early.
 */
#include "plugins/video/media_decoder.h"

#include "plugins/video/video_address.h"

#include <algorithm>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

namespace {

// FFmpeg polls this during blocking work, and a nonzero return aborts it. A null flag means no
// interruption.
int interruptCallback(void* opaque) {
  auto* flag = static_cast<const std::atomic<bool>*>(opaque);
  return flag && flag->load() ? 1 : 0;
}

qm::Result<AVCodecContext*> openCodec(const AVStream* stream, int threads) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return qm::fail(std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id));
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  int r = avcodec_parameters_to_context(ctx, stream->codecpar);
  if (r >= 0) {
    ctx->pkt_timebase = stream->time_base;
    if (threads > 1) {
      // hardware_concurrency() may return 0 when the count is unknown; the lower bound makes that
      // 1. With threads at 4, two cores give 2 and sixteen give 4.
      ctx->thread_count =
          static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(threads)));
      ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
    r = avcodec_open2(ctx, codec, nullptr);
  }
  if (r < 0) {
    avcodec_free_context(&ctx);
    return qm::fail(MediaDecoder::errorText(r));
  }
  return ctx;
}

// Neither code is a failure: EAGAIN means the decoder needs more input before its next frame, and
// EOF that it is fully drained.
bool isEndOrAgain(int r) { return r == AVERROR(EAGAIN) || r == AVERROR_EOF; }

} // namespace

// These functions all accept a null member, so an object whose open() failed halfway, or never
// ran, needs no special case.
MediaDecoder::~MediaDecoder() {
  avcodec_free_context(&video_);
  avcodec_free_context(&audio_);
  avformat_close_input(&format_);
  swr_free(&swr_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
}

std::string MediaDecoder::errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

qm::Result<void> MediaDecoder::open(const Options& o) {
  format_ = avformat_alloc_context();
  // Set before the input is opened so that opening can be interrupted too. FFmpeg keeps the
  // pointer, so the flag must outlive this object.
  format_->interrupt_callback = {interruptCallback, const_cast<std::atomic<bool>*>(o.interrupt)};
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", VideoAddress::protocolWhitelist(o.network), 0);
  if (o.network) {
    av_dict_set(&options, "rw_timeout", "15000000", 0); // microseconds without data
    av_dict_set(&options, "tls_verify", "1", 0);        // FFmpeg leaves it off by default
    if (!o.caFile.empty()) av_dict_set(&options, "ca_file", o.caFile.c_str(), 0);
  }
  // A stored video is an MP4: only the MP4/MOV demuxer reads files, so a playlist or concat
  // list saved under a video's name can never make FFmpeg open the files it names.
  const AVInputFormat* format = nullptr;
  if (!o.network) {
    format = av_find_input_format("mov");
    av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
  }
  // On failure FFmpeg frees the context and nulls format_, so there is nothing to close here.
  int r = avformat_open_input(&format_, o.url.c_str(), format, &options);
  av_dict_free(&options);
  if (r < 0) {
    return qm::fail(errorText(r));
  }
  if ((r = avformat_find_stream_info(format_, nullptr)) < 0) {
    return qm::fail(errorText(r));
  }
  videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoIndex_ < 0) {
    return qm::fail("no video stream");
  }
  AVStream* vs = format_->streams[videoIndex_];
  auto video = openCodec(vs, o.videoThreads);
  if (!video) return qm::fail(video.error());
  video_ = *video;
  width_ = video_->width;
  height_ = video_->height;
  if (width_ <= 0 || height_ <= 0) {
    return qm::fail("no picture size");
  }
  videoBase_ = av_q2d(vs->time_base);
  // A stream need not start at zero; this offset is subtracted later to put its start at 0
  // seconds.
  videoStart_ = vs->start_time != AV_NOPTS_VALUE ? vs->start_time : 0;
  AVRational rate = av_guess_frame_rate(format_, vs, nullptr);
  // The inverse of the rate is the time per frame: 25/1 becomes 1/25, or 0.04 s. Without a usable
  // rate the member's default stays.
  if (rate.num > 0 && rate.den > 0) frameDuration_ = av_q2d(av_inv_q(rate));
  // The container counts in microseconds, so 12500000 is 12.5 s. The stream's own ticks are the
  // fallback, and with neither duration_ stays 0.
  if (format_->duration != AV_NOPTS_VALUE) duration_ = static_cast<double>(format_->duration) / AV_TIME_BASE;
  else if (vs->duration != AV_NOPTS_VALUE) duration_ = static_cast<double>(vs->duration) * videoBase_;

  if (o.audioRate > 0 && o.audioChannels > 0) {
    audioIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoIndex_, nullptr, 0);
    // A missing or failing audio decoder leaves audio_ null, and the video still opens, without
    // sound.
    if (audioIndex_ >= 0 && (audio_ = openCodec(format_->streams[audioIndex_], 1).valueOr(nullptr))) {
      AVChannelLayout layout;
      av_channel_layout_default(&layout, o.audioChannels);
      if (swr_alloc_set_opts2(&swr_, &layout, AV_SAMPLE_FMT_FLT, o.audioRate, &audio_->ch_layout, audio_->sample_fmt,
                              audio_->sample_rate, 0, nullptr) < 0 ||
          swr_init(swr_) < 0) {
        swr_free(&swr_);
        avcodec_free_context(&audio_); // plays without sound rather than not at all
      }
      av_channel_layout_uninit(&layout);
      audioBase_ = av_q2d(format_->streams[audioIndex_]->time_base);
      outRate_ = o.audioRate;
      outChannels_ = o.audioChannels;
    }
  }
  // Skip demuxing what nobody decodes.
  for (unsigned i = 0; i < format_->nb_streams; ++i)
    if (static_cast<int>(i) != videoIndex_ && !(audio_ && static_cast<int>(i) == audioIndex_))
      format_->streams[i]->discard = AVDISCARD_ALL;

  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  return qm::success();
}

MediaDecoder::Result MediaDecoder::step(const OnPicture& picture, const std::function<void(Sound&)>& sound) {
  // Once drained, further steps only report End until seek() clears the flag.
  if (draining_) return {Status::End, 0};
  int r = av_read_frame(format_, packet_);
  if (r == AVERROR_EOF) {
    draining_ = true;
    // A null packet starts draining, which brings out the frames the decoder still holds back.
    int e = decodeVideo(nullptr, picture);
    if (audio_) decodeSound(nullptr, sound);
    return e < 0 ? Result{Status::DecodeError, e} : Result{Status::End, 0};
  }
  if (r < 0) return {Status::ReadError, r};
  int e = 0;
  if (packet_->stream_index == videoIndex_) e = decodeVideo(packet_, picture);
  else if (audio_ && packet_->stream_index == audioIndex_) e = decodeSound(packet_, sound);
  av_packet_unref(packet_);
  return e < 0 ? Result{Status::DecodeError, e} : Result{};
}

void MediaDecoder::seek(double seconds) {
  // Converts to stream ticks. With a time base of 1/16384 and a start of 1024, 2 s gives 1024 +
  // 32768 = 33792.
  int64_t ts = videoStart_ + static_cast<int64_t>(seconds / videoBase_);
  if (av_seek_frame(format_, videoIndex_, ts, AVSEEK_FLAG_BACKWARD) < 0)
    avformat_seek_file(format_, videoIndex_, INT64_MIN, ts, INT64_MAX, 0);
  // Drops frames from before the jump. After a drain it also makes the decoder accept packets
  // again.
  avcodec_flush_buffers(video_);
  if (audio_) avcodec_flush_buffers(audio_);
  skipUntil_ = seconds;
  // Frames without a timestamp are timed from these, so they continue from the target.
  nextVideoPts_ = nextAudioPts_ = seconds;
  draining_ = false;
}

int MediaDecoder::decodeVideo(const AVPacket* packet, const OnPicture& picture) {
  int r = avcodec_send_packet(video_, packet);
  // A send error is kept, but the loop still runs so that frames already decoded are passed on.
  int error = r < 0 && !isEndOrAgain(r) ? r : 0;
  while ((r = avcodec_receive_frame(video_, frame_)) >= 0) {
    int64_t ts = frame_->best_effort_timestamp;
    double pts = ts != AV_NOPTS_VALUE ? static_cast<double>(ts - videoStart_) * videoBase_ : nextVideoPts_;
    nextVideoPts_ = pts + frameDuration_;
    // The test is on the frame's end: with a target of 2.0 and 0.04 s frames, one at 1.96 is
    // dropped and one at 1.98 is shown. The small margin absorbs rounding.
    if (pts + frameDuration_ > skipUntil_ + 1e-6) picture(frame_, pts, frameDuration_);
    av_frame_unref(frame_);
  }
  if (!isEndOrAgain(r)) error = r;
  return error;
}

int MediaDecoder::decodeSound(const AVPacket* packet, const std::function<void(Sound&)>& sound) {
  int r = avcodec_send_packet(audio_, packet);
  int error = r < 0 && !isEndOrAgain(r) ? r : 0;
  while ((r = avcodec_receive_frame(audio_, frame_)) >= 0) {
    int64_t ts = frame_->best_effort_timestamp;
    // Audio ticks are converted with their own base but measured from the video's start, so both
    // share one timeline. Sound at 1.5 s in a file whose video starts at 1.4 s gets 0.1.
    double pts = ts != AV_NOPTS_VALUE
                     ? static_cast<double>(ts) * audioBase_ - static_cast<double>(videoStart_) * videoBase_
                     : nextAudioPts_;
    Sound s;
    s.pts = pts;
    // Must come before the unref, as it reads frame_, and before the lines below, which need the
    // duration it sets.
    convertSound(s);
    av_frame_unref(frame_);
    nextAudioPts_ = pts + s.duration;
    if (pts + s.duration > skipUntil_ && !s.samples.empty()) sound(s);
  }
  if (!isEndOrAgain(r)) error = r;
  return error;
}

void MediaDecoder::convertSound(Sound& out) {
  // This is an upper bound per channel, including samples the resampler still holds. The buffer is
  // sized for it and cut to the real count afterwards; a return here leaves the sound empty, and
  // the caller skips it.
  int room = swr_get_out_samples(swr_, frame_->nb_samples);
  if (room <= 0) return;
  out.samples.resize(static_cast<size_t>(room) * static_cast<size_t>(outChannels_));
  auto* dst = reinterpret_cast<uint8_t*>(out.samples.data());
  int got = swr_convert(swr_, &dst, room, const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
  if (got < 0) got = 0;
  out.samples.resize(static_cast<size_t>(got) * static_cast<size_t>(outChannels_));
  // Samples per channel over the rate: 960 at 48000 Hz last 0.02 s.
  out.duration = static_cast<double>(got) / outRate_;
}
