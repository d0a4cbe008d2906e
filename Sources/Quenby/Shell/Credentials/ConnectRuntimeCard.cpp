/*
 * Builds one card's row of child widgets from its props and works out how wide that row wants to
 * be. setProps() calls build() when the runtime, the connected state or the compact flag differs,
 * and build() replaces the whole content. naturalWidth() adds up the same pieces without touching
 * the shown ones, so that an owner can compare the two forms before choosing; the two methods have
 * to be changed together.
 */
#include "Shell/Credentials/ConnectRuntimeCard.h"

#include "Credentials/ConnectWords.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/RowAction.h"
#include "Shell/Credentials/MonogramTile.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/Library/LibraryState.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Used by build() and naturalWidth() alike, so that the text is measured in the font it is drawn
// with.
QFont runtimeCardNameFont() { return WorkspaceFont::font(13.5, QFont::DemiBold); }
QFont runtimeCardLineFont() { return WorkspaceFont::font(12); }

QString runtimeCardMenuTitle() { return ConnectWords::connectAgain.toString() + u"\u2026"_s; }

} // namespace

ConnectRuntimeCard::ConnectRuntimeCard(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setMinimumHeight(minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*this, u"connect-card-"_s + m_props.runtime.id());
    build();
}

void ConnectRuntimeCard::setProps(Props props)
{
    // The action is left out because two std::function objects cannot be compared. It needs no
    // rebuild either: the button and the menu look up m_props.connect when they are used.
    const bool same = props.runtime == m_props.runtime && props.connected == m_props.connected
        && props.compact == m_props.compact;
    m_props = std::move(props);
    if (same)
        return;
    KitIdentity::setIdentifier(*this, u"connect-card-"_s + m_props.runtime.id());
    build();
}

void ConnectRuntimeCard::build()
{
    // The card is small and changes only when its runtime is connected or the panel narrows:
    // building it again is cheaper to follow than patching each piece.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // A widget holds one layout at a time, so the old one has to go before a new one can be
    // installed on the card.
    delete layout();
    // The children are deleted by now. The accessors hand these pointers out, so the ones not set
    // again below must read as null.
    m_button = nullptr;
    m_menu = nullptr;
    m_chip = nullptr;

    const ConnectRuntime runtime = m_props.runtime;
    const QString name = runtime.name();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, 10, padding, 10);
    row->setSpacing(spacing);
    row->addWidget(new MonogramTile({ .letter = name.left(1), .color = RuntimeTag::color(runtime.id()), .size = tileSize }, this),
        0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new LibraryLine({ .text = name, .font = runtimeCardNameFont(), .color = &WorkspaceTheme::ink }, this));
    // m_chip is set in the compact form alone; a connected card in the full form shows its state
    // further along the row, and stateChip() stays null.
    if (m_props.compact) {
        m_chip = new LibraryState(
            m_props.connected ? ConnectWords::connected.toString() : ConnectWords::notConnectedHeadline.toString(),
            m_props.connected ? LibraryState::Tone::ok : LibraryState::Tone::none, this);
        column->addWidget(m_chip, 0, Qt::AlignLeft);
    } else {
        column->addWidget(new LibraryLine(
            { .text = ConnectWords::cardLine(runtime), .font = runtimeCardLineFont(), .color = &WorkspaceTheme::secondary },
            this));
    }
    row->addLayout(column, 1);

    if (m_props.connected) {
        if (!m_props.compact)
            row->addWidget(new LibraryState(ConnectWords::connected.toString(), LibraryState::Tone::ok, this), 0,
                Qt::AlignVCenter);
        // The menu holds a single action, so the callback does not look at which one was picked.
        m_menu = new RowMenuButton({ .actions = { RowAction::customTitled(runtimeCardMenuTitle()) },
                                       .visible = true,
                                       .label = u"More for "_s + name,
                                       .run =
                                           [this](const RowAction &) {
                                               if (m_props.connect)
                                                   m_props.connect();
                                           } },
            this);
        row->addWidget(m_menu, 0, Qt::AlignVCenter);
    } else {
        m_button = new KitButton({ .title = u"Connect"_s,
                                     .style = KitButton::Style::ink,
                                     .size = KitButton::Size::sm,
                                     .action =
                                         [this] {
                                             if (m_props.connect)
                                                 m_props.connect();
                                         } },
            this);
        // The button's title is the same on each card that has one; the identifier and the label
        // tell them apart by runtime.
        KitIdentity::set(*m_button, u"connect-"_s + runtime.id(), ConnectWords::connect(runtime));
        row->addWidget(m_button, 0, Qt::AlignVCenter);
    }
    // The width hint depends on the connected state and the form, and either may just have
    // changed.
    updateGeometry();
    update();
}

// Measures the parts with throwaway widgets that have no parent. For a card that is not connected,
// a text of 150.4 and a button of 72 make 28 + 32 + 12 + 151 + 12 + 72 = 307; the text is rounded
// up so that a fraction of it is not lost.
int ConnectRuntimeCard::naturalWidth(bool compact) const
{
    const QString name = m_props.runtime.name();
    qreal text = QFontMetricsF(runtimeCardNameFont()).horizontalAdvance(name);
    if (compact) {
        const LibraryState chip(
            m_props.connected ? ConnectWords::connected.toString() : ConnectWords::notConnectedHeadline.toString(),
            m_props.connected ? LibraryState::Tone::ok : LibraryState::Tone::none);
        text = std::max<qreal>(text, chip.sizeHint().width());
    } else {
        text = std::max(text, QFontMetricsF(runtimeCardLineFont()).horizontalAdvance(ConnectWords::cardLine(m_props.runtime)));
    }
    int trailing = 0;
    // In the compact form the state sits under the name and was counted with the text, so the menu
    // trails alone. The full form adds the state and one more gap.
    if (m_props.connected) {
        const RowMenuButton menu({ .actions = { RowAction::customTitled(runtimeCardMenuTitle()) }, .visible = true });
        trailing = menu.sizeHint().width();
        if (!compact)
            trailing += spacing + LibraryState(ConnectWords::connected.toString(), LibraryState::Tone::ok).sizeHint().width();
    } else {
        const KitButton button({ .title = u"Connect"_s, .style = KitButton::Style::ink, .size = KitButton::Size::sm });
        trailing = button.sizeHint().width();
    }
    return 2 * padding + int(tileSize) + spacing + int(std::ceil(text)) + spacing + trailing;
}

QSize ConnectRuntimeCard::sizeHint() const
{
    // QWidget::sizeHint() reports what the installed layout wants; minimumHeight is the floor.
    return { naturalWidth(m_props.compact), std::max(minimumHeight, QWidget::sizeHint().height()) };
}

void ConnectRuntimeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // The colors are asked for at each paint, so a repaint is enough to show changed ones.
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line(), 1);
}

} // namespace quenby
