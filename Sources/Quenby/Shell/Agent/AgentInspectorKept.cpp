/*
 * Draws a rounded, tinted box with a bold lead beside a wrapping sentence. The constructor and
 * later updates share one path, setProps: the lead goes to the label, the sentence is cut by
 * runs() into plain and bold pieces for the wrapping text, and the two joined by a space become
 * the accessible name. paintEvent draws only the box, and the child widgets draw the words.
 */
#include "Shell/Agent/AgentInspectorKept.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentInspectorKept::AgentInspectorKept(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"agent-files-kept"_s);
    m_lead = KitText::label(QString(), WorkspaceFont::font(textSize, QFont::Bold), &WorkspaceTheme::info);
    m_lead->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_text = new KitWrapText({ .color = WorkspaceTheme::Token::ink });
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    using namespace KitLayout;
    // Both start at the top in faces of one size, so their first baselines meet.
    Row({ Aligned { m_lead, Qt::AlignTop }, Aligned { m_text, Qt::AlignTop, 1 } }, 10, QMargins(12, 10, 12, 10))
        .attachTo(this);
    setProps(std::move(props));
}

void AgentInspectorKept::setProps(Props props)
{
    m_props = std::move(props);
    // Without a banner an empty one stands in, so words from earlier props are cleared.
    const AgentInspector::Banner banner = m_props.banner.value_or(AgentInspector::Banner {});
    m_lead->setText(banner.lead);
    m_text->setProps({ .runs = runs(banner), .color = WorkspaceTheme::Token::ink });
    KitIdentity::setLabel(*this, banner.lead + u' ' + banner.text);
}

QList<KitWrapText::Run> AgentInspectorKept::runs(const AgentInspector::Banner &banner)
{
    const QFont plain = WorkspaceFont::font(textSize);
    // An empty bold part would match at 0 and add an empty bold run, so it counts as not found.
    // For "Kept until 3 May." with "3 May" bold, at is 11 and after is 16, which gives "Kept until
    // ", "3 May" and ".".
    const qsizetype at = banner.bold && !banner.bold->isEmpty() ? banner.text.indexOf(*banner.bold) : -1;
    if (at < 0)
        return { { banner.text, plain } };
    QList<KitWrapText::Run> runs;
    if (at > 0)
        runs.append({ banner.text.left(at), plain });
    runs.append({ *banner.bold, WorkspaceFont::font(textSize, QFont::Bold) });
    const qsizetype after = at + banner.bold->size();
    if (after < banner.text.size())
        runs.append({ banner.text.mid(after), plain });
    return runs;
}

void AgentInspectorKept::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::infoBG());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::infoLine(), 1);
}

} // namespace quenby
