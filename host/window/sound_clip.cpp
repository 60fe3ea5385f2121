/*
 * Loads a sound in two steps: a decoder chosen by the file's first bytes yields raw PCM, and an
 * SDL audio stream turns that into the requested rate, channel count and float format. Both
 * decoders share the same conversion. Each decoded buffer is freed by the library's matching call
 * once converted.
 */
#include "host/window/sound_clip.h"

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <cstdlib>
#include <fstream>

namespace {

qm::Result<SoundClip::Samples> convert(SDL_AudioFormat format, int channels, int rate, const void* data, size_t bytes,
                                       int toRate, int toChannels) {
  SDL_AudioStream* s = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS,
                                          static_cast<Uint8>(toChannels), toRate);
  if (!s) return qm::fail(SDL_GetError());
  // A placeholder; both branches below replace it.
  qm::Result<SoundClip::Samples> result = qm::fail("");
  auto out = std::make_shared<std::vector<float>>();
  // The flush makes the stream give up the samples it holds back for resampling; without it the
  // end of the sound would be missing.
  if (SDL_AudioStreamPut(s, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(s) == 0) {
    out->resize(static_cast<size_t>(SDL_AudioStreamAvailable(s)) / sizeof(float));
    int got = SDL_AudioStreamGet(s, out->data(), static_cast<int>(out->size() * sizeof(float)));
    // Trims to what was really read; a failed read gives an empty clip, not an error.
    out->resize(got > 0 ? static_cast<size_t>(got) / sizeof(float) : 0);
    result = SoundClip::Samples(std::move(out));
  } else {
    result = qm::fail(SDL_GetError());
  }
  SDL_FreeAudioStream(s);
  return result;
}

// Compares exactly four bytes, so the magic must have at least four characters; a shorter file
// never matches.
bool startsWith(const std::filesystem::path& file, const char* magic) {
  std::ifstream in(file, std::ios::binary);
  char head[4] = {};
  in.read(head, 4);
  return in.gcount() == 4 && std::equal(head, head + 4, magic);
}

} // namespace

qm::Result<SoundClip::Samples> SoundClip::load(const std::filesystem::path& file, int rate, int channels) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    return qm::fail("no file " + file.string());
  }
  if (startsWith(file, "OggS")) {
    int ch = 0, fileRate = 0;
    short* pcm = nullptr;
    int frames = stb_vorbis_decode_filename(file.c_str(), &ch, &fileRate, &pcm);
    if (frames < 0 || !pcm || ch <= 0) {
      std::free(pcm);
      return qm::fail("not a readable Ogg Vorbis file: " + file.string());
    }
    // Frames count per channel: 100 stereo frames are 100 × 2 × 2 = 400 bytes.
    auto out = convert(AUDIO_S16SYS, ch, fileRate, pcm,
                       static_cast<size_t>(frames) * static_cast<size_t>(ch) * sizeof(short), rate, channels);
    std::free(pcm);
    return out;
  }
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &wav, &buffer, &length)) {
    return qm::fail("not a readable WAV or Ogg file: " + file.string() + " (" + SDL_GetError() + ")");
  }
  auto out = convert(wav.format, wav.channels, wav.freq, buffer, length, rate, channels);
  // The stream has copied the data by now, so the WAV buffer can go.
  SDL_FreeWAV(buffer);
  return out;
}
