#pragma once

#include "Shell/Renders/LaunchRender.h"

#include "Support/LaneRenderRuns.h"
#include "Support/RenderChecks.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace quenby::test {

// Every scene of a render family drawn by the real executable, one process each, the looks
// alternating down the table (light first), with the harness's tripwires: no request to the
// fake platform or daemon, no file written under the home, settings, data or state folders. Each
// picture must have its expected pixel size (none: only a size within `fitting`'s bounds), and
// the brightest dark scene must still be darker than the dimmest light one. The dark scenes are
// drawn light as well, so no two scenes of one look draw the same picture unless `alike` says
// they should.
struct LaneScene
{
    QString flag; // without its "-dark" or "-light"
    // The exact pixel size; an empty size takes any size between `least` and `most`.
    QSize pixels;
    QSize least {};
    QSize most {};
};

struct LaneSceneResults
{
    std::vector<QString> outputs;
    std::vector<QImage> pictures;
};

inline LaneSceneResults drawLaneScenes(
    const LaneRenderRuns &runs, const std::vector<LaneScene> &scenes, const QList<AlikeScenes> &alike = {})
{
    std::vector<LaneRenderRuns::Run> asked;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const QString look = i % 2 ? QStringLiteral("dark") : QStringLiteral("light");
        QString name = scenes[i].flag.mid(2) + u'-' + look + QStringLiteral(".png");
        asked.push_back({ scenes[i].flag + u'-' + look, name });
    }
    std::vector<LaneRenderRuns::Run> alsoLight;
    for (std::size_t i = 1; i < scenes.size(); i += 2)
        alsoLight.push_back(
            { scenes[i].flag + QStringLiteral("-light"), scenes[i].flag.mid(2) + QStringLiteral("-light.png") });
    std::vector<LaneRenderRuns::Run> all = asked;
    all.insert(all.end(), alsoLight.begin(), alsoLight.end());
    std::vector<CommandLineRun> results = runs.render(all);
    const std::vector<CommandLineRun> lightResults(results.begin() + qsizetype(asked.size()), results.end());
    results.resize(asked.size());
    QMap<QString, QImage> lights;
    QMap<QString, QImage> darks;
    for (std::size_t i = 0; i < alsoLight.size(); ++i) {
        SCOPED_TRACE(alsoLight[i].flag.toStdString());
        EXPECT_EQ(lightResults[i].exit, 0) << lightResults[i].err.toStdString();
        lights.insert(scenes[2 * i + 1].flag, runs.picture(alsoLight[i].output));
    }
    LaneSceneResults drawn;
    double darkest = 0;
    double lightest = 255;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        SCOPED_TRACE(asked[i].flag.toStdString());
        EXPECT_EQ(results[i].exit, 0) << results[i].err.toStdString();
        EXPECT_EQ(results[i].out, QString());
        const QImage picture = runs.picture(asked[i].output);
        drawn.outputs.push_back(asked[i].output);
        drawn.pictures.push_back(picture);
        if (picture.isNull()) {
            ADD_FAILURE() << "no picture";
            continue;
        }
        if (!scenes[i].pixels.isEmpty()) {
            EXPECT_EQ(picture.size(), scenes[i].pixels);
        } else {
            EXPECT_GE(picture.width(), scenes[i].least.width());
            EXPECT_GE(picture.height(), scenes[i].least.height());
            EXPECT_LE(picture.width(), scenes[i].most.width());
            EXPECT_LE(picture.height(), scenes[i].most.height());
            // Drawn at two pixels a point.
            EXPECT_EQ(picture.width() % 2, 0);
            EXPECT_EQ(picture.height() % 2, 0);
        }
        // Not the stand-in a lane draws for a scene it lacks, at the same size.
        const LaunchRender::Request standIn { .lane = scenes[i].flag, .state = {}, .dark = bool(i % 2), .output = {} };
        const std::unique_ptr<QWidget> placeholder = LaunchRender::placeholderView(standIn, QStringLiteral("Lane A"));
        const QImage other = LaunchRender::image(
            *placeholder, QSizeF(picture.size()) / LaunchRender::pixelRatio, std::chrono::milliseconds(0));
        EXPECT_NE(picture.convertToFormat(QImage::Format_ARGB32), other.convertToFormat(QImage::Format_ARGB32));
        const double grey = LaneRenderRuns::luminance(picture);
        if (i % 2)
            darkest = std::max(darkest, grey);
        else
            lightest = std::min(lightest, grey);
        (i % 2 ? darks : lights).insert(scenes[i].flag, picture);
    }
    if (scenes.size() > 1) {
        EXPECT_LT(darkest, lightest);
    }
    expectDistinctPictures(lights, alike);
    expectDistinctPictures(darks, alike);
    EXPECT_EQ(runs.world.requests(), QStringList());
    EXPECT_EQ(runs.world.daemonOps(), QStringList());
    for (const char *folder : { "home", "config", "data", "state" }) {
        QStringList made;
        QDirIterator walk(runs.world.folder(QString::fromLatin1(folder)), QDir::Files | QDir::Hidden,
            QDirIterator::Subdirectories);
        while (walk.hasNext())
            made.append(walk.next());
        EXPECT_EQ(made, QStringList()) << folder;
    }
    return drawn;
}

// One state of a lane, and the pixels it must come out at.
struct LaneState
{
    QString state;
    QSize pixels;
};

// The full window at the writer's two pixels a point.
inline const QSize laneWindowPixels(2880, 1800);

// Every state of `lane` drawn as drawLaneScenes() draws scenes; the pictures by state. `alike`
// names its pairs by state.
inline QMap<QString, QImage> drawLaneScenes(
    const QString &lane, const std::vector<LaneState> &states, const QList<AlikeScenes> &alike = {})
{
    const LaneRenderRuns runs;
    std::vector<LaneScene> scenes;
    const auto flagOf
        = [&lane](const QString &state) { return QStringLiteral("--render-launch-%1-%2").arg(lane, state); };
    for (const LaneState &each : states)
        scenes.push_back({ flagOf(each.state), each.pixels });
    QList<AlikeScenes> alikeFlags;
    for (const AlikeScenes &pair : alike)
        alikeFlags.append({ flagOf(pair.first), flagOf(pair.second) });
    const LaneSceneResults drawn = drawLaneScenes(runs, scenes, alikeFlags);
    QMap<QString, QImage> pictures;
    for (std::size_t i = 0; i < states.size() && i < drawn.pictures.size(); ++i) {
        if (!drawn.pictures[i].isNull())
            pictures.insert(states[i].state, drawn.pictures[i]);
    }
    return pictures;
}

// A request the lane refuses, and the one line it must print with the status it ends with.
struct RefusedScene
{
    QString flag;
    QString line;
    int exit = 2;
};

// Runs each refused request through the executable: the status, exactly the line on standard
// error, and no file.
inline void checkRefusedScenes(const std::vector<RefusedScene> &refused)
{
    const LaneRenderRuns runs;
    std::vector<LaneRenderRuns::Run> asked;
    for (std::size_t i = 0; i < refused.size(); ++i)
        asked.push_back({ refused[i].flag, QStringLiteral("refused-%1.png").arg(i) });
    const std::vector<CommandLineRun> results = runs.render(asked);
    for (std::size_t i = 0; i < refused.size(); ++i) {
        SCOPED_TRACE(refused[i].flag.toStdString());
        EXPECT_EQ(results[i].exit, refused[i].exit);
        EXPECT_EQ(results[i].err, refused[i].line + u'\n');
        EXPECT_EQ(results[i].out, QString());
        EXPECT_TRUE(runs.picture(asked[i].output).isNull());
    }
}

// The picture at a quarter of its size, smoothly: a golden of a whole window stays small and
// the comparison forgives single-pixel differences of antialiasing.
inline QImage laneQuarter(const QImage &picture)
{
    return picture.scaled(picture.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace quenby::test
