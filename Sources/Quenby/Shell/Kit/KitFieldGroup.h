#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

class KitFieldLabel;
class KitFieldNote;

// Gives any control the label line and the hint or error line of a field: a column, 6 points
// apart, of the label (only when there is one), the content and the note (the error before
// the hint). A content with a ring outside its edge keeps it: the group reserves the same
// band around itself and lays the content out by its frame.
class KitFieldGroup final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // No label line when empty.
        QString label;
        std::optional<QString> hint;
        std::optional<QString> error;
        bool optional = false;
    };

    // The group takes `content` as its child.
    KitFieldGroup(Props props, QWidget *content, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QWidget *content() const { return m_content; }
    [[nodiscard]] KitFieldLabel *labelLine() const { return m_label; }
    [[nodiscard]] KitFieldNote *note() const { return m_note; }

private:
    Props m_props;
    KitFieldLabel *m_label = nullptr;
    QWidget *m_content = nullptr;
    KitFieldNote *m_note = nullptr;
};

} // namespace quenby
