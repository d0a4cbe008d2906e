/*
 * Draws the conflict page of one agent from a merge model, a platform model and a small state of
 * its own: the text being edited and whether a start was asked for. Model signals and the person's
 * actions lead to draw(), which works out the body and the detail anew and changes only the
 * widgets that differ. Actions that need an answer go to coroutines at the end, which hold the
 * page through a QPointer and the merge model through a shared pointer, since the page may go
 * while they wait. Showing the page begins a read and, once that ends, a watch on the platform;
 * hiding or destroying it stops the read and gives the watch back.
 */
#include "Shell/Merge/PlatformMergePage.h"

#include "Placement/MoveChoices.h"
#include "Placement/PlatformMerge.h"
#include "Placement/PlatformMove.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/DashedRule.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Merge/MergeEditorView.h"
#include "Shell/Merge/MergeFacingView.h"
#include "Shell/Merge/MergeFileRow.h"
#include "Shell/Merge/MergeResolvedView.h"
#include "Shell/Merge/MergeStoppedView.h"
#include "Shell/Models/PlatformMergeModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int mergeHeaderSides = 32;
constexpr int mergeHeaderTop = 24;
constexpr int mergeHeaderBottom = 16;
constexpr int mergeHeaderGap = 14;
constexpr int mergeTitleGap = 4;
constexpr qreal mergeTitleSize = 22;
constexpr qreal mergeTitleTracking = -0.9;
constexpr qreal mergeSubtitleSize = 13;
constexpr qreal mergeSummarySize = 11.5;
constexpr qreal mergeNoticeSize = 13.5;
constexpr int mergeDetailPadding = 24;
constexpr int mergeDetailGap = 14;
constexpr int mergeTitleBlockGap = 6;
constexpr qreal mergeFileTitleSize = 14;
constexpr qreal mergeExplanationSize = 13;
constexpr qreal mergeFailureSize = 12.5;
constexpr qreal mergeBranchSize = 11.5;
constexpr int mergeBranchPadding = 16;
constexpr int mergeBranchGap = 6;

const QString mergeReadingWords = u"Reading both sides…"_s;

// A fork's merge is the reading for a merge not read yet and for a kind this copy does not know.
PlatformMerge::Kind mergeKindOf(const std::optional<PlatformMerge> &merge)
{
    return merge ? merge->kind : PlatformMerge::Kind(u"fork"_s);
}

// A merge that is not read yet counts as no move, in step with mergeKindOf().
bool mergeIsMove(const std::optional<PlatformMerge> &merge)
{
    return merge && merge->kind == PlatformMerge::Kind::move;
}

// Makes exactly one run, even for an empty text; mergeSetWords() relies on that run being there.
KitWrapText *mergeWords(const QString &text, qreal size, WorkspaceTheme::Token color)
{
    return new KitWrapText({ .runs = { { text, WorkspaceFont::font(size) } }, .color = color });
}

// Replaces the text of the first run and keeps its font and the colour. The words must have at
// least one run. An unchanged text returns early, so a redraw does not lay the words out again.
void mergeSetWords(KitWrapText &words, const QString &text)
{
    if (words.text() == text)
        return;
    KitWrapText::Props props = words.props();
    props.runs.first().text = text;
    words.setProps(std::move(props));
}

// Centres `content` in all the space its host is given.
QWidget *mergeCentred(QWidget *content)
{
    auto *host = new QWidget();
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(mergeDetailPadding, mergeDetailPadding, mergeDetailPadding, mergeDetailPadding);
    column->addStretch(1);
    auto *row = new QHBoxLayout();
    // The content takes the width it may have (its own maximum at most), the rest is shared
    // out around it.
    row->addStretch(1);
    // A share of 100 against 1 on either side: of 1020 pixels the content gets about 1000 if its
    // maximum allows, and what it cannot take goes to the two stretches equally.
    row->addWidget(content, 100);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    return host;
}

// A notice: lines centred, at most the notice width, never read as markup.
QLabel *mergeNotice(const QString &text)
{
    QLabel *notice = KitText::label(text, WorkspaceFont::font(mergeNoticeSize), &WorkspaceTheme::secondary);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    notice->setMaximumWidth(PlatformMergePage::noticeWidth);
    return notice;
}

// Leaves an unchanged notice alone, since draw() comes through here on each pass with a notice.
void mergeSetNotice(QLabel &notice, const QString &text)
{
    if (notice.text() != text)
        notice.setText(text);
}

} // namespace

// The file column's ground: the sidebar colour to the window's edges, under a scroll area that
// lets it show through.
class PlatformMergePage::FileColumn final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), WorkspaceTheme::sidebar());
    }
};

// Builds the fixed frame once; later drawings fill it, show parts of it or hide them. The signals
// are connected and the agent's state noted before the first draw().
PlatformMergePage::PlatformMergePage(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    // Both are dereferenced without a check from here on.
    Q_ASSERT(m_props.platform && m_props.model);
    // Kept beside the props for appearing() and release(), which test it before they call watch()
    // or unwatch().
    m_platform = m_props.platform;
    KitIdentity::set(*this, u"merge-page"_s, u"Resolve conflicts"_s);

    // ---- Header ----
    auto *header = new QWidget();
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(mergeHeaderSides, mergeHeaderTop, mergeHeaderSides, mergeHeaderBottom);
    headerRow->setSpacing(mergeHeaderGap);
    const QFont titleFont
        = WorkspaceFont::tracked(WorkspaceFont::font(mergeTitleSize, QFont::DemiBold), mergeTitleTracking);
    QLabel *title = KitText::label(u"Resolve conflicts"_s, titleFont, &WorkspaceTheme::ink);
    m_subtitle = KitText::label(QString(), WorkspaceFont::font(mergeSubtitleSize), &WorkspaceTheme::secondary);
    m_subtitle->setObjectName(u"merge-subtitle"_s);
    m_subtitle->setWordWrap(true);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(mergeTitleGap);
    titles->addWidget(title);
    titles->addWidget(m_subtitle);
    const QFont summaryFont = WorkspaceFont::mono(mergeSummarySize);
    m_summary = KitText::label(QString(), summaryFont, &WorkspaceTheme::text3);
    m_summary->setObjectName(u"merge-summary"_s);
    // Top alignment lets the label's top margin alone place the text. With ascents of 21 for the
    // title and 11 for the summary, the margin is 10; a summary font with the larger ascent gets
    // 0.
    m_summary->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // On the title's first baseline.
    m_summary->setContentsMargins(
        0, std::max(0, QFontMetrics(titleFont).ascent() - QFontMetrics(summaryFont).ascent()), 0, 0);
    headerRow->addLayout(titles, 1);
    headerRow->addWidget(m_summary, 0, Qt::AlignTop);

    // ---- Body: a notice, the two columns or the resolved result ----
    m_notice = mergeNotice(QString());
    m_notice->setObjectName(u"merge-notice"_s);
    m_noticeHost = mergeCentred(m_notice);

    m_fileColumn = new FileColumn();
    m_fileColumn->setFixedWidth(fileColumnWidth);
    m_fileScroll = new QScrollArea();
    m_fileScroll->setFrameShape(QFrame::NoFrame);
    m_fileScroll->setWidgetResizable(true);
    m_fileScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *fileContent = new QWidget();
    m_fileList = new QVBoxLayout(fileContent);
    m_fileList->setContentsMargins(0, 0, 0, 0);
    m_fileList->setSpacing(0);
    // This stretch must stay the last item: drawFiles() puts the branch block one place before the
    // end.
    m_fileList->addStretch(1);
    m_fileScroll->setWidget(fileContent);
    KitScroll::showThrough(*m_fileScroll);
    auto *fileColumnLayout = new QVBoxLayout(m_fileColumn);
    fileColumnLayout->setContentsMargins(0, 0, 0, 0);
    fileColumnLayout->addWidget(m_fileScroll);

    m_detailScroll = new QScrollArea();
    m_detailScroll->setFrameShape(QFrame::NoFrame);
    m_detailScroll->setWidgetResizable(true);
    m_detailScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_detailContent = new QWidget();
    m_detailContent->setObjectName(u"merge-detail"_s);
    auto *detailColumn = new QVBoxLayout(m_detailContent);
    detailColumn->setContentsMargins(mergeDetailPadding, mergeDetailPadding, mergeDetailPadding, mergeDetailPadding);
    detailColumn->setSpacing(mergeDetailGap);
    m_detailNotice = mergeNotice(u"Choose a file on the left."_s);
    m_detailNotice->setObjectName(u"merge-choose"_s);
    QWidget *detailNoticeHost = mergeCentred(m_detailNotice);
    // drawDetail() finds this host and the title block by their object names and uses them without
    // a null check, so the names here and there must agree.
    detailNoticeHost->setObjectName(u"merge-choose-host"_s);
    auto *titleBlock = new QWidget();
    titleBlock->setObjectName(u"merge-title-block"_s);
    auto *titleColumn = new QVBoxLayout(titleBlock);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(mergeTitleBlockGap);
    m_fileTitle = KitText::label(QString(), WorkspaceFont::mono(mergeFileTitleSize, QFont::Medium), &WorkspaceTheme::ink);
    m_fileTitle->setObjectName(u"merge-file-title"_s);
    m_fileTitle->setWordWrap(true);
    m_fileTitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_explanation = mergeWords(QString(), mergeExplanationSize, WorkspaceTheme::Token::secondary);
    titleColumn->addWidget(m_fileTitle);
    titleColumn->addWidget(m_explanation);
    m_failure = mergeWords(QString(), mergeFailureSize, WorkspaceTheme::Token::accent);
    m_failure->setObjectName(u"merge-failure"_s);
    // The order of these items is relied on: notice host at 0, title block at 1, the file's view
    // at 2, then the failure text, and a stretch at the end whose factor changes with what is
    // shown.
    detailColumn->addWidget(detailNoticeHost, 1);
    detailColumn->addWidget(titleBlock);
    // The slot of the file's view, taken by setDetailView().
    detailColumn->addSpacing(0);
    detailColumn->addWidget(m_failure);
    // Found later as the last item, count() - 1, so nothing may be added after it.
    detailColumn->addStretch(1);
    m_detailScroll->setWidget(m_detailContent);
    KitScroll::showThrough(*m_detailScroll);

    m_files = new QWidget();
    m_files->setObjectName(u"merge-files"_s);
    auto *columns = new QHBoxLayout(m_files);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(m_fileColumn);
    columns->addWidget(m_detailScroll, 1);

    m_resolvedHost = new QWidget();
    auto *resolvedColumn = new QVBoxLayout(m_resolvedHost);
    resolvedColumn->setContentsMargins(mergeDetailPadding, mergeDetailPadding, mergeDetailPadding, mergeDetailPadding);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(header);
    page->addWidget(new DashedRule());
    // The three bodies each have the whole stretch, because draw() leaves just one of them visible
    // and a hidden one takes no room.
    page->addWidget(m_noticeHost, 1);
    page->addWidget(m_files, 1);
    page->addWidget(m_resolvedHost, 1);

    PlatformMergeModel *model = m_props.model.get();
    // The loop gives its variable one type, so a signal can join this list only with the same
    // signature as the others. One slot is enough for them, as draw() reads the whole model again
    // instead of being told what changed.
    for (const auto signal : { &PlatformMergeModel::mergeChanged, &PlatformMergeModel::selectedChanged,
             &PlatformMergeModel::sidesChanged, &PlatformMergeModel::failureChanged,
             &PlatformMergeModel::workingChanged })
        connect(model, signal, this, &PlatformMergePage::draw);
    // Goes through its own slot, which may begin a read before it draws.
    connect(m_props.platform, &PlatformModel::agentsChanged, this, &PlatformMergePage::agentsChanged);
    connect(m_props.platform, &PlatformModel::devicesChanged, this, &PlatformMergePage::draw);
    connect(m_props.platform, &PlatformModel::movesChanged, this, &PlatformMergePage::draw);
    // Noted now, so the first agentsChanged signal with the same state does not pass for a change
    // and begin a read.
    if (const std::optional<PlatformAgent> listed = agent())
        m_agentState = listed->state;
    draw();
}

// A page may be destroyed while still shown, so this does what hideEvent() does. After a hide, the
// second release() finds no watch and returns.
PlatformMergePage::~PlatformMergePage()
{
    m_appearing.request_stop();
    release();
}

// Replaces the page's own state as a whole, the edited text and the starting flag included, with
// no request sent.
void PlatformMergePage::forceState(State state)
{
    m_state = std::move(state);
    draw();
}

// ---- Worked out on every drawing --------------------------------------------------------------

std::optional<PlatformAgent> PlatformMergePage::agent() const
{
    // Looked up afresh by id at each call and returned as a copy, so a caller's value does not
    // change with the list.
    for (const PlatformAgent &listed : m_props.platform->agents()) {
        if (listed.id == m_props.agentID)
            return listed;
    }
    return std::nullopt;
}

QString PlatformMergePage::agentName() const
{
    const std::optional<PlatformAgent> listed = agent();
    return listed ? listed->name : u"This agent"_s;
}

QString PlatformMergePage::forkName() const
{
    const std::optional<PlatformMerge> &merge = m_props.model->merge();
    return PlatformMergeWords::forkName(merge ? merge->fromAgent : std::nullopt, m_props.platform->agents());
}

PlatformMergeWords::Panes PlatformMergePage::panes() const
{
    return PlatformMergeWords::panes(mergeKindOf(m_props.model->merge()), agentName(), forkName());
}

// Resolves the placement in two steps: the device by its id, then the folder on that device by the
// id the placement holds. The general wording is returned when the agent is not listed or not
// local, has no folder, or when either lookup finds nothing.
QString PlatformMergePage::folderName() const
{
    const std::optional<PlatformAgent> listed = agent();
    if (!listed || !listed->placement.isLocal() || !listed->placement.folder())
        return u"your folder"_s;
    const std::optional<QString> device = listed->placement.device();
    const QString grant = listed->placement.folder()->id;
    for (const PlatformDevice &each : m_props.platform->devices()) {
        // The device is optional here. An empty one equals no id, so the loop passes over every
        // device and the general wording is used.
        if (each.id != device)
            continue;
        for (const PlatformDevice::Folder &folder : each.folders) {
            if (folder.id == grant)
                return folder.name;
        }
        // The device was found but has no such folder; the other devices are not searched for it.
        break;
    }
    return u"your folder"_s;
}

// Finds the move this merge belongs to by comparing the merge's id with the one recorded in each
// move's merge step, and names the place that move started from. The first match wins. Empty while
// the merge or the moves are not known, or when no move refers to this merge.
std::optional<QString> PlatformMergePage::cameFrom() const
{
    const std::optional<PlatformMerge> &merge = m_props.model->merge();
    const std::optional<MoveCapability> &moves = m_props.platform->moves();
    if (!merge || !moves)
        return std::nullopt;
    for (const PlatformMove &move : moves->moves) {
        const std::optional<PlatformMove::StepRecord> step = move.mergeStep();
        if (step && step->merge == merge->id)
            return MoveChoices::placeName(move.from, m_props.platform->devices());
    }
    return std::nullopt;
}

// Until the merge is read the sentence is the one for a fork, since mergeIsMove() is false without
// a merge.
QString PlatformMergePage::subtitle() const
{
    if (mergeIsMove(m_props.model->merge()))
        return PlatformMergeWords::moveTitle(folderName(), agentName(), cameFrom());
    return forkName() + u"’s work, merged into "_s + agentName() + u"."_s;
}

// Matches the selected path against the merge's present conflicts. A selection whose path is no
// longer among them gives nothing, and detail() then asks for a choice.
std::optional<PlatformConflict> PlatformMergePage::chosen() const
{
    const std::optional<PlatformMerge> &merge = m_props.model->merge();
    const std::optional<QString> &selected = m_props.model->selected();
    if (!merge || !selected)
        return std::nullopt;
    for (const PlatformConflict &conflict : merge->conflicts) {
        if (conflict.path == *selected)
            return conflict;
    }
    return std::nullopt;
}

// A failure decides the body only while there is no merge. Once one is read, the file list stays
// up and a later failure shows in the detail column.
PlatformMergePage::Body PlatformMergePage::body() const
{
    const std::optional<PlatformMerge> &merge = m_props.model->merge();
    if (!merge)
        return m_props.model->failure() ? Body::notReadable : Body::reading;
    return merge->isResolved() ? Body::resolved : Body::files;
}

// The order of the tests matters. Sides that are loaded come before any failure, so a failed
// resolution leaves them on screen with the failure below. Without sides, a failure comes before
// the agent's state.
PlatformMergePage::Detail PlatformMergePage::detail() const
{
    if (!chosen())
        return Detail::choose;
    // An edit shows only over loaded sides; editing text alone does not open the editor.
    if (m_props.model->shown())
        return m_state.editing ? Detail::editor : Detail::facing;
    if (m_props.model->failure())
        return Detail::unreadable;
    const std::optional<PlatformAgent> listed = agent();
    if (!listed)
        return Detail::reading;
    // These two states need no failure to leave "reading": MergeStoppedView::of() has a sentence
    // of its own for each.
    if (listed->state == PlatformAgentState::starting || listed->state.isEnded())
        return Detail::unreadable;
    return Detail::reading;
}

// A path that PlatformMergeWords reads as a branch shows under that name; any other shows as it
// is.
QString PlatformMergePage::fileName(const QString &path)
{
    return PlatformMergeWords::branch(path).value_or(path);
}

// ---- Drawing ---------------------------------------------------------------------------------

void PlatformMergePage::draw()
{
    // A view's action can change the model while a drawing is under way; that drawing reads
    // the model afresh as it goes, and one more follows at its end.
    if (m_drawing) {
        // A flag and not a count: five calls during one drawing lead to one more drawing, which
        // reads the latest values anyway.
        m_drawAgain = true;
        return;
    }
    m_drawing = true;
    drawHeader();
    // Worked out once, so the three visibilities and the switch below agree with each other.
    const Body shown = body();
    m_noticeHost->setVisible(shown == Body::reading || shown == Body::notReadable);
    m_files->setVisible(shown == Body::files);
    m_resolvedHost->setVisible(shown == Body::resolved);
    switch (shown) {
    case Body::reading:
        mergeSetNotice(*m_notice, u"Reading the merge…"_s);
        break;
    case Body::notReadable:
        // body() gives notReadable only when a failure is there to dereference.
        mergeSetNotice(*m_notice, *m_props.model->failure());
        break;
    case Body::files:
        drawFiles();
        drawDetail();
        break;
    case Body::resolved:
        drawResolved();
        break;
    }
    // Cleared before the repeat below, which would otherwise be turned away at the top.
    m_drawing = false;
    // The flag is taken and cleared in one step. Left set, it would make the repeated drawing ask
    // for another without end.
    if (std::exchange(m_drawAgain, false))
        draw();
}

void PlatformMergePage::drawHeader()
{
    const QString words = subtitle();
    if (m_subtitle->text() != words)
        m_subtitle->setText(words);
    const std::optional<PlatformMerge> &merge = m_props.model->merge();
    m_summary->setVisible(merge.has_value());
    const QString summary = merge ? PlatformMergeWords::summary(*merge) : QString();
    if (m_summary->text() != summary)
        m_summary->setText(summary);
}

// Runs only for Body::files, so the merge is there to dereference. Rows are laid out again only
// when the paths or their order change, while their words and marks are set on every drawing.
void PlatformMergePage::drawFiles()
{
    const PlatformMerge &merge = *m_props.model->merge();
    const QString name = agentName();
    const std::optional<QString> &selected = m_props.model->selected();
    QStringList order;
    for (const PlatformConflict &conflict : merge.conflicts)
        order.append(conflict.path);

    // Going from a, b to b, c, the row of b is taken out of m_rows and used again, c gets a new
    // row, and a, left behind in m_rows, is put away.
    if (order != m_rowOrder) {
        // The list itself changed: the rows are laid out again, each file keeping its row.
        while (m_fileList->count() > 0) {
            QLayoutItem *item = m_fileList->takeAt(0);
            // Of the widgets taken out, only the dashed rules go here. Rows may be used again and
            // the branch block is added back below.
            if (QWidget *widget = item->widget(); widget && !qobject_cast<MergeFileRow *>(widget)
                && widget != m_branches)
                widget->deleteLater();
            // takeAt() hands the item over to the caller; deleting it does not delete the widget
            // it held.
            delete item;
        }
        QMap<QString, MergeFileRow *> kept;
        for (const QString &path : std::as_const(order)) {
            MergeFileRow *row = m_rows.take(path);
            if (!row) {
                row = new MergeFileRow({ .path = path, .name = fileName(path) });
                KitIdentity::set(*row, u"merge-file-row"_s, fileName(path));
                // The path is captured by value. That holds for the row's whole life, because a
                // row is only ever reused for the same path.
                connect(row, &QAbstractButton::clicked, this, [this, path] { choose(path); });
            }
            kept.insert(path, row);
            m_fileList->addWidget(row);
            m_fileList->addWidget(new DashedRule());
        }
        for (MergeFileRow *gone : std::as_const(m_rows)) {
            // Hidden at once, because deleteLater() acts only when control is back in the event
            // loop.
            gone->hide();
            gone->deleteLater();
        }
        m_rows = std::move(kept);
        m_rowOrder = order;
        // The emptied list gets its tail back in the fixed order: branch block, then the closing
        // stretch.
        if (m_branches)
            m_fileList->addWidget(m_branches);
        m_fileList->addStretch(1);
    }
    // A resolved conflict keeps its row. Only its words change, from the kind of conflict to how
    // it was settled, and it is no longer marked open.
    for (const PlatformConflict &conflict : merge.conflicts) {
        MergeFileRow *row = m_rows.value(conflict.path);
        const QString words = conflict.resolved
            ? PlatformMergeWords::resolved(*conflict.resolved, merge.kind, name)
            : PlatformMergeWords::kind(conflict.kind);
        // The selection is optional; with none, the comparison is false for every row.
        row->setProps({ .path = conflict.path,
            .name = fileName(conflict.path),
            .words = words,
            .open = !conflict.resolved,
            .selected = selected == conflict.path });
    }

    QStringList lines;
    // A merge that names no source agent is reported as coming from the page's own agent.
    const QString from = merge.fromAgent.value_or(m_props.agentID);
    for (const PlatformMerge::BranchReport &report : merge.branches)
        lines.append(PlatformMergeWords::branchReport(report, name, from));
    // The branch block is built anew as a whole when any line differs and left alone otherwise. No
    // lines means no block, not even its title.
    if (lines != m_branchLines) {
        m_branchLines = lines;
        if (m_branches) {
            m_fileList->removeWidget(m_branches);
            m_branches->hide();
            m_branches->deleteLater();
            m_branches = nullptr;
        }
        if (!lines.isEmpty()) {
            m_branches = new QWidget();
            m_branches->setObjectName(u"merge-branches"_s);
            auto *column = new QVBoxLayout(m_branches);
            column->setContentsMargins(mergeBranchPadding, mergeBranchPadding, mergeBranchPadding, mergeBranchPadding);
            column->setSpacing(mergeBranchGap);
            column->addWidget(new MonoLabel({ .text = u"Branches"_s, .color = WorkspaceTheme::Token::text3 }));
            for (const QString &line : std::as_const(lines))
                column->addWidget(mergeWords(line, mergeBranchSize, WorkspaceTheme::Token::secondary));
            // Before the closing stretch.
            m_fileList->insertWidget(m_fileList->count() - 1, m_branches);
        }
    }
}

// Swaps what occupies the file's slot and puts the previous view away. The new view becomes a
// child of the detail content when it is inserted, and null leaves the slot empty but present.
void PlatformMergePage::setDetailView(QWidget *view)
{
    if (view == m_detailView)
        return;
    auto *column = static_cast<QVBoxLayout *>(m_detailContent->layout());
    // The slot sits after the notice and the title block.
    constexpr int slot = 2;
    // Either the spacer of an empty slot or the item of the old view; in both cases it belongs to
    // this method once taken.
    QLayoutItem *old = column->takeAt(slot);
    // Put away, not deleted here: the change may come from a click inside it.
    if (m_detailView) {
        // The hide takes effect now, so old and new view are not seen together before the deferred
        // deletion.
        m_detailView->hide();
        m_detailView->deleteLater();
    }
    delete old;
    m_detailView = view;
    const bool editorShown = qobject_cast<MergeEditorView *>(view) != nullptr;
    // An empty slot still gets a spacer of height 0. Without it the failure text would move up to
    // index 2, and the next takeAt() would take that out instead.
    if (view)
        column->insertWidget(slot, view, editorShown ? 1 : 0);
    else
        column->insertSpacing(slot, 0);
    // The editor takes the height the column has; everything else sits at the top.
    column->setStretch(column->count() - 1, editorShown ? 0 : 1);
}

// Updates the detail column for the kind detail() names. When the view in the slot already has the
// fitting type it gets new props and stays, which spares what the person is doing in it; otherwise
// a new one replaces it.
void PlatformMergePage::drawDetail()
{
    const Detail kind = detail();
    QWidget *noticeHost = m_detailContent->findChild<QWidget *>(u"merge-choose-host"_s);
    QWidget *titleBlock = m_detailContent->findChild<QWidget *>(u"merge-title-block"_s);
    noticeHost->setVisible(kind == Detail::choose);
    titleBlock->setVisible(kind != Detail::choose);
    auto *column = static_cast<QVBoxLayout *>(m_detailContent->layout());
    if (kind == Detail::choose) {
        setDetailView(nullptr);
        m_failure->hide();
        // With the closing stretch at 0, the notice host takes the whole height and its text sits
        // in the middle. It needs no undoing here: the slot is empty now, so the next kind must
        // set a view, and setDetailView() sets the factor again.
        column->setStretch(column->count() - 1, 0);
        return;
    }

    // Present whenever the kind is other than choose, which has returned above.
    const PlatformConflict conflict = *chosen();
    const std::optional<PlatformMerge> &merge = m_props.model->merge();
    const QString title = fileName(conflict.path);
    if (m_fileTitle->text() != title)
        m_fileTitle->setText(title);
    mergeSetWords(*m_explanation, PlatformMergeWords::explanation(conflict.kind, mergeKindOf(merge)));

    const QPointer<PlatformMergePage> self(this);
    switch (kind) {
    case Detail::choose:
        break;
    case Detail::reading: {
        // The type alone does not say what the words are for, so the object name is compared as
        // well.
        auto *words = qobject_cast<KitWrapText *>(m_detailView);
        if (!words || words->objectName() != u"merge-reading"_s) {
            words = mergeWords(mergeReadingWords, mergeExplanationSize, WorkspaceTheme::Token::secondary);
            words->setObjectName(u"merge-reading"_s);
            setDetailView(words);
        }
        break;
    }
    case Detail::unreadable: {
        // of() fills in what is shown and leaves both callbacks empty; they are added here on each
        // drawing.
        MergeStoppedView::Props props
            = MergeStoppedView::of(agent(), agentName(), m_props.model->failure().value_or(QString()), m_state.starting);
        props.start = [this] { startAgent(); };
        props.tryAgain = [this] { tryAgain(); };
        if (auto *view = qobject_cast<MergeStoppedView *>(m_detailView))
            view->setProps(std::move(props));
        else
            setDetailView(new MergeStoppedView(std::move(props)));
        break;
    }
    case Detail::facing: {
        // detail() gives facing only when the model has sides to show. The callbacks capture the
        // page itself, which owns this view through the detail column.
        MergeFacingView::Props props { .sides = *m_props.model->shown(),
            .conflict = conflict,
            .panes = panes(),
            .mergeKind = mergeKindOf(merge),
            .working = m_props.model->working(),
            .take = [this](PlatformResolution choice) { take(choice); },
            .edit = [this](QString text) { edit(std::move(text)); } };
        if (auto *view = qobject_cast<MergeFacingView *>(m_detailView))
            view->setProps(std::move(props));
        else
            setDetailView(new MergeFacingView(std::move(props)));
        break;
    }
    case Detail::editor: {
        // The text comes from the page's state, which the changed callback keeps up with the
        // typing. A redraw set off by something else, such as a device change, therefore hands the
        // editor the text it already has.
        MergeEditorView::Props props { .text = *m_state.editing,
            .working = m_props.model->working(),
            .changed = [this](QString text) {
                // A change that arrives after the edit was closed is dropped; storing it would
                // open the editor again. No draw() follows, as the editor already shows the text.
                if (m_state.editing)
                    m_state.editing = std::move(text);
            },
            .save = [this](QString text) { save(std::move(text)); },
            .cancel = [this] { cancelEdit(); } };
        auto *view = qobject_cast<MergeEditorView *>(m_detailView);
        // A file chosen meanwhile opens afresh: choosing clears the edit first.
        if (view && view->property("path").toString() == conflict.path) {
            view->setProps(std::move(props));
        } else {
            view = new MergeEditorView(std::move(props));
            // Kept on the widget for the comparison above: an editor opened for one file is not
            // given another file's text.
            view->setProperty("path", conflict.path);
            setDetailView(view);
        }
        break;
    }
    }

    // Only a failure with sides on screen belongs here. Without sides, the same text is already
    // the message of the stopped view.
    const bool failureShown = m_props.model->failure() && m_props.model->shown();
    if (failureShown)
        mergeSetWords(*m_failure, *m_props.model->failure());
    m_failure->setVisible(failureShown);
}

// Words the result for a move, with one line per branch report, or for a fork, with a fixed line
// on where its branches are. The finished view has no way to take new props, so a change in the
// words means a new view.
void PlatformMergePage::drawResolved()
{
    const std::optional<PlatformMerge> &merge = m_props.model->merge();
    const QString name = agentName();
    MergeResolvedView::Props props;
    props.agentName = name;
    if (mergeIsMove(merge)) {
        props.headline = u"All conflicts are resolved in "_s + folderName() + u"."_s;
        const QString from = merge->fromAgent.value_or(m_props.agentID);
        for (const PlatformMerge::BranchReport &report : merge->branches)
            props.lines.append(PlatformMergeWords::branchReport(report, name, from));
    } else {
        props.headline = u"All conflicts are resolved, and "_s + name + u"’s workspace is saved."_s;
        // With a source agent of "a7" the line says the branches are in each repository as a7/….
        const QString fork = merge && merge->fromAgent ? *merge->fromAgent : u"the fork"_s;
        props.lines.append(u"The fork’s branches are in each repository as "_s + fork
            + u"/…, to merge in git when you want them."_s);
    }
    // The callbacks cannot be compared and need not be: they capture nothing but this page, so
    // those of the existing view do the same as new ones would.
    if (m_resolved && m_resolved->props().headline == props.headline && m_resolved->props().lines == props.lines
        && m_resolved->props().agentName == props.agentName)
        return;
    props.openAgent = [this] { openAgent(); };
    props.backToAgents = [this] { backToAgents(); };
    // Removes the stretches and the row around the old view. The view itself is a child of the
    // host and survives this, so it is put away next.
    auto *column = static_cast<QVBoxLayout *>(m_resolvedHost->layout());
    while (QLayoutItem *item = column->takeAt(0))
        delete item;
    if (m_resolved) {
        m_resolved->hide();
        m_resolved->deleteLater();
    }
    m_resolved = new MergeResolvedView(std::move(props));
    // As wide as it may be, up to its widest, and centred in all the space below the rule.
    auto *row = new QHBoxLayout();
    // The same shares as in mergeCentred(): the view first, the sides with what it leaves.
    row->addStretch(1);
    row->addWidget(m_resolved, 100);
    row->addStretch(1);
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
}

void PlatformMergePage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
}

// ---- What the person does ----------------------------------------------------------------------

void PlatformMergePage::choose(const QString &path)
{
    // A new file always opens facing its sides: an edit under way is dropped.
    m_state.editing.reset();
    // Drawn before the model hears of the choice, so the editor is gone by the time another file
    // is selected and its text cannot show under the new title.
    draw();
    // The returned task is not kept. A QCoro task starts at once and runs on without its handle;
    // the model's signals bring the next drawing.
    selecting(m_props.model, path);
}

// Sends the choice without any content. There is no editor to close, so a success needs nothing
// more from the page.
void PlatformMergePage::take(PlatformResolution choice)
{
    resolving(QPointer<PlatformMergePage>(this), m_props.model, choice, std::nullopt, false);
}

// Sends nothing: the text only goes into the state, and with the sides still loaded detail() now
// answers with the editor.
void PlatformMergePage::edit(QString text)
{
    m_state.editing = std::move(text);
    draw();
}

// The editor stays open while this is sent and closes only on success, so a failed save loses no
// text.
void PlatformMergePage::save(QString text)
{
    resolving(QPointer<PlatformMergePage>(this), m_props.model, PlatformResolution::edited, std::move(text), true);
}

// Drops the typed text and goes back to the sides, which the model still holds.
void PlatformMergePage::cancelEdit()
{
    m_state.editing.reset();
    draw();
}

void PlatformMergePage::startAgent()
{
    // Returns when the agent is not listed, as there is no id to start, or while an earlier start
    // is still waiting for its answer.
    const std::optional<PlatformAgent> listed = agent();
    if (!listed || m_state.starting)
        return;
    // Set before the request goes out, so a second click meanwhile is turned away; starting()
    // clears it when the answer is in.
    m_state.starting = true;
    draw();
    starting(QPointer<PlatformMergePage>(this), QPointer<PlatformModel>(m_props.platform), m_props.model, listed->id);
}

void PlatformMergePage::tryAgain()
{
    loading(m_props.model);
}

void PlatformMergePage::openAgent()
{
    // Without a shell there is nowhere to go and the click does nothing.
    if (m_props.shell)
        m_props.shell->setSection(AppSection::agent(m_props.agentID));
}

void PlatformMergePage::backToAgents()
{
    if (m_props.shell)
        m_props.shell->setSection(AppSection::of(AppSection::Page::platformAgents));
}

// Compares the agent's state with the one last seen. When it goes from starting to one that can
// talk, the files are read once; further signals with the same state begin no other read.
void PlatformMergePage::agentsChanged()
{
    const std::optional<PlatformAgent> listed = agent();
    // An agent missing from the list is a state of its own here, so both leaving the list and
    // coming back count as changes.
    const std::optional<PlatformAgentState> now = listed ? std::optional(listed->state) : std::nullopt;
    if (now != m_agentState) {
        m_agentState = now;
        // The agent came up (or back): its files can be read now.
        if (m_shown && now && now->canTalk() && !m_props.model->shown())
            loading(m_props.model);
    }
    // Drawn even with the state unchanged, since the agent's name or placement may differ.
    draw();
}

// ---- Parts -------------------------------------------------------------------------------------

QLabel *PlatformMergePage::notice() const
{
    // isVisibleTo() asks whether the host would show if the page did, so the answer is the same
    // while the page itself is hidden. The other accessors here use it for the same reason.
    return m_noticeHost->isVisibleTo(this) ? m_notice : nullptr;
}

QList<MergeFileRow *> PlatformMergePage::fileRows() const
{
    QList<MergeFileRow *> rows;
    if (!m_files->isVisibleTo(this))
        return rows;
    // Follows the order of the conflicts, not that of the map, which sorts by path.
    for (const QString &path : m_rowOrder)
        rows.append(m_rows.value(path));
    return rows;
}

QStringList PlatformMergePage::branchLines() const
{
    // The block and its lines outlive a change to another body, so the column's visibility is
    // asked as well.
    return m_branches && m_files->isVisibleTo(this) ? m_branchLines : QStringList();
}

MergeFacingView *PlatformMergePage::facing() const
{
    // The slot holds one view of any kind; the cast gives null when it is a different one or
    // empty.
    return m_files->isVisibleTo(this) ? qobject_cast<MergeFacingView *>(m_detailView) : nullptr;
}

MergeEditorView *PlatformMergePage::editor() const
{
    return m_files->isVisibleTo(this) ? qobject_cast<MergeEditorView *>(m_detailView) : nullptr;
}

MergeStoppedView *PlatformMergePage::unreadable() const
{
    return m_files->isVisibleTo(this) ? qobject_cast<MergeStoppedView *>(m_detailView) : nullptr;
}

MergeResolvedView *PlatformMergePage::resolved() const
{
    // A view built earlier stays in its host when the page moves to another body, so the pointer
    // alone does not say that it is shown.
    return m_resolvedHost->isVisibleTo(this) ? m_resolved : nullptr;
}

KitWrapText *PlatformMergePage::failureLine() const
{
    return m_files->isVisibleTo(this) && m_failure->isVisibleTo(this) ? m_failure : nullptr;
}

// The plain words in the detail column: the invitation to choose or the reading line. Any other
// view in the slot is not a KitWrapText and gives an empty string.
QString PlatformMergePage::detailWords() const
{
    if (!m_files->isVisibleTo(this))
        return {};
    if (detail() == Detail::choose)
        return m_detailNotice->text();
    auto *words = qobject_cast<KitWrapText *>(m_detailView);
    return words ? words->text() : QString();
}

// ---- Coming into view and leaving ----------------------------------------------------------------

void PlatformMergePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Further show events during one showing must not begin another read.
    if (m_shown)
        return;
    m_shown = true;
    // A stop cannot be taken back, and the source of the last showing was stopped when the page
    // hid, so each showing gets its own.
    m_appearing = std::stop_source();
    appearing(QPointer<PlatformMergePage>(this), m_props.model, m_appearing.get_token());
}

// The counterpart of showEvent(): it ends what that began, and does nothing if no showing is under
// way.
void PlatformMergePage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!m_shown)
        return;
    m_shown = false;
    // Only the read that began with this showing stops; the watch goes back if it was taken.
    m_appearing.request_stop();
    release();
}

void PlatformMergePage::release()
{
    // A page that left before its first read ended never took a watch, and must not give back
    // one that another page holds.
    if (!m_watched)
        return;
    // Cleared before the call, so that each watch() is matched by one unwatch() at most.
    m_watched = false;
    if (m_platform)
        m_platform->unwatch();
}

// Reads the merge, then takes the platform watch for this showing. Its arguments are held by
// value, so they last through the wait even if the page does not.
QCoro::Task<void> PlatformMergePage::appearing(
    QPointer<PlatformMergePage> self, std::shared_ptr<PlatformMergeModel> model, std::stop_token stop)
{
    QCoro::Task<void> reading = model->load(stop);
    co_await std::move(reading);
    // Everything may have changed during the wait. If the page was shown, hidden and shown again,
    // m_shown is true once more, but the first read's token is stopped, so only the second goes on
    // to take the watch.
    if (!self || stop.stop_requested() || !self->m_shown || self->m_watched || !self->m_platform)
        co_return;
    self->m_platform->watch();
    // Tells release() that there is a watch to give back.
    self->m_watched = true;
}

// Passes no stop token, so hiding the page does not end this read. What it finds reaches the page
// through the model's signals.
QCoro::Task<void> PlatformMergePage::loading(std::shared_ptr<PlatformMergeModel> model)
{
    QCoro::Task<void> reading = model->load();
    co_await std::move(reading);
}

QCoro::Task<void> PlatformMergePage::selecting(std::shared_ptr<PlatformMergeModel> model, QString path)
{
    QCoro::Task<void> reading = model->select(std::move(path));
    co_await std::move(reading);
}

// Sends one resolution and, for a save, closes the editor afterwards. An answer with a value is a
// failure and leaves the edit as it is; the page may also be gone by then, so it is tested first.
QCoro::Task<void> PlatformMergePage::resolving(QPointer<PlatformMergePage> self,
    std::shared_ptr<PlatformMergeModel> model, PlatformResolution take, std::optional<QString> content,
    bool closesEditor)
{
    QCoro::Task<std::optional<QString>> sending = model->resolve(take, std::move(content));
    const std::optional<QString> failure = co_await std::move(sending);
    if (!self || failure || !closesEditor)
        co_return;
    // The edit must be cleared before the drawing, or detail() could answer with the editor again.
    self->m_state.editing.reset();
    self->draw();
}

// Asks the platform to start the agent and hands the answer to the merge model. If the platform
// model is already gone nothing is asked, and the answer stays empty.
QCoro::Task<void> PlatformMergePage::starting(QPointer<PlatformMergePage> self, QPointer<PlatformModel> platform,
    std::shared_ptr<PlatformMergeModel> model, QString agent)
{
    std::optional<QString> answer;
    if (platform) {
        QCoro::Task<std::optional<QString>> asking = platform->start(std::move(agent));
        answer = co_await std::move(asking);
    }
    // The answer lands in the merge model even when the page has gone meanwhile.
    model->setFailure(std::move(answer));
    if (!self)
        co_return;
    // Cleared for a failure as well as for a success, so the start can be asked for again.
    self->m_state.starting = false;
    self->draw();
}

} // namespace quenby
