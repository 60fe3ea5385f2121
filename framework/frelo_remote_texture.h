// A picture downloaded from `Url` into the raw image widget of its own object, with the
// on-device HTTP cache, preload copy ("PreloadCache/" + key + ".image"), force-cache mode,
// pause, resume and stop of FreloRemoteLoad. A normal load stores only an answer that allows
// caching (one with Cache-Control); a force-cache load stores its copy dated with the local
// time. A body that decodes to no picture ends the load in ERROR. Main thread only.
#pragma once

#include "framework/frelo_remote_texture_base.h"

namespace Frelo {

class FreloRemoteTexture : public FreloRemoteTextureBase {
public:
  void Stop() override { StopLoad(); }
  void Pause() override { PauseLoad(); }
  void Resume() override { ResumeLoad(); }
  void Loading(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) override;
  // Takes the stored copy when there is one, without asking the server.
  void LoadingForceCache(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) override;

  // The picture a web fetch gives for a body it cannot decode.
  static bool IsQuestionImage(const std::shared_ptr<qm::Texture>& tex);

  static void reflect(qm::TypeBuilder<FreloRemoteTexture>& t);

protected:
  std::shared_ptr<qm::WebFetch> Fetch(const std::string& address, const qm::WebFetch::Headers& headers) const override;
  std::string Extension() const override { return ".image"; }
  bool Holds(const qm::WebFetch& read) const override;
  bool Deliver(const qm::WebFetch& read, int32_t code) override;
  std::string Refusal(const qm::WebFetch& res) const override { return "Not a picture: " + res.url(); }
  // `force`: the copy of a LoadingForceCache load, dated with the local time.
  void WriteCache(const qm::WebFetch& res, bool force) override;
};

} // namespace Frelo
