#pragma once

#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QString>

namespace quenby {

// A small heading (settings sections, panel titles, the sidebar's group titles) in the
// workspace font at 12.5 points, medium weight, in the colour token its caller picks (the
// label colour unless told otherwise), which follows the appearance.
class MonoLabel final : public QLabel
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        WorkspaceTheme::Token color = WorkspaceTheme::Token::text3;
    };

    explicit MonoLabel(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // A text written wholly in capitals (and holding a letter) keeps its first character and
    // lowers the rest, "GENERAL" reads "General"; any other text is shown as it is.
    [[nodiscard]] static QString shown(const QString &text);

private:
    Props m_props;
};

} // namespace quenby
