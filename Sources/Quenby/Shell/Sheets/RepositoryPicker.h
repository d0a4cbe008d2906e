#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class KitPopover;
class PlatformModel;
class RepositoryPickerList;
class UrlOpener;

// The picker of the one GitHub repository a new agent starts in, as the launch sheet's
// popover shows it: the kit's popover card, 340 wide, around a RepositoryPickerList drawn from
// the platform model's list, its failure and its access page, redrawn as they change. Shown,
// it asks the model for the list unless one is held; "Refresh" and "Try again" read it again.
// The search text starts empty with every picker.
class RepositoryPicker final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QPointer<PlatformModel> model;
        std::optional<QString> chosen;
        // The full name chosen, or none for "No repository".
        std::function<void(const std::optional<QString> &)> choose;
        // Opens the access page; null takes the model's opener.
        std::shared_ptr<UrlOpener> opener;
    };

    static constexpr int width = 340;
    static constexpr int padding = 6;

    explicit RepositoryPicker(Props props, QWidget *parent = nullptr);
    ~RepositoryPicker() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] const QString &typed() const { return m_typed; }
    [[nodiscard]] RepositoryPickerList *list() const { return m_list; }
    [[nodiscard]] KitPopover *card() const { return m_card; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    Props m_props;
    QString m_typed;
    bool m_asked = false;
    KitPopover *m_card = nullptr;
    RepositoryPickerList *m_list = nullptr;
};

} // namespace quenby
