#pragma once

#include "Support/Failure.h"

#include <QString>

namespace quenby {

// How a wait for a new pod ends when the pod neither ran nor failed: the wait gave up while
// it was still starting, or it was stopped before it finished. Carries the project's name.
class CloudBringUpEnded final : public Failure
{
public:
    enum class Kind { stopped, stillStarting };

    CloudBringUpEnded(Kind kind, QString project);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &project() const { return m_project; }

    // "pod_stopped" or "pod_still_starting".
    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

    friend bool operator==(const CloudBringUpEnded &a, const CloudBringUpEnded &b)
    {
        return a.m_kind == b.m_kind && a.m_project == b.m_project;
    }

private:
    Kind m_kind;
    QString m_project;
};

} // namespace quenby
