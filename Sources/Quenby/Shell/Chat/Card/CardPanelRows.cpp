/*
 * Makes a board card's child widgets once and refills them from CardPanelFacts afterwards. New
 * props go through apply(), which fills the texts and the header, rebuilds the buttons if their
 * list changed and then calls applyShown(); a change of form calls applyShown() alone. That ends
 * in place(), which a resize also runs and which sets the rows' geometry by hand. The size hints
 * rest on idealHeight(), so it and place() must count the same row heights and gaps.
 */
#include "Shell/Chat/Card/CardPanelRows.h"

#include "Conversation/BoardTasks.h"
#include "Shell/Chat/Card/CardMetricsHeader.h"
#include "Shell/Chat/Markdown/ChatStyledText.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMeter.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/StateChip.h"
#include "Design/WorkspaceFont.h"

#include <QBoxLayout>
#include <QSpacerItem>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CardPanelRows::CardPanelRows(Props props, std::shared_ptr<SecondTicker> ticker, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    m_header = new QWidget(this);
    m_chip = new StateChip({}, m_header);
    m_waiting = new ChatStyledText({}, m_header);
    m_waiting->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_restarted
        = new KitBadge({ .text = u"Restarted"_s, .tone = KitBadge::Tone::warn, .glyph = std::nullopt }, m_header);
    m_meter = new KitMeter({ .fraction = std::nullopt, .fill = KitMeter::Fill::glow, .outlined = false }, m_header);
    m_meter->setFixedWidth(meterWidth);
    m_metrics = new CardMetricsHeader({}, std::move(ticker), m_header);
    {
        using namespace KitLayout;
        QBoxLayout *row = Row({ Aligned { m_chip, Qt::AlignVCenter }, Aligned { m_waiting, Qt::AlignVCenter },
                                  Aligned { m_restarted, Qt::AlignVCenter }, Aligned { m_meter, Qt::AlignVCenter },
                                  Aligned { m_metrics, Qt::AlignVCenter } },
            headerSpacing)
                              .attachTo(m_header);
        // At least 4 points of room before the trailing end, all the spare width besides.
        row->insertSpacerItem(3, new QSpacerItem(4, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    }
    m_header->setMinimumHeight(headerHeight);
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_task = new ChatStyledText({}, this);
    KitIdentity::setIdentifier(*m_task, u"card-task"_s);

    m_status = new QWidget(this);
    m_step = new ChatStyledText({}, m_status);
    m_step->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_line = new ChatStyledText({}, m_status);
    {
        using namespace KitLayout;
        Row({ m_step, m_line }).attachTo(m_status);
    }

    m_buttonRow = new QWidget(this);
    {
        using namespace KitLayout;
        m_buttonLayout = Row({ Stretch {} }, buttonSpacing).attachTo(m_buttonRow);
    }
    // The rows are placed by hand (place()): each at the height its form gives it, the
    // buttons at the bottom of whatever height is left.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Comes last because apply() writes to the widgets made above and, through place(), measures
    // and positions them.
    apply();
}

CardPanelRows::~CardPanelRows() = default;

void CardPanelRows::setProps(Props props)
{
    m_props = std::move(props);
    apply();
}

// A change of form leaves the props alone: only row visibility, the task's line limit and the
// geometry are worked out again.
void CardPanelRows::setShown(Shown shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    applyShown();
}

void CardPanelRows::apply()
{
    const CardPanelFacts &facts = m_props.facts;
    const BoardCardState &state = facts.state;
    const ConversationStyle &style = m_props.style;

    m_chip->setProps({ .chip = state.chip, .word = state.word, .size = style.body + 2 });

    const std::optional<QString> waiting = BoardTasks::waitingWords(m_props.waiting);
    m_waiting->setVisible(waiting.has_value());
    if (waiting) {
        m_waiting->setProps(
            { .runs = { { u"· "_s + *waiting, WorkspaceFont::font(style.small), WorkspaceTheme::Token::text3 } },
                .maxLines = 1 });
        KitIdentity::set(*m_waiting, u"card-waiting"_s, *waiting);
    }
    m_restarted->setVisible(state.restarted);

    m_meter->setVisible(facts.meterDue);
    // The strip is read on the strength of meterDue alone, so the facts may set meterDue only when
    // the state has a strip.
    if (facts.meterDue)
        m_meter->setProps({ .fraction = state.strip->progress, .fill = KitMeter::Fill::glow, .outlined = false });
    // The meter and the live metrics share the trailing end and are never shown together: a due
    // meter wins, and metrics with nothing in them stay hidden.
    const bool metrics = !facts.meterDue && facts.metrics && !CardMetricsHeader::empty(*facts.metrics);
    if (metrics)
        m_metrics->setProps({ .metrics = *facts.metrics, .style = style, .now = m_props.now });
    m_metrics->setVisible(metrics);

    const QFont lineFont = WorkspaceFont::font(style.body - 0.5);
    const QFont leadFont = WorkspaceFont::font(style.body - 0.5, QFont::DemiBold);
    // A task named "Build" with the text "fix the tests" reads "Build · fix the tests", the name
    // semibold in ink and the rest secondary. Without a name the text itself takes the ink colour,
    // so the row still has a leading part.
    if (facts.task) {
        QList<ChatStyledText::Run> runs;
        if (facts.task->name) {
            runs.append({ *facts.task->name, leadFont, WorkspaceTheme::Token::ink });
            runs.append({ u" · "_s, lineFont, WorkspaceTheme::Token::secondary });
        }
        runs.append({ facts.task->text, lineFont,
            facts.task->name ? WorkspaceTheme::Token::secondary : WorkspaceTheme::Token::ink });
        m_task->setProps({ .runs = std::move(runs), .maxLines = facts.taskLines(m_shown) });
    }

    if (facts.activity) {
        const CardActivity::Step &step = facts.activity->step;
        QList<ChatStyledText::Run> runs { { step.verb, lineFont, WorkspaceTheme::Token::secondary } };
        if (step.subject) {
            runs.append({ u" "_s, lineFont, WorkspaceTheme::Token::secondary });
            // The monospaced subject is set one point smaller than the words around it: with a
            // body size of 13 the verb is 12.5 and the subject 11.5.
            runs.append({ *step.subject, WorkspaceFont::mono(style.body - 1.5), WorkspaceTheme::Token::ink });
        }
        m_step->setProps({ .runs = std::move(runs), .maxLines = 1 });
        KitIdentity::set(*m_step, u"card-activity-step"_s, step.text());
    }
    // The step and the line share the status row, and exactly one of them is unhidden: the step
    // while there is an activity, otherwise the line. statusHeight() makes the same choice and has
    // to stay in step with this.
    m_step->setVisible(facts.activity.has_value());
    QList<ChatStyledText::Run> status;
    for (const CardPanelFacts::Part &part : facts.status())
        status.append({ part.text, part.lead ? leadFont : lineFont,
            part.lead ? WorkspaceTheme::Token::ink : WorkspaceTheme::Token::secondary });
    m_line->setProps({ .runs = std::move(status), .maxLines = facts.statusLines(facts.task.has_value()) });
    m_line->setVisible(!facts.activity);

    // The buttons must be in place before applyShown(), since place() takes the button row's
    // height from its size hint.
    applyButtons();
    applyShown();
    updateGeometry();
}

void CardPanelRows::applyButtons()
{
    const QList<CardPanelFacts::Button> wanted = m_props.facts.buttons();
    // An unchanged list keeps the existing buttons, so a props update does not take away one that
    // has the focus or is being pressed.
    if (m_buttonsMade && wanted == m_madeButtons)
        return;
    for (KitButton *button : std::as_const(m_buttonList))
        delete button;
    m_buttonList.clear();
    int index = 0;
    for (const CardPanelFacts::Button &made : wanted) {
        // Copied for the lambda, because `made` refers into a list that is gone when this function
        // returns.
        const BoardCardState::Action action = made.action;
        auto *button
            = new KitButton({ .title = made.title,
                                .glyph = std::nullopt,
                                .style = made.destructive ? KitButton::Style::destructive : KitButton::Style::ink,
                                .size = KitButton::Size::sm,
                                .look = std::nullopt,
                                .wide = false,
                                .action =
                                    [this, action] {
                                        // The callback is looked up at the click and not when the
                                        // button is made. New props with another `act` therefore
                                        // work on buttons that were kept, and an empty one makes
                                        // the click do nothing.
                                        if (m_props.act)
                                            m_props.act(action);
                                    } },
                m_buttonRow);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Through an outset item, so the row spaces the capsules and not their focus rings.
        auto *item = new KitOutsetItem(button);
        item->setAlignment(Qt::AlignVCenter);
        // Counting up from 0 keeps the buttons in their listed order and ahead of the stretch the
        // row was made with, which stays last.
        m_buttonLayout->insertItem(index++, item);
        // A child made after its parent was shown stays hidden unless told otherwise.
        button->show();
        m_buttonList.append(button);
    }
    m_madeButtons = wanted;
    m_buttonsMade = true;
}

void CardPanelRows::applyShown()
{
    const CardPanelFacts &facts = m_props.facts;
    const bool any = m_shown != Shown::empty;
    m_header->setVisible(any);
    // The line limit depends on the form, so the runs the widget already holds are set again with
    // the new limit; this saves building them anew when only the form changed.
    if (facts.task)
        m_task->setProps({ .runs = m_task->props().runs, .maxLines = facts.taskLines(m_shown) });
    m_buttonRow->setVisible(facts.showsButtons(m_shown));
    // The task and status rows show as place() finds room for them.
    place();
    updateGeometry();
}

void CardPanelRows::place()
{
    const CardPanelFacts &facts = m_props.facts;
    const int width = this->width();
    int top = 0;
    // With a header 22 high the next row starts at 26. A row that is not shown never gets here, so
    // it leaves no gap behind.
    const auto stack = [&top, width](QWidget *row, int height) {
        row->setGeometry(0, top, width, height);
        top += height + rowSpacing;
    };
    // Each row takes its own height; what the room cannot hold runs past the bottom, where
    // the panel clips it.
    const auto put = [&](QWidget *row, bool shows, int height) {
        row->setVisible(shows);
        if (shows)
            stack(row, height);
    };
    // The header was already hidden by applyShown(); the task and status rows are shown and hidden
    // only in place(), so the empty form has to hide them before leaving.
    if (m_shown == Shown::empty) {
        m_task->setVisible(false);
        m_status->setVisible(false);
        return;
    }
    stack(m_header, std::max(headerHeight, m_header->sizeHint().height()));
    put(m_task, facts.showsTask(m_shown), facts.task ? m_task->heightFor(width, facts.taskLines(m_shown)) : 0);
    put(m_status, facts.showsStatus(m_shown), statusHeight(width));
    if (facts.showsButtons(m_shown)) {
        const int height = m_buttonRow->sizeHint().height();
        // With 100 points of height, 24 of buttons and the rows above ending at 52, the buttons
        // sit at 76. With only 60 points they stay at 52 and run over the bottom, so they never
        // cover the rows above.
        m_buttonRow->setGeometry(0, std::max(top, this->height() - height), width, height);
    }
}

void CardPanelRows::resizeEvent(QResizeEvent *)
{
    place();
}

QSize CardPanelRows::sizeHint() const
{
    // Until the widget has been given a size its width is just Qt's default, and wrapping to that
    // would give a meaningless height. The header's natural width stands in until then.
    const int width = testAttribute(Qt::WA_Resized) && this->width() > 0 ? this->width() : m_header->sizeHint().width();
    return QSize(width, idealHeight(m_shown, width));
}

QSize CardPanelRows::minimumSizeHint() const
{
    // Lets the parent make the panel smaller than its rows; place() copes by letting them run past
    // the bottom.
    return QSize(0, 0);
}

bool CardPanelRows::hasHeightForWidth() const
{
    return true;
}

int CardPanelRows::heightForWidth(int width) const
{
    return idealHeight(m_shown, width);
}

int CardPanelRows::statusHeight(int width) const
{
    const CardPanelFacts &facts = m_props.facts;
    if (facts.activity)
        return m_step->sizeHint().height();
    return m_line->heightFor(width, facts.statusLines(facts.task.has_value()));
}

// Works from the `shown` passed in and not from m_shown, and changes nothing, so forms can be
// compared before one is chosen. With rows of 22, 16, 16 and 24 it gives 22 + 20 + 20 + 28 = 90;
// at that height place() puts the buttons at 66, right after the gap below the status row.
int CardPanelRows::idealHeight(Shown shown, int width) const
{
    if (shown == Shown::empty)
        return 0;
    const CardPanelFacts &facts = m_props.facts;
    int height = std::max(headerHeight, m_header->sizeHint().height());
    if (facts.showsTask(shown))
        height += rowSpacing + m_task->heightFor(width, facts.taskLines(shown));
    if (facts.showsStatus(shown))
        height += rowSpacing + statusHeight(width);
    if (facts.showsButtons(shown))
        height += rowSpacing + m_buttonRow->sizeHint().height();
    return height;
}

} // namespace quenby
