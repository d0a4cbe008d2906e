/*
 * Builds single JSON objects with OrderedJSONWriter, adding the members in the order they are to
 * appear.
 */
#include "Shell/Chat/Renders/ChatCheckLines.h"

#include "Conversation/OrderedJSONWriter.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::ChatCheckLines {

QByteArray event(qint64 n, const QString &kind, const QString &text)
{
    // Finished first because raw() takes it as ready JSON; passed through string() it would become
    // quoted text instead of a nested object.
    const QByteArray body = OrderedJSONWriter()
                                .integer("n", n)
                                .string("at", stamp.toString())
                                .string("kind", kind)
                                .string("text", text)
                                .finish();
    return OrderedJSONWriter().string("type", u"event"_s).raw("event", body).finish();
}

QByteArray delta(const QString &text)
{
    return OrderedJSONWriter().string("type", u"delta"_s).string("kind", u"message"_s).string("text", text).finish();
}

} // namespace quenby::ChatCheckLines
