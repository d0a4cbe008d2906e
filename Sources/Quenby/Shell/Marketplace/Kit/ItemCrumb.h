#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QShortcut;

namespace quenby {

// The breadcrumb row of an item page: one back button made of a left-pointing chevron and
// every crumb but the last ("My library /"), then the last crumb, the item itself, which is
// not clickable. However many crumbs lead to the item, they are the one way back.
class ItemCrumb final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QStringList trail;
        std::function<void()> back;
    };

    static constexpr int spacing = 8;

    explicit ItemCrumb(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] QAbstractButton *backButton() const { return m_back; }
    [[nodiscard]] QLabel *itemLabel() const { return m_item; }
    // Shows another trail (the item was renamed); the way back keeps its action.
    void setTrail(QStringList trail);

    // Makes Escape, while the focus is anywhere in `scope` (the page), press the back button.
    QShortcut *answerCancel(QWidget &scope);

    // The back button's words: every crumb but the last joined by " / ", with a trailing " /"
    // (" /" alone for a trail of one crumb or none).
    [[nodiscard]] static QString backText(const QStringList &trail);

private:
    Props m_props;
    QAbstractButton *m_back = nullptr;
    QLabel *m_item = nullptr;
};

} // namespace quenby
