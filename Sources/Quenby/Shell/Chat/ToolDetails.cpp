#include "Shell/Chat/ToolDetails.h"

#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitText.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QLabel>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ToolDetails::ToolDetails(Props props, QWidget *parent)
    : QScrollArea(parent)
    , m_words(KitText::label(QString(), QFont(), &WorkspaceTheme::secondary))
{
    m_words->setWordWrap(true);
    m_words->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_words->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_words->setObjectName(u"chat-tool-details-text"_s);
    setWidget(m_words);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    KitScroll::showThrough(*this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setProps(std::move(props));
}

void ToolDetails::setProps(Props props)
{
    m_props = std::move(props);
    m_words->setFont(WorkspaceFont::mono(m_props.style.small));
    m_words->setText(m_props.text);
    updateGeometry();
}

int ToolDetails::heightForWidth(int width) const
{
    const int cap = int(std::floor(m_props.style.detailHeight));
    const int whole = m_words->heightForWidth(width);
    if (whole <= cap)
        return std::max(whole, 0);
    return cap;
}

QSize ToolDetails::sizeHint() const
{
    const QSize words = m_words->sizeHint();
    return { words.width(), std::min(words.height(), int(std::floor(m_props.style.detailHeight))) };
}

QSize ToolDetails::minimumSizeHint() const
{
    return { 0, 0 };
}

} // namespace quenby
