#pragma once

#include "Shell/Marketplace/Kit/CardStats.h"

#include <QList>
#include <QWidget>

namespace quenby {

class FitOrFallback;

// A card's facts shortened to the width on offer: all of them when they fit, else all but
// the last (with at least two), else only the first, cut at its end. Facts go from the end
// only, one at most before the first alone: four facts show as four, three, then one.
class FittingStats final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<CardStats::Fact> parts;
    };

    // One line of facts it may show, in the order they are tried.
    struct Choice
    {
        QList<CardStats::Fact> parts;
        bool cut = false;

        friend bool operator==(const Choice &, const Choice &) = default;
    };

    explicit FittingStats(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The lines tried for `parts`, first to last; one empty line without facts.
    [[nodiscard]] static QList<Choice> choices(const QList<CardStats::Fact> &parts);
    // The line on show at the present width.
    [[nodiscard]] Choice shown() const;
    [[nodiscard]] CardStats &line() const { return *m_line; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

private:
    void offer();

    Props m_props;
    QList<Choice> m_choices;
    CardStats *m_line = nullptr;
    FitOrFallback *m_fit = nullptr;
};

} // namespace quenby
