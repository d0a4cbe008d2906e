#pragma once

#include "Feedback/FeedbackRequest.h"

#include <QPointer>

class QWidget;

namespace quenby {

class LarkwellAccount;

// Owns the one Send Feedback window: a choice of report kind, the message and a Send
// button that uploads through the account.
class FeedbackWindowController
{
public:
    // Reports go through `account`.
    explicit FeedbackWindowController(LarkwellAccount &account);
    ~FeedbackWindowController();

    FeedbackWindowController(const FeedbackWindowController &) = delete;
    FeedbackWindowController &operator=(const FeedbackWindowController &) = delete;

    // The controller of this process, bound to the shared account.
    static FeedbackWindowController &shared();

    // Brings the Send Feedback window to the front, making it (520 by 460, centred, for a
    // report of `kind`) when there is none.
    void show(FeedbackKind kind = FeedbackKind::problem);

    // The window while it exists.
    [[nodiscard]] QWidget *window() const { return m_window.data(); }

private:
    LarkwellAccount &m_account;
    QPointer<QWidget> m_window;
};

} // namespace quenby
