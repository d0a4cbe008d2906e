#pragma once

#include "Shell/LaunchRender.h"

#include "Support/LaneRenderRuns.h"

#include <QDir>
#include <QImage>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace quenby::test {

// Every scene of a render family drawn by the real executable, one process each, the looks
// alternating down the table (light first), with the harness's tripwires: no request to the
// fake platform or daemon, nothing written to the settings, data or state folders. Each
// picture must have its expected pixel size (none: only a size within `fitting`'s bounds), and
// the brightest dark scene must still be darker than the dimmest light one.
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

inline LaneSceneResults drawLaneScenes(const LaneRenderRuns &runs, const std::vector<LaneScene> &scenes)
{
    std::vector<LaneRenderRuns::Run> asked;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const QString look = i % 2 ? QStringLiteral("dark") : QStringLiteral("light");
        QString name = scenes[i].flag.mid(2) + u'-' + look + QStringLiteral(".png");
        asked.push_back({ scenes[i].flag + u'-' + look, name });
    }
    const std::vector<CommandLineRun> results = runs.render(asked);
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
    }
    if (scenes.size() > 1) {
        EXPECT_LT(darkest, lightest);
    }
    EXPECT_EQ(runs.world.requests(), QStringList());
    EXPECT_EQ(runs.world.daemonOps(), QStringList());
    for (const char *folder : { "config", "data", "state" }) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(QDir(runs.world.folder(QString::fromLatin1(folder)))
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }
    return drawn;
}

} // namespace quenby::test
