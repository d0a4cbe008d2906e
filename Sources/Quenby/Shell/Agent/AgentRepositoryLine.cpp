#include "AgentRepositoryLine.h"

#include "Files/RepositoryClones.h"
#include "Files/RepositoryLine.h"
#include "Shell/Agent/AgentRepositoriesPanel.h"
#include "Shell/Agent/PlainToolTip.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Models/PlatformModel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

constexpr qreal repoLineHeight = 20;
constexpr qreal repoMarkSize = 12;
constexpr qreal repoGap = 6;
constexpr qreal repoChipPadX = 6;
constexpr qreal repoChipPadY = 1;
constexpr qreal repoChipRadius = 5;
constexpr qreal repoDot = 6;
constexpr int repoCloneSpacing = 8;
constexpr int repoLineSpacing = 2;
// The name and the branch give up width, cut in the middle, down to this much each.
constexpr qreal repoLeastText = 48;

QFont repoMono()
{
    return WorkspaceFont::mono(12);
}

QFont repoWords()
{
    return WorkspaceFont::font(12);
}

// One piece of the line as it is drawn.
struct RepoPiece
{
    enum class Look { name, branch, dirty, sync, more };
    Look look;
    QString text;
};

QList<RepoPiece> repoPieces(const PlatformWorkspaceRepository &repository, qint64 others)
{
    QList<RepoPiece> pieces { { RepoPiece::Look::name, RepositoryLine::title(repository) },
        { RepoPiece::Look::branch, repository.branch.value_or(RepositoryLine::noBranch()) } };
    if (repository.dirty)
        pieces.append({ RepoPiece::Look::dirty, RepositoryLine::dirty() });
    if (const std::optional<QString> sync = RepositoryLine::sync(repository))
        pieces.append({ RepoPiece::Look::sync, *sync });
    if (others > 0)
        pieces.append({ RepoPiece::Look::more, RepositoryLine::more(others) });
    return pieces;
}

QFont repoFont(RepoPiece::Look look)
{
    return look == RepoPiece::Look::name || look == RepoPiece::Look::branch ? repoMono() : repoWords();
}

QColor repoColor(RepoPiece::Look look)
{
    switch (look) {
    case RepoPiece::Look::name:
    case RepoPiece::Look::sync:
        return WorkspaceTheme::secondary();
    case RepoPiece::Look::branch:
        return WorkspaceTheme::ink();
    case RepoPiece::Look::dirty:
    case RepoPiece::Look::more:
        return WorkspaceTheme::text3();
    }
    return WorkspaceTheme::text3();
}

// The width a piece takes beside its text: the chip's padding, the dot before "Uncommitted".
qreal repoExtra(RepoPiece::Look look)
{
    if (look == RepoPiece::Look::branch)
        return 2 * repoChipPadX;
    if (look == RepoPiece::Look::dirty)
        return repoDot + repoGap;
    return 0;
}

qreal repoTextWidth(const RepoPiece &piece)
{
    return std::ceil(QFontMetricsF(repoFont(piece.look)).horizontalAdvance(piece.text));
}

qreal repoNatural(const QList<RepoPiece> &pieces)
{
    qreal width = repoMarkSize;
    for (const RepoPiece &piece : pieces)
        width += repoGap + repoExtra(piece.look) + repoTextWidth(piece);
    return width;
}

bool cloneFailed(const std::optional<RepositoryClone> &clone)
{
    return clone && clone->phase == RepositoryClone::Phase::failed;
}

// The clone's branch mark, in the colour of its words: a mark, painted, out of the
// accessibility tree.
class CloneMark final : public QWidget
{
public:
    CloneMark()
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(int(repoMarkSize), int(repoMarkSize));
    }
    void setFailed(bool failed)
    {
        if (failed == m_failed)
            return;
        m_failed = failed;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitIcon::paint(painter, KitGlyph::branch, QRectF(rect()), m_failed ? WorkspaceTheme::bad() : WorkspaceTheme::text3());
    }

private:
    bool m_failed = false;
};

// The clone's words: as wide as they are on one line where the header has the room, so the
// buttons after them follow the text, and wrapped onto a second line where it has not.
class CloneWords final : public QLabel
{
public:
    CloneWords()
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return { metrics.horizontalAdvance(text()) + 1, heightForWidth(metrics.horizontalAdvance(text()) + 1) };
    }
};

} // namespace

// The repository named, drawn in one pass: every piece is a word of the same sentence, which
// is the button's spoken name.
class AgentRepositoryLine::Button final : public QAbstractButton
{
public:
    explicit Button(AgentRepositoryLine &line)
        : m_line(line)
    {
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        KitIdentity::setIdentifier(*this, u"agent-page-repository"_s);
    }

    QSize sizeHint() const override
    {
        const std::optional<RepositoryLine::Shown> shown = RepositoryLine::shown(m_line.repositories());
        if (!shown)
            return QSize(0, 0);
        return QSize(int(std::ceil(repoNatural(repoPieces(shown->repository, shown->others)))), int(repoLineHeight));
    }
    QSize minimumSizeHint() const override
    {
        return QSize(int(repoMarkSize + 2 * (repoGap + repoLeastText) + 2 * repoChipPadX), int(repoLineHeight));
    }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    AgentRepositoryLine &m_line;
};

void AgentRepositoryLine::Button::paintEvent(QPaintEvent *)
{
    const std::optional<RepositoryLine::Shown> shown = RepositoryLine::shown(m_line.repositories());
    if (!shown)
        return;
    QList<RepoPiece> pieces = repoPieces(shown->repository, shown->others);
    // Where the line is narrower than its words, the name and the branch are cut in the
    // middle down to a readable least; what still does not fit is left off from the end, a
    // whole piece at a time, so no piece shows half its words.
    const qreal natural = repoNatural(pieces);
    qreal over = natural - width();
    QList<qreal> widths;
    for (const RepoPiece &piece : pieces)
        widths.append(repoTextWidth(piece));
    while (over > 0 && pieces.size() > 2) {
        const RepoPiece &last = pieces.last();
        over -= repoGap + repoExtra(last.look) + widths.last();
        pieces.removeLast();
        widths.removeLast();
    }
    for (int index : { 0, 1 }) {
        if (over <= 0)
            break;
        const qreal give = std::min(over / (index == 0 ? 2 : 1), std::max<qreal>(0, widths[index] - repoLeastText));
        widths[index] -= give;
        over -= give;
        pieces[index].text = QFontMetricsF(repoFont(pieces[index].look))
                                 .elidedText(pieces[index].text, Qt::ElideMiddle, widths[index]);
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal mid = height() / 2.0;
    KitIcon::paint(painter, KitGlyph::branch, QRectF(0, mid - repoMarkSize / 2, repoMarkSize, repoMarkSize),
        WorkspaceTheme::text3());
    qreal x = repoMarkSize;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const RepoPiece &piece = pieces.at(i);
        x += repoGap;
        const QFont font = repoFont(piece.look);
        const QFontMetricsF metrics(font);
        if (piece.look == RepoPiece::Look::branch) {
            const qreal h = metrics.height() + 2 * repoChipPadY;
            painter.fillPath(KitShape::roundedRect(QRectF(x, mid - h / 2, widths[i] + 2 * repoChipPadX, h), repoChipRadius),
                WorkspaceTheme::hover());
            x += repoChipPadX;
        }
        if (piece.look == RepoPiece::Look::dirty) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(WorkspaceTheme::warn());
            painter.drawEllipse(QRectF(x, mid - repoDot / 2, repoDot, repoDot));
            x += repoDot + repoGap;
        }
        painter.setFont(font);
        painter.setPen(repoColor(piece.look));
        painter.drawText(QRectF(x, 0, widths[i] + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, piece.text);
        x += widths[i];
        if (piece.look == RepoPiece::Look::branch)
            x += repoChipPadX;
        if (x > width())
            break;
    }
}

AgentRepositoryLine::AgentRepositoryLine(Props props, QWidget *parent)
    : QWidget(parent)
{
    using namespace KitLayout;
    m_cloneMark = new CloneMark;
    m_cloneWords = new CloneWords;
    m_cloneWords->setFont(repoWords());
    KitText::setColor(m_cloneWords, &WorkspaceTheme::text3);
    // At most two lines of the clone's words.
    m_cloneWords->setMaximumHeight(QFontMetrics(repoWords()).lineSpacing() * 2);
    m_retry = new KitButton({ .title = u"Try again"_s,
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = [this] {
            if (m_props.model)
                m_props.model->retryClone(m_props.agent.id);
        } });
    m_dismiss = new KitButton({ .title = u"Dismiss"_s,
        .style = KitButton::Style::ghost,
        .size = KitButton::Size::sm,
        .action = [this] {
            if (m_props.model)
                m_props.model->dismissClone(m_props.agent.id);
        } });
    for (KitButton *button : { m_retry, m_dismiss })
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_clone = new QWidget;
    KitIdentity::setIdentifier(*m_clone, u"agent-page-clone"_s);
    KitLayout::Row({ Aligned { m_cloneMark, Qt::AlignVCenter }, Aligned { m_cloneWords, Qt::AlignVCenter },
                       Aligned { m_retry, Qt::AlignVCenter }, Aligned { m_dismiss, Qt::AlignVCenter }, Stretch {} },
        repoCloneSpacing)
        .attachTo(m_clone);

    m_button = new Button(*this);
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        setOpen(!m_props.open);
    });
    Column({ m_clone, Aligned { m_button, Qt::AlignLeft } }, repoLineSpacing).attachTo(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setProps(std::move(props));
}

AgentRepositoryLine::~AgentRepositoryLine()
{
    delete m_layer;
}

// Out of line: reading the guarded pointer needs the panel's whole type, which the header
// only names.
AgentRepositoriesPanel *AgentRepositoryLine::panel() const
{
    return m_panel;
}

QAbstractButton *AgentRepositoryLine::button() const
{
    return m_button;
}

void AgentRepositoryLine::setProps(Props props)
{
    const bool otherAgent = props.agent.id != m_props.agent.id;
    m_props = std::move(props);
    if (m_watched != m_props.model) {
        for (const QMetaObject::Connection &watch : std::as_const(m_watch))
            disconnect(watch);
        m_watch.clear();
        m_watched = m_props.model;
        if (m_watched) {
            m_watch.append(connect(m_watched, &PlatformModel::repositoriesChanged, this, &AgentRepositoryLine::refresh));
            m_watch.append(connect(m_watched, &PlatformModel::clonesChanged, this, &AgentRepositoryLine::refresh));
        }
    }
    if (otherAgent) {
        // Another agent's line: its popover and its read start afresh.
        m_props.open = false;
        m_refreshed.reset();
    }
    applyOpen();
    refresh();
    followHolder();
    if (onScreen())
        refreshRepositories();
}

void AgentRepositoryLine::followHolder()
{
    // The line hides itself while it has nothing to show, so it also hears its holder being
    // shown: a line without repositories yet must still ask for them.
    if (parentWidget() == m_holder)
        return;
    if (m_holder)
        m_holder->removeEventFilter(this);
    m_holder = parentWidget();
    if (m_holder)
        m_holder->installEventFilter(this);
}

bool AgentRepositoryLine::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange) {
        followHolder();
        refresh();
    }
    return handled;
}

bool AgentRepositoryLine::onScreen() const
{
    return isVisible() || (m_holder && m_holder->isVisible());
}

bool AgentRepositoryLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_holder && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            refreshRepositories();
        else if (event->type() == QEvent::Hide)
            m_refreshed.reset();
    }
    return QWidget::eventFilter(watched, event);
}

QList<PlatformWorkspaceRepository> AgentRepositoryLine::repositories() const
{
    if (!m_props.model)
        return {};
    return m_props.model->repositories().value(m_props.agent.id);
}

std::optional<PlatformWorkspaceRepository> AgentRepositoryLine::shown() const
{
    const std::optional<RepositoryLine::Shown> shown = RepositoryLine::shown(repositories());
    if (!shown)
        return std::nullopt;
    return shown->repository;
}

QStringList AgentRepositoryLine::words() const
{
    const std::optional<RepositoryLine::Shown> shown = RepositoryLine::shown(repositories());
    if (!shown)
        return {};
    QStringList made;
    for (const RepoPiece &piece : repoPieces(shown->repository, shown->others))
        made.append(piece.text);
    return made;
}

bool AgentRepositoryLine::empty() const
{
    const bool cloning = m_props.model && m_props.model->clones().contains(m_props.agent.id);
    return !cloning && repositories().isEmpty();
}

void AgentRepositoryLine::refresh()
{
    const std::optional<RepositoryClone> clone = m_props.model
        ? std::optional<RepositoryClone>(m_props.model->clones().value(m_props.agent.id))
        : std::nullopt;
    const bool cloning = m_props.model && m_props.model->clones().contains(m_props.agent.id);
    m_clone->setVisible(cloning);
    if (cloning) {
        const bool failed = cloneFailed(clone);
        const QString words = RepositoryClones::words(*clone, m_props.agent.state);
        m_cloneWords->setText(words);
        KitText::setColor(m_cloneWords, failed ? KitText::Token(&WorkspaceTheme::bad) : KitText::Token(&WorkspaceTheme::text3));
        static_cast<CloneMark *>(m_cloneMark)->setFailed(failed);
        m_retry->setVisible(failed);
        m_dismiss->setVisible(failed);
    }

    const QList<PlatformWorkspaceRepository> list = repositories();
    const std::optional<RepositoryLine::Shown> shown = RepositoryLine::shown(list);
    const QString sentence = shown ? RepositoryLine::sentence(shown->repository) : QString();
    m_button->setToolTip(PlainToolTip::of(sentence));
    KitIdentity::setLabel(*m_button, sentence);
    // No repository, no button: it takes no room and no clicks, and no popover can open.
    m_button->setVisible(shown.has_value());
    if (!shown && m_props.open)
        setOpen(false);
    if (m_panel)
        m_panel->setProps({ .agent = m_props.agent, .model = m_props.model, .repositories = list, .opener = m_props.opener });
    m_button->updateGeometry();
    m_button->update();
    // Nothing to show, no line: it takes no room in its holder.
    if (parentWidget())
        setVisible(cloning || shown.has_value());
    updateGeometry();
}

void AgentRepositoryLine::setOpen(bool open)
{
    if (open == m_props.open)
        return;
    m_props.open = open;
    applyOpen();
    // A copy: the owner may hand the line new props while it is told.
    const std::function<void(bool)> toggled = m_props.toggled;
    if (toggled)
        toggled(open);
}

void AgentRepositoryLine::applyOpen()
{
    const bool showing = m_layer != nullptr;
    const bool wanted = m_props.open && !repositories().isEmpty();
    if (showing == wanted)
        return;
    if (!wanted) {
        // Closed from inside the layer's own handlers too: hidden now, gone on the next turn.
        m_layer->hide();
        m_layer->deleteLater();
        m_layer = nullptr;
        m_panel = nullptr;
        return;
    }
    // A new panel each time: its running action and messages do not outlive the popover.
    m_panel = new AgentRepositoriesPanel(
        { .agent = m_props.agent, .model = m_props.model, .repositories = repositories(), .opener = m_props.opener });
    auto *card = new KitPopover({ .width = popoverWidth, .padding = popoverPadding }, m_panel);
    m_layer = new KitAnchoredLayer(*m_button, card, { .dismiss = [this] { setOpen(false); } });
}

void AgentRepositoryLine::refreshRepositories()
{
    if (!m_props.model || m_props.agent.id.isEmpty() || m_refreshed == m_props.agent.id)
        return;
    m_refreshed = m_props.agent.id;
    // The model stores what it reads and tells the line; nothing here waits on the answer,
    // so a line gone or moved on to another agent meanwhile is left untouched.
    QCoro::Task<void> reading = m_props.model->refreshRepositories(m_props.agent.id);
}

void AgentRepositoryLine::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        refreshRepositories();
}

void AgentRepositoryLine::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Shown again later, it reads again; hidden for want of anything to show inside a holder
    // on screen, it is still on screen.
    if (!event->spontaneous() && !onScreen())
        m_refreshed.reset();
}

} // namespace quenby
