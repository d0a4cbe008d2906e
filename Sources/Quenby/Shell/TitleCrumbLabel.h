#pragma once

#include "Shell/TitleCrumb.h"

#include <QFont>
#include <QList>
#include <QWidget>

namespace quenby {

// The title bar's crumb: its runs on one line in the workspace font at 13.5 points, the
// emphasised part in ink and medium weight, the rest in text3. Given less room than the
// whole text takes, it loses characters in its middle (an ellipsis stands in for them), so
// the start and the end of where the person is both stay in sight. Read as its plain text.
class TitleCrumbLabel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Its parts are names as the text rule shows them: a raw text never reaches the bar.
        ShellCrumb crumb;
    };

    static constexpr qreal fontSize = 13.5;
    // Stands in for the characters left out.
    static constexpr QStringView ellipsis = u"…";

    explicit TitleCrumbLabel(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // The whole text's runs.
    [[nodiscard]] const QList<TitleCrumb::Run> &runs() const { return m_runs; }

    [[nodiscard]] static QFont font(bool strong);
    // The width the whole text takes.
    [[nodiscard]] qreal fullWidth() const;
    // The runs as drawn in `width`: all of them when they fit, else the text cut in its
    // middle, each kept character in its own run's look and the ellipsis in the plain look.
    [[nodiscard]] QList<TitleCrumb::Run> shown(qreal width) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QList<TitleCrumb::Run> m_runs;
};

} // namespace quenby
