/*
 * Turns the feed's bytes into an UpdateItem: a bad version throws before the notes are looked at,
 * while bad notes only leave releaseNotes empty.
 */
#include "Updates/UpdateFeed.h"

#include "Support/DecodingError.h"
#include "Support/JsonRead.h"
#include "Updates/UpdateVersion.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::UpdateFeed {

UpdateItem decode(const QByteArray &bytes)
{
    const QJsonObject object = JsonRead::object(bytes);
    UpdateItem item;
    item.displayVersion = JsonRead::requiredString(object, u"version"_s);
    if (!UpdateVersion::numbers(item.displayVersion))
        throw DecodingError(u"version"_s, u"is not a release number"_s);
    if (const std::optional<QString> notes = JsonRead::optionalString(object, u"notes"_s)) {
        const QUrl address(*notes, QUrl::StrictMode);
        // QUrl folds the scheme to lower case, so "HTTPS" passes too; the host check drops
        // addresses such as "https:/page", which name no server.
        if (address.isValid() && address.scheme() == u"https"_s && !address.host().isEmpty())
            item.releaseNotes = address;
    }
    return item;
}

} // namespace quenby::UpdateFeed
