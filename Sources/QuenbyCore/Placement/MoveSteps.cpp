/*
 * Condenses the platform's detailed move steps into the few lines a person reads, with times, a
 * heading and a measure of progress. design() does the main work: it picks the grouping for the
 * kind of move, asks MovePlan for each group's state, finds the matching step records and then
 * words each line. running() builds those lines anew and picks the current one, while progress()
 * works on lines already built. The only state kept between calls is the two constant grouping
 * tables, so the current time must be passed in afresh for a running count to advance.
 */
#include "MoveSteps.h"

#include "Agentd/PlatformDevice.h"
#include "Placement/MovePlan.h"
#include "Placement/PlatformMoveProgress.h"

#include <QChar>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::MoveSteps {
namespace {

using Step = PlatformMove::Step;

// Ties the wording of a line to the platform steps it covers. A line's place in the table is also
// its place on screen.
struct KindGroup
{
    Kind kind;
    MovePlan::Group steps;
};

// A move into a folder merges after it has started and comes back into the conversation
// after the merge; any other move is back in the conversation once it resumed.
const QList<KindGroup> &sheetGroups(bool intoFolder)
{
    // Built once and returned by reference, so callers may hold on to the table. Here resumed
    // still belongs to starting, because the merge has yet to come.
    static const QList<KindGroup> folderMove {
        { Kind::ready, { Step::checked, Step::prepared } },
        { Kind::paused, { Step::paused } },
        { Kind::saved, { Step::saved } },
        { Kind::handed, { Step::fenced } },
        { Kind::starting, { Step::restored, Step::resumed } },
        { Kind::merged, { Step::merged } },
        { Kind::back, { Step::committed, Step::released } },
    };
    // No group here holds merged, so a merged record in such a move contributes nothing to the
    // lines.
    static const QList<KindGroup> otherMove {
        { Kind::ready, { Step::checked, Step::prepared } },
        { Kind::paused, { Step::paused } },
        { Kind::saved, { Step::saved } },
        { Kind::handed, { Step::fenced } },
        { Kind::starting, { Step::restored } },
        { Kind::back, { Step::resumed, Step::committed, Step::released } },
    };
    return intoFolder ? folderMove : otherMove;
}

// Seconds between two times, as fractions.
double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    // Negative when `to` is earlier than `from`, as with clocks that disagree; duration() turns
    // that into zero.
    return double(from.msecsTo(to)) / 1000.0;
}

Line::State sheetState(MovePlan::LineState state)
{
    switch (state) {
    case MovePlan::LineState::done:
        return Line::State::done;
    case MovePlan::LineState::current:
        return Line::State::now;
    case MovePlan::LineState::failed:
        return Line::State::failed;
    case MovePlan::LineState::later:
        break;
    }
    return Line::State::later;
}

// The pointer leads into the given list and is null for an id that is not listed, so each caller
// needs a fallback wording.
const PlatformDevice *deviceWithID(const QList<PlatformDevice> &devices, const QString &id)
{
    const auto found
        = std::find_if(devices.cbegin(), devices.cend(), [&id](const PlatformDevice &device) { return device.id == id; });
    return found == devices.cend() ? nullptr : &*found;
}

bool toCloud(const PlatformMove &move)
{
    // A move without a destination counts as not going to the cloud and ends up with the wording
    // for a computer.
    return move.to && move.to->isCloud();
}

// The destination computer's name, within a sentence.
QString computerName(const PlatformMove &move, const QList<PlatformDevice> &devices)
{
    if (move.to && move.to->isLocal()) {
        if (const PlatformDevice *device = deviceWithID(devices, *move.to->device()))
            return device->name;
    }
    return u"the computer"_s;
}

// Where the move comes from, at the start of a sentence.
std::optional<QString> sourceName(const std::optional<PlatformPlacement> &placement,
    const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice)
{
    if (!placement)
        return std::nullopt;
    switch (placement->kind()) {
    case PlatformPlacement::Kind::cloud:
        return u"The cloud"_s;
    case PlatformPlacement::Kind::local: {
        const QString device = *placement->device();
        // Checked before the list, so the person's own machine reads "This computer" even though
        // it may be listed under a name.
        if (thisDevice && *thisDevice == device)
            return u"This computer"_s;
        if (const PlatformDevice *known = deviceWithID(devices, device))
            return known->name;
        return u"The computer"_s;
    }
    case PlatformPlacement::Kind::unknown:
        break;
    }
    // An unknown kind has no wording, and the handed-over line then goes without a detail.
    return std::nullopt;
}

// "No files changed", "1 changed file", "4 changed files".
std::optional<QString> savedDetail(const std::optional<PlatformMove::StepRecord> &record)
{
    if (!record)
        return std::nullopt;
    // Comes before the count, because a skipped save means that an earlier version travels,
    // whatever count the record holds.
    if (record->skipped)
        return u"From its last saved version"_s;
    if (!record->changed)
        return std::nullopt;
    const qint64 changed = *record->changed;
    if (changed == 0)
        return u"No files changed"_s;
    return QString::number(changed) + (changed == 1 ? u" changed file"_s : u" changed files"_s);
}

// Only the changes travel when the destination started from a copy kept there.
bool fromKeptCopy(const PlatformMove &move)
{
    return std::any_of(move.steps.cbegin(), move.steps.cend(), [](const PlatformMove::StepRecord &record) {
        // The unit is read only on the two steps that set up the destination; "copy" on another
        // step does not count.
        return (record.step == Step::prepared || record.step == Step::restored) && record.unit == u"copy"_s;
    });
}

// A step name such as "warming-up_disk" as "Warming up disk".
QString spokenStepName(const QString &name)
{
    QString words = name;
    words.replace(u'-', u' ').replace(u'_', u' ');
    if (words.isEmpty())
        return words;
    // A first character outside the basic plane takes two UTF-16 units, and both must be
    // uppercased together. The size check guards against a lone high surrogate at the end.
    const qsizetype firstLength = words.at(0).isHighSurrogate() && words.size() > 1 ? 2 : 1;
    return words.left(firstLength).toUpper() + words.mid(firstLength);
}

QString typographic(QString text)
{
    // Replaces each straight apostrophe, including those in computer and folder names: "Ada's Mac"
    // becomes "Ada’s Mac".
    return text.replace(u'\'', QChar(0x2019));
}

std::optional<QString> typographicDetail(std::optional<QString> text)
{
    if (text)
        *text = typographic(std::move(*text));
    return text;
}

// The latest record of the group, and the latest of the group that carries a time.
struct GroupRecords
{
    // The two can be different records. If restored has a time and the later resumed has none,
    // latest is resumed and timed is restored.
    std::optional<PlatformMove::StepRecord> latest;
    std::optional<PlatformMove::StepRecord> timed;
};

GroupRecords recordsOf(const PlatformMove &move, const MovePlan::Group &group)
{
    GroupRecords found;
    // Read from the back, so "latest" means last in the move's list, not the greatest time.
    // Unknown steps belong to no group and are skipped before their value is asked for.
    for (auto record = move.steps.crbegin(); record != move.steps.crend(); ++record) {
        if (record->step == Step::unknown || !group.contains(record->step.value()))
            continue;
        if (!found.latest)
            found.latest = *record;
        if (!found.timed && record->at)
            found.timed = *record;
    }
    return found;
}

} // namespace

// Lines are built in a single pass that carries `mark`, the end of the last timed line, from one
// to the next. They must therefore be handled in table order.
QList<Line> design(const PlatformMove &move, const QList<PlatformDevice> &devices,
    const std::optional<QString> &thisDevice, const QDateTime &now)
{
    const QList<KindGroup> &kindGroups = sheetGroups(move.intoFolder());
    QList<MovePlan::Group> groups;
    for (const KindGroup &group : kindGroups)
        groups.append(group.steps);
    // The groups go in the same order as the table, so state and group share one index below; this
    // relies on getting one state per group.
    const QList<MovePlan::LineState> states = MovePlan::lineStates(move, groups);

    // Each done line's time runs from the end of the one before, the first from the start.
    std::optional<QDateTime> mark = move.createdAt;
    QList<Line> lines;
    for (qsizetype index = 0; index < kindGroups.size(); ++index) {
        const KindGroup &group = kindGroups.at(index);
        const GroupRecords records = recordsOf(move, group.steps);
        Line line;
        line.state = sheetState(states.at(index));

        // For a start at 10:00:00 and records at 10:00:04 and 10:00:06.5, the first two lines show
        // "4 s" and "2.5 s". A done line without a timed record shows no time and leaves the mark
        // alone, so the next timed line covers both spans.
        if (line.state == Line::State::done) {
            if (records.timed && mark)
                line.time = duration(secondsBetween(*mark, *records.timed->at), false);
            // Moves on only after the line's own time is worked out, and even when there was no
            // start time, so that later lines can still be timed.
            if (records.timed)
                mark = records.timed->at;
        } else if (line.state == Line::State::now && mark) {
            // The current line counts from the last mark up to `now`. Failed and later lines get
            // no time.
            line.time = duration(secondsBetween(*mark, now), true);
        }

        switch (group.kind) {
        case Kind::ready:
            line.title = toCloud(move) ? u"The cloud is ready"_s : computerName(move, devices) + u" is ready"_s;
            break;
        case Kind::paused:
            line.title = u"Paused at a safe point"_s;
            line.detail = u"Between two steps; nothing half-done"_s;
            break;
        case Kind::saved:
            line.title = u"Saved where it was"_s;
            line.detail = savedDetail(records.latest);
            break;
        case Kind::handed:
            line.title = u"Handed over"_s;
            if (const std::optional<QString> source = sourceName(move.from, devices, thisDevice))
                line.detail = *source + u" stops writing to it"_s;
            break;
        case Kind::starting:
            // Only a done line says "Started"; a failed or later one still reads "Starting".
            line.title = (line.state == Line::State::done ? u"Started"_s : u"Starting"_s)
                + (toCloud(move) ? u" in the cloud"_s : u" on "_s + computerName(move, devices));
            if (fromKeptCopy(move))
                line.detail = u"Only the changes travel"_s;
            break;
        case Kind::merged:
            // The other way round from starting: just the current line says "Merging", and a line
            // still to come already reads "Merged with your folder".
            line.title = line.state == Line::State::now ? u"Merging with your folder"_s : u"Merged with your folder"_s;
            if (records.latest)
                line.detail = PlatformMoveProgress::mergeWords(*records.latest);
            break;
        case Kind::back:
            line.title = u"Back in the conversation"_s;
            break;
        }

        // A step this code has no name for is shown by its own name on the current line. It stands
        // after the switch because it replaces whatever detail was set there.
        if (line.state == Line::State::now && move.step && *move.step == Step::unknown)
            line.detail = spokenStepName(move.step->name());

        // Done last so that it also covers names and merge words taken in above.
        line.title = typographic(std::move(line.title));
        line.detail = typographicDetail(std::move(line.detail));
        lines.append(std::move(line));
    }
    return lines;
}

std::optional<Current> running(const PlatformMove &move, const QList<PlatformDevice> &devices,
    const std::optional<QString> &thisDevice, const QDateTime &now)
{
    // The lines are computed in full on each call, so the title and count match what design()
    // gives for the same arguments.
    const QList<Line> lines = design(move, devices, thisDevice, now);
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (lines.at(index).state == Line::State::now)
            return Current { lines.at(index).title, int(index + 1), int(lines.size()) };
    }
    return std::nullopt;
}

std::optional<double> progress(const QList<Line> &lines)
{
    for (qsizetype index = 0; index < lines.size(); ++index) {
        // The current line itself counts as nothing done: the third of six gives 2/6, the first
        // gives 0, and 1 is never reached. A list without a current line, such as an empty or
        // finished one, gives no value.
        if (lines.at(index).state == Line::State::now)
            return double(index) / double(lines.size());
    }
    return std::nullopt;
}

QString title(const PlatformMove &move, const QList<PlatformDevice> &devices)
{
    if (toCloud(move))
        return u"Moving to the cloud"_s;
    if (move.intoFolder()) {
        QString folderName = u"your folder"_s;
        // The dereferences here rely on intoFolder() being true only for a destination with a
        // computer and a folder. An unlisted computer or folder leaves "your folder" in place.
        if (const PlatformDevice *device = deviceWithID(devices, *move.to->device())) {
            const QString folder = move.to->folder()->id;
            for (const PlatformDevice::Folder &shared : device->folders) {
                if (shared.id == folder) {
                    folderName = shared.name;
                    break;
                }
            }
        }
        return typographic(u"Moving back into "_s % folderName);
    }
    return typographic(u"Moving to "_s % computerName(move, devices));
}

std::optional<QString> total(const PlatformMove &move, const QDateTime &now)
{
    if (!move.createdAt)
        return std::nullopt;
    // An ended move without an end time is measured up to `now`, so its total keeps growing.
    const QDateTime end = move.isEnded() && move.endedAt ? *move.endedAt : now;
    // Formatted as a running count even after the end, so 12.7 seconds read "12 s".
    return duration(secondsBetween(*move.createdAt, end), true);
}

QString duration(double seconds, bool running)
{
    // Nothing negative, and nothing so large that its whole seconds leave the 64-bit range.
    constexpr double longest = 1e15;
    // NaN is sorted out first because clamp would let it through, and converting it to an integer
    // is undefined.
    const double value = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, longest);
    // Minutes are cut, not rounded: 119 seconds give "1 min".
    if (value >= 60)
        return QString::number(qint64(value / 60)) + u" min"_s;
    if (running)
        return QString::number(qint64(value)) + u" s"_s;
    // From ten seconds a finished time is rounded to whole seconds: 12.5 gives "13 s". As the
    // minute test came earlier, 59.7 gives "60 s".
    if (value >= 10)
        return QString::number(qint64(std::round(value))) + u" s"_s;
    // Rounding to tenths before choosing the format avoids a trailing ".0": 2.46 becomes 25 tenths
    // and "2.5 s", while 9.96 becomes 100 tenths and "10 s".
    const qint64 tenths = std::llround(value * 10);
    if (tenths % 10 != 0)
        return QString::asprintf("%.1f s", double(tenths) / 10);
    return QString::number(tenths / 10) + u" s"_s;
}

} // namespace quenby::MoveSteps
