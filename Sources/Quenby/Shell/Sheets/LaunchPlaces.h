#pragma once

#include "Placement/NewAgentLocation.h"
#include "Placement/NewAgentSheet.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quenby {

class KitCheck;
class KitChoice;
class KitFieldGroup;
class KitPanel;
class KitWrapText;
class KitButton;
class KitMenuList;

// The new-agent sheet's "Where it runs" group and the folder field under it: one place card
// per place (stacked when another computer of the account is among them, else side by side),
// then, for a computer that can take an agent, the folder box with its "Choose" menu and the
// read-only check, or, for the cloud, the "Files" note. It draws what its sheet computed
// and reports the person's picks through its actions; it decides nothing itself.
class LaunchPlaces final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<NewAgentSheet::Card> cards;
        // Another computer is among the places: the cards stack.
        bool listed = false;
        // Opened from a board: "You can move it either way later." under side-by-side cards.
        bool fromBoard = false;
        NewAgentLocation::Choice location = NewAgentLocation::Choice::cloud();
        // The chosen computer can take an agent now.
        bool usable = true;
        // The folder field's label; none for the cloud.
        std::optional<QString> folderLabel;
        QList<NewAgentLocation::FolderOption> folders;
        NewAgentLocation::FolderChoice folder = NewAgentLocation::FolderChoice::copy();
        // The person asked for read-only access.
        bool readOnly = false;
        // A repository can be offered for a cloud agent (the "Files" note then says so).
        bool repositories = false;

        std::function<void(NewAgentLocation::Choice)> chooseLocation;
        std::function<void(NewAgentLocation::FolderChoice)> chooseFolder;
        std::function<void(bool)> setReadOnly;
        // This computer is the chosen place: a folder of it can be picked and granted.
        bool thisMacChosen = false;
        // Picks a folder of this computer; empty offers no picking.
        std::function<void()> choose;
        // Sets this computer up for agents; empty offers no button on its card.
        std::function<void()> setUp;
    };

    static constexpr int cardSpacing = 10;
    static constexpr int listedSpacing = 6;

    explicit LaunchPlaces(Props props, QWidget *parent = nullptr);
    ~LaunchPlaces() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    static constexpr QStringView setUpTitle = u"Set up This Computer";

    // The card of each place, in the order of `cards`.
    [[nodiscard]] const QList<KitChoice *> &choices() const { return m_choices; }
    // Whether the card of `card` is drawn selected.
    [[nodiscard]] static bool selected(const NewAgentSheet::Card &card, const NewAgentLocation::Choice &location);
    // The read-only check is fixed on: the folder can only be read, or is no longer offered.
    [[nodiscard]] bool readOnlyFixed() const;
    // The title of the chosen granted folder; none shows the copy's words.
    [[nodiscard]] std::optional<QString> folderTitle() const;
    // The items of the folder menu, as shown: each granted folder's title (with
    // " (read-only)" where it can only be read), "Choose a folder…" on this computer, then
    // the copy. Empty when "Choose" picks a folder at once (this computer, no grants).
    [[nodiscard]] QStringList menuTitles() const;

    [[nodiscard]] KitFieldGroup *whereGroup() const { return m_where; }
    [[nodiscard]] KitWrapText *movableLine() const { return m_movable; }
    // Null while the field is not shown.
    [[nodiscard]] KitFieldGroup *folderGroup() const;
    [[nodiscard]] KitFieldGroup *filesGroup() const;
    [[nodiscard]] QLabel *folderBoxText() const { return m_folderText; }
    [[nodiscard]] KitButton *chooseButton() const { return m_choose; }
    [[nodiscard]] KitCheck *readOnlyCheck() const { return m_readOnly; }

    // As narrow as the cards allow, and no height of its own: the cards' text wraps, so the
    // height follows from the width the sheet gives (heightForWidth), never from the
    // tallest the cards would be at their narrowest.
    [[nodiscard]] QSize minimumSizeHint() const override;

    // The "Choose" menu's list while it is open; null otherwise.
    [[nodiscard]] KitMenuList *menu() const;
    void setMenuOpen(bool open);
    // Does what picking the menu's item at `index` (of menuTitles()) does, and closes it.
    void pickMenuItem(qsizetype index);

private:
    struct MenuItem
    {
        QString title;
        std::function<void()> action;
        // A divider goes before it.
        bool divided = false;
    };
    [[nodiscard]] QList<MenuItem> menuItems() const;
    void rebuildCards();
    // What a card holds under its texts: the set-up button or the set-up progress.
    [[nodiscard]] QWidget *cardExtra(const NewAgentSheet::Card &card) const;
    void refreshFolder();
    void pressChoose();

    Props m_props;
    KitFieldGroup *m_where = nullptr;
    QWidget *m_cardBox = nullptr;
    QList<KitChoice *> m_choices;
    QList<QWidget *> m_badges;
    KitWrapText *m_movable = nullptr;
    KitFieldGroup *m_folder = nullptr;
    QLabel *m_folderText = nullptr;
    KitButton *m_choose = nullptr;
    KitCheck *m_readOnly = nullptr;
    KitFieldGroup *m_files = nullptr;
    KitWrapText *m_filesText = nullptr;
    QPointer<QWidget> m_menuLayer;
    QPointer<KitMenuList> m_menu;
};

} // namespace quenby
