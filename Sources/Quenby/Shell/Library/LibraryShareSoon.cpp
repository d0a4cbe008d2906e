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

// The paper plane before the head's title, as tall as a line of the 12-point text it
// stands beside. A picture only: the title beside it says what the head is.
class ShareSoonPlane final : public QWidget
{
public:
    ShareSoonPlane()
    {
        const int side = int(std::ceil(QFontMetricsF(WorkspaceFont::font(12)).height()));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolImage::paint(painter, u"paperplane"_s, QRectF(rect()), WorkspaceTheme::secondary());
    }
};

// The "SOON" tag after the head's title, in its own colours.
class ShareSoonTagMark final : public QWidget
{
public:
    ShareSoonTagMark()
    {
        const QSizeF size = SoonTag::size();
        setFixedSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
        KitIdentity::setLabel(*this, u"SOON"_s);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SoonTag::paint(painter, QRectF(QPointF(0, 0), SoonTag::size()));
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
    // The head: the plane, "Share in Explore" and the tag, 8 apart on one centre line.
    m_title = KitText::label(u"Share in Explore"_s, WorkspaceFont::font(13, QFont::Medium), &WorkspaceTheme::secondary);
    Column({ Row({ Aligned { new ShareSoonPlane, Qt::AlignVCenter }, Aligned { m_title, Qt::AlignVCenter },
                     Aligned { new ShareSoonTagMark, Qt::AlignVCenter }, Stretch {} },
                   shareHeadSpacing),
               m_sentence },
        6, QMargins(padding, padding, padding, padding))
        .attachTo(this);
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
