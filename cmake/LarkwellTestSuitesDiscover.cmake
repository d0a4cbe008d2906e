# Run by ctest (through the include file larkwell_add_test_suites writes): lists the program's
# suites and adds an entry for each. Reads LARKWELL_SUITES_PROGRAM, LARKWELL_SUITES_EXCLUDE and
# LARKWELL_SUITES_ENVIRONMENT.

execute_process(
    COMMAND "${LARKWELL_SUITES_PROGRAM}" --gtest_list_tests "--gtest_filter=-${LARKWELL_SUITES_EXCLUDE}"
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE listed
    TIMEOUT 60)
if(NOT listed EQUAL 0)
    # An entry that fails says why, rather than a suite that silently vanishes.
    add_test("${LARKWELL_SUITES_PROGRAM}_CANNOT_LIST" "${LARKWELL_SUITES_PROGRAM}" --gtest_list_tests)
    return()
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # A suite's line starts at the margin and its name ends with a dot ("Suite." or, for a
    # parameterised suite, "Prefix/Suite." followed by a comment naming its type).
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
        set(suite "${CMAKE_MATCH_1}")
        add_test("${suite}" "${LARKWELL_SUITES_PROGRAM}" "--gtest_filter=${suite}.*")
        # A suite whose every case skipped itself (a development build's case in another
        # build, a desktop this machine lacks) shows as skipped, not as passed. The test
        # program says so in a line of its own: gtest's "[  PASSED  ] 0 tests" reads the same
        # when every case failed, and a failure must never show as a skip.
        set_tests_properties("${suite}" PROPERTIES
            ENVIRONMENT "${LARKWELL_SUITES_ENVIRONMENT}"
            SKIP_REGULAR_EXPRESSION "larkwell-tests: every case skipped")
    endif()
endforeach()
