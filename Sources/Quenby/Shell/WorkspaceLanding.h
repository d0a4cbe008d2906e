#pragma once

#include <QWidget>

#include <functional>

namespace quenby {

class AppUpdater;
class LarkwellAccount;

// What the workspace window shows until its pages are in place: the product's name, the
// account panel, from which a person signs in, sees the plan, sends feedback or logs out, and
// the update pill while an update is offered.
class WorkspaceLanding final : public QWidget
{
    Q_OBJECT

public:
    WorkspaceLanding(LarkwellAccount &account, AppUpdater *updates, std::function<void()> openSettings,
        std::function<void()> openFeedback, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenby
