/*
 * Builds a confirmation card from a set of words and reports the answer through two callbacks. The
 * constructor stacks the parts that have something to show, makes the two buttons, and hands both
 * to the modal that frames them. Afterwards only the working flag changes; the buttons' actions
 * read the stored props when they run, so a later change of the flag counts at the next click.
 */
#include "Shell/Kit/KitDeleteDialog.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitModal.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal deleteTileSide = 32;
constexpr qreal deleteRadius = 10;

// The red tile behind the glyph of the thing being deleted.
class DeleteGlyphTile final : public QWidget
{
public:
    explicit DeleteGlyphTile(KitGlyph glyph)
        : m_glyph(glyph)
    {
        setFixedSize(int(deleteTileSide), int(deleteTileSide));
        // The title beside it carries the meaning, so assistive technology passes over the tile.
        KitDecoration::hide(*this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.fillPath(KitShape::roundedRect(box, deleteRadius), WorkspaceTheme::badBG());
        KitShape::strokeInside(painter, box, deleteRadius, WorkspaceTheme::badLine(), 1);
        KitIcon::paint(painter, m_glyph, box, 15, WorkspaceTheme::bad());
    }

private:
    KitGlyph m_glyph;
};

// The question: wraps onto two lines at most, the second cut with an ellipsis when the
// question is longer.
class DeleteTitle final : public QWidget
{
public:
    static constexpr int maxLines = 2;

    explicit DeleteTitle(QString text)
        : m_text(std::move(text))
    {
        setObjectName(u"delete-title"_s);
        setFont(WorkspaceFont::font(17, QFont::DemiBold));
        // The whole question, so an ellipsis on screen cuts nothing from what is read aloud.
        setAccessibleName(m_text);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // The lines drawn at `width`: the words wrapped, the last one cut when more would follow.
    QStringList lines(qreal width) const
    {
        return KitText::wrappedLines(m_text, font(), width, maxLines);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // At least one line is counted, so a title that yields no lines still keeps a line's
        // height. Three lines' worth of words counts as two, the limit lines() applies.
        const qsizetype count = std::max<qsizetype>(lines(width).size(), 1);
        return int(std::ceil(QFontMetricsF(font()).lineSpacing() * qreal(count)));
    }
    QSize sizeHint() const override
    {
        const int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text)));
        // The hint stops at 340: a question 500 wide asks for 340 and the height it wraps to
        // there, one 200 wide asks for 200 on its own line.
        return QSize(std::min(width, 340), heightForWidth(std::min(width, 340)));
    }
    // The minimum width does not depend on the text, so a long question cannot force the dialog
    // wider.
    QSize minimumSizeHint() const override { return QSize(40, heightForWidth(40)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(WorkspaceTheme::ink());
        const QFontMetricsF metrics(font());
        qreal y = 0;
        for (const QString &line : lines(width())) {
            // drawText() takes the baseline, hence the ascent added to the line's top. The step of
            // one line spacing matches heightForWidth().
            painter.drawText(QPointF(0, y + metrics.ascent()), line);
            y += metrics.lineSpacing();
        }
    }

private:
    QString m_text;
};

// The bordered list of what goes with the deleted thing.
class DeleteDependents final : public QWidget
{
public:
    explicit DeleteDependents(const QList<DeleteWords::Dependent> &dependents)
    {
        setObjectName(u"delete-dependents"_s);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (qsizetype index = 0; index < dependents.size(); ++index) {
            // Rules go between rows only: three dependents get two rules.
            if (index > 0)
                column->addWidget(new KitRule(this));
            QLabel *row = KitText::label(dependents.at(index).line(), WorkspaceFont::font(13), &WorkspaceTheme::ink);
            // Numbered from 0 in list order, so the first row is "delete-dependent-0".
            row->setObjectName(u"delete-dependent-%1"_s.arg(index));
            row->setContentsMargins(12, 9, 12, 9);
            column->addWidget(row);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.fillPath(KitShape::roundedRect(box, deleteRadius), WorkspaceTheme::surface());
        KitShape::strokeInside(painter, box, deleteRadius, WorkspaceTheme::line(), 1);
    }
};

} // namespace

KitDeleteDialog::KitDeleteDialog(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::set(*this, u"delete-dialog"_s, m_props.words.title);
    // Refers to the stored member, because `props` has already been moved from here.
    const DeleteWords &words = m_props.words;

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new DeleteGlyphTile(m_props.glyph), 0, Qt::AlignVCenter);
    header->addWidget(new DeleteTitle(words.title), 1, Qt::AlignVCenter);
    column->addLayout(header);
    // An empty part is left out altogether rather than added blank, which would still cost the
    // column's 14-point spacing.
    if (!words.message.isEmpty()) {
        auto *message = new KitWrapText(
            { .runs = { { words.message, WorkspaceFont::font(13.5) } }, .color = WorkspaceTheme::Token::secondary });
        message->setObjectName(u"delete-message"_s);
        column->addWidget(message);
    }
    // Without dependents the pointer stays null, which dependentsBox() passes on to its callers.
    if (!words.dependents.isEmpty()) {
        m_dependents = new DeleteDependents(words.dependents);
        column->addWidget(m_dependents);
    }
    if (words.permanent) {
        QLabel *warning = KitText::label(DeleteWords::undone(), WorkspaceFont::font(13), &WorkspaceTheme::secondary);
        warning->setObjectName(u"delete-warning"_s);
        column->addWidget(warning);
    }

    m_cancel = new KitButton(
        { .title = u"Cancel"_s, .style = KitButton::Style::ghost, .size = KitButton::Size::sm, .action = [this] {
             // The callback is optional; calling an empty std::function would throw.
             if (m_props.cancel)
                 m_props.cancel();
         } });
    KitIdentity::setIdentifier(*m_cancel, u"delete-cancel"_s);
    m_confirm = new KitButton(
        { .title = words.button, .style = KitButton::Style::destructive, .size = KitButton::Size::sm, .action = [this] {
             // The flag is tested here as well as through the disabled button, so the action
             // itself does nothing while work is under way, however it is run.
             if (!m_props.working && m_props.confirm)
                 m_props.confirm();
         } });
    KitIdentity::set(*m_confirm, u"delete-confirm"_s, words.button);

    m_modal = new KitModal({ .scrim = m_props.scrim }, content, { m_cancel, m_confirm });
    auto *outer = new QVBoxLayout(this);
    // Without a scrim the dialog is the card, whose shadow band it keeps as its own.
    const int outset = m_props.scrim ? 0 : KitModal::band;
    outer->setContentsMargins(outset, outset, outset, outset);
    // The same outset as the margins above, 0 when there is a scrim; the two have to stay equal.
    KitOutsetItem::reserve(*this, outset);
    KitOutsetItem::add(*outer, m_modal);
    // The dialog is only a wrapper, so it takes the card's policy in place of the QWidget default.
    // It is copied once, here.
    setSizePolicy(m_modal->sizePolicy());

    // Escape is the only key: the destructive button has no default-action binding.
    KitKeys::bind(*m_modal, QKeySequence(Qt::Key_Escape), [this] { m_cancel->click(); });
    // Comes after the buttons exist, since setWorking() dereferences m_confirm. It applies a
    // dialog that starts out working to the button.
    setWorking(m_props.working);
}

void KitDeleteDialog::setWorking(bool working)
{
    // The flag stops the confirm action and the enabled state shows it; both are set here so they
    // cannot disagree. Cancel is left alone.
    m_props.working = working;
    m_confirm->setEnabled(!working);
}

} // namespace quenby
