/*
 * Hands the shell's component classes to the registry, pairing each type with a text name in a
 * single call.
 */
#include "app/shell/shell_components.h"

#include "app/shell/banner.h"
#include "app/shell/barrel_distorsion.h"
#include "app/shell/canvas_menu.h"
#include "app/shell/eye_pointer.h"
#include "app/shell/image_menu360.h"
#include "app/shell/lib_sensors.h"
#include "app/shell/manager.h"
#include "app/shell/manager_plain.h"
#include "app/shell/speak_button.h"
#include "app/shell/test_gyro.h"
#include "app/shell/video_banner_manager.h"
#include "app/shell/viewpoint_on_show.h"
#include "platform/scene/type_registry.h"

// The names are string literals, so renaming a class in code leaves its registered name unchanged.
// They follow the class spelling exactly, including the lower-case first letter of canvasMenu and
// managerPlain.
void registerShellComponents(qm::TypeRegistry& registry) {
  registry.add<Banner>("Banner");
  registry.add<VideoBannerManager>("VideoBannerManager");
  registry.add<canvasMenu>("canvasMenu");
  registry.add<ImageMenu360>("ImageMenu360");
  registry.add<managerPlain>("managerPlain");
  registry.add<Manager>("Manager");
  registry.add<EyePointer>("EyePointer");
  registry.add<BarrelDistorsion>("BarrelDistorsion");
  registry.add<LibSensors>("LibSensors");
  registry.add<TestGyro>("TestGyro");
  registry.add<ViewpointOnShow>("ViewpointOnShow");
  registry.add<SpeakButton>("SpeakButton");
}
