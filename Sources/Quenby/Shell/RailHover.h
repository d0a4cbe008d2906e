#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace quenby {

// The label of the sidebar item under the pointer (its name, a detail line, a key hint), as
// the window renders stage it. Main thread only.
class RailHover final : public QObject
{
    Q_OBJECT

public:
    struct Label
    {
        QString id;
        QString name;
        std::optional<QString> detail;
        std::optional<QString> key;

        friend bool operator==(const Label &, const Label &) = default;
    };

    using QObject::QObject;

    [[nodiscard]] const std::optional<Label> &shown() const { return m_shown; }
    // Shows the label; the same label again changes nothing.
    void show(Label label);

Q_SIGNALS:
    void shownChanged();

private:
    std::optional<Label> m_shown;
};

} // namespace quenby
