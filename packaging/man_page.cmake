# Makes the man page from the executable's --help and --version through help2man, with the
# help's own headings ("Script language:", "Exit status:" ...) as sections of their own, and
# compresses it as Debian wants (gzip -n: no name or time inside, the same bytes every build).
#   cmake -DHELP2MAN=... -DGZIP=... -DEXE=... -DINCLUDE=... -DOUT=....1.gz -P man_page.cmake
set(page "${OUT}.page")
execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 --include=${INCLUDE}
          "--name=primary-school science in 360 degrees, in Spanish and English" --output=${page} "${EXE}"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man failed on ${EXE}")
endif()
file(READ "${page}" text)
string(REGEX MATCHALL "\n\\.SS \"[^\"\n]*:\"\n" headings "${text}")
foreach(h IN LISTS headings)
  string(REGEX REPLACE "\n\\.SS \"([^\"\n]*):\"\n" "\\1" name "${h}")
  string(TOUPPER "${name}" name)
  string(REPLACE "${h}" "\n.SH \"${name}\"\n" text "${text}")
endforeach()
file(WRITE "${page}" "${text}")
execute_process(COMMAND "${GZIP}" -n -9 -f "${page}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${page}")
endif()
file(RENAME "${page}.gz" "${OUT}")
file(REMOVE "${page}")
