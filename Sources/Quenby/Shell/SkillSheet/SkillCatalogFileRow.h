#pragma once

#include "Library/CatalogSkillFile.h"

#include <QAbstractButton>

#include <functional>

class QLabel;

namespace quenby {

// One file in the catalog browser's file list: its path (wrapping), the runs-code mark for a
// file under "scripts/", and its size; the file shown sits on the selection colour. A press
// calls `press`.
class SkillCatalogFileRow final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        CatalogSkillFile file;
        bool shown = false;
        std::function<void()> press;
    };

    static constexpr qreal radius = 8;

    explicit SkillCatalogFileRow(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setShown(bool shown);
    [[nodiscard]] bool marksCode() const { return m_mark != nullptr; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QWidget *m_mark = nullptr;
};

} // namespace quenby
