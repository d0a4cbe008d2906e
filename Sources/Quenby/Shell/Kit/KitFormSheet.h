#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

class KitButton;
class KitSheetHeader;

// The body of a form shown in a sheet: the sheet header (its close button and Escape run
// `cancel`), the caller's fields 16 points apart, and a footer with Cancel and the primary
// button at its right end. Return presses the primary button while it is enabled (a text
// area inside keeps Return for its line breaks); Cancel has no key of its own. Fixed width,
// on the page background.
class KitFormSheet final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        std::optional<QString> subtitle;
        qreal width = 480;
        QString primary;
        bool primaryDisabled = false;
        std::function<void()> cancel;
        std::function<void()> confirm;
    };

    KitFormSheet(Props props, const QList<QWidget *> &fields, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // Only the primary button's state follows; title, subtitle and width are fixed when made.
    void setPrimaryDisabled(bool disabled);

    [[nodiscard]] KitSheetHeader *header() const { return m_header; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] KitButton *primaryButton() const { return m_primary; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pressPrimary();

    Props m_props;
    KitSheetHeader *m_header = nullptr;
    KitButton *m_cancel = nullptr;
    KitButton *m_primary = nullptr;
};

} // namespace quenby
