/*
 * Moves the text in and copies it out under one lock.
 */
#include "media/guarded_text.h"

void GuardedText::set(std::string text) {
  std::lock_guard lock(mutex_);
  text_ = std::move(text);
}

std::string GuardedText::get() const {
  std::lock_guard lock(mutex_);
  return text_;
}
