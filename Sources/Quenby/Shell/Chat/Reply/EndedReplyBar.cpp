#include "Shell/Chat/Reply/EndedReplyBar.h"

#include "Platform/EndedAgentStart.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int endedBarGap = 12;
constexpr int endedBarLineGap = 2;
constexpr qreal endedBarLeadSize = 13.5;
constexpr qreal endedBarTextSize = 12.5;

} // namespace

EndedReplyBar::EndedReplyBar(Props props, QWidget *parent)
    : QWidget(parent)
    , m_lead(KitText::label(QString(), WorkspaceFont::font(endedBarLeadSize, QFont::Medium), &WorkspaceTheme::ink, this))
    , m_words(KitText::label(QString(), WorkspaceFont::font(endedBarTextSize), &WorkspaceTheme::secondary, this))
{
    KitIdentity::setIdentifier(*this, u"agent-ended-bar"_s);
    KitIdentity::setIdentifier(*m_lead, u"agent-ended-lead"_s);
    KitIdentity::setIdentifier(*m_words, u"agent-ended-words"_s);
    m_words->setWordWrap(true);
    m_start = new KitButton({ .title = EndedAgentStart::title.toString(),
                                .style = KitButton::Style::ink,
                                .size = KitButton::Size::sm },
        this);
    KitIdentity::setIdentifier(*m_start, u"agent-ended-start"_s);
    m_cloud = new KitButton({ .title = EndedAgentStart::cloudTitle.toString(),
                                .style = KitButton::Style::outline,
                                .size = KitButton::Size::sm },
        this);
    KitIdentity::setIdentifier(*m_cloud, u"agent-ended-start-cloud"_s);
    setProps(std::move(props));
}

void EndedReplyBar::setProps(Props props)
{
    m_props = std::move(props);
    m_lead->setText(m_props.lead);
    m_words->setText(m_props.kept);
    const std::function<void(bool)> start = m_props.start;
    KitButton::Props startProps = m_start->props();
    startProps.action = [start] {
        if (start)
            start(false);
    };
    m_start->setProps(startProps);
    KitButton::Props cloudProps = m_cloud->props();
    cloudProps.action = [start] {
        if (start)
            start(true);
    };
    m_cloud->setProps(cloudProps);
    m_start->setVisible(m_props.canStart);
    m_cloud->setVisible(m_props.canStart && m_props.offersCloud);
    for (KitButton *button : { m_start, m_cloud })
        button->setEnabled(!m_props.starting && m_props.start != nullptr);
    updateGeometry();
    layOut();
}

void EndedReplyBar::resizeEvent(QResizeEvent *)
{
    layOut();
}

void EndedReplyBar::layOut()
{
    const int width = this->width() > 0 ? this->width() : sizeHint().width();
    const int wordsWidth = wordsWidthFor(width);
    const int height = heightForWidth(width);
    const int leadHeight = m_lead->sizeHint().height();
    const int wordsHeight = m_words->heightForWidth(wordsWidth);
    const int textTop = (height - leadHeight - endedBarLineGap - wordsHeight) / 2;
    m_lead->setGeometry(sidePadding, textTop, wordsWidth, leadHeight);
    m_words->setGeometry(sidePadding, textTop + leadHeight + endedBarLineGap, wordsWidth, wordsHeight);
    int right = width - sidePadding;
    for (KitButton *button : { m_start, m_cloud }) {
        if (button->isHidden())
            continue;
        const QSize size = button->sizeHint();
        right -= size.width();
        button->setGeometry(right, (height - size.height()) / 2, size.width(), size.height());
        right -= endedBarGap / 2;
    }
}

int EndedReplyBar::wordsWidthFor(int width) const
{
    int buttons = 0;
    for (const KitButton *button : { m_start, m_cloud }) {
        if (!button->isHidden())
            buttons += button->sizeHint().width() + (buttons > 0 ? endedBarGap / 2 : 0);
    }
    return std::max(width - 2 * sidePadding - (buttons > 0 ? buttons + endedBarGap : 0), 1);
}

int EndedReplyBar::heightForWidth(int width) const
{
    int buttonHeight = 0;
    for (const KitButton *button : { m_start, m_cloud }) {
        if (!button->isHidden())
            buttonHeight = std::max(buttonHeight, button->sizeHint().height());
    }
    const int text = m_lead->sizeHint().height() + endedBarLineGap + m_words->heightForWidth(wordsWidthFor(width));
    return std::max(text, buttonHeight) + 2 * endPadding;
}

QSize EndedReplyBar::sizeHint() const
{
    return { 560, heightForWidth(560) };
}

void EndedReplyBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line());
}

} // namespace quenby
