/*
 * Casts rays through small scenes built per test and compares the hit object and distance with
 * values worked out by hand from each collider's position, rotation and scale.
 */
#include "support/engine_fixture.h"

#include "platform/physics/physics.h"

namespace {

using RaycastTest = EngineTest;

TEST_F(RaycastTest, NearestHitSkippingIgnoredLayerAndHiddenObjects) {
  auto box = [&](const char* name, float z, int layer = 0) -> qm::SceneObject& {
    auto& o = engine->createObject(name);
    o.transform().setLocalPosition({0, 0, z});
    o.setLayer(layer);
    o.addComponent<qm::BoxCollider>();
    return o;
  };
  // Far is created before Near, so returning the first match instead of the closest would fail;
  // Ignored and Hidden sit closer still and would win if not skipped.
  box("Far", 10);
  box("Near", 5);
  box("Ignored", 2, qm::Physics::kIgnoreRaycastLayer);
  auto& hidden = box("Hidden", 1);
  hidden.setActive(false);

  auto hit = qm::Physics::raycast(*engine, {{0, 0, 0}, {0, 0, 1}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Near");
  // The box is one unit deep and centred at z = 5, so its front face is at 5 - 0.5 = 4.5, beyond
  // the 4.0 reach tried next.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4);
  EXPECT_FALSE(qm::Physics::raycast(*engine, {{0, 0, 0}, {0, 0, 1}}, 4.0f)); // out of reach
  EXPECT_FALSE(qm::Physics::raycast(*engine, {{0, 0, 0}, {0, 1, 0}}));       // pointing away

  // A scaled, turned sphere is hit where its scaled surface is.
  auto& s = engine->createObject("Sphere");
  s.transform().setLocalPosition({0, 3, 0});
  s.transform().setLocalScale({2, 2, 2});
  // Radius 0.5 scaled by 2 is 1, so the surface facing the ray is at 3 - 1 = 2.
  s.addComponent<qm::SphereCollider>().radius = 0.5f;
  auto up = qm::Physics::raycast(*engine, {{0, 0, 0}, {0, 1, 0}});
  ASSERT_TRUE(up);
  EXPECT_EQ(up->object, &s);
  EXPECT_NEAR(up->distance, 2.0f, 1e-4);
}

TEST_F(RaycastTest, BoxFollowsItsObjectsRotationAndScale) {
  auto& o = engine->createObject("Panel");
  o.transform().setLocalPosition({0, 0, 5});
  o.transform().setLocalEulerAngles({0, 45, 0});
  o.transform().setLocalScale({4, 1, 0.1f});
  // Turned 45 degrees, the half-width of 2 still spans about 1.41 along x, past 1.2; an unscaled
  // box would reach only 0.71.
  o.addComponent<qm::BoxCollider>();
  // A ray aimed 1.2 m to the side still meets the turned, widened panel.
  EXPECT_TRUE(qm::Physics::raycast(*engine, {{1.2f, 0, 0}, {0, 0, 1}}));
  // Turning about y leaves the half-height at 0.5, so a ray at y = 1 passes over.
  EXPECT_FALSE(qm::Physics::raycast(*engine, {{0, 1.0f, 0}, {0, 0, 1}}));
}

} // namespace
