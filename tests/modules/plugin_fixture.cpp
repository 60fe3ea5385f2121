// A plugin module for the loader's tests, built three ways: one that registers two classes
// (with how many times its entry point ran), one whose entry point registers nothing, and one
// with no entry point at all.
#include "platform/java/java_bridge.h"

#ifndef QM_FIXTURE_NO_ENTRY
namespace {
int loads = 0;
}

extern "C" __attribute__((visibility("default"))) void quillmere_plugin_on_load(qm::JavaBridge& bridge) {
  ++loads;
#ifndef QM_FIXTURE_SILENT
  for (const char* name : {"com.example.Fixture", "com.example.FixtureTwo"})
    bridge.registerClass({name, {}, {{"LOADS", qm::JavaValue(int32_t(loads))}}});
#else
  (void)bridge;
#endif
}
#endif
