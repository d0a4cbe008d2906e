#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace quenby {

class MarketplaceSearch;

// The tools row of a library page: the search field and the page's filter controls. Where
// the whole row fits it is one line, the search field at least 240 points wide taking the
// width the filters leave; where it does not, the search field takes the full width and the
// filters wrap below it (8 points apart across and between lines). Only the width decides.
class LibraryTools final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString prompt;
        KitBinding<QString> search;
        // The page's filter controls; the tools take them as children.
        QList<QWidget *> filters;
    };

    static constexpr int spacing = 8;
    static constexpr int searchWidth = 240;

    explicit LibraryTools(Props props, QWidget *parent = nullptr);

    [[nodiscard]] MarketplaceSearch *search() const { return m_search; }
    [[nodiscard]] const QList<QWidget *> &filters() const { return m_props.filters; }

    // The width the one-line form needs: the search field's 240 points, then every filter at
    // its natural width after a gap.
    [[nodiscard]] int wideWidth() const;
    // Whether `width` shows the stacked form.
    [[nodiscard]] bool stacksAt(int width) const { return width < wideWidth(); }
    [[nodiscard]] bool stacked() const { return stacksAt(width()); }

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QList<QSize> filterSizes() const;
    void place();

    Props m_props;
    MarketplaceSearch *m_search = nullptr;
};

} // namespace quenby
