#pragma once

#include "Placement/PlatformConflict.h"
#include "Placement/PlatformConflictSides.h"
#include "Placement/PlatformMerge.h"
#include "Placement/PlatformMergeWords.h"
#include "Placement/PlatformResolution.h"

#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace quenby {

class MergeSidePane;
class OutlineButton;

// The two sides of a conflicted file next to each other, each with the button that takes it,
// and under them the further choices the conflict's kind allows: editing the merged file (a
// text whose current file has text) and taking the file as it now stands (text and branch
// conflicts). It decides nothing: every choice goes out through `take` or `edit`.
class MergeFacingView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformConflictSides sides;
        PlatformConflict conflict;
        PlatformMergeWords::Panes panes;
        // The merge's kind; a merge not read yet counts as a fork.
        PlatformMerge::Kind mergeKind { QStringLiteral("fork") };
        bool working = false;
        std::function<void(PlatformResolution)> take;
        // Opens the editor on the current file's text.
        std::function<void(QString)> edit;
    };

    static constexpr int spacing = 14;
    static constexpr int paneGap = 16;
    static constexpr int rowGap = 10;

    explicit MergeFacingView(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // Keeps the panes and their lines when only the working flag or the actions changed.
    void setProps(Props props);

    // The help of the as-is choice.
    [[nodiscard]] static QString asIsHelp(const PlatformConflict::Kind &kind, const PlatformMerge::Kind &in);

    [[nodiscard]] MergeSidePane *ours() const { return m_ours; }
    [[nodiscard]] MergeSidePane *theirs() const { return m_theirs; }
    // Null when the conflict does not offer them.
    [[nodiscard]] OutlineButton *editButton() const { return m_edit; }
    [[nodiscard]] OutlineButton *asIsButton() const { return m_asIs; }
    // The row under the panes; null when the conflict offers nothing more.
    [[nodiscard]] QWidget *bottomRow() const { return m_bottom; }

private:
    void build();
    void applyWorking();

    Props m_props;
    MergeSidePane *m_ours = nullptr;
    MergeSidePane *m_theirs = nullptr;
    QWidget *m_bottom = nullptr;
    OutlineButton *m_edit = nullptr;
    OutlineButton *m_asIs = nullptr;
};

} // namespace quenby
