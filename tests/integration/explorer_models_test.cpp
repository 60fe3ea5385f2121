// The explorers' models come from the tool: the files kept in assets/models are exactly what its
// release build writes, and two runs of any build write the same bytes.
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(ExplorerModels, TheKeptFilesAreWhatTheToolWritesEveryTime) {
  qmtest::TempDir first, second;
  for (auto* dir : {&first, &second}) {
    auto r = qmtest::runCommand({QM_EXPLORER_MODELS_EXE, dir->str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  for (const char* name : {"human_body.glb", "solar_system.glb"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(qmtest::readFile(first.path() / name), qmtest::readFile(second.path() / name));
#ifdef QM_EXPLORER_MODELS_KEPT_CHECK
    std::string kept = qmtest::readFile(std::filesystem::path(QM_SOURCE_DIR) / "assets" / "models" / name);
    EXPECT_TRUE(qmtest::readFile(first.path() / name) == kept)
        << "assets/models/" << name << " differs from the tool's output: run `ninja -C build explorer_models_refresh`";
#endif
  }
}

} // namespace
