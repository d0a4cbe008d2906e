/*
 * Shows the changes of the session's selected file under a head that carries its path, counts and
 * style switch. Session signals reach refresh() through a queued request, while setProps() calls
 * it directly. Each pass with a file selected brings the head up to date, but the content widget
 * is rebuilt only while m_stale is set, so a change of wording leaves the drawn diff in place. A
 * rebuild parses the diff text and turns it into code lines, either in one column through
 * unified() or in two through side(), and showContent() swaps the result in.
 */
#include "Shell/AgentFiles/FileDiffView.h"

#include "Files/FilesDiff.h"
#include "Files/FilesSession.h"
#include "Files/FilesWords.h"
#include "Files/SyntaxTokens.h"
#include "Files/UnifiedDiff.h"
#include "Shell/AgentFiles/FilesCode.h"
#include "Shell/AgentFiles/FilesMessage.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/FilesPaneHead.h"
#include "Shell/AgentFiles/FilesPaneSentence.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/SideBySide.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr std::array<int, 6> diffBarWidths { 260, 180, 320, 220, 280, 140 };

// The message has a title alone: with no button there is nothing to press, so the action stays
// empty.
QWidget *diffMessage(const QString &title)
{
    return new FilesMessage({ .glyph = KitGlyph::file,
        .title = title,
        .text = std::nullopt,
        .button = std::nullopt,
        .buttonGlyph = std::nullopt,
        .action = {} });
}

QScrollArea *diffScroll(QWidget *inside)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A changed line wider than its column is cut off at the column's edge.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership here, so replacing it as the content also deletes the page
    // and its columns.
    scroll->setWidget(inside);
    KitScroll::showThrough(*scroll);
    return scroll;
}

// The enum travels through the switch as an int. The setter turns it back with value.toInt(), so
// both ends must keep the same form.
QVariant diffStyleValue(FilesSession::DiffStyle style)
{
    return QVariant::fromValue(int(style));
}

} // namespace

FileDiffView::FileDiffView(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"files-diff"_s);
    m_style = new KitSegmented({ .segments = { { .value = diffStyleValue(FilesSession::DiffStyle::sideBySide),
                                                   .title = FilesWords::sideBySide.toString(),
                                                   .count = std::nullopt,
                                                   .disabled = false,
                                                   .total = std::nullopt,
                                                   .glyph = std::nullopt },
                                     { .value = diffStyleValue(FilesSession::DiffStyle::unified),
                                         .title = FilesWords::unified.toString(),
                                         .count = std::nullopt,
                                         .disabled = false,
                                         .total = std::nullopt,
                                         .glyph = std::nullopt } },
        .selection = { .get =
                           [this] {
                               return diffStyleValue(m_props.model ? m_props.model->session().diffStyle()
                                                                   : FilesSession::DiffStyle::sideBySide);
                           },
            .set =
                [this](const QVariant &value) {
                    // Only the session stores the choice. The redraw comes back through
                    // diffStyleChanged and redrawSoon(), which is why the style outlives the file
                    // on show.
                    if (m_props.model)
                        m_props.model->session().setDiffStyle(FilesSession::DiffStyle(value.toInt()));
                } } });
    KitIdentity::setIdentifier(*m_style, u"files-diff-style"_s);
    // The switch keeps the width its longest title needs in every segment, since the segments
    // share it evenly, and a little for the heavier face of the one that is on.
    int widest = 0;
    for (qsizetype index = 0; index < m_style->count(); ++index)
        widest = std::max(widest, m_style->button(index)->sizeHint().width() + 4);
    // With size hints of 60 and 90 the widest segment counts as 94, so two segments take 188, plus
    // one spacing between them and the padding at both ends.
    m_style->setFixedWidth(
        int(m_style->count()) * widest + int(m_style->count() - 1) * KitSegmented::spacing + 2 * KitSegmented::padding);
    // The head starts empty and without a download; refresh() fills it in once a file is selected.
    m_head = new FilesPaneHead(
        { .path = QString(), .meta = QString(), .canDownload = false, .download = [this] { downloadShown(); } },
        m_style);
    KitLayout::Column({ m_head, KitLayout::Stretch {} }).attachTo(this);
    // The signals are connected before the first drawing. m_stale starts out true, so that first
    // refresh() builds the content.
    observe();
    refresh();
}

FileDiffView::~FileDiffView() = default;

void FileDiffView::setProps(Props props)
{
    // Compared before the move, which overwrites the old model pointer. With the same model the
    // content is kept and refresh() still applies a new place to the head.
    const bool sameModel = props.model == m_props.model;
    m_props = std::move(props);
    if (!sameModel) {
        observe();
        m_stale = true;
    }
    refresh();
}

QList<CodeView::Line> FileDiffView::unified(std::span<const UnifiedDiff::Line> lines, QStringView path)
{
    return CodeView::diffLines(lines, path);
}

// Makes one row for each cell, gaps included, so two columns built from equally long lists stay
// aligned. Gaps and hunk rows do not touch the syntax state, so colouring carries on from the last
// line with code in this column.
QList<CodeView::Line> FileDiffView::side(
    std::span<const std::optional<UnifiedDiff::Side>> sides, QStringView path, CodeView::Line::Kind filler)
{
    using Kind = UnifiedDiff::Line::Kind;
    const SyntaxTokens::Language language = SyntaxTokens::language(path);
    // A column is one file, read in its own order.
    SyntaxTokens::State state;
    QList<CodeView::Line> result;
    result.reserve(qsizetype(sides.size()));
    for (const std::optional<UnifiedDiff::Side> &cell : sides) {
        CodeView::Line row;
        // The id is the row's index in this column, from 0, and counts gaps and hunk rows. It is
        // not the file's line number.
        row.id = result.size();
        if (!cell) {
            row.kind = filler;
            row.tokens = { CodeView::Token {} };
        } else if (cell->kind == Kind::hunk) {
            row.kind = CodeView::Line::Kind::blank;
            row.tokens = { CodeView::hunkSeparator(cell->text) };
        } else {
            row.kind = cell->kind == Kind::added ? CodeView::Line::Kind::added
                : cell->kind == Kind::deleted    ? CodeView::Line::Kind::deleted
                                                 : CodeView::Line::Kind::context;
            row.number = cell->number;
            row.tokens = CodeView::colored(cell->text, language, state);
        }
        result.append(std::move(row));
    }
    return result;
}

// Drops the connections to the former session before making new ones; otherwise a replaced model
// would go on causing redraws here. Without a model the list simply stays empty.
void FileDiffView::observe()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_watch))
        disconnect(connection);
    m_watch.clear();
    if (!m_props.model)
        return;
    FilesSession &session = m_props.model->session();
    // These change what is drawn below the head; the rest only the head's words.
    for (const auto signal :
        { &FilesSession::selectedChanged, &FilesSession::diffChanged, &FilesSession::diffStyleChanged })
        m_watch.append(connect(&session, signal, this, &FileDiffView::redrawSoon));
    for (const auto signal : { &FilesSession::sinceChanged, &FilesSession::versionsChanged })
        m_watch.append(connect(&session, signal, this, &FileDiffView::refreshSoon));
}

// The mark is set before the refresh is asked for. If setProps() refreshes in between, that pass
// draws the new content and clears the mark, and the queued one then only updates the head.
void FileDiffView::redrawSoon()
{
    m_stale = true;
    refreshSoon();
}

void FileDiffView::refresh()
{
    const FilesSession *session = m_props.model ? &m_props.model->session() : nullptr;
    const std::optional<QString> selected = session ? session->selected() : std::nullopt;
    m_head->setVisible(selected.has_value());
    m_style->refresh();
    // Without a selection there is nothing left to draw, so the mark is cleared. The next
    // selection sets it again through selectedChanged.
    if (!selected) {
        m_stale = false;
        showContent(Content::nothing, nullptr);
        return;
    }
    // Kept for downloadShown(), which runs later, from the button's click.
    m_fullPath = *selected;
    const FilesLoad<FilesDiff> &load = session->diff();
    const FilesDiff *diff = load.get();
    m_head->setProps({ .path = m_fullPath,
        .meta = diff
            ? FilesWords::diffMeta(diff->added, diff->removed, diff->binary, session->since(), session->versions())
            : QString(),
        // A deleted file is gone: there is nothing to download.
        .canDownload = FilesRules::canDownload(m_props.place, diff ? diff->status : std::nullopt),
        .download = [this] { downloadShown(); } });
    // Past this point the old content is replaced. A pass caused by sinceChanged or
    // versionsChanged alone stops here, and the widget keeps its scroll position.
    if (!m_stale)
        return;
    m_stale = false;

    // A refusal is looked for before a missing diff, since a refused load without a diff would
    // otherwise show the loading bars.
    if (const std::optional<QString> refused = load.failure()) {
        showContent(Content::refusal, new FilesPaneSentence({ .code = *refused }));
        return;
    }
    if (!diff) {
        showContent(Content::placeholder, FilesPaneHead::loadingBars(diffBarWidths));
        return;
    }
    if (const std::optional<QString> why = FilesWords::noDiff(*diff)) {
        showContent(Content::noDiff, diffMessage(*why));
        return;
    }
    // Counts only the passes that parse a diff; refusals, loading bars and messages have returned
    // by now.
    ++m_drawings;
    // Any text is read line by line by its first character, so a diff is never refused.
    const UnifiedDiff::Diff parsed = UnifiedDiff::parse(diff->diff.value_or(QString()));
    if (session->diffStyle() == FilesSession::DiffStyle::unified) {
        showContent(Content::unified, new FilesCode({ .lines = unified(parsed.lines, m_fullPath) }));
        return;
    }
    const std::vector<UnifiedDiff::Row> rows = UnifiedDiff::sideBySide(parsed.lines);
    std::vector<std::optional<UnifiedDiff::Side>> lefts;
    std::vector<std::optional<UnifiedDiff::Side>> rights;
    lefts.reserve(rows.size());
    rights.reserve(rows.size());
    // Both lists get an entry for every row, empty or not, so index 5 on the left and index 5 on
    // the right are the same row.
    for (const UnifiedDiff::Row &row : rows) {
        lefts.push_back(row.left);
        rights.push_back(row.right);
    }
    // Each column's gaps take its own tint: a line that exists only on the right leaves a row of
    // the deleted kind on the left.
    auto *columns = new SideBySide({ .left = side(lefts, m_fullPath, CodeView::Line::Kind::deleted),
        .right = side(rights, m_fullPath, CodeView::Line::Kind::added),
        .leftTitle
        = FilesWords::beforeTitle(session->since(), diff->base, m_props.model->now(), QTimeZone::systemTimeZone()),
        .rightTitle = FilesWords::nowTitle.toString() });
    // The stretch takes up spare height, so a short diff stays at the top of the scroll area.
    auto *page = new QWidget;
    KitLayout::Column({ columns, KitLayout::Stretch {} }).attachTo(page);
    showContent(Content::sideBySide, diffScroll(page));
}

void FileDiffView::showContent(Content kind, QWidget *made)
{
    m_shown = kind;
    FilesPaneHead::replaceContent(*this, m_content, made, u"files-diff-content"_s);
}

// The path is sent with false for a single file. Without a model or a path the click does nothing.
void FileDiffView::downloadShown()
{
    if (!m_props.model || m_fullPath.isEmpty())
        return;
    m_props.model->download(m_fullPath, false, m_props.agentName);
}

} // namespace quenby
