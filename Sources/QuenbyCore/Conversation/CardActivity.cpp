/*
 * Turns the tool calls of a running turn into one short phrase, with change counts and elapsed
 * time beside it. CardActivity::of takes the turn's calls from CardChanges, picks out the running
 * and pending ones and hands them to liveStep, which counts them as a group or describes the last
 * one through Step::of. Step::of chooses the verb by tool kind and lets path, fetchStep or pattern
 * shorten the subject found in the title. Finished calls still matter, since the totals cover the
 * whole turn. metrics formats those totals with the time up to a moment the caller passes.
 */
#include "Conversation/CardActivity.h"

#include "Board/CardToolLine.h"
#include "Conversation/CardActivityWords.h"
#include "Conversation/CardChanges.h"
#include "Conversation/ConversationModel.h"
#include "Conversation/ConversationTool.h"
#include "Conversation/TeamToolWords.h"
#include "Support/TextRules.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using Step = CardActivity::Step;
namespace Words = CardActivityWords;

Step verbOnly(const QString &verb)
{
    return Step { verb, std::nullopt };
}

// The count becomes part of the verb and the step has no subject: "Editing" with 2 gives "Editing
// 2 files".
Step counted(const QString &verb, qint64 n)
{
    return verbOnly(verb + u' ' + Words::files(n));
}

// The words a title may begin with before what the call works on.
bool isVerbWord(const QString &word)
{
    // Matching is exact and case-sensitive, so "Run" is taken off a title while "run" stays part
    // of the subject.
    static const QStringList verbs = {
        u"Run"_s,
        u"Running"_s,
        u"Ran"_s,
        u"Execute"_s,
        u"Read"_s,
        u"Reading"_s,
        u"Edit"_s,
        u"Editing"_s,
        u"Edited"_s,
        u"Write"_s,
        u"Writing"_s,
        u"Wrote"_s,
        u"Create"_s,
        u"Delete"_s,
        u"Deleting"_s,
        u"Move"_s,
        u"Moving"_s,
        u"Search"_s,
        u"Searching"_s,
        u"Searched"_s,
        u"Find"_s,
        u"Fetch"_s,
        u"Fetching"_s,
        u"Fetched"_s,
        u"grep"_s,
        u"rg"_s,
    };
    return verbs.contains(word);
}

// What the call works on, from its title.
std::optional<QString> subjectOf(const ConversationTool &tool)
{
    QString text = TextRules::trimmedWhiteSpace(tool.title).toString();
    const qsizetype gap = text.indexOf(u"  "_s);
    if (gap >= 0)
        text.truncate(gap);
    // One leading verb is removed, so "Read a.cpp" gives "a.cpp". A title that is nothing but a
    // verb names no subject, while a single other word such as "Makefile" is kept.
    const qsizetype space = text.indexOf(u' ');
    if (space >= 0 && isVerbWord(text.first(space)))
        text = TextRules::trimmedBlanks(QStringView(text).sliced(space + 1)).toString();
    else if (space < 0 && isVerbWord(text))
        return std::nullopt;
    // A lone backtick both starts and ends the text; without the size test the slice would get a
    // negative length.
    if (text.size() > 2 && text.startsWith(u'`') && text.endsWith(u'`'))
        text = text.sliced(1, text.size() - 2);
    text = TextRules::trimmedBlanks(text).toString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString firstLine(const QString &text)
{
    // A text without a non-empty line falls back to the whole text, because first() needs a list
    // with an element.
    const QList<QStringView> pieces = TextRules::nonEmptyLines(text);
    return TextRules::trimmedBlanks(pieces.isEmpty() ? QStringView(text) : pieces.first()).toString();
}

// "3 files" as a whole text gives 3.
std::optional<qint64> filesCount(const QString &text)
{
    // Repeated spaces are skipped, so "3   files" counts too. "3 files changed" has three parts
    // and "1 file" the wrong word, so both give none.
    const QList<QStringView> pieces = QStringView(text).split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() != 2 || pieces.at(1) != u"files"_s)
        return std::nullopt;
    return TextRules::decimal(pieces.at(0));
}

// The first quoted part of a search subject, trying double quotes, single quotes and
// backticks in turn; the whole text when none quotes anything.
QString pattern(const QString &text)
{
    for (QChar mark : { QChar(u'"'), QChar(u'\''), QChar(u'`') }) {
        const QStringList pieces = text.split(mark);
        // A closed pair of marks gives at least three pieces: grep "foo" src splits into the part
        // before, foo and the part after. An unclosed mark gives two pieces, and an empty pair is
        // passed over for the next mark.
        if (pieces.size() >= 3 && !pieces.at(1).isEmpty())
            return pieces.at(1);
    }
    return text;
}

// Reading, editing, deleting and moving: a count of files, or the last path component.
Step path(const QString &verb, const std::optional<QString> &subject, const ConversationTool &tool)
{
    // Takes a closing note together with the blanks before it: "main.cpp (1-20)" becomes
    // "main.cpp". The blank is required, so "f(x)" stays whole.
    static const QRegularExpression note(u"\\s+\\([^)]*\\)$"_s, QRegularExpression::UseUnicodePropertiesOption);

    // A count in the summary wins over the title, so a call that covers several files is not named
    // after one of them.
    if (const std::optional<qint64> n = filesCount(CardToolLine::of(tool.summary, tool.status).subject))
        return counted(verb, *n);
    if (!subject)
        return verbOnly(verb + u' ' + Words::aFile.toString());
    if (const std::optional<qint64> n = filesCount(*subject))
        return counted(verb, *n);

    QString rest = *subject;
    const QRegularExpressionMatch match = note.match(rest);
    if (match.hasMatch())
        rest.remove(match.capturedStart(0), match.capturedLength(0));
    // Empty parts are skipped, so "src/lib/" gives "lib". A rest made of slashes alone has no
    // parts and is shown as it stands.
    const QStringList parts = rest.split(u'/', Qt::SkipEmptyParts);
    const QString last = parts.isEmpty() ? rest : parts.last();
    if (last.isEmpty())
        return verbOnly(verb + u' ' + Words::aFile.toString());
    return Step { verb, last };
}

Step fetchStep(const QString &subject)
{
    const QUrl url(subject, QUrl::StrictMode);
    // An absolute http or https address is shown by its host, without path or query. Other
    // subjects, such as the words "qt coroutines", are taken as what a web search looks for.
    if (url.isValid() && !url.isRelative() && url.scheme().startsWith(u"http"_s) && !url.host().isEmpty())
        return Step { Words::fetching.toString(), url.host() };
    return Step { Words::searchingWeb.toString(), firstLine(subject) };
}

// The step of the live calls of a turn; the list is never empty.
Step liveStep(const QList<ConversationTool> &live)
{
    // A group phrase needs all live calls to fit it: three reads give "Reading 3 files", an edit
    // with a move gives "Editing 2 files". A read with an edit falls through to the last call. The
    // number counts calls, so two reads of one file also show 2.
    if (live.size() > 1) {
        const auto allOf = [&live](const QStringList &kinds) {
            return std::all_of(
                live.cbegin(), live.cend(), [&kinds](const ConversationTool &t) { return kinds.contains(t.tool); });
        };
        if (allOf({ u"read"_s }))
            return counted(Words::reading.toString(), live.size());
        if (allOf({ u"edit"_s, u"write"_s, u"delete"_s, u"move"_s }))
            return counted(Words::editing.toString(), live.size());
    }
    return Step::of(live.last());
}

QString elapsedText(qint64 seconds)
{
    // Two units at most, the rest cut off: 125 gives "2m 5s", 3900 gives "1h 5m" and 3605 gives
    // "1h 0m". Hours are not folded into days, so 90000 gives "25h 0m".
    const qint64 s = std::max<qint64>(seconds, 0);
    if (s >= 3600)
        return QString::number(s / 3600) + u"h "_s + QString::number((s / 60) % 60) + u'm';
    if (s / 60 >= 1)
        return QString::number(s / 60) + u"m "_s + QString::number(s % 60) + u's';
    return QString::number(s) + u's';
}

} // namespace

QString CardActivity::Step::text() const
{
    return subject ? verb + u' ' + *subject : verb;
}

CardActivity::Step CardActivity::Step::of(const ConversationTool &tool)
{
    // This test comes before the kind is looked at: for a title TeamToolWords knows, the call's
    // summary is the whole phrase.
    if (TeamToolWords::name(tool.title))
        return verbOnly(tool.summary);

    const std::optional<QString> about = subjectOf(tool);
    const QString &kind = tool.tool;
    if (kind == u"execute"_s)
        return about ? Step { Words::running.toString(), firstLine(*about) }
                     : verbOnly(Words::runningCommand.toString());
    if (kind == u"edit"_s || kind == u"write"_s)
        return path(Words::editing.toString(), about, tool);
    if (kind == u"delete"_s)
        return path(Words::deleting.toString(), about, tool);
    if (kind == u"move"_s)
        return path(Words::moving.toString(), about, tool);
    if (kind == u"read"_s)
        return path(Words::reading.toString(), about, tool);
    if (kind == u"search"_s)
        return about ? Step { Words::searchingFor.toString(), firstLine(pattern(*about)) }
                     : verbOnly(Words::searching.toString());
    if (kind == u"fetch"_s)
        return about ? fetchStep(*about) : verbOnly(Words::fetchingPage.toString());
    if (kind == u"think"_s)
        return verbOnly(Words::thinking.toString());
    // Kinds without a branch above end here, so a new kind still gets a readable phrase.
    return about ? Step { Words::using_.toString(), firstLine(*about) } : verbOnly(Words::usingTool.toString());
}

std::optional<CardActivity> CardActivity::of(const ConversationModel &model)
{
    if (!std::holds_alternative<ConversationModel::Working>(model.status()))
        return std::nullopt;

    const QList<ConversationTool> tools = CardChanges::tools(model);
    QList<ConversationTool> live;
    // The order of the calls is kept, as liveStep describes the last one when no group phrase
    // fits.
    for (const ConversationTool &tool : tools) {
        if (tool.status == u"running"_s || tool.status == u"pending"_s)
            live.append(tool);
    }

    CardActivity activity;
    if (!live.isEmpty())
        activity.step = liveStep(live);
    else
        activity.step = verbOnly(model.streaming ? Words::writing.toString() : Words::thinking.toString());
    // Counted over all calls of the turn, not just the live ones, so the numbers stay when an edit
    // finishes.
    const CardChanges::Totals totals = CardChanges::changes(tools);
    activity.files = totals.files;
    activity.added = totals.added;
    activity.removed = totals.removed;
    activity.startedAt = model.turnStartedAt;
    return activity;
}

std::optional<QString> CardActivity::metrics(const QDateTime &now) const
{
    std::optional<QString> time;
    if (startedAt)
        time = elapsedSince(*startedAt, now);
    // The changes are none below one file and the time is none without a start; joined leaves out
    // what is none.
    return CardChanges::joined({ CardChanges::text({ files, added, removed }), time });
}

QString CardActivity::elapsed(double seconds)
{
    // NaN and negative durations read as none; an endless one stops at the largest count.
    if (!(seconds > 0))
        return elapsedText(0);
    // 2^63 is the first value past the qint64 range, and converting it would be undefined. The
    // largest qint64 has no exact double, so the limit is written as a power of two.
    if (seconds >= std::ldexp(1.0, 63))
        return elapsedText(std::numeric_limits<qint64>::max());
    return elapsedText(static_cast<qint64>(std::floor(seconds)));
}

QString CardActivity::elapsedSince(const QDateTime &start, const QDateTime &now)
{
    // Negative when now lies before the start. Division in C++ cuts towards zero, so -1500 ms
    // gives -1 with remainder -500; the correction makes it -2, which elapsedText shows as "0s".
    const qint64 ms = start.msecsTo(now);
    // Whole seconds rounded towards minus infinity.
    const qint64 s = ms / 1000 - ((ms % 1000 < 0) ? 1 : 0);
    return elapsedText(s);
}

} // namespace quenby
