#pragma once

#include <QLabel>
#include <QString>

#include <optional>

namespace quenby {

// The line under a field or a group of controls: the error when there is one, in the error
// colour, otherwise the hint, muted; hidden when there is neither. It wraps onto as many lines
// as it needs within the column's width.
class KitFieldNote final : public QLabel
{
    Q_OBJECT

public:
    explicit KitFieldNote(QWidget *parent = nullptr);

    void setNote(const std::optional<QString> &hint, const std::optional<QString> &error);
    [[nodiscard]] bool showsError() const { return m_error; }

private:
    bool m_error = false;
};

} // namespace quenby
