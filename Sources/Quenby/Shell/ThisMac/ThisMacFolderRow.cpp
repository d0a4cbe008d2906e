#include "Shell/ThisMac/ThisMacFolderRow.h"

#include "Agentd/ThisMacTexts.h"
#include "Cloud/CloudWords.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Library/LibraryState.h"

#include <QPainter>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr QStringView folderInUseCode = u"folder_in_use";

// The widest a piece may be in `room`, never below nothing.
int folderRowFit(int natural, int room)
{
    return std::max(0, std::min(natural, room));
}

} // namespace

ThisMacFolderRow::ThisMacFolderRow(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_path = new LibraryLine(
        { .font = WorkspaceFont::mono(12.5), .color = &WorkspaceTheme::ink, .truncation = Qt::ElideMiddle }, this);
    m_agents = new LibraryLine({ .font = WorkspaceFont::font(12), .color = &WorkspaceTheme::secondary }, this);
    m_size = new LibraryLine({ .font = WorkspaceFont::font(12), .color = &WorkspaceTheme::secondary }, this);
    // Every row offers the same entries to the same owner: the callback is bound once.
    m_menu = new RowMenuButton({ .run = [this](const RowAction &action) {
        // Carried out once the menu has finished with the item: what the entry starts may
        // change this row's menu (made again with its entries) or take the page away.
        QMetaObject::invokeMethod(
            this,
            [this, action] {
                const auto choose = m_props.choose;
                const FolderGrant grant = m_props.grant;
                if (choose)
                    choose(grant, action);
            },
            Qt::QueuedConnection);
    } },
        this);
    apply();
}

ThisMacFolderRow::~ThisMacFolderRow() = default;

void ThisMacFolderRow::setProps(Props props)
{
    auto choose = std::move(m_props.choose);
    m_props = std::move(props);
    if (!m_props.choose)
        m_props.choose = std::move(choose);
    apply();
}

QList<RowAction> ThisMacFolderRow::entries(const FolderGrant &grant, const ThisMacFolderLine &line)
{
    QList<RowAction> entries;
    if (grant.path)
        entries.append(RowAction::customTitled(openEntry.toString()));
    if (line.confirm)
        entries.append(RowAction::customTitled(confirmEntry.toString()));
    entries.append(RowAction::customTitled(agentsEntry.toString()));
    if (line.removable)
        entries.append(RowAction::customTitled(removeEntry.toString()));
    return entries;
}

QString ThisMacFolderRow::menuTip(const ThisMacFolderLine &line)
{
    if (line.removable)
        return removableTip.toString();
    return CloudWords::ownSentence(folderInUseCode.toString()).value_or(QString());
}

void ThisMacFolderRow::apply()
{
    const int was = width() > 0 ? heightForWidth(width()) : -1;
    m_line = ThisMac::folder(m_props.grant, m_props.home);

    if (m_path->props().text != m_line.path)
        m_path->setText(m_line.path);
    if (m_agents->props().text != m_line.agents)
        m_agents->setText(m_line.agents);
    const QString size = m_line.size.value_or(QString());
    if (m_size->props().text != size)
        m_size->setText(size);

    if (m_props.grant.readOnlyOnly && !m_badge) {
        m_badge = new KitBadge({ .text = readOnlyBadge.toString(), .tone = KitBadge::Tone::soft }, this);
        m_badge->show();
    } else if (!m_props.grant.readOnlyOnly && m_badge) {
        delete m_badge;
        m_badge = nullptr;
    }

    // The state label takes its words once: a new note is a new label.
    if (m_note && (!m_line.note || m_note->text() != *m_line.note)) {
        delete m_note;
        m_note = nullptr;
    }
    if (m_line.note && !m_note) {
        m_note = new LibraryState(*m_line.note, LibraryState::Tone::warn, this);
        m_note->show();
    }

    // The menu is made again only when what it offers changed: a list of thousands of rows
    // takes one change at a time.
    RowMenuButton::Props menu = m_menu->props();
    const QList<RowAction> offered = entries(m_props.grant, m_line);
    const QString label = actionsFor + m_line.path;
    const QString tip = menuTip(m_line);
    if (menu.actions != offered || menu.label != label || menu.tooltip != tip) {
        menu.actions = offered;
        menu.label = label;
        menu.tooltip = tip;
        m_menu->setProps(std::move(menu));
    }
    measure();
    // A badge or a note that came or went may move them under the path, or back: the table
    // is told only when this row's height changed.
    if (width() > 0 && heightForWidth(width()) != was)
        updateGeometry();
    place();
}

void ThisMacFolderRow::measure()
{
    // Measured once per change: a table of thousands of rows asks at every layout.
    m_menuSize = m_menu->sizeHint().shrunkBy(KitOutsetItem::margins(*m_menu));
    m_pathSize = m_path->sizeHint();
    m_badgeSize = m_badge ? m_badge->sizeHint() : QSize();
    m_noteSize = m_note ? m_note->sizeHint() : QSize();
}

int ThisMacFolderRow::cellRoom(int width) const
{
    return std::max(0, width - padding * 2 - iconSize - gap * 4 - agentsWidth - sizeWidth - m_menuSize.width());
}

int ThisMacFolderRow::markWidth() const
{
    return (m_badge ? innerGap + m_badgeSize.width() : 0) + (m_note ? innerGap + m_noteSize.width() : 0);
}

int ThisMacFolderRow::marksHeight() const
{
    return std::max(m_badge ? m_badgeSize.height() : 0, m_note ? m_noteSize.height() : 0);
}

bool ThisMacFolderRow::hasHeightForWidth() const
{
    return true;
}

int ThisMacFolderRow::heightForWidth(int width) const
{
    Q_UNUSED(width);
    const int content = std::max({ m_pathSize.height(), marksHeight(), m_menuSize.height() });
    // The rule takes the last point.
    return std::max(minimumHeight, content + 1);
}

QSize ThisMacFolderRow::sizeHint() const
{
    const int wide = width() > 0 ? width()
                                 : padding * 2 + iconSize + gap * 4 + agentsWidth + sizeWidth + m_menuSize.width()
            + m_pathSize.width() + markWidth();
    return QSize(wide, heightForWidth(wide));
}

QSize ThisMacFolderRow::minimumSizeHint() const
{
    return QSize(0, minimumHeight);
}

void ThisMacFolderRow::resizeEvent(QResizeEvent *)
{
    place();
}

void ThisMacFolderRow::place()
{
    const int w = width();
    // The rule takes the last point; the cells are centred in what lies above it.
    const int mid = (height() - 1) / 2;
    const QMargins band = KitOutsetItem::margins(*m_menu);
    const QSize menuSize = m_menuSize;
    const int menuX = w - padding - menuSize.width();
    m_menu->setGeometry(QRect(QPoint(menuX, mid - menuSize.height() / 2), menuSize).marginsAdded(band));

    const int sizeX = menuX - gap - sizeWidth;
    const int sizeShown = folderRowFit(m_size->sizeHint().width(), sizeWidth);
    const int lineHeight = m_size->sizeHint().height();
    m_size->setGeometry(sizeX + sizeWidth - sizeShown, mid - lineHeight / 2, sizeShown, lineHeight);
    const int agentsX = sizeX - gap - agentsWidth;
    m_agents->setGeometry(agentsX, mid - lineHeight / 2, agentsWidth, lineHeight);

    // The flexible cell, on the row's one line: the path gives way first (cut in its middle)
    // and the badge and the note keep their sizes.
    const int cellX = padding + iconSize + gap;
    const int room = cellRoom(w);
    const int pathHeight = m_pathSize.height();
    const int pathShown = folderRowFit(m_pathSize.width(), room - markWidth());
    const int marksMid = mid;
    m_path->setGeometry(cellX, mid - pathHeight / 2, pathShown, pathHeight);
    int x = cellX + pathShown;
    if (m_badge) {
        const QSize badge = m_badgeSize;
        x += innerGap;
        m_badge->setGeometry(x, marksMid - badge.height() / 2, badge.width(), badge.height());
        x += badge.width();
    }
    if (m_note) {
        const QSize note = m_noteSize;
        x += innerGap;
        m_note->setGeometry(x, marksMid - note.height() / 2, std::min(note.width(), std::max(0, cellX + room - x)),
            note.height());
    }
}

void ThisMacFolderRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal mid = (height() - 1) / 2.0;
    KitIcon::paint(painter, KitGlyph::folder, QRectF(padding, mid - iconSize / 2.0, iconSize, iconSize), iconSize,
        WorkspaceTheme::secondary());
    // The dashed rule between rows: the kit draws every rule as the same solid line.
    QPen pen(WorkspaceTheme::line(), 1);
    pen.setCapStyle(Qt::FlatCap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

} // namespace quenby
