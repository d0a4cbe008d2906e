/*
 * Shows what an agent is doing and for how long, as a mark, a step text and an elapsed text in one
 * row. New props go through apply(), which sets the three parts and then decides whether the line
 * needs the ticker's beat. A beat, a show event or new props lead to refreshElapsed(), which also
 * renews the spoken label. A fixed time in the props keeps the beat out.
 */
#include "Shell/Chat/WorkingLine.h"

#include "Shell/Chat/Markdown/ChatStyledText.h"
#include "Shell/Chat/SecondTicker.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitWorkingMark.h"
#include "Design/WorkspaceFont.h"

#include <QSizePolicy>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

WorkingLine::WorkingLine(Props props, QWidget *parent)
    : WorkingLine(std::move(props), SecondTicker::shared(), parent)
{ }

WorkingLine::WorkingLine(Props props, std::shared_ptr<SecondTicker> ticker, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_ticker(std::move(ticker))
{
    m_mark = new KitWorkingMark({}, m_ticker->clock(), this);
    m_step = new ChatStyledText({ .runs = {}, .maxLines = 1 }, this);
    m_elapsed = new ChatStyledText({ .runs = {}, .maxLines = 1 }, this);
    // The line reads as one element: its words are said once, by the line.
    KitDecoration::hide(*m_step);
    KitDecoration::hide(*m_elapsed);
    // The elapsed time keeps its natural width; the step gives way first.
    m_elapsed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_step->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    KitAccessibility::text(*this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    using namespace KitLayout;
    // Leftover width stays after the time, which follows the step.
    Row({ Aligned { m_mark, Qt::AlignVCenter }, Aligned { m_step, Qt::AlignVCenter },
            Aligned { m_elapsed, Qt::AlignVCenter }, Stretch {} },
        spacing)
        .attachTo(this);

    // The connection stands whether or not the line has joined the ticker. Under a fixed time the
    // slot drops the beat, or the elapsed text would move away from that time.
    connect(m_ticker.get(), &SecondTicker::ticked, this, [this](const QDateTime &now) {
        if (!m_props.now)
            refreshElapsed(now);
    });
    apply();
}

WorkingLine::~WorkingLine()
{
    // The ticker is shared and can outlive the line, so the line has to withdraw its pointer
    // before it is gone.
    m_ticker->leave(this);
}

void WorkingLine::setProps(Props props)
{
    if (props == m_props)
        return;
    m_props = std::move(props);
    apply();
}

QString WorkingLine::stepText() const
{
    return m_props.activity.step.text();
}

std::optional<QString> WorkingLine::elapsedText() const
{
    return m_elapsedText;
}

std::optional<QString> WorkingLine::elapsed(const CardActivity &activity, const QDateTime &now)
{
    if (!activity.startedAt)
        return std::nullopt;
    return CardActivity::elapsedSince(*activity.startedAt, now);
}

bool WorkingLine::ticking() const
{
    return m_ticker->joined(this);
}

void WorkingLine::apply()
{
    const ConversationStyle &style = m_props.style;
    const CardActivity::Step &step = m_props.activity.step;
    // Sizes follow the style's body size: a body of 13 gives a mark of 19, a verb at 12.5 and a
    // mono subject at 11.5.
    m_mark->setProps(
        { .size = style.body + 6, .still = m_props.now ? std::optional<double>(stillPhase) : std::nullopt });

    QList<ChatStyledText::Run> runs {
        { step.verb, WorkspaceFont::font(style.body - 0.5), WorkspaceTheme::Token::secondary },
    };
    if (step.subject) {
        runs.append({ u" "_s, WorkspaceFont::font(style.body - 0.5), WorkspaceTheme::Token::secondary });
        runs.append({ *step.subject, WorkspaceFont::mono(style.body - 1.5), WorkspaceTheme::Token::ink });
    }
    m_step->setProps({ .runs = std::move(runs), .maxLines = 1 });

    refreshElapsed(m_props.now.value_or(m_ticker->now()));
    followTicker();
}

void WorkingLine::refreshElapsed(const QDateTime &now)
{
    // Worked out anew from the start each time, not counted up, so a late or missed beat leaves no
    // lasting error.
    m_elapsedText = elapsed(m_props.activity, now);
    m_elapsed->setVisible(m_elapsedText.has_value());
    m_elapsed->setProps({ .runs = { { m_elapsedText.value_or(QString()), WorkspaceFont::mono(m_props.style.small),
                              WorkspaceTheme::Token::text3 } },
        .maxLines = 1 });
    QString label = stepText();
    if (m_elapsedText)
        label += u", "_s + *m_elapsedText;
    KitIdentity::set(*this, u"chat-working"_s, label);
}

void WorkingLine::followTicker()
{
    // Reached after new props as well as on show and hide, so join() and leave() are also called
    // when the line is already in or already out.
    if (m_shown && m_props.activity.startedAt && !m_props.now)
        m_ticker->join(this);
    else
        m_ticker->leave(this);
}

void WorkingLine::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_shown = true;
    // Time went by unseen while it was hidden.
    if (!m_props.now)
        refreshElapsed(m_ticker->now());
    followTicker();
}

void WorkingLine::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_shown = false;
    followTicker();
}

} // namespace quenby
