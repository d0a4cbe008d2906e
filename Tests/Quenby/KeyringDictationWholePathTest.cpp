// A person chooses Right Alt as the dictation key and dictates into another program with it:
// the real executable on a private X server with a window manager and the accessibility bus,
// a private sound server whose microphone plays a tone, the stand-in platform's dictation
// service answering with a script, and a small program with a text field to speak into. The
// keys go through XTEST from a connection of the test's own, as a person's keyboard would.

#include "Support/DesktopPeer.h"
#include "Support/PulseAudioServer.h"
#include "Support/WholePath.h"
#include "Support/XTestDriver.h"

#include "Dictation/Shortcut.h"
#include "Support/JSONValue.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using namespace quenby::test::wholepath;

namespace {

constexpr quint32 dictationControlLeft = 0xffe3;
constexpr quint32 dictationComma = 0x2c;
constexpr quint32 dictationAltRight = 0xffea;
constexpr quint32 dictationReturn = 0xff0d;

// What the stand-in's dictation service confirms once the person has spoken a little, and the
// transcript those two segments make.
const QStringList spokenFinals { u"Meet me at the station"_s, u"at noon."_s };
const QString spokenTranscript = u"Meet me at the station at noon."_s;

class KeyringDictationWholePathTest : public WholePathTest
{
protected:
    void SetUp() override
    {
        WholePathTest::SetUp();
        if (IsSkipped())
            return;
        if (const QString missing = PulseAudioServer::unavailable(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " (scripts/install-deps lists it)";
        if (QStandardPaths::findExecutable(u"openbox"_s).isEmpty())
            GTEST_SKIP() << "openbox is not installed (scripts/install-deps lists it)";
        for (const QString &final : spokenFinals)
            m_platformSwitches << u"--dictation-final"_s << final;
    }

    void TearDown() override
    {
        if (HasFailure()) {
            // What the stand-in heard and said, the other programs' troubles, then the screen
            // and the application's log (the fixture's own).
            m_platformLog += m_platform.lines();
            const QStringList dictated = m_platformLog.filter(u"dictation"_s, Qt::CaseInsensitive);
            std::cerr << "The stand-in's dictation service logged:\n" << dictated.join(u'\n').toStdString()
                      << "\nIts last requests:\n" << m_platformLog.mid(std::max<qsizetype>(0, m_platformLog.size() - 30)).join(u'\n').toStdString()
                      << "\n";
            std::cerr << "The target program said: " << m_target.errors().toStdString() << "\n";
            std::cerr << "The sound server said: " << m_sound.log().right(4000).toStdString() << "\n";
        }
        const bool failed = HasFailure();
        WholePathTest::TearDown();
        if (failed) {
            // The end of the application's log, which the fixture keeps beside the screen.
            QFile log(QDir(failureFolder()).filePath(u"larkwell.log"_s));
            if (log.open(QIODevice::ReadOnly))
                std::cerr << "The application logged (its end):\n" << log.readAll().right(6000).toStdString() << "\n";
        }
        if (m_windowManager.state() != QProcess::NotRunning) {
            m_windowManager.terminate();
            if (!m_windowManager.waitForFinished(3000))
                m_windowManager.kill();
            m_windowManager.waitForFinished(3000);
        }
    }

    // The window manager, the sound server and the program to speak into, on the fresh
    // server; the application gets a home of its own and the sound server's address.
    void prepareDesktop(QProcessEnvironment &extra) override
    {
        QProcessEnvironment desktop = QProcessEnvironment::systemEnvironment();
        desktop.insert(u"DISPLAY"_s, m_screen.display());
        desktop.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        m_windowManager.setProcessEnvironment(desktop);
        m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_windowManager.start(u"openbox"_s, {});
        ASSERT_TRUE(m_windowManager.waitForStarted());

        ASSERT_NO_FATAL_FAILURE(m_sound.start());
        extra.insert(u"PULSE_SERVER"_s, m_sound.address());

        const QDir here(m_run.path());
        for (const char *folder : { "home", "config", "data", "cache", "state" })
            ASSERT_TRUE(here.mkpath(QString::fromLatin1(folder)));
        extra.insert(u"HOME"_s, here.filePath(u"home"_s));
        extra.insert(u"XDG_CONFIG_HOME"_s, here.filePath(u"config"_s));
        extra.insert(u"XDG_DATA_HOME"_s, here.filePath(u"data"_s));
        extra.insert(u"XDG_CACHE_HOME"_s, here.filePath(u"cache"_s));
        extra.insert(u"XDG_STATE_HOME"_s, here.filePath(u"state"_s));
        m_stateFolder = here.filePath(u"state/Larkwell"_s);

        QProcessEnvironment target = desktop;
        // Its fields answer on the accessibility bus, as a desktop's programs do once a
        // reader asks for them.
        target.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        ASSERT_NO_FATAL_FAILURE(m_target.start(helperProgram(u"insertion_target_helper"_s), target));
        ASSERT_TRUE(m_target.next(u"ready"_s)) << m_target.errors().toStdString();
    }

    void connectKeyboard()
    {
        m_keyboard = std::make_unique<XTestDriver>(m_screen.display());
        ASSERT_TRUE(m_keyboard->connected()) << "no XTEST connection to " << m_screen.display().toStdString();
    }

    // Keys pressed in order and let go in reverse, as fingers do.
    void chord(const QList<quint32> &keysyms)
    {
        for (const quint32 keysym : keysyms) {
            m_keyboard->key(keysym, true);
            QThread::msleep(40);
        }
        for (auto it = keysyms.crbegin(); it != keysyms.crend(); ++it) {
            m_keyboard->key(*it, false);
            QThread::msleep(40);
        }
    }

    // The shortcut the application saved in its defaults, as the file on disk holds it.
    std::optional<Shortcut> savedShortcut() const
    {
        QFile file(QDir(m_run.path()).filePath(u"config/Larkwell/defaults.json"_s));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QJsonValue stored = QJsonDocument::fromJson(file.readAll()).object().value(u"shortcut"_s);
        if (stored.isUndefined())
            return std::nullopt;
        return Shortcut::fromJSON(JSONValue::fromQJsonValue(stored));
    }

    // The platform's lines until one that `wanted` accepts, kept for the failure's log.
    std::optional<QString> platformLine(const std::function<bool(const QString &)> &wanted)
    {
        for (const QDeadlineTimer deadline(wholePathPatienceMs); !deadline.hasExpired();) {
            for (; m_platformRead < m_platformLog.size(); ++m_platformRead) {
                if (wanted(m_platformLog.at(m_platformRead)))
                    return m_platformLog.at(m_platformRead++);
            }
            m_platformLog += m_platform.lines();
        }
        return std::nullopt;
    }

    // Signs in, says yes to dictation in the first tour, and records Right Alt as the
    // dictation key on the Shortcuts page, as a person does. Use with ASSERT_NO_FATAL_FAILURE.
    void chooseRightAlt()
    {
        ASSERT_NO_FATAL_FAILURE(startSignedIn());
        ASSERT_NO_FATAL_FAILURE(connectKeyboard());

        // The first tour asks about dictation on its third card; the person turns it on.
        ASSERT_TRUE(m_probe->settled(find(u"guided-tour"_s, u"Welcome to Larkwell"_s))) << "the tour never showed";
        chord({ dictationReturn });
        ASSERT_TRUE(m_probe->await(find(u"guided-tour"_s, u"Pick a look"_s))) << "the tour did not move on";
        chord({ dictationReturn });
        ASSERT_TRUE(m_probe->await(find(u"guided-tour"_s, u"Dictate anywhere"_s))) << "the tour did not move on";
        ASSERT_TRUE(press(u"guided-tour-dictation"_s)) << "the dictation card offers no switch";
        chord({ dictationReturn });
        ASSERT_TRUE(m_probe->gone(find(u"guided-tour"_s, u"Dictate anywhere"_s))) << "the tour kept its card";
        ASSERT_NO_FATAL_FAILURE(skipTour());

        // Ctrl+, opens Settings; the person goes to Shortcuts and presses "Change".
        chord({ dictationControlLeft, dictationComma });
        ASSERT_TRUE(m_probe->settled(find(u"settings-view"_s))) << "Ctrl+, opened no Settings";
        ASSERT_TRUE(press(u"settings-tab-Shortcuts"_s)) << "Settings has no Shortcuts tab";
        ASSERT_TRUE(press(u"dictation-shortcut-recorder"_s, u"Change"_s)) << "the Shortcuts page has no Change button";
        ASSERT_TRUE(m_probe->await(find(u"dictation-shortcut-recorder"_s, u"Cancel"_s)))
            << "pressing Change did not start listening for keys";

        // A tap of Right Alt, alone, is the new key.
        chord({ dictationAltRight });
        ASSERT_TRUE(m_probe->await(find(u"dictation-shortcut-recorder"_s, u"Change"_s)))
            << "the recording did not end with the tap";
        std::optional<Shortcut> saved;
        for (const QDeadlineTimer deadline(wholePathPatienceMs);
             saved != Shortcut::lone(ModifierKey::rightOption) && !deadline.hasExpired(); QThread::msleep(100))
            saved = savedShortcut();
        ASSERT_EQ(saved, std::optional(Shortcut::lone(ModifierKey::rightOption)))
            << "saved: " << (saved ? saved->display().toStdString() : std::string("nothing"));
    }

    // Clicks into the target's note field, as a person would, until it has the keyboard.
    void focusTargetNote()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_target.say("where note");
            const std::optional<QJsonObject> where = m_target.next(u"where"_s);
            ASSERT_TRUE(where) << "the target never said where its field is";
            if (where->value(u"has"_s).toBool())
                return;
            // Near the field's left end: the target sits at the screen's top-left corner, and
            // the application's window, placed beside it, may cover the rest of it until the
            // click raises the target.
            const QJsonArray rect = where->value(u"rect"_s).toArray();
            m_keyboard->moveTo(rect.at(0).toInt() + std::min(12, rect.at(2).toInt() / 4),
                rect.at(1).toInt() + rect.at(3).toInt() / 2);
            QThread::msleep(150);
            m_keyboard->button(1, true);
            m_keyboard->button(1, false);
            QThread::msleep(300);
        }
        m_target.say("where note");
        const std::optional<QJsonObject> where = m_target.next(u"where"_s);
        ASSERT_TRUE(where && where->value(u"has"_s).toBool()) << "clicking the target's field gave it no keyboard";
    }

    QProcess m_windowManager;
    PulseAudioServer m_sound;
    DesktopPeer m_target;
    std::unique_ptr<XTestDriver> m_keyboard;
    QStringList m_platformLog;
    qsizetype m_platformRead = 0;
};

TEST_F(KeyringDictationWholePathTest, APersonChoosesRightAltOnTheShortcutsPage)
{
    ASSERT_NO_FATAL_FAILURE(chooseRightAlt());
    // The tap went to the recorder alone: no dictation began on the way.
    m_platformLog += m_platform.lines();
    EXPECT_FALSE(m_platformLog.contains(u"GET /v1/dictation/live"_s)) << m_platformLog.join(u'\n').toStdString();
}

TEST_F(KeyringDictationWholePathTest, APersonDictatesIntoAnotherProgramWithRightAlt)
{
    ASSERT_NO_FATAL_FAILURE(chooseRightAlt());
    ASSERT_NO_FATAL_FAILURE(focusTargetNote());

    // A tap starts the dictation: the service hears the start, then the tone.
    chord({ dictationAltRight });
    const auto dictation = [](const QString &type) {
        return [type](const QString &line) { return line.startsWith(u"DICTATION "_s + type + u' '); };
    };
    ASSERT_TRUE(platformLine(dictation(u"START"_s))) << "the tap of Right Alt started no dictation";
    ASSERT_TRUE(platformLine([](const QString &line) { return line == u"DICTATION SENT final"_s; }))
        << "the service never had enough audio to confirm what was said";

    // The second tap finishes: the rest of the audio, the finish, and the transcript pasted.
    chord({ dictationAltRight });
    const std::optional<QString> finish = platformLine(dictation(u"FINISH"_s));
    ASSERT_TRUE(finish) << "the second tap did not finish the dictation";
    const QRegularExpressionMatch heard = QRegularExpression(u"audio=(\\d+) frames=(\\d+)"_s).match(*finish);
    ASSERT_TRUE(heard.hasMatch()) << finish->toStdString();
    // 100 ms frames of 16 kHz 16-bit mono audio, the last one cut short by the stop.
    const qint64 audio = heard.captured(1).toLongLong();
    EXPECT_EQ(heard.captured(2).toLongLong(), (audio + 3199) / 3200)
        << "the audio did not come in frames of 100 ms: " << finish->toStdString();

    std::optional<QJsonObject> typed;
    for (const QDeadlineTimer deadline(wholePathPatienceMs); !deadline.hasExpired();) {
        typed = m_target.next(u"text"_s, int(deadline.remainingTime()));
        if (!typed || (typed->value(u"field"_s) == u"note"_s && typed->value(u"text"_s) == spokenTranscript))
            break;
    }
    ASSERT_TRUE(typed) << "nothing reached the target's field";
    EXPECT_EQ(typed->value(u"field"_s).toString(), u"note"_s);
    EXPECT_EQ(typed->value(u"text"_s).toString(), spokenTranscript);
}

} // namespace
