#pragma once

#include <QString>
#include <QWidget>

namespace quenby {

// The picture of a person who has none: a 32-point disc in the elevated colour with one
// letter centred on it (12 points, semibold, in ink), "?" when nobody is known. Decoration:
// hidden from assistive technology, as the row beside it names the person.
class DefaultPicture final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString letter;
    };

    static constexpr int side = 32;
    static constexpr qreal fontSize = 12;

    explicit DefaultPicture(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
