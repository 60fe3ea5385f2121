#include "platform/speech/espeak_library.h"

#include "platform/core/shared_module.h"

#include <memory>
#include <string>
#include <type_traits>

namespace qm {

namespace {

// The run-time name of the library the build compiled against (libespeak-ng.so.1 since 1.49).
constexpr const char* kLibrary = "libespeak-ng.so.1";
// Milliseconds of sound per synthesis callback: short, so the first sound is handed out soon
// after a text is given and a cancel is seen within one buffer.
constexpr int kBufferMs = 60;

} // namespace

Result<const EspeakLibrary*> EspeakLibrary::get() {
  // Opened once and never closed, as the other optional libraries are.
  static const Result<const EspeakLibrary*> opened = []() -> Result<const EspeakLibrary*> {
    auto lib = std::make_unique<EspeakLibrary>();
    int (*initialize)(espeak_AUDIO_OUTPUT, int, const char*, int) = nullptr;
    try {
      const SharedModule module = SharedModule::open(kLibrary);
      const auto bind = [&](const char* name, auto& into) {
        into = reinterpret_cast<std::remove_reference_t<decltype(into)>>(module.symbol(name));
      };
      bind("espeak_Initialize", initialize);
      bind("espeak_SetSynthCallback", lib->setSynthCallback);
      bind("espeak_Synth", lib->synth);
      bind("espeak_SetParameter", lib->setParameter);
      bind("espeak_SetVoiceByProperties", lib->setVoiceByProperties);
    } catch (const SharedModuleError& e) {
      return fail(e.what());
    }
    // DONT_EXIT: a missing data folder is an error returned here, not the end of the process.
    const int rate = initialize(AUDIO_OUTPUT_SYNCHRONOUS, kBufferMs, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0)
      return fail(std::string("cannot initialise ") + kLibrary + " (are its voices, espeak-ng-data, installed?)");
    lib->sampleRate = rate;
    return lib.release();
  }();
  return opened;
}

} // namespace qm
