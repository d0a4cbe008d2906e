/*
 * Turns a move into the lines printed for it. lines picks one of two step groupings, takes a state
 * per group from MovePlan and pairs each state with the title at the same index. A running line is
 * then worded through runningDetail and doing, a finished merge line through mergeWords. The
 * groupings are built once and only read, so the functions share no changing state.
 */
#include "PlatformMoveProgress.h"

#include <QStringList>
#include <QStringView>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformMoveProgress {
namespace {

using Step = PlatformMove::Step;

// What the platform does in each step. Getting the destination ready names the place, so
// its sentence is made apart.
struct DoingRow
{
    Step::Case step;
    QStringView sentence;
};
// Step::prepared has no row because its sentence needs the destination. A step without a row is
// worded by its own name in doing.
constexpr std::array<DoingRow, 9> kProgressDoing { {
    { Step::checked, u"Checking it can move" },
    { Step::paused, u"Pausing it once its turn is done" },
    { Step::saved, u"Saving its latest version" },
    { Step::fenced, u"Handing it over" },
    { Step::restored, u"Putting its files in place" },
    { Step::resumed, u"Bringing its conversation back" },
    { Step::merged, u"Merging its work into your folder" },
    { Step::committed, u"Finishing the move" },
    { Step::released, u"Letting go of where it was" },
} };

bool toCloud(const PlatformMove &move)
{
    return move.to && move.to->isCloud();
}

// "1 file", "2 files".
QString counted(qint64 count, const QString &one, const QString &many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

// A line still to come leaves the switch and shares the final return, so it reads as pending.
ProgressLine::State progressState(MovePlan::LineState state)
{
    switch (state) {
    case MovePlan::LineState::done:
        return ProgressLine::State::done;
    case MovePlan::LineState::current:
        return ProgressLine::State::running;
    case MovePlan::LineState::failed:
        return ProgressLine::State::failed;
    case MovePlan::LineState::later:
        break;
    }
    return ProgressLine::State::pending;
}

// What the running line says: a step this copy does not know by its own name, else the step
// after the furthest one reached.
std::optional<QString> runningDetail(const PlatformMove &move, const QList<MovePlan::StepCase> &plan, const QString &to)
{
    if (move.step && *move.step == Step::unknown)
        return move.step->name();
    // The step after the furthest one is the one under way: with the furthest at index 1, index 2
    // is worded. When the furthest step is the last of the plan, the range check gives no detail
    // and keeps plan.at inside the list.
    const qsizetype next = MovePlan::furthest(move, plan) + 1;
    if (next < 0 || next >= plan.size())
        return std::nullopt;
    return doing(MovePlan::stepOf(plan.at(next)), move, to);
}

} // namespace

const QList<MovePlan::Group> &folderGroups()
{
    static const QList<MovePlan::Group> lineGroups {
        { Step::checked, Step::prepared, Step::paused, Step::saved, Step::fenced },
        { Step::restored, Step::resumed },
        { Step::merged },
        { Step::committed, Step::released },
    };
    return lineGroups;
}

const QList<MovePlan::Group> &groups()
{
    // Without a merge, Step::resumed counts toward the last line, "Reconnected"; in folderGroups
    // it belongs to the second line, ahead of the merge.
    static const QList<MovePlan::Group> lineGroups {
        { Step::checked, Step::prepared, Step::paused, Step::saved, Step::fenced },
        { Step::restored },
        { Step::resumed, Step::committed, Step::released },
    };
    return lineGroups;
}

QList<ProgressLine> lines(const PlatformMove &move, const QString &from, const QString &to)
{
    Q_UNUSED(from)
    const bool intoFolder = move.intoFolder();
    const QList<MovePlan::Group> &lineGroups = intoFolder ? folderGroups() : groups();
    const QList<MovePlan::StepCase> plan = MovePlan::steps(lineGroups);

    // Titles are matched to groups by position, so their number and order must follow the chosen
    // grouping: four with a folder, three without. A group added without a title would make
    // titles.at go out of range.
    QStringList titles { u"State synchronized"_s, toCloud(move) ? u"Cloud sandbox started"_s : u"Started on "_s + to };
    if (intoFolder)
        titles.append(u"Merged with your folder"_s);
    titles.append(u"Reconnected"_s);
    // Index 2 is the merge group of folderGroups; -1 equals no index, so other moves never look
    // for a merge record.
    const qsizetype mergeLine = intoFolder ? 2 : -1;

    const QList<MovePlan::LineState> states = MovePlan::lineStates(move, lineGroups);
    QList<ProgressLine> result;
    for (qsizetype index = 0; index < states.size(); ++index) {
        ProgressLine line { titles.at(index), progressState(states.at(index)), std::nullopt };
        if (line.state == ProgressLine::State::running) {
            line.detail = runningDetail(move, plan, to);
        } else if (line.state == ProgressLine::State::done && index == mergeLine) {
            if (const std::optional<PlatformMove::StepRecord> merge = move.mergeStep())
                line.detail = mergeWords(*merge);
        }
        result.append(std::move(line));
    }
    return result;
}

QString doing(const Step &step, const PlatformMove &move, const QString &to)
{
    // Must come before the table search, which would find no row and fall back to the bare step
    // name.
    if (step == Step::prepared)
        return toCloud(move) ? u"Getting a cloud sandbox ready"_s : u"Getting "_s + to + u" ready"_s;
    for (const DoingRow &row : kProgressDoing) {
        if (step == row.step)
            return row.sentence.toString();
    }
    return step.name();
}

std::optional<QString> mergeWords(const PlatformMove::StepRecord &record)
{
    // A skipped merge is answered first, so counts in the same record are ignored.
    if (record.skipped)
        return u"Your folder is read-only: nothing written"_s;
    if (!record.changed)
        return std::nullopt;
    // One changed file with two conflicts gives "1 file merged · 2 conflicts"; zero changed with
    // two conflicts gives "nothing merged · 2 conflicts". A conflict count that is absent or zero
    // adds nothing.
    QString words = *record.changed == 0 ? u"nothing merged"_s : counted(*record.changed, u"file"_s, u"files"_s) + u" merged"_s;
    if (record.conflicts && *record.conflicts >= 1)
        words += u" · "_s + counted(*record.conflicts, u"conflict"_s, u"conflicts"_s);
    return words;
}

} // namespace quenby::PlatformMoveProgress
