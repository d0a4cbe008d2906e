/*
 * Builds three boxes of labels, tags and a meter, then keeps them in step with the `ThisMacReady`
 * value held in `m_ready`. The constructor makes the parts empty and ends with apply(nullptr),
 * which fills them all. Later values come through setReady(), which stores the new one and hands
 * the old one to apply(), so that only parts whose fields differ are touched. Labels and the meter
 * are updated in place, while drawRuntimes() swaps the whole row of tags for a new one.
 */
#include "Shell/ThisMac/ThisMacReadyBoxes.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/ThisMac/StatBox.h"
#include "Shell/ThisMac/WrapRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A box's column: its label, then what the caller adds, at the top left.
QVBoxLayout *thisMacReadyColumn(QWidget &holder, const QString &label)
{
    auto *column = new QVBoxLayout(&holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new MonoLabel({ .text = label }, &holder), 0, Qt::AlignLeft);
    // The minimum is the box height less the padding above and below the content: were the padding
    // 16, 102 - 2 * 16 would leave 70.
    holder.setMinimumHeight(ThisMacReadyBoxes::boxHeight - 2 * StatBox::padding);
    return column;
}

// The text starts empty because apply() sets it. Word wrap stays off here, so a line that may run
// long has to turn it on itself.
QLabel *thisMacReadyLine(const QFont &font, KitText::Token color, QWidget *parent)
{
    QLabel *label = KitText::label(QString(), font, std::move(color), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

ThisMacReadyBoxes::ThisMacReadyBoxes(ThisMacReady ready, QWidget *parent)
    : QWidget(parent)
    , m_ready(std::move(ready))
{
    auto *agents = new QWidget;
    QVBoxLayout *agentsColumn = thisMacReadyColumn(*agents, u"Agents here"_s);
    m_agents = thisMacReadyLine(
        WorkspaceFont::tracked(WorkspaceFont::font(26, QFont::DemiBold), -1.04), &WorkspaceTheme::ink, agents);
    m_agentsLine = thisMacReadyLine(WorkspaceFont::font(12.5), &WorkspaceTheme::secondary, agents);
    m_agentsLine->setWordWrap(true);
    agentsColumn->addSpacing(4);
    agentsColumn->addWidget(m_agents);
    agentsColumn->addWidget(m_agentsLine);
    agentsColumn->addStretch(1);

    m_runtimes = new QWidget;
    QVBoxLayout *runtimesColumn = thisMacReadyColumn(*m_runtimes, u"Runtimes"_s);
    // This empty row holds the place between the label and the note. drawRuntimes() needs a row
    // already in the column, since it puts the tags in by replacing that one.
    m_tags = new WrapRow(12, 10, m_runtimes);
    m_runtimesNote = thisMacReadyLine(WorkspaceFont::font(12), &WorkspaceTheme::text3, m_runtimes);
    m_runtimesNote->setWordWrap(true);
    runtimesColumn->addSpacing(10);
    runtimesColumn->addWidget(m_tags);
    runtimesColumn->addSpacing(8);
    runtimesColumn->addWidget(m_runtimesNote);
    runtimesColumn->addStretch(1);

    auto *disk = new QWidget;
    QVBoxLayout *diskColumn = thisMacReadyColumn(*disk, u"Disk"_s);
    m_meter = new KitMeter({ .fraction = 0, .outlined = true }, disk);
    m_diskLeft = thisMacReadyLine(WorkspaceFont::font(12.5), &WorkspaceTheme::secondary, disk);
    m_diskRight = thisMacReadyLine(WorkspaceFont::font(12.5), &WorkspaceTheme::secondary, disk);
    // thisMacReadyLine() aligns to the left, so the right-hand figure has to be turned round after
    // it is made.
    m_diskRight->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto *under = new QHBoxLayout;
    under->setContentsMargins(0, 0, 0, 0);
    under->setSpacing(8);
    under->addWidget(m_diskLeft);
    under->addStretch(1);
    under->addWidget(m_diskRight);
    diskColumn->addSpacing(12);
    diskColumn->addWidget(m_meter);
    diskColumn->addSpacing(6);
    diskColumn->addLayout(under);
    diskColumn->addStretch(1);

    m_agentsBox = new StatBox(agents, this);
    m_runtimesBox = new StatBox(m_runtimes, this);
    m_diskBox = new StatBox(disk, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    // The same stretch for each box shares the width evenly: 328 less two gaps of 14 gives 100
    // each, if no box needs more. Top alignment keeps a shorter box from being stretched to the
    // tallest.
    for (StatBox *box : { m_agentsBox, m_runtimesBox, m_diskBox })
        row->addWidget(box, 1, Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Has to come last, since it writes to all the parts made above.
    apply(nullptr);
}

KitMeter::Fill ThisMacReadyBoxes::meterFill(ThisMacReady::Fill fill)
{
    switch (fill) {
    case ThisMacReady::Fill::plenty:
        return KitMeter::Fill::glow;
    case ThisMacReady::Fill::low:
        return KitMeter::Fill::warn;
    case ThisMacReady::Fill::out:
        return KitMeter::Fill::bad;
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler that warns
    // about switches can point out an enumerator added later.
    return KitMeter::Fill::glow;
}

void ThisMacReadyBoxes::setReady(ThisMacReady ready)
{
    if (ready == m_ready)
        return;
    // apply() reads the new value from `m_ready`, so the swap comes first; `before` lives on the
    // stack and is good only for that call.
    const ThisMacReady before = std::exchange(m_ready, std::move(ready));
    apply(&before);
}

// Null for `before` means nothing has been drawn yet, so each test passes and each part is set.
void ThisMacReadyBoxes::apply(const ThisMacReady *before)
{
    if (!before || before->agents != m_ready.agents)
        m_agents->setText(m_ready.agents);
    if (!before || before->agentsLine != m_ready.agentsLine)
        m_agentsLine->setText(m_ready.agentsLine);
    if (!before || before->runtimes != m_ready.runtimes)
        drawRuntimes();
    // Visibility follows whether there is a note, not its length: a note that is present but empty
    // still counts as shown.
    if (!before || before->runtimesNote != m_ready.runtimesNote) {
        m_runtimesNote->setText(m_ready.runtimesNote.value_or(QString()));
        m_runtimesNote->setVisible(m_ready.runtimesNote.has_value());
    }
    // The meter takes its props as a whole, so a change of either field sends both, and `outlined`
    // is repeated because a field left out would fall back to its default.
    if (!before || before->diskFraction != m_ready.diskFraction || before->diskFill != m_ready.diskFill)
        m_meter->setProps({ .fraction = m_ready.diskFraction, .fill = meterFill(m_ready.diskFill), .outlined = true });
    if (!before || before->diskLeft != m_ready.diskLeft)
        m_diskLeft->setText(m_ready.diskLeft);
    if (!before || before->diskRight != m_ready.diskRight)
        m_diskRight->setText(m_ready.diskRight);
}

void ThisMacReadyBoxes::drawRuntimes()
{
    // The tags are few; a new row of them is simpler than matching the old one.
    auto *tags = new WrapRow(12, 10, m_runtimes);
    for (const ThisMacReady::Runtime &runtime : m_ready.runtimes)
        tags->add(new RuntimeTag({ .type = runtime.type, .text = runtime.label, .size = 11 }));
    // The cast holds because thisMacReadyColumn() gave this widget a QVBoxLayout.
    auto *column = static_cast<QVBoxLayout *>(m_runtimes->layout());
    // replaceWidget() hands back the old layout item, which the caller must delete; the old row is
    // a separate object and is deleted next. A pointer got earlier from runtimeTags() is dead
    // after this.
    delete column->replaceWidget(m_tags, tags);
    delete m_tags;
    m_tags = tags;
    m_tags->setVisible(!m_ready.runtimes.isEmpty());
}

} // namespace quenby
