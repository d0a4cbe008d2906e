/*
 * Maps Markdown spans to text runs that carry their look in a character format. text picks a face
 * for each span, passes it to plain for the base format, then adds theme tokens, strike-through
 * and link properties on top. Colours are stored as tokens rather than as values, which leaves
 * their resolution to the view that shows the runs.
 */
#include "Shell/Chat/Markdown/ChatInline.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QVariant>

namespace quenby::ChatInline {

namespace {

using Style = ChatMarkdown::Span::Style;

// The shipped faces stop at semibold, so "bold" over a regular base is the semibold face and
// over a semibold heading stays semibold rather than falling back to a synthesised weight.
QFont::Weight inlineBoldWeight(QFont::Weight base)
{
    return base >= QFont::DemiBold ? QFont::Bold : QFont::DemiBold;
}

} // namespace

QFont font(qreal size, QFont::Weight weight, bool serif)
{
    return serif ? WorkspaceFont::display(size + 1, weight) : WorkspaceFont::font(size, weight);
}

Run plain(const QString &text, const QFont &font)
{
    Run run { text, {} };
    // FontPropertiesAll writes the font's underline and strike-out too, so those set for a span
    // must come after this call.
    run.format.setFont(font, QTextCharFormat::FontPropertiesAll);
    return run;
}

QList<Run> text(const QList<ChatMarkdown::Span> &spans, qreal size, QFont::Weight weight, bool serif)
{
    QList<Run> runs;
    runs.reserve(spans.size());
    for (const ChatMarkdown::Span &span : spans) {
        if (span.text.isEmpty())
            continue;
        const bool bold = span.style.contains(Style::bold);
        QFont face;
        // Code keeps the mono face whatever weight and serif say: at size 14 it is 12.5 points,
        // semibold only with the bold bit.
        if (span.style.contains(Style::code))
            face = WorkspaceFont::mono(size - 1.5, bold ? QFont::DemiBold : QFont::Normal);
        else
            face = font(size, bold ? inlineBoldWeight(weight) : weight, serif);
        // Set on the face before plain copies the font into the format; later changes to face
        // would not reach the run.
        if (span.style.contains(Style::italic))
            face.setItalic(true);
        Run run = plain(span.text, face);
        if (span.style.contains(Style::code))
            run.format.setProperty(backgroundToken, int(WorkspaceTheme::Token::well));
        if (span.style.contains(Style::strike))
            run.format.setFontStrikeOut(true);
        if (span.link) {
            run.format.setProperty(colorToken, int(WorkspaceTheme::Token::accent));
            run.format.setProperty(link, *span.link);
            run.format.setFontUnderline(true);
            run.format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        }
        runs.append(std::move(run));
    }
    return runs;
}

} // namespace quenby::ChatInline
