#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace quenby {

class KitWrapText;

// The line of a move's steps at which the move stopped: a crossed badge in the failure
// colour, the step's title in that colour, an optional second line that wraps in full and an
// optional time at the row's end. No state and no actions; read out as one element.
class FailedStepRow final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        std::optional<QString> detail;
        std::optional<QString> time;
    };

    static constexpr int badge = 20;
    static constexpr int badgeColumn = 22;
    static constexpr int spacing = 10;
    static constexpr int ends = 8;

    explicit FailedStepRow(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QWidget *detailText() const;
    [[nodiscard]] QLabel *timeLabel() const { return m_time; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    KitWrapText *m_title = nullptr;
    KitWrapText *m_detail = nullptr;
    QLabel *m_time = nullptr;
};

} // namespace quenby
