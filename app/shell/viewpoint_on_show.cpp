/*
 * Restores a camera rig whenever the component is enabled, and logs a warning instead when no rig
 * is set.
 */
#include "app/shell/viewpoint_on_show.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"

void ViewpointOnShow::onEnable() {
  if (!rig) {
    qm::Log::warning("ViewpointOnShow on " + gameObject().path() + ": no rig");
    return;
  }
  rig->setActive(true);
  // Without setView the rig is only shown: its rotation and the camera's field of view stay as
  // they were.
  if (!setView) return;
  rig->transform().setLocalRotation(rotation);
  if (camera) camera->fieldOfView = fieldOfView;
}

void ViewpointOnShow::reflect(qm::TypeBuilder<ViewpointOnShow>& t) {
  t.field("rig", &ViewpointOnShow::rig)
      .field("setView", &ViewpointOnShow::setView)
      .field("rotation", &ViewpointOnShow::rotation)
      .field("camera", &ViewpointOnShow::camera)
      .field("fieldOfView", &ViewpointOnShow::fieldOfView);
}
