#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace quenby {

// The label line over a field or any control: the name in semibold ink and, for a value that
// may be left empty, the word "Optional" after it in the muted colour, 6 points apart.
class KitFieldLabel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        bool optional = false;
    };

    static constexpr int spacing = 6;

    explicit KitFieldLabel(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QLabel *textLabel() const { return m_text; }
    [[nodiscard]] QLabel *optionalLabel() const { return m_optional; }

private:
    Props m_props;
    QLabel *m_text = nullptr;
    QLabel *m_optional = nullptr;
};

} // namespace quenby
