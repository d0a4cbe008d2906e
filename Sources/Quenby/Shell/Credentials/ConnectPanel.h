#pragma once

#include "Credentials/ConnectRuntime.h"
#include "Platform/PlatformCredential.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;

namespace quenby {

class ConnectRuntimeCard;

// The "Runtimes" panel of the credentials page: a header and one card per runtime that can be
// connected, each saying whether the account's credentials already connect it. The cards sit
// in the first layout that fits: three full cards in a row, three compact cards in a row, or
// the full cards stacked. It keeps no state of its own: each new list of credentials is read
// again for the cards.
class ConnectPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<PlatformCredential> credentials;
        std::function<void(ConnectRuntime)> connect;
    };

    // The card layouts, in the order they are tried.
    enum class Form { row, compactRow, stacked };

    static constexpr int spacing = 10;
    static constexpr int rowSpacing = 12;
    static constexpr int stackSpacing = 8;

    explicit ConnectPanel(Props props, QWidget *parent = nullptr);

    // Tells each card whether its runtime is connected now; a card whose answer is the same
    // is left alone.
    void setProps(Props props);

    // The layout the cards take at `width`, and the one they have now.
    [[nodiscard]] Form fitting(int width) const;
    [[nodiscard]] Form form() const { return m_form; }
    [[nodiscard]] ConnectRuntimeCard *card(ConnectRuntime runtime) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] int headHeight(int width) const;
    [[nodiscard]] int cardsHeight(Form form) const;
    void place();

    Props m_props;
    std::array<ConnectRuntimeCard *, 3> m_cards {};
    QLabel *m_title = nullptr;
    QLabel *m_detail = nullptr;
    Form m_form = Form::row;
};

} // namespace quenby
