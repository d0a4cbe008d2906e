#pragma once

#include "Library/SkillDraft.h"
#include "Shell/SkillSheet/SkillFolders.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace quenby {

class KitButton;
class KitCheck;
class KitPanel;
class PlatformModel;

// The add-skill sheet's uploader: a drop zone that takes a folder dropped on it or chosen
// through the folder question, the problems of what was read, one row per skill found with a
// tick for each that can be added, and the warning that the code is not reviewed.
//
// Ticks follow names, not rows: a skill's tick is its name in `picked`. Each new folder
// replaces the last one and ticks every skill that can be added; a cancelled question or a
// drop without a folder keeps what was there.
class SkillUploader final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Its library tells which skills replace one of the same name.
        PlatformModel *platform = nullptr;
        SkillFolders::Chooser chooser;
        std::function<void()> changed;
    };

    explicit SkillUploader(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const std::optional<SkillDraft::Upload> &upload() const { return m_upload; }
    [[nodiscard]] const QSet<QString> &picked() const { return m_picked; }
    [[nodiscard]] bool dropping() const { return m_dropping; }
    // The ticked skills that can be added, in the upload's order.
    [[nodiscard]] QList<SkillDraft> pickedSkills() const;
    // The drop zone's title.
    [[nodiscard]] QString title() const;

    // Given none, nothing; else the upload shown, with every skill that can be added ticked.
    void take(std::optional<SkillDraft::Upload> upload);
    void setPicked(const QString &name, bool on);
    // Forcible for renders: the look of a drag held over the zone.
    void setDropping(bool dropping);
    // Asks for a folder and takes what it holds.
    void chooseFolder();
    // Reads `folder` off the main thread, then takes its skills.
    void takeFolder(QString folder);

    [[nodiscard]] KitButton *chooseButton() const { return m_choose; }
    [[nodiscard]] QWidget *dropZone() const { return m_zone; }
    // The row of the skill called `name`, and its tick (null for one that cannot be added).
    [[nodiscard]] QWidget *row(const QString &name) const;
    [[nodiscard]] KitCheck *check(const QString &name) const;
    [[nodiscard]] QStringList bannerTexts() const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class SkillRow;

    [[nodiscard]] static QCoro::Task<void> readThenTake(
        QPointer<SkillUploader> self, quint64 generation, QString folder);
    [[nodiscard]] static QCoro::Task<void> chooseThenTake(
        QPointer<SkillUploader> self, quint64 generation, SkillFolders::Chooser chooser);
    void rebuild();
    void refreshZone();
    void refreshBadges();
    void tell();

    Props m_props;
    std::optional<SkillDraft::Upload> m_upload;
    QSet<QString> m_picked;
    bool m_dropping = false;
    // Bumped by each folder taken, so a slow read finishing after a newer one is dropped.
    quint64 m_generation = 0;

    QWidget *m_zone = nullptr;
    KitPanel *m_panel = nullptr;
    QLabel *m_title = nullptr;
    KitButton *m_choose = nullptr;
    QWidget *m_found = nullptr;
    QVBoxLayout *m_foundColumn = nullptr;
    QList<QWidget *> m_banners;
    QList<SkillRow *> m_rows;
    QLabel *m_warning = nullptr;
};

} // namespace quenby
