#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QPlainTextEdit;

namespace quenby {

// "Setup output": a disclosure whose body is what a failed setup step printed, in Geist Mono
// 11, read-only but selectable and copyable, filling the width. Long output scrolls inside a
// box of at most `tallestLines` lines; lines are kept as printed (no wrapping), as in the
// terminal the step ran in. The output is the agent machine's own text: it is shown as plain
// text, never read as markup.
class SetupOutputDisclosure final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString output;
        QString title = QStringLiteral("Setup output");
        // Unfolded: the output shows under the title.
        bool open = false;
        // Asked for the other state when the person clicks the title; the owner keeps it.
        std::function<void(bool)> toggle;
    };

    static constexpr int tallestLines = 14;
    static constexpr int spacing = 6;
    static constexpr int inset = 8;

    explicit SetupOutputDisclosure(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QAbstractButton *titleButton() const { return m_title; }
    [[nodiscard]] QPlainTextEdit *outputView() const { return m_view; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    Props m_props;
    QAbstractButton *m_title = nullptr;
    QPlainTextEdit *m_view = nullptr;
    // The widest line of the output, in pixels.
    int m_widest = 0;
};

} // namespace quenby
