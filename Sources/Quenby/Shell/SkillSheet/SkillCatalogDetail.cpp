/*
 * Turns the browser model's current choice into one page of widgets, and replaces that page when a
 * text key computed from the model changes. refresh() is the way in: it compares keys, discards
 * the old page, builds the next one and then has refreshShown() set the highlight and the file
 * text. The builders leave the slot for the file text empty and store pointers to the parts
 * refreshShown() changes later, so those pointers are reset before each build. Presses on a file
 * or on "Try again" go to the model, and the page follows at the next refresh().
 */
#include "Shell/SkillSheet/SkillCatalogDetail.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/CatalogSkill.h"
#include "Library/CatalogSkillFile.h"
#include "Library/SkillCatalog.h"
#include "Presentation/LabelCase.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Marketplace/Kit/FactLink.h"
#include "Shell/Marketplace/Skills/MarketSkillMarkdown.h"
#include "Shell/Marketplace/Skills/SkillWarningBanner.h"
#include "Shell/SkillSheet/SkillBrowserWords.h"
#include "Shell/SkillSheet/SkillCatalogBrowserModel.h"
#include "Shell/SkillSheet/SkillCatalogFileRow.h"

#include <QLabel>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The head's 44-point tile: the skills glyph on the surface, its border dashed for a skill
// that can't be added.
class SkillDetailTile final : public QWidget
{
public:
    explicit SkillDetailTile(bool dashed)
        : m_dashed(dashed)
    {
        KitDecoration::hide(*this);
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.fillPath(KitShape::roundedRect(box, 12), WorkspaceTheme::surface());
        // The pattern is 3 on, 2 off; an empty list leaves the line solid.
        KitShape::strokeInside(
            painter, box, 12, WorkspaceTheme::lineStrong(), 1, m_dashed ? QList<qreal> { 3, 2 } : QList<qreal> {});
        KitIcon::paint(painter, KitGlyph::skills, box, 20, WorkspaceTheme::secondary());
    }

private:
    bool m_dashed;
};

// The lowest fifth of the file box, fading its text out into the box's fill so that a text
// running on reads as going on below.
class SkillDetailFade final : public QWidget
{
public:
    explicit SkillDetailFade(QWidget *parent)
        : QWidget(parent)
    {
        KitDecoration::hide(*this);
        // The fade lies over the lowest text, so clicks, text selection and the wheel have to pass
        // through it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient fade(0, 0, 0, height());
        // Both stops are the colour the box is filled with and differ in alpha alone, so the lower
        // end merges with the fill in any theme.
        QColor clear = WorkspaceTheme::surface();
        clear.setAlpha(0);
        fade.setColorAt(0, clear);
        fade.setColorAt(1, WorkspaceTheme::surface());
        painter.fillRect(rect(), fade);
    }
};

// The box the shown file's text sits in, on the surface with a strong border.
class SkillDetailTextBox final : public QWidget
{
public:
    SkillDetailTextBox()
        : m_fade(new SkillDetailFade(this))
    { }

    // Keeps the fade over the text once the text is in.
    void raiseFade() { m_fade->raise(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.fillPath(KitShape::roundedRect(box, 12), WorkspaceTheme::surface());
        KitShape::strokeInside(painter, box, 12, WorkspaceTheme::lineStrong());
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Inside the border and clear of the corners' curve.
        const int band = height() / 5;
        // At the box height of 236 the band is 236 / 5 = 47 tall and starts at 236 - 47 - 1 = 188,
        // which leaves the bottom border pixel free. A box 300 wide gives a fade 276 wide; below
        // 24 the width stops at 0 instead of going negative.
        m_fade->setGeometry(12, height() - band - 1, std::max(0, width() - 24), band);
    }

private:
    SkillDetailFade *m_fade;
};

QLabel *detailText(const QString &text, const QFont &font, KitText::Token color, bool wraps, bool selectable)
{
    QLabel *label = KitText::label(text, font, std::move(color));
    label->setWordWrap(wraps);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Out of the tree at once (finders and layouts no longer see it), deleted once its events
// are done.
void detailDiscard(QWidget *widget)
{
    // Deleting outright could destroy a button whose own press led to this rebuild, such as "Try
    // again" on a failure banner. Without a parent the widget has no other owner, so deleteLater()
    // is what frees it.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

QLabel *detailCaption(const QString &text)
{
    return detailText(labelCase(text), WorkspaceFont::font(12.5, QFont::Medium), &WorkspaceTheme::text3, false, false);
}

} // namespace

SkillCatalogDetail::SkillCatalogDetail(SkillCatalogBrowserModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    KitIdentity::setIdentifier(*this, u"skill-catalog-detail"_s);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    refresh();
}

void SkillCatalogDetail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
}

// The key that decides whether the page is rebuilt; its prefix also picks the builder in
// refresh(). A skill with id "a", description "b" and three listed files gives
// "skill|a|b|files:3"; before the list arrives it ends in "reading". Files count by number alone,
// and the file being shown is left out on purpose, since refreshShown() handles that without a
// rebuild. Anything new that a builder draws and that can change by itself has to go into this
// key.
QString SkillCatalogDetail::signature() const
{
    const SkillCatalogBrowserModel::State &state = m_model.state();
    if (const std::optional<CatalogSkill> skill = m_model.chosen()) {
        const auto files = state.files.constFind(skill->id());
        // A failure outranks a list that is already there. makeFiles() tests in the same order, so
        // key and page agree.
        const QString filesPart = state.filesFailure ? u"failed:"_s + *state.filesFailure
            : files != state.files.cend()            ? u"files:"_s + QString::number(files->size())
                                                     : u"reading"_s;
        return u"skill|"_s + skill->id() + u'|' + skill->description + u'|' + filesPart;
    }
    if (const std::optional<SkillCatalogBrowserModel::Row> row = m_model.chosenRow()) {
        if (const DirectorySkill *entry = row->directorySkill()) {
            const QString key = SkillCatalogBrowserModel::directoryKey(*entry);
            // value() gives an empty string while nothing has failed, so the arrival of a failure
            // text changes the key and turns the progress page into the banner.
            return u"resolving|"_s + key + u'|' + state.resolveFailure.value(key);
        }
    }
    // Also reached when a row is chosen that is neither a catalog skill nor a directory entry.
    return state.loading ? u"blank"_s : u"prompt"_s;
}

// Cheap to call after any model change: an unchanged key keeps the page and its scroll position.
// The first call gets past the test because there is no page yet.
void SkillCatalogDetail::refresh()
{
    const QString next = signature();
    if (next == m_signature && m_page) {
        refreshShown();
        return;
    }
    m_signature = next;
    if (m_page)
        detailDiscard(m_page);
    // These point into the page just discarded, so they are dropped before a builder sets them
    // again. Clearing m_shownFor matters as well: with the same file still chosen, refreshShown()
    // would otherwise take the text as already drawn and leave the new slot empty.
    m_fileRows.clear();
    m_fileTextSlot = nullptr;
    m_fileText = nullptr;
    m_fileCaption = nullptr;
    m_shownFor.clear();
    // makeSkill() and makeResolving() dereference the model's optionals without a test. The prefix
    // is what vouches for them, as signature() has just read the same values.
    if (next.startsWith(u"skill|"_s))
        m_page = makeSkill();
    else if (next.startsWith(u"resolving|"_s))
        m_page = makeResolving();
    else
        m_page = makePrompt();
    m_column->addWidget(m_page);
    refreshShown();
}

// Needs a chosen skill, which the "skill|" key implies. The optional parts below are left out
// altogether when they have nothing to say, so the column's spacing of 14 leaves no gap for them.
QWidget *SkillCatalogDetail::makeSkill()
{
    using namespace KitLayout;
    const CatalogSkill skill = *m_model.chosen();
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(14);

    // The head: tile, name, source line and the link to the folder on GitHub.
    auto *head = new QWidget;
    QLabel *name = detailText(skill.name, WorkspaceFont::mono(18, QFont::DemiBold), &WorkspaceTheme::ink, false, true);
    KitIdentity::setIdentifier(*name, u"skill-catalog-detail-name"_s);
    QLabel *source = detailText(skill.sourceLine(), WorkspaceFont::font(11.5), &WorkspaceTheme::text3, false, true);
    auto *sourceRow = new QWidget;
    // A skill without an address gets the source line alone; the stretch keeps it at the left in
    // both cases.
    if (const std::optional<QUrl> address = skill.sourceURL()) {
        auto *link = new FactLink({ .title = SkillBrowserWords::source(),
            .given = *address,
            .opener = nullptr,
            .font = WorkspaceFont::mono(11),
            .hoverTint = false });
        KitIdentity::setIdentifier(*link, u"skill-catalog-source"_s);
        Row({ Aligned { source, Qt::AlignVCenter }, Aligned { link, Qt::AlignVCenter }, Stretch {} }, 8)
            .attachTo(sourceRow);
    } else {
        Row({ Aligned { source, Qt::AlignVCenter }, Stretch {} }, 8).attachTo(sourceRow);
    }
    Row({ Aligned { new SkillDetailTile(skill.problem.has_value()), Qt::AlignTop }, Column({ name, sourceRow }, 4) },
        12)
        .attachTo(head);
    stack->addWidget(head);

    if (!skill.description.isEmpty())
        stack->addWidget(
            detailText(skill.description, WorkspaceFont::font(13.5), &WorkspaceTheme::secondary, true, true));
    // The words come without a full stop, as the result row sets them after a bullet; here they
    // stand as a sentence.
    if (const std::optional<QString> why = skill.problemWords()) {
        auto *banner = new KitBanner({ .tone = KitTone::info, .text = *why + u'.', .size = 12.5 });
        KitIdentity::setIdentifier(*banner, u"skill-catalog-problem"_s);
        stack->addWidget(banner);
    }
    // Third-party code is never reviewed here: the warning stands over every catalog skill,
    // its glyph on the sentence's first line however narrow the column wraps it.
    auto *warning = new SkillWarningBanner({ .text = SkillCatalog::codeWarning() });
    KitIdentity::setIdentifier(*warning, u"skill-catalog-warning"_s);
    stack->addWidget(warning);
    // Absent and empty both mean that there is no tools section.
    if (skill.allowedTools && !skill.allowedTools->isEmpty()) {
        auto *tools = new QWidget;
        Column({ detailCaption(SkillBrowserWords::asksForTools()),
                   detailText(*skill.allowedTools, WorkspaceFont::mono(11.5), &WorkspaceTheme::ink, true, true) },
            6)
            .attachTo(tools);
        stack->addWidget(tools);
    }
    stack->addWidget(makeFiles());
    stack->addStretch(1);
    // QScrollArea wants the content's layout in place before setWidget(), so this comes after the
    // rows are in.
    scroll->setWidget(content);
    KitScroll::showThrough(*scroll);
    return scroll;
}

// Gives one of three things: the failure banner, a busy indicator while the model has no entry for
// this skill, or the list beside the text column. m_fileTextSlot is set in the last case alone,
// and refreshShown() reads a null slot as "no text to draw".
QWidget *SkillCatalogDetail::makeFiles()
{
    using namespace KitLayout;
    const CatalogSkill skill = *m_model.chosen();
    const SkillCatalogBrowserModel::State &state = m_model.state();
    if (state.filesFailure) {
        auto *banner = new KitBanner({ .tone = KitTone::bad,
            .text = *state.filesFailure,
            .button = SkillBrowserWords::tryAgain(),
            .buttonRole = KitRole::primary,
            .action = [this] { m_model.retryDetail(); },
            .size = 12.5 });
        KitIdentity::setIdentifier(*banner, u"skill-catalog-files-failure"_s);
        return banner;
    }
    const auto found = state.files.constFind(skill.id());
    // A skill found with an empty list is not waiting: it gets the list column with no rows.
    if (found == state.files.cend()) {
        auto *waiting = new QWidget;
        Row({ new BusyIndicator, Stretch {} }).attachTo(waiting);
        KitIdentity::setIdentifier(*waiting, u"skill-catalog-files-progress"_s);
        return waiting;
    }
    auto *list = new QWidget;
    list->setFixedWidth(fileListWidth);
    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (const CatalogSkillFile &file : *found) {
        // The press keeps its own copy of the path, because `file` refers into the model's data,
        // which can change while the row lives.
        auto *row = new SkillCatalogFileRow({ .file = file,
            .shown = file.path == state.shown,
            .press = [this, path = file.path] { m_model.show(path); } });
        // Kept to move the highlight later; the rows belong to the page and go with it.
        m_fileRows.append(row);
        rows->addWidget(row);
    }
    Column({ detailCaption(SkillBrowserWords::files()), rows, Stretch {} }, 6).attachTo(list);
    KitIdentity::setIdentifier(*list, u"skill-catalog-files"_s);

    auto *text = new QWidget;
    // Stays empty until refreshShown() sets it. That goes past detailCaption(), so the label case
    // is applied there again.
    m_fileCaption = detailCaption(QString());
    m_fileTextSlot = new QVBoxLayout;
    m_fileTextSlot->setContentsMargins(0, 0, 0, 0);
    Column({ m_fileCaption, m_fileTextSlot }, 6).attachTo(text);

    auto *files = new QWidget;
    // The list keeps its 250 and the text takes the rest: of 600 pixels it gets 600 - 250 - 14 =
    // 336.
    Row({ Aligned { list, Qt::AlignTop }, Aligned { text, Qt::AlignTop, 1 } }, 14).attachTo(files);
    return files;
}

// Brings the highlight and the text in line with the model's shown file, without touching the rest
// of the page. The highlight is set on every call, the text box only when the path differs from
// the one last drawn.
void SkillCatalogDetail::refreshShown()
{
    const SkillCatalogBrowserModel::State &state = m_model.state();
    for (SkillCatalogFileRow *row : std::as_const(m_fileRows))
        row->setShown(row->props().file.path == state.shown);
    // Stopping here for an unchanged path keeps the reader's scroll position and selection in the
    // text. An empty path equals the cleared m_shownFor, so a new page draws no box until a file
    // is shown.
    if (!m_fileTextSlot || m_shownFor == state.shown)
        return;
    m_shownFor = state.shown;
    m_fileCaption->setText(state.shown == SkillCatalogBrowserModel::skillFile() ? state.shown : labelCase(state.shown));
    if (m_fileText)
        detailDiscard(m_fileText);
    const std::optional<CatalogSkill> skill = m_model.chosen();
    // A copy, not a pointer: value() returns a temporary list that is gone after the loop. For a
    // skill with no entry that list is empty and `shown` stays unset.
    std::optional<CatalogSkillFile> shown;
    if (skill) {
        for (const CatalogSkillFile &file : state.files.value(skill->id())) {
            if (file.path == state.shown) {
                shown = file;
                break;
            }
        }
    }
    QWidget *content = nullptr;
    // The skill file is rendered as Markdown; other text is set in monospace just as it stands.
    if (shown && shown->text && state.shown == SkillCatalogBrowserModel::skillFile()) {
        content = new MarketSkillMarkdown({ .text = *shown->text });
    } else if (shown && shown->text) {
        content = detailText(*shown->text, WorkspaceFont::mono(11.5), &WorkspaceTheme::ink, true, true);
    } else {
        // No text to show: a file marked leftOut is called too long, and the rest, including a
        // path that is not in the list, is called not text.
        const QString words = shown && shown->leftOut ? SkillBrowserWords::tooLong() : SkillBrowserWords::notText();
        content = detailText(words, WorkspaceFont::font(12.5), &WorkspaceTheme::text3, true, false);
    }
    auto *box = new SkillDetailTextBox;
    box->setFixedHeight(fileTextHeight);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    auto *innerColumn = new QVBoxLayout(inner);
    // The 24 at the bottom lifts the last line, once scrolled to the end, about halfway up the
    // 47-pixel fade, so it can still be read.
    innerColumn->setContentsMargins(12, 10, 12, 24);
    innerColumn->addWidget(content);
    innerColumn->addStretch(1);
    scroll->setWidget(inner);
    KitScroll::showThrough(*scroll);
    auto *boxColumn = new QVBoxLayout(box);
    // One pixel all round keeps the scroll area off the border that the box paints.
    boxColumn->setContentsMargins(1, 1, 1, 1);
    boxColumn->addWidget(scroll);
    // The fade was the box's first child, so the scroll area added since lies above it until it is
    // raised.
    box->raiseFade();
    KitIdentity::setIdentifier(*box, u"skill-catalog-file-text"_s);
    m_fileText = box;
    m_fileTextSlot->addWidget(box);
}

// Needs a chosen directory row, which the "resolving|" key implies. The failure is looked up under
// the same directoryKey() that signature() uses, so the banner appears on the rebuild that the
// failure text brings about.
QWidget *SkillCatalogDetail::makeResolving()
{
    using namespace KitLayout;
    const SkillCatalogBrowserModel::Row row = *m_model.chosenRow();
    const DirectorySkill entry = *row.directorySkill();
    const QString key = SkillCatalogBrowserModel::directoryKey(entry);
    auto *page = new QWidget;
    const auto failed = m_model.state().resolveFailure.constFind(key);
    if (failed != m_model.state().resolveFailure.cend()) {
        auto *banner = new KitBanner({ .tone = KitTone::bad,
            .text = *failed,
            .button = SkillBrowserWords::tryAgain(),
            .buttonRole = KitRole::primary,
            .action = [this] { m_model.retryDetail(); },
            .size = 12.5 });
        // Caps the banner in a wide column; the stretches around it keep it in the middle.
        banner->setMaximumWidth(420);
        KitIdentity::setIdentifier(*banner, u"skill-catalog-resolve-failure"_s);
        Column({ Stretch {}, Row({ Stretch {}, Aligned { banner, {}, 1 }, Stretch {} }), Stretch {} }, 10,
            QMargins(22, 22, 22, 22))
            .attachTo(page);
        return page;
    }
    QLabel *reading = detailText(
        SkillBrowserWords::reading(entry.repo), WorkspaceFont::font(12.5), &WorkspaceTheme::text3, false, false);
    KitIdentity::setIdentifier(*reading, u"skill-catalog-resolving"_s);
    Column({ Stretch {}, Row({ Stretch {}, new BusyIndicator, Stretch {} }), Row({ Stretch {}, reading, Stretch {} }),
               Stretch {} },
        10)
        .attachTo(page);
    return page;
}

// The label itself is the page and fills the column, so centring its text centres the prompt.
// While the list loads it is the same label with no words.
QWidget *SkillCatalogDetail::makePrompt()
{
    const bool blank = m_model.state().loading;
    QLabel *prompt = detailText(blank ? QString() : SkillBrowserWords::pickPrompt(), WorkspaceFont::font(13),
        &WorkspaceTheme::text3, true, false);
    prompt->setAlignment(Qt::AlignCenter);
    KitIdentity::setIdentifier(*prompt, u"skill-catalog-pick"_s);
    return prompt;
}

} // namespace quenby
