#include "AgentRepositoryLine.h"

#include "Files/RepositoryLine.h"
#include "Shell/Agent/PlainToolTip.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Models/PlatformModel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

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

} // namespace

AgentRepositoryLine::AgentRepositoryLine(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*this, u"agent-page-repository"_s);
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_props.open = !m_props.open;
        // A copy: the owner may hand the line new props while it is told.
        const std::function<void(bool)> toggled = m_props.toggled;
        if (toggled)
            toggled(m_props.open);
    });
    setProps(std::move(props));
}

AgentRepositoryLine::~AgentRepositoryLine() = default;

void AgentRepositoryLine::setProps(Props props)
{
    m_props = std::move(props);
    if (m_watched != m_props.model) {
        disconnect(m_watch);
        m_watched = m_props.model;
        if (m_watched)
            m_watch = connect(m_watched, &PlatformModel::repositoriesChanged, this, &AgentRepositoryLine::refresh);
    }
    refresh();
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

void AgentRepositoryLine::refresh()
{
    const std::optional<RepositoryLine::Shown> shown = RepositoryLine::shown(repositories());
    const QString sentence = shown ? RepositoryLine::sentence(shown->repository) : QString();
    setToolTip(PlainToolTip::of(sentence));
    setAccessibleName(sentence);
    // No repository, no line: it takes no room and no clicks.
    if (parentWidget())
        setVisible(shown.has_value());
    updateGeometry();
    update();
}

QSize AgentRepositoryLine::sizeHint() const
{
    const std::optional<RepositoryLine::Shown> shown = RepositoryLine::shown(repositories());
    if (!shown)
        return QSize(0, 0);
    return QSize(int(std::ceil(repoNatural(repoPieces(shown->repository, shown->others)))), int(repoLineHeight));
}

QSize AgentRepositoryLine::minimumSizeHint() const
{
    return QSize(int(repoMarkSize + 2 * (repoGap + repoLeastText) + 2 * repoChipPadX), int(repoLineHeight));
}

void AgentRepositoryLine::paintEvent(QPaintEvent *)
{
    const std::optional<RepositoryLine::Shown> shown = RepositoryLine::shown(repositories());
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

} // namespace quenby
