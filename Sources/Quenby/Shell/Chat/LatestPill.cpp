#include "Shell/Chat/LatestPill.h"

#include "AdaptiveColor.h"
#include "BlurredShadow.h"
#include "Shell/CanvasProbe.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "WorkspaceTheme.h"

#include <QPainter>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Black at 12 % in both appearances, blurred over 6 points and dropped 2.
constexpr AdaptiveColor pillShadowColor = AdaptiveColor::fixed(0x000000, 0.12f);
constexpr qreal pillShadowBlur = 6;
constexpr QPointF pillShadowOffset { 0, 2 };
// Room around the capsule for its shadow.
constexpr int pillShadowRoom = 8;

} // namespace

LatestPill::LatestPill(Props props, QWidget *parent)
    : QWidget(parent)
    , m_button(new KitButton({}, this))
    , m_shadow(std::make_unique<BlurredShadow>())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*m_button, u"chat-latest"_s);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(pillShadowRoom, pillShadowRoom / 2, pillShadowRoom, pillShadowRoom);
    KitOutsetItem::add(*box, m_button);
    setProps(std::move(props));
}

LatestPill::~LatestPill() = default;

QString LatestPill::words(bool needsOK, bool running)
{
    if (needsOK)
        return u"Needs your OK below"_s;
    if (running)
        return u"New reply below"_s;
    return u"Latest"_s;
}

void LatestPill::setProps(Props props)
{
    m_props = std::move(props);
    m_button->setProps({ .title = m_props.words,
        .glyph = KitGlyph::chevronDown,
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .look = m_props.look,
        .wide = false,
        .action = [this] {
            if (m_props.action)
                m_props.action();
        } });
    KitIdentity::setLabel(*m_button, m_props.words);
    if (CanvasProbe::enabled())
        CanvasProbe::probe(m_button, u"chat-latest"_s, KitOutsetItem::body(*m_button));
    adjustSize();
    update();
}

void LatestPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath capsule = KitShape::capsule(QRectF(KitOutsetItem::frame(*m_button)));
    m_shadow->paint(painter, capsule, pillShadowColor.resolve(), pillShadowBlur, pillShadowOffset);
    painter.fillPath(capsule, WorkspaceTheme::surface());
}

} // namespace quenby
