#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QLabel;

namespace quenby {

// One row of a settings section: the setting's name, an optional sentence under it, and
// its control. Side by side, the control sits against the trailing edge, centred against
// the words; in the narrow layout a row that stacks puts the control under the words.
class SettingsRow : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        std::optional<QString> detail;
        // In the narrow layout, put the control under the words instead of beside them.
        bool stacksWhenCompact = false;
    };

    // The row takes `control` as its child.
    SettingsRow(Props props, QWidget *control, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);

    // Whether the control is under the words now.
    [[nodiscard]] bool stacked() const { return stacks(m_compact, m_props.stacksWhenCompact); }
    // The row's form: stacked only in the narrow layout, and only for a row that asks for it.
    [[nodiscard]] static bool stacks(bool compact, bool stacksWhenCompact) { return compact && stacksWhenCompact; }

    [[nodiscard]] QWidget *control() const { return m_control; }
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] QLabel *detailLabel() const { return m_detail; }

    static constexpr int verticalInset = 11;
    static constexpr int sideBySideSpacing = 16;
    static constexpr int stackedSpacing = 10;
    static constexpr int labelSpacing = 3;

private:
    void applyForm();

    Props m_props;
    bool m_compact = false;
    QWidget *m_label = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_detail = nullptr;
    QWidget *m_control = nullptr;
    QBoxLayout *m_form = nullptr;
};

} // namespace quenby
