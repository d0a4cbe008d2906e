# The keyring tests run against a real Secret Service: a private gnome-keyring-daemon in its
# own D-Bus session, with a temporary home, started and removed by the wrapper script. On
# their own (without the script) those tests skip themselves.
#
# larkwell_keyring_test(NAME FILTER [WITHOUT_SERVICE]) runs the quenby_tests matching FILTER
# under the wrapper; WITHOUT_SERVICE gives them a session bus where no Secret Service answers.
function(larkwell_keyring_test name filter)
    cmake_parse_arguments(KEYRING "WITHOUT_SERVICE" "" "" ${ARGN})
    set(wrapper bash ${CMAKE_CURRENT_SOURCE_DIR}/Scripts/with-keyring.sh)
    if(KEYRING_WITHOUT_SERVICE)
        list(APPEND wrapper --without-service)
    endif()
    add_test(NAME ${name} COMMAND ${wrapper} $<TARGET_FILE:quenby_tests> --gtest_filter=${filter})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LARKWELL_TESTING=1"
        # A test that skips itself inside the session, or a filter that selects none, would
        # pass without checking anything.
        FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\];\\[  PASSED  \\] 0 tests"
        # Except where the build cannot be pointed at the stand-ins at all: a test that needs
        # a development build says so (Support/DevelopmentBuild.h), and ctest shows it
        # skipped, with that sentence, rather than passed or failed. A skip matched here wins
        # over the failure above.
        SKIP_REGULAR_EXPRESSION "needs a development build: "
        TIMEOUT ${LARKWELL_TEST_HANG_LIMIT})
    if(name MATCHES "WholePath$")
        # The real executable on a virtual X server, signed in through the stand-in platform:
        # tens of seconds each, so they start before the short entries (COST orders a tree
        # that has no timings of its own yet) instead of ending the run one by one.
        set_tests_properties(${name} PROPERTIES COST 30)
    endif()
    if(NOT KEYRING_WITHOUT_SERVICE)
        # The wrapper answers 77 when dbus or gnome-keyring is not installed.
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    endif()
endfunction()

larkwell_keyring_test(KeyringSecretService KeyringSecretStoreTest.*)
# The same store where no Secret Service answers: it must refuse, never fall back to a file.
larkwell_keyring_test(KeyringWithoutSecretService KeyringSecretStoreWithoutServiceTest.* WITHOUT_SERVICE)
# The command-line tool end to end, signed in from a session stored in the keyring.
larkwell_keyring_test(KeyringCommandLine KeyringCloudCommandTest.*)
# The attach command of the executable on a real terminal, signed in from the keyring.
larkwell_keyring_test(KeyringAttachCommand KeyringAttachCommandTest.*)
# The application as a person uses it: the real executable on a virtual X server, signed in
# through the stand-in platform's page, driven with the real pointer and keyboard.
larkwell_keyring_test(KeyringWholePath KeyringWholePathTest.*)
larkwell_keyring_test(KeyringNeedsYouWholePath KeyringNeedsYouWholePathTest.*)
# Moving an agent back into its folder and resolving the conflict the merge left there.
larkwell_keyring_test(KeyringMergeWholePath KeyringMergeWholePathTest.*)
# A profile made on the Profiles page, the whole way to the platform.
larkwell_keyring_test(KeyringProfilesWholePath KeyringProfilesWholePathTest.*)
# Connecting a runtime with a key, adding a credential and deleting it, on the Credentials page.
larkwell_keyring_test(KeyringCredentialsWholePath KeyringCredentialsWholePathTest.*)
# A recommended server added from Explore with its key and a profile, then one's own by address.
larkwell_keyring_test(KeyringConnectionsWholePath KeyringConnectionsWholePathTest.*)
# A skill found in Explore and got with a profile, then one's own written in the add sheet.
larkwell_keyring_test(KeyringSkillsWholePath KeyringSkillsWholePathTest.*)
# What the stand-in's world offers beyond its seeded agents: a started agent, its settings, a
# catalog skill's page and This Computer.
larkwell_keyring_test(KeyringStandInWholePath KeyringStandInWholePathTest.*)
# Choosing Right Alt as the dictation key on the Shortcuts page; then, from the start again,
# dictating into another program with it.
larkwell_keyring_test(KeyringDictationShortcutWholePath
    KeyringDictationWholePathTest.APersonChoosesRightAltOnTheShortcutsPage)
larkwell_keyring_test(KeyringDictationWholePath
    KeyringDictationWholePathTest.APersonDictatesIntoAnotherProgramWithRightAlt)
