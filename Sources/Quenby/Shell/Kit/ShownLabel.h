#pragma once

#include "Shell/Kit/KitText.h"
#include "Support/ShownName.h"

#include <QLabel>

namespace quenby {

// A plain-text label for a name or title from elsewhere: it takes its text only as the text
// rule shows a name (a ShownName), so a raw text handed to it does not compile. The colour is a
// token, resolved when it paints.
class ShownLabel final : public QLabel
{
    Q_OBJECT

public:
    ShownLabel(const QFont &font, KitText::Token color, QWidget *parent = nullptr);

    // Hides QLabel's own setText, which would take any text.
    void setText(const ShownName &name);
    [[nodiscard]] const ShownName &name() const { return m_name; }

private:
    ShownName m_name;
};

} // namespace quenby
