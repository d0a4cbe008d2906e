/*
 * Draws a centred sentence with an optional button beneath it on the theme's background. The
 * constructor builds the label, button and layout once, and setProps() then fills them, both at
 * first and on later changes.
 */
#include "Shell/Terminal/AgentShellNote.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int kNoteGap = 12;
constexpr qreal kLeadOpacity = 0.75;

QColor noteLeadInk()
{
    QColor ink = WorkspaceTheme::ink();
    // Scales the ink's own alpha instead of replacing it: an ink at 0.8 comes out at 0.6.
    ink.setAlphaF(float(ink.alphaF() * kLeadOpacity));
    return ink;
}

} // namespace

AgentShellNote::AgentShellNote(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"terminal-note"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_sentence = KitText::label({}, WorkspaceFont::font(m_props.size), &WorkspaceTheme::secondary, this);
    KitIdentity::setIdentifier(*m_sentence, u"terminal-note-text"_s);
    // Markup in the text is shown as typed instead of being read as rich text.
    m_sentence->setTextFormat(Qt::PlainText);
    m_sentence->setWordWrap(true);
    m_sentence->setAlignment(Qt::AlignCenter);
    m_button = new KitButton({ .title = {}, .style = KitButton::Style::outline, .size = KitButton::Size::sm }, this);
    KitIdentity::setIdentifier(*m_button, u"terminal-note-button"_s);

    using namespace KitLayout;
    // The sentence takes the width up to its widest and is centred there, so it wraps
    // within that width rather than at its own one-line size.
    Column({ Stretch {}, Row({ Stretch {}, Aligned { m_sentence, {}, 100 }, Stretch {} }),
               Aligned { m_button, Qt::AlignHCenter }, Stretch {} },
        kNoteGap, { 24, 24, 24, 24 })
        .attachTo(this);
    // Must come last, since it uses both m_sentence and m_button. The argument is taken by value,
    // so m_props is copied before it is assigned to.
    setProps(m_props);
}

void AgentShellNote::setProps(Props props)
{
    m_props = std::move(props);
    m_sentence->setText(m_props.text);
    m_sentence->setFont(WorkspaceFont::font(m_props.size));
    if (m_props.tone == Tone::lead)
        KitText::setColor(m_sentence, &noteLeadInk);
    else
        KitText::setColor(m_sentence, &WorkspaceTheme::secondary);
    // The label keeps its limit between calls, so props without a width must lift it with Qt's own
    // maximum, or an earlier, narrower limit would stay.
    if (m_props.maxWidth)
        m_sentence->setMaximumWidth(*m_props.maxWidth);
    else
        m_sentence->setMaximumWidth(QWIDGETSIZE_MAX);
    // Without a title the button is only hidden; it keeps its earlier title and action until props
    // with a button replace them.
    m_button->setVisible(m_props.button.has_value());
    if (m_props.button) {
        m_button->setProps({
            .title = *m_props.button,
            .style = KitButton::Style::outline,
            .size = KitButton::Size::sm,
            .action = m_props.action,
        });
    }
    update();
}

// Asks the theme for its colour at every paint, so no stored copy can go stale.
void AgentShellNote::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
}

} // namespace quenby
