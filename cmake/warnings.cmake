# Our own targets build with warnings as errors; third-party headers come in as system headers.
function(qm_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
endfunction()

# A static library from every source below a folder (new files join without editing CMake).
function(qm_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  qm_target_warnings(${name})
  qm_precompile(${name})
endfunction()

# The heavy headers nearly every file includes, compiled once per target (builds on two cores).
function(qm_precompile target)
  target_precompile_headers(${target} PRIVATE
    <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <functional> <map> <memory> <string> <vector>)
endfunction()
