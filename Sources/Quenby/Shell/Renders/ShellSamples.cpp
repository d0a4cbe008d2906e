/*
 * Builds a fixed agent conversation as a list of JSON lines, ready to feed to whatever reads the
 * conversation stream. Small builders nest into larger ones: finished JSON objects are embedded
 * raw in the state, in the event envelopes and in the models and usage lines. The order in
 * shellSampleLines() is the order of the story, and a running counter numbers the events as they
 * are appended. The list is built on the first call of conversation() and shared by reference
 * afterwards.
 */
#include "Shell/Renders/ShellSamples.h"

#include "Conversation/OrderedJSONWriter.h"

#include <QString>
#include <QStringList>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ShellSamples {
namespace {

// The approval the agent waits on; the state line and the approval event carry the same text.
QByteArray shellSampleApproval()
{
    // The id names the choice and the kind says what it does, so the two differ: "deny" has the
    // kind "reject_once".
    const auto option = [](const QString &id, const QString &label, const QString &kind) {
        return OrderedJSONWriter().string("id", id).string("label", label).string("kind", kind).finish();
    };
    // The id carries on from the tool events t1 to t3 in shellSampleLines(), so the approval
    // clashes with none of them.
    return OrderedJSONWriter()
        .string("id", u"t4"_s)
        .string("title", u"Install a browser for testing"_s)
        .string("detail", u"npx playwright install chromium"_s)
        .array("options",
            { option(u"once"_s, u"Allow once"_s, u"allow_once"_s),
                option(u"always"_s, u"Always allow"_s, u"allow_always"_s),
                option(u"deny"_s, u"Deny"_s, u"reject_once"_s) })
        .finish();
}

// The snapshot that opens the conversation: a turn still running, with the approval already
// pending. It must agree with the events that follow it, the last of which is that approval.
QByteArray shellSampleStateLine()
{
    const auto command = [](const QString &name, const QString &description) {
        return OrderedJSONWriter().string("name", name).string("description", description).finish();
    };
    // Nested objects go in through raw() as finished JSON; passed through string() they would be
    // text and not objects.
    const QByteArray state
        = OrderedJSONWriter()
              .integer("protocol", 1)
              .raw("agent", OrderedJSONWriter().string("id", u"codex"_s).string("name", u"Codex"_s).finish())
              .string("holder", u"chat"_s)
              .string("turn", u"running"_s)
              .raw("approval", shellSampleApproval())
              .array("commands",
                  { command(u"review"_s, u"Review the changes"_s), command(u"compact"_s, u"Compact the conversation"_s),
                      command(u"init"_s, u"Write an AGENTS.md"_s) })
              .integer("last", 9)
              .boolean("terminalResume", true)
              .finish();
    return OrderedJSONWriter().string("type", u"state"_s).raw("state", state).finish();
}

// Every event line has one shape: its number, the one time stamp, its kind, then its own
// members, so the eight lines cannot drift apart.
QByteArray shellSampleEventLine(qint64 n, const QString &kind, const std::function<void(OrderedJSONWriter &)> &members)
{
    // The shared head is written first and `members` then adds to the same writer, so a kind's own
    // members follow "kind". finish() must wait until `members` has returned.
    OrderedJSONWriter event;
    event.integer("n", n).string("at", u"2026-10-05T12:00:00.000Z"_s).string("kind", kind);
    members(event);
    return OrderedJSONWriter().string("type", u"event"_s).raw("event", event.finish()).finish();
}

QList<QByteArray> shellSampleLines()
{
    // Five entries joined by four line breaks; the empty one leaves a blank line between the
    // command and its results.
    const QString testOutput = QStringList { u"npm test -- checkout"_s, QString(), u"\u2713 312 passed"_s,
        u"\u2717 applies the coupon after tax"_s, u"\u2717 rounds the total to the cent"_s }
                                   .join(u'\n');
    // The reply is Markdown with bold text and a fenced "ts" block, so a view drawing it has both
    // to show. The fence must stand on a line of its own to open and close the block.
    const QString fence = u"```"_s;
    const QString reply
        = QStringList { u"Both failures came from rounding the coupon **before** tax. I fixed the order:"_s, QString(),
              fence + u"ts"_s, u"const total = round(applyCoupon(subtotal + tax, coupon))"_s, fence, QString(),
              u"and added a test for it. To check the payment page in a real browser, I need a test browser."_s }
              .join(u'\n');
    const QString ran = u"Ran the tests: 312 passed, 2 failed"_s;

    QList<QByteArray> lines { shellSampleStateLine() };
    qint64 n = 0;
    // Numbers count up before use, so the user's message is 1 and the approval 8. `members` runs
    // before the call returns, which is why the callers below may capture local strings by
    // reference.
    const auto event = [&lines, &n](const QString &kind, const std::function<void(OrderedJSONWriter &)> &members) {
        lines.append(shellSampleEventLine(++n, kind, members));
    };
    event(u"user"_s, [](OrderedJSONWriter &out) {
        out.string("text",
            u"Run the full test suite on the checkout flow and fix anything that fails. Don't touch the payment "
            u"provider code."_s);
    });
    event(u"turn"_s, [](OrderedJSONWriter &out) { out.string("state", u"started"_s); });
    event(u"message"_s, [](OrderedJSONWriter &out) {
        out.string("text", u"On it. I'll run the checkout tests first, then fix what breaks."_s);
    });
    event(u"tool"_s, [](OrderedJSONWriter &out) {
        out.string("id", u"t1"_s)
            .string("tool", u"read"_s)
            .string("title", u"Read files"_s)
            .string("status", u"done"_s)
            .string("summary", u"Read 41 files"_s)
            .string("detail", u"src/checkout/\u2026"_s);
    });
    event(u"tool"_s, [&ran, &testOutput](OrderedJSONWriter &out) {
        out.string("id", u"t2"_s)
            .string("tool", u"execute"_s)
            .string("title", ran)
            .string("status", u"failed"_s)
            .string("summary", ran)
            .string("detail", testOutput);
    });
    event(u"tool"_s, [](OrderedJSONWriter &out) {
        out.string("id", u"t3"_s)
            .string("tool", u"edit"_s)
            .string("title", u"Edit"_s)
            .string("status", u"done"_s)
            .string("summary", u"Edited 3 files +48 \u221212"_s);
    });
    event(u"message"_s, [&reply](OrderedJSONWriter &out) { out.string("text", reply); });
    // Last of the events, so the conversation ends while it waits for an answer.
    event(u"approval"_s, [](OrderedJSONWriter &out) { out.raw("approval", shellSampleApproval()); });

    const QByteArray model = OrderedJSONWriter()
                                 .string("id", u"gpt-5.5"_s)
                                 .string("name", u"GPT-5.5"_s)
                                 .string("description", QString())
                                 .finish();
    // "current" must repeat the id of a listed model, here the single one.
    lines.append(OrderedJSONWriter()
                     .string("type", u"models"_s)
                     .array("models", { model })
                     .string("current", u"gpt-5.5"_s)
                     .finish());
    // 93500 of 275000 is 34 percent of the context used.
    lines.append(OrderedJSONWriter()
                     .string("type", u"usage"_s)
                     .raw("context", OrderedJSONWriter().integer("used", 93500).integer("size", 275000).finish())
                     .finish());
    return lines;
}

} // namespace

const QList<QByteArray> &conversation()
{
    // A function's static is initialised once, even when threads race to the first call, and lives
    // until the program ends, so callers may keep the reference.
    static const QList<QByteArray> lines = shellSampleLines();
    return lines;
}

} // namespace quenby::ShellSamples
