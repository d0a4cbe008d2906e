/*
 * Turns a list of facts into candidate lines, longest first, and lets a FitOrFallback pick one for
 * the width on offer. One CardStats serves all candidates: picking a form only gives it other
 * props. setProps rebuilds the candidates and offers them again, and the size hints are the
 * container's own.
 */
#include "Shell/Marketplace/Kit/FittingStats.h"

#include "Shell/Kit/FitOrFallback.h"

#include <QHBoxLayout>

#include <cmath>

namespace quenby {

FittingStats::FittingStats(Props props, QWidget *parent)
    : QWidget(parent)
    , m_line(new CardStats({}))
{
    m_fit = new FitOrFallback(Qt::Horizontal, m_line, {});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_fit);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setProps(std::move(props));
}

QList<FittingStats::Choice> FittingStats::choices(const QList<CardStats::Fact> &parts)
{
    if (parts.isEmpty())
        return { Choice {} };
    // Facts a, b, c give "a b c", "a b" and a cut "a"; a lone fact gives "a" whole and then "a"
    // cut, so the last resort can always be shortened.
    QList<Choice> lines { Choice { parts, false } };
    if (parts.size() >= 2)
        lines.append(Choice { parts.first(parts.size() - 1), false });
    lines.append(Choice { parts.first(1), true });
    return lines;
}

void FittingStats::setProps(Props props)
{
    m_props = std::move(props);
    m_choices = choices(m_props.parts);
    offer();
}

void FittingStats::offer()
{
    // The line shows the first choice until the container has a width to decide with.
    m_line->setProps({ m_choices.first().parts, m_choices.first().cut });
    // The callbacks hold their own copy of the lines and the line's pointer, so a form index
    // always matches the list it was offered with, even after m_choices is replaced.
    const QList<Choice> lines = m_choices;
    CardStats *line = m_line;
    m_fit->setForms({
        .count = int(lines.size()),
        .ideal = [lines](int form, int) { return int(std::ceil(CardStats::naturalWidth(lines.at(form).parts))); },
        .show =
            [lines, line](int form) {
                line->setProps({ lines.at(form).parts, lines.at(form).cut });
            },
    });
    updateGeometry();
}

FittingStats::Choice FittingStats::shown() const
{
    // Read back from the line itself, so it tells what is really on show without keeping a chosen
    // index.
    return { m_line->props().parts, m_line->props().truncatesLast };
}

QSize FittingStats::sizeHint() const
{
    return m_fit->sizeHint();
}

QSize FittingStats::minimumSizeHint() const
{
    return m_fit->minimumSizeHint();
}

} // namespace quenby
