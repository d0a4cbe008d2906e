#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// How a dictated transcript is written out: as it was said, with a spoken list turned into a
// plain list, or as Markdown. Stored by its raw word.
enum class WritingFormat { asSpoken, readable, markdown };

namespace WritingFormats {

// Every format, in the order a person is offered them.
[[nodiscard]] QList<WritingFormat> all();
// "As spoken", "Readable", "Markdown".
[[nodiscard]] QString raw(WritingFormat format);
// None for a word that names no format.
[[nodiscard]] std::optional<WritingFormat> fromRaw(const QString &raw);

} // namespace WritingFormats

} // namespace quenby
