// The code view with 1,000 and 10,000 rows: making the view from lines the caller holds (no
// row is laid out or measured until it is painted), and painting a 900-point viewport from
// the middle of it into a 2x picture, which costs the same whatever the number of rows,
// since only the rows in the exposed area are drawn. The rows come from a generated C++ file
// coloured by the syntax tokenizer, as a file preview builds them; that reading is measured
// too, as the caller's share.
#include "Shell/Kit/CodeView.h"

#include "Design/WorkspaceFont.h"

#include <QImage>
#include <QRegion>
#include <QString>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr int codeBenchWidth = 800;
constexpr int codeBenchViewport = 900;

QString codeBenchSource(qsizetype rows)
{
    static const QString block = u"// Sums the values, doubling each one on the way.\n"
                                 "static int total(const std::vector<int> &values)\n"
                                 "{\n"
                                 "\tint sum = 0;\n"
                                 "\tfor (int value : values)\n"
                                 "\t\tsum += value * 2; /* doubled */\n"
                                 "\treturn sum;\n"
                                 "}\n"_s;
    QString text;
    qsizetype lines = 0;
    while (lines < rows) {
        text += block;
        lines += 8;
    }
    return text;
}

const QList<CodeView::Line> &codeBenchLines(qsizetype rows)
{
    static QHash<qsizetype, QList<CodeView::Line>> made;
    auto found = made.find(rows);
    if (found == made.end())
        found = made.insert(rows, CodeView::fileLines(codeBenchSource(rows), u"total.cpp"_s).mid(0, rows));
    return *found;
}

void CodeViewFileLines(benchmark::State &state)
{
    const QString source = codeBenchSource(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CodeView::fileLines(source, u"total.cpp"_s));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CodeViewFileLines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void CodeViewBuild(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    const QList<CodeView::Line> &lines = codeBenchLines(state.range(0));
    for (auto _ : state) {
        CodeView view({ lines, true });
        view.ensurePolished();
        view.resize(codeBenchWidth, view.sizeHint().height());
        benchmark::DoNotOptimize(view.textStart());
    }
}
BENCHMARK(CodeViewBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void CodeViewPaintViewport(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    CodeView view({ codeBenchLines(state.range(0)), true });
    view.ensurePolished();
    view.resize(codeBenchWidth, view.sizeHint().height());
    const int top = (view.height() - codeBenchViewport) / 2;
    const QRegion viewport(0, top, codeBenchWidth, codeBenchViewport);
    QImage picture(codeBenchWidth * 2, codeBenchViewport * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    for (auto _ : state) {
        picture.fill(Qt::transparent);
        view.render(&picture, QPoint(), viewport, QWidget::DrawChildren);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(CodeViewPaintViewport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
