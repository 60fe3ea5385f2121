// Components share blocks of memory by size: whatever their size or alignment, each keeps its
// own bytes, and a destroyed one's place serves the next without disturbing its neighbours; a
// scene made where another was taken apart in any order lies in memory in its own order.
#include "platform/core/component_memory.h"
#include "support/engine_fixture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

template <size_t N> struct Sized : qm::Component { unsigned char bytes[N]; };
struct alignas(64) Aligned : qm::Component {
  unsigned char bytes[40];
};

// A component of each kind, with the means to fill it with one byte and to check it.
struct Made {
  qm::Component* component;
  std::function<void(unsigned char)> fill;
  std::function<bool(unsigned char)> holds;
  size_t alignment;
};

template <class T> Made make(qm::SceneObject& o) {
  auto& c = o.addComponent<T>();
  return {&c, [&c](unsigned char b) { std::fill(std::begin(c.bytes), std::end(c.bytes), b); },
          [&c](unsigned char b) {
            return std::all_of(std::begin(c.bytes), std::end(c.bytes), [b](auto x) { return x == b; });
          },
          alignof(T)};
}

using ComponentMemoryTest = EngineTest;

TEST_F(ComponentMemoryTest, EachComponentKeepsItsOwnBytesThroughReuse) {
  // Sizes around the grain and the largest pooled size (components of 1 KiB), and beyond it.
  const std::vector<Made (*)(qm::SceneObject&)> kinds = {&make<Sized<1>>,    &make<Sized<8>>,   &make<Sized<9>>,
                                                         &make<Sized<944>>,  &make<Sized<952>>, &make<Sized<953>>,
                                                         &make<Sized<4000>>, &make<Aligned>};
  std::vector<Made> made;
  std::vector<qm::SceneObject*> objects;
  auto makeRound = [&](int round) {
    for (int i = 0; i < 12; ++i)
      for (auto kind : kinds) {
        objects.push_back(&engine->createObject("R" + std::to_string(round) + "-" + std::to_string(objects.size())));
        made.push_back(kind(*objects.back()));
      }
  };
  auto checkAll = [&] {
    for (size_t i = 0; i < made.size(); ++i) {
      if (!made[i].component) continue;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(made[i].component) % made[i].alignment, 0u) << "component " << i;
      EXPECT_TRUE(made[i].holds(static_cast<unsigned char>(i))) << "component " << i << " was overwritten";
    }
  };
  makeRound(0);
  for (size_t i = 0; i < made.size(); ++i) made[i].fill(static_cast<unsigned char>(i));
  checkAll();
  // Every other one goes; the next ones take their places among the survivors.
  for (size_t i = 0; i < made.size(); i += 2) {
    objects[i]->destroy();
    made[i].component = nullptr;
  }
  frames(1);
  const size_t before = made.size();
  makeRound(1);
  for (size_t i = before; i < made.size(); ++i) made[i].fill(static_cast<unsigned char>(i));
  checkAll();
}

TEST_F(ComponentMemoryTest, ASceneMadeInFreedMemoryLiesInItsOwnOrder) {
  // Enough for several blocks of this size; the first scene goes in a shuffled order.
  constexpr int kCount = 3000;
  std::vector<qm::SceneObject*> first;
  for (int i = 0; i < kCount; ++i) {
    first.push_back(&engine->createObject("F" + std::to_string(i)));
    first.back()->addComponent<Sized<40>>();
  }
  // Address sanitizer builds give each component its own heap block: no blocks, no order.
  if (qm::ComponentMemory::reserved() == 0) GTEST_SKIP() << "components come from the ordinary heap";
  std::shuffle(first.begin(), first.end(), std::mt19937(7));
  for (qm::SceneObject* o : first) engine->destroyImmediate(*o);
  std::vector<uintptr_t> at;
  for (int i = 0; i < kCount; ++i)
    at.push_back(reinterpret_cast<uintptr_t>(&engine->createObject("S" + std::to_string(i)).addComponent<Sized<40>>()));
  // Within each block the places rise one after another; a new block is the only jump.
  const uintptr_t stride = (sizeof(Sized<40>) + 15) / 16 * 16;
  size_t next = 0;
  for (size_t i = 1; i < at.size(); ++i)
    if (at[i] == at[i - 1] + stride) ++next;
  EXPECT_GT(next, at.size() * 9 / 10) << "of " << at.size() << " components";
}

} // namespace
