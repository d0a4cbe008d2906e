#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace quenby {

// The process-wide state of the credentials page: the credential shown in detail and whether
// the add form is open. It outlives the page, so a command can open the form before the page
// is built. Main thread only; signals fire only on a real change.
class CredentialsPageModel final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] static CredentialsPageModel &shared();

    [[nodiscard]] const std::optional<QString> &opened() const { return m_opened; }
    void setOpened(std::optional<QString> credential);
    [[nodiscard]] bool creating() const { return m_creating; }
    void setCreating(bool creating);

Q_SIGNALS:
    void openedChanged();
    void creatingChanged();

private:
    std::optional<QString> m_opened;
    bool m_creating = false;
};

} // namespace quenby
