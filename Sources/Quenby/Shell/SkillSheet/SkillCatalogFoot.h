#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace quenby {

class KitButton;
class SkillCatalogBrowserModel;

// The catalog browser's bottom bar: what adding will do (or why the last add failed, in the
// failure colour), Cancel (also Escape, even while an add runs) and the add button - for a
// repository lookup the ticked skills, otherwise the chosen one - which stays disabled while
// an add runs or when there is nothing it could add. Drawn from the model by refresh().
class SkillCatalogFoot final : public QWidget
{
    Q_OBJECT

public:
    SkillCatalogFoot(SkillCatalogBrowserModel &model, std::function<void()> cancel, QWidget *parent = nullptr);

    void refresh();

    [[nodiscard]] QString sentence() const;
    [[nodiscard]] bool failed() const;
    [[nodiscard]] QLabel *sentenceLabel() const { return m_sentence; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] KitButton *addButton() const { return m_add; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitSentence();

    SkillCatalogBrowserModel &m_model;
    std::function<void()> m_cancelAction;
    QLabel *m_sentence = nullptr;
    KitButton *m_cancel = nullptr;
    KitButton *m_add = nullptr;
};

} // namespace quenby
