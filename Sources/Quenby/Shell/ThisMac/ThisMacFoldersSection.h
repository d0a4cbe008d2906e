#pragma once

#include "Agentd/FolderGrant.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QWidget>

#include <functional>

class QLabel;

namespace quenby {

class AppShell;
class FolderHead;
class KitButton;
class LibraryTable;
class PlatformModel;
class RowAction;
class ThisMacFolderRow;
class ThisMacModel;

// The This Computer page's folders that local agents may use: the title with "Add folder",
// the hint, the words shown while the daemon checks a folder, and the table of shared folders
// under its column titles (or the line saying there are none). It follows the model itself
// and touches only the rows whose grant changed (one grant's change costs nothing of the
// list's length), and its table makes rows only for what is in view, so thousands of folders
// stay cheap. Its
// buttons and menu entries start the model's operations and return at once; it never waits
// for them, and it shows no failure itself (the page shows the model's folder failure).
class ThisMacFoldersSection final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QStringView addTitle = u"Add folder";
    static constexpr QStringView emptyLine
        = u"None yet. Add a folder to start agents in it; agents without one work in a copy Larkwell keeps.";

    struct Props
    {
        ThisMacModel *model = nullptr;
        // The window's platform model; the folder rows read nothing of it.
        PlatformModel *platform = nullptr;
        // Where "Show agents" goes; without one the entry does nothing.
        AppShell *shell = nullptr;
        // "Confirm this folder…": the page presents the confirmation for that grant.
        std::function<void(FolderGrant)> confirm;
        // The home folder written "~" in the paths; empty is the person's own.
        QString home;
    };

    explicit ThisMacFoldersSection(Props props, QWidget *parent = nullptr);
    ~ThisMacFoldersSection() override;

    [[nodiscard]] const Props &props() const { return m_props; }

    // Carries out a row's menu entry for `grant`, as choosing it in that row's menu does; an
    // entry whose title is none of the four does nothing.
    void choose(const FolderGrant &grant, const RowAction &entry);

    [[nodiscard]] KitButton *addButton() const { return m_add; }
    // The words shown while the daemon checks a folder.
    [[nodiscard]] QLabel *askingView() const { return m_asking; }
    [[nodiscard]] LibraryTable *table() const { return m_table; }
    [[nodiscard]] FolderHead *head() const { return m_head; }
    // The line shown in place of rows while no folder is shared; null otherwise.
    [[nodiscard]] QWidget *emptyView() const { return m_empty; }
    // The rows made now (those in view, or near it), in the model's order.
    [[nodiscard]] QList<ThisMacFolderRow *> rows() const;
    // The row of the first grant with `id`; null when none is shown or it is not made.
    [[nodiscard]] ThisMacFolderRow *row(const QString &id) const;

    // How many rows were made, and how many shown rows took a changed grant, since the
    // section was made: one change touches one row.
    [[nodiscard]] int rowsMade() const { return m_made; }
    [[nodiscard]] int rowsChanged() const { return m_changed; }

private:
    void follow();
    // The list whole, when the folders or their order changed (or on first showing).
    void followGrants();
    // One grant whose folder kept its place.
    void followGrant(qsizetype place);
    // The row made of `key`, if any, takes `grant`.
    void showGrant(const QString &key, const FolderGrant &grant);
    [[nodiscard]] QWidget *makeEmpty();

    Props m_props;
    QString m_home;
    QPointer<ThisMacModel> m_model;
    KitButton *m_add = nullptr;
    QWidget *m_askingLine = nullptr;
    QLabel *m_asking = nullptr;
    LibraryTable *m_table = nullptr;
    FolderHead *m_head = nullptr;
    QWidget *m_empty = nullptr;
    // Each row's key (the grant id, with the place among the grants of the same id after the
    // first: the daemon's list may repeat one) in the model's order, and the place of each
    // key's grant in the model's list; kept while the model's grants keep their shape.
    QHash<QString, qsizetype> m_places;
    QStringList m_order;
    quint64 m_shape = 0;
    bool m_followed = false;
    int m_made = 0;
    int m_changed = 0;
};

} // namespace quenby
