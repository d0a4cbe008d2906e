/*
 * Shows one connection's sign-in or key state and runs the actions offered for it. Model signals
 * lead to draw, which either puts up a token form or has buildStates make the area for the state
 * just read; the buttons there call back into start, cancelWaiting, openSwitchMenu or the page's
 * key action. Sign-in and sign-out run as coroutines that hold the box and the model weakly and
 * hand their answer to the banner. Stopping a sign-in can make the model publish before the call
 * returns, so members are settled before the stop, and widgets that may be running the current
 * code go through deleteLater.
 */
#include "Shell/Marketplace/Connections/ConnectionStateBox.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/McpSignIn.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDialog.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuLabel.h"
#include "Shell/Kit/KitMenus.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Marketplace/Connections/ConnectionStateLine.h"
#include "Shell/Marketplace/Connections/TokenSignIn.h"
#include "Shell/Models/PlatformModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QFontMetricsF>
#include <QHideEvent>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <QCoroTask>

#include <cmath>
#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

using StateBoxCase = Marketplace::ConnectionState::Case;

constexpr qreal stateBoxRadius = 12;
constexpr int stateBoxConnectHeight = 40;
// The greatest distance of the sign-out question from the window's top; placeSignOut moves it up
// when the window is too low for that.
constexpr int stateBoxDialogTop = 120;

QFont stateBoxConnectFont()
{
    return WorkspaceFont::font(14.5, QFont::DemiBold);
}

QFont stateBoxSwitchFont()
{
    return WorkspaceFont::font(13.5, QFont::Medium);
}

// The state's frame: the tint at 8 % behind, at 35 % along the inside of the edge; the page
// ground and the strong line without one.
class StateBoxFrame final : public QWidget
{
public:
    // The tint is fixed for the frame's life; a new state gets a new frame from buildStates.
    explicit StateBoxFrame(std::optional<WorkspaceTheme::Token> tint, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_tint(tint)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        QColor fill = WorkspaceTheme::background();
        QColor edge = WorkspaceTheme::lineStrong();
        if (m_tint) {
            fill = WorkspaceTheme::color(*m_tint);
            // The factor multiplies the token's own alpha instead of replacing it: an opaque token
            // fills at 0.08, one at alpha 0.5 at 0.04.
            fill.setAlphaF(fill.alphaF() * 0.08f);
            edge = WorkspaceTheme::color(*m_tint);
            edge.setAlphaF(edge.alphaF() * 0.35f);
        }
        painter.fillPath(KitShape::roundedRect(box, stateBoxRadius), fill);
        KitShape::strokeInside(painter, box, stateBoxRadius, edge);
    }

private:
    std::optional<WorkspaceTheme::Token> m_tint;
};

// The full-width connect button: the label on an inked surface 40 points high.
class StateBoxConnect final : public QAbstractButton
{
public:
    explicit StateBoxConnect(const QString &label, QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setText(label);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        // Rounded up so a fraction of a point doesn't cut the label: 120.3 points of words give
        // 121 + 32 = 153. Painting takes off only 24 for its margins, so at this width the words
        // have room to spare.
        const qreal words = QFontMetricsF(stateBoxConnectFont()).horizontalAdvance(text());
        return QSize(int(std::ceil(words)) + 32, stateBoxConnectHeight);
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return QSize(80, stateBoxConnectHeight); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        QColor fill = WorkspaceTheme::outline();
        // Pressed is tested before hover, since the pointer is normally over the button while it
        // is held down.
        if (isDown())
            fill = WorkspaceTheme::inkPressed();
        else if (underMouse())
            fill = WorkspaceTheme::inkHover();
        painter.fillPath(KitShape::roundedRect(box, stateBoxRadius), fill);
        if (hasFocus())
            KitShape::strokeInside(painter, box, stateBoxRadius, WorkspaceTheme::focus(), 2);
        const QFont font = stateBoxConnectFont();
        painter.setFont(font);
        painter.setPen(WorkspaceTheme::textInverse());
        painter.drawText(box.adjusted(12, 0, -12, 0), Qt::AlignCenter,
            QFontMetricsF(font).elidedText(text(), Qt::ElideRight, box.width() - 24));
    }
    bool event(QEvent *event) override
    {
        // paintEvent picks its colour by underMouse, and a plain widget isn't repainted when the
        // pointer enters or leaves, so the repaint is asked for here.
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
            update();
        return QAbstractButton::event(event);
    }
};

// The signed-in state's "Switch": its word in the accent colour, opening the menu below it.
class StateBoxSwitch final : public QAbstractButton
{
public:
    explicit StateBoxSwitch(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setText(u"Switch"_s);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(stateBoxSwitchFont());
        // The 4 extra points leave about 2 on each side of the word, room for the 1.5 point focus
        // line drawn inside the edge.
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 4, int(std::ceil(metrics.height())) + 4);
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(stateBoxSwitchFont());
        painter.setPen(underMouse() ? WorkspaceTheme::accentTextHover() : WorkspaceTheme::accent());
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (hasFocus()) {
            painter.setRenderHint(QPainter::Antialiasing);
            KitShape::strokeInside(painter, QRectF(rect()), 4, WorkspaceTheme::focus(), 1.5);
        }
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
            update();
        return QAbstractButton::event(event);
    }
};

// A part of the box goes once the click or the answer that replaced it has returned: it may
// be what runs this.
template<typename T> void stateBoxDrop(T *&part)
{
    // The member is nulled first, so code reached through hide already sees the part as gone.
    // Leaving the layout at once frees its place for the replacement, while deleteLater keeps the
    // object alive until control is back in the event loop. The part must not be null.
    T *going = std::exchange(part, nullptr);
    going->hide();
    if (QWidget *holder = going->parentWidget()) {
        if (QLayout *column = holder->layout())
            column->removeWidget(going);
    }
    going->deleteLater();
}

KitButton *stateBoxButton(const QString &title, std::optional<KitGlyph> glyph, KitButton::Style style,
    KitButton::Size size, std::function<void()> action)
{
    return new KitButton({ .title = title, .glyph = glyph, .style = style, .size = size, .action = std::move(action) });
}

// The sign-in the box started: its answer (none once stopped between two status reads) lands
// in the box when the box is still there.
QCoro::Task<void> stateBoxAsk(QPointer<ConnectionStateBox> self, QPointer<PlatformModel> platform, PlatformMcp server,
    std::stop_token stop, std::function<void(ConnectionStateBox &, std::optional<QString>)> land)
{
    // The parameters are taken by value because they live in the coroutine's frame; references to
    // the caller's objects could dangle after the first suspension. With the model already gone
    // the task ends and land is never called.
    if (!platform)
        co_return;
    QCoro::Task<std::optional<QString>> signing = platform->signIn(std::move(server), std::move(stop));
    std::optional<QString> answer = co_await std::move(signing);
    // The box may have been deleted during the wait, so the weak pointer is tested only now, after
    // the await.
    if (self)
        land(*self, std::move(answer));
}

// The confirmed sign-out: nothing stops it.
QCoro::Task<void> stateBoxSignOut(QPointer<ConnectionStateBox> self, QPointer<PlatformModel> platform,
    PlatformMcp server, std::function<void(ConnectionStateBox &, std::optional<QString>)> land)
{
    if (!platform)
        co_return;
    QCoro::Task<std::optional<QString>> leaving = platform->signOut(std::move(server));
    std::optional<QString> answer = co_await std::move(leaving);
    if (self)
        land(*self, std::move(answer));
}

} // namespace

// The layout and the hidden banner are made before the first draw because draw reaches both. That
// draw fills the box at once instead of waiting for a model signal.
ConnectionStateBox::ConnectionStateBox(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"connection-state-box"_s);
    m_banner = new KitBanner({ .tone = KitTone::bad });
    m_banner->hide();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(m_banner);

    if (PlatformModel *platform = m_props.platform.data()) {
        // One loop can connect these only because the signals share one member function type; a
        // signal with other parameters needs a connect of its own. Should several fire for one
        // change, the comparison in draw keeps the repeats from rebuilding anything.
        for (auto changed : { &PlatformModel::signInStatesChanged, &PlatformModel::signingInChanged,
                 &PlatformModel::credentialsChanged, &PlatformModel::keysChanged, &PlatformModel::keyOptionalChanged,
                 &PlatformModel::signInUnsupportedChanged, &PlatformModel::mcpsChanged })
            connect(platform, changed, this, &ConnectionStateBox::draw);
    }
    draw();
}

ConnectionStateBox::~ConnectionStateBox()
{
    // A stopped sign-in may end at once, inside the stop, and the model may then publish: the
    // box being taken apart draws nothing and takes no answer.
    m_ending = true;
    // Disconnecting comes before the stop, so a signal sent from inside it no longer calls into
    // the box.
    if (PlatformModel *platform = m_props.platform.data())
        disconnect(platform, nullptr, this, nullptr);
    stopAsking();
    // The question is a child of the window, not of this box, so Qt would not delete it along with
    // the box.
    delete m_confirm.data();
}

// The lookup runs afresh on each call and nothing is cached, so two calls may differ if the model
// changed between them. A caller that needs one consistent view keeps a copy, as askSignOut does
// for its title and message.
PlatformMcp ConnectionStateBox::server() const
{
    if (const PlatformModel *platform = m_props.platform.data()) {
        for (const PlatformMcp &listed : platform->mcps()) {
            if (listed.id == m_props.server.id)
                return listed;
        }
    }
    return m_props.server;
}

Marketplace::ConnectionState ConnectionStateBox::state() const
{
    if (const PlatformModel *platform = m_props.platform.data())
        return platform->marketState(server());
    // Without a model the box shows its Connect button, and a click on it ends in stateBoxAsk
    // without a sign-in.
    return Marketplace::ConnectionState::notConnected();
}

std::optional<std::stop_token> ConnectionStateBox::asking() const
{
    if (!m_asking)
        return std::nullopt;
    return m_asking->get_token();
}

bool ConnectionStateBox::offersOptionalKey() const
{
    const PlatformModel *platform = m_props.platform.data();
    if (!platform || state().value != StateBoxCase::noSignIn)
        return false;
    // The registry source must be one the model lists by name as key-optional, and no
    // Authorization header may be there yet. Once that header appears the answer turns false, the
    // Drawn value differs, and draw rebuilds the area without the form.
    const PlatformMcp current = server();
    const std::optional<PlatformMcp::RegistrySource> source = current.registrySource();
    return source && platform->keyOptional().contains(source->name) && !current.headers.contains(u"Authorization"_s);
}

// Brings the box in line with the model and can be called repeatedly. The token form and the
// states area exclude each other: each path drops the other's widget before showing its own.
void ConnectionStateBox::draw()
{
    if (m_ending)
        return;
    // While hideEvent is stopping things a draw is only noted; several of them collapse into the
    // single one queued afterwards.
    if (m_holdDraws) {
        m_drawLater = true;
        return;
    }
    drawBanner();
    const PlatformModel *platform = m_props.platform.data();
    const bool unsupported = platform && platform->signInUnsupported().contains(m_props.server.id);
    auto *column = static_cast<QVBoxLayout *>(layout());

    if (unsupported) {
        if (m_states) {
            stateBoxDrop(m_states);
            // m_drawn describes what m_states shows, so it is forgotten together with it.
            m_drawn.reset();
        }
        // A form already up is kept, so an unrelated model signal doesn't replace it while someone
        // is typing.
        if (!m_tokenEntry) {
            m_tokenEntry = new TokenSignIn({ .server = server(), .platform = m_props.platform, .optionalKey = false });
            column->addWidget(m_tokenEntry);
            // At once, not on the next turn: the box is drawn as it stands.
            m_tokenEntry->show();
        }
        return;
    }
    if (m_tokenEntry)
        stateBoxDrop(m_tokenEntry);
    const Drawn drawn { state(), offersOptionalKey() };
    // An unchanged picture keeps its widgets, and with them the focus, an open Switch menu and the
    // optional-key form. A keysChanged that leaves both the state and the optional-key offer
    // equal, for example, ends here.
    if (m_drawn == drawn && m_states)
        return;
    buildStates(drawn);
}

void ConnectionStateBox::drawBanner()
{
    if (m_failure) {
        // The props are copied and only the text replaced, which keeps the tone set in the
        // constructor. With no failure the old text stays in the hidden banner.
        KitBanner::Props banner = m_banner->props();
        banner.text = *m_failure;
        m_banner->setProps(std::move(banner));
    }
    m_banner->setVisible(m_failure.has_value());
}

// Replaces the whole area rather than changing parts of it, so nothing from the previous state can
// linger. The previous area is only hidden and queued for deletion, as one of its buttons may have
// led here.
void ConnectionStateBox::buildStates(const Drawn &drawn)
{
    if (m_states)
        stateBoxDrop(m_states);
    m_states = new QWidget;
    m_drawn = drawn;
    // Filled while still apart from the box, then shown whole: a child added to a shown
    // widget would only show on the next turn.
    struct Join
    {
        ConnectionStateBox *box;
        ~Join()
        {
            // Runs on every way out of buildStates, the early return of the unconnected state
            // included, so each branch only has to fill m_states.
            static_cast<QVBoxLayout *>(box->layout())->addWidget(box->m_states);
            box->m_states->show();
        }
    } join { this };

    const QString title = m_props.server.title;
    const QPointer<ConnectionStateBox> self(this);
    using namespace KitLayout;

    if (drawn.state.value == StateBoxCase::notConnected) {
        auto *connect = new StateBoxConnect(u"Connect "_s + title);
        KitIdentity::setIdentifier(*connect, u"connection-connect"_s);
        // start can make the model publish, and the draw that follows drops this very button while
        // its click is still being delivered; the delayed delete in stateBoxDrop allows for that.
        QObject::connect(connect, &QAbstractButton::clicked, this, [self] {
            if (self)
                self->start();
        });
        auto *under = new KitWrapText(
            { .runs = { { u"Opens "_s + title + u" in your browser. Larkwell keeps the sign-in; agents never see it."_s,
                  WorkspaceFont::font(12.5) } },
                .color = WorkspaceTheme::Token::secondary });
        Column({ connect, under }, spacing).attachTo(m_states);
        return;
    }

    // A missing key, waiting and no sign-in fall to the default and keep the untinted frame.
    std::optional<WorkspaceTheme::Token> tint;
    switch (drawn.state.value) {
    case StateBoxCase::signedIn:
    case StateBoxCase::keySaved:
        tint = WorkspaceTheme::Token::ok;
        break;
    case StateBoxCase::expired:
        tint = WorkspaceTheme::Token::warn;
        break;
    default:
        break;
    }
    auto *frame = new StateBoxFrame(tint);
    KitIdentity::setIdentifier(*frame, u"connection-state-frame"_s);
    auto *line = new ConnectionStateLine({ .state = drawn.state, .title = title, .oneLine = false });
    QWidget *end = nullptr;
    if (drawn.state.value == StateBoxCase::signedIn) {
        auto *menu = new StateBoxSwitch;
        // openSwitchMenu looks the button up by this name, so the two have to change together.
        KitIdentity::set(*menu, u"connection-switch"_s, u"Switch"_s);
        QObject::connect(menu, &QAbstractButton::clicked, this, [self] {
            if (self)
                self->openSwitchMenu();
        });
        end = menu;
    } else if (drawn.state.value == StateBoxCase::waiting) {
        end = stateBoxButton(u"Cancel"_s, std::nullopt, KitButton::Style::ghost, KitButton::Size::sm, [self] {
            if (self)
                self->cancelWaiting();
        });
        KitIdentity::setIdentifier(*end, u"connection-cancel"_s);
    }
    if (end)
        Row({ Aligned { line, Qt::AlignVCenter, 1 }, Aligned { end, Qt::AlignVCenter } }, 8, QMargins(14, 11, 14, 11))
            .attachTo(frame);
    else
        Row({ Aligned { line, Qt::AlignVCenter, 1 } }, 8, QMargins(14, 11, 14, 11)).attachTo(frame);

    // At most one widget goes under the frame. A missing key without a keyAction, for example,
    // matches none of the branches, and the frame stands alone.
    QWidget *under = nullptr;
    Qt::Alignment underAlignment = Qt::AlignLeft;
    if (drawn.state.value == StateBoxCase::needsKey && m_props.keyAction) {
        under = stateBoxButton(
            u"Paste a key"_s, KitGlyph::credentials, KitButton::Style::ink, KitButton::Size::md, [self] {
                if (self && self->m_props.keyAction)
                    self->m_props.keyAction();
            });
        KitIdentity::setIdentifier(*under, u"connection-paste-key"_s);
    } else if (drawn.state.value == StateBoxCase::expired) {
        under
            = stateBoxButton(McpSignIn::reconnect(), std::nullopt, KitButton::Style::ink, KitButton::Size::md, [self] {
                  if (self)
                      self->start();
              });
        KitIdentity::setIdentifier(*under, u"connection-reconnect"_s);
    } else if (drawn.optionalKey) {
        under = new TokenSignIn({ .server = server(), .platform = m_props.platform, .optionalKey = true });
        // No alignment lets the form take the column's full width, where the buttons keep their
        // own size at the left.
        underAlignment = {};
    }
    if (under)
        Column({ frame, Aligned { under, underAlignment } }, spacing).attachTo(m_states);
    else
        Column({ frame }, spacing).attachTo(m_states);
}

QMenu *ConnectionStateBox::openSwitchMenu()
{
    // buildStates makes this button only for the signed-in state, so the failed lookup is what
    // gives null in the others.
    auto *button = m_states ? m_states->findChild<QAbstractButton *>(u"connection-switch"_s) : nullptr;
    if (!button)
        return nullptr;
    // Clears a menu left from an earlier click; the pointer is already null if that menu went with
    // its button. As the button's child, the new menu likewise goes when draw replaces the states
    // area.
    delete m_menu.data();
    auto *menu = new QMenu(button);
    m_menu = menu;
    menu->setObjectName(u"connection-switch-menu"_s);
    const QPointer<ConnectionStateBox> self(this);
    QAction *reconnect = KitMenuLabel::make(McpSignIn::reconnect(), KitGlyph::connections, menu);
    connect(reconnect, &QAction::triggered, this, [self] {
        if (self)
            self->start();
    });
    QAction *leave = KitMenuLabel::make(McpSignIn::signOut(), KitGlyph::x, menu);
    connect(leave, &QAction::triggered, this, [self] {
        if (self)
            self->askSignOut();
    });
    menu->addAction(reconnect);
    menu->addAction(leave);
    KitMenus::popupBelow(*menu, *button, 4);
    return menu;
}

// The old failure leaves the view before the new attempt, and an earlier sign-in is told to stop
// before m_asking gets a fresh source, so no two attempts share a token. The task isn't awaited:
// it runs on by itself and comes back through the lambda.
void ConnectionStateBox::start()
{
    m_failure.reset();
    drawBanner();
    stopAsking();
    m_asking.emplace();
    stateBoxAsk(QPointer<ConnectionStateBox>(this), m_props.platform, server(), m_asking->get_token(),
        [](ConnectionStateBox &box, std::optional<QString> answer) {
            // An answer can land while the destructor is still inside stopAsking, when the weak
            // pointer still reaches the box; m_ending turns it away.
            if (box.m_ending)
                return;
            box.m_failure = std::move(answer);
            box.drawBanner();
        });
}

// The waiting state is read from the model and can show while m_asking is empty, so stopping the
// box's own task isn't enough: the model is also told to cancel by the connection's id.
void ConnectionStateBox::cancelWaiting()
{
    stopAsking();
    if (PlatformModel *platform = m_props.platform.data())
        platform->cancelSignIn(m_props.server.id);
}

void ConnectionStateBox::stopAsking()
{
    if (!m_asking)
        return;
    // request_stop runs stop callbacks inside the call, and these may lead back into the box.
    // Working on a copy with m_asking already cleared means such code sees no sign-in under way,
    // and a nested stopAsking returns at once.
    std::stop_source asking = *m_asking;
    m_asking.reset();
    asking.request_stop();
}

void ConnectionStateBox::askSignOut()
{
    // A question already open stays as it is; a second request doesn't stack another holder on it.
    if (m_confirm || !window())
        return;
    const PlatformMcp current = server();
    const QPointer<ConnectionStateBox> self(this);
    // The holder belongs to the window so that the scrim covers all of it, not just the box. The
    // price is that the box has to follow the window's size through an event filter and remove the
    // holder itself.
    auto *holder = new QWidget(window());
    holder->setObjectName(u"connection-sign-out"_s);
    auto *scrim = new KitScrim(holder);
    connect(scrim, &KitScrim::clicked, this, [self] {
        if (self)
            self->closeSignOut();
    });
    m_dialog = new KitDialog({ .title = McpSignIn::signOutQuestion(current),
                                 .message = McpSignIn::signOutDetail(current),
                                 .actions = {
                                     { u"Cancel"_s, KitRole::cancel, false,
                                         [self] {
                                             if (self)
                                                 self->closeSignOut();
                                         } },
                                     { McpSignIn::signOut(), KitRole::danger, false,
                                         [self] {
                                             if (self)
                                                 self->signOut();
                                         } },
                                 } },
        holder);
    // Set before placeSignOut, which finds the holder through this pointer and does nothing while
    // it is null.
    m_confirm = holder;
    window()->installEventFilter(this);
    placeSignOut();
    // A child added to a window already on screen stays hidden until shown. Focus moves last, so
    // that keys go to the question and not to the page behind it.
    holder->show();
    holder->raise();
    m_dialog->setFocus(Qt::OtherFocusReason);
}

void ConnectionStateBox::placeSignOut()
{
    QWidget *holder = m_confirm.data();
    if (!holder || !holder->parentWidget())
        return;
    holder->setGeometry(holder->parentWidget()->rect());
    if (auto *scrim = holder->findChild<KitScrim *>())
        scrim->setGeometry(holder->rect());
    if (m_dialog) {
        const QSize size = m_dialog->sizeHint();
        // For a dialog 200 high, a window of 800 gives min(120, 600) = 120, one of 260 gives 60,
        // and one of 150 gives -50, which is raised to 0 so the title stays in view.
        const int top = std::max(0, std::min(stateBoxDialogTop, holder->height() - size.height()));
        m_dialog->setGeometry(std::max((holder->width() - size.width()) / 2, 0), top, size.width(), size.height());
    }
}

bool ConnectionStateBox::eventFilter(QObject *watched, QEvent *event)
{
    // Only the window that holds the question matters here. The event is passed on to the base
    // class, so the window still handles its own resize.
    if (m_confirm && watched == m_confirm->parentWidget() && event->type() == QEvent::Resize)
        placeSignOut();
    return QWidget::eventFilter(watched, event);
}

void ConnectionStateBox::closeSignOut()
{
    QWidget *closing = m_confirm.data();
    // Both pointers are cleared before the widgets are touched, so the question counts as closed
    // from here on. Calling this with nothing open is harmless, which hideEvent relies on.
    m_confirm = nullptr;
    m_dialog = nullptr;
    if (!closing)
        return;
    if (QWidget *host = closing->parentWidget())
        host->removeEventFilter(this);
    // The button that closed it is still on the stack.
    closing->hide();
    closing->deleteLater();
}

void ConnectionStateBox::signOut()
{
    // The question closes before the request starts. An earlier failure stays in the banner until
    // the answer comes: a text replaces it, none clears it.
    closeSignOut();
    stateBoxSignOut(QPointer<ConnectionStateBox>(this), m_props.platform, server(),
        [](ConnectionStateBox &box, std::optional<QString> answer) {
            if (box.m_ending)
                return;
            box.m_failure = std::move(answer);
            box.drawBanner();
        });
}

KitDialog *ConnectionStateBox::signOutDialog() const
{
    // m_dialog is a plain pointer to a child of the holder and would dangle if the window took the
    // holder with it. m_confirm turns null by itself in that case, so it decides.
    return m_confirm ? m_dialog : nullptr;
}

void ConnectionStateBox::forceFailure(std::optional<QString> failure)
{
    m_failure = std::move(failure);
    drawBanner();
}

void ConnectionStateBox::forceConfirmingSignOut(bool open)
{
    // Takes the same path as the real controls, so opening twice gives one question.
    if (open)
        askSignOut();
    else
        closeSignOut();
}

void ConnectionStateBox::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A window minimised or covered keeps its sign-in.
    if (event->spontaneous())
        return;
    // Leaving the page ends the wait; the question goes with the box. The window may be
    // going as well: what the stop changes in the model is drawn on the next turn.
    m_holdDraws = true;
    // Signals sent from inside the stop reach draw while m_holdDraws is set and leave only the
    // m_drawLater mark.
    stopAsking();
    closeSignOut();
    m_holdDraws = false;
    // exchange clears the mark for the next hide. The call is queued on this object, so Qt
    // discards it if the box is deleted first.
    if (std::exchange(m_drawLater, false))
        QMetaObject::invokeMethod(this, &ConnectionStateBox::draw, Qt::QueuedConnection);
}

} // namespace quenby
