#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QString>
#include <QWidget>

#include <optional>

class QPlainTextEdit;

namespace quenby {

class KitFieldLabel;
class KitFieldNote;

// The kit's labelled multi-line text field over a text the page owns. The box grows with its
// text (22 points plus 20 a row, a row being up to 92 characters of a line) from `minHeight`
// up, shows the placeholder while the text is empty, and draws its border red with an error,
// darker and ringed while it has keyboard focus. Return inserts a line break.

class KitTextArea final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // No label row when empty.
        QString label;
        KitBinding<QString> text;
        QString placeholder;
        std::optional<QString> hint;
        // Takes the hint's place and turns the border red.
        std::optional<QString> error;
        bool optional = false;
        // The fixed-pitch font instead of the text font.
        bool mono = false;
        qreal minHeight = 0;
    };

    explicit KitTextArea(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    // Shows the bound text anew when it changed elsewhere.
    void refresh();

    // The box's height for `text`, never under `minHeight`.
    [[nodiscard]] static qreal boxHeight(const QString &text, qreal minHeight);

    // The editor inside the box.
    [[nodiscard]] QPlainTextEdit *editor() const { return m_editor; }
    [[nodiscard]] bool focused() const;
    [[nodiscard]] KitFieldLabel *labelLine() const { return m_label; }
    [[nodiscard]] KitFieldNote *note() const { return m_note; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyFonts();
    void layOut();

    Props m_props;
    KitFieldLabel *m_label = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    KitFieldNote *m_note = nullptr;
    bool m_writing = false;
};

} // namespace quenby
