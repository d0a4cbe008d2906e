#include "Shell/Agent/ForkSheet.h"

#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/FitOrScroll.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Kit/SheetHead.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/TextRules.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QString forkSheetExplanation(const QString &source)
{
    return u"A new agent from the same profile, starting with "_s + source
        + u"\u2019s files as last saved. Its own conversation starts fresh. Nothing is copied until it changes something."_s;
}

} // namespace

ForkSheet::ForkSheet(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::set(*this, u"fork-sheet"_s, u"Fork "_s + m_props.source.name);

    m_head = new SheetHead({ .title = u"Fork "_s + m_props.source.name, .onClose = [this] { dismiss(); } });

    auto *content = new QWidget;
    // The body's scroll area keeps its content's layout requests to itself: the sheet hears
    // of them here and has its overlay place it again at its new height.
    content->installEventFilter(this);
    m_explanation = new KitWrapText(
        { .runs = { { forkSheetExplanation(m_props.source.name), WorkspaceFont::font(12.5) } },
            .color = WorkspaceTheme::Token::secondary },
        content);
    KitIdentity::set(*m_explanation, u"fork-explanation"_s, forkSheetExplanation(m_props.source.name));
    m_field = new KitField({ .label = u"Name"_s,
                               .text = { [this] { return m_state.name; },
                                   [this](const QString &name) {
                                       if (m_state.name == name)
                                           return;
                                       m_state.name = name;
                                       refresh();
                                   } } },
        content);
    KitIdentity::setIdentifier(*m_field, u"fork-name"_s);
    {
        using namespace KitLayout;
        Column({ m_explanation, m_field }, spacing, QMargins(sides, ends, sides, ends)).attachTo(content);
    }

    auto *footer = new QWidget;
    footer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_cancel = new KitButton(
        { .title = u"Cancel"_s, .style = KitButton::Style::ghost, .size = KitButton::Size::md, .action = [this] {
             dismiss();
         } },
        footer);
    KitIdentity::set(*m_cancel, u"fork-cancel"_s, u"Cancel"_s);
    m_fork = new KitButton(
        { .title = u"Fork"_s, .style = KitButton::Style::ink, .size = KitButton::Size::md, .action = [this] {
             pressFork();
         } },
        footer);
    KitIdentity::set(*m_fork, u"fork-confirm"_s, u"Fork"_s);
    {
        using namespace KitLayout;
        Row({ Stretch {}, Aligned { m_cancel, Qt::AlignVCenter }, Aligned { m_fork, Qt::AlignVCenter } }, 10)
            .attachTo(footer);
    }

    m_frame = new SheetFrame({ .width = width }, { m_head }, content, { footer }, this);
    KitIdentity::setIdentifier(*m_frame, u"fork-sheet-frame"_s);
    KitKeys::markScope(*m_frame);
    // Return is the sheet's default action from anywhere in it, the name field included; the
    // head's close button already answers Escape.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter })
        KitKeys::bind(*m_frame, QKeySequence(key), [this] { pressFork(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    // The frame's shadow band is the sheet's own, so its host places the card itself.
    KitOutsetItem::reserve(*this, KitOutsetItem::margins(*m_frame));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    m_state.name = defaultName(m_props.source.name);
    refresh();
}

ForkSheet::~ForkSheet() = default;

void ForkSheet::forceState(State state)
{
    m_state = std::move(state);
    refresh();
}

QString ForkSheet::defaultName(const QString &source)
{
    return source + u" (fork)"_s;
}

QString ForkSheet::sentName(const QString &name)
{
    return TextRules::trimmedBlanks(name).toString();
}

bool ForkSheet::canFork() const
{
    return !m_state.working && !sentName(m_state.name).isEmpty();
}

QSize ForkSheet::sizeHint() const
{
    // Measured part by part: the body's words at the sheet's width, under the head and over
    // the footer, in the frame's shadow band. A cached layout hint would miss a failure line
    // that appeared inside the body's scroll area.
    const QMargins band = KitOutsetItem::margins(*m_frame);
    int tall = band.top() + band.bottom() + m_frame->body()->naturalHeight(int(width));
    for (const QWidget *part : { m_frame->headRow(), m_frame->footerRow() }) {
        if (part)
            tall += part->sizeHint().height();
    }
    return { int(width) + band.left() + band.right(), tall };
}

bool ForkSheet::hasHeightForWidth() const
{
    // Its width is fixed: the height sizeHint() gives is the one.
    return false;
}

bool ForkSheet::eventFilter(QObject *watched, QEvent *event)
{
    const bool changed = event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize;
    if (changed && watched == m_frame->body()->content())
        QMetaObject::invokeMethod(this, &ForkSheet::replace, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void ForkSheet::replace()
{
    // A failure line under the field makes the sheet taller: its overlay places it again, so
    // the body never scrolls for want of a height the page has room for. The frame's layout
    // never heard of the body's change: its measures are taken afresh.
    AgentsSheetHost::placeAgain(*this, m_frame->layout());
}

void ForkSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window coming back from the taskbar is no new showing of the sheet.
    if (event->spontaneous())
        return;
    // Each showing starts from the default name, whatever the field held before.
    if (!m_state.working) {
        m_state.name = defaultName(m_props.source.name);
        refresh();
    }
}

void ForkSheet::refresh()
{
    KitField::Props field = m_field->props();
    field.error = m_state.failure;
    m_field->setProps(std::move(field));
    m_field->refresh();

    const QString title = m_state.working ? u"Forking…"_s : u"Fork"_s;
    if (m_fork->props().title != title) {
        KitButton::Props button = m_fork->props();
        button.title = title;
        m_fork->setProps(std::move(button));
        KitIdentity::setLabel(*m_fork, title);
    }
    m_fork->setEnabled(canFork());
    m_cancel->setEnabled(true);
    updateGeometry();
    // A failure line wraps only once the field has its width: the sheet is placed again when
    // the layouts have settled.
    QTimer::singleShot(0, this, &ForkSheet::replace);
}

void ForkSheet::dismiss()
{
    if (m_props.done)
        m_props.done();
}

void ForkSheet::pressFork()
{
    QCoro::Task<void> running = fork();
}

QCoro::Task<void> ForkSheet::fork()
{
    if (!canFork())
        return []() -> QCoro::Task<void> { co_return; }();
    m_state.working = true;
    refresh();
    // The overlay the sheet lies in lives as long as its page: the page's `done` may still run
    // after the sheet itself has gone.
    QObject *presenter = parent() ? parent() : static_cast<QObject *>(this);
    return send(QPointer<ForkSheet>(this), QPointer<QObject>(presenter), QPointer<PlatformModel>(m_props.model),
        QPointer<AppShell>(m_props.shell), m_props.source.id, sentName(m_state.name), m_props.done);
}

QCoro::Task<void> ForkSheet::send(QPointer<ForkSheet> self, QPointer<QObject> presenter, QPointer<PlatformModel> model,
    QPointer<AppShell> shell, QString id, QString name, std::function<void()> done)
{
    PlatformForkResult forked;
    if (model) {
        QCoro::Task<PlatformForkResult> asking = model->fork(id, name);
        forked = co_await std::move(asking);
    } else {
        forked.failure = u"The fork couldn’t be sent."_s;
    }
    if (self) {
        self->m_state.working = false;
        if (!forked.agent)
            self->m_state.failure = forked.failure;
        self->refresh();
    }
    if (!forked.agent)
        co_return;
    if (presenter && done)
        done();
    if (shell) {
        shell->setChosen(true);
        shell->setSection(AppSection::agent(forked.agent->id));
    }
}

} // namespace quenby
