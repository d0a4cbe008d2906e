/*
 * Builds and draws one member's card from a Props value and passes what the user does on it to the
 * Actions callbacks. The constructor creates the children, then runs apply() against an almost
 * empty earlier state; setProps() runs the same apply() with the real earlier one, so first and
 * later updates share one path. apply() refreshes the children and the cached name, and
 * paintEvent() reads the results, down to the rename field's geometry. The menu is a separate
 * window whose rows reach back through a guarded pointer to the card.
 */
#include "Shell/Teams/TeamMemberCard.h"

#include "Board/TeamCard.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Kit/KitMenuWindow.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/Teams/LeadTab.h"
#include "Support/TextRules.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QCursor>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QFont memberCardNameFont()
{
    return WorkspaceFont::font(13, QFont::DemiBold);
}

constexpr double kMemberCardColumnGap = 2;
constexpr double kMemberCardRuntimeSize = 11;

// The ••• of a card: the kit's `more` glyph in a 26-point square that takes hits all over,
// on the hover fill while the pointer is over it. No menu indicator: the glyph says it.
class MemberCardMenuButton final : public QToolButton
{
public:
    explicit MemberCardMenuButton(QWidget *parent)
        : QToolButton(parent)
    {
        setPopupMode(QToolButton::InstantPopup);
        setAutoRaise(true);
        setFixedSize(TeamMemberCard::menuSize, TeamMemberCard::menuSize);
        // Makes Qt repaint the button as the pointer enters or leaves, which paintEvent() relies
        // on to show and drop the fill.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        if (underMouse() || isDown())
            painter.fillPath(KitShape::roundedRect(box, 6), WorkspaceTheme::hover());
        KitIcon::paint(painter, KitGlyph::more, box, TeamMemberCard::menuGlyph, WorkspaceTheme::ink());
    }
};

} // namespace

TeamMemberCard::TeamMemberCard(Props props, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_actions(std::move(actions))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // The margin counts on both sides: a 230 by 58 card gives a 270 by 98 widget, with body()
    // starting at (20, 20).
    setFixedSize(int(TeamCard::size.w) + 2 * margin, int(TeamCard::size.h) + 2 * margin);
    const QRectF card = body();

    m_tile = new LetterTile({ .name = m_props.profileName, .size = tileSize }, this);
    m_tile->move(int(card.left()) + inset, int(card.top() + (card.height() - tileSize) / 2));

    m_runtime = new RuntimeTag({ .type = m_props.runtime, .size = kMemberCardRuntimeSize }, this);

    m_field = new QLineEdit(this);
    m_field->setFrame(false);
    m_field->setFont(memberCardNameFont());
    m_field->setTextMargins(0, 0, 0, 0);
    QPalette field = m_field->palette();
    field.setColor(QPalette::Base, WorkspaceTheme::surface());
    field.setColor(QPalette::Text, WorkspaceTheme::ink());
    m_field->setPalette(field);
    m_field->hide();
    // textEdited fires for typing but not for setText(), so text set by setRenameText() does not
    // echo back through renameEdited.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_actions.renameEdited)
            m_actions.renameEdited(text);
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (m_actions.renameSubmitted)
            m_actions.renameSubmitted();
    });

    m_menuButton = new MemberCardMenuButton(this);
    connect(m_menuButton, &QToolButton::clicked, this, [this] { openMenu(QCursor::pos()); });
    KitIdentity::setLabel(*m_menuButton, u"Card menu"_s);
    m_menuButton->setToolTip(u"Card menu"_s);
    m_menuButton->move(int(card.right()) - inset - menuSize, int(card.top() + (card.height() - menuSize) / 2));

    // Comes last, because apply() uses the tile, the tag and the field without a null check. The
    // earlier state is empty but for its key, so a card built with `renaming` already set opens
    // its field here.
    apply(Props { .node = { .key = QString(u'\x01') } });
}

TeamMemberCard::~TeamMemberCard() = default;

QRectF TeamMemberCard::body()
{
    return { double(margin), double(margin), TeamCard::size.w, TeamCard::size.h };
}

QList<QPointF> TeamMemberCard::ports()
{
    const double w = TeamCard::size.w;
    const double h = TeamCard::size.h;
    return { { w / 2, 0 }, { w, h / 2 }, { w / 2, h }, { 0, h / 2 } };
}

void TeamMemberCard::setProps(Props props)
{
    if (props == m_props)
        return;
    // The new props go in first: apply() reads them from m_props and takes the old ones as its
    // argument.
    const Props before = std::exchange(m_props, std::move(props));
    apply(before);
}

// The comparison protects typing: setText() moves the cursor to the end and drops the selection
// and undo history, so text that comes back unchanged must not be set again.
void TeamMemberCard::setRenameText(const QString &text)
{
    if (m_field->text() != text)
        m_field->setText(text);
}

// Tile, tag type and field visibility are touched only on a change, while geometry is worked out
// on each call. The null check on m_shownName covers the first call, where an empty name would
// equal the one in `before`.
void TeamMemberCard::apply(const Props &before)
{
    const QRectF card = body();
    // The name comes from the team's record, which others write: drawn by the rule for texts
    // from elsewhere, so a letter carrying thousands of marks neither stalls each paint's
    // elision nor draws far outside the card.
    if (before.node.name != m_props.node.name || m_shownName.isNull())
        m_shownName = TextRules::decidingLine(m_props.node.name);
    if (before.profileName != m_props.profileName) {
        // The tile is replaced whole, so its position is saved before the delete. The new one
        // needs show(), since a child added to a visible parent stays hidden until then.
        const QPoint at = m_tile->pos();
        delete m_tile;
        m_tile = new LetterTile({ .name = m_props.profileName, .size = tileSize }, this);
        m_tile->move(at);
        m_tile->show();
    }
    if (before.runtime != m_props.runtime)
        m_runtime->setProps({ .type = m_props.runtime, .size = kMemberCardRuntimeSize });
    m_runtime->setVisible(!m_props.runtime.isEmpty());

    const QFontMetricsF name(memberCardNameFont());
    // The text runs from 20 + 12 + 26 + 10 = 68 to 4 short of the menu button at 212, so a name
    // has 140 to fill before it is elided.
    const double left = card.left() + inset + tileSize + spacing;
    const double right = m_menuButton ? m_menuButton->x() - 4 : card.right() - inset - menuSize - 4;
    const double runtimeHeight = m_props.runtime.isEmpty() ? 0 : m_runtime->sizeHint().height();
    // Name and runtime are centred as one column. Were they 16 and 14 high, it would be 16 + 2 +
    // 14 = 32 and start at 20 + (58 - 32) / 2 = 33; with no runtime it would be 16 and start at
    // 41.
    const double column = name.height() + (runtimeHeight > 0 ? kMemberCardColumnGap + runtimeHeight : 0);
    const double top = card.top() + (card.height() - column) / 2;
    // One unit larger on each side than the text. paintEvent() takes that unit off again to place
    // the painted name, even while the field is hidden, so the two must change together.
    m_field->setGeometry(QRect(int(left) - 1, int(top) - 1, int(right - left) + 2, int(name.height()) + 2));
    m_runtime->setGeometry(QRect(int(left), int(top + name.height() + kMemberCardColumnGap),
        std::min(int(right - left), m_runtime->sizeHint().width()), int(runtimeHeight)));

    if (m_props.renaming && !before.renaming) {
        m_field->show();
        // The field is there to be typed into, so it takes the keys: once the card menu that
        // opened it has closed, which hands the focus back to where it was.
        QTimer::singleShot(0, m_field, [field = m_field] {
            // The timer's context drops the call if the field is destroyed first; this check
            // covers a rename that ended before the timer fired.
            if (field->isVisible()) {
                field->setFocus(Qt::OtherFocusReason);
                field->end(false);
            }
        });
    } else if (!m_props.renaming && before.renaming) {
        m_field->hide();
    }
    setAccessibleName(m_shownName);
    update();
}

QList<KitMenuWindow::Entry> TeamMemberCard::menuEntries() const
{
    // Holds a pointer to a member of Actions, so the callback is looked up when the row is chosen.
    // The QPointer makes the row do nothing once the card is gone, as the menu can briefly outlive
    // it.
    const auto run = [this](std::function<void()> TeamMemberCard::Actions::*action) {
        return [card = QPointer<const TeamMemberCard>(this), action] {
            if (card && card->m_actions.*action)
                (card->m_actions.*action)();
        };
    };
    const auto entry = [](QString title, KitGlyph glyph, std::function<void()> action) {
        return KitMenuWindow::Entry { .title = std::move(title),
            .glyph = glyph,
            .shortcut = std::nullopt,
            .danger = false,
            .enabled = true,
            .dividerBefore = false,
            .submenu = {},
            .action = std::move(action) };
    };
    KitMenuWindow::Entry lead = entry(u"Make lead"_s, KitGlyph::crown, run(&Actions::makeLead));
    lead.enabled = !m_props.node.lead;
    KitMenuWindow::Entry remove = entry(u"Remove from team"_s, KitGlyph::x, run(&Actions::remove));
    remove.danger = true;
    remove.dividerBefore = true;
    return { lead, entry(u"Open profile"_s, KitGlyph::open, run(&Actions::openProfile)),
        entry(u"Rename in this team\u2026"_s, KitGlyph::edit, run(&Actions::rename)), remove };
}

void TeamMemberCard::openMenu(QPoint global)
{
    if (m_menu)
        return;
    // A window of its own with no parent: the card sits in the canvas through a proxy, which
    // would draw a child pop-up into the scene, clipped at the canvas's edge.
    auto *menu = new KitMenuWindow(menuEntries(), { .width = menuWidth, .padding = menuPadding });
    KitIdentity::setIdentifier(*menu, u"team-card-menu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
    connect(menu, &KitMenuWindow::closed, this, [this] {
        // Cleared before the signal, so a listener asking menuShown() gets false; on opening,
        // m_menu is likewise set before the signal.
        m_menu = nullptr;
        Q_EMIT menuShownChanged();
    });
    m_menu = menu;
    menu->popup(global);
    Q_EMIT menuShownChanged();
}

void TeamMemberCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = body();
    painter.fillPath(KitShape::roundedRect(card, radius), WorkspaceTheme::surface());
    const bool strong = m_props.selected || m_props.linkTarget;
    KitShape::strokeInside(
        painter, card, radius, strong ? WorkspaceTheme::outline() : WorkspaceTheme::lineStrong(), strong ? 2 : 1);

    if (!m_props.renaming) {
        const QFont font = memberCardNameFont();
        const QFontMetricsF metrics(font);
        const QRectF field = QRectF(m_field->geometry()).adjusted(1, 1, -1, -1);
        painter.setFont(font);
        painter.setPen(WorkspaceTheme::ink());
        painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            metrics.elidedText(m_shownName, Qt::ElideRight, field.width()));
    }

    if (m_props.node.lead)
        LeadTab::paintTab(painter, QRectF(card.topLeft() + leadTab, LeadTab::tabSize()), WorkspaceTheme::outline());

    // Painted last, so the ports lie over the border. The ring is centred on the dot's edge, so
    // each port reaches 4.5 + 1 = 5.5 from its centre, well inside the margin.
    if (m_props.portsShown) {
        const QPen ring(WorkspaceTheme::surface(), portRing);
        for (const QPointF &port : ports()) {
            const QPointF centre = card.topLeft() + port;
            const QRectF dot(centre.x() - portDot / 2, centre.y() - portDot / 2, portDot, portDot);
            painter.setPen(ring);
            painter.setBrush(WorkspaceTheme::coral());
            painter.drawEllipse(dot);
        }
    }
}

} // namespace quenby
