#pragma once

#include <QString>
#include <QWidget>

namespace quenby {

// A small capsule label in the colours of a tone: "New", "Ready", a state, a count of
// things. It keeps its own size; it is never stretched or cut.
class KitBadge final : public QWidget
{
    Q_OBJECT

public:
    enum class Tone { plain, ok, warn, bad, info, soft, moving, cloud, local, tag, strike };

    struct Props
    {
        QString text;
        Tone tone = Tone::plain;
    };

    explicit KitBadge(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The label as drawn: an all-capitals text loses its shout ("NEW" shows as "New").
    [[nodiscard]] QString shownText() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QFont labelFont() const;

    Props m_props;
};

} // namespace quenby
