/*
 * Builds one row of computer details from cells that are made once and then updated in place. The
 * constructor and setLook both store the new look in m_look and then call apply, which compares it
 * with the earlier look, or fills every cell when there is none. The state label is deleted and
 * made again when it changes, while the text cells and the menu button take new values. Painting
 * depends on the layout: the glyph takes its horizontal place from an empty cell.
 */
#include "Shell/ThisMac/ThisMacDeviceRow.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKebab.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Kit/PlainTooltip.h"
#include "Shell/Kit/RowMenuButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QLabel *thisMacDeviceCell(const QFont &font, KitText::Token color, int width, QWidget *parent)
{
    QLabel *label = KitText::label(QString(), font, std::move(color), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A positive width fixes the column, so its cells line up from row to row. Otherwise the
    // text's own width has no say in the layout.
    if (width > 0)
        label->setFixedWidth(width);
    else
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

ThisMacDeviceRow::ThisMacDeviceRow(Look look, RowMenuItems::Run run, QWidget *parent)
    : QWidget(parent)
    , m_look(std::move(look))
    , m_run(std::move(run))
{
    m_layout = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the cells off the last pixel row, where paintEvent draws the
    // rule.
    m_layout->setContentsMargins(padding, 0, padding, 1);
    m_layout->setSpacing(spacing);
    // The glyph is painted by the row; an empty cell keeps its place (a spacer item would
    // take the layout's spacing away beside it).
    m_icon = new QWidget(this);
    m_icon->setFixedSize(iconSize, iconSize);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto *nameCell = new QWidget(this);
    auto *nameRow = new QHBoxLayout(nameCell);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(8);
    // The name gives way (cut at its end) before the badge does.
    m_name = new LibraryLine(
        { .font = WorkspaceFont::font(13.5, QFont::DemiBold), .color = &WorkspaceTheme::ink }, nameCell);
    nameRow->addWidget(m_name, 0);
    if (m_look.row.isThis) {
        m_badge = new KitBadge({ .text = Devices::thisBadge.toString(), .tone = KitBadge::Tone::soft }, nameCell);
        nameRow->addWidget(m_badge, 0, Qt::AlignVCenter);
    }
    // The stretch takes the spare width, so the badge follows the name directly instead of sitting
    // at the cell's far end.
    nameRow->addStretch(1);
    // Only this cell stretches. Padding, five gaps and the fixed cells take 36 + 60 + 511 = 607,
    // so a row 900 wide leaves 293 for the name and its badge.
    m_layout->addWidget(nameCell, 1);

    m_system = thisMacDeviceCell(WorkspaceFont::font(12), &WorkspaceTheme::secondary, systemWidth, this);
    m_agents = thisMacDeviceCell(WorkspaceFont::font(12), &WorkspaceTheme::secondary, agentsWidth, this);
    m_layout->addWidget(m_system);
    m_layout->addWidget(m_agents);
    m_stateCell = new QWidget(this);
    m_stateCell->setFixedWidth(stateWidth);
    auto *stateRow = new QHBoxLayout(m_stateCell);
    stateRow->setContentsMargins(0, 0, 0, 0);
    // The stretch stays in the cell for good; apply inserts the state label at index 0, before it,
    // which keeps the label at the left.
    stateRow->addStretch(1);
    m_layout->addWidget(m_stateCell);

    m_menu = new RowMenuButton({ .run = m_run }, this);
    auto *menuCell = new QWidget(this);
    menuCell->setFixedWidth(menuWidth);
    auto *menuRow = new QHBoxLayout(menuCell);
    menuRow->setContentsMargins(0, 0, 0, 0);
    KitOutsetItem::add(*menuRow, m_menu, 0, Qt::AlignCenter);
    m_layout->addWidget(menuCell);

    setMinimumHeight(minimumRowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Comes last because it writes into the cells made above.
    apply(nullptr);
}

bool ThisMacDeviceRow::setLook(Look look)
{
    if (look == m_look)
        return false;
    // The old look is kept as a local, since apply reads the new one from m_look and needs both to
    // tell what changed.
    const Look before = std::exchange(m_look, std::move(look));
    apply(&before);
    return true;
}

// A null `before` means nothing has been shown yet, so every comparison is skipped and each part
// is filled.
void ThisMacDeviceRow::apply(const Look *before)
{
    const Devices::Row &row = m_look.row;
    if (!before || before->row.name != row.name) {
        m_name->setText(row.name);
    }
    if (!before || before->row.system != row.system)
        m_system->setText(row.system);
    if (!before || before->row.agents != row.agents)
        m_agents->setText(row.agents);
    if (!before || before->state != m_look.state || before->tone != m_look.tone
        || before->stateIdentifier != m_look.stateIdentifier) {
        // A change of words, tone or identifier replaces the label. The pointer is cleared first,
        // so stateView gives null when the new look has no state.
        delete m_state;
        m_state = nullptr;
        if (m_look.state) {
            m_state = new LibraryState(*m_look.state, m_look.tone, m_stateCell);
            if (!m_look.stateIdentifier.isEmpty())
                KitIdentity::set(*m_state, m_look.stateIdentifier, *m_look.state);
            static_cast<QHBoxLayout *>(m_stateCell->layout())->insertWidget(0, m_state, 0, Qt::AlignVCenter);
        }
    }
    // The menu's props are built whole, so m_run is handed over again with the entries. An empty
    // help text falls back to the label for the tooltip.
    if (!before || before->menu != m_look.menu || before->menuLabel != m_look.menuLabel
        || before->menuHelp != m_look.menuHelp) {
        m_menu->setProps({ .actions = m_look.menu, .visible = true, .label = m_look.menuLabel, .run = m_run });
        // The help names the computer, whose name is the account's text: never read as markup.
        m_menu->kebab()->setToolTip(PlainTooltip::of(m_look.menuHelp.isEmpty() ? m_look.menuLabel : m_look.menuHelp));
    }
    if (!before || before->menuIdentifier != m_look.menuIdentifier)
        KitIdentity::set(*m_menu, m_look.menuIdentifier, m_look.menuLabel);
    // Needs no comparison: setting the enabled state a widget already has changes nothing.
    m_menu->setEnabled(m_look.menuEnabled);
}

// The vertical policy is Fixed, so this height is the one a layout uses: contents asking for 40
// give 54, contents asking for 61 give 61.
QSize ThisMacDeviceRow::sizeHint() const
{
    return { QWidget::sizeHint().width(), std::max(minimumRowHeight, QWidget::sizeHint().height()) };
}

void ThisMacDeviceRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect icon = m_icon->geometry();
    // The vertical place is worked out from the full height: in a row 54 tall the glyph starts at
    // (54 - 15) / 2 = 19.5.
    KitIcon::paint(painter, KitGlyph::mac, QRectF(icon.left(), (height() - iconSize) / 2.0, iconSize, iconSize),
        iconSize, WorkspaceTheme::secondary());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, height() - 1, width(), 1), WorkspaceTheme::line());
}

} // namespace quenby
