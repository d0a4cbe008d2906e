/*
 * Pins down how a launch render flag is split into lane, state and look, and how the output path
 * becomes a file URL. A table runs single flags against a given lane, and a second test varies the
 * number of arguments and the form of the path. Both go through LaunchRender::request, which
 * answers with nothing when the arguments are not a render of the lane asked about.
 */
#include "Shell/Renders/LaunchRenderRequest.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

QStringList launchRequestArguments(const QString &flag)
{
    return { u"larkwell"_s, flag, u"/tmp/out.png"_s };
}

} // namespace

TEST(LaunchRenderRequestTest, ParsesTheFlagForItsLaneAlone)
{
    const struct
    {
        QString flag;
        QString lane;
        // An empty state and no state differ: kit-dark is a render of the lane itself, so it holds
        // an empty string, while kitchen-dark is no render of kit at all.
        std::optional<QString> state; // none: not a render of that lane
        bool dark;
        QString name;
    } cases[] = {
        { u"--render-launch-kit-dark"_s, u"kit"_s, u""_s, true, u"kit"_s },
        { u"--render-launch-kit-light"_s, u"kit"_s, u""_s, false, u"kit"_s },
        { u"--render-launch-kit-buttons-light"_s, u"kit"_s, u"buttons"_s, false, u"kit-buttons"_s },
        { u"--render-launch-kit-inputs-hover-dark"_s, u"kit"_s, u"inputs-hover"_s, true, u"kit-inputs-hover"_s },
        { u"--render-launch-kit--dark"_s, u"kit"_s, u""_s, true, u"kit"_s },
        { u"--render-launch-kit-a-b-dark"_s, u"kit"_s, u"a-b"_s, true, u"kit-a-b"_s },
        // The dark ending is read first, so this is a light render of the state "dark".
        { u"--render-launch-kit-dark-light"_s, u"kit"_s, u"dark"_s, false, u"kit-dark"_s },
        { u"--render-launch-kitchen-dark"_s, u"kit"_s, std::nullopt, false, {} },
        { u"--render-launch-kits-dark"_s, u"kit"_s, std::nullopt, false, {} },
        { u"--render-launch-boards-light"_s, u"board"_s, std::nullopt, false, {} },
        { u"--render-launch-kit"_s, u"kit"_s, std::nullopt, false, {} },
        { u"--render-launch-kit-Dark"_s, u"kit"_s, std::nullopt, false, {} },
        { u"--render-launch-Kit-dark"_s, u"kit"_s, std::nullopt, false, {} },
        { u"--render-kit-dark"_s, u"kit"_s, std::nullopt, false, {} },
        { u"--render-launch-tour-opening-dark"_s, u"kit"_s, std::nullopt, false, {} },
        { u"--render-launch-tour-opening-dark"_s, u"tour"_s, u"opening"_s, true, u"tour-opening"_s },
    };
    // Take kit-inputs-hover-dark: the ending gives the look, the lane takes kit, and what is left
    // between them, inputs-hover, is the state with its own hyphen kept. With kit--dark nothing is
    // left, so the name is plain kit without a trailing hyphen.
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.flag + u" for "_s + c.lane).toStdString());
        const std::optional<LaunchRender::Request> request
            = LaunchRender::request(launchRequestArguments(c.flag), c.lane);
        // Both sides must agree before either optional is read. Rows without a state leave the
        // loop below, so their look and name are placeholders that are not compared.
        ASSERT_EQ(request.has_value(), c.state.has_value());
        if (!request)
            continue;
        EXPECT_EQ(request->lane, c.lane);
        EXPECT_EQ(request->state, *c.state);
        EXPECT_EQ(request->dark, c.dark);
        EXPECT_EQ(request->name(), c.name);
        EXPECT_EQ(request->output, QUrl::fromLocalFile(u"/tmp/out.png"_s));
    }
}

TEST(LaunchRenderRequestTest, TakesExactlyProgramFlagAndPathAndResolvesARelativePath)
{
    const QString flag = u"--render-launch-kit-dark"_s;
    // The count is exact: two, four, a missing program name and an empty list are each declined,
    // although three of the lists hold a valid flag.
    for (const QStringList &arguments :
        { QStringList { u"larkwell"_s, flag }, QStringList { u"larkwell"_s, flag, u"a.png"_s, u"b"_s },
            QStringList { flag, u"a.png"_s }, QStringList {} }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_FALSE(LaunchRender::request(arguments, u"kit"_s));
    }
    const std::optional<LaunchRender::Request> relative
        = LaunchRender::request({ u"larkwell"_s, flag, u"shots/kit.png"_s }, u"kit"_s);
    ASSERT_TRUE(relative);
    // A relative path is resolved against the current directory of the process at the time of the
    // request.
    EXPECT_EQ(relative->output.toLocalFile(), QDir::current().absoluteFilePath(u"shots/kit.png"_s));
    EXPECT_TRUE(relative->output.isLocalFile());
}
