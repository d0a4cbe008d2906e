#pragma once

#include <QStringList>
#include <QWidget>

namespace quenby {

// A still picture of terminal lines, where no live terminal may run (renders and sample
// pages): it starts nothing. Command lines (those that start with "$") draw at full ink, the
// program's output a little lighter, top to bottom on the workspace background.
class AgentStillTerminal final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QStringList lines; // top to bottom; equal lines are allowed
        bool framed = false; // the picture is a tab's whole content: wider margins
    };

    static constexpr qreal outputOpacity = 0.78;

    explicit AgentStillTerminal(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The opacity a line draws at.
    [[nodiscard]] static qreal opacity(const QString &line);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QMargins margins() const;

    Props m_props;
};

} // namespace quenby
