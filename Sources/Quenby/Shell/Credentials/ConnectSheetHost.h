#pragma once

#include "Credentials/ConnectRuntime.h"
#include "Shell/Credentials/ConnectModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace quenby {

class ConnectSheet;
class PlatformModel;
class ThisMacModel;

// The connect sheet as it is presented: it owns the one connect model of the presented sheet
// (made when the host is made, for its runtime, and kept for as long as the sheet lives) and
// decides what closing means. Closing after a successful connect, through "Done" or the head's
// close button, tells the presenter once (`onConnected`) before the sheet goes; closing in any
// other phase does not.
//
// `presenter` makes the connect sheets of the pages that offer one (the agent conversation,
// the launch sheet, the guided tour): each call lays a fresh host, in the kit's sheet overlay
// (AgentsSheetHost, centred), over the widget it is given; the caller owns what it answers and
// deletes it to dismiss the sheet, which cancels whatever still runs.
class ConnectSheetHost final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ConnectRuntime runtime = ConnectRuntime::claude;
        PlatformModel *platform = nullptr;
        ThisMacModel *thisMac = nullptr;
        std::function<void()> onConnected;
        // Dismisses the sheet.
        std::function<void()> close;
        ConnectModel::Services services;
    };

    // A runtime's connect sheet over `parent`: `connected` once a connect succeeded and the sheet
    // is closing, `close` when the sheet asks to go.
    using Presenter = std::function<QWidget *(
        ConnectRuntime runtime, std::function<void()> connected, std::function<void()> close, QWidget *parent)>;

    explicit ConnectSheetHost(Props props, QWidget *parent = nullptr);
    ~ConnectSheetHost() override;

    [[nodiscard]] ConnectModel &model() const { return *m_model; }
    [[nodiscard]] ConnectSheet *sheet() const { return m_sheet; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // The presenter over the window's shared models.
    [[nodiscard]] static Presenter presenter(
        PlatformModel &platform, ThisMacModel &thisMac, ConnectModel::Services services = {});
    // `present` laying the sheet over the whole window of the widget that asks for it (a sheet
    // itself, too small to hold another), and deleting it when that widget goes. Empty stays
    // empty.
    [[nodiscard]] static Presenter overWindow(Presenter present);

private:
    void close();

    Props m_props;
    ConnectModel *m_model = nullptr;
    ConnectSheet *m_sheet = nullptr;
};

} // namespace quenby
