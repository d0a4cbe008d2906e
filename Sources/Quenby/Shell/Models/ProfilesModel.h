#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// What the window asks of the profiles editor: which profile it shows and which part of the
// editor to scroll to. The profiles pages read and edit the profile's document; until they
// are in place, opening a profile selects it. Main thread only; signals fire only on a real
// change.
class ProfilesModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] const std::optional<QString> &selected() const { return m_selected; }
    void setSelected(std::optional<QString> profile);
    [[nodiscard]] const std::optional<QString> &reveal() const { return m_reveal; }
    void setReveal(std::optional<QString> part);

    // Opens the profile for editing and selects it; failures are the profiles page's to show.
    [[nodiscard]] virtual QCoro::Task<void> open(QString profile);

Q_SIGNALS:
    void selectedChanged();
    void revealChanged();

private:
    std::optional<QString> m_selected;
    std::optional<QString> m_reveal;
};

} // namespace quenby
