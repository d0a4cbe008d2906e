#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace quenby {

class KitBanner;

// A note under settings rows: a plain sentence in the third text colour, or, as a warning,
// a warning banner with its lead, 4 points clear of what is above and below it.
class SettingsNote final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        bool warning = false;
        // Shown only in the warning form.
        std::optional<QString> lead;
    };

    explicit SettingsNote(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QLabel *plainText() const { return m_plain; }
    [[nodiscard]] KitBanner *banner() const { return m_banner; }

    static constexpr int bannerInset = 4;

private:
    Props m_props;
    QLabel *m_plain = nullptr;
    KitBanner *m_banner = nullptr;
};

} // namespace quenby
