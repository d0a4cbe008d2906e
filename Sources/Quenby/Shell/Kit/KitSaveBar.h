#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QShortcut;

namespace quenby {

class KitButton;

// The bar along the bottom of an editing sheet: an optional note at the left (two lines at
// most), then Cancel and the save button at the right. Escape runs `cancel`; Return runs
// `confirm` only while the save button is enabled. The keys answer while the focus is in
// `scope` (the sheet the bar closes; the bar itself when none is given).
class KitSaveBar final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::optional<QString> note;
        QString primary;
        bool disabled = false;
        std::function<void()> cancel;
        std::function<void()> confirm;
        QWidget *scope = nullptr;
    };

    explicit KitSaveBar(Props props, QWidget *parent = nullptr);
    ~KitSaveBar() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // Enables or disables the save button (and Return with it).
    void setDisabled(bool disabled);

    [[nodiscard]] QLabel *note() const { return m_note; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] KitButton *saveButton() const { return m_save; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void runConfirm();
    void runCancel();

    Props m_props;
    QLabel *m_note = nullptr;
    KitButton *m_cancel = nullptr;
    KitButton *m_save = nullptr;
};

} // namespace quenby
