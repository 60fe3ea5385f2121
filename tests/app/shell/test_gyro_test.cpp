// TestGyro with the real sensor plugin fed from the host's device orientation: the camera
// follows the sensor mirrored through z = 0 (the plugin obtained once), a one-finger drag turns the sphere only with
// `Touch`, and a pinch changes the field of view within [40, 140].
#include "app/app_components.h"
#include "app/shell/lib_sensors.h"
#include "app/shell/test_gyro.h"
#include "host/device_orientation.h"
#include "platform/render/camera.h"
#include "platform/java/java_bridge.h"
#include "plugins/sensors/orientation_sensor_plugin.h"
#include "support/engine_fixture.h"

namespace {

// Rotations are equal when their quaternions are, up to sign.
bool sameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

glm::quat turn(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

class TestGyroTest : public EngineTest {
protected:
  TestGyroTest() {
    registerAppComponents(qm::TypeRegistry::global());
    // The real plugin behind a getInstance that counts: the bridge must obtain it only once.
    qm::JavaClass sensors{"com.tarnvelde.libsensors.LibSensors", {}, {}};
    sensors.staticMethods["getInstance"] = [this](const qm::JavaArgs&) {
      ++getInstanceCalls;
      static auto plugin = std::make_shared<OrientationSensorPlugin>(&DeviceOrientation::current);
      return qm::JavaValue(std::shared_ptr<qm::JavaObject>(plugin));
    };
    qm::JavaBridge::global().registerClass(std::move(sensors));
    DeviceOrientation::reset();
    auto& camera = engine->createObject("Camera");
    camZoom = &camera.addComponent<qm::Camera>();
    sphere = &engine->createObject("Sphere");
    gyro = &engine->createObject("Gyro").addComponent<TestGyro>();
    gyro->cam = &camera;
    gyro->sphere = sphere;
    gyro->camZoom = camZoom;
    frames(1);
  }
  ~TestGyroTest() override {
    qm::JavaBridge::global().unregisterClass("com.tarnvelde.libsensors.LibSensors");
    DeviceOrientation::reset();
  }

  // Plays every queued touch frame, calling `each` after each frame.
  void playTouches(const std::function<void()>& each = [] {}) {
    while (engine->input.hasQueuedTouches()) {
      frames(1);
      each();
    }
    frames(1);
  }

  qm::Camera* camZoom = nullptr;
  qm::SceneObject* sphere = nullptr;
  TestGyro* gyro = nullptr;
  int getInstanceCalls = 0;
};

TEST_F(TestGyroTest, CameraFollowsTheSensorMirroredThroughZ) {
  const glm::quat general = glm::normalize(glm::quat(0.8f, 0.3f, -0.4f, 0.2f));
  const glm::vec3 e = qm::quatToEuler(general);
  const struct {
    const char* what;
    glm::quat sensor, camera;
  } cases[] = {
      {"still", glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, 0)},  {"about x", turn(30, {1, 0, 0}), turn(-30, {1, 0, 0})},
      {"about y", turn(50, {0, 1, 0}), turn(-50, {0, 1, 0})},   {"about z", turn(70, {0, 0, 1}), turn(70, {0, 0, 1})},
      {"general", general, qm::eulerToQuat({-e.x, -e.y, e.z})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceOrientation::set(c.sensor);
    frames(1);
    EXPECT_TRUE(sameRotation(gyro->cam->transform().localRotation(), c.camera));
    EXPECT_TRUE(sameRotation(LibSensors::Instance()->orientationQuaternion(), c.sensor));
  }
  EXPECT_LE(getInstanceCalls, 1);
  ASSERT_TRUE(LibSensors::IsInstantiated());
  ASSERT_NE(engine->find("/_LibSensors"), nullptr);
  EXPECT_EQ(engine->find("/_LibSensors")->getComponent<LibSensors>(), LibSensors::Instance());
}

TEST_F(TestGyroTest, OneFingerDragTurnsTheSphereOnlyWhenTouchIsSet) {
  const struct {
    const char* what;
    bool touch;
    bool pinch;
    float yaw;
  } cases[] = {
      {"drag with Touch", true, false, 0.3f * 100},
      {"drag without Touch", false, false, 0},
      {"two fingers", true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gyro->Touch = c.touch;
    sphere->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    if (c.pinch) engine->input.queuePinch({400, 300}, 100);
    else engine->input.queueDrag({400, 300}, {100, 40});
    playTouches();
    EXPECT_TRUE(sameRotation(sphere->transform().localRotation(), turn(c.yaw, {0, 1, 0})));
  }
}

TEST_F(TestGyroTest, PinchChangesTheFieldOfViewWithinItsLimits) {
  const struct {
    float from, pinch, to;
  } cases[] = {
      {60, 20, 50},    // apart: zoom in by half a degree per pixel
      {60, -100, 110}, // together: zoom out
      {60, 400, 40},   // clamped below
      {100, -160, 140} // clamped above
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pinch);
    camZoom->fieldOfView = c.from;
    engine->input.queuePinch({400, 300}, c.pinch);
    playTouches([&] { gyro->ApplyPinchZoom(); });
    EXPECT_NEAR(camZoom->fieldOfView, c.to, 1e-3f);
  }
  // One finger is not a pinch.
  engine->input.queueDrag({400, 300}, {100, 0});
  playTouches([&] { gyro->ApplyPinchZoom(); });
  EXPECT_NEAR(camZoom->fieldOfView, 140, 1e-3f);
}

} // namespace
