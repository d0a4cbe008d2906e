// One side of a conflicted file on the merge page. A side of 10,000 lines and 512 KB, against
// an ancestor that differs in every seventh line, must be built (its lines, its washed rows)
// and painted once within 30 ms. Scrolling it paints only the rows in sight: a scroll and
// repaint of 10,000 lines costs what one of 1,000 lines costs.
#include "Design/WorkspaceFont.h"
#include "Shell/Merge/MergeSidePane.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr int sidePaneBenchWidth = 520;
constexpr int sidePaneBenchHeight = 420;
constexpr qsizetype sidePaneBenchBytes = 512 * 1024;

// `lines` lines of `bytes` in all (each the same length but the last), and an ancestor whose
// every seventh line differs.
std::pair<QString, QString> sidePaneBenchTexts(qsizetype lines, qsizetype bytes)
{
    const qsizetype width = std::max<qsizetype>(bytes / lines - 1, 8);
    QString side;
    QString base;
    side.reserve(bytes + lines);
    base.reserve(bytes + lines);
    for (qsizetype line = 0; line < lines; ++line) {
        QString text = u"    total += values[%1] * weight(%1); // "_s.arg(line);
        text = text.leftJustified(width, u'.', true);
        side += text + u'\n';
        base += (line % 7 == 3 ? u"    removed line %1"_s.arg(line) : text) + u'\n';
    }
    return { side, base };
}

MergeSidePane::Props sidePaneBenchProps(const QString &side, const QString &base)
{
    return MergeSidePane::Props { .title = u"Scout’s"_s,
        .side = PlatformConflictSides::Side { side.toUtf8().size(), side, std::nullopt },
        .base = base,
        .button = u"Take Scout’s"_s };
}

// Made, laid out and painted once, as the pane first shows.
void MergeSidePaneFirstPaint(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    const qsizetype lines = state.range(0);
    const auto [side, base] = sidePaneBenchTexts(lines, sidePaneBenchBytes * lines / 10000);
    QImage picture(sidePaneBenchWidth, sidePaneBenchHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        MergeSidePane pane(sidePaneBenchProps(side, base));
        pane.setAttribute(Qt::WA_DontShowOnScreen);
        pane.resize(sidePaneBenchWidth, sidePaneBenchHeight);
        pane.show();
        picture.fill(Qt::transparent);
        pane.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["lines"] = double(lines);
    state.counters["bytes"] = double(side.toUtf8().size());
}
BENCHMARK(MergeSidePaneFirstPaint)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A page down and a repaint of the rows' view, once made.
void MergeSidePaneScroll(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    const qsizetype lines = state.range(0);
    const auto [side, base] = sidePaneBenchTexts(lines, sidePaneBenchBytes * lines / 10000);
    MergeSidePane pane(sidePaneBenchProps(side, base));
    pane.setAttribute(Qt::WA_DontShowOnScreen);
    pane.resize(sidePaneBenchWidth, sidePaneBenchHeight);
    pane.show();
    QApplication::processEvents();
    QWidget *rows = pane.text()->viewport();
    QScrollBar *bar = pane.text()->verticalScrollBar();
    QImage picture(rows->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        picture.fill(Qt::transparent);
        rows->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["lines"] = double(lines);
    state.counters["washed"] = double(pane.marked().size());
}
BENCHMARK(MergeSidePaneScroll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
