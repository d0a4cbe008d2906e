/*
 * Builds a centred column from m_props in the constructor: a check, a headline, one label per
 * further line and a pair of buttons. The button closures look up their callbacks in m_props when
 * clicked and do nothing if none is set. texts() answers from the same props, not from the labels,
 * so a change to the wording or order built here has to be repeated there.
 */
#include "Shell/Merge/MergeResolvedView.h"

#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Kit/SymbolImage.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal resolvedHeadlineSize = 15;
constexpr qreal resolvedLineSize = 12.5;
constexpr int resolvedButtonGap = 10;

// The green check over the words; decoration only.
class MergeResolvedCheck final : public QWidget
{
public:
    MergeResolvedCheck()
    {
        // The extra 4 leaves a margin of 2 on each side, which paintEvent() takes off again. A
        // check size of 30 would give a widget of 34 and a symbol of 30.
        setFixedSize(int(MergeResolvedView::checkSize) + 4, int(MergeResolvedView::checkSize) + 4);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        SymbolImage::paint(painter, u"checkmark"_s, QRectF(rect()).adjusted(2, 2, -2, -2), WorkspaceTheme::green());
    }
};

QLabel *resolvedWords(const QString &text, const QFont &font, KitText::Token color)
{
    QLabel *label = KitText::label(text, font, std::move(color));
    // Wrapping and the maximum width work together: long text breaks into more lines instead of
    // widening the column.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setMaximumWidth(MergeResolvedView::widest);
    return label;
}

} // namespace

MergeResolvedView::MergeResolvedView(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::set(*this, u"merge-resolved"_s, m_props.headline);
    setMaximumWidth(widest);
    auto *check = new MergeResolvedCheck();
    KitDecoration::hide(*check);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(check, 0, Qt::AlignHCenter);
    QLabel *headline = resolvedWords(m_props.headline, WorkspaceFont::font(resolvedHeadlineSize, QFont::Medium), &WorkspaceTheme::ink);
    headline->setObjectName(u"merge-resolved-headline"_s);
    // Added without an alignment, so the label may use the column's width and centres its text
    // itself; the check has a fixed size and is centred by the layout.
    column->addWidget(headline);
    // std::as_const keeps the loop from detaching the shared Qt list. An empty list adds no
    // labels.
    for (const QString &line : std::as_const(m_props.lines)) {
        QLabel *label = resolvedWords(line, WorkspaceFont::font(resolvedLineSize), &WorkspaceTheme::secondary);
        // The lines share one object name, so finding them all takes findChildren().
        label->setObjectName(u"merge-resolved-line"_s);
        column->addWidget(label);
    }

    const QString openTitle = u"Open "_s + m_props.agentName;
    m_open = new InkButton({ .title = openTitle, .small = true, .action = [this] {
                                if (m_props.openAgent)
                                    m_props.openAgent();
                            } });
    KitIdentity::set(*m_open, u"merge-open-agent"_s, openTitle);
    m_back = new OutlineButton({ .title = u"Back to agents"_s, .small = true, .action = [this] {
                                    if (m_props.backToAgents)
                                        m_props.backToAgents();
                                } });
    KitIdentity::set(*m_back, u"merge-back"_s, u"Back to agents"_s);
    using namespace KitLayout;
    // The stretches at both ends keep the two buttons centred together.
    column->addLayout(Row({ Stretch {}, m_open, m_back, Stretch {} }, resolvedButtonGap).build());
}

// The headline comes first, then the lines in order, so two lines give three entries. The button
// titles are not included.
QStringList MergeResolvedView::texts() const
{
    QStringList shown { m_props.headline };
    shown += m_props.lines;
    return shown;
}

} // namespace quenby
