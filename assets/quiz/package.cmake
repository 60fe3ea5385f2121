# The package copy of the quiz database, built from the reviewable SQL text. The output is
# written beside its final place and renamed over it, so a failed build never leaves a partial
# database, and a rebuild is a new file (a later creation time), which makes installed working
# copies refresh.
find_program(QM_SQLITE3 sqlite3 REQUIRED)
set(quiz_sql "${CMAKE_CURRENT_LIST_DIR}/quillmere_quiz.sql")
set(quiz_db "${QM_PACKAGE_DIR}/quillmere_quiz.db")
add_custom_command(OUTPUT "${quiz_db}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${QM_PACKAGE_DIR}"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${quiz_db}.tmp"
  COMMAND ${QM_SQLITE3} -bail "${quiz_db}.tmp" ".read '${quiz_sql}'"
  COMMAND ${CMAKE_COMMAND} -E rename "${quiz_db}.tmp" "${quiz_db}"
  DEPENDS "${quiz_sql}"
  COMMENT "Building the quiz database"
  VERBATIM)
list(APPEND QM_PACKAGE_OUTPUTS "${quiz_db}")
