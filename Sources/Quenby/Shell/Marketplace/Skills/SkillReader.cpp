/*
 * Builds the reader column as a fresh widget tree from the page's state at the time of the call;
 * nothing here updates the tree afterwards. A failure adds a banner on top without deciding what
 * the box holds. The box takes the first that applies: the chosen file's text, the skill's
 * markdown, or a one-line note on why there is no text. The file view's button leads back to the
 * page by asking it to view SKILL.md.
 */
#include "Shell/Marketplace/Skills/SkillReader.h"

#include "Shell/Marketplace/Skills/SkillItemPage.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Marketplace/Skills/MarketSkillMarkdown.h"
#include "Shell/Marketplace/Skills/SkillItemPageWords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SkillReader {

namespace {

constexpr int kReaderInset = 30;
constexpr int kReaderLeastHeight = 360;
constexpr qreal kReaderRadius = 12;

// The box the text sits in: the surface inside a rounded hairline, at least 360 points tall,
// its content at the top left.
class SkillReaderBox final : public QWidget
{
public:
    SkillReaderBox()
    {
        // With the Minimum policy the size hint is also the lower bound, so tall content stretches
        // the box past 360 points and a layout doesn't squeeze it below what it holds.
        setMinimumHeight(kReaderLeastHeight);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen 1 wide is centred on its path, so half a point of inset keeps the whole hairline
        // inside the widget. At a width of 400 the outline runs from 0.5 to 399.5 and the stroke
        // covers 0 to 400.
        const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(outline, kReaderRadius, kReaderRadius);
        // The fill comes first; painted after the stroke it would cover the hairline's inner half.
        painter.fillPath(shape, WorkspaceTheme::surface());
        painter.setPen(QPen(WorkspaceTheme::line(), 1));
        painter.drawPath(shape);
    }
};

// Callers pass the theme's colour functions themselves, not colours already read from them.
QLabel *readerWords(const QString &text, const QFont &font, KitText::Token color)
{
    return KitText::label(text, font, std::move(color));
}

// A heading row with the path and the way back, over the file's text. The page is needed only for
// the button's click.
QWidget *readerFile(SkillItemPage &page, const QString &path, const QString &text)
{
    auto *view = new QWidget;
    KitIdentity::setIdentifier(*view, u"skill-reader-file"_s);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    QLabel *name = readerWords(path, WorkspaceFont::mono(12, QFont::DemiBold), &WorkspaceTheme::ink);
    // An ignored width hint stops a long path from widening the page. The label takes the room the
    // button leaves.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(name, 1);
    auto *back = new QPushButton(u"Back to SKILL.md"_s);
    back->setFlat(true);
    back->setFont(WorkspaceFont::font(12.5));
    back->setCursor(Qt::PointingHandCursor);
    KitText::follow(*back, QPalette::ButtonText, &WorkspaceTheme::accent);
    KitIdentity::setIdentifier(*back, u"skill-reader-back"_s);
    // The connection lives as long as the button, not the page, so the click goes through a
    // guarded pointer that turns null once the page is destroyed.
    QPointer<SkillItemPage> owner(&page);
    QObject::connect(back, &QPushButton::clicked, back, [owner] {
        if (owner)
            owner->view(u"SKILL.md"_s);
    });
    row->addWidget(back, 0, Qt::AlignVCenter);
    column->addLayout(row);
    QLabel *body = readerWords(text, WorkspaceFont::mono(12), &WorkspaceTheme::ink);
    body->setWordWrap(true);
    // Left to detect the format itself, a label would render text that looks like HTML. Plain text
    // shows the file's characters as they are.
    body->setTextFormat(Qt::PlainText);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A line without breaks is cut at the box's edge rather than widening the page.
    body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    KitIdentity::setIdentifier(*body, u"skill-reader-text"_s);
    column->addWidget(body);
    return view;
}

} // namespace

// The widget comes back without a parent, so the caller has to place it in a parent or delete it.
QWidget *build(SkillItemPage &page)
{
    const SkillItemPage::State &state = page.state();
    auto *holder = new QWidget;
    KitIdentity::setIdentifier(*holder, u"skill-reader"_s);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (state.failure) {
        auto *banner = new KitBanner({ .tone = KitTone::bad, .text = *state.failure, .size = 12.5 });
        KitIdentity::setIdentifier(*banner, u"skill-failure"_s);
        column->addWidget(banner);
    }
    auto *caption = new QHBoxLayout;
    caption->setSpacing(8);
    caption->addWidget(readerWords(u"SKILL.MD"_s, WorkspaceFont::font(11.5), &WorkspaceTheme::text3));
    caption->addStretch(1);
    caption->addWidget(readerWords(u"What the agent reads"_s, WorkspaceFont::font(11.5), &WorkspaceTheme::text3));
    column->addLayout(caption);

    auto *box = new SkillReaderBox;
    KitIdentity::setIdentifier(*box, u"skill-reader-box"_s);
    auto *inside = new QVBoxLayout(box);
    inside->setContentsMargins(kReaderInset, kReaderInset, kReaderInset, kReaderInset);
    inside->setSpacing(10);
    // The test is on the optional and not on its content, so an empty file still gets its heading
    // and way back. Reading state.viewing here requires that viewedText() has a value only while a
    // file is chosen. A file without text falls through to the cases below.
    if (const std::optional<QString> text = page.viewedText())
        inside->addWidget(readerFile(page, *state.viewing, *text));
    else if (const std::optional<QString> markdown = page.markdown()) {
        auto *view = new MarketSkillMarkdown({ .text = *markdown });
        KitIdentity::setIdentifier(*view, u"skill-reader-markdown"_s);
        inside->addWidget(view);
    } else {
        // "Reading…" while something is read, and under the banner of a reading that failed;
        // a reading that ended with no failure and no text says why there is none.
        QStringView words = SkillItemPageWords::reading;
        QString identifier = u"skill-reader-reading"_s;
        // Gone is tested before settled, so a page that is both tells the reader the skill has
        // left the library. A failure rules out both notes, since the banner already gives the
        // reason.
        if (page.gone() && !state.failure) {
            words = SkillItemPageWords::goneReader;
            identifier = u"skill-reader-gone"_s;
        } else if (state.settled && !state.failure) {
            words = SkillItemPageWords::unread;
            identifier = u"skill-reader-unread"_s;
        }
        QLabel *note = readerWords(words.toString(), WorkspaceFont::mono(12), &WorkspaceTheme::text3);
        note->setWordWrap(true);
        KitIdentity::setIdentifier(*note, identifier);
        // As wide as the box, so a narrow box wraps the words rather than cutting them.
        note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        inside->addWidget(note);
    }
    // Takes the height left over when the content is shorter than the 300 points inside the insets
    // (360 less twice 30), which keeps the content at the top.
    inside->addStretch(1);
    column->addWidget(box);
    return holder;
}

} // namespace quenby::SkillReader
