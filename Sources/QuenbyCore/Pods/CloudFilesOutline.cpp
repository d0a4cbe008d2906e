/*
 * Supplies what the file list needs around its entries: the sort columns and their stored text,
 * the Kind column, back and forward history, the parent folder and the data of a drag. History
 * keeps the current place outside its two stacks, and each step moves one place between them.
 * DragPayload writes and reads the same JSON object, so its two methods must keep the same keys.
 */
#include "CloudFilesOutline.h"

#include "Pods/CloudFiles.h"

#include "Support/DecodingError.h"
#include "Support/JsonBytes.h"
#include "Support/JsonRead.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QMimeType>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudFiles {
namespace {

// The extension as the file manager reads it: after the last ".", none for a name whose only
// "." leads it.
QString outlineExtension(const QString &name)
{
    // The dot itself is dropped. "notes." therefore has an empty extension and ends up as a plain
    // "Document" in kind.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.sliced(dot + 1) : QString();
}

// The description of the plain-data type the MIME database registers for `extension`; this
// stands in for the type registry a Kind column reads elsewhere.
std::optional<QString> outlineTypeDescription(const QString &extension)
{
    static const QString data = u"application/octet-stream"_s;
    const QMimeDatabase database;
    // The database matches whole file names, so a made-up one carries the extension. The first
    // match that is generic data, or inherits from it, and has a description wins.
    for (const QMimeType &type : database.mimeTypesForFileName(u"file."_s + extension)) {
        if ((type.name() == data || type.inherits(data)) && !type.comment().isEmpty())
            return type.comment();
    }
    return std::nullopt;
}

} // namespace

const QList<SortKey> &allSortKeys()
{
    // sortKey searches this list, so a new key that is missing here could be written by raw but
    // not read back.
    static const QList<SortKey> keys { SortKey::name, SortKey::modified, SortKey::size, SortKey::kind };
    return keys;
}

QString raw(SortKey key)
{
    switch (key) {
    case SortKey::name:
        return u"name"_s;
    case SortKey::modified:
        return u"modified"_s;
    case SortKey::size:
        return u"size"_s;
    case SortKey::kind:
        return u"kind"_s;
    }
    return QString();
}

std::optional<SortKey> sortKey(const QString &text)
{
    for (const SortKey key : allSortKeys()) {
        if (raw(key) == text)
            return key;
    }
    return std::nullopt;
}

QString kind(const QString &name, bool isDirectory, bool isLink)
{
    // The order decides: a link to a folder is an "Alias", and a folder named "photos.zip" is a
    // "Folder" because its extension is not looked at.
    if (isLink)
        return u"Alias"_s;
    if (isDirectory)
        return u"Folder"_s;
    if (const QString extension = outlineExtension(name); !extension.isEmpty()) {
        if (std::optional<QString> description = outlineTypeDescription(extension))
            return *description;
    }
    return u"Document"_s;
}

size_t qHash(const Place &place, size_t seed) noexcept
{
    return qHashMulti(seed, place.location, place.directory);
}

void History::visit(const Place &place)
{
    // Visiting the current place again changes nothing, so the forward stack survives it.
    if (place == m_current)
        return;
    m_back.append(std::exchange(m_current, place));
    m_forward.clear();
}

std::optional<Place> History::goBack()
{
    if (m_back.isEmpty())
        return std::nullopt;
    // The exchange stores the new place and hands back the old one. After visits to B and C from
    // A, going back leaves A on the back stack, B current and C on the forward stack.
    m_forward.append(std::exchange(m_current, m_back.takeLast()));
    return m_current;
}

std::optional<Place> History::goForward()
{
    if (m_forward.isEmpty())
        return std::nullopt;
    m_back.append(std::exchange(m_current, m_forward.takeLast()));
    return m_current;
}

std::optional<QString> enclosing(const QString &directory, const CloudFileLocation &)
{
    if (directory == home() || !directory.startsWith(home() + u'/'))
        return std::nullopt;
    QStringView path = directory;
    // Trailing slashes go first, or the last slash would cut off nothing but an empty piece.
    // "/home/larkwell/a//b/" loses its end slash, then "b", then the doubled slash, and gives
    // "/home/larkwell/a".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    path = path.first(path.lastIndexOf(u'/'));
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path.isEmpty() ? u"/"_s : path.toString();
}

const QString DragPayload::type = u"application/x-com.ostwyn.larkwell.cloud-files"_s;

QByteArray DragPayload::data() const
{
    const QJsonObject object {
        { u"location"_s, location.encode() },
        { u"paths"_s, QJsonArray::fromStringList(paths) },
    };
    return JsonBytes::write(QJsonDocument(object), QJsonDocument::Compact);
}

std::optional<DragPayload> DragPayload::fromData(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = JsonBytes::read(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A missing key or a wrong type surfaces as DecodingError from the readers and becomes an
    // absent payload, the same answer as for bytes that are not a JSON object.
    try {
        const QJsonObject location = JsonRead::requiredObject(object, u"location"_s);
        return DragPayload { JsonRead::nested(u"location"_s, [&] { return CloudFileLocation::decode(location); }),
            JsonRead::requiredStringList(object, u"paths"_s) };
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace quenby::CloudFiles
