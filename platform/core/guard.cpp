/*
 * Puts the exception being handled into words and writes one error line for it, which the guard
 * templates do before they return false.
 */
#include "platform/core/guard.h"

#include "platform/core/component.h"
#include "platform/core/log.h"

#include <exception>
#include <stdexcept>

namespace qm {

std::string describeCurrentException() {
  try {
    // Rethrows the exception being handled so that the handlers below can sort it by type; called
    // with none, it ends in std::terminate.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (const std::string& s) {
    return s;
  } catch (const char* s) {
    return s ? s : "null text";
  } catch (int n) {
    return "thrown number " + std::to_string(n);
  } catch (long n) {
    return "thrown number " + std::to_string(n);
  } catch (unsigned n) {
    return "thrown number " + std::to_string(n);
  } catch (...) {
    return "unknown exception";
  }
}

void logGuardedFailure(std::string_view step, std::string_view who, std::string_view cause) {
  std::string line;
  // The fixed words take 13 characters and the "?" for an empty name one more, so 16 spares a
  // second allocation.
  line.reserve(step.size() + who.size() + cause.size() + 16);
  line.append(step).append(" of ").append(who.empty() ? std::string_view("?") : who).append(" failed: ").append(cause);
  try {
    Log::error(line);
  } catch (...) {
    // A sink that throws must not turn a contained failure into a terminate.
  }
}

std::string componentLabel(const Component* c) { return c ? c->typeName() : std::string("?"); }

} // namespace qm
