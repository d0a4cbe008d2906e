#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace quenby {

// Why a pane of the Files tab shows nothing: the sentence the failure vocabulary has for a
// refusal's code (the code itself when it has none), in a few centred lines in the middle of
// the pane. The tree, the preview and the diff show it for a refused read.
class FilesPaneSentence final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString code;
    };

    static constexpr int maximumTextWidth = 280;
    static constexpr int padding = 20;

    explicit FilesPaneSentence(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QLabel *words() const { return m_words; }

    // The sentence a refusal code reads as: the vocabulary's own sentence, else the code.
    [[nodiscard]] static QString sentence(const QString &code);

private:
    Props m_props;
    QLabel *m_words = nullptr;
};

} // namespace quenby
