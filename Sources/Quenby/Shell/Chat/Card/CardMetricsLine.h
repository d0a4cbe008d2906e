#pragma once

#include "Shell/Chat/ConversationStyle.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

class ChatStyledText;
class KitWrapText;

// One form of a card's metrics header: the running model's name, then " · " and the
// metrics row in digits of equal width, both in the quiet secondary colour, pressed to the
// trailing edge. The name keeps its full width unless the form is the cut one, where it is
// the part that gives way; the row always keeps its own.
class CardMetricsLine final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::optional<QString> model;
        std::optional<QString> row;
        bool cut = false;
        ConversationStyle style;

        friend bool operator==(const Props &, const Props &) = default;
    };

    explicit CardMetricsLine(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The row's words as drawn after the name: " · " before it when a name is shown.
    [[nodiscard]] static QString rowText(const std::optional<QString> &model, const QString &row);
    // The width both take at full length.
    [[nodiscard]] int idealWidth() const;
    // The same for other words, in this line's style.
    [[nodiscard]] int idealWidth(const std::optional<QString> &model, const std::optional<QString> &row) const;

    // Null while not shown.
    [[nodiscard]] ChatStyledText *modelText() const;
    [[nodiscard]] KitWrapText *rowLabel() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

private:
    void apply();

    Props m_props;
    ChatStyledText *m_model = nullptr;
    KitWrapText *m_row = nullptr;
};

} // namespace quenby
