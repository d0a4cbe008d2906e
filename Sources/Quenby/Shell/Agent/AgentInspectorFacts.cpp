/*
 * Lays the facts out as a two-column grid between two rules, labels in column 0 and values in
 * column 1, and redoes as little as it can when new facts arrive. setProps compares the old facts
 * with the new and either leaves the grid alone, replaces single value cells, or calls rebuild for
 * all rows. Both of the latter make their cells through valueCell, which picks a runtime tag, a
 * board link or wrapped text. Replaced widgets are hidden at once and deleted later.
 */
#include "Shell/Agent/AgentInspectorFacts.h"

#include "Presentation/AgentsTable.h"
#include "Presentation/LabelCase.h"
#include "Shell/Agent/AgentInspectorLink.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int factsMaxLines = 2;

// A fact's value as text: wrapped over two lines at most, the second cut with an ellipsis
// when more would follow. Drawn as plain text, never read as markup.
class FactsValueText final : public QWidget
{
public:
    explicit FactsValueText(QString text)
        : m_text(std::move(text))
    {
        setFont(WorkspaceFont::font(AgentInspectorFacts::textSize));
        KitIdentity::setLabel(*this, m_text);
        KitAccessibility::text(*this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // Both the height and the painting take their lines from here, so the room asked for matches
    // what is drawn at the same width.
    QStringList lines(qreal width) const
    {
        return KitText::wrappedLines(m_text, font(), width, factsMaxLines);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // At least one line is counted, so an empty value still keeps a row's height. The width is
        // raised to 1 so the wrapping never gets zero or less.
        const qsizetype count = std::max<qsizetype>(lines(std::max(width, 1)).size(), 1);
        return int(std::ceil(QFontMetricsF(font()).lineSpacing() * qreal(count)));
    }
    QSize sizeHint() const override
    {
        // The preferred width is that of the whole text unwrapped; wrapping starts only when the
        // layout gives less.
        const int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text)));
        return { width, heightForWidth(width) };
    }
    // A small fixed minimum width lets a long value be squeezed and wrapped instead of forcing the
    // panel wider.
    QSize minimumSizeHint() const override { return { 20, int(std::ceil(QFontMetricsF(font()).height())) }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(WorkspaceTheme::ink());
        const QFontMetricsF metrics(font());
        qreal y = 0;
        for (const QString &line : lines(width())) {
            // drawText places the baseline at this point, so the ascent is added to keep the first
            // line's top inside the widget.
            painter.drawText(QPointF(0, y + metrics.ascent()), line);
            y += metrics.lineSpacing();
        }
    }

private:
    QString m_text;
};

} // namespace

AgentInspectorFacts::AgentInspectorFacts(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"agent-facts"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new KitRule);
    column->addSpacing(padding);
    m_rows = new QWidget;
    column->addWidget(m_rows);
    column->addSpacing(padding);
    column->addWidget(new KitRule);
    // The grid installs itself on m_rows. It has to exist before setProps, which fetches it back
    // through m_rows->layout().
    new QGridLayout(m_rows);
    setProps(std::move(props));
}

void AgentInspectorFacts::setProps(Props props)
{
    // Functions can't be compared, so only whether one is set counts. A new function in place of
    // another needs no new cells, because the link reads the stored one when clicked.
    const bool sameLinks = bool(props.showOnBoard) == bool(m_props.showOnBoard);
    const bool same = sameLinks && props.facts == m_props.facts;
    // The old facts are kept in `was` for the row by row comparison below.
    const QList<AgentInspector::Fact> was = std::exchange(m_props.facts, std::move(props.facts));
    m_props.showOnBoard = std::move(props.showOnBoard);
    auto *grid = static_cast<QGridLayout *>(m_rows->layout());
    // The empty check matters on the first call: empty props equal the default ones, yet rebuild
    // still has to run to set the margins and spacing.
    if (same && !grid->isEmpty())
        return;
    // Another agent's facts under the same labels, as when the chosen agent changes: only the
    // values that read differently are made again, and the labels and rules keep their pixels.
    const bool sameRows = sameLinks && !grid->isEmpty() && was.size() == m_props.facts.size()
        && std::ranges::equal(was, m_props.facts, [this](const AgentInspector::Fact &a, const AgentInspector::Fact &b) {
               // The current flag serves both sides, since sameLinks has already shown it did not
               // change. A Board fact going from noBoard to a board's name fails the last test, so
               // the grid is rebuilt.
               const bool onBoard = bool(m_props.showOnBoard);
               return a.label == b.label && a.runtime.has_value() == b.runtime.has_value()
                   && linksBoard(a, onBoard) == linksBoard(b, onBoard);
           });
    if (!sameRows) {
        rebuild();
        return;
    }
    for (int row = 0; row < m_props.facts.size(); ++row) {
        if (was.at(row) == m_props.facts.at(row))
            continue;
        QLayoutItem *item = grid->itemAtPosition(row, 1);
        if (QWidget *old = item ? item->widget() : nullptr) {
            // Goes once control returns: the board link may be the one being clicked.
            grid->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
        grid->addWidget(valueCell(m_props.facts.at(row), row), row, 1, Qt::AlignLeft | Qt::AlignTop);
    }
}

bool AgentInspectorFacts::linksBoard(const AgentInspector::Fact &fact, bool onBoard)
{
    // The label is compared as the fact carries it, before labelCase changes it for display.
    return !fact.runtime && fact.label == u"Board"_s && onBoard && fact.value != AgentsTable::noBoard;
}

void AgentInspectorFacts::rebuild()
{
    auto *grid = static_cast<QGridLayout *>(m_rows->layout());
    // The old cells go once control returns: the board link may be the one being clicked.
    while (QLayoutItem *item = grid->takeAt(0)) {
        // takeAt hands over the layout item but not its widget, which is still a child of m_rows.
        // The item is therefore deleted here and the widget separately.
        if (QWidget *cell = item->widget()) {
            cell->hide();
            cell->deleteLater();
        }
        delete item;
    }
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(columnGap);
    grid->setVerticalSpacing(rowGap);
    // The value column takes the spare width, leaving the labels as wide as they need.
    grid->setColumnStretch(1, 1);

    const QFont font = WorkspaceFont::font(textSize);
    for (int row = 0; row < m_props.facts.size(); ++row) {
        const AgentInspector::Fact &fact = m_props.facts.at(row);
        QLabel *label = KitText::label(labelCase(fact.label), font, &WorkspaceTheme::text3);
        label->setObjectName(u"agent-fact-label-%1"_s.arg(row));
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(valueCell(fact, row), row, 1, Qt::AlignLeft | Qt::AlignTop);
    }
}

QWidget *AgentInspectorFacts::valueCell(const AgentInspector::Fact &fact, int row)
{
    QWidget *value = nullptr;
    if (fact.runtime) {
        value = new RuntimeTag({ .type = *fact.runtime, .text = fact.value, .size = textSize });
    } else if (linksBoard(fact, bool(m_props.showOnBoard))) {
        auto *link = new AgentInspectorLink({ .text = fact.value + u" →"_s,
            .font = WorkspaceFont::font(textSize),
            .help = u"Show on board"_s,
            .action = [this] {
                // A copy, because showing the board may lead back to setProps, which replaces the
                // stored function while it is still running.
                const auto show = m_props.showOnBoard;
                if (show)
                    show();
            } });
        KitIdentity::setIdentifier(*link, u"agent-show-on-board"_s);
        value = link;
    } else {
        value = new FactsValueText(fact.value);
    }
    // A cell that already has an object name keeps it. The others are named by row, so the first
    // is agent-fact-value-0.
    if (value->objectName().isEmpty())
        value->setObjectName(u"agent-fact-value-%1"_s.arg(row));
    return value;
}

} // namespace quenby
