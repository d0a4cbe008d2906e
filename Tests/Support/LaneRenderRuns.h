#pragma once

#include "Support/CommandLineWorld.h"
#include "Support/RunTask.h"

#include <QImage>
#include <QImageReader>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace quenby::test {

// The executable run as a render script runs it, several renders at once: in a home and XDG
// folders of its own, with no session bus, the platform's origin and the daemon's socket at
// the fakes, and no platform named, so each draws on its own render screen. Every run is a
// process of its own, as the lane protocol draws one scene per process.
class LaneRenderRuns
{
public:
    struct Run
    {
        QString flag;
        // Relative to the world's working folder.
        QString output;
    };

    LaneRenderRuns()
    {
        world.withoutBus = true;
        world.startDaemon(QJsonObject {});
        // A whole window at two pixels a point is larger than Qt reads by default.
        QImageReader::setAllocationLimit(512);
    }
    ~LaneRenderRuns() { QImageReader::setAllocationLimit(m_readLimit); }
    LaneRenderRuns(const LaneRenderRuns &) = delete;
    LaneRenderRuns &operator=(const LaneRenderRuns &) = delete;

    CommandLineWorld world;
    // LARKWELL_RENDER_WINDOW for the runs; none leaves it unset.
    std::optional<QString> window;

    // How many renders run at once. A sanitized render holds about half a gigabyte: a suite
    // that started its dozens of scenes together, beside two other such suites, ran the
    // machine out of memory and had them killed.
    static constexpr std::size_t atOnce = 4;

    // Runs every render, `atOnce` at a time, and waits for all of them; the results in the
    // runs' order.
    [[nodiscard]] std::vector<CommandLineRun> render(const std::vector<Run> &runs) const
    {
        const QProcessEnvironment environment = world.renderEnvironment(window);
        std::vector<std::unique_ptr<LarkwellRun>> started;
        started.reserve(runs.size());
        // The fakes answer from this thread while the renders run; a render that ends makes
        // room for the next.
        spinFor([&] {
            const auto running = std::count_if(started.begin(), started.end(),
                [](const std::unique_ptr<LarkwellRun> &run) { return !run->ended(); });
            for (auto room = std::size_t(atOnce) - std::size_t(running); room > 0 && started.size() < runs.size(); --room) {
                const Run &run = runs.at(started.size());
                started.push_back(world.start({ run.flag, run.output }, environment));
            }
            return started.size() == runs.size()
                && std::all_of(started.begin(), started.end(),
                    [](const std::unique_ptr<LarkwellRun> &run) { return run->ended(); });
        });
        std::vector<CommandLineRun> results;
        for (const std::unique_ptr<LarkwellRun> &run : started)
            results.push_back(run->outcome());
        return results;
    }

    [[nodiscard]] QImage picture(const QString &output) const
    {
        return QImage(world.folder(QStringLiteral("work/") + output));
    }

    // The mean grey of every fifth pixel of every fifth row.
    [[nodiscard]] static double luminance(const QImage &image)
    {
        double sum = 0;
        qint64 count = 0;
        for (int y = 0; y < image.height(); y += 5) {
            for (int x = 0; x < image.width(); x += 5, ++count)
                sum += qGray(image.pixel(x, y));
        }
        return sum / double(std::max<qint64>(count, 1));
    }

    // The share of sampled pixels that differ clearly from the top-left one: a placeholder is
    // ground with three short lines of text, every scene covers far more.
    [[nodiscard]] static double cover(const QImage &image)
    {
        const QRgb corner = image.pixel(0, 0);
        qint64 differ = 0;
        qint64 count = 0;
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4, ++count) {
                const QRgb pixel = image.pixel(x, y);
                if (std::abs(qRed(pixel) - qRed(corner)) + std::abs(qGreen(pixel) - qGreen(corner))
                        + std::abs(qBlue(pixel) - qBlue(corner))
                    > 24)
                    ++differ;
            }
        }
        return double(differ) / double(std::max<qint64>(count, 1));
    }

private:
    const int m_readLimit = QImageReader::allocationLimit();
};

} // namespace quenby::test
