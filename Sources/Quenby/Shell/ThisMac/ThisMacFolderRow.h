#pragma once

#include "Agentd/FolderGrant.h"
#include "Agentd/ThisMacFolderLine.h"
#include "Presentation/RowAction.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <functional>

namespace quenby {

class KitBadge;
class LibraryLine;
class LibraryState;
class RowMenuButton;

// One folder shared with local agents, as a row of the folders table: the folder glyph, the
// path (shortened in its middle) with a "Read-only" badge and the grant's warning, how many
// agents use it, its size, and the row menu, in the columns of FolderHead. A dashed rule runs
// along its bottom. The row only shows; what its menu entries do is its owner's.
class ThisMacFolderRow final : public QWidget
{
    Q_OBJECT

public:
    // The menu entries, matched by their titles when one is chosen.
    static constexpr QStringView openEntry = u"Open in Files";
    static constexpr QStringView confirmEntry = u"Confirm this folder…";
    static constexpr QStringView agentsEntry = u"Show agents";
    static constexpr QStringView removeEntry = u"Remove";
    // The menu button's tooltip when the grant may be removed.
    static constexpr QStringView removableTip = u"Agents may no longer use this folder. Its files stay as they are.";
    static constexpr QStringView readOnlyBadge = u"Read-only";
    static constexpr QStringView actionsFor = u"Actions for ";

    static constexpr int minimumHeight = 54;
    static constexpr int padding = 18;
    static constexpr int gap = 12;
    static constexpr int innerGap = 8;
    static constexpr int iconSize = 15;
    static constexpr int agentsWidth = 90;
    static constexpr int sizeWidth = 64;

    struct Props
    {
        FolderGrant grant;
        // The home folder's path without a final "/", written "~" in the shown path.
        QString home;
        // A menu entry was chosen for this grant.
        std::function<void(const FolderGrant &, const RowAction &)> choose;
    };

    explicit ThisMacFolderRow(Props props, QWidget *parent = nullptr);
    ~ThisMacFolderRow() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // Shows another grant (or the same at another home); the chosen-entry callback stays the
    // one given first.
    void setProps(Props props);

    [[nodiscard]] const ThisMacFolderLine &line() const { return m_line; }

    // The menu entries a grant offers, in their order.
    [[nodiscard]] static QList<RowAction> entries(const FolderGrant &grant, const ThisMacFolderLine &line);
    // The menu button's tooltip: the consequence of removing, or why the folder cannot be
    // removed now (empty when the failure table has no sentence for it).
    [[nodiscard]] static QString menuTip(const ThisMacFolderLine &line);

    [[nodiscard]] LibraryLine *pathView() const { return m_path; }
    [[nodiscard]] LibraryLine *agentsView() const { return m_agents; }
    [[nodiscard]] LibraryLine *sizeView() const { return m_size; }
    // Null unless the grant is read-only.
    [[nodiscard]] KitBadge *badgeView() const { return m_badge; }
    // Null unless the line has a note.
    [[nodiscard]] LibraryState *noteView() const { return m_note; }
    [[nodiscard]] RowMenuButton *menuButton() const { return m_menu; }

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    void place();
    void measure();
    // The flexible cell's width in a row `width` wide.
    [[nodiscard]] int cellRoom(int width) const;
    // The badge and the note with their gaps.
    [[nodiscard]] int markWidth() const;
    [[nodiscard]] int marksHeight() const;

    Props m_props;
    ThisMacFolderLine m_line;
    LibraryLine *m_path = nullptr;
    KitBadge *m_badge = nullptr;
    LibraryState *m_note = nullptr;
    LibraryLine *m_agents = nullptr;
    LibraryLine *m_size = nullptr;
    RowMenuButton *m_menu = nullptr;
    // The pieces' sizes as last measured.
    QSize m_menuSize;
    QSize m_pathSize;
    QSize m_badgeSize;
    QSize m_noteSize;
};

} // namespace quenby
