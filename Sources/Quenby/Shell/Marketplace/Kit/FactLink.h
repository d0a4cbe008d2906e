#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QUrl>

#include <optional>

namespace quenby {

class LinkOpener;

// A fact's value that links out: the title and " ↗" in the accent colour. Only a web address
// (http or https, any letter case, with a host) opens, through the link opener, in the
// person's browser, and shows as its tip; anything else (a mail or file address, an address
// without a scheme, none at all) leaves the link disabled with no tip.
class FactLink final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        std::optional<QUrl> given;
        // The desktop's opener when not given.
        const LinkOpener *opener = nullptr;
        // The facts' own face when not given.
        std::optional<QFont> font = std::nullopt;
        // Whether the pointer over it turns it the hover accent.
        bool hoverTint = true;
    };

    explicit FactLink(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Whether `given` is an address the link opens.
    [[nodiscard]] static bool openable(const std::optional<QUrl> &given);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void open() const;

    Props m_props;
};

} // namespace quenby
