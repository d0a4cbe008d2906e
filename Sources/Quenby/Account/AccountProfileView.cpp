#include "Account/AccountProfileView.h"

#include "Account/LarkwellAccount.h"
#include "Feedback/FeedbackWindowController.h"
#include "Presentation/PlanUpgrade.h"
#include "Shell/Kit/DashedRule.h"
#include "Shell/Kit/SymbolImage.h"
#include "Shell/Tour/TourTarget.h"
#include "Shell/Sheets/UpgradeCard.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int viewWidth = 260;
constexpr int narrowestWidth = 180;

const QString signInTitle = u"Sign in"_s;
const QString signingInTitle = u"Signing in…"_s;
const QString cancelSignInTitle = u"Cancel sign-in"_s;
const QString planTitle = u"Plan and usage"_s;
const QString settingsTitle = u"Settings"_s;
const QString feedbackTitle = u"Send feedback"_s;
const QString logOutTitle = u"Log out"_s;
const QString unnamedUser = u"Your account"_s;
const QString signInPrompt = u"Sign in to see your agents, plan and usage."_s;
const QString unavailablePrompt = u"Account sign-in isn’t available in this build."_s;

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// A label for text that may come from the platform or the person: always plain text.
QLabel *plainLabel(const QFont &font, const QColor &color, bool wraps, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wraps);
    setTextColor(label, color);
    return label;
}

// One line of text, cut with an ellipsis when it does not fit, so a long name or address
// does not widen the menu.
class OneLineLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    [[nodiscard]] QSize minimumSizeHint() const override { return { 0, QLabel::minimumSizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect box = contentsRect();
        painter.drawText(
            box, int(Qt::AlignLeft | Qt::AlignVCenter), fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
    }
};

QLabel *oneLineLabel(const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new OneLineLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

// A box around `content` with the given insets, so each part keeps its own spacing.
QWidget *inset(QWidget *content, QMargins margins, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

} // namespace

// A row of the menu: an icon, a title and a rounded hover fill, 30 pixels high. The whole
// row takes clicks. Disabled, its title takes the disabled colour and it shows no hover.
class ProfileMenuRow final : public QAbstractButton
{
public:
    static constexpr int height = 30;
    static constexpr int sideInset = 10;
    static constexpr int iconBox = 18;
    static constexpr int gap = 10;

    ProfileMenuRow(QString symbol, const QString &title, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(std::move(symbol))
    {
        setText(title);
        setFont(WorkspaceFont::font(13));
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFocusPolicy(Qt::TabFocus);
    }

    [[nodiscard]] bool hovered() const { return m_hovered; }

    [[nodiscard]] QSize sizeHint() const override
    {
        return { sideInset + iconBox + gap + fontMetrics().horizontalAdvance(text()) + sideInset, height };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_hovered && isEnabled()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(WorkspaceTheme::elevated());
            painter.drawRoundedRect(QRectF(rect()), 6, 6);
        }
        const QRectF icon(sideInset, (height - iconBox) / 2.0, iconBox, iconBox);
        SymbolImage::paint(painter, m_symbol, icon.adjusted(2, 2, -2, -2), WorkspaceTheme::secondary());

        painter.setFont(font());
        painter.setPen(isEnabled() ? WorkspaceTheme::ink() : WorkspaceTheme::label());
        const int left = sideInset + iconBox + gap;
        const QRect titleBox(left, 0, width() - left - sideInset, height);
        painter.drawText(titleBox, int(Qt::AlignLeft | Qt::AlignVCenter),
            fontMetrics().elidedText(text(), Qt::ElideRight, titleBox.width()));
    }

    void enterEvent(QEnterEvent *event) override
    {
        m_hovered = true;
        QAbstractButton::update();
        QAbstractButton::enterEvent(event);
    }

    void leaveEvent(QEvent *event) override
    {
        m_hovered = false;
        QAbstractButton::update();
        QAbstractButton::leaveEvent(event);
    }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange)
            QAbstractButton::update();
        QAbstractButton::changeEvent(event);
    }

private:
    QString m_symbol;
    bool m_hovered = false;
};

AccountProfileView::AccountProfileView(
    LarkwellAccount &account, std::function<void()> openSettings, std::function<void()> openFeedback, QWidget *parent)
    : QWidget(parent)
    , m_account(&account)
    , m_openSettings(std::move(openSettings))
    , m_openFeedback(std::move(openFeedback))
{
    if (!m_openFeedback)
        m_openFeedback = [] { FeedbackWindowController::shared().show(FeedbackKind::problem); };

    // The menu's own width is a preference: the window's panel takes the width of the footer it
    // hangs from, and rows and the upgrade card that kept 260 points would be cut there.
    setMinimumWidth(narrowestWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, WorkspaceTheme::surface());
    palette.setColor(QPalette::WindowText, WorkspaceTheme::ink());
    setPalette(palette);

    // Header: who is signed in.
    m_header = new QWidget(this);
    auto *header = new QVBoxLayout(m_header);
    header->setContentsMargins(10, 6, 10, 8);
    header->setSpacing(2);
    m_name = oneLineLabel(WorkspaceFont::font(13, QFont::DemiBold), WorkspaceTheme::ink(), m_header);
    m_email = oneLineLabel(WorkspaceFont::font(11.5), WorkspaceTheme::secondary(), m_header);
    header->addWidget(m_name);
    header->addWidget(m_email);

    m_upgrade = inset(new UpgradeCard([this] { run([this] { m_account->openBilling(BillingLink::plans); }); }),
        QMargins(2, 0, 2, 6), this);

    m_plan = new ProfileMenuRow(u"creditcard"_s, planTitle, this);
    connect(m_plan, &QAbstractButton::clicked, this, [this] { run([this] { m_account->openBilling(std::nullopt); }); });

    m_promptText = plainLabel(WorkspaceFont::font(11.5), WorkspaceTheme::secondary(), true, nullptr);
    m_prompt = inset(m_promptText, QMargins(10, 6, 10, 8), this);

    m_signIn = new ProfileMenuRow(u"person.crop.circle"_s, signInTitle, this);
    connect(m_signIn, &QAbstractButton::clicked, this, [this] { run([this] { m_account->signIn(); }); });

    // The browser may never come back (a closed tab says nothing), so the person can end
    // the attempt here instead of waiting for the time-out.
    m_cancelSignIn = new ProfileMenuRow(u"xmark.circle"_s, cancelSignInTitle, this);
    connect(m_cancelSignIn, &QAbstractButton::clicked, this, [this] { run([this] { m_account->cancelSignIn(); }); });

    m_settings = new ProfileMenuRow(u"gearshape"_s, settingsTitle, this);
    connect(m_settings, &QAbstractButton::clicked, this, [this] { run(m_openSettings); });

    m_feedback = new ProfileMenuRow(u"bubble.left"_s, feedbackTitle, this);
    connect(m_feedback, &QAbstractButton::clicked, this, [this] { run(m_openFeedback); });
    tourTarget(m_feedback, TourTarget::feedbackRow);

    m_rule = inset(new DashedRule(false), QMargins(6, 6, 6, 6), this);

    m_logOut = new ProfileMenuRow(u"rectangle.portrait.and.arrow.right"_s, logOutTitle, this);
    connect(m_logOut, &QAbstractButton::clicked, this, [this] {
        run([this] {
            // The task finishes on its own; the view follows the account's signals.
            auto task = m_account->signOut();
            Q_UNUSED(task);
        });
    });

    m_message = plainLabel(WorkspaceFont::font(11), WorkspaceTheme::secondary(), true, nullptr);
    m_messageBox = inset(m_message, QMargins(10, 6, 10, 0), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(2);
    // One column for both states: each part shows only in the state it belongs to, and
    // the shared rows keep their place.
    for (QWidget *part :
        { m_header, m_upgrade, static_cast<QWidget *>(m_plan), m_prompt, static_cast<QWidget *>(m_signIn),
            static_cast<QWidget *>(m_cancelSignIn), static_cast<QWidget *>(m_settings),
            static_cast<QWidget *>(m_feedback), m_rule, static_cast<QWidget *>(m_logOut), m_messageBox })
        layout->addWidget(part);
    layout->addStretch(1);

    LarkwellAccount *observed = &account;
    for (auto signal : { &LarkwellAccount::userChanged, &LarkwellAccount::planChanged, &LarkwellAccount::busyChanged,
             &LarkwellAccount::messageChanged, &LarkwellAccount::billingAvailableChanged })
        connect(observed, signal, this, &AccountProfileView::applyAccount);
    // The account reports busy before its browser session exists; look again once the
    // operation that changed it has returned, so the cancel row follows the session.
    connect(observed, &LarkwellAccount::busyChanged, this,
        [this] { QTimer::singleShot(0, this, &AccountProfileView::applyAccount); });
    applyAccount();
}

QMenu *AccountProfileView::menu(LarkwellAccount &account, std::function<void()> openSettings, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    auto *view = new AccountProfileView(account, std::move(openSettings), {}, menu);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(view);
    menu->addAction(action);
    connect(view, &AccountProfileView::activated, menu, &QMenu::hide);
    // A menu measures its items only when one of them changes; this makes it measure the
    // view again whenever the view's content (and so its height) changed.
    connect(
        view, &AccountProfileView::contentChanged, action, [action] { action->setData(action->data().toInt() + 1); });
    return menu;
}

bool AccountProfileView::hasHeightForWidth() const
{
    return true;
}

int AccountProfileView::heightForWidth(int width) const
{
    // Without a wrapping text shown, the height does not depend on the width and the
    // layout has no answer of its own.
    if (!layout()->hasHeightForWidth())
        return layout()->totalSizeHint().height();
    return layout()->totalHeightForWidth(width);
}

QSize AccountProfileView::sizeHint() const
{
    return { viewWidth, heightForWidth(viewWidth) };
}

void AccountProfileView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_refreshesWhenShown)
        refreshAccount();
}

QCoro::Task<void> AccountProfileView::refreshAccount()
{
    QPointer<AccountProfileView> self(this);
    QPointer<LarkwellAccount> account = m_account;
    // An offline account (the render sample) has nothing to restore or check: the menu shows
    // what was set into it, not what the network would say.
    if (account.isNull() || account->offline())
        co_return;
    co_await account->restore();
    // The check belongs to this showing of the view: once the view is gone, it is not made.
    if (self.isNull() || account.isNull())
        co_return;
    co_await account->checkBillingAvailability();
}

void AccountProfileView::run(const std::function<void()> &action)
{
    if (!action || m_account.isNull())
        return;
    action();
    Q_EMIT activated();
}

void AccountProfileView::applyAccount()
{
    if (m_account.isNull())
        return;
    const LarkwellAccount &account = *m_account;
    const bool signedIn = account.user().has_value();

    m_header->setVisible(signedIn);
    m_upgrade->setVisible(signedIn && PlanUpgrade::offered(account.plan(), account.billingAvailable()));
    m_plan->setVisible(signedIn && account.billingAvailable());
    m_rule->setVisible(signedIn);
    m_logOut->setVisible(signedIn);
    m_logOut->setEnabled(!account.busy());
    if (signedIn) {
        const AccountUser &user = *account.user();
        const bool named = user.name && !user.name->trimmed().isEmpty();
        m_name->setText(named ? *user.name : unnamedUser);
        const bool hasEmail = user.email && !user.email->isEmpty();
        m_email->setText(hasEmail ? *user.email : QString());
        m_email->setVisible(hasEmail);
    }

    m_prompt->setVisible(!signedIn);
    m_promptText->setText(account.hasConfiguration() ? signInPrompt : unavailablePrompt);
    m_signIn->setVisible(!signedIn);
    m_signIn->setText(account.busy() ? signingInTitle : signInTitle);
    m_signIn->setEnabled(account.hasConfiguration() && !account.busy());
    m_cancelSignIn->setVisible(!signedIn && account.signingIn());

    m_settings->setEnabled(static_cast<bool>(m_openSettings));

    m_messageBox->setVisible(account.message().has_value());
    m_message->setText(account.message().value_or(QString()));

    updateGeometry();
    Q_EMIT contentChanged();
}

} // namespace quenby
