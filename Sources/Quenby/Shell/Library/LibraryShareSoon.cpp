#include "Shell/Library/LibraryShareSoon.h"

#include "Shell/Library/SoonTag.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/SymbolImage.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal shareHeadSpacing = 8;

// The head line: the paper plane, "Share in Explore" and the "SOON" tag, painted in one
// piece so the parts stay on one centre line.
class ShareSoonHead final : public QWidget
{
public:
    ShareSoonHead()
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        KitIdentity::setLabel(*this, u"Share in Explore, soon"_s);
    }

    QSize sizeHint() const override
    {
        const Parts parts = measure();
        return QSize(int(std::ceil(parts.tag.right())), int(std::ceil(parts.height)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Parts parts = measure();
        const qreal mid = height() / 2.0;
        const auto centred = [mid](QRectF box) {
            box.moveTop(mid - box.height() / 2);
            return box;
        };
        SymbolImage::paint(painter, u"paperplane"_s, centred(parts.plane), WorkspaceTheme::secondary());
        painter.setFont(titleFont());
        painter.setPen(WorkspaceTheme::secondary());
        painter.drawText(centred(parts.title), Qt::AlignLeft | Qt::AlignVCenter, title());
        SoonTag::paint(painter, centred(parts.tag));
    }

private:
    struct Parts
    {
        QRectF plane;
        QRectF title;
        QRectF tag;
        qreal height = 0;
    };

    static QString title() { return u"Share in Explore"_s; }
    static QFont titleFont() { return WorkspaceFont::font(13, QFont::Medium); }

    static Parts measure()
    {
        // The plane is sized by the 12-point text it stands beside.
        const QFontMetricsF planeMetrics(WorkspaceFont::font(12));
        const QFontMetricsF titleMetrics(titleFont());
        Parts parts;
        const qreal plane = planeMetrics.height();
        parts.plane = QRectF(0, 0, plane, plane);
        parts.title = QRectF(
            parts.plane.right() + shareHeadSpacing, 0, titleMetrics.horizontalAdvance(title()), titleMetrics.height());
        parts.tag = QRectF(QPointF(parts.title.right() + shareHeadSpacing, 0), SoonTag::size());
        parts.height = std::max({ parts.plane.height(), parts.title.height(), parts.tag.height() });
        return parts;
    }
};

} // namespace

LibraryShareSoon::LibraryShareSoon(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    using namespace KitLayout;
    KitIdentity::setIdentifier(*this, u"library-share-soon"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_sentence = KitText::label(sentenceText(m_props.noun), WorkspaceFont::font(12), &WorkspaceTheme::text3);
    m_sentence->setWordWrap(true);
    Column({ new ShareSoonHead, m_sentence }, 6, QMargins(padding, padding, padding, padding)).attachTo(this);
}

QString LibraryShareSoon::sentenceText(const QString &noun)
{
    return u"Others will be able to get a copy of this "_s + noun + u". Its credentials never go with it."_s;
}

void LibraryShareSoon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::roundedRect(QRectF(rect()), cornerRadius), WorkspaceTheme::well());
}

} // namespace quenby
