#include "Shell/Board/BoardAddSlot.h"

#include "Shell/Board/BoardAddButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Whether two panels would list the same rows; the callbacks do not count.
bool sameRows(const BoardAddPanel::Props &a, const BoardAddPanel::Props &b)
{
    if (a.profiles != b.profiles || a.notOnABoard != b.notOnABoard || a.team.has_value() != b.team.has_value())
        return false;
    return !a.team || (a.team->connecting == b.team->connecting && a.team->teams == b.team->teams);
}

} // namespace

BoardAddSlot::BoardAddSlot(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"board-add-slot"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Sized by the canvas's overlays to the content's hint, and no taller than the room above
    // the zoom bar, where the panel's list scrolls.
    column->setSizeConstraint(QLayout::SetMinAndMaxSize);
    build();
}

BoardAddSlot::~BoardAddSlot() = default;

void BoardAddSlot::setProps(Props props)
{
    const bool rebuild = props.open != m_props.open || (props.open && !sameRows(props.panel, m_props.panel));
    m_props = std::move(props);
    if (rebuild)
        build();
}

void BoardAddSlot::build()
{
    // The old piece may be the one whose click brought us here: it goes once the click is over.
    for (QWidget *old : { static_cast<QWidget *>(std::exchange(m_panel, nullptr)),
             static_cast<QWidget *>(std::exchange(m_button, nullptr)) }) {
        if (!old)
            continue;
        layout()->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    // The callbacks read the props at the click, so a later refresh never leaves stale ones.
    QWidget *made = nullptr;
    if (m_props.open) {
        BoardAddPanel::Props panel = m_props.panel;
        panel.newAgent = [this](const std::optional<QString> &profile) {
            const auto call = m_props.panel.newAgent;
            if (call)
                call(profile);
        };
        panel.bring = [this](const PlatformAgent &agent) {
            const auto call = m_props.panel.bring;
            if (call)
                call(agent);
        };
        panel.close = [this] {
            const auto call = m_props.panel.close;
            if (call)
                call();
        };
        if (panel.team) {
            panel.team->setConnecting = [this](bool on) {
                const auto call = m_props.panel.team ? m_props.panel.team->setConnecting : nullptr;
                if (call)
                    call(on);
            };
            panel.team->saveAsTeam = [this] {
                const auto call = m_props.panel.team ? m_props.panel.team->saveAsTeam : nullptr;
                if (call)
                    call();
            };
            panel.team->add = [this](const PlatformTeam &team) {
                const auto call = m_props.panel.team ? m_props.panel.team->add : nullptr;
                if (call)
                    call(team);
            };
        }
        made = m_panel = new BoardAddPanel(std::move(panel), this);
    } else {
        made = m_button = new BoardAddButton({ .action =
                                                     [this] {
                                                         const auto call = m_props.add;
                                                         if (call)
                                                             call();
                                                     } },
            this);
    }
    layout()->addWidget(made);
    // The piece's shadow band is the slot's own: whoever places the slot sees the same frame.
    KitOutsetItem::reserve(*this, KitOutsetItem::margins(*made));
    made->show();
    adjustSize();
}

} // namespace quenby
