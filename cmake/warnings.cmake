# Our own targets build with warnings as errors; third-party headers come in as system headers.
function(qm_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror -Wno-missing-field-initializers)
endfunction()

# The folder a library's users put on their include path: one link, named after the library's
# source folder, to that folder. A library sees its own headers and those of what it links
# (the layers below it) and nothing else, so an include of a higher layer fails to build.
function(qm_public_headers name folder)
  set(dir "${CMAKE_BINARY_DIR}/include/${folder}")
  file(MAKE_DIRECTORY "${dir}")
  if(NOT EXISTS "${dir}/${folder}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${dir}/${folder}" SYMBOLIC)
  endif()
  target_include_directories(${name} PUBLIC "${dir}")
endfunction()

# A static library from every source below a folder (new files join without editing CMake).
function(qm_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  add_library(${name} STATIC ${sources})
  qm_public_headers(${name} ${folder})
  qm_target_warnings(${name})
  qm_precompile(${name})
endfunction()

# The heavy headers nearly every file includes, compiled once per target (builds on two cores).
function(qm_precompile target)
  target_precompile_headers(${target} PRIVATE
    <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <functional> <map> <memory> <string> <vector>)
endfunction()
