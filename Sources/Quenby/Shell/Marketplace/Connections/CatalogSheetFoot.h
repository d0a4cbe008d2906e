#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quenby {

class KitBanner;
class KitButton;

// The foot of the catalog sheet: the pick's first problem, the last add's failure, and a row
// with what Add does, Cancel (also Escape, within the scope the sheet gives) and Add.
class CatalogSheetFoot final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::optional<QString> problem;
        std::optional<QString> failure;
        QString sentence;
        QString addTitle;
        bool addEnabled = false;
        std::function<void()> add;
        std::function<void()> cancel;
    };

    explicit CatalogSheetFoot(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Escape presses Cancel while the keyboard focus is anywhere inside `scope`.
    void cancelOnEscape(QWidget &scope);

    [[nodiscard]] QLabel *problem() const { return m_problem; }
    [[nodiscard]] KitBanner *failure() const { return m_failure; }
    [[nodiscard]] QLabel *sentence() const { return m_sentence; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] KitButton *addButton() const { return m_add; }

private:
    Props m_props;
    QLabel *m_problem = nullptr;
    KitBanner *m_failure = nullptr;
    QLabel *m_sentence = nullptr;
    KitButton *m_cancel = nullptr;
    KitButton *m_add = nullptr;
};

} // namespace quenby
