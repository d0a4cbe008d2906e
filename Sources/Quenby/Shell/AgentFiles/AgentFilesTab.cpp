/*
 * Lays out a bar, an optional source line, a tree beside one of two panes and a floating toast,
 * and keeps them in step with one files model. The constructor settles on the model, builds the
 * widgets and subscribes; the first show starts the read of the root if none has begun. Session
 * signals then lead to refresh(), which chooses between the panes and a message, while platform
 * and device signals lead to refreshPlace(), which hands the place and name to the children.
 * Toasts take their own path through refreshToast(), and clearNotice() removes a notice after a
 * pause.
 */
#include "Shell/AgentFiles/AgentFilesTab.h"

#include "Cloud/CloudWords.h"
#include "Files/FilesRefusingReader.h"
#include "Files/FilesSession.h"
#include "Files/FilesWords.h"
#include "Shell/AgentFiles/FileDiffView.h"
#include "Shell/AgentFiles/FilePreview.h"
#include "Shell/AgentFiles/FilesBar.h"
#include "Shell/AgentFiles/FilesMessage.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/FilesPaneHead.h"
#include "Shell/AgentFiles/FilesTreeView.h"
#include "Shell/Kit/DashedRule.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitToast.h"
#include "Shell/Kit/StateChipDot.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int filesToastWidth = 420;
constexpr int filesToastMargin = 16;

// The page comes back without a parent; refresh() gives it one by adding it to the tab's layout.
QWidget *filesPage(
    KitGlyph glyph, const QString &title, const QString &text, const QString &primary, std::function<void()> action)
{
    return new KitEmptyPage({ .glyph = glyph,
        .words = EmptyWords { .title = title, .message = text, .primary = primary, .second = {} },
        .primaryGlyph = std::nullopt,
        .primaryRole = KitRole::primary,
        .primary = std::move(action),
        .second = {} });
}

} // namespace

// Leaves `place` and `agentName` unset, so refreshPlace() looks both up in the platform's list of
// agents.
AgentFilesTab::AgentFilesTab(QString agent, PlatformModel &platform, ThisMacModel *thisMac, QWidget *parent)
    : AgentFilesTab(Props { .agent = std::move(agent),
                        .platform = &platform,
                        .thisMac = thisMac,
                        .model = {},
                        .sleep = {},
                        .reveal = {},
                        .home = {} },
        parent)
{ }

AgentFilesTab::AgentFilesTab(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"agent-files-tab"_s);
    m_model = m_props.model;
    // A model handed in wins, then one made over the platform, then one over a refusing reader.
    // After these steps m_model is never null, and the other methods use it without checking.
    if (!m_model && m_props.platform)
        m_model = FilesModel::make(m_props.agent, *m_props.platform, m_props.sleep);
    // Without a platform there is nothing to read the files from.
    if (!m_model)
        m_model = std::make_shared<FilesModel>(
            m_props.agent, std::make_shared<FilesRefusingReader>(), FilesModel::Now(), m_props.sleep);

    using namespace KitLayout;
    // The children get a bare pointer to the model, while m_model keeps it alive. The place and
    // name are still at their defaults here; refreshPlace() hands over the real ones at the end of
    // the constructor.
    m_bar = new FilesBar({ .model = m_model.get(),
        .place = m_place,
        .agentName = m_agentName,
        .home = m_props.home,
        .reveal = m_props.reveal });
    m_source = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::secondary);
    KitIdentity::setIdentifier(*m_source, u"files-source-line"_s);
    m_source->setWordWrap(true);
    // A saved version's mark: the dashed ring of something at rest.
    auto *mark = new StateChipDot({ .chip = BoardCardChip::asleep });
    auto *sourceText = new QWidget;
    Row({ Aligned { mark, Qt::AlignVCenter }, Aligned { m_source, Qt::AlignVCenter, 1 } }, 8, QMargins(16, 8, 16, 8))
        .attachTo(sourceText);
    m_sourceRow = new QWidget;
    Column({ sourceText, new DashedRule(false) }).attachTo(m_sourceRow);

    m_tree = new FilesTreeView({ .model = m_model.get(), .place = m_place });
    m_tree->setFixedWidth(treeWidth);
    m_preview = new FilePreview({ .model = m_model.get(), .place = m_place, .agentName = m_agentName });
    // The changed files' diffs show in the preview's place.
    m_diff = new FileDiffView({ .model = m_model.get(), .place = m_place, .agentName = m_agentName });
    m_panes = new QWidget;
    m_paneRule = new KitRule({ .dashed = true, .strong = true, .vertical = true });
    // The preview and the diff both sit in the row with the same stretch, and placePanes() keeps
    // just one of them shown, so that one takes all the width the tree leaves.
    Row({ m_tree, m_paneRule, Aligned { m_preview, {}, 1 }, Aligned { m_diff, {}, 1 } }).attachTo(m_panes);

    Column({ m_bar, m_sourceRow, Aligned { m_panes, {}, 1 } }).attachTo(this);

    // The toast is a child of the tab but in no layout, so it floats over the content and
    // placeToast() has to position it by hand.
    m_toast = new KitToast(
        { .text = QString(), .glyph = KitGlyph::x, .undo = std::nullopt, .action = {}, .look = std::nullopt }, this);
    m_toast->hide();

    // These calls come last because they reach into the bar, the tree, both panes and the toast,
    // which must all exist by then.
    observe();
    refreshPlace();
    refresh();
}

AgentFilesTab::~AgentFilesTab()
{
    // Ends the toast's pending pause.
    m_stop.request_stop();
    // The bar and the panes read the files model, which goes with this tab's members: they go
    // first, before the base class hides them (a hidden bar still looks at its popover).
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

// A model in the new props is ignored. The signals are connected afresh because the platform or
// the device model may be another object now. The bar is refreshed separately since refreshPlace()
// returns early when place and name stay the same, and a new `home` or `reveal` would then not
// reach it.
void AgentFilesTab::setProps(Props props)
{
    // The model is the tab's for its whole life.
    props.model = m_model;
    m_props = std::move(props);
    observe();
    refreshPlace();
    refreshBar();
}

void AgentFilesTab::loadOnce()
{
    if (!m_model->session().root().isIdle())
        return;
    // Dropping the task at the end of the scope does not cancel the read: a QCoro task starts at
    // once and runs on without its handle.
    QCoro::Task<void> loading = m_model->session().load();
}

// Unlike loadOnce(), this does not ask whether the root is idle, so it reads again after a
// failure.
void AgentFilesTab::retry()
{
    QCoro::Task<void> loading = m_model->session().load();
}

void AgentFilesTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadOnce();
}

void AgentFilesTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeToast();
}

void AgentFilesTab::placePanes()
{
    const bool changedMode = m_model->session().mode() == FilesSession::Mode::changed;
    // What goes, goes first: for a moment both at their widths would widen the tab.
    QWidget *shown = changedMode ? static_cast<QWidget *>(m_diff) : m_preview;
    QWidget *hidden = changedMode ? static_cast<QWidget *>(m_preview) : m_diff;
    hidden->hide();
    shown->show();
}

void AgentFilesTab::observe()
{
    // The old connections go first; otherwise each setProps() would add another set and every
    // signal would be handled once more.
    for (const QMetaObject::Connection &connection : std::as_const(m_watch))
        disconnect(connection);
    m_watch.clear();
    if (PlatformModel *platform = m_props.platform) {
        m_watch.append(connect(platform, &PlatformModel::agentsChanged, this, &AgentFilesTab::refreshPlace));
        m_watch.append(connect(platform, &PlatformModel::devicesChanged, this, &AgentFilesTab::refreshPlace));
    }
    // The device id comes with the status, the grants with any change; refreshPlace() touches
    // nothing when the place stays.
    if (ThisMacModel *thisMac = m_props.thisMac)
        m_watch.append(connect(thisMac, &ThisMacModel::changed, this, &AgentFilesTab::refreshPlace));
    FilesSession &session = m_model->session();
    // One loop can connect these signals because they share a signature. They go through
    // m_refreshSoon instead of calling refresh() directly, since refresh() rebuilds the message
    // widget each time it runs.
    for (const auto signal : { &FilesSession::rootChanged, &FilesSession::treeChanged, &FilesSession::modeChanged,
             &FilesSession::queryChanged, &FilesSession::latestSourceChanged })
        m_watch.append(connect(&session, signal, this, &AgentFilesTab::refreshSoon));
    m_watch.append(connect(m_model.get(), &FilesModel::toastChanged, this, &AgentFilesTab::refreshToast));
    // Clearing the notice may come back through here: the toast is then updated, but no new pause
    // starts because there is no notice left.
    m_watch.append(connect(&session, &FilesSession::noticeChanged, this, [this] {
        refreshToast();
        if (m_model->session().notice()) {
            QCoro::Task<void> clearing = clearNotice();
        }
    }));
}

// Finds the place and name in a fixed order: a place in the props wins, then the agent's record in
// the platform, and with neither the place is a copy and the name is the agent's id. With a place
// in the props, the id also stands in for an empty `agentName`.
void AgentFilesTab::refreshPlace()
{
    std::optional<PlatformAgent> listed;
    if (m_props.platform) {
        for (const PlatformAgent &agent : m_props.platform->agents()) {
            if (agent.id == m_props.agent) {
                listed = agent;
                break;
            }
        }
    }
    FilesRules::Place place = FilesRules::Place::copy();
    QString name = m_props.agent;
    if (m_props.place) {
        place = *m_props.place;
        if (!m_props.agentName.isEmpty())
            name = m_props.agentName;
    } else if (listed) {
        // Without a device model the rules get no device id and no grants. The platform needs no
        // check here, as `listed` is only filled from one.
        const std::optional<QString> thisDevice
            = m_props.thisMac ? m_props.thisMac->status().device : std::optional<QString>();
        const QList<FolderGrant> grants = m_props.thisMac ? m_props.thisMac->grants() : QList<FolderGrant>();
        place = FilesRules::place(*listed, thisDevice, m_props.platform->devices(), grants);
        name = listed->name;
    }
    if (place == m_place && name == m_agentName && m_tree->props().place == place)
        return;
    m_place = std::move(place);
    m_agentName = std::move(name);
    m_tree->setProps({ .model = m_model.get(), .place = m_place });
    m_preview->setProps({ .model = m_model.get(), .place = m_place, .agentName = m_agentName });
    refreshBar();
    m_diff->setProps({ .model = m_model.get(), .place = m_place, .agentName = m_agentName });
}

void AgentFilesTab::refreshBar()
{
    m_bar->setProps({ .model = m_model.get(),
        .place = m_place,
        .agentName = m_agentName,
        .home = m_props.home,
        .reveal = m_props.reveal });
}

void AgentFilesTab::refresh()
{
    const FilesSession &session = m_model->session();
    const std::optional<QString> source
        = FilesWords::sourceLine(session.source(), m_model->now(), QTimeZone::systemTimeZone());
    m_source->setText(source.value_or(QString()));
    // Hiding the whole row takes the mark and the dashed rule away with the text.
    m_sourceRow->setVisible(source.has_value());

    // Failure is tested before emptiness, so a root that could not be read is never presented as
    // an empty workspace.
    Content content = Content::panes;
    if (session.root().failure())
        content = Content::failure;
    else if (session.isEmpty())
        content = Content::empty;

    // The message is rebuilt on every refresh, so its words always match the latest failure. It is
    // hidden at once to make room for the next one, but deleted later, because its own button may
    // still be handling a click.
    if (m_message) {
        m_message->hide();
        m_message->deleteLater();
        m_message = nullptr;
    }
    m_content = content;
    m_panes->setVisible(content == Content::panes);
    placePanes();
    if (content == Content::failure) {
        const FilesWords::FailureWords words = FilesWords::failure(*session.root().failure());
        m_message = new FilesMessage({ .glyph = KitGlyph::folder,
            .title = words.title,
            .text = words.text,
            .button = words.canRetry ? std::optional<QString>(FilesWords::tryAgain.toString()) : std::nullopt,
            .buttonGlyph = std::nullopt,
            .action = [self = QPointer<AgentFilesTab>(this)] {
                if (self)
                    self->retry();
            } });
    } else if (content == Content::empty) {
        m_message = filesPage(
            KitGlyph::folder, FilesWords::emptyTitle.toString(), FilesWords::emptyBody.toString(), QString(), {});
        KitIdentity::setIdentifier(*m_message, u"files-empty"_s);
    }
    if (m_message) {
        // Only one of the message and the panes is visible at a time, so the stretch gives the
        // message all the height under the lines.
        static_cast<QBoxLayout *>(layout())->addWidget(m_message, 1);
    }
    // Comes after the message is added: a new child is stacked on top of its siblings, and
    // refreshToast() raises the toast above it again.
    refreshToast();
}

void AgentFilesTab::refreshToast()
{
    // A download's report goes before a failed read's.
    const std::optional<QString> said = m_model->toast();
    const std::optional<QString> notice = m_model->session().notice();
    // Visibility is set before placeToast(), which skips a hidden toast.
    m_toast->setVisible(said || notice);
    if (!said && !notice)
        return;
    m_toast->setProps({ .text = said ? *said : CloudWords::sentenceOrCode(*notice),
        .glyph = said ? KitGlyph::check : KitGlyph::x,
        .undo = std::nullopt,
        .action = {},
        .look = std::nullopt });
    placeToast();
    m_toast->raise();
}

// Works out the visible frame first and then adds the band, the margin the toast's widget keeps
// around that frame. In a tab 400 wide the room is 400 - 32 = 368, so a toast wanting 480 gets 368
// and starts at x 16. A tab 20 wide gives a room of 0 rather than a negative one.
void AgentFilesTab::placeToast()
{
    // isHidden() tells whether the toast itself was hidden, so a toast due to show is placed even
    // while the tab is not on screen.
    if (m_toast->isHidden())
        return;
    const QMargins band = KitOutsetItem::margins(*m_toast);
    const int room = std::max(width() - 2 * filesToastMargin, 0);
    const int frameWidth
        = std::min({ filesToastWidth, room, m_toast->sizeHint().width() - band.left() - band.right() });
    const int frameHeight = m_toast->hasHeightForWidth()
        ? m_toast->heightForWidth(frameWidth + band.left() + band.right()) - band.top() - band.bottom()
        : m_toast->sizeHint().height() - band.top() - band.bottom();
    const QRect frame((width() - frameWidth) / 2, height() - filesToastMargin - frameHeight, frameWidth, frameHeight);
    m_toast->setGeometry(frame.marginsAdded(band));
}

QCoro::Task<void> AgentFilesTab::clearNotice()
{
    // Everything needed across the pause is copied into the coroutine first, because the tab may
    // be destroyed while it waits. After the wait, members are reached only through `self`.
    const QPointer<AgentFilesTab> self(this);
    const Sleep sleep = m_props.sleep ? m_props.sleep : Sleep(pauseFor);
    const std::stop_token stop = m_stop.get_token();
    try {
        QCoro::Task<void> waiting = sleep(std::chrono::milliseconds(noticeTime), stop);
        co_await std::move(waiting);
    } catch (...) {
        // The tab went first.
        co_return;
    }
    // Each notice starts its own pause. With one at 0 s and another at 3 s, the first pause ends
    // at 4 s and clears the second notice as well.
    if (!self)
        co_return;
    // Whatever notice shows now goes, a newer one too.
    self->m_model->session().setNotice(std::nullopt);
}

} // namespace quenby
