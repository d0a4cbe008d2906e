#include "Shell/ThisMac/ThisMacCommandRow.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Agent/AgentTile.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Library/LibraryState.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

LibraryState::Tone commandRowTone(HostCommands::Tone tone)
{
    return tone == HostCommands::Tone::allowed ? LibraryState::Tone::ok : LibraryState::Tone::none;
}

} // namespace

ThisMacCommandRow::ThisMacCommandRow(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tile = new AgentTile({ .name = m_props.row.name, .size = tileSize, .face = m_props.face }, this);
    m_name = new LibraryLine({ .text = m_props.row.name,
                                 .font = WorkspaceFont::font(13, QFont::DemiBold),
                                 .color = &WorkspaceTheme::ink,
                                 .truncation = Qt::ElideMiddle },
        this);
    apply(m_props);
}

ThisMacCommandRow::~ThisMacCommandRow() = default;

void ThisMacCommandRow::setProps(Props props)
{
    Props before = std::move(m_props);
    m_props = std::move(props);
    if (!m_props.answer)
        m_props.answer = before.answer;
    apply(before);
}

QString ThisMacCommandRow::buttonIdentifier(HostCommands::Action action, const QString &id)
{
    return u"this-mac-commands-"_s + (action == HostCommands::Action::allow ? u"allow"_s : u"stop"_s) + u'-' + id;
}

qreal ThisMacCommandRow::tileOpacity() const
{
    const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_tile->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void ThisMacCommandRow::apply(const Props &before)
{
    const std::optional<QSize> was = std::exchange(m_hint, std::nullopt);
    const HostCommands::Row &row = m_props.row;
    if (m_tile->props().name != row.name || m_tile->props().face != m_props.face)
        m_tile->setProps({ .name = row.name, .size = tileSize, .face = m_props.face });
    // The whole tile at half strength (its eyes over its tint, as one picture), not each of
    // its parts.
    if (!row.known && !m_tile->graphicsEffect()) {
        auto *faded = new QGraphicsOpacityEffect(m_tile);
        faded->setOpacity(unknownOpacity);
        m_tile->setGraphicsEffect(faded);
    } else if (row.known && m_tile->graphicsEffect()) {
        m_tile->setGraphicsEffect(nullptr);
    }
    if (m_name->props().text != row.name)
        m_name->setText(row.name);

    if (!m_state || before.row.words != row.words || before.row.tone != row.tone) {
        delete m_state;
        m_state = new LibraryState(row.words, commandRowTone(row.tone), this);
        m_state->show();
    }

    if (m_buttons.isEmpty() || before.row.actions != row.actions || before.row.id != row.id) {
        // The answer of a press may come back at once and change this row while the pressed
        // button is still handling its click: the old buttons go once that is over.
        for (KitButton *old : std::as_const(m_buttons)) {
            old->hide();
            old->setObjectName(QString());
            old->deleteLater();
        }
        m_buttons.clear();
        for (const HostCommands::Action action : row.actions) {
            auto *button = new KitButton({ .title = HostCommands::rawValue(action),
                                             .style = KitButton::Style::outline,
                                             .size = KitButton::Size::sm,
                                             .action =
                                                 [this, action] {
                                                     // Copies: the answer may replace this row.
                                                     const auto answer = m_props.answer;
                                                     const QString id = m_props.row.id;
                                                     if (answer)
                                                         answer(id, action);
                                                 } },
                this);
            KitIdentity::setIdentifier(*button, buttonIdentifier(action, row.id));
            button->show();
            m_buttons.append(button);
        }
    }
    place();
    // The table places its rows by their heights: it is told only when this one's changed.
    if (was && sizeHint().height() != was->height())
        updateGeometry();
}

QSize ThisMacCommandRow::sizeHint() const
{
    // Measured once per change: a table of thousands of rows asks at every layout.
    if (!m_hint)
        m_hint = measure();
    return *m_hint;
}

QSize ThisMacCommandRow::measure() const
{
    int wide = padding * 2 + tileSize + gap + m_name->sizeHint().width();
    int tall = std::max(tileSize, m_name->sizeHint().height());
    if (m_state) {
        wide += gap + m_state->sizeHint().width();
        tall = std::max(tall, m_state->sizeHint().height());
    }
    for (const KitButton *button : m_buttons) {
        const QSize frame = button->sizeHint().shrunkBy(KitOutsetItem::margins(*button));
        wide += gap + frame.width();
        tall = std::max(tall, frame.height());
    }
    return QSize(wide, std::max(minimumHeight, tall + 1));
}

QSize ThisMacCommandRow::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void ThisMacCommandRow::resizeEvent(QResizeEvent *)
{
    place();
}

void ThisMacCommandRow::place()
{
    // The rule takes the last point; the cells are centred in what lies above it.
    const int mid = (height() - 1) / 2;
    // From the trailing edge: the buttons, then the state, each at its own size.
    int right = width() - padding;
    for (auto it = m_buttons.crbegin(); it != m_buttons.crend(); ++it) {
        KitButton *button = *it;
        const QMargins band = KitOutsetItem::margins(*button);
        const QSize frame = button->sizeHint().shrunkBy(band);
        right -= frame.width();
        button->setGeometry(QRect(QPoint(right, mid - frame.height() / 2), frame).marginsAdded(band));
        right -= gap;
    }
    if (m_state) {
        const QSize state = m_state->sizeHint();
        right -= state.width();
        m_state->setGeometry(right, mid - state.height() / 2, state.width(), state.height());
        right -= gap;
    }
    m_tile->move(padding, mid - tileSize / 2);
    const int nameX = padding + tileSize + gap;
    const int nameHeight = m_name->sizeHint().height();
    m_name->setGeometry(nameX, mid - nameHeight / 2, std::max(0, right - nameX), nameHeight);
}

void ThisMacCommandRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The dashed rule between rows: the kit draws every rule as the same solid line.
    QPen pen(WorkspaceTheme::line(), 1);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

} // namespace quenby
