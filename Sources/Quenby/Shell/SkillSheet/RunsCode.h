#pragma once

#include <QString>
#include <QWidget>

namespace quenby {

// The warning mark of a file or skill that carries code to run: "▷ Runs code" in the warning
// colour, always whole on one line however narrow its row.
class RunsCode final : public QWidget
{
    Q_OBJECT

public:
    [[nodiscard]] static QString words();

    explicit RunsCode(QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenby
