/*
 * Builds one text from the shown parts and passes it to the speech service, remembering the
 * returned number so that only this button's own reading is stopped. Automatic reading compares
 * the text each frame with the one seen last.
 */
#include "app/shell/speak_button.h"

#include "app/shell/app_settings.h"
#include "platform/core/engine.h"

namespace {
bool shown(const qm::Text* t) { return t && t->gameObject().activeInHierarchy() && !t->text.empty(); }
} // namespace

bool SpeakButton::readAloud(qm::Engine& engine) { return engine.settings.getInt(AppSettings::kReadAloud, 0) == 1; }

void SpeakButton::setReadAloud(qm::Engine& engine, bool on) {
  engine.settings.setInt(AppSettings::kReadAloud, on ? 1 : 0);
}

std::string SpeakButton::spokenText() const {
  std::string out;
  const auto add = [&](const std::string& part) {
    if (part.empty()) return;
    // The break goes in only between parts: "A", "" and "B" give "A\nB".
    if (!out.empty()) out += '\n';
    out += part;
  };
  if (heading && !heading->text.empty()) add(heading->text);
  // A heading that is also listed in texts is skipped here, so it is not read twice.
  for (const qm::Text* t : texts)
    if (t != heading && shown(t)) add(t->text);
  return out;
}

bool SpeakButton::speaking() const { return utterance_ && engine().speech.speaking(utterance_); }

void SpeakButton::read() {
  // Panels use English only for exactly "EN".
  const std::string language = engine().settings.getString(AppSettings::kLanguage) == "EN" ? "en" : "es";
  utterance_ = engine().speech.speak(spokenText(), language);
}

void SpeakButton::toggle() {
  if (speaking()) {
    engine().speech.stop();
    utterance_ = 0;
    return;
  }
  read();
}

void SpeakButton::readIfWanted() {
  if (readAloud(engine())) read();
}

void SpeakButton::update() {
  if (!readWhenShown) return;
  std::string now = spokenText();
  if (now == seen_) return;
  // An empty text is remembered too, so a text that vanishes and returns is read again.
  seen_ = std::move(now);
  if (!seen_.empty()) readIfWanted();
}

// Forgetting the last text makes an unchanged one count as new at the next showing.
void SpeakButton::onEnable() { seen_.clear(); }

void SpeakButton::onDisable() {
  if (speaking()) engine().speech.stop();
  utterance_ = 0;
}

void SpeakButton::reflect(qm::TypeBuilder<SpeakButton>& t) {
  t.field("heading", &SpeakButton::heading)
      .field("texts", &SpeakButton::texts)
      .field("readWhenShown", &SpeakButton::readWhenShown)
      .op("toggle", &SpeakButton::toggle)
      .op("readIfWanted", &SpeakButton::readIfWanted);
}
