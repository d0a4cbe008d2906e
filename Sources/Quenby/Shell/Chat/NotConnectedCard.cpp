/*
 * Makes the card's child widgets once, in the constructor, and pours each new set of props into
 * them through setProps, so an update changes texts, fonts and visibility without rebuilding the
 * layout. The stored props are the state all parts share: the texts come from them, paintEvent
 * takes its corner radius from them, and the buttons' actions look into them when pressed. The
 * static runtime() stands apart from that flow and works out a runtime from an item's name and the
 * connect actions.
 */
#include "Shell/Chat/NotConnectedCard.h"

#include "Credentials/ConnectWords.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

NotConnectedCard::NotConnectedCard(Props props, QWidget *parent)
    : QWidget(parent)
    , m_title(KitText::label(QString(), QFont(), &WorkspaceTheme::ink, this))
    , m_detail(KitText::label(QString(), QFont(), &WorkspaceTheme::secondary, this))
    , m_buttons(new QWidget(this))
    , m_connect(new KitButton({ .style = KitButton::Style::ink, .size = KitButton::Size::sm }, m_buttons))
    , m_tryAgain(new KitButton({ .style = KitButton::Style::outline, .size = KitButton::Size::sm }, m_buttons))
    , m_icon(new KitIcon({ .glyph = KitGlyph::credentials, .size = 14 }, this))
{
    KitIdentity::setIdentifier(*this, u"chat-not-connected"_s);
    m_title->setWordWrap(true);
    m_detail->setWordWrap(true);
    m_icon->setFixedSize(14, 14);
    KitText::follow(*m_icon, m_icon->foregroundRole(), &WorkspaceTheme::warn);
    KitIdentity::setIdentifier(*m_connect, u"chat-not-connected-connect"_s);
    KitIdentity::setIdentifier(*m_tryAgain, u"chat-not-connected-try-again"_s);
    using namespace KitLayout;
    Row({ m_connect, m_tryAgain, Stretch {} }, 8).attachTo(m_buttons);
    Column({ Row({ Aligned { m_icon, Qt::AlignVCenter }, Aligned { m_title, Qt::AlignVCenter, 1 } }, 8), m_detail,
               m_buttons },
        10)
        .attachTo(this);
    // Has to come last: setProps dereferences layout(), which is null until the column is attached
    // to this widget.
    setProps(std::move(props));
}

std::optional<ConnectRuntime> NotConnectedCard::runtime(
    const std::optional<QString> &named, const std::optional<ConnectActions> &actions)
{
    if (named) {
        // An unrecognised name does not end the search; it falls through to the runtime the
        // actions carry, just as an absent name does.
        if (const std::optional<ConnectRuntime> known = ConnectRuntime::fromRuntime(*named))
            return known;
    }
    if (actions)
        return actions->runtime;
    return std::nullopt;
}

QString NotConnectedCard::title(const std::optional<ConnectRuntime> &runtime)
{
    if (!runtime)
        return u"The agent\u2019s runtime isn\u2019t connected"_s;
    return ConnectWords::notConnectedTitle(*runtime);
}

void NotConnectedCard::setProps(Props props)
{
    m_props = std::move(props);
    const ConversationStyle &style = m_props.style;
    const int padding = style.footer ? 16 : 10;
    layout()->setContentsMargins(padding, padding, padding, padding);
    m_title->setFont(WorkspaceFont::font(style.body, QFont::DemiBold));
    m_title->setText(title(m_props.runtime));
    m_detail->setFont(WorkspaceFont::font(style.body - 1));
    m_detail->setText(ConnectWords::notConnectedDetail.toString());

    m_buttons->setVisible(m_props.actions.has_value());
    const bool connects = m_props.actions.has_value() && m_props.runtime.has_value();
    m_connect->setVisible(connects);
    // Without a runtime or actions the button keeps its earlier title and action, which does no
    // harm to the display because it is hidden.
    if (connects) {
        // Copied into the action, so a press connects the runtime the button's title names.
        const ConnectRuntime runtime = *m_props.runtime;
        m_connect->setProps({ .title = ConnectWords::connect(runtime),
            .style = KitButton::Style::ink,
            .size = KitButton::Size::sm,
            .action = [this, runtime] {
                // Looked up at the time of the press, since a later setProps may have taken the
                // actions away, and the callback itself may be empty.
                if (m_props.actions && m_props.actions->connect)
                    m_props.actions->connect(runtime);
            } });
    }
    m_tryAgain->setProps({ .title = ConnectWords::tryAgain.toString(),
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = [this] {
            if (m_props.actions && m_props.actions->tryAgain)
                m_props.actions->tryAgain();
        } });
    // Joined from the labels' own texts, so what is read aloud matches what is shown: the title, a
    // full stop and a space, then the detail.
    KitIdentity::setLabel(*this, m_title->text() + u". "_s + m_detail->text());
    updateGeometry();
    update();
}

void NotConnectedCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = m_props.style.footer ? 18 : 10;
    const QRectF box(rect());
    // The fill goes first, or it would cover the border drawn inside the same box.
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::warnBG());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::warnLine(), 1);
}

} // namespace quenby
