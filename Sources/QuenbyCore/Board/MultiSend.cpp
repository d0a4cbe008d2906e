/*
 * Builds the labels for writing one message to several agents and the report shown afterwards. The
 * functions keep no state: each text follows from the counts, names and skip reasons passed in,
 * and outcome draws on ending for the skipped agents.
 */
#include "MultiSend.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::MultiSend {
namespace {

QStringList skipSentences(const QList<std::pair<QString, Skipped>> &skipped)
{
    QStringList sentences;
    for (const auto &[name, reason] : skipped)
        sentences.append(name + ending(reason));
    return sentences;
}

} // namespace

QString ending(Skipped reason)
{
    switch (reason) {
    case Skipped::working:
        return u" is working."_s;
    case Skipped::heldByTerminal:
        return u" is in the terminal."_s;
    case Skipped::offline:
        return u" isn't connected."_s;
    case Skipped::stopped:
        return u" is stopped."_s;
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new reason lacks its words.
    return {};
}

// Zero takes the plural form, "Message 0 agents".
QString button(int count)
{
    return count == 1 ? u"Message"_s : u"Message "_s + QString::number(count) + u" agents"_s;
}

QString to(const QStringList &names)
{
    if (names.size() == 1)
        return u"TO "_s + names.first().toUpper();
    return u"TO "_s + QString::number(names.size()) + u" AGENTS"_s;
}

QString placeholder(int count)
{
    return count == 1 ? u"Say it…"_s : u"Say it once, to each of them…"_s;
}

// Three gives "Send to all 3"; two has its own wording.
QString send(int count)
{
    if (count == 1)
        return u"Send"_s;
    if (count == 2)
        return u"Send to both"_s;
    return u"Send to all "_s + QString::number(count);
}

QString outcome(const QStringList &sent, const QStringList &queued,
    const QList<std::pair<QString, Skipped>> &skipped)
{
    if (!queued.isEmpty()) {
        const QString waiting = u"Queued for "_s + queued.join(u", "_s) + u" until "_s
            + (queued.size() == 1 ? u"it finishes"_s : u"they finish"_s) + u'.';
        // The inner call gets an empty queue, so it recurses once at most. One sent and "Ada"
        // queued gives "Sent. Queued for Ada until it finishes."
        if (!sent.isEmpty())
            return outcome(sent, {}, skipped) + u' ' + waiting;
        if (skipped.isEmpty())
            return waiting;
        // Only the skip sentences follow: the head would say "Not sent." of queued messages.
        // They are built apart rather than cut out of the full report, so a name that holds
        // those words is shown whole.
        return waiting + u' ' + skipSentences(skipped).join(u' ');
    }
    // With nobody skipped, a count of 0 here means all three lists were empty.
    if (skipped.isEmpty()) {
        switch (sent.size()) {
        case 0:
            return u"Nothing to send to."_s;
        case 1:
            return u"Sent."_s;
        case 2:
            return u"Sent to both."_s;
        default:
            return u"Sent to all "_s + QString::number(sent.size()) + u'.';
        }
    }
    QStringList sentences;
    // The total adds sent and skipped: two sent and "Ada" skipped as working gives "Sent to 2 of
    // 3. Ada is working."
    sentences.append(sent.isEmpty() ? u"Not sent."_s
                                    : u"Sent to "_s + QString::number(sent.size()) + u" of "_s
            + QString::number(sent.size() + skipped.size()) + u'.');
    sentences.append(skipSentences(skipped));
    return sentences.join(u' ');
}

} // namespace quenby::MultiSend
