#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace quenby {

class KitButton;
class KitField;
class KitModal;

// The standard rename dialog on the modal card ("rename-dialog"): a title, one field that
// starts with the current name each time the dialog is shown, Cancel (Escape) and the primary
// button (Return), enabled only while the name, trimmed of spaces and line breaks at both
// ends, is not empty and differs from `initial` as given. Return in the field goes through
// the same test, so an invalid name runs nothing. `save` receives the trimmed name; the
// dialog never closes itself.
class KitRenameDialog final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        QString label;
        QString initial;
        QString placeholder;
        QString primary;
        bool scrim = false;
        std::function<void()> cancel;
        std::function<void(const QString &)> save;
    };

    explicit KitRenameDialog(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }

    // The text being edited; set to `initial` whenever the dialog is shown.
    [[nodiscard]] const QString &value() const { return m_value; }
    [[nodiscard]] static QString trimmed(const QString &value);
    // Whether `value` may replace `initial`: not blank once trimmed, and not `initial` itself.
    [[nodiscard]] static bool valid(const QString &value, const QString &initial);
    [[nodiscard]] bool valid() const { return valid(m_value, m_props.initial); }

    [[nodiscard]] KitField *field() const { return m_field; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] KitButton *saveButton() const { return m_save; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setValue(const QString &value);
    void submit();

    Props m_props;
    QString m_value;
    QLabel *m_title = nullptr;
    KitField *m_field = nullptr;
    KitButton *m_cancel = nullptr;
    KitButton *m_save = nullptr;
    KitModal *m_modal = nullptr;
};

} // namespace quenby
