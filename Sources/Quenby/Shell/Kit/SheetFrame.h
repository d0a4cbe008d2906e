#pragma once

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

namespace quenby {

class BlurredShadow;
class FitOrScroll;

// The frame of a sheet: an optional head row over a strong rule, the body, which scrolls
// only when the sheet cannot show it whole, and an optional footer band on the sidebar fill
// under a strong rule; on the page background with corners of 20, a full-strength outline
// and the popover shadow, which falls in a band around the frame (KitOutsetItem). With a
// width the sheet is exactly that wide; without one it takes its content's width. The head
// and footer stay put while the body scrolls.
class SheetFrame final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int band = 26;
    static constexpr qreal radius = 20;

    struct Props
    {
        std::optional<qreal> width;
    };

    // Empty `head` or `footer` lists leave that part out.
    SheetFrame(Props props, const QList<QWidget *> &head, QWidget *content, const QList<QWidget *> &footer,
        QWidget *parent = nullptr);
    ~SheetFrame() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QWidget *headRow() const { return m_head; }
    [[nodiscard]] FitOrScroll *body() const { return m_body; }
    [[nodiscard]] QWidget *footerRow() const { return m_footer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Footer;

    Props m_props;
    QWidget *m_head = nullptr;
    FitOrScroll *m_body = nullptr;
    QWidget *m_footer = nullptr;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
