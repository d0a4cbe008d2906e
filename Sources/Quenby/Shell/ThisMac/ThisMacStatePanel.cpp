/*
 * Shows one `Props` value as a column of text, steps and notes with a row of buttons below. The
 * constructor builds the fixed parts and calls apply(nullptr); setProps() stores new props and
 * calls apply() with the old ones. Text parts are rewritten only when their field changed, but
 * drawButtons() runs each time, because the buttons carry callbacks and bindings that may be new.
 * The two labels beside the buttons outlive the wrapping row they sit in, so drawButtons() moves
 * them out before it deletes that row.
 */
#include "Shell/ThisMac/ThisMacStatePanel.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPanel.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/StepList.h"
#include "Shell/Library/WrapLayout.h"
#include "Shell/ThisMac/ThisMacActionButton.h"
#include "Shell/ThisMac/WrapRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Unlike the title, which is made directly with KitText, these lines wrap, so long text grows
// downwards within the panel's width.
QLabel *thisMacPanelLine(const QFont &font, KitText::Token color, QWidget *parent)
{
    QLabel *label = KitText::label(QString(), font, std::move(color), parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QList<StepList::Step> thisMacPanelSteps(const QList<ThisMacStatus::Step> &steps)
{
    QList<StepList::Step> list;
    for (qsizetype index = 0; index < steps.size(); ++index) {
        const ThisMacStatus::Step &step = steps[index];
        // Anything that is neither done nor now counts as later.
        const auto state = step.state == ThisMacStatus::Step::State::done ? StepList::Step::State::done
            : step.state == ThisMacStatus::Step::State::now               ? StepList::Step::State::now
                                                                          : StepList::Step::State::later;
        // The id is the step's position, so the step at position 2 has id 2 in each list, even
        // when its title changes.
        list.append({ .id = int(index),
            .title = step.title,
            .detail = step.detail,
            .state = state,
            .progress = step.progress });
    }
    return list;
}

} // namespace

ThisMacStatePanel::ThisMacStatePanel(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);

    m_title = KitText::label(QString(), WorkspaceFont::font(14.5, QFont::Bold), &WorkspaceTheme::ink, content);
    m_headline = thisMacPanelLine(WorkspaceFont::font(12.5), &WorkspaceTheme::secondary, content);
    m_detail = thisMacPanelLine(WorkspaceFont::font(12.5), &WorkspaceTheme::secondary, content);
    m_steps = new StepList({ .size = 13.5, .meterInset = 0 }, content);
    m_notes = new QWidget(content);
    m_notesColumn = new QVBoxLayout(m_notes);
    m_notesColumn->setContentsMargins(0, 0, 0, 0);
    m_notesColumn->setSpacing(spacing);
    m_failure = thisMacPanelLine(WorkspaceFont::font(12.5), &WorkspaceTheme::bad, content);

    m_row = new QWidget(content);
    m_rowLayout = new QVBoxLayout(m_row);
    // The row keeps 4 more from the part above it than the parts keep from each other.
    m_rowLayout->setContentsMargins(0, 4, 0, 0);
    m_rowLayout->setSpacing(0);
    // These two labels have no layout yet. The first drawButtons(), run by apply(nullptr) below,
    // puts them in the wrapping row.
    m_actionNote = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::text3, m_row);
    m_working = KitText::label(QString(), WorkspaceFont::font(12.5), &WorkspaceTheme::secondary, m_row);

    for (QWidget *part :
        { static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_headline), static_cast<QWidget *>(m_detail),
            static_cast<QWidget *>(m_steps), m_notes, static_cast<QWidget *>(m_failure), m_row })
        column->addWidget(part);

    m_panel = new KitPanel({ .padding = QMargins(padding, padding, padding, padding) }, content, this);
    m_panel->setMaximumWidth(maximumWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_panel);
    setMaximumWidth(maximumWidth);
    // Runs after all the parts exist. `m_wrap` is still null here, so drawButtons() makes the row
    // even when there are no actions.
    apply(nullptr);
}

std::optional<QString> ThisMacStatePanel::workingWords(const std::optional<ThisMacModel::Working> &working)
{
    if (!working)
        return std::nullopt;
    switch (*working) {
    case ThisMacModel::Working::settingUp:
        return u"Setting up…"_s;
    case ThisMacModel::Working::restarting:
        return u"Restarting Larkwell’s agent service…"_s;
    case ThisMacModel::Working::connecting:
        return u"Connecting this computer…"_s;
    case ThisMacModel::Working::disconnecting:
        return u"Disconnecting…"_s;
    // Adopting has no words, yet `working` is still set, so the buttons are told that work is
    // under way while the row says nothing about it.
    case ThisMacModel::Working::adopting:
        return std::nullopt;
    }
    return std::nullopt;
}

QString ThisMacStatePanel::actionIdentifier(qsizetype position)
{
    return position == 0 ? u"this-mac-action"_s : u"this-mac-action-"_s + QString::number(position);
}

void ThisMacStatePanel::setProps(Props props)
{
    // There is no early return for equal props: two std::function values cannot be compared, so a
    // new callback would go unnoticed. apply() compares the fields that can be.
    const Props before = std::exchange(m_props, std::move(props));
    apply(&before);
}

void ThisMacStatePanel::apply(const Props *before)
{
    const ThisMacStatus &status = m_props.status;
    if (!before || before->status.title != status.title)
        m_title->setText(status.title);
    if (!before || before->status.headline != status.headline)
        m_headline->setText(status.headline);
    // A missing detail hides the label, so it takes no room in the column.
    if (!before || before->status.detail != status.detail) {
        m_detail->setText(status.detail.value_or(QString()));
        m_detail->setVisible(status.detail.has_value());
    }
    if (!before || before->status.steps != status.steps) {
        // The props are replaced as a whole, so the size and the inset from the constructor are
        // given again; left out, they would fall back to their defaults.
        m_steps->setProps({ .steps = thisMacPanelSteps(status.steps), .size = 13.5, .meterInset = 0 });
        m_steps->setVisible(!status.steps.isEmpty());
    }
    if (!before || before->status.notes != status.notes)
        drawNotes();
    if (!before || before->failure != m_props.failure) {
        m_failure->setText(m_props.failure.value_or(QString()));
        m_failure->setVisible(m_props.failure.has_value());
    }
    // Has to come before the setVisible() calls below: a rebuild gives the two labels new parents,
    // and setParent() hides a widget.
    drawButtons();
    const std::optional<QString> words = workingWords(m_props.working);
    m_actionNote->setText(status.actionNote.value_or(QString()));
    m_actionNote->setVisible(status.actionNote.has_value());
    m_working->setText(words.value_or(QString()));
    m_working->setVisible(words.has_value());
    // An action note alone does not bring up the row; it takes at least one action or some words
    // of work.
    m_row->setVisible(!status.actions.isEmpty() || words.has_value());
}

void ThisMacStatePanel::drawNotes()
{
    // takeAt() takes the item out of the layout but leaves its widget alive as a child of
    // `m_notes`, so both are deleted. The loop ends when the layout is empty and takeAt() gives
    // null.
    while (QLayoutItem *item = m_notesColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &note : m_props.status.notes) {
        QLabel *line = thisMacPanelLine(WorkspaceFont::font(12.5), &WorkspaceTheme::secondary, m_notes);
        line->setText(note);
        m_notesColumn->addWidget(line);
    }
    m_notes->setVisible(!m_props.status.notes.isEmpty());
}

void ThisMacStatePanel::drawButtons()
{
    const QList<ThisMacStatus::Action> &actions = m_props.status.actions;
    // Buttons are kept only if the same actions come in the same order: two actions that trade
    // places cause a rebuild, while a new account or callback does not. The size test comes first,
    // so the loop never reads past the end of `m_buttons`.
    bool same = m_wrap && actions.size() == m_buttons.size();
    for (qsizetype index = 0; same && index < actions.size(); ++index)
        same = m_buttons[index]->props().action == actions[index];
    if (!same) {
        // The words stay; the buttons and the row that wraps them are made anew.
        m_actionNote->setParent(m_row);
        // Both labels are children of the old row once they were added to it, and would be deleted
        // with it if they stayed there.
        m_working->setParent(m_row);
        delete m_wrap;
        // The buttons were children of the deleted row, so these pointers are dead and must go
        // before anything reads them.
        m_buttons.clear();
        m_wrap = new WrapRow(rowSpacing, rowSpacing, m_row);
        m_rowLayout->addWidget(m_wrap);
    }
    for (qsizetype index = 0; index < actions.size(); ++index) {
        ThisMacActionButton::Props props { .action = actions[index],
            .account = m_props.account,
            .working = m_props.working.has_value(),
            .whatHappened = m_props.status.whatHappened,
            .explaining = m_props.explaining,
            .agentsHere = m_props.agentsHere,
            .choosingAgent = m_props.choosingAgent,
            .perform = m_props.perform,
            .move = m_props.move };
        // Updating in place keeps the button object, and with it any keyboard focus it holds.
        if (same) {
            m_buttons[index]->setProps(std::move(props));
            continue;
        }
        auto *button = new ThisMacActionButton(std::move(props), m_wrap);
        // The name is set only here. It stays right while the button lives, since a kept button
        // keeps its position.
        button->setObjectName(actionIdentifier(index));
        m_buttons.append(button);
        // The buttons' focus rings fall outside their frames, over the gaps.
        m_wrap->wrap()->addItem(new KitOutsetItem(button));
    }
    if (!same) {
        // The words stand as tall as the buttons, centred beside them.
        const int line = m_buttons.isEmpty() ? 0 : KitOutsetItem::frame(*m_buttons.first()).height();
        for (QLabel *words : { m_actionNote, m_working }) {
            words->setMinimumHeight(std::max(line,
                m_buttons.isEmpty()
                    ? 0
                    : m_buttons.first()->sizeHint().height() - 2 * KitOutsetItem::band(*m_buttons.first())));
            words->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // Added after the buttons, so the note and then the words of work end the row.
            m_wrap->add(words);
        }
    }
}

QWidget *ThisMacStatePanel::actionRow() const
{
    // isVisibleTo() asks whether the row would show if the panel did, so the answer holds even
    // before the panel is on screen.
    return m_row->isVisibleTo(this) ? m_row : nullptr;
}

} // namespace quenby
