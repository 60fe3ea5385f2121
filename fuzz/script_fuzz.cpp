// fuzz-links: qm_platform
// fuzz-sources: host/script.cpp
// fuzz-seeds: tests/host/*.script tests/app/quiz/*.script tests/integration/*.script
// fuzz-options: -max_len=16384
// libFuzzer target for the host's script language: any text either parses into commands whose
// arguments have the shape their verb needs, or is refused with a ScriptError.
#include "host/script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const Script script = Script::parse(text, "fuzz.script");
    for (const auto& c : script.commands()) {
      switch (c.verb) {
      case ScriptVerb::Frames:
      case ScriptVerb::Wait:
      case ScriptVerb::Sleep:
      case ScriptVerb::Pinch:
        if (c.numbers.size() != 1) std::abort();
        break;
      case ScriptVerb::Orient:
        if (c.numbers.size() != 4) std::abort();
        break;
      case ScriptVerb::ExpectTransform:
        if (c.args.size() != 2 || c.numbers.size() != 4) std::abort();
        break;
      case ScriptVerb::Swipe:
        if (c.args.size() != 1 || c.numbers.size() != 3) std::abort();
        break;
      case ScriptVerb::ExpectText:
        if (c.args.size() != 2) std::abort();
        break;
      case ScriptVerb::Click:
      case ScriptVerb::WaitShown:
      case ScriptVerb::ExpectInView:
      case ScriptVerb::Gaze:
      case ScriptVerb::ExpectShown:
      case ScriptVerb::ExpectHidden:
      case ScriptVerb::ExpectLog:
      case ScriptVerb::WaitLog:
      case ScriptVerb::Transform:
      case ScriptVerb::Screenshot:
      case ScriptVerb::Key:
        if (c.args.size() != 1) std::abort();
        break;
      default: break;
      }
    }
  } catch (const ScriptError&) {}
  return 0;
}
