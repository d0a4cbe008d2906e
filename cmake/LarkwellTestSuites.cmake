# One ctest entry per GoogleTest suite of a test program, found when ctest runs.
#
# A process a test costs the program's start and the first use of what its cases share (the
# application object, the bundled faces, the theme): for the widget tests that was more than
# the cases themselves, and thousands of them made up most of what the suite cost. A suite's
# cases run one after another in one process, in the order they are written, so a case must
# leave nothing behind that the next one reads; ctest's `-R Suite` still picks a suite, and
# the program's own --gtest_filter picks one case.
#
# larkwell_add_test_suites(TARGET EXCLUDE <filter> ENVIRONMENT <NAME=value...>)
#   EXCLUDE is a GoogleTest negative filter body ("Keyring*:SerialChat*"): suites matching it
#   get no entry (they run elsewhere). ENVIRONMENT is what every entry runs with.

set(LARKWELL_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/LarkwellTestSuitesDiscover.cmake)

function(larkwell_add_test_suites target)
    cmake_parse_arguments(SUITES "" "EXCLUDE" "ENVIRONMENT" ${ARGN})
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT
"set(LARKWELL_SUITES_PROGRAM \"$<TARGET_FILE:${target}>\")
set(LARKWELL_SUITES_EXCLUDE \"${SUITES_EXCLUDE}\")
set(LARKWELL_SUITES_ENVIRONMENT \"${SUITES_ENVIRONMENT}\")
if(EXISTS \"\${LARKWELL_SUITES_PROGRAM}\")
    include(\"${LARKWELL_TEST_SUITES_SCRIPT}\")
else()
    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
