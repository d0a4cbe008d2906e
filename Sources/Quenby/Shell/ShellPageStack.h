#pragma once

#include "Shell/AppSection.h"

#include <QPointer>
#include <QWidget>

#include <functional>

#include <QVariantAnimation>

namespace quenby {

// The page area of the workspace window: the page of the current section, built by the
// factory it is given. Agent, merge and board pages are keyed by their ids, so moving from one
// agent (merge, board) to another builds a fresh page with fresh local state while the same
// key keeps the page; any other page is rebuilt only when the kind of page changes. A new page
// fades in over the old one with an ease-out of 0.16 s, at once under reduced motion.
class ShellPageStack final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fadeMs = 160;

    using Factory = std::function<QWidget *(const AppSection &)>;

    explicit ShellPageStack(Factory make, QWidget *parent = nullptr);
    ~ShellPageStack() override;

    // Shows `section`'s page, building it when its identity differs from the one shown.
    void show(const AppSection &section);
    [[nodiscard]] QWidget *page() const { return m_page; }
    // The text a page is kept by: its key, with the ids of keyed pages.
    [[nodiscard]] static QString identity(const AppSection &section);
    // The fade of the last change, while it runs; null at rest.
    [[nodiscard]] QVariantAnimation *fade() const { return m_fade; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Factory m_make;
    QPointer<QWidget> m_page;
    QString m_identity;
    bool m_shown = false;
    QPointer<QWidget> m_snapshot;
    QPointer<QVariantAnimation> m_fade;
};

} // namespace quenby
