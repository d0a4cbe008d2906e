#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace quenby {

// "--check-profile-typing FILE": types into the profile editor and the team editor of the
// real window, as key events queued all at once, and reports how long a key takes to land
// (beside a bare text area outside any model), whether the typed text reaches the profile
// being edited and the saved team, and how long a new profile takes to open and to switch its
// runtime. The timings are notes; only the checks decide. Everything runs over sample models:
// nothing reaches the platform.
namespace ProfileTypingCheck {

// Queues a press and a release of each character of `text` for `target`, then pumps the event
// loop until `landed` holds (30 s at most) and 0.05 s more; answers the milliseconds a key
// took, the settle left out.
[[nodiscard]] double time(QWidget &target, const QString &text, const std::function<bool()> &landed);

struct Inputs
{
    // The profile the editor opens; empty leaves the page without an editor.
    QString open = QStringLiteral("backend");
};

// Runs the check, writes its report to `report` and answers its verdict; a report that cannot
// be written changes nothing of the answer.
bool run(const QString &report, const Inputs &inputs = {});

} // namespace ProfileTypingCheck
} // namespace quenby
