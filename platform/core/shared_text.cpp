/*
 * Guards one string with a mutex, so a reader copies out whole texts.
 */
#include "platform/core/shared_text.h"

namespace qm {

void SharedText::set(std::string text) {
  std::lock_guard lock(mutex_);
  text_ = std::move(text);
}

std::string SharedText::get() const {
  std::lock_guard lock(mutex_);
  return text_;
}

} // namespace qm
