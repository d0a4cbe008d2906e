#pragma once

#include <QLabel>

namespace quenby {

// The name of a group of rows in a kit-drawn menu ("Your own"): small secondary words on one
// line, indented as the rows' titles are, 24 points tall. It takes no clicks and is no row:
// the keys step over it.
class MenuHeading final : public QLabel
{
    Q_OBJECT

public:
    static constexpr int height = 24;

    explicit MenuHeading(const QString &text, QWidget *parent = nullptr);
};

} // namespace quenby
