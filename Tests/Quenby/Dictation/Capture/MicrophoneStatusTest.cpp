#include "Dictation/Capture/MicrophoneStatus.h"

#include "Dictation/LidState.h"

#include "Support/PulseAudioServer.h"
#include "Support/TempDir.h"

#include <QLocalServer>
#include <QMap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quenby {
namespace {

using test::PulseAudioServer;

// A lid whose position the test picks, so results don't depend on the machine's own lid.
class SetLid final : public LidState
{
public:
    explicit SetLid(bool closed)
        : m_closed(closed)
    { }
    [[nodiscard]] bool closed() const override { return m_closed; }

private:
    bool m_closed;
};

// gtest builds a new fixture for each test, so a source removed or a default changed in one test
// isn't carried over in this object to the next.
class MicrophoneStatusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in SetUp also keeps the test body from running, so no body has
        // to check that the server started.
        if (const QString why = PulseAudioServer::unavailable(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_NO_FATAL_FAILURE(server.start());
    }

    // The server's own index of each source, by name, as pactl lists them.
    [[nodiscard]] QMap<QString, quint32> indices() const
    {
        QMap<QString, quint32> byName;
        const PulseAudioServer::PactlRun run = server.pactl({ u"list"_s, u"short"_s, u"sources"_s });
        EXPECT_TRUE(run.ok()) << run.errors.toStdString();
        // Each line is tab-separated, index first and name second; lines with fewer than two
        // fields are passed over.
        for (const QString &line : QString::fromUtf8(run.output).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u'\t');
            if (fields.size() >= 2)
                byName.insert(fields.at(1), fields.at(0).toUInt());
        }
        return byName;
    }

    // The result holds the lid's address, so the lid must outlive it; the tests keep theirs in a
    // local variable.
    [[nodiscard]] MicrophoneStatus::Source at(const LidState &lid) const { return { server.address(), &lid }; }

    // What a planted source reads as, its device number from the server's list.
    [[nodiscard]] MicrophoneStatus expected(
        const PulseAudioServer::Planted &planted, bool bluetooth, bool builtIn, bool lidClosed) const
    {
        MicrophoneStatus status;
        status.name = planted.description;
        status.blockedByLid = builtIn && lidClosed;
        // The device number is the server's index plus one: a source with index 0 becomes 1, which
        // leaves 0 for no device. A name missing from the list would come out as 1 too, since
        // value() gives 0 for it.
        status.deviceID = indices().value(planted.name) + 1;
        status.uid = planted.name;
        status.isBluetooth = bluetooth;
        status.isBuiltIn = builtIn;
        return status;
    }

    PulseAudioServer server;
};

TEST_F(MicrophoneStatusTest, ListsEveryInputButMonitorsSortedByNameWithItsTransport)
{
    // Makes sure that there is a monitor to leave out; otherwise its absence from the list below
    // would prove nothing.
    ASSERT_TRUE(indices().contains(PulseAudioServer::nullSink() + u".monitor"_s));
    for (const bool lidClosed : { false, true }) {
        SCOPED_TRACE(lidClosed ? "lid closed" : "lid open");
        const SetLid lid(lidClosed);
        // Case folded: "analog" before "Built-in"; the two headsets with one description stay in
        // the server's order; the pci and "internal" inputs are built in and so silenced by a
        // closed lid, the Bluetooth one never.
        const QList<MicrophoneStatus> want {
            expected(PulseAudioServer::soundCard(), false, true, lidClosed),
            expected(PulseAudioServer::builtIn(), false, true, lidClosed),
            expected(PulseAudioServer::headset(), true, false, lidClosed),
            expected(PulseAudioServer::headsetTwin(), false, false, lidClosed),
            expected(PulseAudioServer::sine(), false, false, lidClosed),
        };
        EXPECT_EQ(MicrophoneStatus::available(at(lid)), want);
    }
}

TEST_F(MicrophoneStatusTest, TheCurrentInputIsTheChosenOneOrTheServersDefault)
{
    // An empty uid means that nothing was chosen, and an empty defaultSource stands for the sine
    // source.
    struct Case
    {
        const char *what;
        QString defaultSource;
        QString uid;
        bool lidClosed;
        PulseAudioServer::Planted wanted;
        bool bluetooth;
        bool builtIn;
    };
    const QList<Case> cases {
        { "the default, the sine source", {}, {}, false, PulseAudioServer::sine(), false, false },
        { "the default with the lid closed", {}, {}, true, PulseAudioServer::sine(), false, false },
        { "a built-in default with the lid closed", PulseAudioServer::builtIn().name, {}, true,
            PulseAudioServer::builtIn(), false, true },
        { "a built-in default with the lid open", PulseAudioServer::builtIn().name, {}, false,
            PulseAudioServer::builtIn(), false, true },
        { "a chosen headset while the built-in default is silenced", PulseAudioServer::builtIn().name,
            PulseAudioServer::headset().name, true, PulseAudioServer::headset(), true, false },
        { "the second of two headsets with one description", {}, PulseAudioServer::headsetTwin().name, false,
            PulseAudioServer::headsetTwin(), false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The server keeps its default from row to row, so every row sets it again; a row that
        // names none would otherwise inherit the built-in input of the row before.
        ASSERT_TRUE(
            server.setDefaultSource(c.defaultSource.isEmpty() ? PulseAudioServer::sine().name : c.defaultSource));
        const SetLid lid(c.lidClosed);
        EXPECT_EQ(MicrophoneStatus::current(c.uid, at(lid)), expected(c.wanted, c.bluetooth, c.builtIn, c.lidClosed));
    }
}

TEST_F(MicrophoneStatusTest, AnUnpluggedChoiceIsReportedAndNeverReplacedByTheDefault)
{
    // Unloading the module behind the headset takes its source off the server, which stands in for
    // pulling the plug.
    const std::optional<quint32> module = server.moduleOf(PulseAudioServer::headset().name);
    ASSERT_TRUE(module.has_value());
    ASSERT_TRUE(server.unloadModule(*module));
    const SetLid lid(false);

    // Only the name is set, so the whole-object comparison also fails if the result carries the
    // uid or device number of the missing input.
    MicrophoneStatus disconnected;
    disconnected.name = u"Selected microphone disconnected"_s;
    EXPECT_EQ(MicrophoneStatus::current(PulseAudioServer::headset().name, at(lid)), disconnected);
    // A uid no input ever had reads the same.
    EXPECT_EQ(MicrophoneStatus::current(u"alsa_input.usb-gone"_s, at(lid)), disconnected);
    // The rest are still there, the default among them.
    EXPECT_EQ(MicrophoneStatus::current(QString(), at(lid)), expected(PulseAudioServer::sine(), false, false, false));
    // Five inputs are planted, so four remain without the headset; its twin stays although it has
    // the same description.
    EXPECT_EQ(MicrophoneStatus::available(at(lid)).size(), 4);
}

TEST_F(MicrophoneStatusTest, AnInputWithoutADescriptionIsTheSystemDefault)
{
    // Given empty on purpose: without one the server would make up its own.
    ASSERT_TRUE(server
                    .loadModule(u"module-remap-source"_s,
                        u"source_name=larkwell_plain master="_s + PulseAudioServer::sine().name
                            + u" source_properties=device.description=''"_s)
                    .has_value());
    const SetLid lid(false);
    const MicrophoneStatus plain = MicrophoneStatus::current(u"larkwell_plain"_s, at(lid));
    EXPECT_EQ(plain.uid, u"larkwell_plain"_s);
    EXPECT_EQ(plain.name, u"System default"_s);
    // The index is looked up after the module was loaded, because the source has none before that.
    EXPECT_EQ(plain.deviceID, indices().value(u"larkwell_plain"_s) + 1);
}

// Unreachable: nothing listens, the server went away, or something listens and never answers
// (every wait is bounded, so this returns too).
TEST(MicrophoneStatusWithoutServerTest, NoServerMeansNoInput)
{
    test::TempDir dir;
    // Clients can connect to this socket, but nothing ever replies, so only the time limit ends
    // their wait.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(dir.filePath(u"silent"_s)));
    MicrophoneStatus none;
    none.name = u"No input device"_s;
    MicrophoneStatus disconnected;
    disconnected.name = u"Selected microphone disconnected"_s;
    // The lid is closed, yet the expected statuses leave blockedByLid untouched: without an input
    // there is nothing for the lid to silence.
    const SetLid lid(true);
    for (const QString &address :
        QStringList { u"unix:"_s + dir.filePath(u"nothing"_s), u"unix:"_s + silent.fullServerName() }) {
        SCOPED_TRACE(address.toStdString());
        // A server that never answers is given up on after the patience.
        const MicrophoneStatus::Source source { address, &lid, 300 };
        EXPECT_TRUE(MicrophoneStatus::available(source).isEmpty());
        // Without a choice the answer is "No input device"; with one, an unreachable server reads
        // just like an unplugged microphone.
        EXPECT_EQ(MicrophoneStatus::current(QString(), source), none);
        EXPECT_EQ(MicrophoneStatus::current(u"larkwell_sine"_s, source), disconnected);
    }
}

TEST(MicrophoneStatusWithoutServerTest, AServerThatStoppedMeansNoInput)
{
    if (const QString why = PulseAudioServer::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    PulseAudioServer server;
    ASSERT_NO_FATAL_FAILURE(server.start());
    const SetLid lid(false);
    // Inputs must be listed while the server runs, so that the empty list afterwards can be put
    // down to stop().
    ASSERT_FALSE(MicrophoneStatus::available({ server.address(), &lid }).isEmpty());
    server.stop();
    EXPECT_TRUE(MicrophoneStatus::available({ server.address(), &lid }).isEmpty());
    // Real inputs start at 1, so 0 can't be mistaken for a source.
    EXPECT_EQ(MicrophoneStatus::current(QString(), { server.address(), &lid }).deviceID, 0u);
}

} // namespace
} // namespace quenby
