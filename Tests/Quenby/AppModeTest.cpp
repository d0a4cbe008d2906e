/*
 * Pins AppMode::decide, which turns an argument list into an AppMode: a kind and the fields that
 * go with it. Most tests hold a table of argument lists with expected results and walk it in a
 * loop, tracing the row so that a failure can be told apart. Lists that carry the flags of two
 * modes record which one wins, so the order in which modes are tried is fixed here as much as the
 * flags are. Later tests check the fields handed on with a kind, such as output, flag, lane or
 * folder. The last two read AppMode::usage() and hold it against the flags, the render lanes and
 * the section headings.
 */
#include "AppMode.h"

#include "Renders/RenderLane.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

// Looks at the kind alone, across nearly all modes, and so fixes three things at once: how each
// flag is spelt, how many words may follow it, and which mode answers when two could. For example,
// --check-permissions is accepted with no word or with one (two or three elements), and a second
// word, making four, turns it into UsageError.
TEST(AppModeTest, DecidesFromTheArgumentsAlone)
{
    struct Case
    {
        // The full vector with the program name at index 0. A flag in first place is therefore
        // index 1, and a flag with one file makes a list of three, which is the count to keep in
        // mind when adding a row.
        QStringList arguments;
        AppModeKind kind;
    };
    // Three outcomes run through the rows: a mode of its own, UsageError, and Application for an
    // ordinary launch. Not every flag counts strictly: --export-branding accepts a word after its
    // folder, while an empty folder is refused. A prefix flag may have nothing after it, so
    // "--render-tour-" draws, but "--render-tour" without the last dash is refused. The callback
    // address is known by its scheme in either letter case, and only when it is the sole argument;
    // with "x" after it the result is Application.
    const QList<Case> cases {
        { { u"larkwell"_s }, AppModeKind::Application },
        { { u"larkwell"_s, u"--cloud-capability"_s }, AppModeKind::CloudCapability },
        { { u"larkwell"_s, u"--cloud-capability"_s, u"extra"_s }, AppModeKind::CloudCapability },
        { { u"larkwell"_s, u"--larkwell-commands-v2"_s }, AppModeKind::CommandsCapability },
        { { u"larkwell"_s, u"--help"_s }, AppModeKind::Help },
        { { u"larkwell"_s, u"--help"_s, u"x"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"x"_s, u"--cloud-capability"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--Cloud-Capability"_s }, AppModeKind::UsageError },
        // The desktop starts the callback copy with exactly the address.
        { { u"larkwell"_s, u"com.ostwyn.quenby:/oauth/callback?code=1&state=2"_s }, AppModeKind::SignInCallback },
        { { u"larkwell"_s, u"COM.OSTWYN.QUENBY:/oauth/callback"_s }, AppModeKind::SignInCallback },
        { { u"larkwell"_s, u"com.ostwyn.quenby:/oauth/callback"_s, u"x"_s }, AppModeKind::Application },
        { { u"larkwell"_s, u"com.ostwyn.quenby"_s }, AppModeKind::Application },
        { { u"larkwell"_s, u"https://larkwell.example/oauth/callback"_s }, AppModeKind::Application },
        { { u"larkwell"_s, u"x"_s, u"com.ostwyn.quenby:/oauth/callback"_s }, AppModeKind::Application },
        // The probes keep coming first.
        { { u"larkwell"_s, u"--cloud-capability"_s, u"com.ostwyn.quenby:/x"_s }, AppModeKind::CloudCapability },
        { { u"larkwell"_s, u"--render-account-menu"_s, u"signed-in-free"_s, u"/tmp/m.png"_s },
            AppModeKind::RenderAccountMenu },
        { { u"larkwell"_s, u"--render-account-menu"_s, u"signed-in"_s, u"/tmp/m.png"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--render-account-menu"_s, u"signed-out"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--render-account-menu"_s, u"signed-out"_s, u"a.png"_s, u"b"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--import-provider"_s, u"claude"_s, u"/tmp/r.json"_s }, AppModeKind::ImportProvider },
        { { u"larkwell"_s, u"--import-provider"_s, u"claude"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--import-provider"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--import-provider"_s, u"claude"_s, u"r.json"_s, u"x"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--import-provider"_s, u""_s, u"r.json"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--import-provider"_s, u"claude"_s, u""_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"x"_s, u"--import-provider"_s, u"claude"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-permissions"_s }, AppModeKind::CheckPermissions },
        { { u"larkwell"_s, u"--check-permissions"_s, u"r.json"_s }, AppModeKind::CheckPermissions },
        { { u"larkwell"_s, u"--check-permissions"_s, u"r.json"_s, u"x"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-login-item"_s, u"r.json"_s }, AppModeKind::CheckLoginItem },
        { { u"larkwell"_s, u"--check-login-item"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-shell"_s, u"r.json"_s }, AppModeKind::CheckShell },
        { { u"larkwell"_s, u"--check-shell"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-shell"_s, u"r.json"_s, u"x"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--refresh-login-item"_s, u"r.json"_s }, AppModeKind::RefreshLoginItem },
        { { u"larkwell"_s, u"--refresh-login-item"_s, u"r.json"_s, u"x"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-capture-start"_s, u"r.json"_s }, AppModeKind::CheckCaptureStart },
        { { u"larkwell"_s, u"--check-capture-start"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-capture-start"_s, u"r.json"_s, u"x"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--render-chat-latest"_s, u"pictures"_s }, AppModeKind::RenderChatLatest },
        { { u"larkwell"_s, u"--check-chat-scroll"_s, u"r.json"_s }, AppModeKind::CheckChatScroll },
        { { u"larkwell"_s, u"--check-chat-smooth"_s, u"r.json"_s }, AppModeKind::CheckChatSmooth },
        { { u"larkwell"_s, u"--check-chat-listen"_s, u"r.json"_s }, AppModeKind::CheckChatListen },
        { { u"larkwell"_s, u"--check-chat-typing"_s, u"r.json"_s }, AppModeKind::CheckChatTyping },
        // The chat's checks and render take exactly their one path, and match whole flags.
        { { u"larkwell"_s, u"--check-chat-typing"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--render-chat-latest"_s, u"pictures"_s, u"x"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-chat-scrolling"_s, u"r.json"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-chat"_s, u"r.json"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-board-pan"_s, u"r.json"_s }, AppModeKind::CheckBoardPan },
        { { u"larkwell"_s, u"--check-board-back"_s, u"r.json"_s }, AppModeKind::CheckBoardBack },
        { { u"larkwell"_s, u"--check-board-hits"_s, u"r.json"_s }, AppModeKind::CheckBoardHits },
        // Without exactly its report the flag is no check at all, and no launch either.
        { { u"larkwell"_s, u"--check-board-hits"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-board-pan"_s, u"r.json"_s, u"x"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-board-back-x"_s, u"r.json"_s }, AppModeKind::UsageError },
        // The board's check comes after every render lane, and takes its report alone.
        { { u"larkwell"_s, u"--check-board"_s, u"r.json"_s }, AppModeKind::CheckBoard },
        { { u"larkwell"_s, u"--check-profile-typing"_s, u"r.json"_s }, AppModeKind::CheckProfileTyping },
        { { u"larkwell"_s, u"--check-profile-typing"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-market-cache"_s, u"r.json"_s }, AppModeKind::CheckMarketCache },
        { { u"larkwell"_s, u"--check-market-typing"_s, u"r.json"_s }, AppModeKind::CheckMarketTyping },
        { { u"larkwell"_s, u"--check-board"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-board"_s, u"r.json"_s, u"x"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-boardx"_s, u"r.json"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--generate-icons"_s, u"icons"_s }, AppModeKind::GenerateIcons },
        { { u"larkwell"_s, u"--generate-icons"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--menu-bar-only"_s }, AppModeKind::Application },
        { { u"larkwell"_s, u"--export-branding"_s, u"brand"_s }, AppModeKind::ExportBranding },
        { { u"larkwell"_s, u"--export-branding"_s, u"brand"_s, u"x"_s }, AppModeKind::ExportBranding },
        { { u"larkwell"_s, u"--export-branding"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--export-branding"_s, u""_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--render-dmg-background"_s, u"b.tiff"_s }, AppModeKind::RenderDMGBackground },
        // Any other count is not this mode, and no launch either.
        { { u"larkwell"_s, u"--render-dmg-background"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--render-dmg-background"_s, u"b.tiff"_s, u"x"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--render-settings-pane-updates-light"_s, u"520"_s, u"p.png"_s },
            AppModeKind::RenderSettingsPane },
        { { u"larkwell"_s, u"--render-settings-pane"_s, u"520"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--render-tour-welcome-light"_s, u"w.png"_s }, AppModeKind::RenderTour },
        { { u"larkwell"_s, u"--render-tour-opening-gif"_s, u"o.gif"_s }, AppModeKind::RenderTour },
        { { u"larkwell"_s, u"--render-tour-"_s, u"o.png"_s }, AppModeKind::RenderTour },
        { { u"larkwell"_s, u"--render-tour-welcome"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--render-tour-welcome"_s, u"w.png"_s, u"x"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--render-tour"_s, u"w.png"_s }, AppModeKind::UsageError },
        // The tool needs its flag and at least one more word.
        { { u"larkwell"_s, u"--larkwell"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--larkwell"_s, u"/home/ada"_s }, AppModeKind::CommandLine },
        { { u"larkwell"_s, u"--larkwell"_s, u"/home/ada"_s, u"ls"_s }, AppModeKind::CommandLine },
        { { u"larkwell"_s, u"--cloud"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--cloud"_s, u"fetch"_s }, AppModeKind::CommandLine },
        { { u"larkwell"_s, u"x"_s, u"--larkwell"_s, u"/home/ada"_s }, AppModeKind::UsageError },
        // Only the tool's verbs, exactly, as the first word; other words are the desktop's.
        { { u"larkwell"_s, u"LS"_s }, AppModeKind::Application },
        { { u"larkwell"_s, u"x"_s, u"ls"_s }, AppModeKind::Application },
        { { u"larkwell"_s, u"--Larkwell"_s, u"/home/ada"_s, u"ls"_s }, AppModeKind::UsageError },
        // The probes come before the tool, and the tool before every job.
        { { u"larkwell"_s, u"--larkwell-commands-v2"_s, u"--larkwell"_s, u"/"_s }, AppModeKind::CommandsCapability },
        { { u"larkwell"_s, u"--larkwell"_s, u"--check-permissions"_s }, AppModeKind::CommandLine },
        { { u"larkwell"_s, u"--larkwell"_s, u"com.ostwyn.quenby:/oauth/callback"_s }, AppModeKind::CommandLine },
        // A flag no mode answers is a mistake said aloud (the mistyped ones above among them),
        // wherever it stands, and so is a mode's flag with the wrong count or in another place;
        // the launch's own switches, Qt's single-dash options and plain words still launch.
        { { u"larkwell"_s, u"--check-refresh-login-item"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--check-refresh-login-item"_s, u"r.json"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--settings"_s, u"--menu-bar-onyl"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"x"_s, u"--"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--settings"_s, u"--menu-bar-only"_s }, AppModeKind::Application },
        { { u"larkwell"_s, u"--check-window"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--render-launch-kit-light"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"-platform"_s, u"offscreen"_s }, AppModeKind::Application },
        { { u"larkwell"_s, u"x"_s, u"y"_s }, AppModeKind::Application },
    };
    // The rows don't depend on one another, since each one calls decide with its own list. Their
    // grouping serves the reader, and a new row can go anywhere.
    for (const Case &c : cases) {
        // The words are joined by one space, so an empty argument shows only as a doubled or
        // trailing space: the row with an empty provider name reads "--import-provider  r.json" in
        // a failure.
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // EXPECT and not ASSERT, so one wrong row is reported and the rest of the table still
        // runs.
        EXPECT_EQ(AppMode::decide(c.arguments).kind, c.kind);
    }
}

// A mode's flag in any form but its own would launch: beside a running copy it would hand off
// and end with 0 having checked or drawn nothing, and alone it would open the window and never
// end. Every such form is a usage error that names the form the flag takes.
TEST(AppModeTest, AModesFlagInAnyOtherFormIsAUsageErrorNamingItsForm)
{
    // These rows differ from the table above in what they prove: there the kind is enough, here
    // the message must also tell the user the accepted form.
    struct Case
    {
        QStringList arguments;
        // A fragment looked for inside the problem, not the whole message. For a prefix flag it is
        // the general pattern and not the word typed: "--render-settings-pane-general-" is
        // answered with "--render-settings-pane[-TAB-][light] WIDTH FILE".
        QString form;
    };
    // A form can be wrong by count or by place. "--check-window w.json x" has one word too many,
    // and "--settings --check-window w.json" has its file but stands at index 2. A switch placed
    // after a correct request breaks it as well: "--check-window w.json --settings" is four
    // elements where three are wanted. An empty file name counts as a missing one.
    const QList<Case> cases {
        { { u"larkwell"_s, u"--check-window"_s }, u"larkwell --check-window FILE"_s },
        { { u"larkwell"_s, u"--check-window"_s, u""_s }, u"larkwell --check-window FILE"_s },
        { { u"larkwell"_s, u"--check-window"_s, u"w.json"_s, u"x"_s }, u"larkwell --check-window FILE"_s },
        { { u"larkwell"_s, u"--settings"_s, u"--check-window"_s, u"w.json"_s }, u"larkwell --check-window FILE"_s },
        { { u"larkwell"_s, u"--check-window"_s, u"w.json"_s, u"--settings"_s }, u"larkwell --check-window FILE"_s },
        { { u"larkwell"_s, u"--check-board"_s }, u"larkwell --check-board FILE"_s },
        { { u"larkwell"_s, u"--check-board"_s, u"r.json"_s, u"x"_s }, u"larkwell --check-board FILE"_s },
        { { u"larkwell"_s, u"--menu-bar-only"_s, u"--check-shell"_s, u"r.json"_s }, u"larkwell --check-shell FILE"_s },
        { { u"larkwell"_s, u"--check-input-startup"_s }, u"larkwell --check-input-startup FILE"_s },
        { { u"larkwell"_s, u"--check-permissions"_s, u"a"_s, u"b"_s }, u"larkwell --check-permissions [FILE]"_s },
        { { u"larkwell"_s, u"--check-cloud-dictation"_s, u"a.wav"_s, u"r.json"_s },
            u"larkwell --check-cloud-dictation AUDIO ADDRESS FILE"_s },
        { { u"larkwell"_s, u"--interaction-fixture"_s }, u"larkwell --interaction-fixture FOLDER"_s },
        { { u"larkwell"_s, u"--render-chat-latest"_s }, u"larkwell --render-chat-latest FOLDER"_s },
        { { u"larkwell"_s, u"--render-dmg-background"_s }, u"larkwell --render-dmg-background FILE"_s },
        { { u"larkwell"_s, u"--render-settings-pane-general-"_s, u"p.png"_s },
            u"larkwell --render-settings-pane[-TAB-][light] WIDTH FILE"_s },
        { { u"larkwell"_s, u"--render-workspace-platform-needs"_s }, u"larkwell --render-workspace[-WORDS] FILE"_s },
        { { u"larkwell"_s, u"--render-dark"_s, u"a.png"_s, u"b.png"_s }, u"larkwell --render-dark FILE"_s },
        { { u"larkwell"_s, u"--render-launch-kit-dark"_s },
            u"larkwell --render-launch-LANE[-SCENE]-light|dark FILE"_s },
        { { u"larkwell"_s, u"--larkwell"_s }, u"larkwell --larkwell FOLDER [VERB...]"_s },
        { { u"larkwell"_s, u"--settings"_s, u"--sample-board"_s }, u"larkwell --sample-board [--dark] [--fresh]"_s },
        { { u"larkwell"_s, u"--help"_s, u"x"_s }, u"larkwell --help"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // One decision is kept and asked three things, so that the kind, the message and the
        // launch switches are known to belong together.
        const AppMode mode = AppMode::decide(c.arguments);
        EXPECT_EQ(mode.kind, AppModeKind::UsageError);
        // The message is streamed in after the check because contains() gives only true or false;
        // without it a failure would not show the text that was produced.
        EXPECT_TRUE(mode.problem.contains(c.form)) << mode.problem.toStdString();
        // A refused request must not leave its path in the launch switches. The accepted
        // "--check-window w.json" is carried by exactly this field, so a value left here beside
        // UsageError would describe a check that was turned down.
        EXPECT_TRUE(mode.launch.windowCheckReport.isEmpty());
    }
    // Whatever a flag takes, after one of the launch's switches it is never a launch: each flag
    // the decision answers, other than those switches, in second place.
    const QStringList launchSwitches { u"--menu-bar-only"_s, u"--settings"_s, u"--request-accessibility"_s,
        u"--workspace-preview"_s };
    // Reading the flags from AppMode means that a newly accepted flag is tested in second place
    // without a change here. A new launch switch, on the other hand, must be added to the list
    // above, or this loop will expect it to be refused.
    for (const AppMode::AcceptedFlag &known : AppMode::acceptedFlags()) {
        // The switches are skipped because second place is allowed for them: "--settings
        // --menu-bar-only" is an ordinary launch.
        if (launchSwitches.contains(known.flag))
            continue;
        SCOPED_TRACE(known.flag.toStdString());
        // A prefix entry stands for the flags that begin with it, so it needs a tail to become a
        // flag a user could type. The other entries are already whole, and adding to them would
        // make them unknown options.
        const QString flag = known.prefix ? known.flag + u"dark"_s : known.flag;
        // The flag stands at index 2 with one word after it. For a flag that takes one file the
        // count after it is right, so its place alone must be enough to refuse it.
        const AppMode mode = AppMode::decide({ u"larkwell"_s, u"--settings"_s, flag, u"a"_s });
        EXPECT_EQ(mode.kind, AppModeKind::UsageError);
        // The message starts with the flag as typed, tail included, and goes on with the form.
        // Checking the start also keeps this apart from the answer to a flag nobody knows, which
        // starts with "Unknown option".
        EXPECT_TRUE(mode.problem.startsWith(flag + u" is used as: larkwell "_s)) << mode.problem.toStdString();
    }
}

// The switch at index 1 is accepted and the flag at index 2 is not, so the message has to name the
// second one. This shows that the search for unknown options doesn't end at the first word or
// blame it.
TEST(AppModeTest, AnUnknownOptionNamesItself)
{
    const AppMode mode = AppMode::decide({ u"larkwell"_s, u"--workspace-preview"_s, u"--check-refresh-login-item"_s });
    EXPECT_EQ(mode.kind, AppModeKind::UsageError);
    // Compared in full, closing full stop included, so a change of wording has to be made here
    // too. The test of the usage text relies on the same opening words to recognise an unknown
    // option.
    EXPECT_EQ(mode.problem, u"Unknown option --check-refresh-login-item."_s);
}

// A kind alone is not enough to run some modes. This checks that the callback address, the menu
// sample and the output path come through unchanged beside the kind.
TEST(AppModeTest, KeepsWhatTheModeNeeds)
{
    // The address holds a query with two values, so the comparison below also fails if anything is
    // cut off at the question mark or the ampersand.
    const QString callback = u"com.ostwyn.quenby:/oauth/callback?code=1&state=2"_s;
    EXPECT_EQ(AppMode::decide({ u"larkwell"_s, callback }).callback, callback);

    struct Case
    {
        // The word as typed on the command line; sample is the value decide has to turn it into.
        QString state;
        AccountMenuSample sample;
    };
    // The accepted words are matched whole: "signed-in-free" and "signed-in-paid" are states,
    // while "signed-in" alone is refused in the first table. A sixth state needs a row here to
    // have its mapping checked.
    const QList<Case> cases {
        { u"signed-out"_s, AccountMenuSample::signedOut },
        { u"signing-in"_s, AccountMenuSample::signingIn },
        { u"signed-in-free"_s, AccountMenuSample::signedInFree },
        { u"signed-in-paid"_s, AccountMenuSample::signedInPaid },
        { u"no-config"_s, AccountMenuSample::noConfig },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        const AppMode mode = AppMode::decide({ u"larkwell"_s, u"--render-account-menu"_s, c.state, u"out.png"_s });
        // The kind is checked beside the sample because a refused word also returns an AppMode,
        // whose sample would then say nothing about the argument.
        EXPECT_EQ(mode.kind, AppModeKind::RenderAccountMenu);
        EXPECT_EQ(mode.sample, c.sample);
        EXPECT_EQ(mode.output, u"out.png"_s);
    }
    // The refused word must come back in the message, so that the user sees which argument was not
    // understood and not only that the flag was misused.
    EXPECT_TRUE(AppMode::decide({ u"larkwell"_s, u"--render-account-menu"_s, u"bogus"_s, u"o.png"_s })
                    .problem.contains(u"bogus"_s));
    // A relative path stays as typed. It is not made absolute here, so "out/brand" still has to be
    // read against the current folder by whoever uses it.
    EXPECT_EQ(AppMode::decide({ u"larkwell"_s, u"--export-branding"_s, u"out/brand"_s }).output, u"out/brand"_s);
    EXPECT_EQ(AppMode::decide({ u"larkwell"_s, u"--render-dmg-background"_s, u"b.tiff"_s }).output, u"b.tiff"_s);
}

// The preview flags share one kind, RenderPreview, so the flag itself has to travel with the
// result to say which picture is wanted. They are tried late, which is why the second table gives
// each earlier mode a list that also holds a preview flag.
TEST(AppModeTest, APreviewFlagTakesExactlyItsFileAndComesAfterEveryOtherMode)
{
    // Takes the flags from AppMode and not from a copy, so the count and place rules below hold
    // for each flag in that list, including ones added later.
    for (const QString &flag : AppMode::previewFlags()) {
        SCOPED_TRACE(flag.toStdString());
        const AppMode mode = AppMode::decide({ u"larkwell"_s, flag, u"out/p.png"_s });
        EXPECT_EQ(mode.kind, AppModeKind::RenderPreview);
        // Kept whole, with its dashes. The tour render differs: there the flag field holds only
        // what follows its prefix.
        EXPECT_EQ(mode.flag, flag);
        EXPECT_EQ(mode.output, u"out/p.png"_s);
        // Any other count, or another place, draws nothing and says so.
        EXPECT_EQ(AppMode::decide({ u"larkwell"_s, flag }).kind, AppModeKind::UsageError);
        // Both four-element lists are refused for different reasons: here there is one word too
        // many after the flag, and in the next line the flag has its one file but stands at index
        // 2.
        EXPECT_EQ(AppMode::decide({ u"larkwell"_s, flag, u"p.png"_s, u"x"_s }).kind, AppModeKind::UsageError);
        EXPECT_EQ(AppMode::decide({ u"larkwell"_s, u"x"_s, flag, u"p.png"_s }).kind, AppModeKind::UsageError);
    }
    // A second table of the same shape as in the first test, for lists in which a preview flag is
    // nearly right or comes second to another mode.
    struct Case
    {
        QStringList arguments;
        AppModeKind kind;
    };
    // Where two flags meet, the second can become the first one's argument: in
    // "--check-permissions --render-dark" the preview flag fills the place of the optional report
    // file. In "--render-tour-dark p.png" there is just one flag, and the tour's prefix claims it
    // although it ends like a preview flag.
    const QList<Case> cases {
        // Near misses draw nothing: the flags are compared whole and in their letter case,
        // and a flag no mode answers is said to be unknown.
        { { u"larkwell"_s, u"--render-overlay"_s, u"p.png"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--render-preview-dark"_s, u"p.png"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--Render-Dark"_s, u"p.png"_s }, AppModeKind::UsageError },
        // Earlier modes keep their turn.
        { { u"larkwell"_s, u"--cloud-capability"_s, u"--render-dark"_s }, AppModeKind::CloudCapability },
        { { u"larkwell"_s, u"--larkwell"_s, u"--render-dark"_s }, AppModeKind::CommandLine },
        { { u"larkwell"_s, u"--check-permissions"_s, u"--render-dark"_s }, AppModeKind::CheckPermissions },
        { { u"larkwell"_s, u"--render-tour-dark"_s, u"p.png"_s }, AppModeKind::RenderTour },
        { { u"larkwell"_s, u"--render-settings-pane-dark"_s, u"520"_s, u"p.png"_s }, AppModeKind::RenderSettingsPane },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(AppMode::decide(c.arguments).kind, c.kind);
    }
}

// The shell flags are matched by how they begin, and what follows is not judged here:
// "--render-shell-platform-agents-dark-compact" and the unfinished
// "--render-workspace-settings-updates-" are both accepted. The beginning must still be one of the
// known ones, so "--render-shell" alone is an unknown option.
TEST(AppModeTest, TheShellRenderTakesItsFlagsWithExactlyOneFileBeforeThePreviews)
{
    struct Case
    {
        QStringList arguments;
        AppModeKind kind;
    };
    // Two refusals look alike in this table but differ in cause: "--render-workspace" without a
    // file is a known flag with the wrong count, while "--Render-Workspace s.png" has the right
    // count and an unknown spelling.
    const QList<Case> cases {
        { { u"larkwell"_s, u"--render-shell-platform"_s, u"s.png"_s }, AppModeKind::RenderShell },
        { { u"larkwell"_s, u"--render-shell-platform-agents-dark-compact"_s, u"s.png"_s }, AppModeKind::RenderShell },
        { { u"larkwell"_s, u"--render-workspace-settings-updates-"_s, u"s.png"_s }, AppModeKind::RenderShell },
        // Only the exact count draws; the flag alone or with more is refused.
        { { u"larkwell"_s, u"--render-workspace"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--render-workspace"_s, u"s.png"_s, u"x"_s }, AppModeKind::UsageError },
        // A word that only resembles the flags draws nothing: it is an unknown option.
        { { u"larkwell"_s, u"--render-shell"_s, u"s.png"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--Render-Workspace"_s, u"s.png"_s }, AppModeKind::UsageError },
        // Earlier modes keep their turn.
        { { u"larkwell"_s, u"--render-launch-kit-dark"_s, u"s.png"_s }, AppModeKind::LaneRender },
        { { u"larkwell"_s, u"--check-permissions"_s, u"--render-workspace"_s }, AppModeKind::CheckPermissions },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const AppMode mode = AppMode::decide(c.arguments);
        EXPECT_EQ(mode.kind, c.kind);
        // Only the shell rows are asked for their flag and file. The lane and permission rows are
        // here for their kind, and what they carry is checked elsewhere or not at all.
        if (c.kind == AppModeKind::RenderShell) {
            // The expected flag is taken from the row itself, at index 1. It has to arrive whole,
            // since one kind answers many flags and the words in the tail say what to draw.
            EXPECT_EQ(mode.flag, c.arguments.at(1));
            EXPECT_EQ(mode.output, u"s.png"_s);
        }
    }
}

// The one render-like mode here without a fixed count: once its flag is at index 1, two elements
// or six give the same kind. Place and spelling are as strict as for the others.
TEST(AppModeTest, TheSampleBoardTakesAnyWordsAfterItsFlagButOnlyInFirstPlace)
{
    struct Case
    {
        QStringList arguments;
        AppModeKind kind;
    };
    // Unknown words after the flag don't turn it into an error, as the row with "x" and "y" shows,
    // although "--dark" in front of it does. When an earlier mode takes a path, "--sample-board"
    // becomes that path: "--render-launch-kit-dark --sample-board" is a lane render with its three
    // elements complete.
    const QList<Case> cases {
        { { u"larkwell"_s, u"--sample-board"_s }, AppModeKind::SampleBoard },
        { { u"larkwell"_s, u"--sample-board"_s, u"--dark"_s }, AppModeKind::SampleBoard },
        { { u"larkwell"_s, u"--sample-board"_s, u"--fresh"_s, u"--dark"_s }, AppModeKind::SampleBoard },
        { { u"larkwell"_s, u"--sample-board"_s, u"x"_s, u"--dark"_s, u"y"_s, u"--fresh"_s }, AppModeKind::SampleBoard },
        // Anywhere else, or in another letter case, it is no mode of its own, and what stands
        // before it or the misspelt flag is an unknown option.
        { { u"larkwell"_s, u"--dark"_s, u"--sample-board"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--Sample-Board"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"--sample-boards"_s }, AppModeKind::UsageError },
        { { u"larkwell"_s, u"x"_s, u"--sample-board"_s }, AppModeKind::UsageError },
        // Earlier modes keep their turn.
        { { u"larkwell"_s, u"--cloud-capability"_s, u"--sample-board"_s }, AppModeKind::CloudCapability },
        { { u"larkwell"_s, u"--check-permissions"_s, u"--sample-board"_s }, AppModeKind::CheckPermissions },
        { { u"larkwell"_s, u"--render-launch-kit-dark"_s, u"--sample-board"_s }, AppModeKind::LaneRender },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // Only the kind is compared. What the words after the flag change in the result is not
        // covered by this test.
        EXPECT_EQ(AppMode::decide(c.arguments).kind, c.kind);
    }
}

// The prefix "--render-tour-" is cut off and the rest is kept, so
// "--render-tour-dictation-on-light" leaves "dictation-on-light". Code that reads the flag field
// must therefore know the kind first, because previews and shell renders keep the whole flag
// there.
TEST(AppModeTest, TourRenderKeepsTheSpecAndTheFile)
{
    const AppMode mode = AppMode::decide({ u"larkwell"_s, u"--render-tour-dictation-on-light"_s, u"out/d.png"_s });
    EXPECT_EQ(mode.kind, AppModeKind::RenderTour);
    EXPECT_EQ(mode.flag, u"dictation-on-light"_s);
    EXPECT_EQ(mode.output, u"out/d.png"_s);
}

// Three ways lead to the command-line tool: --larkwell with a folder, --cloud with a word, and one
// of the tool's verbs typed directly. All end in the same kind, with the words and the folder
// separated so that later code needn't know which way was used.
TEST(AppModeTest, TheToolGetsItsWordsAndItsFolder)
{
    struct Case
    {
        QStringList arguments;
        // What the tool itself sees: the program name, the entry flag and the folder are already
        // taken out.
        QStringList words;
        // Empty means that no folder was given. Qt compares a null and an empty QString as equal,
        // so these rows don't tell the two apart.
        QString folder;
    };
    // With --larkwell the folder is index 2 and the words start at index 3. With --cloud the order
    // is reversed: in "--cloud ls /pods extra" the word is index 2, the folder index 3 and "extra"
    // is dropped, and the words become "cloud", "ls". "fetch" is passed without "cloud" in front.
    // A verb typed directly keeps every word from index 1 on, options such as "--name" included,
    // so these are not refused as unknown options.
    const QList<Case> cases {
        // The shim's form: the folder, then the words as typed, however many (none too).
        { { u"larkwell"_s, u"--larkwell"_s, u"/work"_s }, {}, u"/work"_s },
        { { u"larkwell"_s, u"--larkwell"_s, u"/work"_s, u"move"_s, u"ada"_s, u"--to"_s, u"cloud"_s },
            { u"move"_s, u"ada"_s, u"--to"_s, u"cloud"_s }, u"/work"_s },
        // Words that look like the entry's own flags are the tool's.
        { { u"larkwell"_s, u"--larkwell"_s, u"/work"_s, u"--help"_s }, { u"--help"_s }, u"/work"_s },
        // The older pod commands: "fetch" alone, any other word after "cloud"; without a folder
        // the tool runs in the current one (empty here), and words after the folder are ignored.
        { { u"larkwell"_s, u"--cloud"_s, u"fetch"_s }, { u"fetch"_s }, QString() },
        { { u"larkwell"_s, u"--cloud"_s, u"ls"_s }, { u"cloud"_s, u"ls"_s }, QString() },
        { { u"larkwell"_s, u"--cloud"_s, u"ls"_s, u"/pods"_s, u"extra"_s }, { u"cloud"_s, u"ls"_s }, u"/pods"_s },
        { { u"larkwell"_s, u"--cloud"_s, u"fetch"_s, u"/pods"_s }, { u"fetch"_s }, u"/pods"_s },
        // A verb of the tool typed to the executable itself runs as the tool, in the current
        // folder, as the shim would run it there.
        { { u"larkwell"_s, u"ls"_s }, { u"ls"_s }, QString() },
        { { u"larkwell"_s, u"list"_s }, { u"list"_s }, QString() },
        { { u"larkwell"_s, u"help"_s, u"attach"_s }, { u"help"_s, u"attach"_s }, QString() },
        { { u"larkwell"_s, u"run"_s, u"builder"_s, u"--name"_s, u"CLI agent"_s },
            { u"run"_s, u"builder"_s, u"--name"_s, u"CLI agent"_s }, QString() },
        { { u"larkwell"_s, u"move"_s, u"ada"_s, u"--to"_s, u"cloud"_s }, { u"move"_s, u"ada"_s, u"--to"_s, u"cloud"_s },
            QString() },
        { { u"larkwell"_s, u"attach"_s, u"ada"_s }, { u"attach"_s, u"ada"_s }, QString() },
        { { u"larkwell"_s, u"presync"_s, u"ada"_s, u"on"_s }, { u"presync"_s, u"ada"_s, u"on"_s }, QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const AppMode mode = AppMode::decide(c.arguments);
        // ASSERT here, unlike in the other tables: for another kind the words and the folder have
        // no meaning, so the test ends at once and the remaining rows don't run.
        ASSERT_EQ(mode.kind, AppModeKind::CommandLine);
        // Compares number and order as well as text. "CLI agent" must stay one element; splitting
        // it at the space would give the tool five words where four were typed.
        EXPECT_EQ(mode.toolArguments, c.words);
        EXPECT_EQ(mode.folder, c.folder);
    }
}

// Two plain words follow the flag, and their order gives them their meaning: index 2 is the
// runtime and index 3 the report file. Swapping the two fields would still give the right kind, so
// both are compared.
TEST(AppModeTest, ImportProviderKeepsTheRuntimeAndTheReportFile)
{
    const AppMode mode = AppMode::decide({ u"larkwell"_s, u"--import-provider"_s, u"codex"_s, u"out/report.json"_s });
    EXPECT_EQ(mode.kind, AppModeKind::ImportProvider);
    EXPECT_EQ(mode.runtime, u"codex"_s);
    EXPECT_EQ(mode.output, u"out/report.json"_s);
    // With the file left out the list has three elements and is refused, and the message has to
    // name the flag so that the user knows which request was incomplete.
    EXPECT_TRUE(AppMode::decide({ u"larkwell"_s, u"--import-provider"_s, u"codex"_s })
                    .problem.contains(u"--import-provider"_s));
}

// Switches are the exception to the rule that a flag must stand first: they may come in any order
// and together. What they set is held in mode.launch while the kind stays Application.
TEST(AppModeTest, NormalLaunchReadsItsSwitchesAnywhereAfterTheProgram)
{
    struct Case
    {
        QStringList arguments;
        // A row names just the fields it expects to differ or wants to state; a field left out
        // takes its default. So a row also says that no other switch was turned on.
        LaunchSwitches launch;
    };
    // C++ requires named fields in an initializer to follow the order of their declaration. That
    // is why the row typed as menu bar, accessibility, settings still lists openSettings before
    // requestAccessibility; writing them in the typed order would not compile. The empty
    // initializer in the first row stands for a launch without switches, and the last row expects
    // the same because its only word is at index 0.
    const QList<Case> cases {
        { { u"larkwell"_s }, {} },
        { { u"larkwell"_s, u"--workspace-preview"_s },
            { .activateServices = false, .activateShortcuts = true, .prepareLaunch = true, .signedOutScreen = false } },
        { { u"larkwell"_s, u"--settings"_s, u"--menu-bar-only"_s }, { .menuBarOnly = true, .openSettings = true } },
        { { u"larkwell"_s, u"--request-accessibility"_s }, { .requestAccessibility = true } },
        { { u"larkwell"_s, u"--menu-bar-only"_s, u"--request-accessibility"_s, u"--settings"_s },
            { .menuBarOnly = true, .openSettings = true, .requestAccessibility = true } },
        { { u"larkwell"_s, u"--check-window"_s, u"w.json"_s },
            { .activateServices = false,
                .activateShortcuts = false,
                .prepareLaunch = false,
                .windowCheckReport = u"w.json"_s,
                .signedOutScreen = false } },
        // The program path is never read as a flag.
        { { u"--menu-bar-only"_s }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const AppMode mode = AppMode::decide(c.arguments);
        // Holds for "--check-window w.json" too: the window check has no kind of its own. It is an
        // application launch with services, shortcuts and launch preparation turned off, told
        // apart by the path in windowCheckReport.
        EXPECT_EQ(mode.kind, AppModeKind::Application);
        EXPECT_EQ(mode.launch, c.launch);
    }
}

// A lane flag is built from a lane's word, an optional scene and a look:
// "--render-launch-window-menu-out-max-light" is the lane "window", the scene "menu-out-max" and
// the look "light". decide settles only whose request it is and leaves the scene to the lane.
TEST(AppModeTest, ARenderLaneTakesItsRequestsAfterTheChecksAndBeforeThePreviews)
{
    struct Case
    {
        QStringList arguments;
        AppModeKind kind;
        // The name of the lane that claims the request, and empty in each row whose kind is not
        // LaneRender.
        QString lane;
    };
    // The lane's word has to end at a dash. "kit" claims "kit-dark", "kit--dark" with an empty
    // scene, and "kit-tokens-dark", but not "kitchen-dark" or "kits-light", which merely begin
    // with the same letters. Modes tried earlier can swallow a lane flag as their file, as in
    // "--generate-icons --render-launch-kit-dark", or claim it by their own prefix, as in
    // "--render-tour-launch-kit-dark".
    const QList<Case> cases {
        { { u"larkwell"_s, u"--render-launch-kit-dark"_s, u"kit.png"_s }, AppModeKind::LaneRender, u"kit"_s },
        { { u"larkwell"_s, u"--render-launch-kit-light"_s, u"kit.png"_s }, AppModeKind::LaneRender, u"kit"_s },
        { { u"larkwell"_s, u"--render-launch-kit--dark"_s, u"kit.png"_s }, AppModeKind::LaneRender, u"kit"_s },
        // A scene the lane does not draw is still its own: the lane refuses it in its words.
        { { u"larkwell"_s, u"--render-launch-kit-tokens-dark"_s, u"kit.png"_s }, AppModeKind::LaneRender, u"kit"_s },
        // Another lane's word, a longer word or no look is no lane's flag (an unknown option);
        // any other count of a lane's own flag launches.
        { { u"larkwell"_s, u"--render-launch-kitchen-dark"_s, u"kit.png"_s }, AppModeKind::UsageError, {} },
        { { u"larkwell"_s, u"--render-launch-kits-light"_s, u"kit.png"_s }, AppModeKind::UsageError, {} },
        { { u"larkwell"_s, u"--render-launch-boards-dark"_s, u"b.png"_s }, AppModeKind::UsageError, {} },
        { { u"larkwell"_s, u"--render-launch-board-dark"_s, u"b.png"_s }, AppModeKind::LaneRender, u"board"_s },
        { { u"larkwell"_s, u"--render-launch-window-menu-out-max-light"_s, u"w.png"_s }, AppModeKind::LaneRender,
            u"window"_s },
        { { u"larkwell"_s, u"--render-launch-window-dark"_s, u"w.png"_s }, AppModeKind::LaneRender, u"window"_s },
        { { u"larkwell"_s, u"--render-launch-settings-Privacy-dark"_s, u"s.png"_s }, AppModeKind::LaneRender,
            u"settings"_s },
        { { u"larkwell"_s, u"--render-launch-mac-disconnect-light"_s, u"m.png"_s }, AppModeKind::LaneRender, u"mac"_s },
        // The This Computer pieces go with the shell's own flags, which take them first.
        { { u"larkwell"_s, u"--render-shell-platform-folder-confirm-dark"_s, u"f.png"_s }, AppModeKind::RenderShell,
            {} },
        { { u"larkwell"_s, u"--render-shell-platform-this-mac-devices"_s, u"f.png"_s, u"x"_s },
            AppModeKind::UsageError, {} },
        // Without its appearance the flag is no lane's: an unknown option.
        { { u"larkwell"_s, u"--render-launch-kit"_s, u"kit.png"_s }, AppModeKind::UsageError, {} },
        { { u"larkwell"_s, u"--render-launch-kit-dark"_s }, AppModeKind::UsageError, {} },
        { { u"larkwell"_s, u"--render-launch-kit-dark"_s, u"kit.png"_s, u"x"_s }, AppModeKind::UsageError, {} },
        { { u"larkwell"_s, u"x"_s, u"--render-launch-kit-dark"_s, u"kit.png"_s }, AppModeKind::UsageError, {} },
        // What comes earlier keeps its turn.
        { { u"larkwell"_s, u"--cloud-capability"_s, u"--render-launch-kit-dark"_s }, AppModeKind::CloudCapability, {} },
        { { u"larkwell"_s, u"--larkwell"_s, u"--render-launch-kit-dark"_s }, AppModeKind::CommandLine, {} },
        { { u"larkwell"_s, u"--check-permissions"_s, u"--render-launch-kit-dark"_s }, AppModeKind::CheckPermissions,
            {} },
        { { u"larkwell"_s, u"--check-login-item"_s, u"--render-launch-kit-dark"_s }, AppModeKind::CheckLoginItem, {} },
        { { u"larkwell"_s, u"--generate-icons"_s, u"--render-launch-kit-dark"_s }, AppModeKind::GenerateIcons, {} },
        { { u"larkwell"_s, u"--render-tour-launch-kit-dark"_s, u"t.png"_s }, AppModeKind::RenderTour, {} },
        { { u"larkwell"_s, u"--render-dmg-background"_s, u"--render-launch-kit-dark"_s },
            AppModeKind::RenderDMGBackground, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const AppMode mode = AppMode::decide(c.arguments);
        EXPECT_EQ(mode.kind, c.kind);
        // Compared for all rows, not only for lane renders, so a lane name left behind in a
        // refused request or in an earlier mode's result is noticed as well.
        EXPECT_EQ(mode.lane, c.lane);
    }
}

// Five flags with one shape: a single path that ends up in output. The first table already checks
// their kinds; this one adds that the path arrives and that nothing is put in the flag field.
TEST(AppModeTest, TheChatsChecksAndLatestRenderHandOnTheirOnePath)
{
    const QList<std::pair<QString, AppModeKind>> rows {
        { u"--render-chat-latest"_s, AppModeKind::RenderChatLatest },
        { u"--check-chat-scroll"_s, AppModeKind::CheckChatScroll },
        { u"--check-chat-smooth"_s, AppModeKind::CheckChatSmooth },
        { u"--check-chat-listen"_s, AppModeKind::CheckChatListen },
        { u"--check-chat-typing"_s, AppModeKind::CheckChatTyping },
    };
    for (const auto &[flag, kind] : rows) {
        SCOPED_TRACE(flag.toStdString());
        // The same path serves all rows, though --render-chat-latest takes a folder and not a
        // file. decide passes the text on either way.
        const AppMode mode = AppMode::decide({ u"larkwell"_s, flag, u"out/report"_s });
        EXPECT_EQ(mode.kind, kind);
        EXPECT_EQ(mode.output, u"out/report"_s);
        // Each of these flags has a kind of its own, so the kind already says what to do. The flag
        // field is filled where one kind answers many flags, as with previews and shell renders.
        EXPECT_TRUE(mode.flag.isEmpty());
    }
}

// Sets modes with whole flags beside the tour's prefix flag, since both hand on their path in the
// same way but differ in what a longer flag means.
TEST(AppModeTest, TheChecksAfterThePermissionReportHandOnTheirFileAndWhatToDraw)
{
    struct Case
    {
        QString flag;
        AppModeKind kind;
        // What the flag field should hold: the part after "--render-tour-" for the tour, and empty
        // for the others. It is empty for the bare prefix too, so an empty value alone doesn't
        // tell a tour from a check; the kind does.
        QString rest;
    };
    const QList<Case> cases {
        { u"--check-login-item"_s, AppModeKind::CheckLoginItem, {} },
        { u"--check-capture-start"_s, AppModeKind::CheckCaptureStart, {} },
        { u"--generate-icons"_s, AppModeKind::GenerateIcons, {} },
        { u"--render-tour-finish-light"_s, AppModeKind::RenderTour, u"finish-light"_s },
        { u"--render-tour-"_s, AppModeKind::RenderTour, {} },
    };
    // The second decision in this loop adds an "x" to each flag. "--check-login-item" becomes the
    // unknown "--check-login-itemx", but "--render-tour-" becomes "--render-tour-x", which is
    // still a tour with another spec, so the expected kind has to depend on the row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag.toStdString());
        const AppMode mode = AppMode::decide({ u"larkwell"_s, c.flag, u"out/file"_s });
        EXPECT_EQ(mode.kind, c.kind);
        EXPECT_EQ(mode.output, u"out/file"_s);
        EXPECT_EQ(mode.flag, c.rest);
        // Names are whole: a longer flag is no check but an unknown option.
        EXPECT_EQ(AppMode::decide({ u"larkwell"_s, c.flag + u"x"_s, u"out/file"_s }).kind,
            c.kind == AppModeKind::RenderTour ? AppModeKind::RenderTour : AppModeKind::UsageError);
    }
}

// Five flags that take one path are run through the same four lists: the right count, none, one
// too many, and a misspelt flag. The cloud check takes three words, so it is checked on its own
// below the loop.
TEST(AppModeTest, TheDictationChecksTakeExactlyTheirFiles)
{
    struct Case
    {
        QString flag;
        AppModeKind kind;
    };
    const QList<Case> cases {
        { u"--check-dictation-availability"_s, AppModeKind::CheckDictationAvailability },
        { u"--check-input-startup"_s, AppModeKind::CheckInputStartup },
        { u"--check-capture-latency"_s, AppModeKind::CheckCaptureLatency },
        { u"--check-interaction"_s, AppModeKind::CheckInteraction },
        { u"--interaction-fixture"_s, AppModeKind::InteractionFixture },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag.toStdString());
        const AppMode mode = AppMode::decide({ u"larkwell"_s, c.flag, u"out/file"_s });
        EXPECT_EQ(mode.kind, c.kind);
        EXPECT_EQ(mode.output, u"out/file"_s);
        // Any other count is no check, and no launch either. A longer flag is an unknown option.
        EXPECT_EQ(AppMode::decide({ u"larkwell"_s, c.flag }).kind, AppModeKind::UsageError);
        // Two words are refused even though the first could serve as the path; the second is not
        // silently dropped, as it would be after --export-branding.
        EXPECT_EQ(AppMode::decide({ u"larkwell"_s, c.flag, u"a"_s, u"b"_s }).kind, AppModeKind::UsageError);
        EXPECT_EQ(AppMode::decide({ u"larkwell"_s, c.flag + u"x"_s, u"out/file"_s }).kind, AppModeKind::UsageError);
    }

    // The one request here with three words after its flag, which makes five elements. They are
    // told apart by position alone: index 2 is the audio file, index 3 the address and index 4 the
    // report.
    const AppMode cloud
        = AppMode::decide({ u"larkwell"_s, u"--check-cloud-dictation"_s, u"a.wav"_s, u"https://d.example"_s, u"r.json"_s });
    // Each word goes to a field of its own. The three values differ, so a mix-up of two positions
    // shows up in the lines below even when the kind is right.
    EXPECT_EQ(cloud.kind, AppModeKind::CheckCloudDictation);
    EXPECT_EQ(cloud.audio, u"a.wav"_s);
    EXPECT_EQ(cloud.address, u"https://d.example"_s);
    EXPECT_EQ(cloud.output, u"r.json"_s);
    // Only the five-element vector is the cloud check.
    const QList<QStringList> notCloud {
        { u"larkwell"_s, u"--check-cloud-dictation"_s, u"a.wav"_s, u"https://d.example"_s },
        { u"larkwell"_s, u"--check-cloud-dictation"_s, u"a.wav"_s, u"https://d.example"_s, u"r.json"_s, u"x"_s },
    };
    // One element fewer and one more than the accepted five, which pins the count from both sides.
    for (const QStringList &arguments : notCloud) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_EQ(AppMode::decide(arguments).kind, AppModeKind::UsageError);
    }
}

// Keeps the help text and the decision in step by walking the tables that AppMode and RenderLane
// expose. It works in both directions a user would notice: a flag that is accepted must be in the
// text, and a flag in the table must be one that decide knows.
TEST(AppModeTest, TheUsageTextNamesEveryFlagTheDecisionAnswers)
{
    const QString usage = AppMode::usage();
    const QList<AppMode::AcceptedFlag> accepted = AppMode::acceptedFlags();
    // With an empty table the loop below would run no checks and the test would still pass, so
    // this ends it first.
    ASSERT_FALSE(accepted.isEmpty());
    for (const AppMode::AcceptedFlag &known : accepted) {
        SCOPED_TRACE(known.flag.toStdString());
        EXPECT_TRUE(usage.contains(known.flag));
        // Each flag the table holds is one the decision answers: never an unknown option.
        const QString flag = known.prefix ? known.flag + u"x"_s : known.flag;
        // Three words follow the flag, which is right for the cloud dictation check and too many
        // for a flag with one file. Both answers are fine here: a mode, or a usage error that
        // names the form.
        const AppMode mode = AppMode::decide({ u"larkwell"_s, flag, u"a"_s, u"b"_s, u"c"_s });
        // Only the combination fails: a usage error whose message starts with "Unknown option". A
        // usage error about the count shows that the flag was recognised.
        EXPECT_FALSE(mode.kind == AppModeKind::UsageError && mode.problem.startsWith(u"Unknown option"_s))
            << mode.problem.toStdString();
    }
    // The lanes' requests: their pattern, and each lane by its name and the word its flags carry.
    EXPECT_TRUE(usage.contains(u"--render-launch-LANE[-SCENE]-light|dark FILE"_s));
    // The same guard as for the flags: without any lane the loop would prove nothing.
    ASSERT_FALSE(RenderLane::inOrder().isEmpty());
    for (const RenderLane &lane : RenderLane::inOrder()) {
        SCOPED_TRACE(lane.name.toStdString());
        EXPECT_TRUE(usage.contains(lane.name));
        // Each lane has to bring a description of its own; an empty one would leave its entry in
        // the text without an explanation.
        EXPECT_FALSE(lane.shows.isEmpty());
        // The word in the text is one the lane claims.
        EXPECT_TRUE(usage.contains(u"  "_s + lane.word));
        // This lane is asked with a scene, while the others are asked with their word and the look
        // alone. For a lane whose word is "kit" the flag built below is
        // "--render-launch-kit-dark".
        const QString scene = lane.name == u"boards-sidebar"_s ? u"-sidebar-menu"_s : QString();
        // Asks the lane directly and not through decide, so the answer doesn't depend on which
        // lane or mode would have been tried first.
        EXPECT_TRUE(lane.claims({ u"larkwell"_s, u"--render-launch-"_s + lane.word + scene + u"-dark"_s, u"x.png"_s }));
    }
    // The flags the first lines of the old text left out are there by construction now.
    for (const QString &flag : { u"--check-chat-scroll"_s, u"--check-chat-listen"_s, u"--check-chat-typing"_s,
             u"--check-chat-smooth"_s, u"--render-chat-latest"_s, u"--interaction-fixture"_s }) {
        EXPECT_TRUE(usage.contains(flag)) << flag.toStdString();
    }
    // No line runs past the width the text is set to.
    for (const QString &line : usage.split(u'\n'))
        EXPECT_LE(line.size(), 96) << line.toStdString();
}

// The self-checks' heading promises an exit of 0 only on a pass: a report that judges nothing
// stands with the jobs instead.
TEST(AppModeTest, TheUsageTextListsUnderTheChecksOnlyRunsThatPassOrFail)
{
    const QString usage = AppMode::usage();
    // The line break in front ties the match to the start of a line, so the same words inside a
    // description are not taken for the heading.
    const qsizetype checks = usage.indexOf(u"\nSelf-checks ("_s);
    const qsizetype renders = usage.indexOf(u"\nRenders ("_s);
    const qsizetype jobs = usage.indexOf(u"\nThe command line and jobs:"_s);
    // indexOf gives -1 for text it doesn't find. Requiring jobs to be at least 0 and each later
    // position to be greater proves that all three headings exist and stand in the order jobs,
    // checks, renders. The slices below rely on this, since their lengths are differences of these
    // positions, and so the checks are ASSERTs.
    ASSERT_GE(jobs, 0);
    ASSERT_GT(checks, jobs);
    ASSERT_GT(renders, checks);
    ASSERT_TRUE(usage.mid(checks, renders - checks).contains(u"a check exits 0 only on a pass"_s));
    // Runs from the heading of the checks up to the heading of the renders, so a flag named in
    // another section can't satisfy or break the checks on it.
    const QString checkSection = usage.mid(checks, renders - checks);
    // The section is printed on failure, because its text is built by usage() and the position of
    // the stray entry can't be read from this test.
    EXPECT_FALSE(checkSection.contains(u"--check-permissions"_s)) << checkSection.toStdString();
    // Being absent from the checks is not enough: the permission report has to be listed with its
    // optional file among the jobs, or users would lose sight of it.
    EXPECT_TRUE(usage.mid(jobs, checks - jobs).contains(u"larkwell --check-permissions [FILE]"_s));
    // Shows that the section really holds entries. If it were nothing but its heading, the check
    // that --check-permissions is absent would pass without meaning anything.
    EXPECT_TRUE(checkSection.contains(u"larkwell --check-window FILE"_s));
}
