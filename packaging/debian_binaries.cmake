# Run by CPack on the staged package tree, before the Debian package is made of it (set as
# CPACK_PRE_BUILD_SCRIPTS in packaging/CMakeLists.txt). Does for the ELF files what debhelper
# does for a Debian package:
#  - strips them as dh_strip does: no symbols or debug information, no .comment or .note
#    section, and for the shared objects no symbol a relocation does not need;
#  - reads their run-time dependencies with dpkg-shlibdeps, as dh_shlibdeps does, and puts them
#    before the ones the package names itself.
# CPack's own dependency reading is off: it also adds ldconfig to the maintainer scripts whenever
# a shared object lies below /usr/lib, and these are private modules in /usr/lib/quillmere that
# no other program links, for which ldconfig has nothing to do.
# Reads CPACK_TEMPORARY_DIRECTORY (the staged tree), CPACK_QM_STRIP and CPACK_QM_SHLIBDEPS.
set(root "${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/usr/bin/*" "${root}/usr/lib/*")
set(elves "")
foreach(f IN LISTS files)
  if(IS_SYMLINK "${f}")
    continue()
  endif()
  file(READ "${f}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  set(strip_args --remove-section=.comment --remove-section=.note)
  if(f MATCHES "\\.so$")
    list(APPEND strip_args --strip-unneeded)
  endif()
  execute_process(COMMAND "${CPACK_QM_STRIP}" ${strip_args} "${f}" RESULT_VARIABLE failed ERROR_VARIABLE why)
  if(failed)
    message(FATAL_ERROR "strip failed on ${f}: ${why}")
  endif()
  file(RELATIVE_PATH relative "${root}" "${f}")
  list(APPEND elves "${relative}")
endforeach()
if(NOT elves)
  message(FATAL_ERROR "no program or module in ${root}")
endif()

# dpkg-shlibdeps wants a source package's control file, and DEBIAN beside it to resolve $ORIGIN;
# CPack writes the real control file into DEBIAN afterwards.
set(made_debian_dir FALSE)
if(NOT EXISTS "${root}/DEBIAN")
  set(made_debian_dir TRUE)
endif()
file(MAKE_DIRECTORY "${root}/debian" "${root}/DEBIAN")
file(WRITE "${root}/debian/control" "")
execute_process(COMMAND "${CPACK_QM_SHLIBDEPS}" --ignore-missing-info -O ${elves}
  WORKING_DIRECTORY "${root}"
  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_VARIABLE why
  RESULT_VARIABLE failed)
file(REMOVE_RECURSE "${root}/debian")
if(made_debian_dir)
  file(REMOVE_RECURSE "${root}/DEBIAN")
endif()
if(failed OR NOT found MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps failed (${failed}): ${why}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
message(STATUS "Stripped ${elves}; depends on ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
