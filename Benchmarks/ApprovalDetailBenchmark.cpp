// An approval's detail in its box on the agent's page and on a board card's one line: a
// command of a megabyte on one line and one of 100,000 short lines, beside the short command
// every approval carries, each figure per detail.
//   Shown: the box made for the detail and laid out at the page's column width, as a new ask
//   arrives.
//   Resize step: the box laid out at the next width of a sweep from 360 to 720 points and back,
//   asked its height as often as a page layout asks it.
#include "Design/WorkspaceFont.h"
#include "Shell/Chat/Approval/ApprovalDetail.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Shell/Chat/Markdown/ChatStyledText.h"

#include <QCoreApplication>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr int approvalBenchWidth = 720;
constexpr int approvalBenchNarrowest = 360;
constexpr int approvalBenchStep = 24;
// How many times one layout of the page asks the box for its height.
constexpr int approvalBenchAsks = 12;

enum class ApprovalBenchDetail { shortCommand, megabyteLine, shortLines };

QString approvalBenchDetail(ApprovalBenchDetail kind)
{
    const auto repeated = [](const QString &piece, qsizetype units) {
        QString text;
        text.reserve(units + piece.size());
        while (text.size() < units)
            text += piece;
        text.truncate(units);
        return text;
    };
    switch (kind) {
    case ApprovalBenchDetail::shortCommand:
        return u"git push --force-with-lease origin release/2026-03"_s;
    case ApprovalBenchDetail::megabyteLine:
        return repeated(u"git push --force origin main && "_s, 1 << 20);
    case ApprovalBenchDetail::shortLines:
        return repeated(u"ls -la\n"_s, 7 * 100'000);
    }
    return {};
}

// The detail as the form shows it: the short one whole, the long ones cut to their bound.
bool approvalBenchShownRight(const ApprovalDetail &box, const QString &detail, bool oneLine)
{
    const QString shown = oneLine ? box.line()->text() : box.textView()->toPlainText();
    const qsizetype bound = oneLine ? ApprovalDetail::lineUnits : ApprovalDetail::shownUnits;
    const QString whole = oneLine ? ApprovalDetail::firstLine(detail) : detail;
    if (whole.size() <= bound)
        return shown == whole;
    return shown.size() == bound + 1 && shown.endsWith(u'\u2026');
}

std::unique_ptr<ApprovalDetail> approvalBenchBox(const QString &detail, bool oneLine, int width)
{
    auto box = std::make_unique<ApprovalDetail>(ApprovalDetail::Props {
        .detail = detail, .style = oneLine ? ConversationStyle::card(1) : ConversationStyle::page(), .oneLine = oneLine });
    box->setAttribute(Qt::WA_DontShowOnScreen);
    box->resize(width, box->hasHeightForWidth() ? box->heightForWidth(width) : box->sizeHint().height());
    box->show();
    QCoreApplication::sendPostedEvents();
    return box;
}

void ApprovalDetailShown(benchmark::State &state, ApprovalBenchDetail kind, bool oneLine)
{
    WorkspaceFont::registerUnbundled();
    const QString detail = approvalBenchDetail(kind);
    for (auto _ : state) {
        std::unique_ptr<ApprovalDetail> box = approvalBenchBox(detail, oneLine, approvalBenchWidth);
        benchmark::DoNotOptimize(box->height());
        state.PauseTiming();
        if (!approvalBenchShownRight(*box, detail, oneLine))
            state.SkipWithError("the detail was not shown whole within its bound, or not cut past it");
        box.reset();
        state.ResumeTiming();
    }
    state.counters["units"] = double(detail.size());
}

void ApprovalDetailResizeStep(benchmark::State &state, ApprovalBenchDetail kind)
{
    WorkspaceFont::registerUnbundled();
    const QString detail = approvalBenchDetail(kind);
    std::unique_ptr<ApprovalDetail> box = approvalBenchBox(detail, false, approvalBenchNarrowest);
    int width = approvalBenchNarrowest;
    for (auto _ : state) {
        width = width >= approvalBenchWidth ? approvalBenchNarrowest : width + approvalBenchStep;
        int height = 0;
        for (int ask = 0; ask < approvalBenchAsks; ++ask)
            height = box->heightForWidth(width);
        box->resize(width, height);
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(box->scrolls());
    }
    if (!approvalBenchShownRight(*box, detail, false))
        state.SkipWithError("the detail was not shown whole within its bound, or not cut past it");
    state.counters["units"] = double(detail.size());
}

BENCHMARK_CAPTURE(ApprovalDetailShown, page_short, ApprovalBenchDetail::shortCommand, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApprovalDetailShown, page_megabyte_line, ApprovalBenchDetail::megabyteLine, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApprovalDetailShown, page_100000_lines, ApprovalBenchDetail::shortLines, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApprovalDetailShown, card_short, ApprovalBenchDetail::shortCommand, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApprovalDetailShown, card_megabyte_line, ApprovalBenchDetail::megabyteLine, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApprovalDetailResizeStep, short, ApprovalBenchDetail::shortCommand)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApprovalDetailResizeStep, megabyte_line, ApprovalBenchDetail::megabyteLine)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApprovalDetailResizeStep, lines_100000, ApprovalBenchDetail::shortLines)
    ->Unit(benchmark::kMillisecond);

} // namespace
