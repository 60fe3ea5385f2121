#include "host/window/sound_clip.h"

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <cstdlib>
#include <fstream>

namespace {

SoundClip::Samples convert(SDL_AudioFormat format, int channels, int rate, const void* data, size_t bytes, int toRate, int toChannels,
                           std::string& error) {
  SDL_AudioStream* s = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, static_cast<Uint8>(toChannels), toRate);
  if (!s) {
    error = SDL_GetError();
    return nullptr;
  }
  auto out = std::make_shared<std::vector<float>>();
  if (SDL_AudioStreamPut(s, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(s) == 0) {
    out->resize(static_cast<size_t>(SDL_AudioStreamAvailable(s)) / sizeof(float));
    int got = SDL_AudioStreamGet(s, out->data(), static_cast<int>(out->size() * sizeof(float)));
    out->resize(got > 0 ? static_cast<size_t>(got) / sizeof(float) : 0);
  } else {
    error = SDL_GetError();
    out.reset();
  }
  SDL_FreeAudioStream(s);
  return out;
}

bool startsWith(const std::filesystem::path& file, const char* magic) {
  std::ifstream in(file, std::ios::binary);
  char head[4] = {};
  in.read(head, 4);
  return in.gcount() == 4 && std::equal(head, head + 4, magic);
}

} // namespace

SoundClip::Samples SoundClip::load(const std::filesystem::path& file, int rate, int channels, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no file " + file.string();
    return nullptr;
  }
  if (startsWith(file, "OggS")) {
    int ch = 0, fileRate = 0;
    short* pcm = nullptr;
    int frames = stb_vorbis_decode_filename(file.c_str(), &ch, &fileRate, &pcm);
    if (frames < 0 || !pcm || ch <= 0) {
      error = "not a readable Ogg Vorbis file: " + file.string();
      return nullptr;
    }
    auto out = convert(AUDIO_S16SYS, ch, fileRate, pcm, static_cast<size_t>(frames) * static_cast<size_t>(ch) * sizeof(short), rate,
                       channels, error);
    std::free(pcm);
    return out;
  }
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &wav, &buffer, &length)) {
    error = "not a readable WAV or Ogg file: " + file.string() + " (" + SDL_GetError() + ")";
    return nullptr;
  }
  auto out = convert(wav.format, wav.channels, wav.freq, buffer, length, rate, channels, error);
  SDL_FreeWAV(buffer);
  return out;
}
