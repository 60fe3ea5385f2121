/*
 * Support checks and material set-up shared by image effects. CheckResources() asks the
 * application what it supports and disables the effect when the answer is no; effects needing a
 * depth texture call CheckSupport(true) themselves.
 */
#include "platform/render/post_effect.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace qm {

bool PostEffect::CheckResources() {
  CheckSupport(false);
  if (!isSupported) ReportAutoDisable();
  return isSupported;
}

bool PostEffect::CheckSupport(bool needDepth) {
  // Overwrites the earlier result, so a missing shader found before this call is forgotten.
  isSupported =
      engine().application.supportsImageEffects() && (!needDepth || engine().application.supportsDepthTextures());
  return isSupported;
}

std::shared_ptr<Material> PostEffect::CheckShaderAndCreateMaterial(const std::string& shader,
                                                                   std::shared_ptr<Material> existing) {
  if (shader.empty()) {
    Log::error("Missing shader in " + typeName() + " on " + gameObject().path());
    isSupported = false;
    return existing;
  }
  // Reusing the material keeps the parameters already set on it; another shader gets a fresh one.
  if (existing && existing->shader == shader) return existing;
  auto material = std::make_shared<Material>();
  material->shader = shader;
  material->name = typeName();
  return material;
}

void PostEffect::ReportAutoDisable() {
  Log::warning("The image effect " + typeName() + " on " + gameObject().path() +
               " is not supported here and is disabled");
  setEnabled(false);
}

} // namespace qm
