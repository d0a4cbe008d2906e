// A person tries the sample boards by hand: the real executable in a window on an X server,
// driven through XTEST, with a stand-in platform where the account's address points that
// must hear nothing.

#include "Shell/Board/Renders/BoardSamples.h"

#include "Support/SampleBoardScreen.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;
using namespace quenby::test::wholepath;

namespace {

class SampleBoardWindowWholePathTest : public SampleBoardScreen
{
protected:
    SampleBoardWindowWholePathTest()
        : SampleBoardScreen(u"sample-board-failure"_s)
    { }

    // The stand-in platform where the account's address points, then the window with
    // `options` after its flag.
    void start(const QStringList &options)
    {
        ASSERT_TRUE(m_run.isValid());
        ASSERT_NO_FATAL_FAILURE(m_platform.start(helperProgram(u"fake_platform"_s), { u"0"_s, u"--log-requests"_s }));
        const std::optional<QString> origin = m_platform.line();
        ASSERT_TRUE(origin && origin->startsWith(u"http://127.0.0.1:"_s))
            << origin.value_or(u"(nothing)"_s).toStdString();
        QProcessEnvironment extra;
        extra.insert(u"LARKWELL_AUTH_URL"_s, *origin);
        ASSERT_NO_FATAL_FAILURE(startSampleBoard(options, extra));
    }

    // Drags the card whose header is `header` by it, in small steps, and lets go.
    void drag(const QJsonObject &header, int dx, int dy)
    {
        const int x = header.value(u"x"_s).toInt() + header.value(u"w"_s).toInt() / 3;
        const int y = header.value(u"y"_s).toInt() + header.value(u"h"_s).toInt() / 2;
        QStringList steps { u"mousemove"_s, QString::number(x), QString::number(y), u"sleep"_s, u"0.2"_s,
            u"mousedown"_s, u"1"_s, u"sleep"_s, u"0.25"_s };
        for (int step = 1; step <= 6; ++step) {
            steps << u"mousemove"_s << QString::number(x + dx * step / 6) << QString::number(y + dy * step / 6)
                  << u"sleep"_s << u"0.1"_s;
        }
        steps << u"sleep"_s << u"0.3"_s << u"mouseup"_s << u"1"_s;
        m_screen.pointer(steps);
    }

    void click(const QJsonObject &frame, int button = 1, std::optional<QStringList> at = std::nullopt)
    {
        const QStringList point = at.value_or(centre(frame));
        m_screen.pointer(
            { u"mousemove"_s, point[0], point[1], u"sleep"_s, u"0.2"_s, u"click"_s, QString::number(button) });
    }

    Side m_platform;
};

TEST_F(SampleBoardWindowWholePathTest, FramedItOpensInViewAndAnAnswerTakenAtTheOpeningZoomGoesNowhere)
{
    ASSERT_TRUE(m_run.isValid());
    ASSERT_NO_FATAL_FAILURE(m_platform.start(helperProgram(u"fake_platform"_s), { u"0"_s, u"--log-requests"_s }));
    const std::optional<QString> origin = m_platform.line();
    ASSERT_TRUE(origin);
    QProcessEnvironment extra;
    extra.insert(u"LARKWELL_AUTH_URL"_s, *origin);
    ASSERT_NO_FATAL_FAILURE(startSampleBoard({}, extra, true));

    const std::optional<QJsonObject> allow = m_probe->settled(find(u"chat-approval-option"_s, u"Allow once"_s));
    ASSERT_TRUE(allow) << "the reviewer's card asked nothing";

    // The window with its title bar, as the window manager framed it, on the screen.
    const QJsonObject windows = m_probe->ask(QJsonObject { { u"op"_s, u"windows"_s } });
    bool inside = false;
    for (const QJsonValue &window : windows.value(u"windows"_s).toArray()) {
        const QJsonObject frame = window.toObject();
        if (frame.value(u"name"_s).toString() == u"workspace-window"_s)
            inside = frame.value(u"x"_s).toInt() >= 0 && frame.value(u"y"_s).toInt() >= 0
                && frame.value(u"x"_s).toInt() + frame.value(u"w"_s).toInt() <= 1440
                && frame.value(u"y"_s).toInt() + frame.value(u"h"_s).toInt() <= 900;
    }
    EXPECT_TRUE(inside) << QJsonDocument(windows).toJson().toStdString();
    // With the application's menu bar along its top, above the board.
    const std::optional<QJsonObject> bar = m_probe->settled(find(u"menu-bar"_s));
    const std::optional<QJsonObject> root = m_probe->settled(find(u"shell-root"_s));
    ASSERT_TRUE(bar && root) << "the window shows no menu bar";
    EXPECT_GT(bar->value(u"h"_s).toInt(), 10);
    EXPECT_LE(bar->value(u"y"_s).toInt() + bar->value(u"h"_s).toInt(), root->value(u"y"_s).toInt());

    // At the opening zoom, "Allow once" is taken as a board's answer is. The conversation has
    // no link to send it over, so the question stays asked, and the agent's page says the
    // answer was not sent.
    click(*allow);
    const std::optional<QJsonObject> header = m_probe->settled(find(u"board-card-header"_s, u"Reviewer"_s));
    ASSERT_TRUE(header) << "the window never showed the reviewer's card";
    const QStringList open { QString::number(header->value(u"x"_s).toInt() + header->value(u"w"_s).toInt() / 3),
        QString::number(header->value(u"y"_s).toInt() + header->value(u"h"_s).toInt() / 2) };
    m_screen.pointer({ u"mousemove"_s, open[0], open[1], u"sleep"_s, u"0.2"_s, u"click"_s, u"--repeat"_s, u"2"_s,
        u"--delay"_s, u"80"_s, u"1"_s });
    EXPECT_TRUE(m_probe->await(shows(u"Not sent: this computer isn\u2019t connected right now."_s)))
        << "the reviewer's page never said the answer was not sent";
    EXPECT_TRUE(m_probe->await(find(u"chat-approval-option"_s, u"Allow once"_s))) << "the question went";

    // An answer is no board write: the whole run prints nothing.
    m_screen.pointer({ u"key"_s, u"ctrl+w"_s });
    EXPECT_EQ(m_screen.exitStatus(), std::optional<int>(0));
    EXPECT_EQ(m_screen.nextLine(u"sample-board: "_s), std::nullopt);
    EXPECT_EQ(m_platform.lines(), QStringList {}) << "the platform heard from the sample window";
}

TEST_F(SampleBoardWindowWholePathTest, DragsPrintTheirSavesAnEndPrintsItsAgentAndClosingEndsTheRunWithNothingSent)
{
    ASSERT_NO_FATAL_FAILURE(start({ u"--fresh"_s }));
    const QString frontend = u"Frontend Developer"_s;
    const std::optional<QJsonObject> header = m_probe->settled(find(u"board-card-header"_s, frontend));
    ASSERT_TRUE(header) << "the window never showed the card of " << frontend.toStdString();
    const QJsonObject windows = m_probe->ask(QJsonObject { { u"op"_s, u"windows"_s } });
    bool inside = false;
    for (const QJsonValue &window : windows.value(u"windows"_s).toArray()) {
        const QJsonObject frame = window.toObject();
        if (frame.value(u"name"_s).toString() != u"workspace-window"_s)
            continue;
        inside = frame.value(u"w"_s).toInt() >= 824 && frame.value(u"h"_s).toInt() >= 640
            && frame.value(u"x"_s).toInt() >= 0 && frame.value(u"y"_s).toInt() >= 0
            && frame.value(u"x"_s).toInt() + frame.value(u"w"_s).toInt() <= 1440
            && frame.value(u"y"_s).toInt() + frame.value(u"h"_s).toInt() <= 900;
    }
    EXPECT_TRUE(inside) << QJsonDocument(windows).toJson().toStdString();

    // Each drag saves once, against the version the save before it was answered with.
    drag(*header, 120, 60);
    EXPECT_EQ(
        m_screen.nextLine(u"sample-board: "_s), std::optional<QString>(u"sample-board: layout brd-0000000000a1 v3"_s));
    const std::optional<QJsonObject> moved = m_probe->settled(find(u"board-card-header"_s, frontend));
    ASSERT_TRUE(moved);
    EXPECT_GT(moved->value(u"x"_s).toInt(), header->value(u"x"_s).toInt() + 40)
        << "the dragged card stayed where it was";
    drag(*moved, 60, 40);
    EXPECT_EQ(
        m_screen.nextLine(u"sample-board: "_s), std::optional<QString>(u"sample-board: layout brd-0000000000a1 v4"_s));

    // End… from the card's menu, confirmed in its dialog.
    const std::optional<QJsonObject> again = m_probe->settled(find(u"board-card-header"_s, frontend));
    ASSERT_TRUE(again);
    click(*again, 3,
        QStringList { QString::number(again->value(u"x"_s).toInt() + again->value(u"w"_s).toInt() / 3),
            QString::number(again->value(u"y"_s).toInt() + again->value(u"h"_s).toInt() / 2) });
    const std::optional<QJsonObject> end = m_probe->settled(menuItem(u"End\u2026"_s));
    ASSERT_TRUE(end) << "the card's menu holds no End item";
    click(*end);
    ASSERT_TRUE(m_probe->await(shows(u"End "_s + frontend + u'?'))) << "the end dialog never asked";
    const std::optional<QJsonObject> confirm = m_probe->settled(find(u"delete-confirm"_s));
    ASSERT_TRUE(confirm) << "the end dialog never showed";
    click(*confirm);
    EXPECT_EQ(m_screen.nextLine(u"sample-board: "_s),
        std::optional<QString>(u"sample-board: end "_s + quenby::BoardSamples::frontend().id));
    ASSERT_TRUE(m_probe->gone(find(u"delete-confirm"_s)));

    const QString picture = qEnvironmentVariable("LARKWELL_RENDER_DIR");
    if (!picture.isEmpty()) {
        QDir().mkpath(picture);
        m_probe->ask(QJsonObject {
            { u"op"_s, u"shot"_s }, { u"path"_s, QDir(picture).filePath(u"sample-board-window.png"_s) } });
    }

    // The desktop's close key ends the run, and well.
    m_screen.pointer({ u"key"_s, u"ctrl+w"_s });
    EXPECT_EQ(m_screen.exitStatus(), std::optional<int>(0));
    EXPECT_EQ(m_platform.lines(), QStringList {}) << "the platform heard from the sample window";
}

} // namespace
