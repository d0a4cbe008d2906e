/*
 * Lays a list of commands out as rows of three labels in a grid, over a rounded card drawn in
 * paintEvent(). The constructor and later changes both go through setProps(), which stores the
 * list and has rebuild() replace the labels wholesale. Nothing is updated in place, so a label
 * obtained from cell() is valid only until the next setProps().
 */
#include "Onboarding/FirstRunCommandPanel.h"

#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int firstRunCommandColumnSpacing = 10;
constexpr int firstRunCommandRowSpacing = 5;

} // namespace

FirstRunCommandPanel::FirstRunCommandPanel(Props props, QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    setObjectName(u"first-run-commands"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_grid->setContentsMargins(14, 10, 14, 10);
    m_grid->setHorizontalSpacing(firstRunCommandColumnSpacing);
    m_grid->setVerticalSpacing(firstRunCommandRowSpacing);
    setProps(std::move(props));
}

QString FirstRunCommandPanel::promptMark(const QString &command)
{
    return command.startsWith(u'~') ? u"\u25B8"_s : u"$"_s;
}

void FirstRunCommandPanel::setProps(Props props)
{
    m_props = std::move(props);
    rebuild();
}

QLabel *FirstRunCommandPanel::cell(int row, int column) const
{
    // A position with no item yields null here, so callers may probe past the last row.
    QLayoutItem *item = m_grid->itemAtPosition(row, column);
    return item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
}

void FirstRunCommandPanel::rebuild()
{
    // takeAt() only detaches the item: the label is still a child of this panel and has to be
    // deleted as well, and before the item that leads to it.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QFont markFont = WorkspaceFont::mono(11.5);
    const QFont commandFont = WorkspaceFont::mono(11.5, QFont::Medium);
    const QFont noteFont = WorkspaceFont::font(11);
    // The three faces differ in height; each label is pushed down so the first baselines of a
    // row meet.
    const qreal ascent = std::max(
        { QFontMetricsF(markFont).ascent(), QFontMetricsF(commandFont).ascent(), QFontMetricsF(noteFont).ascent() });
    const auto pushDown = [ascent](QLabel *label) {
        // With a largest ascent of 12.0, a label whose font has 10.4 gets lround(1.6) = 2 pixels
        // on top; the tallest face gets 0.
        label->setContentsMargins(0, int(std::lround(ascent - QFontMetricsF(label->font()).ascent())), 0, 0);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    };
    for (int row = 0; row < m_props.commands.size(); ++row) {
        const TourCommand &command = m_props.commands[row];
        QLabel *mark = KitText::label(promptMark(command.command), markFont, WorkspaceTheme::accent(), this);
        QLabel *line = KitText::label(command.command, commandFont, WorkspaceTheme::text(), this);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        line->setAccessibleName(command.command);
        QLabel *note = KitText::label(command.note, noteFont, WorkspaceTheme::muted(), this);
        note->setWordWrap(true);
        {
            QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            // The flag lets the grid ask for the note's height at its actual width, so a wrapped
            // note gets a row tall enough for its lines.
            policy.setHeightForWidth(true);
            note->setSizePolicy(policy);
        }
        for (QLabel *label : { mark, line, note })
            pushDown(label);
        m_grid->addWidget(mark, row, 0, Qt::AlignTop | Qt::AlignLeft);
        m_grid->addWidget(line, row, 1, Qt::AlignTop | Qt::AlignLeft);
        // No horizontal alignment here: the note has to fill its column to wrap at the full width,
        // where the other two keep to their own size.
        m_grid->addWidget(note, row, 2, Qt::AlignTop);
    }
    m_grid->setColumnStretch(2, 1);
}

void FirstRunCommandPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    painter.fillPath(KitShape::roundedRect(box, 8), WorkspaceTheme::sidebar());
    KitShape::strokeInside(painter, box, 8, WorkspaceTheme::line());
}

} // namespace quenby
