#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace quenby {

class CreditsBanner;
class KitBanner;
class LarkwellAccount;

// The rows over a board's canvas: five independent message banners, in this order, the
// lines' notice, the lines' failure, the lines' partial save, the board's failure and the
// conversations still waiting to open, each
// with an "OK" that dismisses it, then the credits banner while the board's agents use the
// cloud's credits. A row shows only while it has something to say; with none the column takes
// no height.
class BoardPageBanners final : public QWidget
{
    Q_OBJECT

public:
    enum class Row { notice, lineFailure, partly, boardFailure, opening };

    struct Message
    {
        std::optional<QString> text;
        std::function<void()> ok;
    };

    struct Props
    {
        // In the order of Row.
        std::array<Message, 5> messages;
        bool usesCredits = false;
        LarkwellAccount *account = nullptr;
        std::optional<QDateTime> now;
    };

    static constexpr int leading = 23;
    static constexpr int trailing = 14;
    static constexpr int top = 10;
    static constexpr qreal textSize = 12.5;

    explicit BoardPageBanners(Props props, QWidget *parent = nullptr);
    ~BoardPageBanners() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The banner of a row; null while the row is hidden.
    [[nodiscard]] KitBanner *banner(Row row) const;
    [[nodiscard]] CreditsBanner *credits() const { return m_credits; }
    // The message banners shown, top to bottom.
    [[nodiscard]] QList<KitBanner *> shown() const;

private:
    void apply();

    Props m_props;
    std::array<QWidget *, 5> m_rows {};
    std::array<KitBanner *, 5> m_banners {};
    QWidget *m_creditsRow = nullptr;
    CreditsBanner *m_credits = nullptr;
};

} // namespace quenby
