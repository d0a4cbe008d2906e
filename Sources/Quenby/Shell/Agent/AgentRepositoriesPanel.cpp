/*
 * Shows a list of git repositories and runs one pull, push or pull-request action on them at a
 * time. setProps() rebuilds the rows or hands them new values, and refresh() then brings header,
 * rows and messages in line with the props, the model and the running action. A click in a row
 * goes to run() or openPullRequest(), which record the action in m_working and start the follow()
 * coroutine. follow() awaits the model's transfer, clears m_working, stores the message and
 * refreshes again. On a width change or a layout request, fitList() measures the list anew.
 */
#include "Shell/Agent/AgentRepositoriesPanel.h"

#include "Desktop/UrlOpener.h"
#include "Files/RepositoryLine.h"
#include "Shell/Agent/PlainToolTip.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/RepositoryTransferOutcome.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

constexpr int panelRowSpacing = 7;
constexpr int panelTopSpacing = 8;
constexpr int panelActionSpacing = 6;
constexpr qreal panelMarkSize = 12;
constexpr qreal panelChipGap = 6;
constexpr qreal panelChipPadX = 6;
constexpr qreal panelChipPadY = 1;
constexpr qreal panelChipRadius = 5;
constexpr qreal panelDot = 6;
constexpr qreal panelSideGap = 10;
constexpr qreal panelStackGap = 6;

QLabel *panelMessage(KitText::Token color)
{
    QLabel *label = KitText::label(QString(), WorkspaceFont::font(12), std::move(color));
    // The words arrive at run time; under Qt's automatic detection, a message that looks like
    // markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

// The branch on its soft chip and the status words, side by side where the row is wide
// enough for both, else one above the other. Painted: the dot and the branch mark are marks,
// and the whole reads as one static text.
class RepositoryFacts final : public QWidget
{
public:
    RepositoryFacts() { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred); }

    void set(QString branch, bool dirty, QString status)
    {
        // Each refresh of the panel passes through here, mostly for other reasons than these
        // facts, so equal values return before they cost a relayout and a repaint.
        if (branch == m_branch && dirty == m_dirty && status == m_status)
            return;
        m_branch = std::move(branch);
        m_dirty = dirty;
        m_status = std::move(status);
        setAccessibleName(m_branch + u", "_s + m_status);
        updateGeometry();
        update();
    }

    // Measured with the whole branch name, so a row that passes has room for it uncut. A branch 70
    // wide makes a chip part of 100 (mark 12, gap 6, padding 12); with the gap of 10 and a status
    // of 90 the limit is 200, and at 199 the two stack.
    [[nodiscard]] bool sideBySide(int width) const { return width >= std::ceil(chipWidth() + panelSideGap + statusWidth()); }

    QSize sizeHint() const override
    {
        return { int(std::ceil(chipWidth() + panelSideGap + statusWidth())), int(std::ceil(lineHeight())) };
    }
    // A minimum width of 0 lets the row become narrower than its words, which are then cut with an
    // ellipsis instead of widening the panel.
    QSize minimumSizeHint() const override { return { 0, int(std::ceil(lineHeight())) }; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Uses the same test as paintEvent(), so the height reserved matches the arrangement
        // painted. A line height of 18 gives 18 side by side and 42 stacked.
        return int(std::ceil(sideBySide(width) ? lineHeight() : 2 * lineHeight() + panelStackGap));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool side = sideBySide(width());
        const qreal line = lineHeight();
        // The chip, its branch cut in the middle when the row is narrower than it.
        const QFontMetricsF mono(WorkspaceFont::mono(12));
        // What is left for the branch name after the mark, the gap and the chip's padding: a width
        // of 130 leaves 100. A row narrower than those fixed parts gives 0, not a negative width.
        const qreal room = std::max<qreal>(0, width() - panelMarkSize - panelChipGap - 2 * panelChipPadX);
        const QString branch = mono.elidedText(m_branch, Qt::ElideMiddle, room);
        const qreal mid = line / 2;
        KitIcon::paint(painter, KitGlyph::branch, QRectF(0, mid - panelMarkSize / 2, panelMarkSize, panelMarkSize),
            WorkspaceTheme::text3());
        const qreal chipX = panelMarkSize + panelChipGap;
        // Measured from the shortened name, so the chip closes around what is really drawn.
        const qreal chipW = std::ceil(mono.horizontalAdvance(branch)) + 2 * panelChipPadX;
        const qreal chipH = mono.height() + 2 * panelChipPadY;
        painter.fillPath(KitShape::roundedRect(QRectF(chipX, mid - chipH / 2, chipW, chipH), panelChipRadius),
            WorkspaceTheme::hover());
        painter.setFont(WorkspaceFont::mono(12));
        painter.setPen(WorkspaceTheme::ink());
        painter.drawText(QRectF(chipX + panelChipPadX, 0, chipW, line), Qt::AlignLeft | Qt::AlignVCenter, branch);

        // Side by side, the status follows the chip on the same line; stacked, it starts at the
        // left edge, one line and the stack gap further down.
        qreal x = side ? chipX + chipW + panelSideGap : 0;
        const qreal top = side ? 0 : line + panelStackGap;
        const qreal statusMid = top + line / 2;
        if (m_dirty) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(WorkspaceTheme::warn());
            painter.drawEllipse(QRectF(x, statusMid - panelDot / 2, panelDot, panelDot));
            x += panelDot + panelChipGap;
        }
        const QFont words = WorkspaceFont::font(12);
        painter.setFont(words);
        painter.setPen(WorkspaceTheme::text3());
        const QString status = QFontMetricsF(words).elidedText(m_status, Qt::ElideRight, std::max<qreal>(0, width() - x));
        painter.drawText(QRectF(x, top, width() - x + 1, line), Qt::AlignLeft | Qt::AlignVCenter, status);
    }

private:
    [[nodiscard]] static qreal lineHeight()
    {
        // The taller of the padded chip and the status words, so both stacked lines share one
        // height and the chip fits within its own.
        return std::max(QFontMetricsF(WorkspaceFont::mono(12)).height() + 2 * panelChipPadY,
            QFontMetricsF(WorkspaceFont::font(12)).height());
    }
    [[nodiscard]] qreal chipWidth() const
    {
        return panelMarkSize + panelChipGap + 2 * panelChipPadX
            + std::ceil(QFontMetricsF(WorkspaceFont::mono(12)).horizontalAdvance(m_branch));
    }
    [[nodiscard]] qreal statusWidth() const
    {
        // Counts the dot and its gap, 12 together, just as paintEvent() moves the words past them.
        // The two must change together, or the status would be cut in a row that was judged wide
        // enough.
        return (m_dirty ? panelDot + panelChipGap : 0)
            + std::ceil(QFontMetricsF(WorkspaceFont::font(12)).horizontalAdvance(m_status));
    }

    QString m_branch;
    bool m_dirty = false;
    QString m_status;
};

void panelButton(KitButton &button, const QString &title, KitButton::Style style, bool enabled, const QString &help)
{
    // The button's props are replaced just when the title or style differs, starting from its
    // current ones so that glyph, size and action survive. The enabled state and the help can
    // change while the title stays, so they are set each time.
    if (button.props().title != title || button.props().style != style) {
        KitButton::Props props = button.props();
        props.title = title;
        props.style = style;
        button.setProps(std::move(props));
    }
    button.setEnabled(enabled);
    button.setToolTip(PlainToolTip::of(help));
    KitIdentity::setLabel(button, title);
}

} // namespace

// One repository: its name and folder, the GitHub page button, the branch and status, and
// the three actions when it is on GitHub with a branch.
class AgentRepositoriesPanel::Row final : public QWidget
{
public:
    Row(AgentRepositoriesPanel &panel, PlatformWorkspaceRepository repository)
        : m_panel(panel)
        , m_repository(std::move(repository))
    {
        using namespace KitLayout;
        m_name = new LibraryLine(
            { .font = WorkspaceFont::mono(12.5), .color = &WorkspaceTheme::ink, .truncation = Qt::ElideMiddle });
        m_folder = new LibraryLine(
            { .font = WorkspaceFont::mono(11), .color = &WorkspaceTheme::text3, .truncation = Qt::ElideLeft });
        m_open = new KitButton({ .title = u"Open"_s,
            .glyph = KitGlyph::open,
            .style = KitButton::Style::ghost,
            .size = KitButton::Size::sm,
            .action = [this] { openPage(); } });
        m_open->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto *names = new QWidget;
        Column({ m_name, m_folder }, 1).attachTo(names);
        // The width hint of the names is ignored, so a long name or folder cannot push the Open
        // button out; both are cut to the space left beside it.
        names->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *top = new QWidget;
        // Qualified because inside this class the plain name Row means the class itself, despite
        // the using directive above.
        KitLayout::Row({ Aligned { names, Qt::AlignVCenter, 1 }, Aligned { m_open, Qt::AlignVCenter } }, panelTopSpacing)
            .attachTo(top);

        m_facts = new RepositoryFacts;

        m_pull = new KitButton({ .style = KitButton::Style::outline, .size = KitButton::Size::sm, .action = [this] {
                                    m_panel.run(RepositoryTransfer::pull, m_repository);
                                } });
        m_push = new KitButton({ .style = KitButton::Style::outline, .size = KitButton::Size::sm, .action = [this] {
                                    m_panel.run(RepositoryTransfer::push, m_repository);
                                } });
        m_pullRequest = new KitButton({ .style = KitButton::Style::outline, .size = KitButton::Size::sm, .action = [this] {
                                           // Both values are optional and are dereferenced below,
                                           // so the click checks them itself instead of relying on
                                           // the button being hidden.
                                           if (m_repository.github && m_repository.branch)
                                               m_panel.openPullRequest(
                                                   m_repository, *m_repository.github, *m_repository.branch);
                                       } });
        KitIdentity::setIdentifier(*m_pullRequest, u"repository-open-pull-request"_s);
        for (KitButton *button : { m_pull, m_push, m_pullRequest })
            button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_actions = new QWidget;
        KitLayout::Row({ m_pull, m_push, m_pullRequest, Stretch {} }, panelActionSpacing).attachTo(m_actions);

        Column({ top, m_facts, m_actions }, panelRowSpacing).attachTo(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Reads the panel's props and running action, so the panel must have stored its new props
        // before it builds a row; setProps() keeps that order.
        refresh();
    }

    [[nodiscard]] const PlatformWorkspaceRepository &repository() const { return m_repository; }
    void setRepository(PlatformWorkspaceRepository repository)
    {
        m_repository = std::move(repository);
        refresh();
    }

    // isHidden() tells whether the widget was hidden explicitly, unlike isVisible(), which is also
    // false while a parent is not on screen. The four accessors therefore answer correctly before
    // the panel is first shown.
    [[nodiscard]] KitButton *pull() const { return m_actions->isHidden() ? nullptr : m_pull; }
    [[nodiscard]] KitButton *push() const { return m_actions->isHidden() ? nullptr : m_push; }
    [[nodiscard]] KitButton *pullRequest() const { return m_actions->isHidden() ? nullptr : m_pullRequest; }
    [[nodiscard]] KitButton *open() const { return m_open->isHidden() ? nullptr : m_open; }

    void refresh()
    {
        const QString title = RepositoryLine::title(m_repository);
        m_name->setText(title);
        m_name->setToolTip(PlainToolTip::of(title));
        m_folder->setText(RepositoryLine::folder(m_repository));
        m_facts->set(m_repository.branch.value_or(RepositoryLine::noBranch()), m_repository.dirty,
            RepositoryLine::status(m_repository));

        const std::optional<QString> &github = m_repository.github;
        // Open needs just an address, so it can show for a GitHub repository without a branch if
        // RepositoryLine gives a page for it. The three actions below need the branch as well.
        const std::optional<QUrl> page = github ? RepositoryLine::page(*github, m_repository.branch) : std::nullopt;
        m_open->setVisible(page.has_value());
        if (github)
            m_open->setToolTip(PlainToolTip::of(u"Open "_s + *github + u" on GitHub"_s));

        const bool actions = github.has_value() && m_repository.branch.has_value();
        m_actions->setVisible(actions);
        // Leaves before the branch is dereferenced. The hidden buttons keep their last words until
        // a later refresh shows them again.
        if (!actions)
            return;
        const QString &branch = *m_repository.branch;
        const std::optional<QString> &working = m_panel.m_working;
        const bool awake = RepositoryLine::awake(m_panel.m_props.agent.state);
        const bool idle = !working.has_value();
        // The default branch can depend on the account's repository list, which may arrive after
        // the row is built; the panel's connection to githubReposChanged brings the row back here
        // when it does.
        const bool offers = RepositoryLine::offersPullRequest(branch,
            RepositoryLine::defaultBranch(m_repository,
                m_panel.m_props.model ? m_panel.m_props.model->githubRepos() : std::nullopt));
        // An empty m_working equals no key. While it holds "push /work/app", just the Push button
        // of that row changes its words, whereas every row's buttons are disabled through idle.
        const auto runs = [&](const QString &word) { return working == key(word, m_repository); };

        panelButton(*m_pull, runs(u"pull"_s) ? RepositoryLine::pulling() : RepositoryLine::pull(),
            KitButton::Style::outline, idle && awake,
            awake ? RepositoryLine::pullHelp(branch) : RepositoryLine::asleepHelp());
        // Push is emphasised from one commit ahead; an unknown count is taken as 0 and leaves the
        // plain outline.
        panelButton(*m_push, runs(u"push"_s) ? RepositoryLine::pushing() : RepositoryLine::push(),
            m_repository.ahead.value_or(0) >= 1 ? KitButton::Style::ink : KitButton::Style::outline, idle && awake,
            awake ? RepositoryLine::pushHelp(branch) : RepositoryLine::asleepHelp());
        // The branch reason comes before the sleeping agent's: on a branch that offers no pull
        // request, waking the agent would not enable the button.
        const QString pullRequestHelp = !offers ? RepositoryLine::pullRequestNeedsBranch(branch)
            : awake                             ? RepositoryLine::pullRequestHelp(branch)
                                                : RepositoryLine::asleepHelp();
        // This action begins with a push, so while it runs the button shows the pushing words.
        panelButton(*m_pullRequest, runs(u"pr"_s) ? RepositoryLine::pushing() : RepositoryLine::openPullRequest(),
            KitButton::Style::outline, idle && offers && awake, pullRequestHelp);
    }

private:
    void openPage()
    {
        if (!m_repository.github)
            return;
        // Worked out at the click from the repository held now, so it follows values that
        // setRepository() brought in.
        const std::optional<QUrl> page = RepositoryLine::page(*m_repository.github, m_repository.branch);
        if (!page)
            return;
        if (const std::shared_ptr<UrlOpener> opener = m_panel.opener())
            opener->open(*page);
    }

    AgentRepositoriesPanel &m_panel;
    PlatformWorkspaceRepository m_repository;
    LibraryLine *m_name = nullptr;
    LibraryLine *m_folder = nullptr;
    KitButton *m_open = nullptr;
    RepositoryFacts *m_facts = nullptr;
    QWidget *m_actions = nullptr;
    KitButton *m_pull = nullptr;
    KitButton *m_push = nullptr;
    KitButton *m_pullRequest = nullptr;
};

AgentRepositoriesPanel::AgentRepositoriesPanel(Props props, QWidget *parent)
    : QWidget(parent)
{
    using namespace KitLayout;
    KitIdentity::setIdentifier(*this, u"repository-panel"_s);
    m_title = KitText::label(u"Repositories"_s, WorkspaceFont::font(13.5, QFont::DemiBold), &WorkspaceTheme::ink);
    m_login = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::text3);
    for (QLabel *label : { m_title, m_login }) {
        label->setTextFormat(Qt::PlainText);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    m_header = new QWidget;
    // Both words sit on the line's foot, as near their shared baseline as labels allow.
    KitLayout::Row({ KitLayout::Aligned { m_title, Qt::AlignBottom }, KitLayout::Aligned { m_login, Qt::AlignBottom },
                       KitLayout::Stretch {} },
        8)
        .attachTo(m_header);
    m_column = new QWidget;
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(spacing);
    m_list = new FitOrScroll(m_column);
    // Matches the cap in fitList(), which sets the actual height.
    m_list->setMaximumHeight(tallestList);
    m_saidLine = panelMessage(&WorkspaceTheme::secondary);
    m_failureLine = panelMessage(&WorkspaceTheme::bad);
    Column({ m_header, m_list, m_saidLine, m_failureLine }, spacing).attachTo(this);
    // Comes last because it fills the labels and measures the list made above. m_props is still
    // empty here, so a model passed in counts as a new one and gets its connections.
    setProps(std::move(props));
}

AgentRepositoriesPanel::~AgentRepositoriesPanel() = default;

void AgentRepositoriesPanel::setProps(Props props)
{
    const bool otherModel = props.model != m_props.model;
    // The new paths are read before props is moved from below; the old ones come from the rows,
    // which still hold the previous repositories.
    QList<QString> paths;
    for (const PlatformWorkspaceRepository &repository : props.repositories)
        paths.append(repository.path);
    QList<QString> had;
    for (const Row *row : std::as_const(m_rows))
        had.append(row->repository().path);
    m_props = std::move(props);
    if (otherModel) {
        // The old connections go first, or a replaced model could still refresh this panel. On the
        // first call they are empty, which disconnect() tolerates.
        disconnect(m_watchRepos);
        disconnect(m_watchStatus);
        if (m_props.model) {
            // The header names the GitHub login, and the listed default branches decide the
            // pull-request rule: both follow the model.
            m_watchRepos
                = connect(m_props.model, &PlatformModel::githubReposChanged, this, &AgentRepositoriesPanel::refresh);
            m_watchStatus = connect(m_props.model, &PlatformModel::githubChanged, this, &AgentRepositoriesPanel::refresh);
        }
    }
    // The comparison includes the order: going from a, b to b, a rebuilds the list, while a
    // changed branch or count alone does not. Rows that stay keep their widgets, and with them the
    // keyboard focus.
    if (paths != had || m_rows.isEmpty() != m_props.repositories.isEmpty())
        rebuildRows();
    else {
        // The same repositories: each row takes its new values in place.
        for (qsizetype index = 0; index < m_rows.size(); ++index)
            m_rows[index]->setRepository(m_props.repositories.at(index));
    }
    refresh();
}

void AgentRepositoriesPanel::rebuildRows()
{
    // Deleting a widget also removes it from its parent and layout. Rows are in both lists but are
    // deleted just once, through m_items; both lists are then cleared, as their pointers no longer
    // lead anywhere.
    for (QWidget *item : std::as_const(m_items))
        delete item;
    m_items.clear();
    m_rows.clear();
    for (const PlatformWorkspaceRepository &repository : std::as_const(m_props.repositories)) {
        // A rule goes before each row but the first, so three repositories give five items: row,
        // rule, row, rule, row.
        if (!m_rows.isEmpty()) {
            auto *rule = new KitRule({ .dashed = true });
            m_items.append(rule);
            m_columnLayout->addWidget(rule);
        }
        auto *row = new Row(*this, repository);
        m_rows.append(row);
        m_items.append(row);
        m_columnLayout->addWidget(row);
    }
}

void AgentRepositoriesPanel::refresh()
{
    const std::optional<PlatformGitHubStatus> github
        = m_props.model ? m_props.model->github() : std::optional<PlatformGitHubStatus>();
    m_login->setVisible(github && github->login);
    m_login->setText(github && github->login ? u"as "_s + *github->login : QString());
    for (Row *row : std::as_const(m_rows))
        row->refresh();
    m_saidLine->setVisible(m_said.has_value());
    m_saidLine->setText(m_said.value_or(QString()));
    m_failureLine->setVisible(m_failure.has_value());
    m_failureLine->setText(m_failure.value_or(QString()));
    // New words or a button row that appears or disappears can change the height the list needs.
    fitList();
}

// A widget that was never given a size still reports a default width, which is why a positive
// width() alone is not enough; WA_Resized tells the two apart, and until it is set the fallback of
// 432 is measured.
void AgentRepositoriesPanel::fitList()
{
    // The list takes its rows' height at the panel's own width, up to its tallest, and
    // scrolls beyond: measured here, since its rows wrap (the branch and status stack in a
    // narrow row) and a guess at another width would leave it short.
    const int wide = width() > 0 && testAttribute(Qt::WA_Resized) ? width() : fallbackWidth;
    // Rows needing 300 get 300; rows needing 700 get 460 and scroll.
    const int tall = std::min(tallestList, m_list->naturalHeight(wide));
    // Setting the height causes another layout request, which event() answers by coming back here.
    // Skipping an unchanged height ends that round. The minimum is compared too, since the list
    // may happen to have the right height without being fixed to it.
    if (m_list->height() != tall || m_list->minimumHeight() != tall)
        m_list->setFixedHeight(tall);
}

void AgentRepositoriesPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Wrapping depends on the width alone, and a change of height may be the result of fitList()
    // itself.
    if (event->size().width() != event->oldSize().width())
        fitList();
}

bool AgentRepositoriesPanel::event(QEvent *event)
{
    // A row that changed its words (a transfer's new counts) may change its height.
    if (event->type() == QEvent::LayoutRequest)
        fitList();
    return QWidget::event(event);
}

QString AgentRepositoriesPanel::headerText() const
{
    // Asks for the hidden flag, which refresh() sets, so the text is right even before the panel
    // is on screen.
    return m_login->isHidden() ? m_title->text() : m_title->text() + u' ' + m_login->text();
}

QList<QWidget *> AgentRepositoriesPanel::listItems() const
{
    return m_items;
}

AgentRepositoriesPanel::Row *AgentRepositoriesPanel::rowOf(const QString &path) const
{
    // Paths are taken as unique: with a duplicate, the first row in order is returned. The pointer
    // lasts until the next rebuildRows().
    for (Row *row : m_rows) {
        if (row->repository().path == path)
            return row;
    }
    return nullptr;
}

// This and the three lookups below give null both for an unknown path and for a row that currently
// hides the button.
KitButton *AgentRepositoriesPanel::pullButton(const QString &path) const
{
    const Row *row = rowOf(path);
    return row ? row->pull() : nullptr;
}

KitButton *AgentRepositoriesPanel::pushButton(const QString &path) const
{
    const Row *row = rowOf(path);
    return row ? row->push() : nullptr;
}

KitButton *AgentRepositoriesPanel::pullRequestButton(const QString &path) const
{
    const Row *row = rowOf(path);
    return row ? row->pullRequest() : nullptr;
}

KitButton *AgentRepositoriesPanel::openButton(const QString &path) const
{
    const Row *row = rowOf(path);
    return row ? row->open() : nullptr;
}

QString AgentRepositoriesPanel::key(const QString &word, const PlatformWorkspaceRepository &repository)
{
    // A pull in /work/app gives "pull /work/app". The path keeps equal actions in different
    // repositories apart, and the word keeps the actions of one repository apart.
    return word + u' ' + repository.path;
}

std::shared_ptr<UrlOpener> AgentRepositoriesPanel::opener() const
{
    // Looked up at each call, so an opener from newer props is used from the next click on.
    if (m_props.opener)
        return m_props.opener;
    if (m_props.model && m_props.model->services().opener)
        return m_props.model->services().opener;
    return UrlOpener::system();
}

void AgentRepositoriesPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The default branches come with the account's repository list, read once; the read
    // stores its answer in the model, so a panel closed before it ends loses nothing.
    if (event->spontaneous() || m_asked || !m_props.model)
        return;
    // Set just when a read really starts: a show without a model leaves it false, and a later show
    // with one still asks.
    m_asked = true;
    // The task is not awaited; a QCoro coroutine runs on after its Task object is gone.
    QCoro::Task<void> reading = m_props.model->loadGitHubRepos(false);
}

void AgentRepositoriesPanel::run(RepositoryTransfer transfer, const PlatformWorkspaceRepository &repository)
{
    if (m_working)
        return;
    // All of this state is set before follow() is called, because a QCoro coroutine starts at
    // once. Without a model it even finishes inside that call, and setting m_working afterwards
    // would leave the buttons disabled for good.
    m_working = key(transfer == RepositoryTransfer::pull ? u"pull"_s : u"push"_s, repository);
    m_said.reset();
    m_failure.reset();
    refresh();
    // follow() takes its arguments by value. The repository here usually belongs to a row, which a
    // rebuild may delete while the transfer is still running.
    QCoro::Task<void> following = follow(transfer, repository, std::nullopt, QString(), QString());
}

void AgentRepositoriesPanel::openPullRequest(
    const PlatformWorkspaceRepository &repository, const QString &repo, const QString &branch)
{
    // Checked before anything changes, so without an address nothing is pushed and the last
    // message stays.
    const std::optional<QUrl> address = RepositoryLine::pullRequest(repo, branch);
    if (!address || m_working)
        return;
    // Recorded as "pr" although the transfer is a push, so the pull-request button shows the
    // progress and the Push button keeps its words.
    m_working = key(u"pr"_s, repository);
    m_said.reset();
    m_failure.reset();
    refresh();
    // Passing an address is what makes follow() treat this push as part of a pull request.
    QCoro::Task<void> following = follow(RepositoryTransfer::push, repository, address, branch, repo);
}

QCoro::Task<void> AgentRepositoriesPanel::follow(RepositoryTransfer transfer, PlatformWorkspaceRepository repository,
    std::optional<QUrl> pullRequest, QString branch, QString repo)
{
    // The panel and the model may both be destroyed during the await, so guarded pointers are kept
    // in the coroutine. What is needed from the props is copied before it, and members are reached
    // afterwards through self alone.
    const QPointer<AgentRepositoriesPanel> self(this);
    const QPointer<PlatformModel> model = m_props.model;
    const QString agent = m_props.agent.id;
    // Held from the start: a pull request's page opens even when the panel has closed.
    const std::shared_ptr<UrlOpener> opening = opener();
    RepositoryTransferOutcome outcome;
    if (model) {
        QCoro::Task<RepositoryTransferOutcome> transferring = model->transfer(transfer, agent, std::move(repository));
        outcome = co_await std::move(transferring);
    }
    // Opens just after a transfer that reported no failure, and stands before the check of self
    // because it does not need the panel.
    if (pullRequest && model && !outcome.failure && opening)
        opening->open(*pullRequest);
    if (!self)
        co_return;
    // Cleared before the refresh below, which would otherwise leave every action button disabled.
    self->m_working.reset();
    // A pull request puts its own sentence in place of the push's outcome.said. After a failure
    // m_said stays empty, as openPullRequest() reset it at the start.
    if (pullRequest) {
        self->m_failure = outcome.failure;
        if (!outcome.failure)
            self->m_said = RepositoryLine::pullRequestOpened(branch, repo);
    } else {
        self->m_said = outcome.said;
        self->m_failure = outcome.failure;
    }
    self->refresh();
}

} // namespace quenby
