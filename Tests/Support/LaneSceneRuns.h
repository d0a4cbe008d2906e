#pragma once

#include "Shell/LaunchRender.h"

#include "Support/LaneRenderRuns.h"

#include <QDirIterator>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace quenby::test {

// One scene of a lane as the real executable draws it, and the pixels it must come out at.
struct LaneScene
{
    QString state;
    QSize pixels;
};

// The full window at the writer's two pixels a point.
inline const QSize laneWindowPixels(2880, 1800);

// Runs every scene of `lane` through the real executable, light and dark alternating down the
// table, and checks what every render shares: exit status 0 and nothing on standard output,
// a PNG of the scene's size, a full-window scene unlike the placeholder of its name, every
// dark scene darker than every light one, and neither a request to the fake platform or
// daemon nor a file under the run's home and settings folders. The pictures by state.
inline QMap<QString, QImage> drawLaneScenes(const QString &lane, const std::vector<LaneScene> &scenes)
{
    const LaneRenderRuns runs;
    std::vector<LaneRenderRuns::Run> asked;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const QString look = i % 2 ? QStringLiteral("dark") : QStringLiteral("light");
        asked.push_back({ QStringLiteral("--render-launch-%1-%2-%3").arg(lane, scenes[i].state, look),
            QStringLiteral("%1-%2-%3.png").arg(lane, scenes[i].state, look) });
    }
    const std::vector<CommandLineRun> results = runs.render(asked);

    QMap<QString, QImage> pictures;
    double darkest = 0;
    double lightest = 255;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        SCOPED_TRACE(asked[i].flag.toStdString());
        const bool dark = i % 2;
        EXPECT_EQ(results[i].exit, 0) << results[i].err.toStdString();
        EXPECT_EQ(results[i].out, QString());
        const QImage picture = runs.picture(asked[i].output);
        if (picture.isNull()) {
            ADD_FAILURE() << "no picture";
            continue;
        }
        EXPECT_EQ(picture.size(), scenes[i].pixels);
        if (picture.size() == laneWindowPixels) {
            const LaunchRender::Request request { .lane = lane, .state = scenes[i].state, .dark = dark, .output = {} };
            const std::unique_ptr<QWidget> view = LaunchRender::placeholderView(request, QStringLiteral("Lane N"));
            const QImage standIn
                = LaunchRender::image(*view, LaunchRender::defaultWindow, std::chrono::milliseconds(0));
            EXPECT_NE(picture.convertToFormat(QImage::Format_ARGB32), standIn.convertToFormat(QImage::Format_ARGB32));
        }
        const double grey = LaneRenderRuns::luminance(picture);
        if (dark)
            darkest = std::max(darkest, grey);
        else
            lightest = std::min(lightest, grey);
        pictures.insert(scenes[i].state, picture);
    }
    if (scenes.size() > 1) {
        EXPECT_LT(darkest, lightest);
    }
    EXPECT_EQ(runs.world.requests(), QStringList());
    EXPECT_EQ(runs.world.daemonOps(), QStringList());
    for (const QString &folder : { QStringLiteral("home"), QStringLiteral("config"), QStringLiteral("data") }) {
        QStringList made;
        QDirIterator walk(runs.world.folder(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (walk.hasNext())
            made.append(walk.next());
        EXPECT_EQ(made, QStringList()) << folder.toStdString();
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
