#pragma once

#include "Conversation/ChatMarkdown.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextCharFormat>

namespace quenby {

// Turns a reply's styled spans into runs of text with character formats, ready for a text
// cursor to insert. Nothing here is ever read as markup: each run is inserted as plain text
// with its format, so "<b>x</b>" in a reply shows its angle brackets.
namespace ChatInline {

// Properties a run's format carries besides Qt's own, so a view can recolour its text from
// the theme when the appearance changes and open the right address when a link is clicked.
enum Property {
    // The WorkspaceTheme::Token (as an int) the run's text is drawn in; runs without it take
    // the colour of the block they sit in.
    colorToken = QTextFormat::UserProperty + 0x4C57,
    // The token of the run's background (code spans sit on a well).
    backgroundToken,
    // The QUrl the run links to, exactly as the agent wrote it.
    link,
};

struct Run
{
    QString text;
    QTextCharFormat format;

    friend bool operator==(const Run &, const Run &) = default;
};

// The text face: Lora one point larger when `serif`, otherwise Space Grotesk, at `weight`.
[[nodiscard]] QFont font(qreal size, QFont::Weight weight, bool serif);

// One run per span, in order: strike-through for the strike bit; Geist Mono 1.5 points
// smaller on a well for the code bit (semibold with the bold bit); bold and italic for their
// bits; links underlined in the accent colour. Every other run takes `font(size, weight,
// serif)`. Empty spans give no run.
[[nodiscard]] QList<Run> text(const QList<ChatMarkdown::Span> &spans, qreal size, QFont::Weight weight, bool serif);

// One run of `text` in `font`, in the block's colour.
[[nodiscard]] Run plain(const QString &text, const QFont &font);

} // namespace ChatInline
} // namespace quenby
