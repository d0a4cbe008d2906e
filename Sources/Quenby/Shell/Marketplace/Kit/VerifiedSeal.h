#pragma once

#include <QString>
#include <QWidget>

namespace quenby {

// The seal beside a verified publisher's name, at the type size given, in the info colour;
// its tooltip and its name for assistive technology say "Verified publisher".
class VerifiedSeal final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // The type size the seal is drawn at, in points.
        qreal size = 12;
    };

    [[nodiscard]] static QString words();

    explicit VerifiedSeal(Props props, QWidget *parent = nullptr);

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
