#include "Shell/Sheets/LaunchSheet.h"

#include "Account/LarkwellAccount.h"
#include "Agentd/FolderGrantFlow.h"
#include "Board/BoardChoice.h"
#include "Board/BoardsSupport.h"
#include "Cloud/CloudFailure.h"
#include "Credentials/ConnectNeed.h"
#include "Credentials/ConnectWords.h"
#include "Platform/CreditsMeter.h"
#include "Platform/PlatformAgent.h"
#include "Profiles/PlatformLaunch.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Kit/SheetHead.h"
#include "Shell/Sheets/LaunchPicker.h"
#include "Shell/Sheets/RepositoryPicker.h"
#include "Shell/Sheets/LaunchPlaces.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/Clock.h"
#include "Support/DefaultsStore.h"
#include "Support/TextRules.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QDir>
#include <QEvent>
#include <QKeySequence>
#include <QLayout>
#include <QShowEvent>
#include <QSysInfo>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr QStringView launchProfileLabel = u"Profile";
constexpr QStringView launchNameLabel = u"Name";
constexpr QStringView launchBoardLabel = u"Board";
constexpr QStringView launchChooseProfile = u"Choose a profile";
constexpr QStringView launchCancel = u"Cancel";
// The sentence of the refusal the launch reads when no platform client can be made.
constexpr QStringView launchSignInCode = u"sign_in_required";

// The board field's value for "Not on a board": no board id is empty.
QVariant launchBoardValue(const std::optional<QString> &id)
{
    return QVariant(id.value_or(QString()));
}

std::optional<QString> launchBoardFromValue(const QVariant &value)
{
    const QString id = value.toString();
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

} // namespace

// Everything one launch sends and keeps, copied when Start is pressed.
struct LaunchSheet::Request
{
    QString profile;
    std::optional<QString> name;
    PlatformPlacement placement;
    NewAgentLocation::Choice location = NewAgentLocation::Choice::cloud();
    std::optional<QString> board;
    std::optional<QString> repository;
};

LaunchSheet::LaunchSheet(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    if (m_props.home.isEmpty())
        m_props.home = QDir::homePath();
    if (!m_props.clock)
        m_props.clock = Clock::system();
    if (m_props.thisMacName.isEmpty())
        m_props.thisMacName = QSysInfo::machineHostName();
    KitIdentity::set(*this, u"launch-sheet"_s, NewAgentSheet::Fixed::title.toString());
    build();

    // Every model the sheet reads redraws it; the GitHub status also runs its reaction.
    if (PlatformModel *model = m_props.model) {
        for (void (PlatformModel::*changed)() :
            { &PlatformModel::profilesChanged, &PlatformModel::agentsChanged, &PlatformModel::devicesChanged,
                &PlatformModel::profileDocumentsChanged, &PlatformModel::credentialsChanged,
                &PlatformModel::unreadableCredentialsChanged, &PlatformModel::githubReposChanged }) {
            connect(model, changed, this, &LaunchSheet::refresh);
        }
        connect(model, &PlatformModel::githubChanged, this, [this] {
            const std::optional<bool> was = m_githubConnected;
            m_githubConnected
                = m_props.model->github() ? std::optional(m_props.model->github()->connected) : std::nullopt;
            if (m_githubConnected != was && m_githubConnected == true) {
                m_state.connectingGitHub = false;
                if (repositoryAccess().kind == StartRepository::Access::Kind::profileOff) {
                    QCoro::Task<void> switching = useAccount();
                }
            }
            refresh();
        });
        m_githubConnected = model->github() ? std::optional(model->github()->connected) : std::nullopt;
    }
    // This computer's status, grants and folder check show here; its model announces many
    // other changes, which the sheet lets pass.
    if (ThisMacModel *thisMac = m_props.thisMac) {
        connect(thisMac, &ThisMacModel::statusChanged, this, &LaunchSheet::refresh);
        m_thisMacShown = { thisMac->grantsRevision(), thisMac->askingMacOS() };
        connect(thisMac, &ThisMacModel::changed, this, [this, thisMac] {
            const std::pair<quint64, bool> now { thisMac->grantsRevision(), thisMac->askingMacOS() };
            if (now == m_thisMacShown)
                return;
            m_thisMacShown = now;
            refresh();
        });
    }
    if (m_props.shell)
        connect(&m_props.shell->boards(), &BoardsModel::supportChanged, this, &LaunchSheet::refresh);
    if (m_props.account)
        connect(m_props.account, &LarkwellAccount::planChanged, this, &LaunchSheet::refresh);
    refresh();
}

LaunchSheet::~LaunchSheet() = default;

void LaunchSheet::build()
{
    m_head = new SheetHead({ .title = NewAgentSheet::Fixed::title.toString(), .onClose = [this] { dismiss(); } });

    m_content = new QWidget;
    // The body's scroll area keeps its content's layout requests to itself: the sheet hears
    // of them here and has its overlay place it again at its new height.
    m_content->installEventFilter(this);

    m_profile = new LaunchPicker({}, m_content);
    KitIdentity::setIdentifier(*m_profile, u"launch-profile"_s);

    m_name = new KitField(
        { .label = launchNameLabel.toString(),
            .text = { [this] { return m_state.name; }, [this](const QString &name) { typeName(name); } } },
        m_content);
    KitIdentity::setIdentifier(*m_name, u"launch-name"_s);

    m_board = new LaunchPicker({}, m_content);
    KitIdentity::setIdentifier(*m_board, u"launch-board"_s);

    m_places = new LaunchPlaces({}, m_content);
    m_repository = new LaunchPicker({}, m_content);
    KitIdentity::setIdentifier(*m_repository, u"launch-repository"_s);

    m_repositoryBanner = new KitBanner({}, m_content);
    m_asking = new KitWrapText({ .runs = { { FolderGrantFlow::askingWords.toString(), WorkspaceFont::font(12) } },
                                   .color = WorkspaceTheme::Token::secondary },
        m_content);
    KitIdentity::set(*m_asking, u"launch-asking"_s, FolderGrantFlow::askingWords.toString());
    m_failure = new KitWrapText({ .color = WorkspaceTheme::Token::bad }, m_content);
    KitIdentity::setIdentifier(*m_failure, u"launch-failure"_s);
    m_connectBanner = new KitBanner({ .tone = KitTone::warn }, m_content);
    KitIdentity::setIdentifier(*m_connectBanner, u"launch-needs-connect"_s);
    {
        using namespace KitLayout;
        Column({ m_profile, Row({ Aligned { m_name, Qt::AlignTop, 1 }, Aligned { m_board, Qt::AlignTop, 1 } }, 12),
                   m_places, m_repository, m_repositoryBanner, m_asking, m_failure, m_connectBanner },
            spacing, QMargins(sides, ends, sides, ends))
            .attachTo(m_content);
    }

    auto *footer = new QWidget;
    footer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_note = new KitWrapText({ .color = WorkspaceTheme::Token::text3 }, footer);
    KitIdentity::setIdentifier(*m_note, u"launch-note"_s);
    m_cancel = new KitButton({ .title = launchCancel.toString(),
                                 .style = KitButton::Style::ghost,
                                 .size = KitButton::Size::md,
                                 .action = [this] { dismiss(); } },
        footer);
    KitIdentity::set(*m_cancel, u"launch-cancel"_s, launchCancel.toString());
    m_start = new KitButton({ .title = NewAgentSheet::button(NewAgentSheet::Mode::anywhere(), false),
                                .style = KitButton::Style::ink,
                                .size = KitButton::Size::md,
                                .action = [this] { pressStart(); } },
        footer);
    KitIdentity::setIdentifier(*m_start, u"launch-start"_s);
    {
        using namespace KitLayout;
        Row({ Aligned { m_note, Qt::AlignVCenter, 1 }, Aligned { m_cancel, Qt::AlignVCenter },
                Aligned { m_start, Qt::AlignVCenter } },
            10)
            .attachTo(footer);
    }

    m_frame = new SheetFrame({ .width = width }, { m_head }, m_content, { footer }, this);
    KitIdentity::setIdentifier(*m_frame, u"launch-sheet-frame"_s);
    KitKeys::markScope(*m_frame);
    // Return starts the agent from anywhere in the sheet while Start is enabled; the head's
    // close button already answers Escape.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter })
        KitKeys::bind(*m_frame, QKeySequence(key), [this] { pressStart(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    // The frame's shadow band is the sheet's own, so its host places the card itself.
    KitOutsetItem::reserve(*this, KitOutsetItem::margins(*m_frame));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void LaunchSheet::forceState(State state)
{
    m_state = std::move(state);
    // A forced state is the whole state: the choices are not filled again when it shows.
    m_setUp = true;
    m_name->refresh();
    refresh();
}

// ---- Computed ---------------------------------------------------------------------------

NewAgentSheet::Mode LaunchSheet::mode() const
{
    if (!m_props.board || !m_props.shell)
        return NewAgentSheet::Mode::anywhere();
    const BoardsSupport boards = m_props.shell->boards().support();
    for (const PlatformBoard &board : boards.boards()) {
        if (board.id == *m_props.board)
            return NewAgentSheet::Mode::board(board.id, board.name);
    }
    return NewAgentSheet::Mode::anywhere();
}

std::optional<QString> LaunchSheet::thisDevice() const
{
    // This computer's record on the account, not the daemon's word alone: without one, this
    // computer is offered as the status says and never a second time as another computer.
    if (!m_props.thisMac || !m_props.thisMac->device())
        return std::nullopt;
    return m_props.thisMac->device()->id;
}

QList<NewAgentLocation::Option> LaunchSheet::options() const
{
    const ThisMacStatus status = m_props.thisMac ? m_props.thisMac->status() : ThisMacStatus::hidden();
    const QList<PlatformDevice> devices = m_props.model ? m_props.model->devices() : QList<PlatformDevice>();
    return NewAgentLocation::options(status, thisDevice(), devices);
}

QList<NewAgentSheet::Card> LaunchSheet::cards() const
{
    const QList<PlatformDevice> devices = m_props.model ? m_props.model->devices() : QList<PlatformDevice>();
    const QList<PlatformAgent> agents = m_props.model ? m_props.model->agents() : QList<PlatformAgent>();
    // This computer's card is titled with its name on the account, else its own name, so
    // the card never just repeats its "This Computer" badge.
    std::optional<QString> name;
    if (!m_props.thisMacName.isEmpty())
        name = m_props.thisMacName;
    if (const std::optional<QString> device = thisDevice()) {
        const auto found = std::ranges::find(devices, *device, &PlatformDevice::id);
        if (found != devices.cend())
            name = found->name;
    }
    return NewAgentSheet::cards(options(), name, devices, agents, m_props.clock->now());
}

QList<NewAgentLocation::FolderOption> LaunchSheet::folders() const
{
    const QList<FolderGrant> grants = m_props.thisMac ? m_props.thisMac->grants() : QList<FolderGrant>();
    const QList<PlatformDevice> devices = m_props.model ? m_props.model->devices() : QList<PlatformDevice>();
    return NewAgentLocation::folders(m_state.location, thisDevice(), grants, devices, m_props.home);
}

PlatformPlacement LaunchSheet::placement() const
{
    const bool readOnly = NewAgentLocation::readOnly(m_state.folder, m_state.readOnly, folders());
    return NewAgentLocation::placement(m_state.location, m_state.folder, readOnly);
}

std::optional<PlatformProfileSummary> LaunchSheet::summary() const
{
    if (!m_props.model)
        return std::nullopt;
    const QList<PlatformProfileSummary> &profiles = m_props.model->profiles();
    const auto found = std::ranges::find(profiles, m_state.chosen, &PlatformProfileSummary::id);
    if (found == profiles.cend())
        return std::nullopt;
    return *found;
}

std::optional<BoardNaming::Suggestion> LaunchSheet::suggestion() const
{
    const NewAgentSheet::Mode shown = mode();
    const std::optional<PlatformProfileSummary> profile = summary();
    if (shown.kind() != NewAgentSheet::Mode::Kind::board || !profile || !m_props.model)
        return std::nullopt;
    QList<PlatformAgent> onBoard;
    for (const PlatformAgent &agent : m_props.model->agents()) {
        if (agent.board == shown.boardID())
            onBoard.append(agent);
    }
    return BoardNaming::suggested(*profile, onBoard);
}

bool LaunchSheet::usable() const
{
    const QList<NewAgentLocation::Option> offered = options();
    const auto found = std::ranges::find(offered, m_state.location, &NewAgentLocation::Option::choice);
    return found == offered.cend() || !found->unavailable.has_value();
}

StartRepository::Access LaunchSheet::repositoryAccess() const
{
    if (!m_props.model)
        return StartRepository::Access::unavailable();
    const PlatformModel &model = *m_props.model;
    return StartRepository::access(
        model.github(), model.document(m_state.chosen), model.profileDocuments(), model.credentials());
}

std::optional<ConnectRuntime> LaunchSheet::needed() const
{
    if (!m_props.model)
        return std::nullopt;
    const PlatformModel &model = *m_props.model;
    const std::optional<PlatformDocument> profile = model.document(m_state.chosen);
    if (!profile)
        return std::nullopt;
    return ConnectNeed::missing(*profile, model.profileDocuments(), model.credentials(), m_state.location.isCloud(),
        model.unreadableCredentials());
}

bool LaunchSheet::canLaunch() const
{
    return !m_state.chosen.isEmpty() && !m_state.working && usable() && !needed().has_value();
}

QString LaunchSheet::placeNote() const
{
    const std::optional<AccountPlan> plan = m_props.account ? m_props.account->plan() : std::optional<AccountPlan>();
    const CreditsMeter credits = CreditsMeter::of(plan, m_props.clock->now(), QTimeZone::systemTimeZone());
    return NewAgentSheet::footer(mode(), m_state.location, thisDevice(), credits).value_or(QString());
}

std::optional<QString> LaunchSheet::sentName(const QString &name)
{
    // Spaces and tabs go; a line break the person typed stays, as the platform is told.
    const QString trimmed = TextRules::trimmedBlanks(name).toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// ---- Operations ---------------------------------------------------------------------------

void LaunchSheet::setUp()
{
    const QList<PlatformProfileSummary> profiles
        = m_props.model ? m_props.model->profiles() : QList<PlatformProfileSummary>();
    // 1. The profile asked for when it is listed, else the first.
    const bool wantedListed = m_props.profile
        && std::ranges::any_of(profiles, [&](const PlatformProfileSummary &p) { return p.id == *m_props.profile; });
    if (wantedListed)
        m_state.chosen = *m_props.profile;
    else
        m_state.chosen = profiles.isEmpty() ? QString() : profiles.first().id;

    // 2. and 3. The place and folder given, else the remembered place without a folder.
    if (m_props.initial) {
        m_state.location = m_props.initial->location;
        m_state.folder = m_props.initial->folder;
    } else {
        std::optional<NewAgentLocation::Choice> last;
        if (m_props.model && m_props.model->localDefaults())
            last = NewAgentLocation::lastPlace(*m_props.model->localDefaults());
        m_state.location = NewAgentLocation::defaultChoice(options(), last);
        m_state.folder = NewAgentLocation::FolderChoice::copy();
    }

    // 4. Read-only and the repository only when asked for.
    m_state.readOnly = m_props.readOnly;
    m_state.repository = m_props.repository;

    // 5. The board on screen, else the board opened last, whichever is still listed.
    if (m_props.shell) {
        const AppSection &section = m_props.shell->section();
        const std::optional<QString> onScreen
            = section.page == AppSection::Page::board ? std::optional(section.id) : std::nullopt;
        m_state.boardChoice
            = BoardChoice::defaultBoard(onScreen, m_props.shell->boards().last(), m_props.shell->boards().support());
    } else {
        m_state.boardChoice = std::nullopt;
    }

    // 6. The name the profile suggests.
    if (const std::optional<BoardNaming::Suggestion> suggested = suggestion())
        m_state.name = suggested->name;
    else if (const std::optional<PlatformProfileSummary> profile = summary())
        m_state.name = profile->name;
    else
        m_state.name = QString();
    m_setUp = true;
    refresh();
}

void LaunchSheet::chooseProfile(const QString &id)
{
    if (m_state.chosen == id)
        return;
    m_state.chosen = id;
    profileChanged();
    refresh();
}

void LaunchSheet::profileChanged()
{
    if (m_state.nameEdited)
        return;
    if (const std::optional<BoardNaming::Suggestion> suggested = suggestion())
        m_state.name = suggested->name;
    else if (const std::optional<PlatformProfileSummary> profile = summary())
        m_state.name = profile->name;
    else
        m_state.name = QString();
    m_name->refresh();
}

void LaunchSheet::chooseBoard(const std::optional<QString> &id)
{
    if (mode().kind() == NewAgentSheet::Mode::Kind::board || m_state.boardChoice == id)
        return;
    m_state.boardChoice = id;
    refresh();
}

void LaunchSheet::chooseLocation(const NewAgentLocation::Choice &location)
{
    if (m_state.location == location)
        return;
    // A place that cannot take an agent now cannot be chosen (its card is disabled).
    const QList<NewAgentLocation::Option> offered = options();
    const auto found = std::ranges::find(offered, location, &NewAgentLocation::Option::choice);
    if (found != offered.cend() && found->unavailable)
        return;
    m_state.location = location;
    locationChanged();
    refresh();
}

void LaunchSheet::locationChanged()
{
    // A folder the new place does not offer gives way to the copy.
    if (!std::ranges::any_of(folders(), [&](const auto &option) { return option.choice == m_state.folder; }))
        m_state.folder = NewAgentLocation::FolderChoice::copy();
}

void LaunchSheet::chooseFolder(const NewAgentLocation::FolderChoice &folder)
{
    if (m_state.folder == folder)
        return;
    m_state.folder = folder;
    refresh();
}

void LaunchSheet::setReadOnly(bool readOnly)
{
    if (m_state.readOnly == readOnly)
        return;
    m_state.readOnly = readOnly;
    refresh();
}

void LaunchSheet::typeName(const QString &name)
{
    if (m_state.name == name && m_state.nameEdited)
        return;
    m_state.name = name;
    m_state.nameEdited = true;
}

void LaunchSheet::pressStart()
{
    if (!canLaunch())
        return;
    QCoro::Task<void> running = launch();
}

QCoro::Task<void> LaunchSheet::launch()
{
    m_state.working = true;
    m_state.failure = std::nullopt;
    refresh();

    const NewAgentSheet::Mode shown = mode();
    const BoardsSupport boards = m_props.shell ? m_props.shell->boards().support() : BoardsSupport::unknown();
    Request request {
        .profile = m_state.chosen,
        .name = sentName(m_state.name),
        .placement = placement(),
        .location = m_state.location,
        .board = NewAgentSheet::board(m_state.boardChoice, shown, boards),
        // A repository picked while the profile cannot reach GitHub is dropped.
        .repository = repositoryAccess().isReady() ? m_state.repository : std::nullopt,
    };
    // The overlay the sheet lies in lives as long as its page: the page's `done` may still run
    // after the sheet itself has gone.
    QObject *presenter = parent() ? parent() : static_cast<QObject *>(this);
    return send(QPointer<LaunchSheet>(this), QPointer<QObject>(presenter), QPointer<PlatformModel>(m_props.model),
        QPointer<AppShell>(m_props.shell), std::move(request), m_props.done);
}

QCoro::Task<void> LaunchSheet::send(QPointer<LaunchSheet> self, QPointer<QObject> presenter,
    QPointer<PlatformModel> model, QPointer<AppShell> shell, Request request, std::function<void()> done)
{
    std::optional<CloudHTTPClient> client;
    if (model) {
        try {
            client = model->client();
        } catch (...) {
            // Whatever stands in the way (nobody signed in, no platform), the person reads one
            // sentence that says what to do.
        }
    }
    PlatformLaunch::Outcome outcome;
    if (!client) {
        outcome.failure = CloudFailure(launchSignInCode.toString(), std::nullopt).userText();
    } else {
        // Sent only while the platform model's own boards still list it.
        const BoardsLink *link = model->boards();
        const std::optional<QString> board
            = BoardChoice::defaultBoard(request.board, std::nullopt, link ? link->support() : BoardsSupport::unknown());
        QCoro::Task<PlatformLaunch::Outcome> running
            = PlatformLaunch::run(*client, request.profile, request.name, std::optional(request.placement), board);
        outcome = co_await std::move(running);

        if (model && outcome.agent) {
            if (request.repository)
                model->queueClone(outcome.agent->id, *request.repository);
            model->replace(*outcome.agent);
            if (const std::shared_ptr<DefaultsStore> &defaults = model->localDefaults())
                NewAgentLocation::rememberPlace(*defaults, request.location);
        }
        if (model && outcome.failure) {
            QCoro::Task<void> reading = model->refresh();
            co_await std::move(reading);
        }
    }

    if (self) {
        self->m_state.working = false;
        if (!outcome.agent)
            self->m_state.failure = outcome.failure;
        self->refresh();
    }
    if (!outcome.agent)
        co_return;
    if (presenter && done)
        done();
    if (shell) {
        shell->setChosen(true);
        shell->showLaunched(*outcome.agent);
    }
}

QCoro::Task<void> LaunchSheet::useAccount()
{
    if (m_state.chosen.isEmpty() || m_state.savingProfile || !m_props.model)
        co_return;
    m_state.failure = std::nullopt;
    m_state.savingProfile = true;
    refresh();
    QPointer<LaunchSheet> self(this);
    QCoro::Task<std::optional<QString>> saving = m_props.model->useAccountGitHub(m_state.chosen);
    const std::optional<QString> failure = co_await std::move(saving);
    if (!self)
        co_return;
    m_state.failure = failure;
    m_state.savingProfile = false;
    refresh();
}

QCoro::Task<void> LaunchSheet::connectGitHub()
{
    if (!m_props.model)
        co_return;
    m_state.failure = std::nullopt;
    m_state.connectingGitHub = true;
    refresh();
    QPointer<LaunchSheet> self(this);
    QCoro::Task<std::optional<QString>> opening = m_props.model->connectGitHub();
    const std::optional<QString> failure = co_await std::move(opening);
    if (!self || !failure)
        co_return;
    m_state.failure = failure;
    m_state.connectingGitHub = false;
    refresh();
}

QCoro::Task<void> LaunchSheet::choose()
{
    m_state.failure = std::nullopt;
    refresh();
    const QPointer<ThisMacModel> thisMac(m_props.thisMac);
    if (!thisMac)
        co_return;
    QPointer<LaunchSheet> self(this);
    QCoro::Task<std::optional<GrantedFolder>> choosing = thisMac->chooseFolder(false);
    const std::optional<GrantedFolder> granted = co_await std::move(choosing);
    if (!self)
        co_return;
    if (granted) {
        m_state.folder = NewAgentLocation::FolderChoice::grant(granted->grant.id);
        // Picking a folder never takes back a read-only ask.
        if (granted->readOnly)
            m_state.readOnly = true;
    } else if (thisMac && thisMac->folderFailure()) {
        // Shown here only: the sheet takes the failure, so no alert of the page shows it too.
        m_state.failure = thisMac->folderFailure()->sentence;
        thisMac->setFolderFailure(std::nullopt);
    }
    refresh();
}

// ---- Drawing ------------------------------------------------------------------------------

void LaunchSheet::refresh()
{
    const NewAgentSheet::Mode shown = mode();
    const bool listed = NewAgentSheet::listed(options());
    const std::optional<PlatformProfileSummary> profile = summary();
    const StartRepository::Access access = repositoryAccess();

    if (m_frame->props().width != (listed ? listedWidth : width)) {
        m_frame->setProps({ .width = listed ? listedWidth : width });
        updateGeometry();
    }
    refreshPickers(shown, profile);
    refreshPlaces(shown, listed, access);
    refreshBanners(access, profile);
    refreshConnectSheet();
    refreshFooter(shown);

    updateGeometry();
    // A line that appeared wraps only once it has its width: the sheet is placed again when
    // the layouts have settled.
    QTimer::singleShot(0, this, &LaunchSheet::replace);
}

// The profile and board pickers and the name's hint.
void LaunchSheet::refreshPickers(const NewAgentSheet::Mode &shown, const std::optional<PlatformProfileSummary> &profile)
{
    QList<LaunchPicker::Row> profileRows;
    if (m_props.model) {
        for (const PlatformProfileSummary &listedProfile : m_props.model->profiles())
            profileRows.append({ QVariant(listedProfile.id), listedProfile.name, std::nullopt });
    }
    const std::optional<PlatformDocument> document
        = m_props.model ? m_props.model->document(m_state.chosen) : std::nullopt;
    m_profile->setProps({
        .label = launchProfileLabel.toString(),
        .tile = profile ? profile->name : QString(),
        .title = profile ? profile->name : launchChooseProfile.toString(),
        .placeholder = !profile,
        .runtime = document ? document->runtimeType() : std::nullopt,
        .rows = std::move(profileRows),
        .chosen = QVariant(m_state.chosen),
        .choose = [this](const QVariant &id) { chooseProfile(id.toString()); },
    });

    const std::optional<BoardNaming::Suggestion> suggested = suggestion();
    if (m_name->props().hint != (suggested ? suggested->hint : std::nullopt)) {
        KitField::Props nameField = m_name->props();
        nameField.hint = suggested ? suggested->hint : std::nullopt;
        m_name->setProps(std::move(nameField));
    }
    m_name->refresh();

    const BoardsSupport boards = m_props.shell ? m_props.shell->boards().support() : BoardsSupport::unknown();
    const std::optional<QList<NewAgentSheet::BoardChoice>> boardChoices = NewAgentSheet::boardChoices(boards);
    m_board->setVisible(boardChoices.has_value());
    if (boardChoices) {
        QList<LaunchPicker::Row> rows;
        // The name of the board the agent would go to, "Not on a board" when none.
        const std::optional<QString> effective = NewAgentSheet::board(m_state.boardChoice, shown, boards);
        QString title = NewAgentSheet::Fixed::noBoard.toString();
        for (const NewAgentSheet::BoardChoice &choice : *boardChoices) {
            rows.append({ launchBoardValue(choice.id), choice.name,
                choice.id ? std::optional(KitGlyph::board) : std::nullopt });
            if (choice.id == effective)
                title = choice.name;
        }
        m_board->setProps({
            .label = launchBoardLabel.toString(),
            .glyph = KitGlyph::board,
            .title = title,
            .locked = shown.kind() == NewAgentSheet::Mode::Kind::board,
            .rows = std::move(rows),
            .chosen = launchBoardValue(m_state.boardChoice),
            .choose = [this](const QVariant &id) { chooseBoard(launchBoardFromValue(id)); },
        });
    }
}

// The place cards and the folder field.
void LaunchSheet::refreshPlaces(const NewAgentSheet::Mode &shown, bool listed, const StartRepository::Access &access)
{
    const std::optional<QString> device = thisDevice();
    m_places->setProps({
        .cards = cards(),
        .listed = listed,
        .fromBoard = shown.kind() == NewAgentSheet::Mode::Kind::board,
        .location = m_state.location,
        .usable = usable(),
        .folderLabel = NewAgentSheet::folderLabel(
            m_state.location, device, m_props.model ? m_props.model->devices() : QList<PlatformDevice>()),
        .folders = folders(),
        .folder = m_state.folder,
        .readOnly = m_state.readOnly,
        .repositories = access.kind != StartRepository::Access::Kind::unavailable,
        .chooseLocation = [this](NewAgentLocation::Choice choice) { chooseLocation(choice); },
        .chooseFolder = [this](NewAgentLocation::FolderChoice folder) { chooseFolder(folder); },
        .setReadOnly = [this](bool readOnly) { setReadOnly(readOnly); },
        .thisMacChosen = device && !device->isEmpty() && m_state.location.device() == device,
        .choose = [this] { QCoro::Task<void> choosing = choose(); },
        .setUp = m_props.thisMac ? std::function<void()>([this] { setUpThisComputer(); }) : std::function<void()>(),
    });
}

// The repository field and banners, the folder check's line, the failure and the connect
// banner.
void LaunchSheet::refreshBanners(
    const StartRepository::Access &access, const std::optional<PlatformProfileSummary> &profile)
{
    // GitHub off for this profile, or not connected.
    switch (access.kind) {
    case StartRepository::Access::Kind::profileOff:
        m_repositoryBanner->setProps({ .tone = KitTone::warn,
            .text = StartRepository::offWords(profile ? profile->name : u"This profile"_s),
            .button = StartRepository::useAccount(),
            .buttonRole = KitRole::primary,
            .action = [this] { QCoro::Task<void> switching = useAccount(); },
            .size = 12.5 });
        KitIdentity::setIdentifier(*m_repositoryBanner, u"launch-profile-github"_s);
        m_repositoryBanner->setEnabled(!m_state.savingProfile);
        m_repositoryBanner->setVisible(true);
        break;
    case StartRepository::Access::Kind::notConnected:
        m_repositoryBanner->setProps({ .tone = KitTone::info,
            .text = m_state.connectingGitHub ? StartRepository::connecting() : StartRepository::connectWords(),
            .button = m_state.connectingGitHub ? StartRepository::connectAgain() : StartRepository::connect(),
            .buttonRole = KitRole::primary,
            .action = [this] { QCoro::Task<void> connecting = connectGitHub(); },
            .size = 12.5 });
        KitIdentity::setIdentifier(*m_repositoryBanner, u"launch-connect-github"_s);
        m_repositoryBanner->setEnabled(true);
        m_repositoryBanner->setVisible(true);
        break;
    case StartRepository::Access::Kind::ready:
    case StartRepository::Access::Kind::unavailable:
        m_repositoryBanner->setVisible(false);
        break;
    }
    refreshRepository(access);
    KitIdentity::setLabel(*m_repositoryBanner, m_repositoryBanner->shownText());

    m_asking->setVisible(m_props.thisMac && m_props.thisMac->askingMacOS());

    m_failure->setVisible(m_state.failure.has_value());
    if (m_state.failure) {
        m_failure->setProps(
            { .runs = { { *m_state.failure, WorkspaceFont::font(12.5) } }, .color = WorkspaceTheme::Token::bad });
        KitIdentity::setLabel(*m_failure, *m_state.failure);
    }

    const std::optional<ConnectRuntime> runtime = needed();
    m_connectBanner->setVisible(runtime.has_value());
    if (runtime) {
        const ConnectRuntime wanted = *runtime;
        const bool offersSheet = bool(m_props.connectSheet);
        m_connectBanner->setProps({ .tone = KitTone::warn,
            .text = ConnectWords::launchBlocked(wanted),
            .button = offersSheet ? std::optional(ConnectWords::connect(wanted)) : std::nullopt,
            .buttonRole = KitRole::primary,
            .action =
                [this, wanted] {
                    m_state.connecting = wanted;
                    refresh();
                },
            .size = 12.5 });
        KitIdentity::setLabel(*m_connectBanner, m_connectBanner->shownText());
    }
}

// The connect sheet, open exactly while a runtime is being connected.
void LaunchSheet::refreshConnectSheet()
{
    if (m_state.connecting && !m_connectSheet && m_props.connectSheet) {
        QPointer<LaunchSheet> self(this);
        const auto closed = [self] {
            if (!self)
                return;
            self->m_state.connecting = std::nullopt;
            if (self->m_connectSheet)
                self->m_connectSheet->deleteLater();
            self->m_connectSheet = nullptr;
            self->refresh();
        };
        m_connectSheet = m_props.connectSheet(
            *m_state.connecting, [] {}, closed, this);
    } else if (!m_state.connecting && m_connectSheet) {
        m_connectSheet->deleteLater();
        m_connectSheet = nullptr;
    }
}

// The place note and the start button.
void LaunchSheet::refreshFooter(const NewAgentSheet::Mode &shown)
{
    const QString note = placeNote();
    m_note->setProps({ .runs = { { note, WorkspaceFont::font(12) } }, .color = WorkspaceTheme::Token::text3 });
    KitIdentity::setLabel(*m_note, note);
    const QString title = NewAgentSheet::button(shown, m_state.working);
    if (m_start->props().title != title) {
        KitButton::Props button = m_start->props();
        button.title = title;
        m_start->setProps(std::move(button));
    }
    KitIdentity::setLabel(*m_start, title);
    m_start->setEnabled(canLaunch());
}

void LaunchSheet::refreshRepository(const StartRepository::Access &access)
{
    m_repository->setVisible(access.isReady());
    if (!access.isReady())
        return;
    // The account's repositories are read once a repository can be chosen.
    if (!m_reposAsked && m_props.model && !m_props.model->githubRepos()) {
        m_reposAsked = true;
        QCoro::Task<void> reading = m_props.model->loadGitHubRepos(false);
    }
    m_repository->setProps({
        .label = StartRepository::label(),
        .hint = StartRepository::hint(access, m_state.repository),
        .optional = true,
        .glyph = KitGlyph::branch,
        .title = m_state.repository.value_or(StartRepository::none()),
        .placeholder = !m_state.repository,
        .mono = m_state.repository.has_value(),
        // The popover is the repository picker: the account's repositories searched, the
        // ones too large to clone shown dimmed, and the notes of a failed or empty read.
        .popover =
            [this] {
                return new RepositoryPicker({ .model = m_props.model,
                    .chosen = m_state.repository,
                    .choose =
                        [this](const std::optional<QString> &repository) {
                            m_repository->setOpen(false);
                            chooseRepository(repository);
                        } });
            },
        .clearLabel = m_state.repository ? std::optional(StartRepository::clear()) : std::nullopt,
        .clear = [this] { chooseRepository(std::nullopt); },
    });
}

LaunchPicker *LaunchSheet::repositoryField() const
{
    return m_repository->isVisibleTo(this) ? m_repository : nullptr;
}

void LaunchSheet::chooseRepository(const std::optional<QString> &repository)
{
    if (m_state.repository == repository)
        return;
    m_state.repository = repository;
    refresh();
}

LaunchPicker *LaunchSheet::boardField() const
{
    return m_board->isVisibleTo(this) ? m_board : nullptr;
}

QSize LaunchSheet::sizeHint() const
{
    // Measured part by part: the body at the sheet's width, under the head and over the
    // footer, in the frame's shadow band.
    const QMargins band = KitOutsetItem::margins(*m_frame);
    const int wide = int(m_frame->props().width.value_or(width));
    int tall = band.top() + band.bottom() + m_frame->body()->naturalHeight(wide);
    for (const QWidget *part : { m_frame->headRow(), m_frame->footerRow() }) {
        if (part)
            tall += part->hasHeightForWidth() ? part->heightForWidth(wide) : part->sizeHint().height();
    }
    return { wide + band.left() + band.right(), tall };
}

bool LaunchSheet::hasHeightForWidth() const
{
    // Its width is fixed: the height sizeHint() gives is the one.
    return false;
}

bool LaunchSheet::eventFilter(QObject *watched, QEvent *event)
{
    const bool changed = event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize;
    if (changed && watched == m_frame->body()->content())
        QMetaObject::invokeMethod(this, &LaunchSheet::replace, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void LaunchSheet::replace()
{
    // A line that came or went changes the sheet's height: its overlay places it again, so
    // the body never scrolls for want of a height the page has room for.
    AgentsSheetHost::placeAgain(*this, m_frame->layout());
}

void LaunchSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window coming back from the taskbar is no new showing of the sheet.
    if (event->spontaneous() || m_setUp)
        return;
    setUp();
    // The GitHub status decides the repository field: read afresh while the sheet is open.
    if (m_props.model && !m_props.model->seeded())
        QCoro::Task<void> reading = m_props.model->refreshGitHub();
}

void LaunchSheet::setUpThisComputer()
{
    // The sheet stays: this computer's card shows the set-up's progress and takes the agent
    // once it is ready.
    if (m_props.thisMac)
        m_props.thisMac->setUp();
}

void LaunchSheet::dismiss()
{
    // Escape reaches the head's close key before an open list hears it: it closes that
    // list, and only a second Escape closes the sheet with the choices made in it.
    bool closedList = false;
    for (LaunchPicker *picker : { m_profile, m_board, m_repository }) {
        if (picker->isOpen()) {
            picker->setOpen(false);
            closedList = true;
        }
    }
    if (m_places->menu()) {
        m_places->setMenuOpen(false);
        closedList = true;
    }
    if (closedList)
        return;
    if (m_props.done)
        m_props.done();
}

} // namespace quenby
