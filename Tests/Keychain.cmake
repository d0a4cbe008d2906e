# The keyring tests run against a real Secret Service: a private gnome-keyring-daemon in its
# own D-Bus session, with a temporary home, started and removed by the wrapper script. On
# their own (without the script) those tests skip themselves.
add_test(NAME KeyringSecretService
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/Scripts/with-keyring.sh
        $<TARGET_FILE:quenby_tests> --gtest_filter=KeyringSecretStoreTest.*)
set_tests_properties(KeyringSecretService PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LARKWELL_TESTING=1"
    # The wrapper answers 77 when dbus or gnome-keyring is not installed.
    SKIP_RETURN_CODE 77
    # A test that skips itself inside the session, or a filter that selects none, would
    # pass without checking anything.
    FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\];\\[  PASSED  \\] 0 tests"
    TIMEOUT 300)

# The same store where no Secret Service answers: it must refuse, never fall back to a file.
add_test(NAME KeyringWithoutSecretService
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/Scripts/with-keyring.sh --without-service
        $<TARGET_FILE:quenby_tests> --gtest_filter=KeyringSecretStoreWithoutServiceTest.*)
set_tests_properties(KeyringWithoutSecretService PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LARKWELL_TESTING=1"
    FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\];\\[  PASSED  \\] 0 tests"
    TIMEOUT 300)

# The command-line tool end to end, signed in from a session stored in the keyring.
add_test(NAME KeyringCommandLine
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/Scripts/with-keyring.sh
        $<TARGET_FILE:quenby_tests> --gtest_filter=KeyringCloudCommandTest.*)
set_tests_properties(KeyringCommandLine PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LARKWELL_TESTING=1"
    SKIP_RETURN_CODE 77
    FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\];\\[  PASSED  \\] 0 tests"
    TIMEOUT 300)

# The attach command of the executable on a real terminal, signed in from the keyring.
add_test(NAME KeyringAttachCommand
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/Scripts/with-keyring.sh
        $<TARGET_FILE:quenby_tests> --gtest_filter=KeyringAttachCommandTest.*)
set_tests_properties(KeyringAttachCommand PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LARKWELL_TESTING=1"
    SKIP_RETURN_CODE 77
    FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\];\\[  PASSED  \\] 0 tests"
    TIMEOUT 300)
