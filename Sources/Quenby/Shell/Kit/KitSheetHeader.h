#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

class SheetHead;

// The head of a sheet that draws its own frame: a SheetHead with the title, the subtitle on
// one line under it (cut at its end when long) and the close button, with the margins and
// the strong rule under it that a SheetFrame head has. Its close button always shows and
// answers Escape.
class KitSheetHeader final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        std::optional<QString> subtitle;
        std::function<void()> close;
    };

    explicit KitSheetHeader(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] SheetHead *head() const { return m_head; }

private:
    Props m_props;
    SheetHead *m_head = nullptr;
};

} // namespace quenby
