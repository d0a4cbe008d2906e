/*
 * Turns a format into its stored word and back; the way back searches all() through raw(), so a
 * format left out of all() could be written but not read.
 */
#include "Dictation/WritingFormat.h"

namespace quenby::WritingFormats {

QList<WritingFormat> all()
{
    return { WritingFormat::asSpoken, WritingFormat::readable, WritingFormat::markdown };
}

QString raw(WritingFormat format)
{
    switch (format) {
    case WritingFormat::asSpoken:
        return QStringLiteral("As spoken");
    case WritingFormat::readable:
        return QStringLiteral("Readable");
    case WritingFormat::markdown:
        return QStringLiteral("Markdown");
    }
    return {};
}

std::optional<WritingFormat> fromRaw(const QString &raw)
{
    for (const WritingFormat format : all()) {
        // Qualified because the parameter hides the function raw. The match is exact: "markdown"
        // gives none.
        if (WritingFormats::raw(format) == raw)
            return format;
    }
    return std::nullopt;
}

} // namespace quenby::WritingFormats
