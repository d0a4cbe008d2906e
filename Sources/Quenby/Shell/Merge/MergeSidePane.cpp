#include "Shell/Merge/MergeSidePane.h"

#include "Placement/PlatformMergeWords.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Kit/OutlineButton.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal sideLineSize = 12;
constexpr qreal sideSentenceSize = 12.5;
constexpr int sideSentencePadding = 12;
constexpr int sideColumnPadding = 8;
constexpr int sidePaneGap = 8;
constexpr qreal sideWashOpacity = 0.14;
// How many rows above and below the view carry their wash.
constexpr qsizetype sideWashReach = 120;

QColor sideWash()
{
    QColor wash = WorkspaceTheme::coral();
    wash.setAlphaF(wash.alphaF() * sideWashOpacity);
    return wash;
}

} // namespace

// The rounded box the side sits in. It paints the surface and the border, and when the
// appearance changed since its last painting it has the rows' wash laid again in the new
// coral: the wash is a value inside the text's selections, not a token the text resolves.
class MergeSidePane::Box final : public QWidget
{
public:
    explicit Box(MergeSidePane &pane)
        : QWidget(&pane)
        , m_pane(pane)
    { }

    void setChosen(bool chosen)
    {
        if (m_chosen == chosen)
            return;
        m_chosen = chosen;
        update();
    }

    void marked() { m_markedIn = WorkspaceTheme::appearance(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_markedIn && *m_markedIn != WorkspaceTheme::appearance())
            m_pane.mark();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF inside = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(inside, boxRadius, boxRadius);
        painter.fillPath(shape, WorkspaceTheme::surface());
        painter.setPen(QPen(m_chosen ? WorkspaceTheme::green() : WorkspaceTheme::line(), 1));
        painter.drawPath(shape);
    }

private:
    MergeSidePane &m_pane;
    bool m_chosen = false;
    std::optional<Appearance> m_markedIn;
};

MergeSidePane::MergeSidePane(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    m_title = new MonoLabel({ .text = m_props.title, .color = WorkspaceTheme::Token::text3 });
    m_box = new Box(*this);
    auto *boxColumn = new QVBoxLayout(m_box);
    // The border is drawn inside the edge: the content keeps clear of it.
    boxColumn->setContentsMargins(1, 1, 1, 1);
    m_button = new OutlineButton({ .title = m_props.button, .small = true, .action = [this] {
                                      if (m_props.action)
                                          m_props.action();
                                  } });
    using namespace KitLayout;
    Column({ m_title, m_box, Aligned { m_button, Qt::AlignLeft } }, sidePaneGap).attachTo(this);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fill();
}

MergeSidePane::~MergeSidePane() = default;

void MergeSidePane::setProps(Props props)
{
    const bool sameLines = props.side == m_props.side && props.base == m_props.base;
    m_props = std::move(props);
    m_title->setProps({ .text = m_props.title, .color = WorkspaceTheme::Token::text3 });
    if (sameLines) {
        m_box->setChosen(m_props.chosen);
        applyButton();
        return;
    }
    fill();
}

QWidget *MergeSidePane::box() const
{
    return m_box;
}

void MergeSidePane::applyButton()
{
    if (m_button->props().title != m_props.button) {
        OutlineButton::Props props = m_button->props();
        props.title = m_props.button;
        m_button->setProps(std::move(props));
    }
    m_button->setEnabled(!m_props.working);
}

QStringList MergeSidePane::lines(const QString &text)
{
    QStringList pieces = text.split(u'\n');
    if (pieces.size() > 1 && pieces.constLast().isEmpty())
        pieces.removeLast();
    return pieces;
}

void MergeSidePane::fill()
{
    m_box->setChosen(m_props.chosen);
    applyButton();
    auto *column = static_cast<QVBoxLayout *>(m_box->layout());
    // What the box held before goes whole, the stretch under a sentence with it.
    while (QLayoutItem *left = column->takeAt(0))
        delete left;
    delete m_text;
    m_text = nullptr;
    delete m_sentence;
    m_sentence = nullptr;
    m_marked.clear();

    if (!m_props.side || !m_props.side->text) {
        m_sentence = new KitWrapText({ .runs = { { PlatformMergeWords::side(m_props.side),
                                           WorkspaceFont::font(sideSentenceSize) } },
            .color = WorkspaceTheme::Token::secondary });
        column->setContentsMargins(
            sideSentencePadding, sideSentencePadding, sideSentencePadding, sideSentencePadding);
        column->addWidget(m_sentence, 0, Qt::AlignTop);
        column->addStretch(1);
        m_wanted = boxMinimum;
        applyBoxHeight();
        Q_EMIT wantedHeightChanged();
        return;
    }

    column->setContentsMargins(1, 1, 1, 1);
    m_text = new QPlainTextEdit();
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setAutoFillBackground(false);
    m_text->setFont(WorkspaceFont::mono(sideLineSize));
    m_text->document()->setDocumentMargin(sideColumnPadding);
    KitText::follow(*m_text, QPalette::Text, &WorkspaceTheme::ink);
    KitScroll::paintFromTheme(*m_text->verticalScrollBar());
    connect(m_text->verticalScrollBar(), &QScrollBar::valueChanged, this, &MergeSidePane::markNearView);

    // The text as lines(): without the empty piece after a final newline. Handed over whole,
    // not split and joined again, for a side of many thousand lines.
    QString shownText = *m_props.side->text;
    if (shownText.endsWith(u'\n'))
        shownText.chop(1);
    // A paragraph separator would split a row in two and put the wash on the wrong rows; as
    // a line separator it still breaks the line inside its own row.
    shownText.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    m_rows = shownText.count(u'\n') + 1;
    m_text->setPlainText(shownText);
    column->addWidget(m_text, 1);

    m_text->viewport()->installEventFilter(this);
    fitBox();

    const QSet<qsizetype> changed = PlatformMergeWords::changedLines(*m_props.side->text, m_props.base);
    m_marked = QList<qsizetype>(changed.cbegin(), changed.cend());
    std::sort(m_marked.begin(), m_marked.end());
    mark();
}

bool MergeSidePane::eventFilter(QObject *watched, QEvent *event)
{
    // The rows wrap anew at the text's new width, which the box's height follows; the text
    // lays its rows out only after this filter has seen the resize.
    if (m_text && watched == m_text->viewport() && event->type() == QEvent::Resize) {
        QMetaObject::invokeMethod(this, &MergeSidePane::fitBox, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &MergeSidePane::markNearView, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void MergeSidePane::fitBox()
{
    if (!m_text)
        return;
    const int lineHeight = m_text->fontMetrics().lineSpacing();
    const int chrome = 2 * sideColumnPadding + 2 + 4;
    // A side of more rows than the tallest box holds unwrapped is the tallest box: its rows
    // are never all laid out for this.
    qsizetype wanted = m_rows * qsizetype(lineHeight) + chrome;
    if (wanted < boxMaximum) {
        wanted = chrome;
        QAbstractTextDocumentLayout *layout = m_text->document()->documentLayout();
        for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next())
            wanted += qsizetype(layout->blockBoundingRect(block).height());
    }
    const int height = int(std::clamp<qsizetype>(wanted, boxMinimum, boxMaximum));
    const bool changed = height != m_wanted;
    m_wanted = height;
    applyBoxHeight();
    if (changed)
        Q_EMIT wantedHeightChanged();
}

void MergeSidePane::setShortestBox(int height)
{
    m_shortest = height;
    applyBoxHeight();
}

void MergeSidePane::applyBoxHeight()
{
    const int height = std::clamp(std::max(m_wanted, m_shortest), boxMinimum, boxMaximum);
    if (m_box->minimumHeight() != height || m_box->maximumHeight() != height)
        m_box->setFixedHeight(height);
}

void MergeSidePane::markNearView()
{
    if (!m_text)
        return;
    const qsizetype first = m_text->cursorForPosition(QPoint(0, 0)).blockNumber();
    const qsizetype shown = m_text->viewport()->height() / std::max(m_text->fontMetrics().lineSpacing(), 1) + 1;
    // Still well inside the rows washed last time: nothing to do.
    if (m_washedFrom <= std::max<qsizetype>(first - sideWashReach / 2, 0)
        && first + shown + sideWashReach / 2 <= m_washedTo)
        return;
    mark();
}

void MergeSidePane::mark()
{
    if (!m_text)
        return;
    // Only the rows in and near the view carry their selection: the text works out where each
    // selection lies as it is set, laying its row out, and looks at every one of them for each
    // row it paints. Scrolling moves the washed stretch along (markNearView).
    const qsizetype first = m_text->cursorForPosition(QPoint(0, 0)).blockNumber();
    const qsizetype shown = m_text->viewport()->height() / std::max(m_text->fontMetrics().lineSpacing(), 1) + 1;
    m_washedFrom = std::max<qsizetype>(first - sideWashReach, 0);
    m_washedTo = first + shown + sideWashReach;
    const QColor wash = sideWash();
    QList<QTextEdit::ExtraSelection> selections;
    QTextDocument *document = m_text->document();
    auto from = std::lower_bound(m_marked.cbegin(), m_marked.cend(), m_washedFrom);
    for (auto row = from; row != m_marked.cend() && *row <= m_washedTo; ++row) {
        const QTextBlock block = document->findBlockByNumber(int(*row));
        if (!block.isValid())
            break;
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(block);
        // The wash reaches the right edge only for a selection that runs past the row's end,
        // into the break after it; the last row has none, and its cursor's line is washed
        // whole instead.
        if (block.next().isValid())
            selection.cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
        selection.format.setBackground(wash);
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections.append(selection);
    }
    m_text->setExtraSelections(selections);
    m_box->marked();
}

} // namespace quenby
