/*
 * Draws the steps of connecting one runtime as a view over a ConnectModel, whose flow phase
 * decides which blocks and footer buttons exist. The model's changed signal runs refresh(), which
 * rewrites the headline, calls rebuild() when the shape differs and then lets follow() update the
 * remaining widgets in place. Input goes the other way: boxes and buttons call the model and keep
 * no copy of the code, the key or the place chosen for it. After a rebuild or a layout request,
 * replace() makes the surrounding widgets measure the sheet again. Showing the sheet starts the
 * model, and closing or destroying it cancels.
 */
#include "Shell/Credentials/ConnectSheet.h"

#include "Agentd/ThisMacStatus.h"
#include "Credentials/ConnectKeyOption.h"
#include "Credentials/ConnectRuntime.h"
#include "Credentials/ConnectWords.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Desktop/UrlOpener.h"
#include "Shell/Agent/AgentInspectorLink.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Credentials/ConnectModel.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitChoice.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPanel.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Kit/SheetHead.h"
#include "Shell/Kit/StepList.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/LinkPolicy.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The sign-in page's address on one line, cut in the middle when it does not fit; the whole
// address stays selectable as shown and reads in full as its tooltip.
class ConnectAddressLabel final : public QLabel
{
public:
    explicit ConnectAddressLabel(QString address)
        : m_address(std::move(address))
    {
        // QLabel guesses the format by default; plain text keeps an address from being read as
        // markup.
        setTextFormat(Qt::PlainText);
        setFont(WorkspaceFont::font(12));
        KitText::setColor(this, &WorkspaceTheme::secondary);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setToolTip(m_address);
        // With its width hint ignored, a long address cannot widen the row; the label takes what
        // is left and cuts its text to that.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setText(m_address);
    }

    QSize minimumSizeHint() const override { return { 40, QLabel::minimumSizeHint().height() }; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cut from the full address each time, not from the shown text, so that the missing middle
        // comes back when the label grows.
        const QString shown = QFontMetricsF(font()).elidedText(m_address, Qt::ElideMiddle, width());
        // Setting a text can ask for a new layout and so for another resize; skipping an equal one
        // lets that come to rest.
        if (shown != text())
            setText(shown);
    }

private:
    // The full address; text() may hold the cut form.
    QString m_address;
};

// Opens a page in the person's browser: web pages only, through the platform model's opener.
void connectOpen(ConnectModel *model, const QUrl &address)
{
    // Does nothing for a model that is gone or an address that is not a web page, so callers can
    // pass both on unchecked.
    if (!model || !LinkPolicy::isWeb(address))
        return;
    // The local shared pointer keeps the opener alive for the length of the call.
    const std::shared_ptr<UrlOpener> opener = model->platform().services().opener;
    if (opener)
        opener->open(address);
}

} // namespace

ConnectSheet::ConnectSheet(ConnectModel &model, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
    , m_close(std::move(close))
{
    const ConnectRuntime runtime = model.runtime();
    KitIdentity::set(*this, u"connect-sheet"_s, ConnectWords::connect(runtime));

    m_detail = new KitWrapText({ .color = WorkspaceTheme::Token::secondary });
    m_head = new SheetHead(
        { .title = ConnectWords::connect(runtime), .onClose = [this] { cancelAndClose(); } }, {}, { m_detail });

    m_content = new QWidget;
    // Sized at the sheet's width, not by its narrowest minimum (see PlatformMoveSheet).
    m_content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(sides, ends, sides, ends);
    m_column->setSpacing(spacing);
    // The filter sees the content's layout requests, which is how a block that changes its height
    // by itself gets the sheet measured again.
    m_content->installEventFilter(this);

    auto *footer = new QWidget;
    footer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_footerRow = new QHBoxLayout(footer);
    m_footerRow->setContentsMargins(0, 0, 0, 0);
    m_footerRow->setSpacing(10);

    m_frame = new SheetFrame({ .width = width }, { m_head }, m_content, { footer }, this);
    KitIdentity::setIdentifier(*m_frame, u"connect-sheet-frame"_s);
    KitKeys::markScope(*m_frame);
    // Return presses the footer's default button; the code and key boxes submit by themselves.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter })
        KitKeys::bind(*m_frame, QKeySequence(key), [this] {
            // Looked up at the key press, so the binding made once here serves each footer that
            // rebuild() makes. Nothing happens while there is no default or its button is
            // disabled, as the save button is with an empty key.
            if (auto *button = qobject_cast<KitButton *>(m_default.data()); button && button->isEnabled())
                button->click();
        });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    // sizeHint() adds the same margins around the frame; the two have to agree or the content is
    // measured short.
    KitOutsetItem::reserve(*this, KitOutsetItem::margins(*m_frame));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    connect(&model, &ConnectModel::changed, this, &ConnectSheet::refresh);
    // Draws the present phase at once, since the signal tells of later changes only.
    refresh();
}

// Cancels also when the parent is destroyed or the close callback deletes the sheet. One closing
// can therefore cancel twice, here and in cancelAndClose(), and the Done button's closing reaches
// this after the flow has finished, so ConnectModel::cancel() has to bear both.
ConnectSheet::~ConnectSheet()
{
    // Going away is going away, however it happens.
    if (m_model)
        m_model->cancel();
}

// Adds up the band around the frame, the body's natural height at the sheet's width, and the head
// and footer rows. With a band of 10 above and below, a body of 200, a head of 48 and a footer of
// 36, the height is 304.
QSize ConnectSheet::sizeHint() const
{
    const QMargins band = KitOutsetItem::margins(*m_frame);
    int tall = band.top() + band.bottom() + m_frame->body()->naturalHeight(int(width));
    // The head's detail may wrap onto its second line: measured at the sheet's width.
    for (const QWidget *part : { m_frame->headRow(), m_frame->footerRow() }) {
        // Either row may be absent. A row whose height follows its width counts with the larger of
        // the two answers, so wrapped text is not cut.
        if (part)
            tall += part->hasHeightForWidth() ? std::max(part->heightForWidth(int(width)), part->sizeHint().height())
                                              : part->sizeHint().height();
    }
    return { int(width) + band.left() + band.right(), tall };
}

void ConnectSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window coming back from the taskbar is no new showing of the sheet.
    if (event->spontaneous())
        return;
    // Starting waits for the first real showing; building the sheet alone starts nothing.
    if (m_model)
        m_model->start();
}

bool ConnectSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Queued, so that the layout pass now running ends before the sheet is measured; Qt drops the
    // call if the sheet is destroyed first. The event is passed on, because the content still
    // needs it for its own layout.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &ConnectSheet::replace, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void ConnectSheet::replace()
{
    // Each of these layouts caches its size hints, so all three must forget them before anyone
    // asks for the new height. They go from the inside out: content, frame, sheet.
    for (QLayout *measured : { m_column->layout(), m_frame->layout(), layout() }) {
        if (measured)
            measured->invalidate();
    }
    updateGeometry();
    // The sheet's height follows its phase: its overlay (above its host) places it again.
    for (QWidget *above = parentWidget(); above; above = above->parentWidget()) {
        // The walk ends at the nearest host. Widgets passed on the way have their cached sizes
        // dropped, so that none of them reports the old height; without a host this goes on to the
        // top.
        if (auto *layer = qobject_cast<AgentsSheetHost *>(above)) {
            // The host gets its own props back unchanged; the call is made for the placing it
            // brings about.
            layer->setProps(layer->props());
            break;
        }
        if (above->layout())
            above->layout()->invalidate();
        above->updateGeometry();
    }
}

// ---- Drawing -----------------------------------------------------------------------------------------

ConnectSheet::Shape ConnectSheet::shape() const
{
    // Gathers what decides which blocks exist. `ready` belongs here because whereKept() returns
    // nothing without it. The typed text and the place chosen for the key stay out: follow()
    // handles them in place, and a rebuild on each keystroke would replace the box being typed in.
    // The model must be present, which refresh() checks first.
    const ConnectFlow &flow = m_model->flow();
    return { .phase = flow.phase(),
        .primary = flow.primary(),
        .route = flow.route(),
        .ready = m_model->thisMac().status().phase == ThisMacStatus::Phase::ready };
}

void ConnectSheet::refresh()
{
    if (!m_model)
        return;
    const ConnectFlow &flow = m_model->flow();
    // Set on each change, outside the shape test, because the sentence is made from the whole flow
    // and not just from the parts that are compared.
    const QString headline = ConnectWords::headline(flow.phase(), flow);
    m_detail->setProps(
        { .runs = { { headline, WorkspaceFont::font(12.5) } }, .color = WorkspaceTheme::Token::secondary });
    // Two lines at most.
    m_detail->setMaximumHeight(int(std::ceil(QFontMetricsF(WorkspaceFont::font(12.5)).lineSpacing() * 2)));
    KitIdentity::setLabel(*m_detail, headline);

    const Shape now = shape();
    if (m_shape != now) {
        // Stored before rebuilding, so that a refresh() set off meanwhile finds nothing new and
        // does not start a second rebuild.
        m_shape = now;
        rebuild();
    }
    // Runs after a rebuild too: new buttons get their enabled state here.
    follow();
}

// The boxes and the buttons that follow what is typed.
void ConnectSheet::follow()
{
    // These pointers are null in phases that do not show the widget, so each is tested. Refreshing
    // lets a box read the model again, for example after the model has changed the text itself.
    if (m_codeField)
        m_codeField->refresh();
    if (m_keyField)
        m_keyField->refresh();
    // An empty code disables the button, and the first character typed enables it.
    if (m_continue)
        m_continue->setEnabled(!m_model->code().isEmpty());
    if (m_saveKey)
        m_saveKey->setEnabled(!m_model->key().isEmpty());
    // The choice between vault and local is not part of the shape, so its hint has to be changed
    // here when the choice does.
    const QString hint = (m_model->local() ? ConnectWords::localHint : ConnectWords::vaultHint).toString();
    for (const QPointer<KitFieldGroup> &group : std::as_const(m_where)) {
        // Equal hints are skipped, so that typing in another box does not set the group's props
        // each time.
        if (group && group->props().hint != hint) {
            KitFieldGroup::Props props = group->props();
            props.hint = hint;
            group->setProps(std::move(props));
        }
    }
    for (const QPointer<KitSegmented> &control : std::as_const(m_switches)) {
        if (control)
            control->refresh();
    }
}

// Empties a layout and the layouts nested in it. Deleting an item does not delete the widget it
// holds, so widgets are dealt with separately; a stretch is neither widget nor layout and simply
// goes with its item.
void ConnectSheet::clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // It may be the button whose click brought this redraw about.
            widget->hide();
            // Hidden at once and deleted later, so the old block does not show beside the new one
            // until the event loop gets to it.
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clear(inner);
        }
        delete item;
    }
}

void ConnectSheet::rebuild()
{
    clear(m_column);
    clear(m_footerRow);
    // The old widgets still exist until their delayed deletion, so these pointers do not become
    // null by themselves yet. Left as they are, follow() would go on updating widgets that are on
    // their way out.
    m_codeField = nullptr;
    m_keyField = nullptr;
    m_continue = nullptr;
    m_saveKey = nullptr;
    m_default = nullptr;
    m_where.clear();
    m_switches.clear();
    buildContent();
    buildFooter();
    // Comes last, when the new blocks are in place to be measured.
    replace();
}

void ConnectSheet::buildContent()
{
    using Case = ConnectFlow::Phase::Case;
    const ConnectFlow &flow = m_model->flow();
    const ConnectFlow::Phase &phase = flow.phase();
    // Some builders return null for a block that does not apply, as whereKept() does; such a block
    // is left out.
    const auto add = [this](QWidget *block) {
        if (block)
            KitOutsetItem::add(*m_column, block);
    };
    switch (phase.value()) {
    case Case::looking:
        add(waiting(ConnectWords::status(phase, flow)));
        break;
    case Case::choose:
        add(ways(false));
        // On the cloud route a fixed sentence takes the place of the choice where to keep the
        // credential.
        if (flow.primary() == ConnectFlow::Route::cloud) {
            auto *line
                = new KitWrapText({ .runs = { { ConnectWords::cloudKeepsInVault.toString(), WorkspaceFont::font(12) } },
                    .color = WorkspaceTheme::Token::text3 });
            KitIdentity::setLabel(*line, ConnectWords::cloudKeepsInVault.toString());
            add(line);
        } else {
            add(whereKept());
        }
        break;
    // The address and the paste box are independent of each other: a phase may bring either, both
    // or neither, and the steps are shown in each case.
    case Case::browser:
        add(progress());
        if (phase.url())
            add(pageRow(*phase.url()));
        if (phase.pasteCode())
            add(codeField());
        break;
    case Case::cloudStarting:
        add(progress());
        break;
    // Here the code is shown to be copied from the sheet; in cloudNeedsCode it is typed into the
    // sheet instead.
    case Case::cloudWaiting:
        add(progress());
        if (phase.url())
            add(pageRow(*phase.url()));
        if (phase.userCode())
            add(codePanel(*phase.userCode()));
        break;
    case Case::cloudNeedsCode:
        add(progress());
        if (phase.url())
            add(pageRow(*phase.url()));
        add(codeField());
        break;
    // Without an option there is nothing to build a form for, and the body stays empty.
    case Case::key:
        if (phase.option())
            add(keyForm(*phase.option()));
        break;
    // A flow without steps shows the busy line instead, so the body is never an empty list.
    case Case::saving:
        if (!flow.progress().isEmpty())
            add(progress());
        else
            add(waiting(ConnectWords::status(phase, flow)));
        break;
    // Steps that were taken stay visible above the result; a flow without any shows the banner
    // alone.
    case Case::done:
        if (!flow.progress().isEmpty())
            add(progress());
        add(banner(true, ConnectWords::connected.toString(), ConnectWords::status(phase, flow)));
        break;
    case Case::failed:
        add(banner(false, std::nullopt, phase.text()));
        break;
    }
}

// Makes the new button the default one, so among several the last added answers Return. `style` is
// a KitButton::Style passed as an int and must hold one of its values.
void ConnectSheet::footerButton(
    const QString &identifier, const QString &title, int style, std::function<void()> action)
{
    auto *button = new KitButton(
        { .title = title, .style = KitButton::Style(style), .size = KitButton::Size::md, .action = std::move(action) });
    KitIdentity::set(*button, identifier, title);
    KitOutsetItem::add(*m_footerRow, button, 0, Qt::AlignVCenter);
    m_default = button;
}

void ConnectSheet::buildFooter()
{
    using Case = ConnectFlow::Phase::Case;
    using Style = KitButton::Style;
    // The stretch comes first and pushes the buttons to the far end of the row.
    m_footerRow->addStretch(1);
    const ConnectFlow &flow = m_model->flow();
    const auto cancel = [this] {
        footerButton(
            u"connect-cancel"_s, ConnectWords::cancel.toString(), int(Style::ghost), [this] { cancelAndClose(); });
    };
    switch (flow.phase().value()) {
    case Case::looking:
    case Case::browser:
    case Case::cloudStarting:
    case Case::cloudWaiting:
    case Case::cloudNeedsCode:
    case Case::saving:
        cancel();
        // Cancel is no default: Return must not end a sign-in by accident.
        m_default = nullptr;
        break;
    case Case::choose:
        cancel();
        // Added after Cancel so that it ends up as the default; swapping the two would make Return
        // cancel.
        footerButton(u"connect-primary"_s, ConnectWords::button(flow.primary(), flow.runtime()), int(Style::ink),
            [this] { primary(); });
        break;
    case Case::key:
        cancel();
        footerButton(u"connect-save-key"_s, ConnectWords::saveKey.toString(), int(Style::ink), [this] {
            if (m_model)
                m_model->saveKey();
        });
        // footerButton() returns nothing, so the button is picked up from m_default, right after
        // it was made. follow() then enables it once a key is entered.
        m_saveKey = m_default;
        break;
    // Closes without cancelAndClose(), as the flow has already ended.
    case Case::done:
        footerButton(u"connect-done"_s, ConnectWords::done.toString(), int(Style::ink), [this] {
            if (m_close)
                m_close();
        });
        break;
    case Case::failed:
        footerButton(
            u"connect-close"_s, ConnectWords::close.toString(), int(Style::ghost), [this] { cancelAndClose(); });
        // Added last, so Return tries again and does not close the sheet.
        footerButton(u"connect-try-again"_s, ConnectWords::tryAgain.toString(), int(Style::ink), [this] {
            if (m_model)
                m_model->back();
        });
        break;
    }
}

void ConnectSheet::primary()
{
    // The route is read at the click, so it is the flow's present one.
    if (m_model)
        m_model->choose(m_model->flow().primary());
}

// Cancelling comes first because the callback may destroy the sheet; no member may be touched
// after m_close() has been called.
void ConnectSheet::cancelAndClose()
{
    if (m_model)
        m_model->cancel();
    if (m_close)
        m_close();
}

// ---- Blocks ------------------------------------------------------------------------------------------

QWidget *ConnectSheet::waiting(const QString &sentence)
{
    auto *row = new QWidget;
    auto *words = new KitWrapText(
        { .runs = { { sentence, WorkspaceFont::font(13) } }, .color = WorkspaceTheme::Token::secondary });
    KitIdentity::set(*words, u"connect-waiting"_s, sentence);
    using namespace KitLayout;
    // The words take the stretch, so a long sentence wraps beside the indicator.
    Row({ Aligned { new BusyIndicator, Qt::AlignVCenter }, Aligned { words, Qt::AlignVCenter, 1 } }, 10).attachTo(row);
    return row;
}

QWidget *ConnectSheet::progress()
{
    QList<StepList::Step> steps;
    int id = 0;
    // Steps are numbered in flow order from 0. A list with one step finished and one running
    // becomes 0 done, 1 now and 2 later; a state that is neither done nor now counts as later.
    for (const ConnectStep &step : m_model->flow().progress()) {
        const StepList::Step::State state = step.state == ConnectStep::State::done ? StepList::Step::State::done
            : step.state == ConnectStep::State::now                                ? StepList::Step::State::now
                                                                                   : StepList::Step::State::later;
        steps.append({ .id = id++, .title = step.title, .state = state });
    }
    auto *list = new StepList({ .steps = steps, .size = 13 });
    KitIdentity::setIdentifier(*list, u"connect-steps"_s);
    return list;
}

// Shows how the runtime can be connected, with `key` telling which choice is marked: false in the
// choose phase, true above the key form.
QWidget *ConnectSheet::ways(bool key)
{
    const ConnectFlow &flow = m_model->flow();
    const ConnectRuntime runtime = flow.runtime();
    // With no sign-in to set against the key, a single sentence stands in for the two choices.
    if (runtime == ConnectRuntime::opencode || flow.primary() == ConnectFlow::Route::key) {
        const QString sentence = ConnectWords::choose(flow, ConnectFlow::Route::key);
        auto *words = new KitWrapText(
            { .runs = { { sentence, WorkspaceFont::font(13) } }, .color = WorkspaceTheme::Token::secondary });
        KitIdentity::set(*words, u"connect-way"_s, sentence);
        return words;
    }
    auto *column = new QWidget;
    KitIdentity::setIdentifier(*column, u"connect-ways"_s);
    auto *signIn = new KitChoice({ .title = ConnectWords::signInChoice(runtime),
        .detail = ConnectWords::choose(flow, flow.primary()),
        .selected = !key,
        .action = [this, key] {
            // Acts only while the key is the marked choice; a click on the choice already marked
            // must not send the flow back.
            if (key && m_model)
                m_model->back();
        } });
    KitIdentity::set(*signIn, u"connect-way-sign-in"_s, ConnectWords::signInChoice(runtime));
    auto *useKey = new KitChoice({ .title = ConnectWords::useKey.toString(),
        .detail = ConnectWords::choose(flow, ConnectFlow::Route::key),
        .selected = key,
        .action = [this, key] {
            // The mirror of the sign-in choice: leads to the key form unless it is already open.
            if (!key && m_model)
                m_model->choose(ConnectFlow::Route::key);
        } });
    KitIdentity::set(*useKey, u"connect-way-key"_s, ConnectWords::useKey.toString());
    using namespace KitLayout;
    Column({ signIn, useKey }, 8).attachTo(column);
    return column;
}

QWidget *ConnectSheet::whereKept()
{
    // The question is asked only when this machine is ready; otherwise callers get null and leave
    // the block out. `ready` in the shape brings the block in or out when that changes.
    if (m_model->thisMac().status().phase != ThisMacStatus::Phase::ready)
        return nullptr;
    // The callbacks hold a guarded pointer, so a control that outlives the model reads false and
    // writes nothing.
    const QPointer<ConnectModel> model = m_model;
    auto *segmented
        = new KitSegmented({ .segments = { { .value = false, .title = ConnectWords::vaultChoice.toString() },
                                 { .value = true, .title = ConnectWords::localChoice.toString() } },
            .selection = { [model] { return QVariant(model && model->local()); },
                [model](const QVariant &value) {
                    if (model)
                        model->setLocal(value.toBool());
                } } });
    KitIdentity::setIdentifier(*segmented, u"connect-where"_s);
    // The segments share the control's width evenly: it is as wide as two of the wider one, so
    // neither title is cut.
    int widest = 0;
    // With titles of 90 and 120 wide, the control gets 2 * 120 plus the padding at both ends and
    // one gap.
    for (qsizetype index = 0; index < segmented->count(); ++index)
        widest = std::max(widest, segmented->button(index)->sizeHint().width());
    segmented->setMinimumWidth(int(segmented->count()) * widest + 2 * KitSegmented::padding
        + int(segmented->count() - 1) * KitSegmented::spacing);
    auto *holder = new QWidget;
    {
        using namespace KitLayout;
        // The stretch takes the spare width, so the control does not grow across the whole sheet.
        Row({ segmented, Stretch {} }).attachTo(holder);
    }
    const bool local = m_model->local();
    auto *group
        = new KitFieldGroup({ .label = ConnectWords::whereKept.toString(),
                                .hint = (local ? ConnectWords::localHint : ConnectWords::vaultHint).toString() },
            holder);
    // Remembered for follow(), which changes the hint and the marked segment without building them
    // again.
    m_where.append(group);
    m_switches.append(segmented);
    return group;
}

QWidget *ConnectSheet::pageRow(const QUrl &address)
{
    auto *row = new QWidget;
    auto *globe = new KitIcon({ .glyph = KitGlyph::globe, .size = 15 });
    KitText::follow(*globe, QPalette::WindowText, &WorkspaceTheme::text3);
    // The label gets the address as text to show, while the button keeps the QUrl itself and so
    // does not depend on what the label has cut.
    auto *words = new ConnectAddressLabel(address.toString());
    KitIdentity::setIdentifier(*words, u"connect-page-address"_s);
    const QPointer<ConnectModel> model = m_model;
    auto *open = new KitButton({ .title = ConnectWords::openPage.toString(),
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = [model, address] { connectOpen(model, address); } });
    KitIdentity::set(*open, u"connect-open-page"_s, ConnectWords::openPage.toString());
    {
        using namespace KitLayout;
        Row({ Aligned { globe, Qt::AlignVCenter }, Aligned { words, Qt::AlignVCenter, 1 }, Space { 4 },
                Aligned { open, Qt::AlignVCenter } },
            10)
            .attachTo(row);
    }
    return new KitPanel({ .soft = true, .padding = QMargins(12, 8, 8, 8) }, row);
}

// Shows the code large and selectable, with a button to copy it. The action takes its own copy of
// the code, since the phase it came from can be replaced while the button exists.
QWidget *ConnectSheet::codePanel(const QString &code)
{
    auto *row = new QWidget;
    auto *caption = new MonoLabel({ .text = ConnectWords::yourCode.toString(), .color = WorkspaceTheme::Token::text3 });
    auto *shown = KitText::label(
        code, WorkspaceFont::tracked(WorkspaceFont::mono(24, QFont::Medium), 2), KitText::Token(&WorkspaceTheme::ink));
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    KitIdentity::set(*shown, u"connect-user-code"_s, code);
    auto *copy = new KitButton({ .title = ConnectWords::copyCode.toString(),
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = [code] {
            // Plain text only, over whatever the clipboard held.
            QClipboard *clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(code);
        } });
    KitIdentity::set(*copy, u"connect-copy-code"_s, ConnectWords::copyCode.toString());
    {
        using namespace KitLayout;
        Row({ Column({ caption, shown }, 4), Stretch {}, Space { 8 }, Aligned { copy, Qt::AlignVCenter } }, 12)
            .attachTo(row);
    }
    return new KitPanel({ .padding = QMargins(16, 14, 14, 14) }, row);
}

QWidget *ConnectSheet::codeField()
{
    auto *row = new QWidget;
    const QPointer<ConnectModel> model = m_model;
    // Shared by the box and the button, so both ways of submitting do the same.
    const auto submit = [model] {
        if (model)
            model->submitCode();
    };
    // The box reads from the model and writes each edit back, so a rebuilt box shows what was
    // typed before.
    m_codeField = new KitField({ .label = ConnectWords::pasteLabel.toString(),
        .text = { [model] { return model ? model->code() : QString(); },
            [model](const QString &text) {
                if (model)
                    model->setCode(text);
            } },
        .placeholder = ConnectWords::pastePlaceholder.toString(),
        .mono = true,
        .autofocus = true,
        .onSubmit = submit });
    KitIdentity::setIdentifier(*m_codeField, u"connect-code"_s);
    auto *go = new KitButton({ .title = ConnectWords::continueCode.toString(),
        .style = KitButton::Style::ink,
        .size = KitButton::Size::md,
        .action = submit });
    KitIdentity::set(*go, u"connect-continue"_s, ConnectWords::continueCode.toString());
    // Kept for follow(), which holds the button disabled while the code is empty.
    m_continue = go;
    {
        using namespace KitLayout;
        Row({ Aligned { m_codeField, Qt::AlignBottom, 1 }, Aligned { go, Qt::AlignBottom } }, 8).attachTo(row);
    }
    return row;
}

// Stacks the two ways, a menu of key kinds where there is a choice, the key box with its link, and
// the question where the key is kept.
QWidget *ConnectSheet::keyForm(const ConnectKeyOption &option)
{
    const ConnectRuntime runtime = m_model->runtime();
    const QPointer<ConnectModel> model = m_model;
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    KitOutsetItem::add(*column, ways(true));

    const QList<ConnectKeyOption> options = runtime.keyOptions();
    // A runtime with a single kind of key needs no menu.
    if (options.size() >= 2) {
        QList<KitMenuField::Option> items;
        for (const ConnectKeyOption &each : options)
            items.append({ .value = each.provider(), .title = each.title() });
        // The getter returns the option this form was built for, so another pick shows through a
        // rebuilt form and not through this menu.
        auto *menu = new KitMenuField({ .label = ConnectWords::keyFor.toString(),
            .options = items,
            .selection = { [option] { return QVariant(option.provider()); },
                [model, options](const QVariant &value) {
                    if (!model)
                        return;
                    // The menu hands back just the provider, so the option is looked up by it; a
                    // value that matches none changes nothing. Providers have to differ within a
                    // runtime, or more than one option would be picked.
                    for (const ConnectKeyOption &each : options) {
                        if (each.provider() == value.toString())
                            model->pickKey(each);
                    }
                } } });
        KitIdentity::setIdentifier(*menu, u"connect-key-for"_s);
        KitOutsetItem::add(*column, menu);
    }

    // The box and its link get a group of their own, so they sit 6 apart and not at the form's
    // wider spacing.
    auto *entry = new QWidget;
    auto *entryColumn = new QVBoxLayout(entry);
    entryColumn->setContentsMargins(0, 0, 0, 0);
    entryColumn->setSpacing(6);
    m_keyField = new KitField({ .label = ConnectWords::keyLabel.toString(),
        .text = { [model] { return model ? model->key() : QString(); },
            [model](const QString &text) {
                if (model)
                    model->setKey(text);
            } },
        .placeholder = ConnectWords::keyPrompt(option),
        .autofocus = true,
        .secure = true,
        .masked = true,
        .onSubmit = [model] {
            // Return in the box saves directly, without going through the footer's default button.
            if (model)
                model->saveKey();
        } });
    KitIdentity::setIdentifier(*m_keyField, u"connect-key"_s);
    KitOutsetItem::add(*entryColumn, m_keyField);
    const QString link = ConnectWords::getKeyAt(option);
    // An empty text means there is no page to offer for this key, and no link is made.
    if (!link.isEmpty()) {
        const QUrl page = option.link();
        auto *getKey = new AgentInspectorLink({ .text = link,
            .font = WorkspaceFont::font(12, QFont::Medium),
            .action = [model, page] { connectOpen(model, page); } });
        KitIdentity::set(*getKey, u"connect-get-key"_s, link);
        entryColumn->addWidget(getKey, 0, Qt::AlignLeft);
    }
    column->addWidget(entry);
    if (QWidget *kept = whereKept())
        KitOutsetItem::add(*column, kept);
    return form;
}

QWidget *ConnectSheet::banner(bool ok, const std::optional<QString> &lead, const QString &text)
{
    auto *made = new KitBanner({ .tone = ok ? KitTone::ok : KitTone::bad, .lead = lead, .text = text, .size = 12.5 });
    // The label is taken from the banner itself, so it matches what is shown with or without a
    // lead.
    KitIdentity::set(*made, u"connect-banner"_s, made->shownText());
    return made;
}

// Overloaded on const: this returns the box now shown, or null in a phase without one, while the
// non-const codeField() builds a new row. A plain call on a non-const sheet picks the builder.
KitField *ConnectSheet::codeField() const
{
    return m_codeField;
}

KitField *ConnectSheet::keyField() const
{
    // Null outside the key phase, and replaced by each rebuild, so the pointer should not be kept
    // across a change of phase.
    return m_keyField;
}

} // namespace quenby
