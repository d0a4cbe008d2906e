/*
 * Shows a floating notice with a dot, a text and a button that runs the callback given at
 * construction. The widget reserves a band around its visible body, and both the layout margins
 * and the painting allow for that band. The text is empty until setText is called, which also
 * resizes the banner.
 */
#include "Shell/Board/Canvas/CanvasAskingBanner.h"

#include "Board/BoardCanvasWords.h"
#include "Design/BlurredShadow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Board/Canvas/SurfaceFloat.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Testing/CanvasProbe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A 7 by 7 filled circle; the colour is read at each paint, so a repaint picks up a changed theme.
class AskingDot final : public QWidget
{
public:
    explicit AskingDot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(7, 7);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(WorkspaceTheme::coral());
        painter.drawEllipse(QRectF(0, 0, 7, 7));
    }
};

} // namespace

CanvasAskingBanner::CanvasAskingBanner(std::function<void()> showMe, QWidget *parent)
    : QWidget(parent)
    , m_showMe(std::move(showMe))
    , m_shadow(std::make_unique<BlurredShadow>())
{
    KitIdentity::setIdentifier(*this, u"board-asking-banner"_s);
    KitOutsetItem::reserve(*this, SurfaceFloat::band);
    auto *row = new QHBoxLayout(this);
    const int band = SurfaceFloat::band;
    // Each margin starts with the band, so the contents sit inside the painted body: a band of 20
    // would give 34 on the left and 26 elsewhere.
    row->setContentsMargins(band + 14, band + 6, band + 6, band + 6);
    row->setSpacing(10);
    m_text = KitText::label(QString(), WorkspaceFont::font(13, QFont::DemiBold), &WorkspaceTheme::ink, this);
    m_button = new KitButton({ .title = BoardCanvasWords::showMe.toString(),
        .style = KitButton::Style::ink,
        .size = KitButton::Size::sm,
        .action = [this] {
            // Calling an empty std::function throws, so a banner made without a callback ignores
            // the click.
            if (m_showMe)
                m_showMe();
        } });
    row->addWidget(new AskingDot(this), 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    KitOutsetItem::add(*row, m_button, 0, Qt::AlignVCenter);
}

// Defined where BlurredShadow is a complete type, which deleting the owned shadow requires.
CanvasAskingBanner::~CanvasAskingBanner() = default;

void CanvasAskingBanner::setText(const QString &text)
{
    m_text->setText(text);
    setAccessibleName(text);
    // Fits the widget to the new text at once; its top-left corner stays put, so centring it again
    // is up to the owner.
    adjustSize();
}

QString CanvasAskingBanner::text() const
{
    return m_text->text();
}

void CanvasAskingBanner::paintEvent(QPaintEvent *)
{
    CanvasProbe::probe(this, u"asking-banner"_s, KitOutsetItem::body(*this));
    QPainter painter(this);
    SurfaceFloat::paint(painter, *m_shadow, KitOutsetItem::body(*this), WorkspaceTheme::coral());
}

} // namespace quenby
