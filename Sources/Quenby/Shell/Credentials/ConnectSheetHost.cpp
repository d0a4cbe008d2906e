/*
 * Pairs a ConnectModel with the ConnectSheet that draws it in one widget, and turns the sheet's
 * request to close into the presenter's callbacks. A presenter call first checks that both shared
 * models still exist, then gives AgentsSheetHost a factory that builds the host. The sheet's close
 * callback leads back to the host's close(), which reads the model's phase before calling out.
 * Teardown order matters: the sheet has to be deleted while the model is still alive.
 */
#include "Shell/Credentials/ConnectSheetHost.h"

#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Credentials/ConnectSheet.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"

#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ConnectSheetHost::ConnectSheetHost(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setObjectName(u"connect-sheet-host"_s);
    m_model
        = new ConnectModel(m_props.runtime, *m_props.platform, *m_props.thisMac, std::nullopt, m_props.services, this);
    m_sheet = new ConnectSheet(
        *m_model, [this] { close(); }, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_sheet);
    // The sheet's shadow band is the host's, so the overlay places the card itself.
    KitOutsetItem::reserve(*this, KitOutsetItem::margins(*m_sheet));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

// Left to the base class, the children would be deleted in the order they were made, the model
// before its sheet. The exchange nulls m_sheet before the delete begins, so a size hint asked for
// meanwhile gets an empty size.
ConnectSheetHost::~ConnectSheetHost()
{
    // The sheet goes first: going away, it cancels the model it draws.
    delete std::exchange(m_sheet, nullptr);
}

QSize ConnectSheetHost::sizeHint() const
{
    return m_sheet ? m_sheet->sizeHint() : QSize();
}

QSize ConnectSheetHost::minimumSizeHint() const
{
    return m_sheet ? m_sheet->minimumSizeHint() : QSize();
}

void ConnectSheetHost::close()
{
    // Read before anything goes: only a sheet closed once connected says so.
    const bool connected = m_model->flow().phase().value() == ConnectFlow::Phase::Case::done;
    // Copied out of m_props because either call may delete this host and its members with it. The
    // dismissal still has a function to run then, and nothing after these calls may touch a
    // member.
    const std::function<void()> onConnected = m_props.onConnected;
    const std::function<void()> dismiss = m_props.close;
    if (connected && onConnected)
        onConnected();
    if (dismiss)
        dismiss();
}

ConnectSheetHost::Presenter ConnectSheetHost::presenter(
    PlatformModel &platform, ThisMacModel &thisMac, ConnectModel::Services services)
{
    // The returned function can outlive both models, so it holds them weakly and answers null once
    // either is gone.
    const QPointer<PlatformModel> platformModel(&platform);
    const QPointer<ThisMacModel> thisMacModel(&thisMac);
    return [platformModel, thisMacModel, services](ConnectRuntime runtime, std::function<void()> connected,
               std::function<void()> close, QWidget *parent) -> QWidget * {
        if (!platformModel || !thisMacModel || !parent)
            return nullptr;
        PlatformModel *platform = platformModel.data();
        ThisMacModel *thisMac = thisMacModel.data();
        return AgentsSheetHost::agentsSheet(*parent, true, 0, true,
            [platform, thisMac, services, runtime, connected = std::move(connected), close = std::move(close)] {
                return new ConnectSheetHost({ .runtime = runtime,
                    .platform = platform,
                    .thisMac = thisMac,
                    .onConnected = connected,
                    .close = close,
                    .services = services });
            });
    };
}

ConnectSheetHost::Presenter ConnectSheetHost::overWindow(Presenter present)
{
    if (!present)
        return {};
    return [present = std::move(present)](ConnectRuntime runtime, std::function<void()> connected,
               std::function<void()> close, QWidget *parent) -> QWidget * {
        if (!parent)
            return nullptr;
        QWidget *sheet = present(runtime, std::move(connected), std::move(close), parent->window());
        // A sheet parented to another widget would not be deleted with the one that asked, so the
        // signal does it. Where the asking widget is itself the sheet's parent, ordinary child
        // deletion is enough. With the sheet as receiver, the connection ends if the sheet goes
        // first.
        if (sheet && sheet->parentWidget() != parent)
            QObject::connect(parent, &QObject::destroyed, sheet, &QObject::deleteLater);
        return sheet;
    };
}

} // namespace quenby
