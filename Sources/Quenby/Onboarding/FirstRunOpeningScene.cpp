#include "Onboarding/FirstRunOpeningScene.h"

#include "Onboarding/FirstRunCard.h"
#include "Onboarding/TourOpening.h"
#include "Onboarding/TourOpeningCanvas.h"
#include "Shell/Kit/KitIdentity.h"

#include <QAbstractButton>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace quenby {

namespace {

// The opening's "Skip" for assistive technology: a button that draws nothing and lets every
// click through to the scene; Escape and Return reach the sheet as keys.
class OpeningSkipButton final : public QAbstractButton
{
public:
    explicit OpeningSkipButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        KitIdentity::set(*this, QStringLiteral("first-run-skip-opening"), QStringLiteral("Skip"));
        setText(QStringLiteral("Skip"));
    }

protected:
    void paintEvent(QPaintEvent *) override { }
};

TourOpening::Frame openingSceneFrame(double time)
{
    // The scene always has the sheet's size; reduced motion never reaches it.
    return TourOpening::frame(time, FirstRunCard::frame.width(), FirstRunCard::frame.height(), false);
}

} // namespace

FirstRunOpeningScene::FirstRunOpeningScene(
    std::unique_ptr<FirstRunCard> card, std::function<void()> clicked, QWidget *parent)
    : QWidget(parent)
    , m_card(std::move(card))
    , m_clicked(std::move(clicked))
    , m_canvas(new TourOpeningCanvas(this))
    , m_skip(new OpeningSkipButton(this))
{
    setObjectName(QStringLiteral("first-run-opening"));
    m_canvas->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_skip, &QAbstractButton::clicked, this, [this] {
        if (m_clicked)
            m_clicked();
    });
    // The card is only ever painted from a picture: laid out at the sheet's size, never on
    // screen.
    m_card->setAttribute(Qt::WA_DontShowOnScreen);
    m_card->resize(FirstRunCard::frame);
    setTime(0);
}

FirstRunOpeningScene::~FirstRunOpeningScene() = default;

void FirstRunOpeningScene::setTime(double time)
{
    m_time = time;
    m_canvas->setProps({ .frame = openingSceneFrame(time), .time = time });
    update();
}

double FirstRunOpeningScene::contentOpacity() const
{
    return m_canvas->props().frame.contentOpacity;
}

const QImage &FirstRunOpeningScene::cardImage(qreal ratio)
{
    const QSize pixels = (QSizeF(m_card->size()) * ratio).toSize();
    if (m_cardImage.size() != pixels || m_cardImage.devicePixelRatio() != ratio) {
        m_card->show();
        if (m_card->layout())
            m_card->layout()->activate();
        m_cardImage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_cardImage.setDevicePixelRatio(ratio);
        m_cardImage.fill(Qt::transparent);
        m_card->render(&m_cardImage, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return m_cardImage;
}

void FirstRunOpeningScene::paintEvent(QPaintEvent *)
{
    const double opacity = contentOpacity();
    if (opacity <= 0)
        return;
    QPainter painter(this);
    // The picture is made at the pixel density of what is painted on (a render's image is
    // denser than its widget says), so the card stays sharp.
    const QImage &card = cardImage(std::max<qreal>(1, painter.deviceTransform().m11()));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    const double scale = cardScale(opacity);
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    painter.setOpacity(opacity);
    const QSizeF cardSize = QSizeF(card.size()) / card.devicePixelRatio();
    painter.drawImage(
        QRectF(QPointF(centre.x() - cardSize.width() / 2, centre.y() - cardSize.height() / 2), cardSize), card);
}

void FirstRunOpeningScene::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_clicked)
        m_clicked();
}

void FirstRunOpeningScene::resizeEvent(QResizeEvent *)
{
    m_canvas->setGeometry(rect());
    m_skip->setGeometry(rect());
}

} // namespace quenby
