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

# The window, the video decoder and the MQTT client belong to the host and the native plugins;
# the application layers reach them through the engine layer (platform/java, platform/render).
set(QM_APPLICATION_CLOSED_HEADERS SDL2/SDL.h SDL.h GL/gl.h libavcodec/avcodec.h libavformat/avformat.h
  libswscale/swscale.h libswresample/swresample.h libavutil/avutil.h mosquitto.h)

# qm_close_headers(TARGET header...): those third-party headers do not compile from the target's
# sources. Each is shadowed, for the target alone and ahead of the system's folders, by a header
# that stops the build with the reason.
function(qm_close_headers target)
  set(dir "${CMAKE_BINARY_DIR}/closed/${target}")
  foreach(header ${ARGN})
    file(WRITE "${dir}/${header}"
      "#error \"<${header}> is closed to ${target}: another layer owns that library\"\n")
  endforeach()
  target_include_directories(${target} BEFORE PRIVATE "${dir}")
  set_property(TARGET ${target} APPEND PROPERTY QM_CLOSED_HEADERS ${ARGN})
endfunction()
