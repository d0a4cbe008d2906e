/*
 * Builds a preview pane (an address bar, a row of port chips, a note and a page area) and keeps it
 * in step with one model. What the person does goes to the model as a coroutine job; the answer
 * comes back through the model's signals, where `changed` redraws everything but the field's text
 * and `addressChanged` moves that text. The drawing methods work out their state anew from the
 * props and the model, so they may run at any time and in any number. The field's text is handled
 * apart, because it may hold something typed and not yet submitted.
 */
#include "Shell/AgentWeb/AgentWebBody.h"

#include "Board/PlatformPort.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Desktop/UrlOpener.h"
#include "Presentation/AgentWebWords.h"
#include "Presentation/EmptyWords.h"
#include "Shell/AgentWeb/AgentWeb.h"
#include "Shell/AgentWeb/AgentWebBackButton.h"
#include "Shell/AgentWeb/AgentWebChip.h"
#include "Shell/AgentWeb/AgentWebProblem.h"
#include "Shell/AgentWeb/PreviewPage.h"
#include "Shell/AgentWeb/PreviewWebBox.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuLabel.h"
#include "Shell/Kit/KitMenus.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitText.h"
#include "Support/LinkPolicy.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <QCoroTask>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int webBodyMessageMargin = 14;
constexpr int webBodyChipSpacing = 6;
constexpr int webBodyChipSide = 12;
constexpr int webBodySuggestionsBelow = 8;
constexpr int webBodyNoteSide = 12;
constexpr int webBodyNoteBelow = 8;
constexpr qreal webBodyReloadGlyph = 11.5;

// The jobs the view starts: each awaits its model's operations and never outlives the model,
// which the registry may end while a job waits.
QCoro::Task<void> webBodyStart(QPointer<AgentWeb> model)
{
    // The pointer is the coroutine's own copy and turns null when the model is destroyed. The
    // callers drop the returned task: a QCoro task starts running when it is called and goes on
    // after its handle is gone.
    if (!model)
        co_return;
    QCoro::Task<void> starting = model->start();
    co_await std::move(starting);
}

QCoro::Task<void> webBodyRefresh(QPointer<AgentWeb> model)
{
    if (!model)
        co_return;
    QCoro::Task<void> listing = model->refresh();
    co_await std::move(listing);
}

// Reloads the page and then lists the ports again, one after the other, so the chips also follow
// servers that started or stopped meanwhile.
QCoro::Task<void> webBodyReload(QPointer<AgentWeb> model)
{
    if (!model)
        co_return;
    QCoro::Task<void> reloading = model->reload();
    co_await std::move(reloading);
    // The model may have been destroyed during the wait above, so the pointer is tested again
    // before its second use.
    if (!model)
        co_return;
    QCoro::Task<void> listing = model->refresh();
    co_await std::move(listing);
}

QCoro::Task<void> webBodyGo(QPointer<AgentWeb> model, BrowserAddress address)
{
    if (!model)
        co_return;
    QCoro::Task<void> going = model->go(std::move(address));
    co_await std::move(going);
}

QCoro::Task<void> webBodyRetry(QPointer<AgentWeb> model)
{
    if (!model)
        co_return;
    QCoro::Task<void> retrying = model->retry();
    co_await std::move(retrying);
}

QLabel *webBodyWrappingLabel(const QFont &font, KitText::Token color)
{
    QLabel *label = KitText::label(QString(), font, std::move(color));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

AgentWebBody::AgentWebBody(Props props, QWidget *parent)
    : QWidget(parent)
{
    using namespace KitLayout;
    QWidget *bar = makeBar();
    QWidget *suggestionsRow = makeSuggestions();
    m_note = webBodyWrappingLabel(WorkspaceFont::font(12), &WorkspaceTheme::bad);
    m_note->setContentsMargins(webBodyNoteSide, 0, webBodyNoteSide, webBodyNoteBelow);
    KitIdentity::setIdentifier(*m_note, u"agent-web-note"_s);
    auto *rule = new KitRule({ .dashed = true, .strong = false, .vertical = false });
    QWidget *area = makeArea();
    Column({ bar, suggestionsRow, m_note, rule, Aligned { area, {}, 1 } }).attachTo(this);
    // Comes last because setProps() ends in refresh(), which uses every widget made above. The
    // view is not visible yet, so the model is started later, by showEvent().
    setProps(std::move(props));
}

AgentWebBody::~AgentWebBody()
{
    // The connections capture this view, and QObject would cut them only after this class's own
    // members are gone. Cutting them first keeps a late signal from running refresh() on a
    // half-destroyed view.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
}

// Makes the bar's widgets once for the life of the view. Their actions read m_followed when they
// run, not when they are made, so the same buttons serve whichever model is followed later.
QWidget *AgentWebBody::makeBar()
{
    using namespace KitLayout;
    auto *bar = new QWidget;
    m_back = new AgentWebBackButton({ .label = u"Back"_s, .action = [this] {
                                         if (m_followed)
                                             m_followed->back();
                                     } });
    m_forward = new KitIconButton({ .glyph = KitGlyph::chevronRight,
        .glyphSize = 13,
        .size = 26,
        .color = WorkspaceTheme::Token::secondary,
        .label = u"Forward"_s,
        .action = [this] {
            if (m_followed)
                m_followed->forward();
        } });
    // The kit's own reload drawing stands for the system's clockwise arrow.
    m_reload = new KitIconButton({ .glyph = KitGlyph::reload,
        .glyphSize = webBodyReloadGlyph,
        .size = 26,
        .color = WorkspaceTheme::Token::secondary,
        .label = u"Reload"_s,
        .action = [this] { QCoro::Task<void> job = webBodyReload(m_followed); } });

    m_frame = new KitInputFrame({ .height = fieldHeight });
    m_field = new QLineEdit(m_frame);
    m_field->setFrame(false);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setTextMargins(0, 0, 0, 0);
    m_field->setFont(WorkspaceFont::mono(11.5));
    m_field->setPlaceholderText(BrowserAddress::hint());
    // The field has no label of its own; like the desktop's fields, it is named by its hint.
    m_field->setAccessibleName(BrowserAddress::hint());
    KitText::follow(*m_field, QPalette::Base, [] { return QColor(Qt::transparent); });
    // The colour depends on the enabled state as well as the theme, which is why refresh()
    // restyles the field after enabling or disabling it.
    KitText::follow(*m_field, QPalette::Text,
        [this] { return m_field->isEnabled() ? WorkspaceTheme::ink() : WorkspaceTheme::textOff(); });
    KitText::follow(*m_field, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    KitIdentity::setIdentifier(*m_field, u"agent-web-address"_s);
    m_field->installEventFilter(this);
    // textEdited comes only from the person's own editing, so an address put there by setText()
    // does not clear the note. The chips need textChanged instead, since they depend on whether
    // the field is empty, whoever emptied it.
    connect(m_field, &QLineEdit::textEdited, this, [this] { edited(); });
    connect(m_field, &QLineEdit::textChanged, this, [this] { refreshChips(); });
    m_frame->content()->addWidget(m_field, 1);

    m_more = new KitIconButton({ .glyph = KitGlyph::moreVertical,
        .glyphSize = 15,
        .size = 26,
        .color = WorkspaceTheme::Token::secondary,
        .label = AgentWebWords::more.toString(),
        .action = [this] {
            refresh();
            const QRect square = KitOutsetItem::body(*m_more);
            KitMenus::popupBelow(*m_menu, *m_more, 0, square);
        } });
    KitIdentity::setIdentifier(*m_more, u"agent-web-more"_s);
    m_menu = new QMenu(this);
    // QMenu hides the tooltips of its actions unless told otherwise, and the open action explains
    // itself through one.
    m_menu->setToolTipsVisible(true);
    m_open = KitMenuLabel::make(AgentWebWords::openInBrowser.toString(), KitGlyph::open, m_menu);
    m_open->setObjectName(u"agent-web-open"_s);
    m_menu->addAction(m_open);
    connect(m_open, &QAction::triggered, this, [this] { openInBrowser(); });
    connect(m_menu, &QMenu::aboutToShow, this, [this] { refresh(); });

    // The field and the menu sit 4 points in from their neighbours: the bar's spacing of 2 and 2 more.
    Row({ m_back, m_forward, m_reload, Space { 2 }, Aligned { m_frame, Qt::AlignVCenter, 1 }, Space { 2 }, m_more }, 2,
        QMargins(barMargin, barMargin, barMargin, barMargin))
        .attachTo(bar);
    return bar;
}

QWidget *AgentWebBody::makeSuggestions()
{
    m_suggestions = new QScrollArea;
    m_suggestions->setFrameShape(QFrame::NoFrame);
    m_suggestions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_suggestions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_suggestions->setWidgetResizable(true);
    // The chip's height plus the row's bottom margin; the two must change together or the chips
    // are cut off.
    m_suggestions->setFixedHeight(AgentWebChip::height + webBodySuggestionsBelow);
    m_suggestions->setAutoFillBackground(false);
    m_suggestions->viewport()->setAutoFillBackground(false);
    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    m_chipRow = new QHBoxLayout(row);
    m_chipRow->setContentsMargins(webBodyChipSide, 0, webBodyChipSide, webBodySuggestionsBelow);
    m_chipRow->setSpacing(webBodyChipSpacing);
    // The stretch stays the last item and pushes the chips to the left; refreshChips() inserts
    // them before it, counting from 0.
    m_chipRow->addStretch(1);
    m_suggestions->setWidget(row);
    m_suggestions->viewport()->installEventFilter(this);
    KitIdentity::setIdentifier(*m_suggestions, u"agent-web-suggestions"_s);
    return m_suggestions;
}

QWidget *AgentWebBody::makeArea()
{
    using namespace KitLayout;
    m_area = new QWidget;
    m_areaGrid = new QGridLayout(m_area);
    m_areaGrid->setContentsMargins(0, 0, 0, 0);
    m_area->installEventFilter(this);

    m_message = webBodyWrappingLabel(WorkspaceFont::font(12.5), &WorkspaceTheme::secondary);
    m_message->setContentsMargins(
        webBodyMessageMargin, webBodyMessageMargin, webBodyMessageMargin, webBodyMessageMargin);
    // With an ignored size policy a long sentence cannot widen the pane or set its least height;
    // the label takes whatever room the area has. The problem below is treated the same way.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_areaGrid->addWidget(m_message, 0, 0);

    m_problem = new AgentWebProblem({ .action = [this] { QCoro::Task<void> job = webBodyRetry(m_followed); } });
    m_problem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The same grid cell as the message and, later, the web view: they lie on top of one another,
    // and the problem is raised whenever something new joins them.
    m_areaGrid->addWidget(m_problem, 0, 0);
    return m_area;
}

// Takes new props and brings the view in line with them. The old mode and model are compared
// before the props are replaced, and follow() runs before cameOnScreen(), which reads the followed
// model. The zoom set here reaches a host that was kept; one made later gets it in refreshArea().
void AgentWebBody::setProps(Props props)
{
    const bool wasLive = m_props.live;
    const bool otherModel = m_followed != props.model;
    m_props = std::move(props);
    follow(m_props.model);
    if (m_host)
        m_host->setZoom(m_props.zoom);
    // A view that now draws another preview, or changed mode, comes on screen anew.
    if (isVisible() && (m_props.live != wasLive || otherModel))
        cameOnScreen();
    refresh();
}

void AgentWebBody::follow(AgentWeb *model)
{
    // Called on every change of props, so an unchanged model keeps its connections and its host.
    // Without this, each new zoom would throw the host away.
    if (m_followed == model && !m_connections.isEmpty())
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_followed = model;
    if (m_host) {
        // A host shows one web view: a model of its own brings a host of its own.
        delete m_host;
        m_host = nullptr;
    }
    if (!model)
        return;
    m_connections.append(connect(model, &AgentWeb::changed, this, [this] { refresh(); }));
    m_connections.append(connect(model, &AgentWeb::addressChanged, this, [this] { addressMoved(); }));
}

// ---- Local state ----------------------------------------------------------------------------------

QString AgentWebBody::text() const
{
    return m_field->text();
}

void AgentWebBody::setText(const QString &text)
{
    // Setting the same text again would still move the cursor to the end and drop the selection,
    // so it is left alone.
    if (m_field->text() == text)
        return;
    m_field->setText(text);
    // An address put there (not typed) reads from its host: a narrow field shows where the
    // page is, not the end of its path.
    if (!focused())
        m_field->setCursorPosition(0);
}

// True also for a focus that is only forced. That serves the frame, the chips and the cursor's
// place; what protects typed text asks the field itself for its real focus.
bool AgentWebBody::focused() const
{
    return m_field->hasFocus() || m_forcedFocus;
}

void AgentWebBody::setForcedFocus(bool focused)
{
    m_forcedFocus = focused;
    refresh();
}

// The chips show while the field is focused or empty: with ports listed and "localhost:3000" in an
// unfocused field they are hidden, and focusing or emptying it brings them back.
bool AgentWebBody::suggesting() const
{
    return m_props.live && m_followed && !m_followed->ports().isEmpty() && (focused() || text().isEmpty());
}

// Chooses what fills the area. A view that is not live shows the message if it has a sample, even
// an empty one, and the empty panel otherwise. A live one shows the page once something was
// opened; before that, the message until the ports are listed and also when some were found. The
// empty panel is left for a finished listing without ports.
AgentWebBody::Area AgentWebBody::area() const
{
    if (!m_props.live)
        return m_props.sample ? Area::message : Area::empty;
    if (m_followed && m_followed->opened())
        return Area::page;
    // Where no page can show (the engine's sandbox refuses), that is said first: asking the
    // agent for a server or offering its ports would lead nowhere.
    if (!m_followed || !m_followed->listed() || !m_followed->ports().isEmpty() || m_followed->pagesRefused())
        return Area::message;
    return Area::empty;
}

// The address of the page in view, not the text in the field. It asks for page() and not
// webView(), so that merely refreshing the menu never makes a web view.
std::optional<QUrl> AgentWebBody::browserURL() const
{
    if (!m_props.live || !m_followed || !m_followed->opened() || !m_followed->page())
        return std::nullopt;
    return m_followed->page()->url();
}

QString AgentWebBody::stillSentence()
{
    return u"The page from the agent’s machine shows here."_s;
}

// ---- The road from the field ----------------------------------------------------------------------

void AgentWebBody::submit(const QString &text)
{
    // The two kinds handled below are written back in their full form and give up the focus. Any
    // other result leaves the text and the focus alone, so the person can go on editing, and is
    // still handed to the model.
    const BrowserAddress address = BrowserAddress::typed(text);
    if (const auto *port = std::get_if<BrowserAddress::AgentPort>(&address.value)) {
        setText(BrowserAddress::address(port->port, port->path));
        m_field->clearFocus();
    } else if (const auto *web = std::get_if<BrowserAddress::Web>(&address.value)) {
        setText(web->url.toString(QUrl::FullyEncoded));
        m_field->clearFocus();
    }
    QCoro::Task<void> job = webBodyGo(m_followed, address);
}

void AgentWebBody::cameOnScreen()
{
    // The field is filled before the model starts; an address that the start then sets arrives
    // through addressMoved(). A live view without a model shows an empty field, and its start job
    // returns at once.
    if (m_props.live)
        setText(m_followed ? m_followed->address() : QString());
    else
        setText(m_props.sample.value_or(QString()));
    if (m_props.live) {
        // The model acts on its first start only, however often its view is shown.
        QCoro::Task<void> job = webBodyStart(m_followed);
    }
}

void AgentWebBody::addressMoved()
{
    // What the person is typing is never overwritten by a page that moved meanwhile.
    if (m_props.live && m_followed && !m_field->hasFocus())
        setText(m_followed->address());
}

// The chips of the last listing show at once, while a new listing runs; its result arrives through
// the model's `changed` signal.
void AgentWebBody::focusGained()
{
    applyFrame();
    refreshChips();
    if (m_props.live) {
        QCoro::Task<void> job = webBodyRefresh(m_followed);
    }
}

void AgentWebBody::focusLost()
{
    applyFrame();
    // Text typed and not submitted goes, unless a refusal is shown: then it stays to be mended.
    if (m_props.live && m_followed && !m_followed->note())
        setText(m_followed->address());
    // Needed even though setText() can refresh the chips through textChanged: when the text stays
    // the same no signal comes, yet the lost focus may hide the row.
    refreshChips();
}

void AgentWebBody::edited()
{
    if (m_field->hasFocus() && m_followed)
        m_followed->setNote(std::nullopt);
}

void AgentWebBody::openInBrowser()
{
    // Read again: the page may have moved since the menu showed.
    const std::optional<QUrl> url = browserURL();
    // Only a valid web address goes on to the opener. This is the same test that enables the menu
    // entry in refresh(), made again on the address as it is now.
    if (!url || !url->isValid() || !LinkPolicy::isWeb(*url))
        return;
    const std::shared_ptr<UrlOpener> opener = m_props.opener ? m_props.opener : UrlOpener::system();
    opener->open(*url);
}

// ---- Drawing ----------------------------------------------------------------------------------------

void AgentWebBody::refresh()
{
    const bool live = m_props.live;
    AgentWeb *model = m_followed;
    m_back->setEnabled(live && model && model->canGoBack());
    m_forward->setEnabled(live && model && model->canGoForward());
    // Needs no page, unlike Back and Forward: before any load, the model's reload opens the
    // address that was asked for.
    m_reload->setEnabled(live);
    m_field->setEnabled(live);
    KitText::restyle(*m_field);
    applyFrame();

    const std::optional<QUrl> url = browserURL();
    const bool openable = url && url->isValid() && LinkPolicy::isWeb(*url);
    m_open->setEnabled(openable);
    m_open->setToolTip(AgentWebWords::openHelp(openable ? url : std::nullopt));

    const std::optional<QString> note = live && model ? model->note() : std::nullopt;
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());

    refreshChips();
    refreshArea();
}

void AgentWebBody::applyFrame()
{
    const bool error = m_props.live && m_followed && m_followed->note().has_value();
    m_frame->setProps({ .focused = focused(), .error = error, .disabled = false, .height = fieldHeight });
}

// Brings the chips in line with the ports, or with an empty list while the row is hidden, so a
// hidden row holds no chips.
void AgentWebBody::refreshChips()
{
    const bool show = suggesting();
    m_suggestions->setVisible(show);
    const QList<PlatformPort> ports = show ? m_followed->ports() : QList<PlatformPort>();
    // The chips are rebuilt only if the number, the order or a port differs: 3000 and 5173 against
    // the same two returns early, while 5173 and 3000 makes both anew. This runs on every change
    // of text, so most calls should end here.
    bool same = ports.size() == m_chips.size();
    for (qsizetype index = 0; same && index < ports.size(); ++index)
        same = m_chips.at(index)->props().port == ports.at(index);
    if (same)
        return;
    qDeleteAll(m_chips);
    m_chips.clear();
    int index = 0;
    for (const PlatformPort &port : ports) {
        auto *chip = new AgentWebChip({ .port = port, .action = [this, number = port.port] {
                                           m_field->clearFocus();
                                           submit(u"localhost:"_s + QString::number(number));
                                       } });
        m_chipRow->insertWidget(index++, chip, 0, Qt::AlignVCenter);
        m_chips.append(chip);
    }
}

// The panel gets its words when it is made, so it is replaced when the wording switches between
// asleep and not, and kept otherwise. The new panel stays hidden until the caller shows it, as Qt
// hides a widget that is given a new parent.
void AgentWebBody::refreshEmpty(bool asleepWords)
{
    if (m_empty && m_emptyAsleep == asleepWords)
        return;
    delete m_empty;
    m_empty = new KitEmptyPanel({ .glyph = KitGlyph::globe,
        .words = asleepWords ? EmptyWords::webAsleep() : EmptyWords::web(),
        .primaryGlyph = std::nullopt,
        .primary = [] {} });
    KitIdentity::setIdentifier(*m_empty, u"agent-web-empty"_s);
    m_emptyAsleep = asleepWords;
    // Outside the area's layout: the panel keeps its own width in a narrower pane, centred,
    // without making the pane wider.
    m_empty->setParent(m_area);
    m_problem->raise();
    placeEmpty();
}

void AgentWebBody::placeEmpty()
{
    if (!m_empty)
        return;
    const QSize size = m_empty->sizeHint();
    // A panel 260 wide in an area of 400 starts at 70. In an area of 200 it starts at -30, so it
    // is cut equally on both sides and keeps its width.
    m_empty->setGeometry(
        QRect(QPoint((m_area->width() - size.width()) / 2, (m_area->height() - size.height()) / 2), size));
}

void AgentWebBody::refreshArea()
{
    const Area shown = area();
    AgentWeb *model = m_followed;
    // The host is made the first time a page is to be shown, and this is where the model is asked
    // to make its web view. With no engine the pointer is null, m_host stays null, and the message
    // below takes over.
    if (shown == Area::page && !m_host && model) {
        if (PreviewPage *web = model->webView()) {
            m_host = new PreviewWebBox(web, m_props.zoom);
            KitIdentity::setIdentifier(*m_host, u"agent-web-page"_s);
            m_areaGrid->addWidget(m_host, 0, 0);
            m_problem->raise();
        }
    }
    // A build without a web engine has no page to host: it shows the still page's sentence.
    const bool hosted = shown == Area::page && m_host;
    if (m_host)
        m_host->setVisible(hosted);

    const bool message = shown == Area::message || (shown == Area::page && !m_host);
    if (message) {
        // An engine that may not run says why, instead of the still page's sentence or the hint.
        const std::optional<QString> refused = m_props.live && model ? model->pagesRefused() : std::nullopt;
        const bool hint = m_props.live && shown == Area::message && !refused;
        // The hint wins while a live view waits for an address. Otherwise the engine's reason is
        // given if there is one, and the still page's sentence if not.
        m_message->setText(hint ? BrowserAddress::hint() : refused.value_or(stillSentence()));
    }
    m_message->setVisible(message);

    if (shown == Area::empty) {
        refreshEmpty(m_props.live && model && model->asleep());
        m_empty->show();
    } else if (m_empty) {
        m_empty->hide();
    }

    const std::optional<AgentWeb::Problem> problem
        = m_props.live && model ? model->problem() : std::optional<AgentWeb::Problem>();
    if (problem) {
        // Starting from the present props keeps the retry action, which is set only once, in
        // makeArea(). Without a problem the old words stay in the hidden widget.
        AgentWebProblem::Props look = m_problem->props();
        look.words = problem->words;
        look.retry = problem->retry;
        m_problem->setProps(std::move(look));
    }
    m_problem->setVisible(problem.has_value());
}

// ---- Events ---------------------------------------------------------------------------------------

bool AgentWebBody::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::FocusIn:
            focusGained();
            break;
        case QEvent::FocusOut:
            focusLost();
            break;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                submit(m_field->text());
                // Return is consumed here, so neither the field nor a widget around it acts on the
                // same key press. The focus events above are only observed and still reach the
                // field.
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    if (watched == m_area && event->type() == QEvent::Resize)
        placeEmpty();
    if (watched == m_suggestions->viewport() && event->type() == QEvent::Wheel) {
        // A row without bars still scrolls sideways under the wheel.
        auto *wheel = static_cast<QWheelEvent *>(event);
        // A wheel that reports no pixels is scaled from its angle: one notch of 120 gives 30
        // pixels. Sideways movement wins, and without any the vertical one is used, so turning the
        // wheel down (-30) adds 30 and moves the row on. The scroll bar clamps the value at both
        // ends.
        const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() / 4 : wheel->pixelDelta();
        QScrollBar *bar = m_suggestions->horizontalScrollBar();
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AgentWebBody::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window returns. It must
    // not reset the field, which may hold text being typed.
    if (!event->spontaneous())
        cameOnScreen();
    refresh();
}

} // namespace quenby
