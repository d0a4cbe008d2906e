/*
 * Tracks each typed prompt until the agent echoes it. Prompts enter `waiting`, `take` moves them
 * all to `sending` as one text, and `apply` drops them on their echo or puts them back on a
 * refusal. Steers go to `handed` and leave it the same way, or through `settle` after a lost link.
 * `unsure` counts entries at the front of `handed`, so code that shortens `handed` must adjust it
 * too.
 */
#include "Presentation/PromptQueue.h"

#include "Conversation/ConversationEvent.h"
#include "Conversation/ConversationLine.h"
#include "Conversation/ConversationRefusal.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <variant>

namespace quenby {

// Also marks where prompts begin and end when an echo is matched, so joining and matching must
// share it.
const QString PromptQueue::separator = QStringLiteral("\n\n");

namespace {

// `count` must lie between 0 and the number of entries.
QString joinedPrompts(const QList<QString> &entries, qsizetype count)
{
    return QStringList(entries.begin(), entries.begin() + count).join(PromptQueue::separator);
}

// Where `entry` stands in `text` at or after `from` as a whole prompt of a joined text: at an
// end of the text or next to a separator on both sides. -1 when there is no such place.
qsizetype boundedPromptIndex(const QString &text, const QString &entry, qsizetype from)
{
    // Looking for "fix" in "fix it\n\nfix" passes over 0, where " it" follows, and returns 8.
    qsizetype at = text.indexOf(entry, from);
    while (at >= 0) {
        const qsizetype end = at + entry.size();
        const bool startBounded = at == 0 || QStringView(text).left(at).endsWith(PromptQueue::separator);
        const bool endBounded = end == text.size() || QStringView(text).mid(end).startsWith(PromptQueue::separator);
        if (startBounded && endBounded)
            return at;
        at = text.indexOf(entry, at + 1);
    }
    return -1;
}

} // namespace

bool PromptQueue::isEmpty() const
{
    return waiting.isEmpty() && sending.isEmpty();
}

bool PromptQueue::shows() const
{
    return !waiting.isEmpty() || !sending.isEmpty() || !handed.isEmpty();
}

bool PromptQueue::holds(const ConversationModel::Status &status) const
{
    return shows() || std::holds_alternative<ConversationModel::NeedsOK>(status)
        || std::holds_alternative<ConversationModel::Working>(status);
}

// A steer may not overtake prompts waiting or in flight, nor go out while earlier steers are in
// doubt.
bool PromptQueue::hands(const ConversationModel::Status &status, bool steers, const QString &text) const
{
    // Slash commands are for the agent's command reader, never part of a running turn.
    return steers && isEmpty() && unsure == 0 && std::holds_alternative<ConversationModel::Working>(status)
        && !text.trimmed().startsWith(u'/');
}

void PromptQueue::add(const QString &text)
{
    waiting.append(text);
}

void PromptQueue::hand(const QString &text)
{
    handed.append(text);
}

void PromptQueue::handFailed(const QString &text)
{
    // Searches from the newest, so of two equal steers the later one returns to the line.
    for (qsizetype index = handed.size() - 1; index >= 0; --index) {
        if (handed.at(index) == text) {
            removeHanded(index);
            waiting.prepend(text);
            return;
        }
    }
}

void PromptQueue::linkEnded()
{
    // Steers handed over later are appended behind these, so the count still marks the doubtful
    // ones.
    unsure = handed.size();
}

void PromptQueue::settle(const ConversationModel::Status &status)
{
    if (unsure <= 0 || !std::holds_alternative<ConversationModel::Idle>(status))
        return;
    QList<QString> doubtful = handed.mid(0, unsure);
    handed.remove(0, unsure);
    unsure = 0;
    // Doubtful steers go first: [a, b] before a waiting [c] gives [a, b, c].
    waiting = doubtful + waiting;
}

std::optional<QString> PromptQueue::take(bool canSend)
{
    // Refusing while something is in flight keeps it to one joined prompt at a time.
    if (!canSend || !sending.isEmpty() || waiting.isEmpty())
        return std::nullopt;
    sending = std::move(waiting);
    waiting.clear();
    return joinedPrompts(sending, sending.size());
}

void PromptQueue::bounced()
{
    waiting = sending + waiting;
    sending.clear();
}

std::optional<QString> PromptQueue::withdraw(qsizetype index)
{
    if (index < 0 || index >= waiting.size())
        return std::nullopt;
    return waiting.takeAt(index);
}

void PromptQueue::apply(const ConversationLine &line, qint64 seen)
{
    if (const auto *refusal = std::get_if<ConversationRefusal>(&line.payload)) {
        const QString &code = refusal->code;
        if (code.startsWith(QLatin1String("approval_")))
            return;
        if (code == QLatin1String("held_by_terminal")) {
            // Everything returns to the line, steers first, then the prompt in flight, then what
            // waited.
            waiting = handed + sending + waiting;
            sending.clear();
            handed.clear();
            unsure = 0;
            return;
        }
        // A refusal is put down to the prompt in flight first; steers are considered only when
        // there is none.
        if (!sending.isEmpty()) {
            bounced();
            return;
        }
        if (code == QLatin1String("turn_running") && !handed.isEmpty()) {
            const QString newest = handed.constLast();
            removeHanded(handed.size() - 1);
            waiting.prepend(newest);
        }
        return;
    }

    const auto *event = std::get_if<ConversationEvent>(&line.payload);
    // Events up to `seen` were applied before; reading a repeated echo could retire a second
    // steer.
    if (event == nullptr || event->number() <= seen)
        return;
    const auto *user = std::get_if<ConversationEvent::User>(&event->payload);
    if (user == nullptr)
        return;
    const QString &echo = user->text;
    const QString whole = joinedPrompts(sending, sending.size());

    // The echo may cover only the first prompts: with [a, b, c] in flight, "a\n\nb" leaves [c].
    if (sending.size() >= 2 && echo != whole) {
        for (qsizetype count = 1; count < sending.size(); ++count) {
            if (echo == joinedPrompts(sending, count)) {
                sending.remove(0, count);
                return;
            }
        }
    }
    if (sending.isEmpty()) {
        read(echo);
        return;
    }
    if (handed.isEmpty()) {
        // With no steer out, any echo can only be the prompt's, however the service worded it.
        sending.clear();
        return;
    }
    if (echo == whole)
        sending.clear();
    else
        read(echo);
}

// With `unsure` at 2, removing index 0 makes it 1, while removing index 2 leaves it alone.
void PromptQueue::removeHanded(qsizetype index)
{
    handed.removeAt(index);
    if (index < unsure)
        --unsure;
}

void PromptQueue::read(const QString &text)
{
    if (handed.isEmpty())
        return;
    if (const qsizetype exact = handed.indexOf(text); exact >= 0) {
        removeHanded(exact);
        return;
    }

    // The service may echo several steers joined into one text; retire each one found in order.
    QList<qsizetype> found;
    // The cursor moves past each match, so matches cannot overlap: [a, b, c] against "a\n\nc"
    // retires a and c and keeps b.
    qsizetype cursor = 0;
    for (qsizetype index = 0; index < handed.size() && cursor < text.size(); ++index) {
        const qsizetype at = boundedPromptIndex(text, handed.at(index), cursor);
        if (at < 0)
            continue;
        found.append(index);
        cursor = at + handed.at(index).size();
    }
    if (found.isEmpty()) {
        // Something reached the agent, and the oldest steer is the likeliest to have been it.
        removeHanded(0);
        return;
    }
    // Removing from the highest index down keeps the remaining indexes right.
    std::sort(found.begin(), found.end(), std::greater<>());
    for (const qsizetype index : found)
        removeHanded(index);
}

} // namespace quenby
