#pragma once

#include <QWidget>

#include <array>

namespace quenby {

// The column head of the credentials table: "Credential", "Kind", "Kept in", "Used by" and a
// blank trailing column, 32 tall on the head surface over a rule. The columns' widths are
// worked out here for the head and every row alike, so they always line up. A table too
// narrow for all five folds Kind, then Kept in (the side panel says both), so the names, the
// users and each row's status and "•••" stay in view.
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
    // The least the used-by column keeps while it shares the table: a chip of a few readable
    // letters and the count of the others.
    static constexpr int leastUsersWidth = 100;
    // The least the credential column keeps once Kept in has folded too.
    static constexpr int narrowCredentialWidth = 200;

    explicit CredentialHead(QWidget *parent = nullptr);

    // The five columns across `width`: the fixed ones keep their widths, the two flexible
    // ones share the rest, the credential column never narrower than 220 and the users never
    // narrower than 100. Narrower than all five need, Kind folds to nothing, and then Kept in,
    // the credential column then keeping 200.
    [[nodiscard]] static std::array<Column, 5> columns(int width);
    // The narrowest table that shows every column.
    [[nodiscard]] static constexpr int minimumTableWidth()
    {
        return minimumCredentialWidth + kindWidth + keptWidth + leastUsersWidth + trailingWidth;
    }
    // The narrowest table there is: Kind and Kept in folded; narrower, the table scrolls.
    [[nodiscard]] static constexpr int narrowestTableWidth()
    {
        return narrowCredentialWidth + leastUsersWidth + trailingWidth;
    }

    // The captions as drawn.
    [[nodiscard]] static std::array<QString, 4> captions();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenby
