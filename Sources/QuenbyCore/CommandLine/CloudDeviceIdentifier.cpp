/*
 * Reads the stored identifier through a strict parser and, when none passes, creates and stores
 * one, so that later runs find the same UUID.
 */
#include "CloudDeviceIdentifier.h"

#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudDeviceIdentifier {

std::optional<QUuid> parse(const QString &text)
{
    // QUuid alone also takes braces, and answers the nil UUID for text it cannot read.
    static const QRegularExpression form(
        u"\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"_s);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

QUuid current(DefaultsStore &defaults)
{
    const QString name = key.toString();
    if (const std::optional<QString> stored = defaults.string(name)) {
        if (const std::optional<QUuid> identifier = parse(*stored))
            return *identifier;
    }
    const QUuid made = QUuid::createUuid();
    // Braces are left off because parse refuses them: a braced value would be replaced by a new
    // identifier on the next run.
    defaults.set(name, JSONValue(made.toString(QUuid::WithoutBraces).toLower()));
    return made;
}

} // namespace quenby::CloudDeviceIdentifier
