#include "Shell/SignedOut/SignedOutView.h"

#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Desktop/WindowTitleHandle.h"
#include "Dictation/AppState.h"
#include "Design/LarkwellWordmark.h"
#include "Settings/SettingsView.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/DashedRule.h"
#include "Shell/Kit/KitBinding.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/ShellIconView.h"
#include "Shell/SignedOut/SignedOutPods.h"
#include "Shell/SignedOut/SignedOutWords.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <algorithm>

#include <QAbstractButton>
#include <QEvent>
#include <QGridLayout>
#include <QHoverEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int welcomeMarkSide = 64;
constexpr qreal welcomeWordmarkSize = 30;
constexpr int headerMarkSide = 24;
constexpr qreal headerWordmarkSize = 16;

// The settings page's way back: the brand mark and the wordmark side by side, the whole
// rectangle clickable. It draws nothing of its own.
class SignedOutBackButton final : public QAbstractButton
{
public:
    explicit SignedOutBackButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        KitIdentity::set(*this, u"signed-out-back"_s, SignedOutWords::back.toString());
        setToolTip(SignedOutWords::back.toString());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

        auto *mark = new ShellIconView({ u"mark"_s }, this);
        mark->setFixedSize(headerMarkSide, headerMarkSide);
        KitDecoration::hide(*mark);
        auto *name = new LarkwellWordmark({ .size = headerWordmarkSize }, this);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        KitDecoration::hide(*name);
        using namespace KitLayout;
        Row({ Aligned { mark, Qt::AlignVCenter }, Aligned { name, Qt::AlignVCenter } }, 8).attachTo(this);
    }

protected:
    void paintEvent(QPaintEvent *) override { }
};

} // namespace

SignedOutView::SignedOutView(AppShell &shell, AppState &dictation, Services services, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_dictation(dictation)
    , m_workspace(shell.workspace())
    , m_account(services.account ? *services.account : LarkwellAccount::shared())
    , m_services(std::move(services))
{
    // The view itself takes the focus when the window opens, so the sign-in button shows its
    // ring only once the keyboard moves to it.
    setFocusPolicy(Qt::StrongFocus);
    m_pages = new QStackedWidget(this);
    m_welcome = makeWelcome();
    m_pages->addWidget(m_welcome);
    using namespace KitLayout;
    Column({ m_pages }).attachTo(this);

    connect(&m_shell, &AppShell::sectionChanged, this, &SignedOutView::sectionChanged);
    connect(&m_account, &LarkwellAccount::busyChanged, this, &SignedOutView::applyAccount);
    connect(&m_account, &LarkwellAccount::messageChanged, this, &SignedOutView::applyAccount);
    applyAccount();
}

SignedOutView::SignedOutView(AppShell &shell, AppState &dictation, QWidget *parent)
    : SignedOutView(shell, dictation, Services {}, parent)
{ }

SignedOutView::~SignedOutView() = default;

QWidget *SignedOutView::makeWelcome()
{
    auto *page = new QWidget;
    page->setObjectName(u"signed-out-welcome"_s);
    // Hover events reach the page wherever the pointer is over it, over its column too.
    page->setAttribute(Qt::WA_Hover);
    page->installEventFilter(this);

    m_pods = new SignedOutPods({}, m_services.clock, page);

    auto *mark = new ShellIconView({ u"mark"_s }, page);
    mark->setFixedSize(welcomeMarkSide, welcomeMarkSide);
    KitDecoration::hide(*mark);
    auto *name = new LarkwellWordmark({ .size = welcomeWordmarkSize }, page);
    QLabel *invitation = KitText::label(
        SignedOutWords::invitation.toString(), WorkspaceFont::font(14), &WorkspaceTheme::secondary, page);
    invitation->setAlignment(Qt::AlignHCenter);
    m_signIn = new KitButton({ .title = SignedOutWords::signIn.toString(),
                                 .style = KitButton::Style::ink,
                                 .size = KitButton::Size::md,
                                 .action = [this] { m_account.signIn(); } },
        page);
    KitIdentity::setIdentifier(*m_signIn, u"signed-out-sign-in"_s);

    m_noteArea = new QWidget(page);
    m_note = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::secondary, m_noteArea);
    m_note->setObjectName(u"signed-out-note"_s);
    m_note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_note->setWordWrap(true);
    m_note->setFixedWidth(noteWidth);

    using namespace KitLayout;
    Column({ m_note }, 0, QMargins(0, 12, 0, 0)).attachTo(m_noteArea);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_pods, 0, 0);
    grid->addLayout(Column(
                        {
                            Aligned { mark, Qt::AlignHCenter },
                            Space { 14 },
                            Aligned { name, Qt::AlignHCenter },
                            Space { 8 },
                            Aligned { invitation, Qt::AlignHCenter },
                            Space { 22 },
                            Aligned { m_signIn, Qt::AlignHCenter },
                            Aligned { m_noteArea, Qt::AlignHCenter },
                        },
                        0, QMargins(0, 0, 0, 24))
                        .build(),
        0, 0, Qt::AlignCenter);
    return page;
}

QWidget *SignedOutView::makeSettingsPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"signed-out-settings"_s);

    auto *header = new QWidget(page);
    header->setObjectName(u"signed-out-settings-header"_s);
    header->setFixedHeight(headerHeight);
    // The header's empty stretches drag the window like a title bar.
    new WindowTitleHandle(header);
    auto *backButton = new SignedOutBackButton(header);
    connect(backButton, &QAbstractButton::clicked, this, &SignedOutView::back);
    m_headerSignIn = new KitButton({ .title = SignedOutWords::signIn.toString(),
                                       .style = KitButton::Style::ink,
                                       .size = KitButton::Size::sm,
                                       .action = [this] { m_account.signIn(); } },
        header);

    // The settings edit the window's appearance choice, which the workspace model applies.
    QPointer<AgentWorkspace> workspace(&m_workspace);
    m_settings = new SettingsView(m_dictation, *m_dictation.preferences(),
        KitBinding<AppAppearance> { [workspace] { return workspace ? workspace->appearance() : AppAppearance {}; },
            [workspace](const AppAppearance &chosen) {
                if (workspace)
                    workspace->setAppearance(chosen);
            } },
        SettingsView::Services { .account = &m_account, .terminal = m_services.terminal }, page);

    using namespace KitLayout;
    // The window manager draws the window's buttons in its own frame, so the header needs no
    // room kept for them: the same inset at both ends.
    Row({ Aligned { backButton, Qt::AlignVCenter }, Stretch {}, Aligned { m_headerSignIn, Qt::AlignVCenter } }, 9,
        QMargins(headerInset, 0, headerInset, 0))
        .attachTo(header);
    Column({ header, new DashedRule(false, page), Aligned { m_settings, {}, 1 } }).attachTo(page);
    return page;
}

void SignedOutView::applyAccount()
{
    const bool busy = m_account.busy();
    const QString title = (busy ? SignedOutWords::signingIn : SignedOutWords::signIn).toString();
    const bool enabled = m_account.hasConfiguration() && !busy;
    for (KitButton *button : { m_signIn, m_headerSignIn }) {
        if (!button)
            continue;
        KitButton::Props props = button->props();
        if (props.title != title) {
            props.title = title;
            button->setProps(std::move(props));
        }
        button->setEnabled(enabled);
    }

    // Without a configuration no sign-in can happen, so a message left from one is stale.
    const std::optional<QString> note
        = m_account.hasConfiguration() ? m_account.message() : SignedOutWords::unavailable.toString();
    m_note->setText(note.value_or(QString()));
    // As tall as the words wrapped at the note's width: the centred column sizes by its items'
    // own sizes, which for wrapping text would be one line.
    // An empty label answers -1 (no height for width), which is no size at all.
    m_note->setFixedHeight(std::max(0, m_note->heightForWidth(noteWidth)));
    m_noteArea->setVisible(note && !note->isEmpty());
}

void SignedOutView::sectionChanged()
{
    if (m_shell.section().is(AppSection::Page::settings))
        setSettingsShown(true);
}

void SignedOutView::back()
{
    setSettingsShown(false);
    if (m_shell.section().is(AppSection::Page::settings)) {
        m_shell.setChosen(true);
        m_shell.setSection(AppSection::of(AppSection::Page::platformAgents));
    }
}

void SignedOutView::setSettingsShown(bool shown)
{
    if (shown == m_settingsShown)
        return;
    m_settingsShown = shown;
    if (shown) {
        if (!m_settingsPage) {
            m_settingsPage = makeSettingsPage();
            m_pages->addWidget(m_settingsPage);
            applyAccount();
        }
        // The settings page does not follow the pointer.
        setPointer(std::nullopt);
        m_pages->setCurrentWidget(m_settingsPage);
    } else {
        m_pages->setCurrentWidget(m_welcome);
    }
}

void SignedOutView::setPointer(std::optional<QPointF> pointer)
{
    m_pointer = pointer;
    m_pods->setPointer(pointer);
}

bool SignedOutView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_welcome) {
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            setPointer(static_cast<QHoverEvent *>(event)->position());
            break;
        case QEvent::HoverLeave:
        case QEvent::Hide:
            setPointer(std::nullopt);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SignedOutView::paintEvent(QPaintEvent *)
{
    // Both pages stand on the window's ground, to every edge.
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
}

void SignedOutView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shell.section().is(AppSection::Page::settings))
        setSettingsShown(true);
    if (m_services.restoresWhenShown)
        restoreAccount();
}

QCoro::Task<void> SignedOutView::restoreAccount()
{
    // The outcome shows through the account's user, which the root view follows; nothing of
    // this view waits on it, so a view that goes away meanwhile leaves nothing to cancel.
    QPointer<LarkwellAccount> account(&m_account);
    co_await account->restore();
}

} // namespace quenby
