/*
 * Fills, places and paints one table row without a Qt layout: the child widgets get their geometry
 * by hand from the columns CredentialHead works out for the current width. New values enter
 * through setProps(), which passes the old ones to apply() for comparison; apply() then leads to
 * placeCells(), as do a resize and a new trailing widget. The kind and kept labels hold words
 * already cut to fit, so the full words are read from m_props at each placement. The drawn menu is
 * a sibling of the row, so the row itself has to move, raise and delete it.
 */
#include "Shell/Credentials/CredentialRowView.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Credentials/CredentialWords.h"
#include "Library/LibraryViews.h"
#include "Shell/Credentials/CredentialHead.h"
#include "Shell/Credentials/CredentialTile.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Kit/RowContextMenu.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Kit/RowMenuDrawn.h"
#include "Shell/Library/LibraryChips.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

KitText::Token credentialRowMonoColor(CredentialSection section)
{
    return section == CredentialSection::nothingUses ? KitText::Token(&WorkspaceTheme::text3)
                                                     : KitText::Token(&WorkspaceTheme::secondary);
}

// Keeps the name a step stronger than the mono cells beside it: secondary against text3 when
// nothing uses the line, ink against secondary otherwise.
KitText::Token credentialRowNameColor(CredentialSection section)
{
    return section == CredentialSection::nothingUses ? KitText::Token(&WorkspaceTheme::secondary)
                                                     : KitText::Token(&WorkspaceTheme::ink);
}

} // namespace

CredentialRowView::CredentialRowView(Props props, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tile = CredentialTile::make(m_props.line.name, tileSize, this);
    m_name = new LibraryLine({ .text = m_props.line.name,
                                 .font = WorkspaceFont::font(13.5, QFont::DemiBold),
                                 .color = credentialRowNameColor(m_props.line.section) },
        this);
    m_kind = mono(m_props.line.kind, m_props.line.section, this);
    m_kept = mono(m_props.line.kept, m_props.line.section, this);
    m_menu = new RowMenuButton({ .run = m_props.run }, this);
    // The menu button must exist by now: a non-null trailing widget makes setTrailing() place the
    // cells, and placeCells() asks m_menu for its size. The used-by cell is still null at this
    // point, which placeCells() checks for.
    setTrailing(trailing);
    // With no earlier values, every comparison in apply() counts as a change, so this first pass
    // also makes the used-by cell.
    apply(nullptr);
}

// Being a child of the row's parent, the menu would outlive the row. If the parent has deleted it
// first, the QPointer reads null and the delete does nothing.
CredentialRowView::~CredentialRowView()
{
    // The drawn menu lives beside the row, over its neighbours; it goes with the row.
    delete m_drawn.data();
}

QLabel *CredentialRowView::mono(const QString &text, CredentialSection section, QWidget *parent)
{
    QLabel *label = KitText::label(text, WorkspaceFont::mono(11.5), credentialRowMonoColor(section), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The ignored width keeps long words from widening a layout the label is put in.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

void CredentialRowView::setProps(Props props)
{
    // The exchange stores the new values and returns the old, so apply() finds the new ones in
    // m_props and the old ones in its argument.
    const Props before = std::exchange(m_props, std::move(props));
    apply(&before);
}

void CredentialRowView::setTrailing(QWidget *trailing)
{
    // Passing the current widget again must stop here, or the delete below would destroy the very
    // widget about to be kept.
    if (trailing == m_trailing)
        return;
    delete m_trailing;
    m_trailing = trailing;
    if (m_trailing) {
        m_trailing->setParent(this);
        m_trailing->show();
    }
    placeCells();
}

void CredentialRowView::apply(const Props *before)
{
    const CredentialLine &line = m_props.line;
    // The section sets the colours of the name and the mono cells, so a change of section
    // refreshes them even when their words are the same.
    const bool sectionChanged = !before || before->line.section != line.section;
    if (!before || before->line.name != line.name) {
        // On the first pass the constructor has already made the tile for this name.
        if (before) {
            delete m_tile;
            m_tile = CredentialTile::make(line.name, tileSize, this);
            // Qt leaves a child hidden when it is added to a parent already on screen, so the
            // replacement is shown explicitly.
            m_tile->show();
        }
        m_name->setText(line.name);
        setAccessibleName(line.name);
    }
    if (sectionChanged)
        m_name->setProps({ .text = line.name,
            .font = WorkspaceFont::font(13.5, QFont::DemiBold),
            .color = credentialRowNameColor(line.section) });
    if (!before || before->line.kind != line.kind || sectionChanged) {
        // The whole words go in here; placeCells() at the end of this method cuts them to the
        // column.
        m_kind->setText(line.kind);
        KitText::setColor(m_kind, credentialRowMonoColor(line.section));
    }
    if (!before || before->line.kept != line.kept || sectionChanged) {
        m_kept->setText(line.kept);
        KitText::setColor(m_kept, credentialRowMonoColor(line.section));
    }
    if (!before || before->line.users != line.users || sectionChanged) {
        // Rebuilt rather than updated, because the cell changes type: a mono label when nobody
        // uses the line, chips otherwise.
        delete m_users;
        if (line.users.isEmpty())
            m_users = mono(CredentialWords::nobody(), line.section, this);
        else
            m_users = new LibraryChips({ .chips = LibraryViews::chips(line.users, 2) }, this);
        m_users->show();
    }
    // The run action may be new even when the actions read the same: both menus take it.
    m_menu->setProps({ .actions = m_props.menu, .visible = true, .label = u"Actions for "_s + line.name, .run = m_props.run });
    m_menu->setVisible(!m_props.menu.isEmpty());
    RowContextMenu::attach(*this, m_props.menu, m_props.run);
    if (!before || before->drawnMenu != m_props.drawnMenu || before->menu != m_props.menu) {
        // placeDrawnMenu() makes a menu only while m_drawn is null, so the old one must go before
        // new actions can show. When drawnMenu has been turned off, nothing replaces it.
        delete m_drawn.data();
        m_drawn = nullptr;
        placeDrawnMenu();
    }
    setAccessibleDescription(m_props.on ? u"selected"_s : QString());
    placeCells();
    update();
}

void CredentialRowView::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    update();
}

void CredentialRowView::placeCells()
{
    if (!m_tile)
        return;
    using Head = CredentialHead;
    const std::array<Head::Column, 5> cells = Head::columns(width());
    const int h = height();
    // Centres an item in the row's height: a 32 tall tile in a 52 tall row gets y = (52 - 32) / 2
    // = 10. A width that comes out negative in a narrow column becomes 0.
    const auto centred = [h](int x, int w, int itemHeight) { return QRect(x, (h - itemHeight) / 2, std::max(0, w), itemHeight); };

    const Head::Column name = cells[Head::credential];
    m_tile->setGeometry(centred(name.x + Head::leading, int(tileSize), int(tileSize)));
    const int nameX = name.x + Head::leading + int(tileSize) + tileGap;
    m_name->setGeometry(centred(nameX, name.x + name.width - nameTrailing - nameX, m_name->sizeHint().height()));

    // Both mono labels use the same font, so the height of one serves for the two.
    const int monoHeight = m_kind->sizeHint().height();
    // A fixed column cuts its words with "…" ("Vault + this comp…"), never mid-letter.
    const auto fitMono = [&](QLabel *label, const QString &words, const Head::Column &cell) {
        const QRect frame = centred(cell.x, cell.width - monoTrailing, monoHeight);
        label->setGeometry(frame);
        // Cutting starts from the full words, not from the label's own text, so a column that
        // grows wide again gets its lost letters back.
        label->setText(label->fontMetrics().elidedText(words, Qt::ElideRight, frame.width()));
        label->setAccessibleName(words);
    };
    fitMono(m_kind, m_props.line.kind, cells[Head::kind]);
    fitMono(m_kept, m_props.line.kept, cells[Head::kept]);
    if (m_users) {
        const Head::Column users = cells[Head::usedBy];
        const bool text = qobject_cast<QLabel *>(m_users) != nullptr;
        // Chips keep their natural width and are cut by the cell; a text cell is cut with "…"
        // by its own label.
        const int w = text ? users.width - monoTrailing : std::min(users.width, m_users->sizeHint().width());
        m_users->setGeometry(centred(users.x, w, m_users->sizeHint().height()));
        m_users->setVisible(users.width > 0);
    }
    const Head::Column trailing = cells[Head::trailing];
    if (m_trailing) {
        const QSize natural = m_trailing->sizeHint();
        // A status wider than its cell ("Also save to vault") reaches left over the free part
        // of the used-by column rather than lose its words, never over the users themselves.
        int usersEnd = cells[Head::usedBy].x;
        if (m_users && m_users->isVisible())
            usersEnd += std::min(cells[Head::usedBy].width, m_users->sizeHint().width()) + monoTrailing;
        // The status is aligned to the right edge of its 164 wide cell. With trailing.x 700 and
        // usersEnd 640, room is 700 + 164 - 640 = 224, so a 200 wide status fits whole and starts
        // at 664, 36 left of its cell.
        const int room = std::max(statusWidth, trailing.x + statusWidth - usersEnd);
        const int w = std::min(natural.width(), room);
        m_trailing->setGeometry(centred(trailing.x + statusWidth - w, w, natural.height()));
    }
    const QSize menu = m_menu->sizeHint();
    // The button is centred in the 34 wide strip after the status cell: a 24 wide button starts 5
    // in.
    m_menu->setGeometry(centred(trailing.x + statusWidth + (menuWidth - menu.width()) / 2, menu.width(), menu.height()));
    placeDrawnMenu();
}

void CredentialRowView::placeDrawnMenu()
{
    // A row without a parent has nowhere to put the menu; the next show or move tries again.
    if (!m_props.drawnMenu || m_props.menu.isEmpty() || !parentWidget())
        return;
    if (!m_drawn) {
        m_drawn = RowMenuDrawn::make(m_props.menu, parentWidget());
        m_drawn->show();
    }
    m_drawn->adjustSize();
    const QRect row = geometry();
    const QSize size = m_drawn->sizeHint();
    // These are the parent's coordinates. QRect::right() is one less than the true edge, hence the
    // + 1: for a row from 0 to 900, a 200 wide menu starts at 900 - 6 - 200 = 694.
    m_drawn->setGeometry(row.right() + 1 - drawnMenuInset - size.width(), row.top() + drawnMenuDrop, size.width(), size.height());
    // Above the rows after it, which were made later.
    m_drawn->raise();
}

QSize CredentialRowView::sizeHint() const
{
    // Without a taller trailing widget this gives 32 + 20 = 52; a 40 tall one makes the row 60.
    const int content = std::max({ minimumLineHeight, int(tileSize), m_trailing ? m_trailing->sizeHint().height() : 0 });
    return { CredentialHead::minimumTableWidth(), content + 2 * verticalPadding };
}

QSize CredentialRowView::minimumSizeHint() const
{
    // The zero width lets the row be squeezed below the table's minimum, while its height stays
    // firm.
    return { 0, sizeHint().height() };
}

void CredentialRowView::paintEvent(QPaintEvent *)
{
    // Order matters: the fill goes first, so the warning bar and the bottom line stay visible on
    // it. Selection wins over hover.
    QPainter painter(this);
    if (m_props.on)
        painter.fillRect(rect(), WorkspaceTheme::selected());
    else if (m_hovering)
        painter.fillRect(rect(), WorkspaceTheme::hover());
    if (m_props.line.status.attention())
        painter.fillRect(QRect(0, 0, attentionWidth, height()), WorkspaceTheme::warnDot());
    painter.fillRect(QRect(0, height() - 1, width(), 1), WorkspaceTheme::line());
}

void CredentialRowView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCells();
}

// A sibling does not follow the row when it moves, so the drawn menu is placed again here.
void CredentialRowView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeDrawnMenu();
}

void CredentialRowView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeDrawnMenu();
}

void CredentialRowView::enterEvent(QEnterEvent *)
{
    setHovering(true);
}

void CredentialRowView::leaveEvent(QEvent *)
{
    setHovering(false);
}

void CredentialRowView::mousePressEvent(QMouseEvent *event)
{
    // A press of another button clears the flag, so only a left press can lead to a click.
    m_pressed = event->button() == Qt::LeftButton;
    // The row takes its own press: passed on, it reached the page as a press on nothing, which
    // put the panel away before the release opened it again.
    if (m_pressed)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void CredentialRowView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like the first (its release selects).
    mousePressEvent(event);
}

void CredentialRowView::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must land inside the row too, so dragging off it before letting go cancels the
    // click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && m_props.click)
        m_props.click();
    QWidget::mouseReleaseEvent(event);
}

} // namespace quenby
