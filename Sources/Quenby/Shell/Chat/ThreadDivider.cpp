#include "Shell/Chat/ThreadDivider.h"

#include "Shell/Kit/DashedRule.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QLabel>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ThreadDivider::ThreadDivider(Props props, QWidget *parent)
    : QWidget(parent)
    , m_words(KitText::label(QString(), QFont(), &WorkspaceTheme::label, this))
{
    m_words->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_words->setObjectName(u"chat-divider-text"_s);
    using namespace KitLayout;
    Row({ Aligned { new DashedRule(false, this), Qt::AlignVCenter, 1 }, m_words,
            Aligned { new DashedRule(false, this), Qt::AlignVCenter, 1 } },
        10)
        .attachTo(this);
    setProps(std::move(props));
}

void ThreadDivider::setProps(Props props)
{
    m_props = std::move(props);
    m_words->setFont(WorkspaceFont::font(m_props.style.small));
    m_words->setText(m_props.text);
    setAccessibleName(m_props.text);
}

} // namespace quenby
