#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <memory>

namespace quenby {

class KitFade;

// The preview bar's Back button: the kit's icon-button look (a 26-point square, the glyph in
// the secondary colour, the hover and press washes, 40 % when disabled) holding the
// right-pointing chevron mirrored about its centre, since the kit has no left one. The label
// is its tooltip and spoken name. Its focus ring lies outside the square: it joins layouts
// through KitOutsetItem (or KitLayout).
class AgentWebBackButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString label;
        std::function<void()> action;
    };

    static constexpr qreal side = 26;
    static constexpr qreal glyphSize = 13;

    explicit AgentWebBackButton(Props props, QWidget *parent = nullptr);
    ~AgentWebBackButton() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] bool hovering() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    Props m_props;
    std::unique_ptr<KitFade> m_hover;
};

} // namespace quenby
