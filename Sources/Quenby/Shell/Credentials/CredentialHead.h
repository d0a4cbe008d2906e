#pragma once

#include <QWidget>

#include <array>

namespace quenby {

// The column head of the credentials table: "Credential", "Kind", "Kept in", "Used by" and a
// blank trailing column, 32 tall on the head surface over a rule. The columns' widths are
// worked out here for the head and every row alike, so they always line up. The table is never
// narrower than all five need: in a narrow list it keeps that width and scrolls sideways, the
// head with its rows.
class CredentialHead final : public QWidget
{
    Q_OBJECT

public:
    // A column's leading edge and width, in the row's coordinates.
    struct Column
    {
        int x = 0;
        int width = 0;

        friend bool operator==(const Column &, const Column &) = default;
    };
    enum Cell { credential, kind, kept, usedBy, trailing };

    static constexpr int headHeight = 32;
    static constexpr int minimumCredentialWidth = 220;
    static constexpr int kindWidth = 88;
    static constexpr int keptWidth = 150;
    static constexpr int trailingWidth = 212;
    static constexpr int leading = 14;
    // The least the used-by column keeps beside the others, so its first chip still reads.
    static constexpr int leastUsersWidth = 100;

    explicit CredentialHead(QWidget *parent = nullptr);

    // The five columns across `width`: the fixed three keep their widths, the two flexible
    // ones share the rest, the credential column never narrower than 220.
    [[nodiscard]] static std::array<Column, 5> columns(int width);
    // The narrowest the table is laid out: every column at its least (770). A narrower list
    // scrolls it sideways.
    [[nodiscard]] static constexpr int minimumTableWidth()
    {
        return minimumCredentialWidth + kindWidth + keptWidth + leastUsersWidth + trailingWidth;
    }

    // The captions as drawn.
    [[nodiscard]] static std::array<QString, 4> captions();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenby
