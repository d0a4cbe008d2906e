/*
 * Reads a file preview from JSON and sorts its content into text, image, none or unknown by the
 * word in "kind". The outer reader takes the file's own details and hands the "preview" member to
 * the content reader, which always yields one alternative, so callers need no error path.
 */
#include "FilesPreview.h"

#include "Files/PlatformFiles.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/Overloaded.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Standard Base64 with its padding and nothing else: a line break or any other character
// makes the whole text invalid rather than quietly skipped.
std::optional<QByteArray> previewImageData(const std::optional<QString> &text)
{
    // Qt's decoder accepts text without its padding, so the length is tested first: "QUI" has 3
    // characters and is refused, while "QUI=" has 4 and gives two bytes.
    if (!text || text->size() % 4 != 0)
        return std::nullopt;
    QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

} // namespace

QString FilesPreview::Content::kind() const
{
    // Each alternative needs its own lambda here; one added to the variant without it does not
    // compile.
    return std::visit(Overloaded {
                          [](const Text &) { return u"text"_s; },
                          [](const Image &) { return u"image"_s; },
                          [](const None &) { return u"none"_s; },
                          [](const Unknown &unknown) { return unknown.kind; },
                      },
        value);
}

bool FilesPreview::Content::isMarkdown() const
{
    const Text *text = std::get_if<Text>(&value);
    // An exact match: "text/markdown; charset=utf-8" does not count.
    return text && text->contentType == u"text/markdown"_s;
}

FilesPreview::Content FilesPreview::Content::fromJSON(const std::optional<JSONValue> &json)
{
    const JSONValue object = json.value_or(JSONValue());
    std::optional<QString> contentType = stringMember(object, u"contentType"_s);
    const QString kind = stringMember(object, u"kind"_s).value_or(QString());
    if (kind == u"text"_s) {
        if (std::optional<QString> text = stringMember(object, u"text"_s))
            return Content { Text { contentType.value_or(u"text/plain"_s), std::move(*text) } };
        // Text content without its text becomes None with no reason, so kind() then answers
        // "none", not "text".
        return Content { None { std::move(contentType), std::nullopt } };
    }
    if (kind == u"image"_s) {
        // Data that does not decode leaves only data empty; the image keeps its type and
        // dimensions.
        return Content { Image { contentType.value_or(u"image"_s), wholeMember(object, u"width"_s),
            wholeMember(object, u"height"_s), previewImageData(stringMember(object, u"data"_s)) } };
    }
    if (kind == u"none"_s)
        return Content { None { std::move(contentType), stringMember(object, u"why"_s) } };
    // The word is kept for kind() to return, but the content type is dropped.
    return Content { Unknown { kind } };
}

FilesPreview FilesPreview::fromJSON(const JSONValue &value)
{
    return FilesPreview { FilesSource::fromJSON(value.member(u"source"_s)), stringMember(value, u"path"_s).value_or(QString()),
        wholeMember(value, u"size"_s), PlatformFiles::dateMember(value, u"modified"_s),
        Content::fromJSON(value.member(u"preview"_s)) };
}

} // namespace quenby
