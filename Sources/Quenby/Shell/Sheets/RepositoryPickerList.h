#pragma once

#include "Files/PlatformGitHubRepoList.h"
#include "Shell/Kit/KitBinding.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace quenby {

class KitButton;
class KitField;
class KitMenuList;
class MenuRow;
class UrlOpener;

// The repository picker drawn from plain values: the search field, then either the menu of
// the account's repositories ("No repository" first while nothing is typed), the notes that
// say why it is empty or partial and the row that manages GitHub's access; or the failure of
// the last read with "Try again"; or, while neither has come, "Reading your repositories…".
// A repository too large to clone is dimmed and cannot be chosen. Choosing hands the full
// name (none for "No repository") to `choose`; closing the picker is the caller's.
class RepositoryPickerList final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::optional<PlatformGitHubRepoList> list;
        std::optional<QString> failure;
        std::optional<QString> chosen;
        // GitHub's page where the person chooses what the connection may use.
        std::optional<QUrl> manage;
        KitBinding<QString> typed;
        std::function<void(const std::optional<QString> &)> choose;
        // Reads the list again; empty does nothing.
        std::function<void()> again;
        // Opens the access page; null takes the desktop's opener.
        std::shared_ptr<UrlOpener> opener;
    };

    static constexpr qreal tallest = 318;
    // The opacity of a repository that cannot be chosen.
    static constexpr qreal dimmed = 0.5;

    explicit RepositoryPickerList(Props props, QWidget *parent = nullptr);
    ~RepositoryPickerList() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] KitField *search() const { return m_search; }
    // Present while the list is shown.
    [[nodiscard]] KitMenuList *menu() const { return m_menu; }
    // The menu's rows in order, each with its id (the full name, or the empty text for
    // "No repository").
    [[nodiscard]] QList<std::pair<QString, MenuRow *>> rows() const;
    // The notes shown, in order.
    [[nodiscard]] QStringList notes() const;
    // Present while the list is shown with an access page.
    [[nodiscard]] QWidget *manageRow() const { return m_manage; }
    [[nodiscard]] QLabel *failureLine() const { return m_failureLine; }
    [[nodiscard]] KitButton *againButton() const { return m_again; }

private:
    void rebuild();
    void clearBody();
    QLabel *addNote(const QString &text);

    Props m_props;
    KitField *m_search = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    KitMenuList *m_menu = nullptr;
    QList<std::pair<QString, MenuRow *>> m_rows;
    QList<QLabel *> m_notes;
    QWidget *m_manage = nullptr;
    QLabel *m_failureLine = nullptr;
    KitButton *m_again = nullptr;
    // The rows were made for this text and list; an equal refresh keeps them.
    std::optional<std::pair<QString, std::optional<PlatformGitHubRepoList>>> m_built;
    std::optional<QString> m_builtFailure;
    std::optional<QString> m_builtChosen;
    std::optional<QUrl> m_builtManage;
};

} // namespace quenby
